// The multi-line entry field of user windows: find and replace, the find
// keys, fixed lines, the status line, the linked view and the commands of
// attribute 44.

#include "fields/tqfeditmultrans.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/notation/tqitemref.h"
#include "fields/fldhelps.h"
#include "fields/tqfstatusbar.h"

namespace {
constexpr uchar kCR = 13, kLF = 10;

// Either byte alone counts as a break, so an edit that takes or brings just half of a CR LF pair
// is already refused by replaceSelection when the lines are fixed.
bool hasbreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// The inner cast to unsigned char is needed because std::toupper is undefined for negative values,
// which bytes above 127 are wherever char is signed.
uchar upperbyte(char c) { return static_cast<uchar>(std::toupper(static_cast<unsigned char>(c))); }

// The placeholders "$" of a text replaced in turn by numbers.
std::string filled(std::string text, std::initializer_list<int32_t> numbers) {
  size_t at = 0;
  for (int32_t n : numbers) {
    // The search resumes behind the digits just written. "$ of $" with 12 and 3 becomes "12 of $",
    // then "12 of 3". Surplus numbers are dropped, and surplus placeholders stay in the text as
    // "$".
    at = text.find('$', at);
    if (at == std::string::npos) break;
    const std::string digits = std::to_string(n);
    text.replace(at, 1, digits);
    at += digits.size();
  }
  return text;
}

std::string resource(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}
}  // namespace

std::string tqfEditMulTrans::sFindText;
bool tqfEditMulTrans::sFindIgnoreCase = false;
bool tqfEditMulTrans::sFindWrap = false;

tqfEditMulTrans::tqfEditMulTrans(FLDcreateStruct* create) : tqfEditMul(create) {}

tqfEditMulTrans::~tqfEditMulTrans() = default;

void tqfEditMulTrans::setshowstatus(bool on) {
  // Turning the status on fills the panes at once. Turning it off only stops further updates, so
  // the last texts stay in the bar.
  mShowStatus = on;
  if (on) updateStatus();
}

void tqfEditMulTrans::setlinkedfield(tqfEditMul* field) {
  mLinked = field;
  // The view is not owned and may be gone by the next selection change. Its unique id is kept
  // beside the pointer so that selectionchanged can check the pair before using it. Null unlinks.
  mLinkedUnique = field ? field->uniqueid() : 0;
}

// ---------------------------------------------------------------- finding

bool tqfEditMulTrans::matchat(int32_t at) const {
  const std::string& t = gettext();
  const auto n = static_cast<int32_t>(sFindText.size());
  // An empty find text matches nowhere, and an offset too close to the end is rejected here, so
  // the loop below can index without checks.
  if (n == 0 || at < 0 || at + n > static_cast<int32_t>(t.size())) return false;
  for (int32_t i = 0; i < n; i++) {
    const char c = t[static_cast<size_t>(at + i)];
    // Only the field's side is folded here. The find text must already have gone through
    // preparefind, otherwise its lower-case letters could never match.
    if ((sFindIgnoreCase ? static_cast<char>(upperbyte(c)) : c) != sFindText[static_cast<size_t>(i)]) return false;
  }
  return true;
}

void tqfEditMulTrans::preparefind() {
  // This folds the shared find text itself, not a copy, so it stays upper-cased for later searches
  // too. Folding it again changes nothing.
  if (sFindIgnoreCase)
    for (char& c : sFindText) c = static_cast<char>(upperbyte(c));
}

bool tqfEditMulTrans::findText(bool fromEnds, bool backwards) {
  const std::string& t = gettext();
  const auto n = static_cast<int32_t>(sFindText.size());
  if (n == 0) return false;
  // The last offset where a match can begin. It is negative when the find text is longer than the
  // field's text.
  const int32_t last = static_cast<int32_t>(t.size()) - n;
  if (last < 0) return false;
  preparefind();
  int32_t start = 0;
  // Going forward the search begins behind the selection, so repeating it moves on from the match
  // just selected. Going backwards it begins one byte before the selection.
  if (fromEnds) start = backwards ? last : 0;
  else if (!backwards) start = sellast();
  else start = selfirst() == 0 ? sellast() : selfirst() - 1;
  // The start may be last + 1, an offset that cannot match. With 10 bytes of text and 3 to find,
  // last is 7 and a caret at 10 becomes 8: forward, the next step wraps to 0 or gives up;
  // backwards, it goes to 7.
  start = std::clamp(start, 0, last + 1);
  int32_t at = start;
  // The count is what ends a wrapped search that started at last + 1, since wrapping goes from
  // last to 0 and never meets that start again. It allows one visit for each offset from 0 to last
  // + 1.
  for (int32_t visited = 0; visited <= last + 1; visited++) {
    if (at <= last && matchat(at)) {
      select(at, at + n);
      return true;
    }
    at += backwards ? -1 : 1;
    if (at > last || at < 0) {
      if (!sFindWrap) return false;
      at = backwards ? last : 0;
    }
    if (at == start) return false;
  }
  return false;
}

