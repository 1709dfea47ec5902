// The documentation's function section: an index page, a page per group of
// the function catalogue and a page per function with its facts, syntax
// and description; and the pages of the hash variables.

#include "ide/docfunctions.h"

#include <cctype>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "engine/calc/names.h"
#include "core/iface/locptype.h"
#include "core/data/rdeftype.h"
#include "ide/doccommands.h"
#include "ide/tqfvlist.h"
#include "ide/docfolders.h"
#include "ide/docinfo.h"
#include "ide/docmembers.h"
#include "ide/docstate.h"
#include "ide/doctables.h"
#include "ide/docwriter.h"
#include "ide/doclists.h"
#include "ide/fnmgroups.h"

namespace {

enum : int32_t {
  kResIndexFile = 16794,
  kResIndexTitle = 16795,
  kResHeadName = 16796,
  kResGroupFunctions = 16797,
  kResGroups = 16798,
  kResProgress = 16799,
  kResHeadClient = 16800,
  kResHeadPlatforms = 16814,
  kResDescription = 16818,
  kResSyntax = 16820,
  kResClientFunctions = 16835,
  kResHeadUnicode = 16847,
  kResHashGroupHeading = 16716,
};
constexpr std::string_view kFactsTable = "\r\n<table align=\"bleedright\" border=1 colspec=\"400L 150L 150L\">\r\n";
constexpr int kMostItalics = 100;
constexpr int32_t kHashFile = 100;

std::string platformtext(const strxxx& s) {
  str255 t(s);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

// The platform letters of a function.
std::string functionflags(const std::string& lowered) {
  // Names are compared in lower case, so the caller must lower them first: functionpage turns
  // "OemChar" into "oemchar" and gets "w". A name with no case here gives an empty string.
  if (lowered == "oemchar" || lowered == "oemcode") return "w";
  if (lowered == "$getunixpermissions") return "u";
  if (lowered == "ansichar" || lowered == "ansicode" || lowered == "zemrachar" || lowered == "zemracode") return "wu";
  return {};
}

// The Unicode indicator and whether its note applies.
int unicodeindicator(int32_t number, const std::string& lowered, bool& note) {
  note = false;
  // The catalogue number is tested before the name, so a listed number decides alone: 186 gives 2
  // with note false, whatever the name. "textsize" with an unlisted number gives 1 and sets note.
  if (number == 81 || number == 90) return 0;
  if (number == 182 || number == 183 || (number >= 185 && number <= 188)) return 2;
  if (lowered == "oemchar" || lowered == "oemcode" || lowered == "ansichar" || lowered == "ansicode" ||
      lowered == "zemrachar" || lowered == "zemracode")
    return 0;
  if (lowered == "fontlist" || lowered == "isfontinstalled" || lowered == "textsize") note = true;
  return 1;
}

// The description after the syntax: blanks stripped, first letter upper
// case, cut at "<e>", each "<i>" an italic run over the word after it.
std::string describe(std::string text) {
  // Trimming comes first so that index 0 holds the letter to raise. Cutting at "<e>" before the
  // italic loop also drops the markers behind the cut. " returns <i>list-name sorted<e>more"
  // becomes "Returns <i>list-name sorted." at this point.
  text = dgtrim(text);
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (const size_t e = text.find("<e>"); e != std::string::npos) text = text.substr(0, e) + ".";
  // Each pass removes one marker, so a search from the start finds the next; markers beyond the
  // hundredth stay as text. The word takes letters, digits and hyphens: in "<i>list-name sorted."
  // the run holds "list-name", and " sorted." follows the end mark.
  for (int n = 0; n < kMostItalics; n++) {
    const size_t at = text.find("<i>");
    if (at == std::string::npos) break;
    size_t end = at + 3;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) end++;
    text = text.substr(0, at) + static_cast<char>(kDGitalic) + text.substr(at + 3, end - at - 3) +
           static_cast<char>(kDGendRun) + text.substr(end);
  }
  return text;
}

// Writes one item's page from start to finish and adds its link row to groupRows. False means that
// the file could not be made or that the user broke off; in the second case this page is complete
// and its row already added.
bool functionpage(const std::string& folder, const std::string& group, const std::string& escapedGroup,
                  const FNMitem& item, DGtableRows& groupRows, DGtableRows& clientRows) {
  str255 itemtext(item.text);
  itemtext.convcset(kCsetPlatform);
  std::string line(itemtext.view());
  std::string name = line, title = line;
  // An entry ending in "(" loses it in the name and gains ")" in the title: "abs(" gives "abs" and
  // "abs()". Other entries serve unchanged as both.
  if (!line.empty() && line.back() == '(') {
    name.pop_back();
    title = line + ")";
  }
  // Only the title takes the group in front; name stays bare for the file, the syntax line and the
  // platform lookups.
  if (!title.empty() && title[0] == '$') title = group + dgtext::kSepch + title;
  str255 progress(dgres(kResProgress, title).c_str(), kCsetPlatform);
  workmess(progress, nullptr);
  str255 raw;
  gFunctionText(item.value, raw);
  const std::string text = platformtext(raw);
  const bool client = false;  // the web client's check is the calculation engine's (not asked here)

  DGfile f;
  std::string fileName, path;
  if (!sCreateCommandOrFunctionFile(f, folder, name, title, fileName, path)) return false;
  if (!dgstate().forBook) sStartPara(f);
  f.write(kFactsTable);
  sOutputRowOfHeadings(false, f, kResHeadName, kResHeadClient, kResHeadPlatforms, kResHeadUnicode);
  f.write("<tr>");
  sOutputCommandFunctionGroupLinkTableCell(true, f, group, escapedGroup);
  sOutputBooleanTableCell(true, f, client, client ? kResIndexFile : 0, kResClientFunctions);
  const std::string lowered = dglower(name);
  bool unicodePlatform = false;
  const std::string platforms = sBuildPlatformsString(functionflags(lowered), unicodePlatform);
  sOutputTableCell(true, f, platforms, false);
  bool note = false;
  // Without a Unicode platform the cell gets 0, and note keeps its false.
  const int indicator = unicodePlatform ? unicodeindicator(item.value, lowered, note) : 0;
  sOutputUnicodeTableCell(true, f, indicator, note);
  f.write("</tr>\r\n");
  sEndTable(f, true);

  // The first "(" and the next ")" bound the parameters: "abs(number) gives x" splits into
  // "number" and " gives x". With no "(" close becomes npos too, and the whole text goes out as
  // the description, without a syntax heading.
  const size_t open = text.find('('), close = open == std::string::npos ? open : text.find(')', open);
  if (close != std::string::npos) {
    sOutputHeadingAndNote(f, kResSyntax, 0);
    sStartPara(f);
    f.write("<b>");
    sEscapeAndWriteToHtml(f, name, -1, false);
    f.write("</b>(<i>");
    sEscapeAndWriteToHtml(f, text.substr(open + 1, close - open - 1), -1, false);
    f.write("</i>)");
    sEndPara(f);
    sOutputHeadingAndNote(f, kResDescription, 0);
    sStartPara(f);
    sEscapeAndWriteToHtml(f, describe(text.substr(close + 1)), 2, true);
    sEndPara(f);
  } else {
    sOutputHeadingAndNote(f, kResDescription, 0);
    sStartPara(f);
    sEscapeAndWriteToHtml(f, text, -1, false);
    sEndPara(f);
  }
  const auto info = sReadInfoList(path, false);
  sStartPara(f);
  // The entry is looked up by title, so a "$" function needs its group in the key. With no list or
  // no entry, the same-named insert file is tried. Both need the paragraph opened above, because
  // an insert closes and reopens it.
  if (!sOutputInfoForAnum(f, info.get(), title, 2, false)) sOutputHtmlFileBody(f, 2);
  sEndPara(f);
  sOutputExample(f, group, name, nullptr, 2);
  // The last four characters of escapedGroup are cut to get the folder part of the link, so it
  // must arrive with a four-character ending: "text.htm" and "left.htm" give "text/left.htm".
  const std::string link = escapedGroup.substr(0, escapedGroup.size() - 4) + "/" + fileName;
  sAddTableRowToList(kDGrowStandard, groupRows, title, link, true);
  if (client) {
    std::string groups = dgres(kDGresGroupsFolder);
    gEscapeFileName(groups);
    sAddTableRowToList(kDGrowStandard, clientRows, title, dglower(groups) + "/" + link, true);
  }
  sFinishPage(f);
  return !dgstate().userBreak;
}

}  // namespace

