// The standard members of the notation, the members an item's page lists,
// their names and descriptions, and the property and method tables.

#include "ide/docmembers.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "core/data/lsttype.h"
#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "fields/propinfo.h"
#include "fields/tqftreelist.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "plugins/compprops.h"
#include "plugins/extobj.h"
#include "ide/docfolders.h"
#include "ide/docitems.h"
#include "ide/docstate.h"
#include "ide/docwriter.h"
#include "ide/propinsp.h"
#include "ide/proptable.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "sql/objects/sessionlist.h"

namespace {

// Looked up by value, so the order carries no meaning. A number listed here makes sGetAnumType
// answer 1, and its row then links to a standard page instead of being written as a plain control
// row.
constexpr short kStandardPropertyAnums[] = {
    25,   401, 402, 403, 404, 887, 1015, 597, 584, 880, 692, 693, 694, 695, 956, 1091, 441, 440,  446, 514, 506, 470, 438,
    881,  882, 508, 548, 549, 509, 262,  759, 760, 723, 722, 507, 473, 465, 466, 467, 721, 468,  537, 464, 416, 720, 417,
    1019, 443, 494, 505, 409, 410, 498,  499, 469, 1,   143, 161, 164, 1052, 141, 142, 124, 121, 145, 180, 160, 2,   122,
    957,  140, 154, 861, 862, 321, 450,  983, 1090, 554, 915, 1022, 550, 551, 4, 5,   6,    1107, 1130, 565, 1071};
// Pins the size, so an entry dropped or added by accident stops the build.
static_assert(std::size(kStandardPropertyAnums) == 90, "the standard properties are 90");
constexpr short kStandardMethodAnums[] = {327, 323, 324, 996};
// Kept apart from kStandardMethodAnums because these have exceptions: for some items sGetAnumType
// answers 0 for the total, the first, the next or the find-by-identifier member.
constexpr short kStandardGroupMethodAnums[] = {45, 46, 50, 51, 52, 54, 53, 42, 47, 40, 41};
// Attributes no page lists.
constexpr short kNeverListed[] = {1016, 339};

// Left-out constants and constant groups.
constexpr short kConstantsToRemove[] = {173};
// Texts of the form group~constant: groupofconstant cuts the group name out before the comparison.
constexpr int32_t kConstantGroupsToRemove[] = {31473, 31732, 31000};
// Here the whole text is the group name, so it is compared uncut.
constexpr int32_t kConstantGroupsToRemove2[] = {16008, 16852, 16853, 16855, 16856, 16857, 16858, 16859, 16860,
                                                16861, 16862, 16864, 16865, 16866, 16867};
constexpr int32_t kResGroupMarker = 16887;
// The DAM members of sessions and statements (component identifiers).
constexpr short kDamSessionOwnPages[] = {6002, 6015};
// 6002 and 6015 are missing on purpose: kDamSessionOwnPages holds them, and componentmember
// answers 2 for them, not 1.
constexpr short kDamSessionMethodIds[] = {6000, 6001, 6003, 6004, 6005, 6006, 6007,
                                          6008, 6009, 6010, 6011, 6012, 6013, 6014};
constexpr short kDamStatementMethodIds[] = {9000, 9001, 9002, 9003, 9004, 9100, 9101, 9102,
                                            9103, 9110, 9111, 9120, 9104, 9105, 9005};
constexpr int32_t kDamSessionPropertyFirst = 7000, kDamSessionPropertyLast = 7027;
// Both ranges include their ends. The gap between them, 10013 to 10019, belongs to no page, so
// componentmember answers 0 there.
constexpr int32_t kDamStatementPropertyFirst = 10000, kDamStatementPropertyLast = 10012,
                  kDamStatementPropertyFirst2 = 10020, kDamStatementPropertyLast2 = 10026;
// A component attribute's line beyond this number is less it.
constexpr int32_t kComponentLineOffset = 10000;
// The group members with exceptions, the groups they concern and the
// sample variables whose members are not standard.
constexpr short kAnumGroupTotal = 41, kAnumGroupFirst = 42, kAnumGroupNext = 47, kAnumGroupFindIdent = 53,
                kAnumBobjs = 152, kAnumFieldType = 441, kAnumEvents = 956;
constexpr int32_t kResSampleList = 16747, kResSampleRow = 16748;
// The built-in-only notes and the field texts that ask for them.
constexpr int32_t kResActiveXNote = 16777, kResJavaBeanNote = 16776;
constexpr std::string_view kActiveX = "ActiveX", kJavaBean = "Java Bean";
// The class types whose fields list their events only in a designer class.
constexpr short kDesignerClassTypes[] = {2, 3, 5, 8};
// The properties of a list column that need its list's instance.
constexpr short kListInstanceProps[] = {911, 912, 949};
// The modes of the property tables.
constexpr int kModeClass = 1, kModeInstance = 2;
constexpr int32_t kConstantTextBase = 31000;
// The notes of the tables.
constexpr int32_t kResListColMethods = 16767, kResListVarMethods = 16755, kResListVarProperties = 16756,
                  kResRemoteObjectProperties = 16732, kResRemoteObjectMethods = 16733;
constexpr itemtype kListColumnKind = 27;

// Attributes without a name of their own are the program's own, not the
// language's.
bool named(short n, tqitemref* item) { return !sGetAnumText(n, item).empty(); }

template <size_t N>
bool intable(const short (&table)[N], short n) {
  return std::find(std::begin(table), std::end(table), n) != std::end(table);
}

// The group name a constant group's resource text gives: before its "~"
// (only texts that hold one name a group).
std::string groupofconstant(int32_t resource) {
  const std::string t = dgres(resource);
  // A text without a "~" gives an empty name, not the whole text.
  const size_t tilde = t.find('~');
  return tilde == std::string::npos ? std::string() : t.substr(0, tilde);
}

}  // namespace

