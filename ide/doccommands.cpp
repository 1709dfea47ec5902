// The documentation's command pages, written in one walk over the grouped
// command list (the walk that sys(199) takes too, ide/doclists.cpp).

#include "ide/doccommands.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>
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
#include "core/text/machine.h"
#include "engine/calc/funcnames.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/tqcseqn.h"
#include "engine/method/sqcnums.h"
#include "engine/classtypes.h"
#include "core/iface/locptype.h"
#include "library/fmtref.h"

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
  kResExternalGroup = 2595,
  kResExample = 16837,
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
  sOutputExample(f, group, name, &name, 2);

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

// The group of every command of the grouped list, by entry.
class commandgroups : public DGcommandVisitor {
 public:
  bool group(const str255&) override { return true; }
  bool groupend(const str255&) override { return true; }
  bool command(const str255& heading, int16_t entry) override {
    groups.emplace(entry, platform(heading));
    return true;
  }
  std::map<int16_t, std::string> groups;
};

std::string commandgroup(int16_t command, bool external) {
  if (external) return dgres(kResExternalGroup);
  static const std::map<int16_t, std::string> groups = [] {
    commandgroups walk;
    gWalkCommandList(sqncommALL(), walk);
    return walk.groups;
  }();
  const auto found = groups.find(command);
  return found == groups.end() ? std::string() : found->second;
}

// A method line's command name as its text may begin: the built-in or
// external name, else the command's information name.
bool linecommandname(sqctype& line, const locptype& loc, const std::string& text, std::string& name) {
  str255 n;
  if (line.sqc == sqcinfo::kExternal)
    DMRexternalName(line.getextcommid(loc), 0, n);
  else
    sqctype::readBuiltInCommandName(line.sqc, n, 0);
  name = dgtrim(platform(n));
  if (!name.empty() && text.rfind(name, 0) == 0) return true;
  sqcinfo ci;
  ci.set(static_cast<short>(line.sqc), 0);
  std::string info = dgres(ci.namenum);
  if (const size_t dollar = info.find('$'); dollar != std::string::npos) info.erase(dollar);
  name = dgtrim(info);
  return !name.empty() && text.rfind(name, 0) == 0;
}

// The rest of a function page's line: each call of the function in bold.
void writefunctioncalls(DGfile& f, const std::string& text, const std::string& group, const std::string& name,
                        long depth) {
  const std::string call = (!name.empty() && name[0] == '$' ? group + static_cast<char>(sepch) : "") + name + "(";
  size_t from = 0;
  for (int n = 0; n < 100; n++) {
    const size_t at = text.find(call, from);
    if (at == std::string::npos) break;
    sEscapeAndWriteToHtml(f, text.substr(from, at - from), depth, false);
    f.write("<b>");
    sEscapeAndWriteToHtml(f, name, -1, false);
    f.write("</b>(");
    from = at + call.size();
  }
  sEscapeAndWriteToHtml(f, text.substr(from), depth, false);
}

}  // namespace

void sOutputExample(DGfile& f, const std::string& group, const std::string& name, const std::string* commandName,
                    long depth) {
  std::string cls = commandName ? "ccmd_" : "cfunc_";
  for (char c : group)
    if (std::isalnum(static_cast<unsigned char>(c))) cls += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string full = std::string(dgtext::kDocGen) + static_cast<char>(sepch) + cls;
  fmtref ref;
  short type = 0;
  if (!ref.findfromfullname(str255(full.c_str(), kCsetPlatform), nullptr, &type, 1) || type != kFmtCode) return;
  instfmt view(ref);
  if (!view.findseqnname(0, str255(name.c_str(), kCsetPlatform))) return;
  seqnrec1 rec;
  const short method = view.getsqnum();
  if (!view.getseqnrec1(0, method, rec)) return;
  if (!rec.indentsvalid) rec.buildsqoff();
  tqcSeqn run(ref, 0, method);
  locptype loc(nullptr, ref);
  loc.seqn = &run;
  loc.seqnum = run.seqnum();
  loc.flags = 1;
  sOutputHeadingAndNote(f, kResExample, 0);
  f.write("<pre>");
  for (short i = 1; i <= rec.getccnt(); i++) {
    sqctype line;
    rec.getsqc(i, line);
    str255 shown;
    line.getsqstr(ref, loc, shown);
    std::string text = platform(shown);
    f.write(std::string(4 * static_cast<size_t>(std::max<short>(rec.indent(i), 0)), ' '));
    std::string cmd;
    if (line.sqc != kSqcComment && linecommandname(line, loc, text, cmd)) {
      if (commandName && dglower(cmd) == dglower(*commandName)) {
        f.write("<b>");
        sEscapeAndWriteToHtml(f, cmd, -1, false);
        f.write("</b>");
      } else {
        const bool external = line.sqc == sqcinfo::kExternal;
        const std::string g = commandgroup(static_cast<int16_t>(line.sqc), external);
        if (g.empty())
          sEscapeAndWriteToHtml(f, cmd, -1, false);
        else
          sOutputLink(f, sBuildFunctionOrCommandUri(g, cmd, depth, true), cmd);
      }
      text.erase(0, cmd.size());
    }
    if (commandName || text.find(name) == std::string::npos)
      sEscapeAndWriteToHtml(f, text, depth, false);
    else
      writefunctioncalls(f, text, group, name, depth);
    f.write("\r\n");
  }
  f.write("</pre>");
}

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
