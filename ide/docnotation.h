#pragma once
// The documentation's notation pages: the walk over the notation tree from
// the root (a page per item reached, with its properties and methods, and
// the pages below it), the constants pages, and the standard pages that
// describe once the members every item shares.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ide/docfolders.h"
#include "ide/doctables.h"

class tqitemref;
struct locptype;

// Documents the item and everything below it; false when a page could not
// be written or the user broke off (which ends the whole walk).
bool sWriteHtmlFileForItem(long commonPage, long depth, std::string& parentPath, short anum, tqitemref* item,
                           tqitemref* parent, short groupAnum, const std::string& notationFolder,
                           DGparentFiles& parents, DGtableRows* parentRows, std::string* fileOut);
// The events a page of the item lists in the property mode of its page
// (name, code, description and parameters; the list made anew): none for
// a design object (mode 1); else the field framework's events of the
// class and the object, line or tool number the item stands for.
class qlist;
void sPageEvents(tqitemref* item, int mode, const locptype& loc, qlist& events);
// The standard pages (properties, methods, group methods, events).
bool sBuildStandardPages(const std::string& notationFolder);
// Members by name and description.
using DGmemberTexts = std::vector<std::pair<std::string, std::string>>;
// One standard page: the members under the title (a resource number), in
// the standard folder of the notation folder.
bool sWriteStandardPage(int32_t title, const DGmemberTexts& members, const std::string& notationFolder);
// The first member of the item's group attribute a (owned by the caller),
// or null.
struct locptype;
tqitemref* dgfirstmember(tqitemref* item, short a, const locptype& loc);
// Whether the item's attribute a is a group.
bool dgisgroup(tqitemref* item, short a, const locptype& loc);
// The member after member of a group item (the first for null), owned by
// the caller; null at the end.
tqitemref* dgnextmember(tqitemref* group, tqitemref* member, const locptype& loc);
// The attribute numbers of an item's table, in order.
std::vector<short> dgitemtable(tqitemref* item);
// The page item of an open remote form that names one of its fields: that
// field as an object of the form's class; null for any other item.
std::unique_ptr<tqitemref> sRemoteFormObjectItem(tqitemref* item, const locptype& loc);
// The attributes the walk of an item's own attributes tries, in order: its
// table, then 106 (a standard page only 106), less those its kind leaves
// out: a printing report's section and object, and a separator's methods.
std::vector<short> dgwalkattributes(tqitemref* item, const std::vector<short>& table);
// The constant groups that have pages, by catalogue order: (group, names).
std::vector<std::pair<std::string, std::vector<std::pair<std::string, short>>>> dgconstantgroups();