int32_t tqfEditMulTrans::replaceAll(const std::string& replacement) {
  const auto n = static_cast<int32_t>(sFindText.size());
  if (n == 0) return 0;
  preparefind();
  // The occurrences in the text as it stands, from the selection's end on
  // (and with wrapping from the start up to it), none overlapping: the
  // replacements are never searched again.
  const auto size = static_cast<int32_t>(gettext().size());
  std::vector<int32_t> found;
  const auto scan = [&](int32_t from, int32_t to) {
    for (int32_t at = from; at + n <= to; at++)
      if (matchat(at)) {
        found.push_back(at);
        // Together with the loop's own step this continues right behind the match: "aa" in "aaaa"
        // is found at 0 and 2, not at 1.
        at += n - 1;
      }
  };
  const int32_t from = sellast();
  if (sFindWrap) scan(0, from);
  scan(from, size);
  std::sort(found.begin(), found.end());
  if (found.empty()) return 0;
  // Undo is saved once, before the first change, and not at all when nothing was found.
  saveUndoLines();
  int32_t count = 0;
  // From the last, so that the places before stay where they were.
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    setSelection(*it, *it + n);
    const int32_t refusals = refused();
    replaceSelection(replacement);
    // With fixed lines a replacement can be refused. A refusal shows as a change in refused(), and
    // such an occurrence is left out of the count.
    if (refused() == refusals) count++;
  }
  return count;
}

