// The command list of the method editor.

#include "fields/seqcommlist.h"

#include <algorithm>
#include <cctype>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/method/sqctype.h"
#include "plugins/extlist.h"

namespace {

constexpr int32_t kIndentStep = 8;
constexpr short kExternalCommand = 510;

// The two number ranges that slot() maps without the external base.
bool isbuiltin(int32_t v) { return (v >= 1 && v <= 499) || (v >= 1800 && v <= 1999); }

// Maps every slot of an entry of the list to the first entry of it. The map
// covers every slot the list uses, and at least as many as the list has
// elements.
void makemap(const tqcommlist& list, tqcommlist& map) {
  int32_t size = list.numelems();
  for (int32_t e = 1; e <= list.numelems(); ++e)
    size = std::max(size, tqfSeqcommlist::slot(list.at(e), list.builtin));
  map.resize(size);
  for (int32_t e = 1; e <= list.numelems(); ++e) {
    const int32_t s = tqfSeqcommlist::slot(list.at(e), list.builtin);
    // Slot 0 marks an element that is no command, so it is left out. The test for 0 keeps the
    // first entry when a command is listed twice.
    if (s >= 1 && map.at(s) == 0) *map[s] = static_cast<int16_t>(e);
  }
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string trimmed(const std::string& s) {
  const auto from = s.find_first_not_of(' ');
  if (from == std::string::npos) return std::string();
  return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

}  // namespace

tqfSeqcommlist::tqfSeqcommlist() : tqfSeqcommlist(sqncommALL(), sqncommCE()) {}

// The slot maps are built once, from the lists as they are now; a list changed later would no
// longer agree with its map.
tqfSeqcommlist::tqfSeqcommlist(const tqcommlist& all, const tqcommlist& ce) : mAll(all), mCE(ce) {
  makemap(mAll, mMapAll);
  makemap(mCE, mMapCE);
}

int32_t tqfSeqcommlist::slot(int32_t command, int32_t externalbase) {
  if (command >= 1 && command <= 499) return command;
  if (command >= 1800 && command <= 1999) return command - 1301;
  if (command >= kCommFirstExternal) return command - 1999 + externalbase;
  return 0;
}

short tqfSeqcommlist::entryofslot(int32_t s) const {
  const tqcommlist& map = mMode ? mMapCE : mMapAll;
  // Slot 0 and slots past the map give 0, so callers need no range check of their own.
  return s >= 1 && s <= map.numelems() ? map.at(s) : 0;
}

std::string tqfSeqcommlist::entryname(int16_t v) const {
  str255 name;
  if (v >= kCommFirstExternal)
    ExtList::GetCommandNameFromRef(v, name);
  else if (v > 0)
    sqctype::readBuiltInCommandName(static_cast<unsigned short>(v), name, 0);
  return std::string(name.view());
}

// The list is flat: an entry's children follow it between an open and a close mark. In A, open, B,
// C, close, D, end (entries 1 to 7), entry 1 has next 6 and child 3, while entry 4 has no next and
// parent 1.
void tqfSeqcommlist::getdrl(short entry, short& next, short& child, short& parent) const {
  next = child = parent = 0;
  const int32_t n = list().numelems();
  if (entry < 1 || entry > n) return;
  int level = 0;
  for (int32_t e = entry + 1; e <= n; ++e) {
    const int16_t v = value(e);
    if (v == kCommEnd) break;
    if (v == kCommOpen) {
      ++level;
    } else if (v == kCommClose) {
      // A close mark at the entry's own level ends its group, so there is no next entry.
      if (level == 0) break;
      --level;
    } else if (level == 0) {
      next = static_cast<short>(e);
      break;
    }
  }
  if (entry + 1 <= n && value(entry + 1) == kCommOpen) child = static_cast<short>(entry + 2);
  level = 0;
  // Walking backward swaps the marks: a close mark enters a group to be skipped, and an unmatched
  // open mark stands right after the parent.
  for (int32_t e = entry - 1; e >= 1; --e) {
    const int16_t v = value(e);
    if (v == kCommClose) {
      ++level;
    } else if (v == kCommOpen) {
      if (level == 0) {
        parent = static_cast<short>(e - 1);
        break;
      }
      --level;
    }
  }
}

void tqfSeqcommlist::cl1(short entry, short pathindex, short depth, const short* path, short count) {
  for (short e = entry; e > 0;) {
    const int16_t v = value(e);
    // An empty group gives its close mark as first child, so the walk must be able to stop at
    // once.
    if (v == kCommOpen || v == kCommClose || v == kCommEnd) break;
    const std::string name = entryname(v);
    // An entry without a name gets no line, but the walk still goes on from it.
    if (!name.empty()) insertLine((depth > 0 ? indent(depth * kIndentStep) : std::string()) + name, e);
    short next = 0, child = 0, parent = 0;
    getdrl(e, next, child, parent);
    // The children go in right after their parent's line, before its next sibling. In the list
    // shown at getdrl, a path of just entry 1 gives the lines A, B, C, D; an empty path gives A
    // and D.
    if (child > 0 && pathindex < count && path[pathindex] == e)
      cl1(child, static_cast<short>(pathindex + 1), static_cast<short>(depth + 1), path, count);
    e = next;
  }
}

void tqfSeqcommlist::showtop() {
  clear();
  // With a count of 0 no entry is expanded and the null path is never read.
  cl1(1, 0, 0, nullptr, 0);
  mCurrent = -1;
  setCurrentLine(0, true);
}

void tqfSeqcommlist::select(short entry) {
  // The parents of the entry, outermost first.
  std::vector<short> path;
  short next = 0, child = 0, parent = 0;
  getdrl(entry, next, child, parent);
  // The guard limits the climb to as many steps as the list has elements.
  for (int guard = 0; parent > 0 && guard < list().numelems(); ++guard) {
    // The climb meets the innermost parent first, so each one goes in front. The entry itself is
    // not in the path, and its own children stay hidden.
    path.insert(path.begin(), parent);
    getdrl(parent, next, child, parent);
  }
  clear();
  cl1(1, 0, 0, path.data(), static_cast<short>(path.size()));
  mCurrent = entry;
  setCurrentLine(findLine(entry), true);
}

void tqfSeqcommlist::setsqnum(short entry) {
  if (entry == mCurrent) return;
  if (entry < 1 || entry > list().numelems()) {
    showtop();
    return;
  }
  select(entry);
}

void tqfSeqcommlist::setClientExec(uchar mode) {
  // Any non-zero mode counts as 1, so going from 1 to 5 is no change and keeps the selection.
  const uchar m = mode ? 1 : 0;
  if (m == mMode) return;
  mMode = m;
  showtop();
}

void tqfSeqcommlist::setsqc(short command, int32_t extid) {
  const tqcommlist& l = list();
  int32_t s = 0;
  if (command == kExternalCommand) {
    const int16_t ref = ExtList::GetCommandRefFromID(extid);
    // An identifier without a reference gives slot 0, which has no entry, and so ends at the top
    // level.
    s = ref ? slot(ref, l.builtin) : 0;
  } else {
    s = slot(command, l.builtin);
  }
  const short entry = entryofslot(s);
  if (entry > 0)
    setsqnum(entry);
  else
    showtop();
}

short tqfSeqcommlist::getsqnum(int32_t line) const {
  const int32_t l = line == 0 ? curLine() : line;
  return static_cast<short>(lineId(l));
}

void tqfSeqcommlist::getsqc(short& command, int32_t& extid, int32_t line) const {
  command = 0;
  extid = 0;
  const short entry = getsqnum(line);
  if (entry <= 0) return;
  const int16_t v = value(entry);
  if (isbuiltin(v)) {
    command = v;
  } else if (v >= kCommFirstExternal) {
    command = kExternalCommand;
    extid = ExtList::GetCommandIDFromRef(v);
  }
}

bool tqfSeqcommlist::listSearch1(const std::vector<std::string>& words, uchar backward, uchar fromcurrent) {
  std::vector<std::string> wanted;
  for (const auto& w : words) {
    const std::string t = upper(trimmed(w));
    // Blank words are dropped; if none are left, the first named command reached matches.
    if (!t.empty()) wanted.push_back(t);
  }
  // The list's last element is its end.
  const int32_t last = list().numelems() - 1;
  const int32_t step = backward ? -1 : 1;
  int32_t e = backward ? last : 1;
  // The search starts beside the current entry, so repeating it moves on to another match. It does
  // not wrap round at the end of the list.
  if (fromcurrent && mCurrent > 0) e = mCurrent + step;
  for (; e >= 1 && e <= last; e += step) {
    const int16_t v = value(e);
    // Elements that are no commands, such as marks, can never be found.
    if (slot(v, list().builtin) == 0) continue;
    const std::string name = upper(trimmed(entryname(v)));
    if (name.empty()) continue;
    bool match = true;
    for (size_t k = 0; k < wanted.size() && match; ++k) {
      const auto at = name.find(wanted[k]);
      // The words SET and LIST match "Set main list" but not "Main list set", as only later words
      // may stand anywhere.
      match = k == 0 ? at == 0 : at != std::string::npos;
    }
    if (!match) continue;
    // A search that does not start from the current entry can arrive at it again; this counts as
    // found, but nothing moved, so no event is queued.
    if (e == mCurrent) return true;
    setsqnum(static_cast<short>(e));
    queued.push_back(kEvSelected);
    return true;
  }
  return false;
}

bool tqfSeqcommlist::sendc(int32_t code, int32_t line, uint32_t windowflags) {
  // Flags of 0x10 let the key in; 0x12, 0x02 and 0 refuse it.
  if (code == kEvKey && (windowflags & kWfKeyMask) != kWfKeys) {
    bellp();
    return false;
  }
  if (code == kEvClick || code == kEvDoubleClick) {
    const short entry = static_cast<short>(lineId(line));
    if (entry > 0) {
      // Set directly and not through setsqnum, which would rebuild the lines under the click.
      mCurrent = entry;
      setCurrentLine(line, false);
      short next = 0, child = 0, parent = 0;
      getdrl(entry, next, child, parent);
      if (code == kEvDoubleClick && child > 0) {
        // Selecting the child puts the clicked entry in the path, which is what opens its group.
        // Only this case queues an event; a plain click does not.
        setsqnum(child);
        queued.push_back(kEvSelected);
      }
    }
  }
  return true;
}

bool tqfSeqcommlist::helptext(int32_t line, std::string& text, bool& group) const {
  group = false;
  const int32_t l = line == 0 ? curLine() : line;
  if (!getLine(l, text)) return false;
  text = withoutIndent(text);
  group = text.find("...") != std::string::npos && text.find('\'') == std::string::npos;
  // Erases the second character only: "xyz" becomes "xz".
  if (!group && value(lineId(l)) == 145 && text.size() >= 2) text.erase(1, 1);
  return true;
}
