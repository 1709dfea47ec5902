// What a class reference answers about its class from the class's type,
// flags and library: system table ids, instances, version control and the
// system classes folder.

#include <cstring>

#include "core/iface/appfile.h"
#include "core/iface/fmtref.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"

namespace {

constexpr int32_t kResEditionsName = 24004;       // another name of the editions table
constexpr int32_t kResSystemFolder = 15365;       // the system classes folder
constexpr short kHeaderVersionControl = 40;       // header item: the version-control setting
constexpr short kInfoFolder = 15;                 // class information item: its folder
constexpr int32_t kFlagCheckedOut = 0x20;
constexpr int16_t kEditionsId = 20;

struct tablename {
  const char* name;
  int16_t id;
};
constexpr tablename kTables[] = {
    {"#WIWFONTS", 1},  {"#MAWFONTS", 2},   {"#O2WFONTS", 3},    {"#WIRFONTS", 4},  {"#MARFONTS", 5},
    {"#O2RFONTS", 6},  {"#COLORMAP", 7},   {"#COLORS", 8},      {"#MASKS", 9},     {"#TFORMS", 10},
    {"#DFORMS", 11},   {"#BFORMS", 12},    {"#WIWINDPOS", 13},  {"#WINDPOS", 14},  {"#O2WINDPOS", 15},
    {"#DEBUG", 16},    {"#EXTCOMPLIBS", 17}, {"#NFORMS", 18},   {"#LIBVARS", 19},  {"#EDITIONS", 20},
    {"#STYLES", 21},   {"#ICONS", 22},     {"#UXWFONTS", 23},   {"#UXRFONTS", 24}, {"#MXWFONTS", 25},
    {"#MXRFONTS", 26},
};

bool sametext(const strxxx& a, const char* b) {
  return a.len() == std::strlen(b) && std::memcmp(a.chars(), b, a.len()) == 0;
}

bool iseditionsname(const strxxx& name) {
  str255 alt;
  rstr(kResEditionsName, alt);
  return !alt.empty() && alt.len() == name.len() && std::memcmp(alt.chars(), name.chars(), name.len()) == 0;
}

}  // namespace

uchar fmtref::smAllowEditIfNotCheckedOut = 0;

int16_t fmtref::tableNameToTableId(const strxxx& name) {
  if (name.len() <= 2 || name[1] != '#') return 0;
  const uchar second = name[2];
  // Only names of the second character's letter are candidates; for M the
  // third character tells the #MX tables from the others.
  static constexpr char kLetters[] = "BCDEILMNOSTUW";
  if (second < 'B' || second > 'W' || std::strchr(kLetters, second) == nullptr)
    return iseditionsname(name) ? kEditionsId : 0;
  const bool mx = second == 'M' && name.len() > 2 && name[3] == 'X';
  for (const tablename& t : kTables) {
    if (static_cast<uchar>(t.name[1]) != second) continue;
    if (second == 'M' && (t.name[2] == 'X') != mx) continue;
    if (sametext(name, t.name)) return t.id;
  }
  return 0;
}

bool fmtref::hasinstances(short type) {
  switch (type) {
    case kFmtWindow:
    case kFmtReport:
    case kFmtMenu:
    case kFmtTask:
    case kFmtToolbar:
    case kFmtTable:
    case kFmtObject:
    case kFmtRemoteTask:
    case kFmtRemoteForm:
      return true;
    default:
      return false;
  }
}

bool fmtref::isReadOnlyClass() const {
  if (!isvalid(*this) || tqappfileStd::istempfmt(cls) || smAllowEditIfNotCheckedOut) return false;
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib) return false;
  fldval setting;
  if (lib->getmisc(kHeaderVersionControl, setting) != 0 || setting.isnull() || setting.isempty()) return false;
  return (classdir(lib).getflag(cls) & kFlagCheckedOut) == 0;
}

void fmtref::moveToSystemClassesFolder() const {
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib) return;
  str255 name;
  rstr(kResSystemFolder, name);
  int32_t folder = 0;
  fmtty type = 0;
  classdir dir(lib);
  if (name.empty() || !dir.find(name, folder, type, 1, 1) || type != kFmtFolder) return;
  fldval v;
  v.setlong(folder);
  dir.setinfo(cls, kInfoFolder, v);
}