std::string dgconstantname(short n) {
  // The text reads group~name:rest, and only the name is wanted: "Types~kSample:5:A sample" gives
  // "kSample". Without a "~" the name starts at the beginning; without a ":" it runs to the end,
  // since substr accepts npos as its length.
  const std::string t = dgres(kConstantTextBase + n);
  const size_t tilde = t.find('~');
  const std::string rest = tilde == std::string::npos ? t : t.substr(tilde + 1);
  return rest.substr(0, rest.find(':'));
}

namespace {

// A platform window item's edges have descriptions of their own.
constexpr itemtype kHwndKind = 84;
struct DGownDescription {
  short attribute;
  int32_t text;
};
constexpr DGownDescription kHwndDescriptions[] = {{401, 16843}, {402, 16842}, {403, 16845}, {404, 16844}};

constexpr int32_t kResSeeWindowPage = 16841;

// Ends the description of a platform window attribute whose page the run
// wrote with a link to that page (raw text after the escaped description).
void windowpagelink(short n, long depth, std::string& description) {
  for (const DGwindowAttributePage& d : kDGwindowAttributePages) {
    // Links only to a page the run has recorded in windowPages, so no row points at a page that
    // was not written; otherwise the description stays as it was.
    if (d.attribute != n || dgstate().windowPages.count(n) == 0) continue;
    std::string file = dgres(d.page);
    gEscapeFileName(file);
    // A depth of 0 is treated as 1. The file name has been escaped before this, so it must not be
    // escaped again.
    const std::string address = dgclimb(std::max(depth, 1L)) + dgres(kDGresNotationFolder) + "/" +
                          dgres(kDGresGenericFolder) + "/" + dglower(file) + std::string(dgtext::kHtm);
    // The description and the sentence that leads to the link lie between two split characters,
    // and the markup follows the second. Putting the anchor before the second one would mix markup
    // with text that is still to be escaped.
    description = std::string(1, static_cast<char>(kDGrawSplit)) + description + dgres(kResSeeWindowPage, sGetAnumText(n)) +
                  " " + std::string(1, static_cast<char>(kDGrawSplit)) + "<a href=\"" + address + "\">" +
                  dglower(dgres(kDGresProperties)) + "</a>";
    return;
  }
}

std::string rowdescription(itemtype kind, short n, long depth, tqitemref* item) {
  // Returns before windowpagelink is reached, so these four edges never carry a link to a window
  // attribute page.
  if (kind == kHwndKind)
    for (const DGownDescription& d : kHwndDescriptions)
      if (d.attribute == n) return dgres(d.text);
  std::string description = sGetAnumDesc(n, item);
  windowpagelink(n, depth, description);
  return description;
}

// The properties whose list of values is the constant their current value
// equals, for items of some kinds, and the range of that constant.
struct DGcurrentConstant {
  short attribute;
  std::array<itemtype, 9> kinds;  // 0 ends a shorter list
  short first, last;
};
// The same attribute may have several rows as long as their kinds do not overlap: 441 is looked up
// in 87 to 129 for kind 16 but in 457 to 469 for kind 72. sPropertyValueList stops at the first
// row that fits, so a kind repeated in a later row for the same attribute would have no effect
// there.
constexpr DGcurrentConstant kCurrentConstants[] = {
    {441, {16, 17, 25, 62}, 87, 129},
    {441, {72, 74}, 457, 469},
    {558, {17, 62}, 200, 229},
    {140, {11, 24, 52, 54, 55, 58, 73, 89, 91}, 14, 29},
    {4, {26}, 30, 49},
};
// A variable's type lists its constant only when it is this one, except
// on the common pages.
constexpr short kAnumVarType = 4, kOnlyVarTypeConstant = 42;

}  // namespace

