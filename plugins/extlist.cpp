// The command lists of the method editor and the external commands by
// reference.

#include "plugins/extlist.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "plugins/oldext.h"
#include "core/data/qlist.h"
#include "engine/method/cecommands.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqcnums.h"
#include "platform/qfile.h"

namespace {

struct node {
  int16_t value = 0;
  bool ce = false;
  std::vector<node> children;
};

bool isbuiltin(int32_t v) { return (v >= 1 && v <= 499) || (v >= 1800 && v <= 1999); }

// The entries of a list in order: an entry with children is followed by
// its group.
void write(const std::vector<node>& nodes, bool ceonly, tqcommlist& out) {
  for (const node& n : nodes) {
    if (ceonly && !n.ce) continue;
    out.append(n.value);
    if (n.children.empty()) continue;
    tqcommlist group;
    write(n.children, ceonly, group);
    if (group.numelems() == 0) continue;
    out.append(kCommOpen);
    for (int32_t k = 1; k <= group.numelems(); ++k) out.append(group.at(k));
    out.append(kCommClose);
  }
}

// A heading of the client-executable list is kept when something under it
// is.
bool markheadings(std::vector<node>& nodes) {
  bool any = false;
  for (node& n : nodes) {
    const bool under = markheadings(n.children);
    if (!isbuiltin(n.value) && n.value < kCommFirstExternal) n.ce = under;
    any = any || n.ce;
  }
  return any;
}

// An external command in the full list: its reference there, its
// identifier and its entry name.
struct extref {
  int16_t ref = 0;
  int32_t id = 0;
  std::string name;
};

struct lists {
  tqcommlist all, ce;
  std::vector<extref> externals;
};

}  // namespace

namespace ExtList {
namespace {
// Gives ref to the next command external (in the order of the externals
// and their tables) that has no number yet: false when all have one.
bool GetNextCmdId(lists& l, int16_t ref) {
  size_t numbered = l.externals.size();
  for (const auto& item : oldext::items())
    for (const ExtCommand& c : item->commands) {
      if (c.function) continue;
      if (numbered > 0) {
        --numbered;
        continue;
      }
      l.externals.push_back(extref{ref, c.id, c.name});
      return true;
    }
  return false;
}
}  // namespace
}  // namespace ExtList

namespace {

// The old-style externals' commands go after the built-in entries of the
// full list, numbered from 2001 in the order of the externals and their
// tables; the list's end stays last.
void addexternals(lists& l) {
  tqcommlist all;
  for (int32_t e = 1; e <= l.all.builtin; ++e) all.append(l.all.at(e));
  all.builtin = l.all.builtin;
  for (int16_t ref = kCommFirstExternal + 1; ref < INT16_MAX && ExtList::GetNextCmdId(l, ref); ++ref) all.append(ref);
  all.append(kCommEnd);
  l.all = all;
}

// Fills the lists from the program's list texts and the externals.
void makelists(lists& l) {
  std::string words;
  for (int32_t n = kCommListText;; ++n) {
    str255 s;
    if (!rstr(n, s, kCsetNative) || s.empty()) break;
    words.append(s.view());
    words += ' ';
  }
  l.externals.clear();
  buildcommandlists(words.c_str(), l.all, l.ce);
  addexternals(l);
}

// Made on first use; start-up makes them again in place, so that those who
// hold the lists see what it found. made, when given, is set when this call
// made them.
lists& built(bool* made = nullptr) {
  static const std::unique_ptr<lists> l = [made] {
    auto fresh = std::make_unique<lists>();
    makelists(*fresh);
    if (made) *made = true;
    return fresh;
  }();
  return *l;
}

}  // namespace

void buildcommandlists(const char* words, tqcommlist& all, tqcommlist& ce) {
  std::vector<node> top;
  std::vector<std::vector<node>*> open{&top};
  const char* p = words ? words : "";
  while (*p) {
    while (*p == ' ') ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    const std::string word(start, static_cast<size_t>(p - start));
    std::vector<node>& level = *open.back();
    if (word == "(") {
      if (!level.empty()) open.push_back(&level.back().children);
      continue;
    }
    if (word == ")") {
      if (open.size() > 1) open.pop_back();
      continue;
    }
    const bool marked = word.back() == '*';
    const std::string digits = marked ? word.substr(0, word.size() - 1) : word;
    char* end = nullptr;
    const long value = std::strtol(digits.c_str(), &end, 10);
    if (digits.empty() || *end != 0 || value <= 0 || value > INT16_MAX) continue;
    level.push_back(node{static_cast<int16_t>(value), marked && isbuiltin(value), {}});
  }
  markheadings(top);
  all.clear();
  ce.clear();
  write(top, false, all);
  write(top, true, ce);
  // No external commands can be loaded: every entry is built in.
  all.builtin = all.numelems();
  ce.builtin = ce.numelems();
  all.append(kCommEnd);
  ce.append(kCommEnd);
}

const tqcommlist& sqncommALL() { return built().all; }
const tqcommlist& sqncommCE() { return built().ce; }

namespace ExtList {

namespace {
constexpr int32_t kResExternalsFolder = 330;
constexpr int32_t kResStartupFolder = 332;

using filelist = std::vector<std::pair<std::string, std::string>>;
using filevisitor = void (*)(const std::filesystem::path& entry, filelist& list);

// Each file of a folder handed to visit; links are followed, and one that
// leads nowhere is passed over. A folder that is not there gives none.
void parseFilesInDirectory(const std::string& folder, filevisitor visit, filelist& list) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    if (std::filesystem::is_regular_file(it->path(), sec)) visit(it->path(), list);
  }
}