bool tqfEditMulTrans::findquoted(bool backwards) {
  const std::string& t = gettext();
  const auto size = static_cast<int32_t>(t.size());
  // Strings found from the start of the line holding the selection's end
  // (backwards: to the end of the line holding its start).
  if (!backwards) {
    char open = 0;
    int32_t from = 0;
    // Scanning begins at the line's start rather than at the selection, because only from there is
    // it known whether a quote opens or closes a string.
    for (int32_t i = lines()[static_cast<size_t>(findLine(sellast()))].start; i < size; i++) {
      const char c = t[static_cast<size_t>(i)];
      // A string never runs past its line. Within it the other quote character is plain content,
      // as the apostrophe in "it's".
      if (c == '\r') open = 0;
      else if (open == 0 && (c == '"' || c == '\'')) {
        open = c;
        from = i;
      } else if (open != 0 && c == open) {
        open = 0;
        // Only a string opening at or behind the selection's end counts. In a "b" "c" with b
        // selected (3 to 4), the string opening at 2 is passed over and the one opening at 6 gives
        // the selection 7 to 8.
        if (from >= sellast()) {
          select(from + 1, i);
          return true;
        }
      }
    }
    return false;
  }
  const int32_t line = findLine(selfirst());
  char open = 0;
  int32_t to = 0;
  // The mirror of the forward scan: it starts at the line's last byte before its line end and runs
  // towards the text's start, so the first quote met is the closing one, kept in to.
  for (int32_t i = lines()[static_cast<size_t>(line)].start + lines()[static_cast<size_t>(line)].length - lineend(line) - 1; i >= 0; i--) {
    const char c = t[static_cast<size_t>(i)];
    if (c == '\r') open = 0;
    else if (open == 0 && (c == '"' || c == '\'')) {
      open = c;
      to = i;
    } else if (open != 0 && c == open) {
      open = 0;
      if (to < selfirst()) {
        select(i + 1, to);
        return true;
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------- status and selection

std::string tqfEditMulTrans::statustext() const {
  const int32_t a = anchor(), e = caret();
  // The order of these numbers is the order of the placeholders in the resource text: line count,
  // anchor line and caret line counted from 1, then text size, anchor and caret as offsets from 0.
  return filled(resource(kResStatus), {linecount(), findLine(a) + 1, findLine(e) + 1,
                                       static_cast<int32_t>(gettext().size()), a, e});
}

std::string tqfEditMulTrans::modetext() const { return resource(overwrite() ? kResOverwrite : kResInsert); }

void tqfEditMulTrans::updateStatus() {
  if (!mShowStatus) return;
  tqfld* top = const_cast<tqfEditMulTrans*>(this)->getWField();
  // The bar is looked up on each update and not kept. A window without one, or with another type
  // of field under that number, is passed over quietly.
  auto* bar = top ? dynamic_cast<tqfStatusbar*>(top->findChild(kStatusBarNumber, 0, kAnyLevel)) : nullptr;
  if (bar == nullptr) return;
  bar->setText(1, statustext(), 0);
  bar->setText(2, modetext(), 0);
}

void tqfEditMulTrans::selectionchanged() {
  updateStatus();
  // The linked view gets the same byte offsets as this field, so the mirroring makes sense only
  // while both texts line up.
  if (mLinked && isValid(mLinked, mLinkedUnique)) {
    mLinked->select(selfirst(), sellast());
    mLinked->scrollTo(selfirst(), sellast(), 1);
  }
}

void tqfEditMulTrans::replaceSelection(const std::string& text) {
  if (mFixedLines) {
    // Both sides are checked: removing a break would join lines and inserting one would split
    // them. The check comes before mModified is set, so a refused edit does not mark the field as
    // modified.
    const std::string removed = gettext().substr(static_cast<size_t>(selfirst()), static_cast<size_t>(sellast() - selfirst()));
    if (hasbreak(removed) || hasbreak(text)) {
      refuse();
      return;
    }
  }
  mModified = true;
  tqfEditMul::replaceSelection(text);
}

void tqfEditMulTrans::dataChanged(uchar redraw) {
  tqfEditMul::dataChanged(redraw);
  // Cleared after the base call, so that nothing done in there can leave the flag set.
  mModified = false;
}

// ---------------------------------------------------------------- keys

bool tqfEditMulTrans::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr || !hasfocus()) return tqfEditMul::key(hwnd, msg, k, mayRunMethods);
  const vchar vk = k->getvchar();
  // Swallowed without a beep; the base never sees the key while the lines are fixed.
  if (vk == vkReturn && mFixedLines) return true;
  if (vk == vkHelp) {
    // The base handles this key first, and the status is refreshed afterwards because the mode
    // pane shows overwrite() as it then stands.
    const bool done = tqfEditMul::key(hwnd, msg, k, mayRunMethods);
    updateStatus();
    return done;
  }
  const uchar c = upperbyte(static_cast<char>(k->getpchar()));
  // Control-H takes the selection as find text and looks for it, Control-G repeats the last
  // search, Control-N goes to the next quoted string. Shift turns each of them backwards.
  if (mShortcuts && k->iscontrol() && !k->isoption() && (c == 'H' || c == 'G' || c == 'N')) {
    if (c == 'H') {
      if (static_cast<size_t>(sellast() - selfirst()) > kMostFind) {
        refuse();
        return true;
      }
      // With nothing selected the find text becomes empty, so findText fails and the key ends in
      // refuse().
      sFindText = gettext().substr(static_cast<size_t>(selfirst()), static_cast<size_t>(sellast() - selfirst()));
    }
    const bool found = c == 'N' ? findquoted(k->isshift()) : findText(false, k->isshift());
    if (!found) refuse();
    updateStatus();
    return true;
  }
  return tqfEditMul::key(hwnd, msg, k, mayRunMethods);
}

// ---------------------------------------------------------------- the command attribute

bool tqfEditMulTrans::command(tqitemref* item, valpasstype& params, fldval& result) {
  // A parameter that is absent reads as 0, and so does every parameter when there is no item.
  const auto parm = [&](short n) {
    fldval v;
    return item && item->getparmval(n, params, v) ? v.getlong() : 0;
  };
  const auto parmtext = [&](short n) {
    fldval v;
    str255 s;
    if (item && item->getparmval(n, params, v)) v.getchar(s, 0);
    if (s.cset() != kCsetPlatform) s.convcset(kCsetPlatform);
    return std::string(s.view());
  };
  // Find, replace and replace all take the same places: 2 the text, 4 ignoring case, 5 wrapping; 3
  // is the direction and 6 the replacement. The state is shared, so Control-G later repeats a
  // search started by a command.
  const auto findstate = [&] {
    sFindText = parmtext(2).substr(0, kMostFind + 1);
    sFindIgnoreCase = parm(4) != 0;
    sFindWrap = parm(5) != 0;
  };
  const int32_t anchorline = findLine(anchor());
  const auto lineend = [&](int32_t line) {
    const lineentry& l = lines()[static_cast<size_t>(line)];
    // The explicit this is required: without it the name would mean the lambda being defined here.
    return l.start + l.length - this->lineend(line);
  };
  switch (parm(1)) {
    case kCmdFixedLines: mFixedLines = parm(2) != 0; break;
    case kCmdShortcuts: mShortcuts = parm(2) != 0; break;
    case kCmdShowStatus: setshowstatus(parm(2) != 0); break;
    case kCmdLink: {
      // Only a multi-line field of an open window becomes the linked view.
      fldval v;
      tqitemref* named = item && item->getparmval(2, params, v) ? v.getliveitem() : nullptr;
      tqfld* const f = FLDfieldOfItem(named);
      // The kind check is what makes the static_cast below valid. The field itself is ruled out
      // too, as it cannot mirror its own selection.
      if (f == nullptr || f == this || f->kind() != tqfEditMul::kKind) return false;
      auto* view = static_cast<tqfEditMul*>(f);
      view->setlinkedview(true);
      setlinkedfield(view);
      break;
    }
    case kCmdFind:
      findstate();
      if (!findText(false, parm(3) != 0)) refuse();
      return false;
    case kCmdReplace:
      findstate();
      saveUndoLines();
      // findText has selected the match, so replacing the selection replaces just that occurrence.
      // The call goes through the override above and keeps the fixed-lines rule.
      if (findText(false, parm(3) != 0)) replaceSelection(parmtext(6));
      else refuse();
      return false;
    case kCmdReplaceAll:
      findstate();
      replaceAll(parmtext(6));
      return false;
    case kCmdLineCount: result.setlong(linecount()); return true;
    case kCmdMostLines: result.setlong(kMostLines); return true;
    case kCmdAnchorLine: result.setlong(anchorline + 1); return true;
    case kCmdLineStart: result.setlong(lines()[static_cast<size_t>(anchorline)].start); return true;
    case kCmdLineEnd: result.setlong(lineend(anchorline)); return true;
    case kCmdSelectLines:
    case kCmdGoToLine: {
      // Line numbers arrive counted from 1 and are held to existing lines. Parameters 2 and 4
      // select the lines with index 1 to 3; with the second one missing, the maximum lifts -1 to
      // first and a single line is selected. The clamp needs at least one line.
      const int32_t first = std::clamp(parm(2) - 1, 0, linecount() - 1);
      const int32_t last = std::clamp(std::max(parm(3) - 1, first), 0, linecount() - 1);
      // Going to a line puts the caret at its start.
      const int32_t end = parm(1) == kCmdSelectLines ? lineend(last) : lines()[static_cast<size_t>(first)].start;
      select(lines()[static_cast<size_t>(first)].start, end);
      scrollTo(selfirst(), sellast(), 1);
      break;
    }
    case kCmdMakeCurrent: setCurField(this); break;
    case kCmdOverwrite: result.setlong(overwrite() ? 1 : 0); return true;
    case kCmdModified: result.setlong(mModified ? 1 : 0); return true;
    case kCmdSetModified: mModified = parm(2) != 0; return false;
    case kCmdTextDrop: {
      const uchar on = parm(2) != 0 ? 1 : 0;
      settextdrop(on);
      setanydrop(on);
      return false;
    }
    default: return false;
  }
  // Commands that leave the switch by break answer 1 for done. Those that return false leave the
  // result as it came in.
  result.setlong(1);
  return true;
}

bool tqfEditMulTrans::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                               fldval& result) {
  if (attribute != kAttCommand || subItem != 0 || operation != kOpGet)
    return tqfEditMul::udAttrib(item, attribute, operation, subItem, params, result);
  // The command's own answer is not passed on, so the attribute reports true even when no result
  // was set.
  command(item, params, result);
  return true;
}