// Gives a list of exactly one row, the constant that the item's current value equals, or null when
// there is nothing to show. The answer depends on the live value, so two items of one kind can get
// different rows.
std::shared_ptr<DGtableRows> sPropertyValueList(tqitemref* item, short n, long commonPage) {
  if (item == nullptr || (n == kAnumFieldType && dgstate().buildingStandardPage)) return nullptr;
  const itemtype kind = item->kind();
  for (const DGcurrentConstant& c : kCurrentConstants) {
    if (c.attribute != n || std::find(c.kinds.begin(), c.kinds.end(), kind) == c.kinds.end()) continue;
    fldval value;
    if (!item->value(n, 0, 0, locptype(), 127, 0, nullptr, 0, value, 0)) return nullptr;
    short constant = 0;
    // Turns the value back into a constant number between first and last; a value that matches
    // none of them gives no list.
    if (!fldval::ctopreconst(c.first, c.last, value.getlong(), constant)) return nullptr;
    // On an ordinary page a variable whose type resolves to constant 35 gets no list, while 42
    // does. With commonPage set, either gets its row.
    if (n == kAnumVarType && commonPage == 0 && constant != kOnlyVarTypeConstant) return nullptr;
    const std::string name = dgconstantname(constant);
    if (name.empty()) return nullptr;
    auto list = std::make_shared<DGtableRows>();
    sAddTableRowToList(kDGrowControl, *list, name, "", false);
    return list;
  }
  return nullptr;
}

namespace {

// The rows of one table.
void outputtable(DGfile& f, int32_t heading, int32_t note, itemtype kind, const std::vector<short>& numbers,
                 const DGinfoList* info, long depth, long commonPage, tqitemref* item, bool properties) {
  DGtableRows rows;
  // The rows follow the order of numbers, which is the order of the member table they were
  // filtered from.
  for (short n : numbers) {
    bool method = false, statement = false;
    // Must come before sGetAnumType, which needs both the object and the statement flag to
    // classify a component's negative numbers. The method flag it fills in is not used here.
    instExtObj* object = item ? sGetDamExtObj(item, statement) : nullptr;
    const int type = item ? sGetAnumType(item, n, object, statement, method) : sGetAnumType(kind, n);
    std::string link;
    // A common page's links start one level deeper: at depth 2 the link is built for depth 3. Type
    // 2 gets no link here, only type 1 does.
    if (type == 1) link = sBuildStandardPageLink(n, commonPage != 0 ? depth + 1 : depth, false);
    sAddTableRowToList(type == 1 ? kDGrowStandard : kDGrowControl, rows, sGetAnumText(n, item),
                       rowdescription(kind, n, depth, item),
                       false, properties ? sPropertyValueList(item, n, commonPage) : nullptr, nullptr,
                       link.empty() ? nullptr : &link);
  }
  sStartTable(f, heading, heading, "2", true, note);
  sOutputTableRows(f, rows, info, depth, true);
  sEndTable(f, true);
}

}  // namespace

bool sIsStandardProperty(short attribute) { return intable(kStandardPropertyAnums, attribute); }
bool sIsStandardMethod(short attribute) { return intable(kStandardMethodAnums, attribute); }
bool sIsStandardGroupMethod(short attribute) { return intable(kStandardGroupMethodAnums, attribute); }

