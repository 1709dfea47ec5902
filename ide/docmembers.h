#pragma once
// What the documentation says of the members of notation items: the
// standard members (described once, on the standard pages, and linked from
// every item), which members an item's page may list, their names and
// descriptions, the constants and groups left out, and the tables of an
// item's properties and of its methods.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/iface/itemkinds.h"
#include "ide/doctables.h"

class DGfile;
class instExtObj;
class tqitemref;

enum : int32_t {
  kDGresProperties = 16711,
  kDGresMethods = 16712,
  kDGresEvents = 16713,
};

// The platform window attributes of a window, and the resources that name
// the pages of the windows they give (written when a window is open).
struct DGwindowAttributePage {
  short attribute;
  int32_t page;
};
inline constexpr DGwindowAttributePage kDGwindowAttributePages[] = {{597, 16838}, {584, 16839}, {906, 16840}};

bool sIsStandardProperty(short attribute);
bool sIsStandardMethod(short attribute);
bool sIsStandardGroupMethod(short attribute);
// 0 not standard, 1 standard (documented on a standard page).
int sGetAnumType(itemtype kind, short attribute);
// The same for an attribute of an item, with the exceptions the item
// makes (a background objects group under a window, a tree list, a list
// column, the sample variables); a negative attribute is a member of the
// external object's component: its DAM session or statement members are
// standard, the session members 6002 and 6015 are 2 (documented on their
// own), and isMethod tells a component method.
int sGetAnumType(tqitemref* item, short attribute, instExtObj* object, bool isStatement, bool& isMethod);
// The note of an object whose members are the built-in ones only: 16777
// for a field whose attribute 1 reads "ActiveX", 16776 for "Java Bean",
// else 0.
int32_t sCheckBuiltinOnly(tqitemref* item);
// Whether a variable item holds a list (with needInstance: a list that
// exists and has an instance).
bool sIsListVar(tqitemref* item, bool needInstance);
// The external SQL object behind an item: a session item's session, a
// statement item's statement (isStatement set), a stand-in's own object
// (isStatement set when the members it documents are a statement's);
// null for any other item or an object that is gone.
instExtObj* sGetDamExtObj(tqitemref* item, bool& isStatement);
// The property mode of an item's page: 1 a class's object (as the class
// editor shows it), 2 an instance's object, 0 anything else.
int sPropertyModeOf(itemtype kind);
// Whether the attribute is a method: its property information says so, or
// its description shows a call of it.
bool sIsMethod(short attribute);
// Whether the property may be shown for items at all.
bool sCanAddProp(short attribute);
// Whether the property may be shown for the item: some only for a list
// column with an instance, the events never on a toolbar instance's
// object or an open window's field, a field of a report, menu or code
// class's only for a designer class.
bool sCanAddProp(tqitemref* item, short attribute);
// The member's name as the tables show it, and its description.
std::string sGetAnumText(short attribute);
std::string sGetAnumDesc(short attribute);
// The same for a member of an item: a negative attribute is a property
// of the item's component (through its component field information, else
// its own object's component), named by the component; empty when the
// item has no component or the component no such line.
std::string sGetAnumText(short attribute, tqitemref* item);
std::string sGetAnumDesc(short attribute, tqitemref* item);
std::string gGetComponentPropName(tqitemref* item, short attribute);
std::string gGetComponentPropDescription(tqitemref* item, short attribute);
// The description of the member by which a page's item was reached from
// its parent: the groups 118 and 111 of a window instance and 111 of a
// class take their own descriptions when they have one.
std::string sGetAnumDesc(short attribute, tqitemref* parent, short kind);

// The name of predefined constant n (its catalogue text up to its ":").
std::string dgconstantname(short n);
bool sRemoveConstant(std::string_view name);
bool sRemoveConstantGroup(std::string_view group);
// A catalogue text without the italic markers of the page writer.
void gRemoveItalicMarkers(std::string& text);

// The numbers of a property table that each table lists, in order, for
// the item (none: any item) in a property mode: mode 0 leaves out the
// members never documented, 1 also those hidden in mode 1, 2 those hidden
// in mode 2; any other mode lists nothing (outside standard pages). A
// built-in-only object lists its built-in members only.
std::vector<short> sPropertiesOf(const std::vector<short>& table, tqitemref* item = nullptr, int mode = 0);
std::vector<short> sMethodsOf(const std::vector<short>& table, tqitemref* item = nullptr, int mode = 0);
long sCountProperties(tqitemref* item, const std::vector<short>& table, int mode);
long sCountMethods(tqitemref* item, const std::vector<short>& table, int mode);
// The two tables of an item's page (item: the page's item, when known).
// The list of values of property n of the item: the constant its current
// value equals, for the kinds and properties that have one (the field type
// of fields and tools, a report object's kind, a class's or instance's
// kind, a variable's type: only the object type outside the common
// pages); none while a standard page is written for the field type.
std::shared_ptr<DGtableRows> sPropertyValueList(tqitemref* item, short n, long commonPage);
void sOutputProperties(DGfile& f, itemtype kind, const std::vector<short>& table, const DGinfoList* info,
                       long depth, long commonPage, tqitemref* item = nullptr, int mode = 0);
void sOutputMethods(DGfile& f, itemtype kind, const std::vector<short>& table, const DGinfoList* info, long depth,
                    long commonPage, tqitemref* item = nullptr, int mode = 0);

struct fmtref;
struct locptype;
class superinst;
// Whether items of the kind are instances (of a window, object, report,
// task, menu, toolbar, remote task or remote form).
bool dgisinstancekind(itemtype kind);
// The class an item is or belongs to, and the instance it belongs to
// (null for a class's item): from the nearest class, class object or
// instance item of its chain. False when the chain has none.
bool dgitemclass(tqitemref* item, fmtref& cls, superinst*& inst);
// The item's attribute read as text at loc; false when it does not answer.
bool sReadAnum(tqitemref* item, short attribute, const locptype& loc, std::string& text);
// Whether a class takes part in the documentation: its user information
// reads exactly the marker of the documented classes.
bool sClassOk(const fmtref& cls);
// Whether a member of group attribute groupAnum gets a page of its own in
// the walk (commonPage 0) or in a common or standard page family.
bool sMemberOk(short groupAnum, tqitemref* member, long commonPage);
// The first member of the owner's group groupAnum that gets a page (owned
// by the caller), or null. While the documentation's own library is open
// the rules above choose it; otherwise the first member does.
tqitemref* sFirstDocumentedMember(tqitemref* owner, short groupAnum, const locptype& loc, long commonPage);
// In place of walking the members of a group of instances: one link to
// the page of the first documented open instance of the same class kind,
// written as the group page's child links (page is its file). True when
// the group page is complete.
bool sLinkInstancesPage(const std::string& page, long depth, short groupAnum, tqitemref* first,
                        DGjumpLinkInfo& jump);
