// The documentation's folders, page files and navigation links.

#include "ide/docfolders.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/fmtref.h"
#include "ide/docinfo.h"
#include "ide/docmembers.h"
#include "ide/docstate.h"
#include "ide/docwriter.h"
#include "platform/qfile.h"

namespace {

// The climb "../" repeated n times.
std::string ups(long n) {
  std::string out;
  for (long i = 0; i < n; i++) out += dgtext::kUpOneLevel;
  return out;
}

// A path without "/" comes back whole, and one ending in "/" gives an empty string.
std::string lastname(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Only the last component is lower-cased; the folders above it keep their spelling, since they
// must already exist under that name: "/Out/Docs/Commands" is made as "/Out/Docs/commands". mkdir
// makes a single level and also fails when the folder is already there, so either a missing parent
// or an existing folder shows the message and returns false.
bool sCreateDirectory(const std::string& path, int32_t messageResource) {
  const size_t slash = path.rfind('/');
  const std::string lowered =
      slash == std::string::npos ? dglower(path) : path.substr(0, slash + 1) + dglower(path.substr(slash + 1));
  if (::mkdir(lowered.c_str(), 0777) == 0) return true;
  dgmessage(messageResource, lowered);
  return false;
}

// On success groups ends in "/", which sCreateGroupSubDirectory relies on when it appends a
// group's name directly. On failure it holds the attempted path without the slash.
bool sCreateGroupDirectory(const std::string& folder, std::string& groups) {
  std::string name = dgres(kDGresGroupsFolder);
  gEscapeFileName(name);
  groups = folder + "/" + dglower(name);
  if (!sCreateDirectory(groups, kDGresFolderMade)) return false;
  groups += "/";
  return true;
}

// escapedGroup comes back as the bare folder name. sCreateGroupFile takes the same string and adds
// the page extension to it.
bool sCreateGroupSubDirectory(const std::string& groups, std::string_view group, std::string& path,
                              std::string& escapedGroup) {
  escapedGroup = dglower(group);
  gEscapeFileName(escapedGroup);
  path = groups + escapedGroup;
  return sCreateDirectory(path, kDGresFolderMade);
}

// The resource text is taken as the complete file name; no extension is appended here. The title
// resource serves as both title arguments of the page and as the name its info text is looked up
// by.
bool sCreateIndexFile(int32_t fileResource, int32_t titleResource, const std::string& folder, std::string& path) {
  std::string file = dgres(fileResource);
  gEscapeFileName(file);
  path = folder + "/" + dglower(file);
  DGfile f;
  const std::string title = dgres(titleResource);
  if (!sCreateHTMLfile(f, path, title, title, true)) return false;
  sStartPara(f);
  const auto info = sReadInfoList(path, false);
  sOutputInfoForAnum(f, info.get(), title, 0, false);
  sEndPara(f);
  f.close();
  return true;
}

// The page is placed beside the group's folder, not inside it: its path is the folder's path plus
// the extension. escapedGroup is both input and output, entering as the bare name and leaving with
// the extension, so a second call with the same string would add it twice.
bool sCreateGroupFile(const std::string& groupFolder, std::string_view group, std::string& path,
                      std::string& escapedGroup, int32_t parentResource, int32_t parentTextResource,
                      DGtableRows& groupRows) {
  path = groupFolder + std::string(dgtext::kHtm);
  escapedGroup += dgtext::kHtm;
  DGfile f;
  if (!sCreateHTMLfile(f, path, group, group, false)) return false;
  sStartPara(f);
  std::string parent = dgres(parentResource);
  gEscapeFileName(parent);
  // Group pages lie directly in the groups folder, so the parent page is one climb away.
  sOutputLink(f, std::string(dgtext::kUpOneLevel) + dglower(parent), dgres(parentTextResource));
  const auto info = sReadInfoList(path, false);
  sOutputInfoForAnum(f, info.get(), group, 1, true);
  sEndPara(f);
  f.close();
  std::string groups = dgres(kDGresGroupsFolder);
  gEscapeFileName(groups);
  // The row's address starts at the folder that holds the groups folder, unlike the link above,
  // which starts at this page. The row is added last, so a group whose page could not be created
  // gets none.
  sAddTableRowToList(kDGrowStandard, groupRows, group, dglower(groups) + "/" + escapedGroup, true);
  return true;
}

// On success f stays open for the caller to fill and close. fileName is returned lower-cased and
// escaped with its extension, so it can also serve as a link address within the same folder.
bool sCreateCommandOrFunctionFile(DGfile& f, const std::string& folder, std::string_view name,
                                  std::string_view title, std::string& fileName, std::string& path) {
  fileName = dglower(std::string(name) + std::string(dgtext::kHtm));
  gEscapeFileName(fileName);
  path = folder + "/" + fileName;
  return sCreateHTMLfile(f, path, title, title, false);
}

// The first match decides: generic wins over every attribute test, then property, method and group
// method are tried in that order.
std::string sBuildStandardPageLink(short attribute, long depth, bool generic) {
  int32_t page = 0;
  if (generic)
    page = kDGresStandardEvents;
  else if (sIsStandardProperty(attribute))
    page = kDGresStandardProperties;
  else if (sIsStandardMethod(attribute))
    page = kDGresStandardMethods;
  else if (sIsStandardGroupMethod(attribute))
    page = kDGresStandardGroupMethods;
  if (page == 0) return {};
  std::string name = dgres(page);
  gEscapeFileName(name);
  return dgclimb(depth) + dgres(kDGresNotationFolder) + "/" + dgres(kDGresStandardFolder) + "/" + dglower(name) +
         std::string(dgtext::kHtm);
}

std::string gBuildCommandOrFunctionGroupHelpLink(std::string_view group, bool isCommand) {
  std::string groups = dgres(kDGresGroupsFolder), g = dglower(group);
  gEscapeFileName(groups);
  gEscapeFileName(g);
  return dgres(isCommand ? kDGresCommandsFolder : kDGresFunctionsFolder) + "/" + groups + "/" + g +
         std::string(dgtext::kHtm);
}

namespace {
// The instance group attribute of each class type that has instances.
struct DGinstanceGroup {
  int32_t classType;
  short attribute;
};
// A class type without a row here has no instance page. That includes the schema, table and query
// types (9, 10 and 12), which sOutputEquivalentObjectLink sends to the sample row page instead.
constexpr DGinstanceGroup kInstanceGroups[] = {{2, 70}, {3, 81}, {5, 82}, {6, 78}, {8, 85}, {32, 950}, {33, 951}};
}  // namespace

bool sGetInstanceLinkForClass(std::string& link, std::string_view up, int32_t classType, std::string_view className) {
  const auto* group = std::find_if(std::begin(kInstanceGroups), std::end(kInstanceGroups),
                                   [&](const DGinstanceGroup& g) { return g.classType == classType; });
  if (group == std::end(kInstanceGroups)) return false;
  str255 name;
  attnums::getanumtext(group->attribute, name);
  std::string attribute(name.view());
  if (!attribute.empty()) attribute.erase(0, 1);
  link = std::string(up) + dgstate().root + "/" + attribute + "/" + std::string(className) + std::string(dgtext::kHtm);
  return true;
}

// The "~" keeps the text in one piece when sOutputParentLinks splits a path at its separators;
// that function turns it into the separator just before showing it.
std::string sMakeCommonParentNotationText(short attribute) {
  constexpr int32_t kResCommonParent = 16788;
  return dgres(kResCommonParent) + "~" + sGetAnumText(attribute);
}

namespace {

enum : int32_t {
  kResClassInstances = 16782,   // the text of the link to a class's instances
  kResObjectInstances = 16783,  // the text of the link to an object's instances
  kResSampleClasses = 16785,    // the sample row's page: the classes it is read from
};
// The instance groups of the class types, under a library's page.
constexpr DGinstanceGroup kLibraryClassGroups[] = {{1, 108},   {2, 109},   {3, 110},  {4, 112},  {5, 111},
                                                   {6, 115},   {7, 116},   {8, 118},  {9, 119},  {10, 120},
                                                   {11, 125},  {12, 126},  {32, 954}, {33, 955}};
constexpr short kAnumLibraries = 68, kAnumRemoteForms = 955;
constexpr fmtty kQueryType = 12, kSchemaType = 9, kTableType = 10;
// The items of instances' objects and of classes' objects that the link
// is written for (besides instances).
constexpr itemtype kInstanceObjectKinds[] = {25, 59, 62, 74};
// The two lists share no kind. For a class's object of a kind missing here, no link is written.
constexpr itemtype kClassObjectKinds[] = {16, 17, 61, 72};

template <size_t N>
bool kindin(const itemtype (&kinds)[N], itemtype k) {
  return std::find(std::begin(kinds), std::end(kinds), k) != std::end(kinds);
}

// An attribute's name without its "$".
std::string bare(short attribute) {
  std::string name = sGetAnumText(attribute);
  if (!name.empty()) name.erase(0, 1);
  return name;
}

std::string typename_(fmtty type) {
  str255 name;
  appfmt::gettyname(type, 1, 0, name);
  name.convcset(kCsetPlatform);
  return std::string(name.view());
}

// The three class pages the sample row is documented with.
void sampleclasses(DGfile& f, long depth) {
  struct page {
    fmtty type;
    std::string_view target;
  };
  // These addresses are fixed and are not recorded as pending, so sDropDanglingLinks never removes
  // them. The climb is one level more than depth: depth 1 puts "../../" in front.
  constexpr page kPages[] = {{kQueryType, "root/libs/lib/queries/query.htm"},
                             {kSchemaType, "root/libs/lib/schemas/schema.htm"},
                             {kTableType, "root/libs/lib/tables/table.htm"}};
  sStartPara(f);
  sEscapeAndWriteToHtml(f, dgres(kResSampleClasses), -1, false);
  for (const page& p : kPages) {
    f.write(" ");
    sOutputLink(f, ups(depth + 1) + std::string(p.target), typename_(p.type));
  }
  sEndPara(f);
}

}  // namespace

short sClassGroupAttribute(int32_t classType) {
  for (const DGinstanceGroup& g : kLibraryClassGroups)
    if (g.classType == classType) return g.attribute;
  // Callers take 0 as "write no link", so no row of the table may use 0 as its attribute.
  return 0;
}

// Works in stages: leave when there is nothing to link, handle the sample row page, resolve the
// item's class, build the address for an instance or for a class, then write the link and record
// it for sDropDanglingLinks. Each early return leaves the page without the paragraph.
void sOutputEquivalentObjectLink(DGfile& f, long depth, tqitemref* item, std::string_view path, bool classOnly,
                                 bool queryClasses) {
  if (dgstate().forBook || item == nullptr) return;
  // Tested before the class is resolved, because this page's links are fixed and need no class.
  if (queryClasses && path == dgres(kDGresSampleRowPage)) {
    sampleclasses(f, depth);
    return;
  }
  fmtref ref;
  superinst* level = nullptr;
  if (!dgitemclass(item, ref, level) || ref.app == nullptr) return;
  // level is still null when dgitemclass has set no instance level; the item is then treated as a
  // class or a class's object. classOnly overrides a level that was found.
  const bool instance = !classOnly && level != nullptr;
  tqappfile* app = ref.app;
  const int32_t cls = ref.cls;
  fmtty type = 0;
  app->getty(cls, type);
  str255 classname;
  app->getname(cls, classname);
  classname.convcset(kCsetPlatform);
  const itemtype kind = item->kind();
  std::string link;
  int32_t text = 0;
  if (instance || classOnly) {
    text = kResObjectInstances;
    short group = 0;
    if (classOnly) {
      // classOnly fixes the group whatever the item's kind or class type is.
      group = kAnumRemoteForms;
    } else if (dgisinstancekind(kind) || kindin(kInstanceObjectKinds, kind)) {
      group = sClassGroupAttribute(type);
    }
    // Covers both an item kind that gets no link and a class type without a library group.
    if (group == 0) return;
    str255 libname(app->getinternalname());
    libname.convcset(kCsetPlatform);
    link = ups(depth) + dgstate().root + "/" + bare(kAnumLibraries) + "/" + std::string(libname.view()) + "/" +
           bare(group);
    // An instance links to its class's page. For an object the last three components of its path
    // follow the group; that tail brings its own leading "/". With "|" as the separator,
    // "w|$a|$b|c d" gives "/a/b/c_d".
    if (dgisinstancekind(kind))
      link += "/" + std::string(classname.view());
    else
      link += sGetAndConvertLastComponents(path, 3);
    link += dgtext::kHtm;
  } else {
    text = kResClassInstances;
    if (kind == itemkinds::kAppfmtItem && (type == kSchemaType || type == kTableType || type == kQueryType)) {
      std::string sample = dgres(kDGresSampleRowPage);
      gEscapeFileName(sample);
      link = ups(depth) + dgres(kDGresGenericFolder) + "/" + sample + std::string(dgtext::kHtm);
    } else if (kind == itemkinds::kAppfmtItem || kindin(kClassObjectKinds, kind)) {
      // Class types without instances end here with nothing written, among them objects of schema,
      // table and query classes.
      if (!sGetInstanceLinkForClass(link, ups(depth), type, classname.view())) return;
      if (kindin(kClassObjectKinds, kind))
        link = link.substr(0, link.size() - dgtext::kHtm.size()) + sGetAndConvertLastComponents(path, 2) +
               std::string(dgtext::kHtm);
    }
  }
  // Still empty when the item is neither a class nor one of the listed object kinds; text is 0
  // then and must not be used.
  if (link.empty()) return;
  sStartPara(f);
  sOutputLink(f, link, dgres(text));
  sEndPara(f);
  // The target page may not have been written yet, so the check is left to sDropDanglingLinks. It
  // searches the page for this exact lower-cased address, which therefore has to match what the
  // page contains.
  DGstate::pendinglink pending{f.path(), dglower(link), {}};
  const size_t slash = pending.page.rfind('/');
  // Turns the relative address into a path that can be tested on disk: page "d/a/b.htm" with
  // address "../c.htm" gives "d/a/../c.htm".
  pending.target = (slash == std::string::npos ? std::string() : pending.page.substr(0, slash + 1)) + pending.address;
  dgstate().pendingLinks.push_back(std::move(pending));
}

// Must run once all pages are written and closed: a target counts as missing when it is not on
// disk at this moment, and the pages are read back and rewritten as files.
void sDropDanglingLinks() {
  // The pages and the anchors to take out of each.
  std::map<std::string, std::vector<std::string>> drop;
  for (const DGstate::pendinglink& l : dgstate().pendingLinks) {
    struct stat st {};
    // Grouping by page lets each page be read and written once. An address recorded twice for a
    // page stays twice in its list, and each pass removes the next occurrence.
    if (::stat(l.target.c_str(), &st) != 0) drop[l.page].push_back(l.address);
  }
  dgstate().pendingLinks.clear();
  for (const auto& [page, addresses] : drop) {
    std::ifstream in(page, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    // A page that cannot be opened is skipped, so the write below does not create an empty one in
    // its place.
    if (!in && !in.eof()) continue;
    std::string text = all.str();
    for (const std::string& address : addresses) {
      const size_t href = text.find(std::string(dgtext::kHyperStart1) + "\"" + address + "\"");
      const size_t end = href == std::string::npos ? href : text.find(dgtext::kHyperEnd, href);
      // Removes the anchor together with its text. If the start or the end is not found, the page
      // text is left as it is.
      if (end != std::string::npos) text.erase(href, end + dgtext::kHyperEnd.size() - href);
    }
    dgtidy(text, dgstate().forBook != 0);
    std::ofstream(page, std::ios::binary | std::ios::trunc) << text;
  }
}

// link is changed in place, so the caller gets it back with the prefix, and passing it again would
// add the prefix a second time.
void sOutputRootLink(DGfile& f, int32_t textResource, std::string_view prefix, std::string& link) {
  link.insert(0, prefix);
  sOutputLink(f, link, dgres(textResource));
  f.write("<br>");
}

std::string sMakeChildrenJumpTargetLink(std::string_view link) {
  return std::string(link) + "#" + dglower(dgres(kDGresChildren));
}

// Levels count from 1, so level 3 is stored at index 2; skipped levels are left as empty names.
// Setting a shallower level does not remove deeper entries, so the vector can still hold pages of
// an earlier branch, and readers must limit themselves by their own level count.
void sSetParentFileNameForLevel(DGparentFiles& parents, const std::string& fileName, long level) {
  if (level < 1) return;
  if (static_cast<long>(parents.size()) < level) parents.resize(static_cast<size_t>(level));
  parents[static_cast<size_t>(level - 1)] = fileName;
}

// Builds the tail from the end of the path backwards, dropping every "$" and turning spaces into
// "_". It stops at the separator in front of the wanted components, which becomes the leading "/".
// A path with fewer separators than count is converted whole, without that added slash.
std::string sGetAndConvertLastComponents(std::string_view path, short count) {
  std::string out;
  short seen = 0;
  for (size_t i = path.size(); i-- > 0;) {
    const char c = path[i];
    if (c == dgtext::kSepch) {
      out.insert(out.begin(), '/');
      if (++seen == count) return out;
    } else if (c == '$') {
      continue;
    } else {
      out.insert(out.begin(), c == ' ' ? '_' : c);
    }
  }
  return out;
}

// A positive mode writes a single link to the root page. Mode 0 writes the leading text and the
// breadcrumb, and a negative mode the breadcrumb alone. jump may be null when the page has no
// children link.
void sOutputParentLinks(DGfile& f, long levels, std::string_view path, const DGparentFiles& parents,
                        DGjumpLinkInfo* jump, long mode) {
  const DGstate& st = dgstate();
  if (st.forBook) return;
  sStartPara(f);
  if (mode == 0) sEscapeAndWriteToHtml(f, dgres(kDGresGroupLinkText), -1, false);
  if (mode > 0) {
    sOutputLink(f, std::string(dgtext::kUpOneLevel) + st.root + std::string(dgtext::kHtm), st.dollarRoot);
  } else {
    std::string rest(path);
    // Ends at whichever runs out first: levels, known parent pages or path components. Higher
    // ancestors need the longer climb: with levels 3 the first component gets "../../../" and the
    // third "../".
    for (long n = 1; n <= levels && n <= static_cast<long>(parents.size()); n++) {
      const size_t sep = rest.find(dgtext::kSepch);
      std::string component = rest.substr(0, sep);
      // Has to follow the split; restoring the separator earlier would break a common parent's
      // text into two components.
      std::replace(component.begin(), component.end(), '~', dgtext::kSepch);
      sOutputLink(f, ups(levels - n + 1) + parents[static_cast<size_t>(n - 1)], component);
      if (sep == std::string::npos) break;
      f.write(".");
      rest.erase(0, sep + 1);
    }
  }
  if (jump) {
    // Position and length enclose the line breaks as well as the jump link, so the caller can
    // address the whole stretch in the page. Anything else written between the two pos() calls
    // would be counted in.
    jump->pos = f.pos();
    f.write("<br>&nbsp;<br>");
    sOutputJumpLink(f, kDGresChildren);
    jump->length = f.pos() - jump->pos;
  }
  sEndPara(f);
}

// target is given relative to the folder above the page: "x/y.htm" is linked as "../x/y.htm".
void sOutputCommandFunctionGroupLinkTableCell(bool lastRow, DGfile& f, std::string_view text,
                                              std::string_view target) {
  sWriteStartTableCell(f, lastRow);
  sOutputLink(f, std::string(dgtext::kUpOneLevel) + std::string(target), text);
  sWriteEndTableCell(f);
}

std::string dgfilename(const std::string& path) { return lastname(path); }