// The answer without an item: 1 for a member with a standard page, else 0. It is 0 for everything
// while standard pages are being built, so their own rows do not link, and 0 for negative numbers,
// which need the component to be classified.
int sGetAnumType(itemtype kind, short attribute) {
  if (dgstate().buildingStandardPage || attribute < 0) return 0;
  if (sIsStandardProperty(attribute) || sIsStandardMethod(attribute)) return 1;
  if (!sIsStandardGroupMethod(attribute)) return 0;
  // The list column has no count of its own, and trees list their nodes.
  if (attribute == attnums::kCount && kind == kListColumnKind) return 0;
  return 1;
}

// Decides in order of certainty: the sign and size of a component's number, the opcode of the
// property row, the standard tables, and last the wording of the attribute's text. membersof
// relies on it to put each member in exactly one of the two tables.
bool sIsMethod(short attribute) {
  // A component's methods lie beyond the method base, its properties above.
  if (attribute < 0) return attribute <= -kAttnumMethodBase;
  if (gGetPropsRow(attribute).opcode == Properties::kOpMethod) return true;
  // The standard methods are methods whatever their texts say.
  if (sIsStandardMethod(attribute) || sIsStandardGroupMethod(attribute)) return true;
  str255 all;
  rstr(attnums::kAnumTextBase + attribute, all, kCsetPlatform);
  const std::string text(all.view());
  // A method's text repeats its name with a parenthesis after the colon: "$sample:$sample(x) does
  // it" is a method, "$sample:The sample" is not. An empty name is refused first, because the
  // search would shrink to a bare "(" and match almost any description.
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  return text.find(text.substr(0, colon) + "(", colon) != std::string::npos;
}

bool sCanAddProp(short attribute) { return !intable(kNeverListed, attribute); }

namespace {

// A null item and a failed read both give an empty string, so callers can compare the result
// directly.
std::string itemtext(tqitemref* item, short attribute) {
  std::string text;
  if (item) sReadAnum(item, attribute, locptype(), text);
  return text;
}

bool istreelist(tqitemref* item) {
  if (item == nullptr || item->kind() != itemkinds::kWndopenobjItem) return false;
  // Field type numbers are read only after the kind test, so an item of another kind that happens
  // to answer the same number is not taken for a tree list.
  fldval v;
  return item->value(kAnumFieldType, 0, 0, locptype(), 127, 0, nullptr, 0, v, 0) &&
         v.getlong() == tqfTreeList::kFieldType;
}

template <size_t N>
bool inids(const short (&table)[N], int32_t id) {
  // Takes the identifier as int32_t: passing it to intable would narrow it to short, and a large
  // identifier could then match a wrong entry.
  return std::find(std::begin(table), std::end(table), id) != std::end(table);
}

// The kind of a component member by its identifier.
int componentmember(int32_t id, bool isStatement, bool& isMethod) {
  // Answers 0 for no page, 1 for a standard page and 2 for the session members in
  // kDamSessionOwnPages. For a session, 7010 gives 1 as a property, 6003 gives 1 and sets
  // isMethod, and 6002 gives 2. isMethod is only ever set to true here, so the caller must clear
  // it first.
  if (isStatement) {
    if ((id >= kDamStatementPropertyFirst && id <= kDamStatementPropertyLast) ||
        (id >= kDamStatementPropertyFirst2 && id <= kDamStatementPropertyLast2))
      return 1;
    if (inids(kDamStatementMethodIds, id)) {
      isMethod = true;
      return 1;
    }
    return 0;
  }
  if (inids(kDamSessionOwnPages, id)) return 2;
  if (id >= kDamSessionPropertyFirst && id <= kDamSessionPropertyLast) return 1;
  if (inids(kDamSessionMethodIds, id)) {
    isMethod = true;
    return 1;
  }
  return 0;
}

// The identifier of the component member of a negative attribute, 0 when
// there is none.
int32_t componentid(instExtObj* object, short attribute) {
  EXTCompItem* component = nullptr;
  int32_t id = 0, line = 0;
  EXTobjectIndex* index = nullptr;
  // getExtInfo fills component and index, so it has to succeed before either is tested; the chain
  // of tests stops at the first one that fails.
  if (object == nullptr || !object->getExtInfo(component, id, line, index) || component == nullptr ||
      index == nullptr || index->table() == nullptr)
    return 0;
  int32_t ln = -static_cast<int32_t>(attribute);
  if (ln > kComponentLineOffset) ln -= kComponentLineOffset;
  // Lines count from 1. A number outside the table is turned away here, before the component is
  // asked for it.
  if (ln < 1 || ln > index->table()->linecnt()) return 0;
  return component->getIdFromListLn(ln, index->table());
}

}  // namespace

