// The documentation's command pages, written in one walk over the grouped
// command list (the walk that sys(199) takes too, ide/doclists.cpp).

#include "ide/doccommands.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/commlist.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "ide/docfolders.h"
#include "ide/docinfo.h"
#include "ide/docstate.h"
#include "ide/doctables.h"
#include "ide/docwriter.h"
#include "ide/doclists.h"
#include "plugins/extlist.h"

namespace {

enum : int32_t {
  kResSkippedGroup = 2591,  // the heading of the group that gets no pages
  kResIndexTitle = 16802,
  kResProgress = 16803,
  kResGroupCommands = 16806,
  kResHeadGroup = 16807,
  kResGroups = 16808,
  kResHeadFlagF = 16809,
  kResHeadFlagR = 16810,
  kResHeadClient = 16800,
  kResPlatformW = 16811,
  kResPlatformM = 16812,
  kResPlatformU = 16813,
  kResHeadPlatforms = 16814,
  kResNoPlatform = 16815,
  kResPlatformC = 16816,
  kResDescription = 16818,
  kResSyntax = 16820,
  kResTableLists = 16825,
  kResTableOptions2 = 16828,
  kResTableOptions1 = 16829,
  kResSeparatorText = 16830,
  kResClientCommands = 16834,
  kResPlatformX = 16846,
  kResHeadUnicode = 16847,
};
constexpr std::string_view kSummaryTable =
    "\r\n<table align=\"bleedright\" border=1 colspec=\"400L 150L 150L 150L 150L\">\r\n";

// The prompts whose parameter is braced or bracketed, and those whose
// alternatives are not marked.
constexpr int32_t kBraced[] = {2721, 2722, 2723, 2777};
constexpr int32_t kBracketed[] = {2605, 2619, 2639, 2658, 2735, 2765, 2776, 2789, 25105, 25123, 25138, 25139, 25167};
constexpr int32_t kNoAlternatives[] = {2619, 2620, 3330, 25100, 25139};
constexpr int32_t kOnlyFinalColon[] = {25190, 25103};
constexpr int kMostAlternatives = 10;

// The option places of the two tables.
constexpr short kOptions1[] = {8, 9, 10, 11, 29, 30, 32, 33, 34, 35};
constexpr short kOptions2[] = {23, 24, 25, 26};

template <size_t N>
bool among(const int32_t (&table)[N], int32_t v) {
  return std::find(std::begin(table), std::end(table), v) != std::end(table);
}

bool wordchar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '\''; }

