// The documentation page writer: page files, escaping and markup, the
// automatic links to constants and functions, and the end-of-page tidying.

#include "ide/docwriter.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "ide/docstate.h"
#include "ide/fnmgroups.h"

namespace {

// The Finder type and creator of the pages.
constexpr short kResFileType = 17290, kResCreator = 60;
// The most empty paragraphs and hyperlinks the tidying takes away.
constexpr int kMostEmptyParas = 100, kMostLinks = 1000;

constexpr std::string_view kDelimiters = " \t\r()/,:;=[]{|}";

bool isdelimiter(char c) { return kDelimiters.find(c) != std::string_view::npos; }

// The catalogue's functions as the automatic links look them up: the
// lower-cased item with its "(" (a "$" item with its group in front) to
// the group and the item without its "(". Built on first use.
struct functionlink {
  std::string group, item;
};
const std::map<std::string, functionlink>& functionlinks() {
  static const std::map<std::string, functionlink> links = [] {
    std::map<std::string, functionlink> out;
    const FNMgroupedResources& functions = FNMgroupedResources::functions();
    std::vector<FNMitem> items;
    for (int32_t g = 1; g <= static_cast<int32_t>(functions.groups().size()); g++) {
      functions.loadItemList(items, g);
      str80 groupname(functions.groups()[static_cast<size_t>(g - 1)].name);
      groupname.convcset(kCsetPlatform);
      const std::string group(groupname.view());
      for (FNMitem& it : items) {
        it.text.convcset(kCsetPlatform);
        std::string item(it.text.view());
        if (item.empty()) continue;
        if (item.back() != '(') item += '(';
        if (item[0] == '$') item = group + dgtext::kSepch + item;
        // The first group that lists a name links it.
        out.emplace(dglower(item), functionlink{group, item.substr(0, item.size() - 1)});
      }
    }
    return out;
  }();
  return links;
}

void writelink(DGfile& f, std::string_view uri, std::string_view text) {
  f.write("<a href=\"");
  f.write(uri);
  f.write("\">");
  f.write(text);
  f.write("</a>");
}

// The text of a constant's page link, or false.
bool constantlink(DGfile& f, std::string_view name, std::string_view shown, long depth) {
  std::string uri;
  if (!sBuildConstantUri(name, uri, depth)) return false;
  writelink(f, uri, shown);
  return true;
}

}  // namespace

// --- the page file ---

int16_t DGfile::create(const std::string& path) {
  close();
  const size_t slash = path.rfind('/');
  mPath = slash == std::string::npos ? dglower(path) : path.substr(0, slash + 1) + dglower(path.substr(slash + 1));
  const int16_t err = mFile.createpath(mPath, 1, static_cast<int32_t>(getFinderType(kResFileType)),
                                       static_cast<int32_t>(getFinderType(kResCreator)));
  mOpen = err == 0;
  mPos = 0;
  return err;
}

bool DGfile::openappend(const std::string& path) {
  close();
  mPath = path;
  mOpen = mFile.openpath(path, 0) == 0;
  mPos = mOpen ? mFile.getlength() : 0;
  return mOpen;
}

void DGfile::write(std::string_view text) {
  if (!mOpen || text.empty()) return;
  // Write errors are ignored: the page goes on, as the page families expect.
  mFile.write(text.data(), static_cast<int32_t>(mPos), static_cast<int32_t>(text.size()));
  mPos += static_cast<int64_t>(text.size());
}

void DGfile::overwrite(int64_t at, std::string_view text) {
  if (mOpen && at >= 0 && at + static_cast<int64_t>(text.size()) <= mPos)
    mFile.write(text.data(), static_cast<int32_t>(at), static_cast<int32_t>(text.size()));
}

void DGfile::close() {
  if (mOpen) mFile.close();
  mOpen = false;
}

// --- texts ---

std::string dgres(int32_t n) {
  str255 s;
  rstr(n, s, kCsetPlatform);
  return std::string(s.view());
}

std::string dgres(int32_t n, std::string_view a) {
  std::string t = dgres(n);
  if (const size_t at = t.find('$'); at != std::string::npos) t.replace(at, 1, a);
  return t;
}

std::string dgres(int32_t n, std::string_view a, std::string_view b) {
  std::string t = dgres(n);
  size_t at = t.find('$');
  if (at != std::string::npos) {
    t.replace(at, 1, a);
    at = t.find('$', at + a.size());
    if (at != std::string::npos) t.replace(at, 1, b);
  }
  return t;
}

void dgmessage(int32_t n, std::string_view a, std::string_view b) {
  const std::string text = dgres(n, a, b);
  str255 s(text.c_str(), kCsetPlatform);
  okText(n, s);
}