int sGetAnumType(tqitemref* item, short attribute, instExtObj* object, bool isStatement, bool& isMethod) {
  isMethod = false;
  if (dgstate().buildingStandardPage) return 0;
  // Without an object a component member cannot be identified and gets no page.
  if (attribute < 0) return object ? componentmember(componentid(object, attribute), isStatement, isMethod) : 0;
  const itemtype kind = item ? item->kind() : itemkinds::kPlainItem;
  // Only the group methods have exceptions that depend on the item; everything else is settled by
  // the kind alone. Past this line item is not null.
  if (!sIsStandardGroupMethod(attribute) || item == nullptr) return sGetAnumType(kind, attribute);
  tqitemref* parent = item->validparent();
  // The variable rule: the sample list and row variables have no next.
  const auto variablerule = [&] {
    // Applies to variables only, which are told apart by name: the two sample variables are
    // matched against resource texts, so changing those texts changes which rows get links.
    if (kind != itemkinds::kVarItem) return 1;
    const std::string name = itemtext(item, attnums::kName);
    return name == dgres(kResSampleList) || name == dgres(kResSampleRow) ? 0 : 1;
  };
  switch (attribute) {
    case kAnumGroupTotal:
      // A window's background objects are counted by the window.
      return kind == itemkinds::kPlainItem && item->anum() == kAnumBobjs && parent &&
                     (parent->kind() == itemkinds::kWndopenItem || parent->kind() == itemkinds::kWndopenobjItem)
                 ? 0
                 : 1;
    case kAnumGroupFirst:
      // Tree nodes and tree lists have no standard first member, whatever their name; other items
      // still go through the variable rule.
      if (kind == itemkinds::kTreeNodeItem || istreelist(item)) return 0;
      return variablerule();
    case kAnumGroupNext:
      return variablerule();
    case kAnumGroupFindIdent:
      return kind == itemkinds::kListcolItem || istreelist(item) ? 0 : 1;
    default:
      return 1;
  }
}

// The answer serves twice: membersof takes any nonzero value as the order to leave out component
// members, and the output functions use it as the number of the note above the table. The item's
// name must equal one of the two field texts exactly.
int32_t sCheckBuiltinOnly(tqitemref* item) {
  if (item == nullptr || (item->kind() != itemkinds::kAppfmtobjItem && item->kind() != itemkinds::kWndopenobjItem))
    return 0;
  const std::string type = itemtext(item, attnums::kName);
  if (type == kActiveX) return kResActiveXNote;
  if (type == kJavaBean) return kResJavaBeanNote;
  return 0;
}

namespace {
// Whether a component member identifier is a DAM statement's.
bool statementid(int32_t id) {
  bool method = false;
  return componentmember(id, true, method) != 0;
}
}  // namespace

instExtObj* sGetDamExtObj(tqitemref* item, bool& isStatement) {
  isStatement = false;
  if (auto* docgen = dynamic_cast<tqiDocgen*>(item)) {
    const short* members = docgen->members();
    isStatement = members != nullptr && members[0] != 0 && statementid(members[0]);
    return docgen->object();
  }
  objectinst* object = nullptr;
  if (auto* session = dynamic_cast<tqiSession*>(item)) {
    object = session->getSessionObj();
  } else if (auto* statement = dynamic_cast<tqiStatement*>(item)) {
    object = statement->getStatementObj();
    isStatement = true;
  }
  // A dynamic_cast of null gives null, so an item that is neither a session nor a statement falls
  // through to a null answer.
  auto* external = dynamic_cast<extobjectinst*>(object);
  return external != nullptr ? external->binding() : nullptr;
}

