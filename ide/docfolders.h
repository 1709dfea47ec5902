#pragma once
// The documentation's folders, index, group and per-command or
// per-function page files, and the navigation between pages: the parent
// links at the top of a notation page, the jump link to its children, the
// links to the standard pages and the help link of a command or function
// group. Paths are the system's, "/" between names; every folder and file
// name the generator makes is lower-cased and escaped.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ide/doctables.h"

class DGfile;
class tqitemref;

enum : int32_t {
  kDGresGroupLinkText = 16724,  // the parent links' leading text
  kDGresStandardFolder = 16789,
  kDGresGenericFolder = 16768,
  kDGresSampleRowPage = 16750,
  kDGresIndexPage = 16801,
  kDGresStandardProperties = 16873,
  kDGresStandardMethods = 16874,
  kDGresStandardGroupMethods = 16875,
  kDGresStandardEvents = 16876,
};

// One line per nesting level: the page of the ancestor at that level.
using DGparentFiles = std::vector<std::string>;

bool sCreateDirectory(const std::string& path, int32_t messageResource);
bool sCreateGroupDirectory(const std::string& folder, std::string& groups);
bool sCreateGroupSubDirectory(const std::string& groups, std::string_view group, std::string& path,
                              std::string& escapedGroup);
bool sCreateIndexFile(int32_t fileResource, int32_t titleResource, const std::string& folder, std::string& path);
bool sCreateGroupFile(const std::string& groupFolder, std::string_view group, std::string& path,
                      std::string& escapedGroup, int32_t parentResource, int32_t parentTextResource,
                      DGtableRows& groupRows);
bool sCreateCommandOrFunctionFile(DGfile& f, const std::string& folder, std::string_view name,
                                  std::string_view title, std::string& fileName, std::string& path);

// The address of the standard page of a member: empty when it has none.
std::string sBuildStandardPageLink(short attribute, long depth, bool generic);
// The file name of a path (its last name).
std::string dgfilename(const std::string& path);
// A command or function group's page below the documentation folder.
std::string gBuildCommandOrFunctionGroupHelpLink(std::string_view group, bool isCommand);
std::string sMakeChildrenJumpTargetLink(std::string_view link);
void sSetParentFileNameForLevel(DGparentFiles& parents, const std::string& fileName, long level);
// The page of the instance group of a class of a type (its attribute's
// name without "$" below the root, then the class's name): false, link
// unchanged, for a type that has no instances.
bool sGetInstanceLinkForClass(std::string& link, std::string_view up, int32_t classType, std::string_view className);
// The attribute of a library's group of the classes of a class type (0:
// a type without one).
short sClassGroupAttribute(int32_t classType);
// The start text of a common page family: its resource text, "~" (shown
// as the notation separator) and the attribute's name.
std::string sMakeCommonParentNotationText(short attribute);
// The paragraph linking an item's page to the page of its object's
// instances (an instance's object) or of its class's instances (a class
// or a class's object); classOnly documents the remote form class of a
// remote form's object. With queryClasses, the page of the sample row
// variable links to the query, schema and table class pages instead.
void sOutputEquivalentObjectLink(DGfile& f, long depth, tqitemref* item, std::string_view path, bool classOnly,
                                 bool queryClasses);
// Blanks the links of the run to pages it did not write (those recorded
// as pending) and tidies their pages.
void sDropDanglingLinks();
// A link to prefix + link with the text of a resource, then a line break.
void sOutputRootLink(DGfile& f, int32_t textResource, std::string_view prefix, std::string& link);
// The last count components of a notation path as a link tail ("/"...).
std::string sGetAndConvertLastComponents(std::string_view path, short count);

// The parent-link line: mode 0 the breadcrumb of the path's components.
void sOutputParentLinks(DGfile& f, long levels, std::string_view path, const DGparentFiles& parents,
                        DGjumpLinkInfo* jump, long mode);
void sOutputCommandFunctionGroupLinkTableCell(bool lastRow, DGfile& f, std::string_view text,
                                              std::string_view target);
