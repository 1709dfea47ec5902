// The standard members of the notation, the members an item's page lists,
// their names and descriptions, and the property and method tables.

#include "ide/docmembers.h"

#include <algorithm>
#include <iterator>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/notation/attnums.h"
#include "fields/propinfo.h"
#include "ide/docfolders.h"
#include "ide/docstate.h"
#include "ide/docwriter.h"
#include "ide/proptable.h"

namespace {

constexpr short kStandardPropertyAnums[] = {
    25,   401, 402, 403, 404, 887, 1015, 597, 584, 880, 692, 693, 694, 695, 956, 1091, 441, 440,  446, 514, 506, 470, 438,
    881,  882, 508, 548, 549, 509, 262,  759, 760, 723, 722, 507, 473, 465, 466, 467, 721, 468,  537, 464, 416, 720, 417,
    1019, 443, 494, 505, 409, 410, 498,  499, 469, 1,   143, 161, 164, 1052, 141, 142, 124, 121, 145, 180, 160, 2,   122,
    957,  140, 154, 861, 862, 321, 450,  983, 1090, 554, 915, 1022, 550, 551, 4, 5,   6,    1107, 1130, 565, 1071};
static_assert(std::size(kStandardPropertyAnums) == 90, "the standard properties are 90");
constexpr short kStandardMethodAnums[] = {327, 323, 324, 996};
constexpr short kStandardGroupMethodAnums[] = {45, 46, 50, 51, 52, 54, 53, 42, 47, 40, 41};
// Attributes no page lists.
constexpr short kNeverListed[] = {1016, 339};

// Left-out constants and constant groups.
constexpr short kConstantsToRemove[] = {173};
constexpr int32_t kConstantGroupsToRemove[] = {31473, 31732, 31000};
constexpr int32_t kConstantGroupsToRemove2[] = {16008, 16852, 16853, 16855, 16856, 16857, 16858, 16859, 16860,
                                                16861, 16862, 16864, 16865, 16866, 16867};
constexpr int32_t kResGroupMarker = 16887;
constexpr int32_t kConstantTextBase = 31000;
// The notes of the tables.
constexpr int32_t kResListColMethods = 16767;
constexpr itemtype kListColumnKind = 27;

// Attributes without a name of their own are the program's own, not the
// language's.
bool named(short n) { return !sGetAnumText(n).empty(); }

template <size_t N>
bool intable(const short (&table)[N], short n) {
  return std::find(std::begin(table), std::end(table), n) != std::end(table);
}

// The group name a constant group's resource text gives: before its "~"
// (only texts that hold one name a group).
std::string groupofconstant(int32_t resource) {
  const std::string t = dgres(resource);
  const size_t tilde = t.find('~');
  return tilde == std::string::npos ? std::string() : t.substr(0, tilde);
}

std::string constantname(short n) {
  const std::string t = dgres(kConstantTextBase + n);
  const size_t tilde = t.find('~');
  const std::string rest = tilde == std::string::npos ? t : t.substr(tilde + 1);
  return rest.substr(0, rest.find(':'));
}

// A platform window item's edges have descriptions of their own.
constexpr itemtype kHwndKind = 84;
struct DGownDescription {
  short attribute;
  int32_t text;
};
constexpr DGownDescription kHwndDescriptions[] = {{401, 16843}, {402, 16842}, {403, 16845}, {404, 16844}};

std::string rowdescription(itemtype kind, short n) {
  if (kind == kHwndKind)
    for (const DGownDescription& d : kHwndDescriptions)
      if (d.attribute == n) return dgres(d.text);
  return sGetAnumDesc(n);
}

// The rows of one table.
void outputtable(DGfile& f, int32_t heading, int32_t note, itemtype kind, const std::vector<short>& numbers,
                 const DGinfoList* info, long depth, long commonPage) {
  DGtableRows rows;
  for (short n : numbers) {
    const int type = sGetAnumType(kind, n);
    std::string link;
    if (type == 1) link = sBuildStandardPageLink(n, commonPage != 0 ? depth + 1 : depth, false);
    sAddTableRowToList(type == 1 ? kDGrowStandard : kDGrowControl, rows, sGetAnumText(n), rowdescription(kind, n),
                       false, nullptr, nullptr, link.empty() ? nullptr : &link);
  }
  sStartTable(f, heading, heading, "2", true, note);
  sOutputTableRows(f, rows, info, depth, true);
  sEndTable(f, true);
}

}  // namespace

