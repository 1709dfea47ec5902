// What a class reference answers about its class from the class's type,
// flags and library: system table ids, instances, version control, the
// system classes folder, full names, privacy, Quorvel classes and
// temporary classes.

#include <cstring>
#include <memory>
#include <string>

#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/omitgroups.h"
#include "engine/notation/tqitemref.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/fmtref.h"
#include "library/instlib.h"
#include "library/notpath.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtmember.h"

namespace {

constexpr int32_t kResEditionsName = 24004;       // the editions table's name as the library stores it
constexpr int32_t kResSystemFolder = 15365;       // the system classes folder
constexpr short kHeaderVersionControl = 40;       // header item: the version-control setting
constexpr short kInfoFolder = 15;                 // class information item: its folder
constexpr int32_t kFlagCheckedOut = 0x20;
constexpr int16_t kEditionsId = 20;
constexpr short kMemberType = 20;                 // what a member of a class named as a whole is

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
  // A run without design changes no class, so nothing is read-only in it.
  if (!isdevelopment()) return false;
  if (!isvalid(*this) || tqappfile::istempnumber(cls) || smAllowEditIfNotCheckedOut) return false;
  // The component store library's classes are the store's own.
  if (app == compstore().storelibrary()) return false;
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

// ---------------------------------------------------------------------------
// Names, privacy, Quorvel classes and temporary classes

namespace {

constexpr int32_t kFlagProtected = 0x1;

// The base class name of a class type in Quorvel mode (0: the type has none).
int32_t quorvelbase(fmtty type) {
  switch (type) {
    case kFmtWindow: return 22500;
    case kFmtRemoteForm: return 22501;
    case kFmtMenu: return 22505;
    case kFmtToolbar: return 22506;
    case kFmtReport: return 22507;
    default: return 0;
  }
}

// A chain longer than this is a cycle in the stored superclass names.
constexpr int kMaxSuperclassChain = 64;

}  // namespace

void fmtref::getfullname(strxxx& out) const {
  out.clear();
  if (!tqappfile::isvalid(app)) return;
  str255 name;
  app->getname(cls, name);
  std::string full(app->getinternalname().view());
  full += static_cast<char>(sepch);
  full += std::string(name.view());
  out.assign(str255(full.c_str(), kCsetNative));
}

bool fmtref::findfromfullname(const strxxx& name, tqappfile* lib, short* type, uchar anytask) {
  *this = fmtref{};
  const std::string text(str255(name).view());
  const size_t sep = text.find(static_cast<char>(sepch));
  tqappfile* in = lib;
  std::string classname = text;
  // A separator first or last is part of a plain class name.
  if (sep != std::string::npos && sep > 0 && sep + 1 < text.size()) {
    in = findlibrary(str255(text.substr(0, sep).c_str(), kCsetNative));
    if (in == nullptr) return false;
    if (!anytask && in->getprivate() != nullptr && (lib == nullptr || lib->getprivate() != in->getprivate()))
      return false;
    classname = text.substr(sep + 1);
  }
  if (!tqappfile::isvalid(in)) return false;
  int32_t number = 0;
  fmtty found = 0;
  if (!in->find(str255(classname.c_str(), kCsetNative), number, found, 1, 1)) return false;
  *this = fmtref{in, number};
  if (type) *type = found;
  return true;
}

bool fmtref::isprivate() const {
  if (!isdevelopment()) return true;
  if (!tqappfile::isvalid(app)) return true;
  return (app->getflag(cls) & kFlagProtected) != 0 || app->getcuruser() < 0;
}

bool fmtref::canprint() const {
  if (!isvalid(*this) || (app->getflag(cls) & kFlagProtected) != 0) return false;
  fmtty type = 0;
  app->getty(cls, type);
  if ((type >= kFmtFile && type <= kFmtQuery) || type == kFmtRemoteTask || type == kFmtRemoteForm) return true;
  if (type != kFmtSystemTable) return false;
  str255 name;
  app->getname(cls, name);
  return name.compare(str255("#STYLES", kCsetNative), 1) == 0;
}

bool fmtref::isQUorvelClass() const {
  if (!isquorvel() || !isvalid(*this)) return false;
  fmtty type = 0;
  app->getty(cls, type);
  const int32_t base = quorvelbase(type);
  if (base == 0) return false;
  fmtref top = *this;
  int steps = 0;
  for (fmtref up; steps < kMaxSuperclassChain; ++steps) {
    if (!tqappfile::isvalid(top.app) || !top.app->getsuperclass(top.cls, up, nullptr) || up.app == nullptr ||
        up.cls == 0)
      break;
    top = up;
  }
  if (steps == 0 || steps == kMaxSuperclassChain) return false;
  str255 topname, basename;
  top.app->getname(top.cls, topname);
  rstr(base, basename);
  return !basename.empty() && topname.compare(basename, 0) == 0;
}

int16_t fmtref::createtemp(const handle& data, const fmtref* superclass, const fmtref* second) {
  cls = 0;
  if (!tqappfile::isvalid(app)) return 1;
  crbtype* row = nullptr;
  if (const short err = appfmt::fmtcrb(data.data(), data.used(), row)) return err;
  return app->createtempfmt(std::shared_ptr<crbtype>(row), cls, superclass, second);
}

bool fmtref::notationfind(const locptype& loc, const strxxx& text, tqappfile* lib, short* type, short* number,
                          tqchan** chan) {
  app = lib;
  cls = 0;
  if (number) *number = -1;
  // The class groups may be left out of a name that stands for a class.
  const uchar omitted = omitfmtgroup;
  omitfmtgroup = 1;
  std::unique_ptr<tqitemref> chain;
  fldval value;
  const bool resolved = resolvewholepath(loc, text, chain, value);
  omitfmtgroup = omitted;
  // The path's value must be a reference to the item.
  tqitemref* item = resolved && value.gettype() == kItemref ? value.getitemref(0, 1) : nullptr;
  if (item == nullptr) return false;
  fmtref found;
  short kind = 0;
  short member = -1;
  if (item->kind() == tqitemref::kAppfmtItem) {
    found = static_cast<tqiAppfmt*>(item)->fref();
    if (tqappfile::isvalid(found.app)) found.app->getty(found.cls, kind);
  } else if (item->kind() == tqitemref::kAppfmtprocItem) {
    const auto* m = static_cast<tqiAppfmtproc*>(item);
    if (m->method() != 0) return false;
    found = m->fref();
    kind = kMemberType;
    member = m->group();
  } else {
    return false;
  }
  if (found.app == nullptr || found.cls == 0) return false;
  *this = found;
  if (type) *type = kind;
  if (number) *number = member;
  if (chan) *chan = item->getchan();
  return true;
}