// Rows count as lists too. With needInstance the variable must also hold an actual list, not just
// be of list type: the properties table asks for that, the methods table is content with the type.
bool sIsListVar(tqitemref* item, bool needInstance) {
  if (item == nullptr || item->kind() != itemkinds::kVarItem) return false;
  fldval v;
  // Attribute 0 reads the variable's own value, whose type is then tested.
  if (!item->value(0, 0, 0, locptype(), 127, 0, nullptr, 0, v, 0)) return false;
  if (v.gettype() != kList && v.gettype() != kRow) return false;
  return !needInstance || (!v.isnull() && v.getlist(0, 1, 0) != nullptr);
}

int sPropertyModeOf(itemtype kind) {
  // Comes before the kind, so while a remote form object is documented every item is treated as an
  // instance.
  if (dgstate().remoteFormObject) return kModeInstance;
  switch (kind) {
    case itemkinds::kAppfmtobjItem:
    case itemkinds::kAppfmtobjReportItem:
    case 61:  // a menu class's line
    case 72:  // a toolbar class's object
    case 77:
    case 83:  // a schema's or a query's column
      return kModeClass;
    case itemkinds::kWndopenobjItem:
    case itemkinds::kMenuinstobjItem:
    case itemkinds::kRepinstobjItem:
    case itemkinds::kToolgroupinstobjItem:
      return kModeInstance;
    default:
      // Mode 0 still lists members: modelists then leaves out only the undocumented ones and
      // ignores the two hidden flags.
      return 0;
  }
}

// The plain overload goes first because its exclusions hold for every item. A null item passes
// after that, since none of the remaining rules can be tested without one.
bool sCanAddProp(tqitemref* item, short attribute) {
  if (!sCanAddProp(attribute)) return false;
  if (item == nullptr) return true;
  if (item->kind() == itemkinds::kListcolItem && intable(kListInstanceProps, attribute)) {
    tqitemref* owner = item->validparent();
    // A column shows these three properties only when its parent is a list variable that holds a
    // list.
    return owner && sIsListVar(owner, true);
  }
  if (attribute != kAnumEvents) return true;
  // From here on only the events attribute is in question, and live window and toolbar objects
  // never list it.
  if (item->kind() == itemkinds::kToolgroupinstobjItem || item->kind() == itemkinds::kWndopenobjItem) return false;
  // A class's field: of a window, report, menu or toolbar class only in a
  // designer class; with no owning class, yes.
  fmtref cls;
  superinst* level = nullptr;
  // A non-null level means the item belongs to an instance, not to a class definition; such items,
  // items without a class and the class item itself keep the attribute.
  if (!dgitemclass(item, cls, level) || level != nullptr || cls.app == nullptr || item->kind() == itemkinds::kAppfmtItem)
    return true;
  fmtty type = 0;
  cls.app->getty(cls.cls, type);
  // A class of type 6 always keeps it; one of type 2 keeps it only when isQUorvelClass answers
  // true.
  return !intable(kDesignerClassTypes, static_cast<short>(type)) || cls.isQUorvelClass();
}

namespace {

// The text of an item's negative attribute (its name or description),
// read through its component record; an item without one reads its own
// object's component's lines.
std::string componenttext(tqitemref* item, short attribute, bool description) {
  if (item == nullptr || attribute >= 0) return {};
  // Declared outside the branch because record may point at it until the text has been read.
  EXTcompFldInfo own;
  const EXTcompFldInfo* record = gGetFldInfo(item);
  if (record == nullptr || record->component == nullptr) {
    getPropTableForItem(item, own.component);
    record = &own;
  }
  str255 text;
  if (description)
    gGetComponentPropDescription(*record, attribute, text);
  else
    gGetComponentPropName(*record, attribute, text);
  return std::string(text.view());
}

}  // namespace

std::string gGetComponentPropName(tqitemref* item, short attribute) { return componenttext(item, attribute, false); }

std::string gGetComponentPropDescription(tqitemref* item, short attribute) {
  return componenttext(item, attribute, true);
}

std::string sGetAnumText(short attribute, tqitemref* item) {
  if (attribute >= 0) return sGetAnumText(attribute);
  std::string out = gGetComponentPropName(item, attribute);
  // Closes the gap after the first character: "$ sample" becomes "$sample". Names of two
  // characters or fewer are left alone.
  if (out.size() > 2 && out[1] == ' ') out.erase(1, 1);
  return out;
}