std::string dglower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string dgtrim(std::string_view s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

std::string dgclimb(long depth) {
  std::string out;
  for (long i = 0; i <= depth; i++) out += dgtext::kUpOneLevel;
  return out;
}

// --- writers ---

void sWriteToHtml(DGfile& f, std::string_view raw) { f.write(raw); }

void sWriteLinked(DGfile& f, std::string_view text, long depth) {
  if (depth < 0) {
    f.write(text);
    return;
  }
  size_t start = 0;  // of the pending word
  for (size_t i = 0; i < text.size(); i++) {
    if (!isdelimiter(text[i])) continue;
    const std::string_view word = text.substr(start, i - start);
    if (text[i] == '(' && !word.empty() && word[0] != '$') {
      const auto& links = functionlinks();
      const auto found = links.find(dglower(word) + "(");
      if (found != links.end()) {
        writelink(f, sBuildFunctionOrCommandUri(found->second.group, found->second.item, depth, false),
                  found->second.item);
        f.write("(");
        start = i + 1;
        continue;
      }
    }
    if (!word.empty()) sProcessWord(f, word, depth);
    f.write(text.substr(i, 1));
    start = i + 1;
  }
  if (start < text.size()) sProcessWord(f, text.substr(start), depth);
}

void sProcessWord(DGfile& f, std::string_view word, long depth) {
  if (word.empty() || word[0] != 'k' || depth < 0) {
    f.write(word);
    return;
  }
  if (word.size() > 3 && word.substr(word.size() - 3) == "...") {
    const std::string_view prefix = word.substr(0, word.size() - 3);
    for (const std::string& name : dgstate().constantOrder)
      if (name.compare(0, prefix.size(), prefix) == 0 && constantlink(f, name, word, depth)) return;
    f.write(word);
    return;
  }
  if (word.size() > 1 && word.back() == '.') {
    const std::string_view bare = word.substr(0, word.size() - 1);
    if (constantlink(f, bare, bare, depth))
      f.write(".");
    else
      f.write(word);
    return;
  }
  if (!constantlink(f, word, word, depth)) f.write(word);
}

void sEscapeAndWriteToHtml(DGfile& f, std::string_view text, long depth, bool markup) {
  bool bold = false;  // for this call only
  size_t run = 0;
  auto flush = [&](size_t end) {
    if (end > run) sWriteLinked(f, text.substr(run, end - run), depth);
  };
  for (size_t i = 0; i < text.size(); i++) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::string_view tag;
    switch (c) {
      case '"': tag = "&quot;"; break;
      case '&': tag = "&amp;"; break;
      case '<': tag = "&lt;"; break;
      case '>': tag = "&gt;"; break;
      case kDGendRun:
        if (markup) tag = bold ? "</b>" : "</i>";
        break;
      case kDGbold:
        if (markup) tag = "<b>";
        break;
      case kDGitalic:
        if (markup) tag = "<i>";
        break;
      case kDGred:
        if (markup) tag = "<font color=\"#ff0000\">";
        break;
      case kDGendRed:
        if (markup) tag = "</font>";
        break;
      default: break;
    }
    if (tag.empty()) continue;
    if (markup && c == kDGendRun) bold = false;
    if (markup && c == kDGbold) bold = true;
    flush(i);
    f.write(tag);
    run = i + 1;
  }
  flush(text.size());
}

void sWriteString(DGfile& f, std::string_view text, long depth, bool markup) {
  if (!text.empty() && text[0] == kDGrawSplit) {
    const std::string_view rest = text.substr(1);
    const size_t second = rest.find(static_cast<char>(kDGrawSplit));
    sEscapeAndWriteToHtml(f, rest.substr(0, second), depth, markup);
    if (second != std::string_view::npos) sWriteLinked(f, rest.substr(second + 1), depth);
    return;
  }
  sEscapeAndWriteToHtml(f, text, depth, markup);
}

void sWriteToHtmlCheckTilde(DGfile& f, std::string_view text) {
  std::string t(text);
  std::replace(t.begin(), t.end(), '~', dgtext::kSepch);
  sEscapeAndWriteToHtml(f, t, -1, false);
}

void sStartPara(DGfile& f) { f.write("<p>\r\n"); }
void sEndPara(DGfile& f) { f.write("</p>\r\n"); }

void sStartHeading(DGfile& f, std::string_view level) {
  f.write("<h");
  f.write(level);
  f.write(">");
}

void sEndHeading(DGfile& f, std::string_view level) {
  f.write("</h");
  f.write(level);
  f.write(">");
}

void sOutputHeadingAndNote(DGfile& f, int32_t heading, int32_t note) {
  sStartHeading(f, "2");
  sEscapeAndWriteToHtml(f, dgres(heading), -1, false);
  sEndHeading(f, "2");
  if (note != 0) {
    sStartPara(f);
    sEscapeAndWriteToHtml(f, dgres(note), -1, false);
    sEndPara(f);
  }
}

void sOutputLink(DGfile& f, std::string_view target, std::string_view text) {
  if (target.empty()) {
    sEscapeAndWriteToHtml(f, text, -1, false);
    return;
  }
  f.write("<a href=\"");
  sEscapeAndWriteToHtml(f, dglower(target), -1, false);
  f.write("\">");
  sEscapeAndWriteToHtml(f, text, -1, false);
  f.write("</a>");
}

void sOutputJumpLink(DGfile& f, int32_t resource) {
  const std::string text = dgres(resource);
  sOutputLink(f, "#" + text, text);
  f.write("&nbsp;");
}