std::string platform(const strxxx& s) {
  str255 t(s);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

bool contains(const tqcommlist& list, int16_t entry) {
  for (int32_t i = 1; i <= list.numelems(); i++)
    if (list.at(i) == entry) return true;
  return false;
}

// The section's walk: a page per command, a page per group.
class commandpages : public DGcommandVisitor {
 public:
  commandpages(const std::string& groups, const tqcommlist& client) : mGroupsFolder(groups), mClient(client) {}

  bool group(const str255& heading) override {
    const std::string name = platform(heading);
    mSkipping.push_back(name + "..." == dgres(kResSkippedGroup));
    if (mSkipping.back()) return true;
    mCommands.emplace_back();
    mFolders.emplace_back();
    mPages.emplace_back();
    std::string escaped;
    if (!sCreateGroupSubDirectory(mGroupsFolder, name, mFolders.back(), escaped)) return false;
    mEscaped.push_back(escaped);
    return sCreateGroupFile(mFolders.back(), name, mPages.back(), mEscaped.back(), kDGresIndexPage, kResIndexTitle,
                            groups);
  }

  bool groupend(const str255&) override {
    const bool skipped = mSkipping.back();
    mSkipping.pop_back();
    if (skipped) return true;
    sOutputChildLinks(mPages.back(), mCommands.back(), DGjumpLinkInfo{}, kResGroupCommands, true);
    mCommands.pop_back();
    mFolders.pop_back();
    mPages.pop_back();
    mEscaped.pop_back();
    return true;
  }

  bool command(const str255& heading, int16_t entry) override {
    if (mSkipping.back()) return true;
    str255 raw;
    if (!gCommandEntryName(entry, raw)) return true;
    const std::string name = dgtrim(platform(raw));
    if (entry >= kCommFirstExternal) {
      const int32_t id = ExtList::GetCommandIDFromRef(entry);
      if ((id >= 9300 && id <= 9313) || name.rfind("CM", 0) == 0) return true;
    }
    return page(platform(heading), name, entry);
  }

  DGtableRows groups, clientRows;

 private:
  bool page(const std::string& group, const std::string& name, int16_t entry);

  std::string mGroupsFolder;
  const tqcommlist& mClient;
  std::vector<bool> mSkipping;
  std::vector<DGtableRows> mCommands;
  std::vector<std::string> mFolders, mPages, mEscaped;
};

bool commandpages::page(const std::string& group, const std::string& name, int16_t entry) {
  str255 progress(dgres(kResProgress, name).c_str(), kCsetPlatform);
  workmess(progress, nullptr);
  const bool client = contains(mClient, entry);
  const bool external = entry >= kCommFirstExternal;
  std::string flags;
  if (!external) {
    str255 f;
    sqctype::readDocFlagsForBuiltInCommand(static_cast<unsigned short>(entry), f, 0);
    flags = platform(f);
  }
  if (external) flags += "f";
  bool unicodePlatform = false;
  const std::string platforms = sBuildPlatformsString(flags, unicodePlatform);

  DGfile f;
  std::string fileName, path;
  if (!sCreateCommandOrFunctionFile(f, mFolders.back(), name, name, fileName, path)) return false;
  const bool book = dgstate().forBook;
  if (!book) sStartPara(f);
  f.write(kSummaryTable);
  sOutputRowOfHeadings(false, f, kResHeadGroup, kResHeadFlagF, kResHeadFlagR, kResHeadClient, kResHeadPlatforms,
                       kResHeadUnicode);
  f.write("<tr>");
  sOutputCommandFunctionGroupLinkTableCell(true, f, group, mEscaped.back());
  sOutputBooleanTableCell(true, f, flags.find('f') != std::string::npos, 0, 0);
  sOutputBooleanTableCell(true, f, flags.find('r') != std::string::npos, 0, 0);
  sOutputBooleanTableCell(true, f, client, client ? kDGresIndexPage : 0, kResClientCommands);
  sOutputTableCell(true, f, platforms, false);
  sOutputUnicodeTableCell(true, f, unicodePlatform && entry != 473 && entry != 299 ? 1 : 0, false);
  f.write("</tr>\r\n");
  sEndTable(f, true);

  const auto info = sReadInfoList(path, false);
  // Parameters and options.
  sqcinfo ci;
  ci.set(external ? sqcinfo::kExternal : entry, 0);
  std::string parms[3];
  DGtableRows options1, options2;
  for (short k = sqcinfo::kPlaceMain; k < sqcinfo::kPlaces; k++) {
    const int32_t v = ci.places[k];
    if (v == 0 || k == 31) continue;
    if (k <= sqcinfo::kPlaceOp2) {
      std::string t = dgtrim(dgres(v));
      if (!t.empty() && t.back() == ':') t.pop_back();
      parms[k - sqcinfo::kPlaceMain] = sProcessCommandParameter(v, t, external);
      continue;
    }
    const bool first = std::find(std::begin(kOptions1), std::end(kOptions1), k) != std::end(kOptions1);
    const bool second = std::find(std::begin(kOptions2), std::end(kOptions2), k) != std::end(kOptions2);
    if (!first && !second) continue;
    str255 label, desc;
    sqctype::readCheckOrRadioText(v, label);
    sqctype::readCheckOrRadioDescription(v, desc);
    std::string l = platform(label);
    sRemoveAmpersands(l);
    sAddTableRowToList(kDGrowStandard, first ? options1 : options2, l, platform(desc), false);
  }
  // Syntax: the name, then the parameter texts as a method line shows them.
  std::string syntax = name;
  bool firstParm = true;
  for (const std::string& p : {parms[1], parms[2], parms[0]}) {
    if (p.empty()) continue;
    syntax += firstParm ? " " : ", ";
    syntax += p;
    firstParm = false;
  }
  sOutputHeadingAndNote(f, kResSyntax, 0);
  sStartPara(f);
  sEscapeAndWriteToHtml(f, syntax, 2, true);
  sEndPara(f);
  if (!options2.empty()) sOutputCommandTable(f, kResTableOptions2, options2, info.get());
  if (!options1.empty()) sOutputCommandTable(f, kResTableOptions1, options1, info.get());
  sOutputHeadingAndNote(f, kResDescription, 0);
  sStartPara(f);
  if (!sOutputInfoForAnum(f, info.get(), name, 2, false)) sOutputHtmlFileBody(f, 2);
  sEndPara(f);

  sAddTableRowToList(kDGrowStandard, mCommands.back(), name, mEscaped.back().substr(0, mEscaped.back().size() - 4) +
                                                                 "/" + fileName,
                     true);
  if (client) {
    std::string groups = dgres(kDGresGroupsFolder);
    gEscapeFileName(groups);
    sAddTableRowToList(kDGrowStandard, clientRows, name,
                       dglower(groups) + "/" + mEscaped.back().substr(0, mEscaped.back().size() - 4) + "/" + fileName,
                       true);
  }
  sFinishPage(f);
  return !dgstate().userBreak;
}

}  // namespace