std::string sGetAnumText(short attribute) {
  str255 name;
  attnums::getanumtext(attribute, name);
  name.convcset(kCsetPlatform);
  std::string out(name.view());
  if (out.size() > 2 && out[1] == ' ') out.erase(1, 1);
  // Done after the blank is removed, so the marker sits directly between the first character and
  // the name.
  if (gGetPropsRow(attribute).display & Properties::kClassLevel) out.insert(1, dgtext::kColonColon);
  return out;
}

// Some groups are described differently depending on the item they hang from: 118 under an open
// window reads text 2004, and 111 reads 1985 under a window or a class. Note that kind is compared
// with these group numbers, not with item kinds.
std::string sGetAnumDesc(short attribute, tqitemref* parent, short kind) {
  constexpr short kWindowsGroup = 118, kClassesGroup = 111;
  constexpr int32_t kDescWindows = 2004, kDescClasses = 1985;
  if (parent && attribute >= 0 && attribute != kAnumEvents) {
    int32_t own = 0;
    if (parent->kind() == itemkinds::kWndopenItem)
      own = kind == kWindowsGroup ? kDescWindows : kind == kClassesGroup ? kDescClasses : 0;
    else if (parent->kind() == itemkinds::kAppfmtItem && kind == kClassesGroup)
      own = kDescClasses;
    if (own != 0) {
      str255 text;
      attnums::getdescstr(own, text);
      text.convcset(kCsetPlatform);
      // An empty special text falls back to the attribute's general description.
      if (!text.empty()) return std::string(text.view());
    }
  }
  return sGetAnumDesc(attribute);
}

std::string sGetAnumDesc(short attribute, tqitemref* item) {
  return attribute < 0 ? gGetComponentPropDescription(item, attribute) : sGetAnumDesc(attribute);
}

std::string sGetAnumDesc(short attribute) {
  str255 desc;
  attnums::getanumdesc(attribute, desc);
  desc.convcset(kCsetPlatform);
  return std::string(desc.view());
}

bool sRemoveConstant(std::string_view name) {
  for (short n : kConstantsToRemove)
    if (dgconstantname(n) == name) return true;
  return false;
}

// Three tests, cheapest in meaning first: the group named inside a constant's text, the group
// named by a whole text, and any name that contains the marker, ignoring case. The first two
// compare case and all.
bool sRemoveConstantGroup(std::string_view group) {
  for (int32_t r : kConstantGroupsToRemove)
    if (groupofconstant(r) == group) return true;
  // The empty test keeps an absent text from matching a group without a name.
  for (int32_t r : kConstantGroupsToRemove2)
    if (const std::string t = dgres(r); !t.empty() && t == group) return true;
  const std::string marker = dglower(dgres(kResGroupMarker));
  // Searching for an empty marker succeeds in every string, so without the first test a blank
  // resource would remove all groups.
  return !marker.empty() && dglower(group).find(marker) != std::string::npos;
}

void gRemoveItalicMarkers(std::string& text) {
  constexpr std::string_view kItalic = "<i>", kEnd = "<e>";
  // Searching resumes at the place just erased, so markers that follow each other directly are all
  // caught.
  for (size_t at = text.find(kItalic); at != std::string::npos; at = text.find(kItalic, at)) text.erase(at, kItalic.size());
  // Only the first end marker is replaced: "<i>Note<e> Text" becomes "Note. Text".
  if (const size_t end = text.find(kEnd); end != std::string::npos) text.replace(end, kEnd.size(), ".");
}

namespace {

// Whether the mode lists a member (a standard page lists every member).
bool modelists(short n, int mode) {
  // Overrides every flag, the undocumented one included.
  if (dgstate().buildingStandardPage) return true;
  const uint16_t display = gGetPropsRow(n).display;
  switch (mode) {
    case 0:
      return (display & Properties::kUndocumented) == 0;
    case kModeClass:
      return (display & (Properties::kUndocumented | Properties::kHiddenMode1)) == 0;
    case kModeInstance:
      return (display & (Properties::kUndocumented | Properties::kHiddenMode2)) == 0;
    default:
      return false;
  }
}

// The table's members of one sort, for the item in the mode.
std::vector<short> membersof(const std::vector<short>& table, tqitemref* item, int mode, bool methods) {
  // The shared filter behind the tables and the counts. It keeps the order of the member table and
  // does not remove duplicates.
  const bool builtinonly = sCheckBuiltinOnly(item) != 0;
  std::vector<short> out;
  for (short n : table) {
    if (builtinonly && n < 0) continue;
    if (sIsMethod(n) != methods || !named(n, item) || !modelists(n, mode)) continue;
    // The general page describes the attributes every item answers (a
    // component's properties are its own).
    const bool common = n >= 0 && n <= attnums::kLastCommon && !dgstate().buildingGenericPage;
    // Both conditions bind properties only. Methods with low numbers stay, and sCanAddProp is
    // never asked about them.
    if (!methods && (common || !sCanAddProp(item, n))) continue;
    out.push_back(n);
  }
  return out;
}

}  // namespace