bool sIsStandardProperty(short attribute) { return intable(kStandardPropertyAnums, attribute); }
bool sIsStandardMethod(short attribute) { return intable(kStandardMethodAnums, attribute); }
bool sIsStandardGroupMethod(short attribute) { return intable(kStandardGroupMethodAnums, attribute); }

int sGetAnumType(itemtype kind, short attribute) {
  if (dgstate().buildingStandardPage || attribute < 0) return 0;
  if (sIsStandardProperty(attribute) || sIsStandardMethod(attribute)) return 1;
  if (!sIsStandardGroupMethod(attribute)) return 0;
  // The list column has no count of its own, and trees list their nodes.
  if (attribute == attnums::kCount && kind == kListColumnKind) return 0;
  return 1;
}

bool sIsMethod(short attribute) {
  if (gGetPropsRow(attribute).opcode == Properties::kOpMethod) return true;
  // The standard methods are methods whatever their texts say.
  if (sIsStandardMethod(attribute) || sIsStandardGroupMethod(attribute)) return true;
  str255 all;
  rstr(attnums::kAnumTextBase + attribute, all, kCsetPlatform);
  const std::string text(all.view());
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  return text.find(text.substr(0, colon) + "(", colon) != std::string::npos;
}

bool sCanAddProp(short attribute) { return !intable(kNeverListed, attribute); }

bool sMemberListed(short attribute) {
  return dgstate().buildingStandardPage || (gGetPropsRow(attribute).display & Properties::kUndocumented) == 0;
}

std::string sGetAnumText(short attribute) {
  str255 name;
  attnums::getanumtext(attribute, name);
  name.convcset(kCsetPlatform);
  std::string out(name.view());
  if (out.size() > 2 && out[1] == ' ') out.erase(1, 1);
  if (gGetPropsRow(attribute).display & Properties::kClassLevel) out.insert(1, dgtext::kColonColon);
  return out;
}

std::string sGetAnumDesc(short attribute) {
  str255 desc;
  attnums::getanumdesc(attribute, desc);
  desc.convcset(kCsetPlatform);
  return std::string(desc.view());
}

bool sRemoveConstant(std::string_view name) {
  for (short n : kConstantsToRemove)
    if (constantname(n) == name) return true;
  return false;
}

bool sRemoveConstantGroup(std::string_view group) {
  for (int32_t r : kConstantGroupsToRemove)
    if (groupofconstant(r) == group) return true;
  for (int32_t r : kConstantGroupsToRemove2)
    if (const std::string t = dgres(r); !t.empty() && t == group) return true;
  const std::string marker = dglower(dgres(kResGroupMarker));
  return !marker.empty() && dglower(group).find(marker) != std::string::npos;
}

void gRemoveItalicMarkers(std::string& text) {
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char c) { return c == static_cast<char>(kDGitalic) || c == static_cast<char>(kDGendRun); }),
             text.end());
}

std::vector<short> sPropertiesOf(const std::vector<short>& table) {
  std::vector<short> out;
  for (short n : table)
    if (n > attnums::kLastCommon && !sIsMethod(n) && sCanAddProp(n) && sMemberListed(n) && named(n)) out.push_back(n);
  return out;
}

std::vector<short> sMethodsOf(const std::vector<short>& table) {
  std::vector<short> out;
  for (short n : table)
    if (sIsMethod(n) && sMemberListed(n) && named(n)) out.push_back(n);
  return out;
}

void sOutputProperties(DGfile& f, itemtype kind, const std::vector<short>& table, const DGinfoList* info,
                       long depth, long commonPage) {
  const std::vector<short> numbers = sPropertiesOf(table);
  if (numbers.empty()) return;
  outputtable(f, kDGresProperties, 0, kind, numbers, info, depth, commonPage);
}

void sOutputMethods(DGfile& f, itemtype kind, const std::vector<short>& table, const DGinfoList* info, long depth,
                    long commonPage) {
  const std::vector<short> numbers = sMethodsOf(table);
  if (numbers.empty()) return;
  outputtable(f, kDGresMethods, kind == kListColumnKind ? kResListColMethods : 0, kind, numbers, info, depth,
              commonPage);
}