// Rows are gathered while pages are written and turned into links afterwards: rows for the group's
// own page once its items are done, groupRows for the index at the very end. The index and the
// group directory must exist before the first group.
bool sBuildFunctionPages(const std::string& folder) {
  std::string index, groups;
  if (!sCreateIndexFile(kResIndexFile, kResIndexTitle, folder, index)) return false;
  if (!sCreateGroupDirectory(folder, groups)) return false;
  DGtableRows groupRows, clientRows;
  bool ok = true;
  const FNMgroupedResources& functions = FNMgroupedResources::functions();
  std::vector<FNMitem> items;
  for (int32_t g = 1; ok && g <= static_cast<int32_t>(functions.groups().size()); g++) {
    const std::string group = platformtext(functions.groups()[static_cast<size_t>(g - 1)].name);
    std::string groupFolder, escaped, groupPage;
    DGtableRows rows;
    ok = sCreateGroupSubDirectory(groups, group, groupFolder, escaped) &&
         sCreateGroupFile(groupFolder, group, groupPage, escaped, kResIndexFile, kResIndexTitle, groupRows);
    if (!ok) break;
    functions.loadItemList(items, g);
    for (const FNMitem& item : items) {
      // Items with no text get no page. A false from functionpage leaves only this inner loop: the
      // links gathered so far are still written, then ok ends the outer loop.
      if (item.text.empty()) continue;
      if (!(ok = functionpage(groupFolder, group, escaped, item, rows, clientRows))) break;
    }
    sOutputChildLinks(groupPage, rows, DGjumpLinkInfo{}, kResGroupFunctions, true);
  }
  sOutputChildLinks(index, groupRows, DGjumpLinkInfo{}, kResGroups, false);
  sOutputChildLinks(index, clientRows, DGjumpLinkInfo{}, kResClientFunctions, true);
  return ok;
}