bool sCreateHTMLfile(DGfile& f, const std::string& path, std::string_view title, std::string_view heading,
                     bool indexLink, std::string_view iconSource) {
  if (const int16_t err = f.create(path); err != 0) {
    dgmessage(kDGresPageFailed, f.path(), std::to_string(err));
    return false;
  }
  dgstate().currentPage = f.path();
  dgstate().pages++;
  f.write(
      "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
      "<title>");
  sWriteToHtmlCheckTilde(f, title);
  f.write("</title>\r\n</head>\r\n\r\n<body>");
  f.write("<h1>");
  if (!iconSource.empty()) {
    f.write("<img align=\"middle\" src=\"");
    sEscapeAndWriteToHtml(f, iconSource, -1, false);
    f.write("\"></img>  ");
  }
  sWriteToHtmlCheckTilde(f, dgstate().forBook ? title : heading);
  f.write("</h1>");
  if (indexLink && !dgstate().forBook) {
    sStartPara(f);
    sOutputLink(f, std::string(dgtext::kUpOneLevel) + std::string(dgtext::kIndexFile), dgres(kDGresIndexLink));
    sEndPara(f);
  }
  return true;
}

void sFinishPage(DGfile& f) {
  f.write(dgtext::kPageEnd);
  const std::string path = f.path();
  f.close();
  sCheckForEmptyParasAndBookModeStripHyper(path);
}

// --- path builders ---

void gEscapeFileName(std::string& name) {
  for (char& c : name)
    if (std::string_view(" \"#$*/:<>?\\|~").find(c) != std::string_view::npos) c = '_';
  if (name == dgtext::kCon) name = "con_function.htm";
}

std::string sBuildFunctionOrCommandUri(std::string_view group, std::string_view name, long depth, bool isCommand) {
  std::string groups = dgres(kDGresGroupsFolder), g(group);
  gEscapeFileName(groups);
  gEscapeFileName(g);
  std::string last(name);
  if (!isCommand)
    if (const size_t sep = last.find(dgtext::kSepch); sep != std::string::npos) last.erase(0, sep + 1);
  last += dgtext::kHtm;
  gEscapeFileName(last);
  return dgclimb(depth) + dgres(isCommand ? kDGresCommandsFolder : kDGresFunctionsFolder) + "/" + groups + "/" + g +
         "/" + last;
}

bool sBuildConstantUri(std::string_view name, std::string& uri, long depth) {
  uri.clear();
  if (name.find(dgtext::kObsoleteConstant) != std::string_view::npos) return false;
  const auto& groups = dgstate().constantGroups;
  const auto found = groups.find(std::string(name));
  if (found == groups.end() || found->second.empty()) return false;
  std::string group = found->second;
  gEscapeFileName(group);
  uri = dgclimb(depth) + dgres(kDGresNotationFolder) + "/" + dgstate().root + "/" + dgstate().constants + "/" + group +
        std::string(dgtext::kHtm);
  return true;
}

// --- tidying ---

bool dgtidy(std::string& text, bool book) {
  bool changed = false;
  // Empty paragraphs, each time from the start again.
  for (int removed = 0; removed < kMostEmptyParas;) {
    bool found = false;
    for (size_t at = text.find("<p>"); at != std::string::npos && at + 7 <= text.size();
         at = text.find("<p>", at + 1)) {
      size_t i = at + 3;
      while (i < text.size() && std::string_view(" \t\r\n").find(text[i]) != std::string_view::npos) i++;
      if (text.compare(i, 4, "</p>") == 0) {
        text.erase(at, i + 4 - at);
        found = true;
        break;
      }
    }
    if (!found) break;
    removed++;
    changed = true;
  }
  if (book) {
    for (int links = 0; links < kMostLinks; links++) {
      size_t at = text.find(dgtext::kHyperStart1);
      if (at == std::string::npos) at = text.find(dgtext::kHyperStart2);
      if (at == std::string::npos) break;
      const size_t close = text.find('>', at);
      if (close == std::string::npos) break;
      text.erase(at, close + 1 - at);
      if (const size_t end = text.find(dgtext::kHyperEnd); end != std::string::npos)
        text.erase(end, dgtext::kHyperEnd.size());
      changed = true;
    }
  }
  return changed;
}

void sCheckForEmptyParasAndBookModeStripHyper(const std::string& path) {
  qfile in;
  if (in.openpath(path, 1) != 0) return;
  const int32_t length = in.getlength();
  std::string text(static_cast<size_t>(length < 0 ? 0 : length), '\0');
  const bool read = length >= 0 && (length == 0 || in.read(text.data(), 0, length) == 0);
  in.close();
  if (!read || !dgtidy(text, dgstate().forBook != 0)) return;
  // The tidied page is written beside the old one and renamed over it.
  qfile out;
  std::string temp;
  if (out.createbeside(path, temp) != 0) return;
  const bool written = text.empty() || out.write(text.data(), 0, static_cast<int32_t>(text.size())) == 0;
  out.close();
  if (!written || qfile::renamepath(temp, path) != 0) qfile::deleetpath(temp);
}