std::string uppername(const std::filesystem::path& entry) {
  std::string up = entry.filename().string();
  for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return up;
}

// A library file (its upper-cased name holds ".LBR" or ".LBS") is listed as
// (name, path).
void checkextapp(const std::filesystem::path& entry, filelist& list) {
  const std::string up = uppername(entry);
  if (up.find(".LBR") != std::string::npos || up.find(".LBS") != std::string::npos)
    list.emplace_back(entry.filename().string(), entry.string());
}

void doStartupFiles(const std::filesystem::path& entry, filelist& list) { checkextapp(entry, list); }
// The externals' own entries are read by the plug-in host when it scans
// the folder for bundles (plugins/oldext.cpp): here only its libraries.
void doExternalFiles(const std::filesystem::path& entry, filelist& list) { checkextapp(entry, list); }

// An icon data file but the program's own two, as (set name, path).
void doIconFiles(const std::filesystem::path& entry, filelist& list) {
  const std::string up = uppername(entry);
  const size_t at = up.find(".DF1");
  if (at == std::string::npos || up == "ZEMRAPIC.DF1" || up == "USERPIC.DF1") return;
  list.emplace_back(up.substr(0, at), entry.string());
}

// The folder of the program's folder that a resource text names ("": none).
std::string programfolder(int32_t folderres) {
  str255 folder;
  rstr(folderres, folder);
  std::string path;
  if (folder.empty() || !qfile::insertZemraFolder(folder.view(), path)) return {};
  return path;
}
}  // namespace

void Build(const std::function<void(const std::string& path)>& queue) {
  filelist found;
  if (const std::string at = programfolder(kResStartupFolder); !at.empty())
    parseFilesInDirectory(at, doStartupFiles, found);
  if (const std::string at = programfolder(kResExternalsFolder); !at.empty())
    parseFilesInDirectory(at, doExternalFiles, found);
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (queue)
    for (const auto& f : found) queue(f.second);
  // Lists made by this very call are already what start-up would make.
  bool made = false;
  lists& l = built(&made);
  if (!made) makelists(l);
}

namespace {
const extref* byref(int16_t ref) {
  for (const extref& e : built().externals)
    if (e.ref == ref) return &e;
  return nullptr;
}
}  // namespace

bool GetCommandNameFromRef(int16_t ref, strxxx& name) {
  name.clear();
  const extref* e = byref(ref);
  if (!e) return false;
  name = str255(e->name.c_str(), kCsetNative);
  return true;
}
int32_t GetCommandIDFromRef(int16_t ref) {
  const extref* e = byref(ref);
  return e ? e->id : 0;
}
int16_t GetCommandRefFromID(int32_t id) {
  for (const extref& e : built().externals)
    if (e.id == id) return e.ref;
  return 0;
}
int32_t CountItems() { return static_cast<int32_t>(built().externals.size()); }

void parseIconFiles(const std::string& folder, std::vector<std::pair<std::string, std::string>>& list) {
  parseFilesInDirectory(folder, doIconFiles, list);
  std::sort(list.begin(), list.end());
}

namespace {
constexpr int16_t kColFile = 1, kColName = 2, kColId = 3, kColType = 4;
constexpr const char* kTypeCommand = "7CMD";
constexpr const char* kTypeFunction = "7FNC";

// Appends one line: the texts and, when positive, the identifier into the
// columns the list has.
int16_t addline(qlist& list, const std::string& file, const std::string& name, int32_t id, const char* type) {
  const int32_t n = list.insline(0, nullptr, 0);
  if (n < 0) return static_cast<int16_t>(-n);
  const short columns = list.colcnt();
  const auto text = [&](short col, const std::string& t) {
    if (col > columns) return;
    fldval v;
    v.setchar(str255(t.c_str(), kCsetNative), 0);
    list.putcval(n, col, v);
  };
  text(kColFile, file);
  text(kColName, name);
  if (id > 0 && kColId <= columns) {
    fldval v;
    v.setlong(id);
    list.putcval(n, kColId, v);
  }
  if (type) text(kColType, type);
  return 0;
}
}  // namespace

int16_t BuildZemraList(qlist& list) {
  for (const auto& item : oldext::items()) {
    const std::string file = std::filesystem::path(item->path).filename().string();
    if (const int16_t code = addline(list, file, item->name, 0, nullptr)) return code;
    for (const ExtCommand& c : item->commands)
      if (const int16_t code = addline(list, file, c.name, c.id, c.function ? kTypeFunction : kTypeCommand))
        return code;
  }
  return 0;
}

}  // namespace ExtList

namespace {

// Client-executable: a built-in command in the client-executable list (no
// external command can be loaded, so none of those is).
class clientcommands final : public clientcommandservice {
 public:
  bool isclientexecutable(uint16_t command, int32_t) override {
    const tqcommlist& ce = sqncommCE();
    for (int32_t e = 1; e <= ce.numelems(); ++e)
      if (ce.at(e) == static_cast<int32_t>(command) && isbuiltin(command)) return true;
    return false;
  }
};

const bool kInstalled = (setclientcommandservice(new clientcommands),
                          setlistbuilder(kSqcListExternals, &ExtList::BuildZemraList), true);

}  // namespace