namespace {

// The name of hash variable n (empty when the definition names none).
std::string hashname(rdeftype* def, short n) {
  str255 var;
  // Field numbers run from 1 to fldcnt(), and the range is checked before getname is asked. A null
  // definition also gives an empty name.
  if (def == nullptr || n < 1 || n > def->fldcnt()) return {};
  def->getname(n, var);
  var.convcset(kCsetPlatform);
  return std::string(var.view());
}

// One page per group of hash variables, in the groups' order, each a table
// of its named variables and their descriptions (the first group's also
// those no group lists), so that every hash variable has its row. A link
// row per page goes into children.
bool hashgrouppages(rdeftype* def, const std::string& hashFolder, const std::string& sub, long depth,
                    const std::string& path, const DGparentFiles& parents, DGtableRows& children) {
  const std::vector<std::string> names = tqfVlist::hashgroupnames();
  // Both bounds are needed: g must be a known group number, and names[g - 1] must lie inside the
  // list. Groups count from 1, the vector from 0.
  for (int16_t g = 1; g <= tqfVlist::kHashGroups && static_cast<size_t>(g) <= names.size(); ++g) {
    const std::string& group = names[static_cast<size_t>(g - 1)];
    const std::vector<int16_t> items = tqfVlist::hashgroupnamed(g, def);
    std::string file = group;
    gEscapeFileName(file);
    file = dglower(file) + std::string(dgtext::kHtm);
    DGfile f;
    if (!sCreateHTMLfile(f, hashFolder + "/" + file, group, dgres(kResHashGroupHeading, group), false)) return false;
    sStartPara(f);
    sOutputParentLinks(f, depth, path, parents, nullptr, 0);
    const auto info = sReadInfoList(f.path(), true);
    sOutputInfoForAnum(f, info.get(), group, depth, true);
    sEndPara(f);
    sStartTable(f, 0, 0, "2", true, 0);
    DGtableRows rows;
    for (const short n : items) {
      const std::string v = hashname(def, n);
      std::string upper = v;
      // readtexts stores the descriptions under upper-case names, so the name is raised the same
      // way before the search. A variable without a description keeps its row, with an empty
      // second cell.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      const auto d = dgstate().hashDescriptions.find(upper);
      sAddTableRowToList(kDGrowStandard, rows, v, d == dgstate().hashDescriptions.end() ? "" : d->second, false);
    }
    sOutputTableRows(f, rows, info.get(), -1, false);
    sEndTable(f, true);
    sFinishPage(f);
    sAddTableRowToList(kDGrowStandard, children, group, sub + "/" + file, true);
  }
  return true;
}

}  // namespace

bool sBuildHashVarPages(long depth, const std::string& folder, const std::string& parentPage, bool alternative,
                        const std::string& path, const DGparentFiles& parents, DGjumpLinkInfo& jump) {
  const std::string name = sGetAnumText(alternative ? 73 : 72);
  // The folder takes the attribute's text without its first character, then escaped and lowered:
  // "$Ab" gives "ab". A single character is kept, as cutting it would leave no name.
  std::string sub = name.size() > 1 ? name.substr(1) : name;
  gEscapeFileName(sub);
  sub = dglower(sub);
  const std::string hashFolder = folder + "/" + sub;
  if (!sCreateDirectory(hashFolder, kDGresFolderMade)) return false;
  DGtableRows children;
  // The alternative gets its folder and a finished parent page, but no group pages, so the child
  // list stays empty.
  if (!alternative) {
    locptype loc;
    rdeftype* def = nullptr;
    uchar owned = 0;
    tqclientnames::gettokenffmt(loc, kHashFile, def, owned, nullptr);
    const bool ok = hashgrouppages(def, hashFolder, sub, depth, path, parents, children);
    // A definition that gettokenffmt marks as owned is deleted here. That must wait until
    // hashgrouppages has read the names, and comes before the test of ok so that a failed page
    // does not leak it.
    if (owned) delete def;
    if (!ok) return false;
  }
  sOutputChildLinks(parentPage, children, jump, kDGresChildren, true);
  return true;
}