std::vector<short> sPropertiesOf(const std::vector<short>& table, tqitemref* item, int mode) {
  return membersof(table, item, mode, false);
}

std::vector<short> sMethodsOf(const std::vector<short>& table, tqitemref* item, int mode) {
  return membersof(table, item, mode, true);
}

long sCountProperties(tqitemref* item, const std::vector<short>& table, int mode) {
  // Counts through the same filter that the output uses, so a count of 0 means exactly that
  // sOutputProperties writes no table for the same arguments.
  return static_cast<long>(sPropertiesOf(table, item, mode).size());
}

long sCountMethods(tqitemref* item, const std::vector<short>& table, int mode) {
  return static_cast<long>(sMethodsOf(table, item, mode).size());
}

void sOutputProperties(DGfile& f, itemtype kind, const std::vector<short>& table, const DGinfoList* info,
                       long depth, long commonPage, tqitemref* item, int mode) {
  const std::vector<short> numbers = sPropertiesOf(table, item, mode);
  // With no members left nothing is written, not even the heading.
  if (numbers.empty()) return;
  // A table carries one note, and the first that applies wins: built-in only, then remote object,
  // then list variable.
  int32_t note = sCheckBuiltinOnly(item);
  if (note == 0 && dgstate().remoteFormObject) note = kResRemoteObjectProperties;
  if (note == 0 && sIsListVar(item, true)) note = kResListVarProperties;
  outputtable(f, kDGresProperties, note, kind, numbers, info, depth, commonPage, item, true);
}

void sOutputMethods(DGfile& f, itemtype kind, const std::vector<short>& table, const DGinfoList* info, long depth,
                    long commonPage, tqitemref* item, int mode) {
  const std::vector<short> numbers = sMethodsOf(table, item, mode);
  if (numbers.empty()) return;
  int32_t note = sCheckBuiltinOnly(item);
  // A remote object with a single method gets its table without this note.
  if (note == 0 && dgstate().remoteFormObject && numbers.size() > 1) note = kResRemoteObjectMethods;
  if (note == 0 && sIsListVar(item, false)) note = kResListVarMethods;
  if (note == 0 && kind == kListColumnKind) note = kResListColMethods;
  outputtable(f, kDGresMethods, note, kind, numbers, info, depth, commonPage, item, false);
}

// Climbs from the item to the nearest class or live instance. A class definition leaves inst null,
// while an instance sets it and gives the instance's class, and callers tell the two cases apart
// by inst alone. On false, inst is null and cls keeps whatever it held before.
bool dgitemclass(tqitemref* item, fmtref& cls, superinst*& inst) {
  inst = nullptr;
  for (tqitemref* i = item; i != nullptr; i = i->validparent()) {
    if (auto* c = dynamic_cast<tqiAppfmt*>(i)) {
      cls = c->fref();
      return true;
    }
    if (auto* o = dynamic_cast<tqiAppfmtobj*>(i)) {
      cls = o->fref();
      return true;
    }
    superinst* level = nullptr;
    // Plain items are passed over without being asked, and an instance counts only if it is still
    // valid; otherwise the climb goes on to the parent.
    if (i->kind() != itemkinds::kPlainItem && i->hascustomatt(&level) && superinst::isvalid(level)) {
      inst = level;
      cls = level->getfref();
      return true;
    }
  }
  return false;
}

bool dgisinstancekind(itemtype kind) {
  // These eight kinds also stand in the row for attribute 140 in kCurrentConstants, which has kind
  // 11 besides.
  constexpr itemtype kInstanceKinds[] = {24, 52, 54, 55, 58, 73, 89, 91};
  return std::find(std::begin(kInstanceKinds), std::end(kInstanceKinds), kind) != std::end(kInstanceKinds);
}
