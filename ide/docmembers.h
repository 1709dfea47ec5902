#pragma once
// What the documentation says of the members of notation items: the
// standard members (described once, on the standard pages, and linked from
// every item), which members an item's page may list, their names and
// descriptions, the constants and groups left out, and the tables of an
// item's properties and of its methods.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/iface/itemkinds.h"
#include "ide/doctables.h"

class DGfile;
class tqitemref;

enum : int32_t {
  kDGresProperties = 16711,
  kDGresMethods = 16712,
  kDGresEvents = 16713,
};

bool sIsStandardProperty(short attribute);
bool sIsStandardMethod(short attribute);
bool sIsStandardGroupMethod(short attribute);
// 0 not standard, 1 standard (documented on a standard page).
int sGetAnumType(itemtype kind, short attribute);
// Whether the attribute is a method: its property information says so, or
// its description shows a call of it.
bool sIsMethod(short attribute);
// Whether the property may be shown for items at all.
bool sCanAddProp(short attribute);
// The member's name as the tables show it, and its description.
std::string sGetAnumText(short attribute);
std::string sGetAnumDesc(short attribute);
// Whether a member is listed in property mode 0.
bool sMemberListed(short attribute);

bool sRemoveConstant(std::string_view name);
bool sRemoveConstantGroup(std::string_view group);
// A catalogue text without the italic markers of the page writer.
void gRemoveItalicMarkers(std::string& text);

// The numbers of a property table that each table lists, in order.
std::vector<short> sPropertiesOf(const std::vector<short>& table);
std::vector<short> sMethodsOf(const std::vector<short>& table);
// The two tables of an item's page.
void sOutputProperties(DGfile& f, itemtype kind, const std::vector<short>& table, const DGinfoList* info,
                       long depth, long commonPage);
void sOutputMethods(DGfile& f, itemtype kind, const std::vector<short>& table, const DGinfoList* info, long depth,
                    long commonPage);

struct fmtref;
struct locptype;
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