void sRemoveAmpersands(std::string& text) { text.erase(std::remove(text.begin(), text.end(), '&'), text.end()); }

std::string sBuildPlatformsString(std::string_view flags, bool& unicodePlatform) {
  static constexpr std::pair<char, int32_t> kLetters[] = {
      {'w', kResPlatformW}, {'m', kResPlatformM}, {'u', kResPlatformU}, {'c', kResPlatformC}, {'x', kResPlatformX}};
  std::string out;
  bool any = false;
  for (const auto& [letter, resource] : kLetters) {
    if (flags.find(letter) == std::string_view::npos) continue;
    if (any) out += ",";
    out += dgres(resource);
    any = true;
  }
  const auto has = [&](char c) { return flags.find(c) != std::string_view::npos; };
  unicodePlatform = has('w') || has('m') || has('x') || !any;
  return any ? out : dgres(kResNoPlatform);
}

std::string sProcessCommandParameter(int32_t prompt, std::string_view given, bool external) {
  if (given.empty()) return {};
  char open = 0, close = 0;
  if (external || among(kBraced, prompt)) {
    open = '{';
    close = '}';
  } else if (among(kBracketed, prompt)) {
    open = '(';
    close = ')';
  }
  std::string text(given);
  if (prompt == 2726) {
    text = dgres(kResSeparatorText);
    open = close = 0;
  }
  text = dgtrim(text);
  if (among(kOnlyFinalColon, prompt)) {
    if (!text.empty() && text.back() == ':') text.pop_back();
  } else {
    std::string kept;
    bool inside = false;
    for (char c : text) {
      if (open && c == open) inside = true;
      if (close && c == close) inside = false;
      if (c != ':' || inside) kept += c;
    }
    text = kept;
  }
  const std::string separator = dgstate().spaceOrSpace;
  if (!among(kNoAlternatives, prompt) && !separator.empty()) {
    size_t at = 0;
    for (int n = 0; n < kMostAlternatives && (at = text.find(separator, at)) != std::string::npos; n++)
      text.replace(at, separator.size(), 1, static_cast<char>(kDGalternative));
  }
  std::string out;
  bool word = false, brackets = false;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (c == static_cast<char>(kDGalternative)) {
      if (brackets) {
        out += separator;
        continue;
      }
      if (word) out += static_cast<char>(kDGendRun);
      word = false;
      out += static_cast<char>(kDGred);
      out += separator;
      out += static_cast<char>(kDGendRed);
      continue;
    }
    if (word) {
      if (wordchar(c)) {
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        continue;
      }
      if (c == ' ' && i + 1 < text.size() && wordchar(text[i + 1])) {
        out += '-';
        continue;
      }
      out += static_cast<char>(kDGendRun);
      word = false;
    }
    if (brackets) {
      out += c;
      if (c == close) {
        out += static_cast<char>(kDGendRed);
        brackets = false;
      }
      continue;
    }
    if (wordchar(c)) {
      out += static_cast<char>(kDGitalic);
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      word = true;
    } else if (open && c == open) {
      out += static_cast<char>(kDGred);
      out += c;
      brackets = true;
    } else {
      out += c;
    }
  }
  if (word) out += static_cast<char>(kDGendRun);
  if (brackets) out += static_cast<char>(kDGendRed);
  return out;
}

bool sBuildCommandPages(const std::string& commandsFolder) {
  return sBuildCommandPages(commandsFolder, sqncommALL(), sqncommCE());
}

bool sBuildCommandPages(const std::string& commandsFolder, const tqcommlist& all, const tqcommlist& client) {
  std::string index, groups;
  if (!sCreateIndexFile(kDGresIndexPage, kResIndexTitle, commandsFolder, index)) return false;
  bool ok = sCreateGroupDirectory(commandsFolder, groups);
  commandpages walk(groups, client);
  if (ok) ok = gWalkCommandList(all, walk);
  sOutputChildLinks(index, walk.groups, DGjumpLinkInfo{}, kResGroups, false);
  sOutputChildLinks(index, walk.clientRows, DGjumpLinkInfo{}, kResClientCommands, true);
  return ok;
}
