// The multi-line entry field: its line table and layout, keys and mouse by
// lines, painting line by line, undo of the layout with the text, and the
// window-less engine.

#include "fields/tqfeditmul.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

#include "core/util/keys.h"
#include "engine/method/gnum.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "fields/editcmds.h"
#include "fields/fldwndmsgs.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/locale.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {
constexpr uchar kCR = 13, kLF = 10;
// The text's inset across the field (as the single-line field's).
constexpr int32_t kInsetH = 2;
constexpr short kBarHorizontal = 0, kBarVertical = 1;
// The horizontal range: this many pixels in units of the widest character.
constexpr int32_t kScrollSpan = 30000;
constexpr short kAttMultiLine = kAttTwoLines;
// The Edit menu's commands (as the entry field numbers them).
constexpr intptr_t kEditMenu = 2;
constexpr intptr_t kCmdUndo = 1, kCmdCut = 2, kCmdPaste = 3, kCmdClear = 5;
// The text settings changed.
constexpr unsigned kMsgTextSpecChanged = fldwndmsgs::kMsgTextSpecChanged;

// The two characters a line may be wrapped after; calcLineLength and lineend both ask here, so the
// place a line breaks and the character left out of its visible end agree.
bool isspace_(uchar c) { return c == ' ' || c == '\t'; }
}  // namespace

tqfEditMul::tqfEditMul(FLDcreateStruct* create) : tqfEditMul(kKind, create) {}

tqfEditMul::tqfEditMul(int32_t kind, FLDcreateStruct* create) : tqfEdit(kind, create) { init(); }

// With no window there is no client area to measure, so the wrap width in pixels comes from the
// caller and calcClientSizes leaves it alone. The text is empty here, which still gives a table of
// one line {0, 0}.
tqfEditMul::tqfEditMul(int32_t kind, int16_t wrapWidth) : tqfEdit(kind, nullptr) {
  init();
  mWindowless = true;
  mWrapWidth = wrapWidth;
  calcAllLineIndexes(0);
}

void tqfEditMul::init() {
  mLines.reserve(kTableStep / sizeof(lineentry));
  // Spaces typed at either end stay in the value.
  settrimspaces(0);
  fitWidth = 0;
}

bool tqfEditMul::setup(FLDcreateStruct* create) {
  // A field with a horizontal scroll bar does not wrap: its lines end only at returns, unless a
  // fixed count of characters is set.
  mNoWrap = create != nullptr && (create->style & kWShScroll) != 0;
  const bool made = tqfEdit::setup(create);
  // The single-line scrolling stays off: these lines scroll themselves.
  if (made) {
    sethscroll(0);
    fitWidth = 0;
    // The sizes come first, because calcAllLineIndexes wraps at the mWrapWidth found here.
    calcClientSizes();
    calcAllLineIndexes(1);
    if (haswindow()) WNDsetScrollPos(hwnd(), kBarVertical, 0, 0);
  }
  return made;
}

// ---------------------------------------------------------------- measuring

const std::vector<int32_t>& tqfEditMul::charwidths(uchar style) const {
  const GDItextSpecStruct& base = textspec();
  if (!(base.font == mWidthsFont)) {
    mWidths.clear();
    mWidthsFont = base.font;
  }
  if (mWidths.size() <= style) mWidths.resize(static_cast<size_t>(style) + 1);
  std::vector<int32_t>& w = mWidths[style];
  if (w.empty()) {
    GDItextSpecStruct spec = base;
    spec.style = style;
    w.assign(256, 0);
    for (int c = 0; c < 256; c++) w[static_cast<size_t>(c)] = GDIcharWidth(static_cast<uchar>(c), &spec);
    // Line ends take no room.
    w[kCR] = w[kLF] = 0;
  }
  return w;
}

// Adds up the widths of single characters in pixels; with characters 7, 7 and 3 wide the span is
// 17. Returns and line feeds count 0, so a span running over a line end is no wider for it.
int32_t tqfEditMul::spanwidth(const uchar* text, int32_t length) const {
  const std::vector<int32_t>& w = charwidths();
  int32_t sum = 0;
  for (int32_t i = 0; i < length; i++) sum += w[text[i]];
  return sum;
}

int32_t tqfEditMul::lineheight() const {
  const GDItextSpecStruct& spec = textspec();
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  // Never below 1, since getVisLines and offsetat divide by this height.
  return std::max(info.ascent + info.descent + info.leading, 1);
}

// ---------------------------------------------------------------- the line table

bool tqfEditMul::getLineIndexLength(int32_t line, int32_t& start, int32_t& length) const {
  // For a line outside the table start and length are left as the caller set them, so a caller
  // that ignores the result must initialise them.
  if (line < 0 || line >= linecount()) return false;
  start = mLines[static_cast<size_t>(line)].start;
  length = mLines[static_cast<size_t>(line)].length;
  return true;
}

int32_t tqfEditMul::findLine(int32_t offset) const {
  if (mLines.empty()) return 0;
  const auto size = static_cast<int32_t>(gettext().size());
  // The first line ending beyond the offset (or at it past the text).
  auto it = std::upper_bound(mLines.begin(), mLines.end(), offset,
                             [](int32_t at, const lineentry& l) { return at < l.start + l.length; });
  while (it != mLines.begin() && (it - 1)->start + (it - 1)->length == offset && offset > size) --it;
  if (it == mLines.end()) return linecount() - 1;
  return static_cast<int32_t>(it - mLines.begin());
}

// How many characters at the line's end are not part of its visible text: 2 for a return with its
// line feed, 1 for either alone, 1 for the blank or tab a line was wrapped after. On the last line
// a trailing blank counts as text, so the caret can stand after it.
int32_t tqfEditMul::lineend(int32_t line) const {
  int32_t start = 0, length = 0;
  if (!getLineIndexLength(line, start, length) || length == 0) return 0;
  const std::string& t = gettext();
  const auto last = static_cast<uchar>(t[static_cast<size_t>(start + length - 1)]);
  if (last == kLF) return length >= 2 && static_cast<uchar>(t[static_cast<size_t>(start + length - 2)]) == kCR ? 2 : 1;
  if (last == kCR) return 1;
  return line < linecount() - 1 && isspace_(last) ? 1 : 0;
}

int32_t tqfEditMul::linestartof(int32_t line) const { return mLines[static_cast<size_t>(line)].start; }

// The last offset the caret takes on the line. For "hello " wrapped as {0, 6} this is 5, before
// the blank. Neither this nor linestartof checks its index, so callers clamp the line first.
int32_t tqfEditMul::lineendof(int32_t line) const {
  const lineentry& l = mLines[static_cast<size_t>(line)];
  return l.start + l.length - lineend(line);
}

// The number of characters the line starting at text takes, its return, line feed or wrapping
// blank included. A fixed character count goes before no-wrap, and that before wrapping by width.
// For a length above 0 the answer is at least 1, which calcAllLineIndexes needs to get on through
// the text.
int32_t tqfEditMul::calcLineLength(const uchar* text, int32_t length) const {
  if (length <= 0) return 0;
  // The length up to and with the return at i (and its line feed).
  const auto afterreturn = [&](int32_t i) { return i + 1 < length && text[i + 1] == kLF ? i + 2 : i + 1; };
  if (mFixedLineChars > 0) {
    const int32_t n = mFixedLineChars;
    if (length <= n) {
      for (int32_t i = 0; i < length; i++)
        if (text[i] == kCR) return afterreturn(i);
      return length;
    }
    // With 10 characters a line, "hello world foo" has its last break among the first ten after
    // the blank at 5, so the line takes 6. Without a blank, or when not wrapping, the line is cut
    // at exactly n characters.
    int32_t lastbreak = 0;
    for (int32_t i = 0; i < n; i++) {
      if (text[i] == kCR) return afterreturn(i);
      if (!mNoWrap && isspace_(text[i])) lastbreak = i + 1;
    }
    return lastbreak > 0 ? lastbreak : n;
  }
  if (mNoWrap) {
    const auto* cr = static_cast<const uchar*>(std::memchr(text, kCR, static_cast<size_t>(length)));
    return cr ? afterreturn(static_cast<int32_t>(cr - text)) : length;
  }
  const std::vector<int32_t>& w = charwidths();
  const int32_t wrap = mWrapWidth;
  const int32_t space = std::max(w[' '], 1);
  // This many spaces fill the width; up to that index whole words are added at once, beyond it
  // single characters. The divisor is at least 1 whatever the font says of its blank.
  const int32_t most = wrap / space;
  // sum is the width up to segment, the start of what is not yet added; lastbreak is the length
  // the line gets if the next segment does not fit. With all characters 10 wide and a wrap width
  // of 50, "hello world" adds "hello" (50, fits), notes a break at 6, then finds 'w' too wide and
  // returns 6.
  int32_t sum = 0, lastbreak = 0, segment = 0;
  for (int32_t i = 0; i <= length; i++) {
    const bool end = i == length;
    const uchar c = end ? 0 : text[i];
    // Past the most spaces that fit, every character ends a segment (and
    // counts in it), so that long runs are cut at characters.
    const bool forced = !end && i > most && !isspace_(c) && c != kCR;
    if (!end && !forced && !isspace_(c) && c != kCR) continue;
    const int32_t to = forced ? i + 1 : i;
    for (int32_t k = segment; k < to; k++) sum += w[text[k]];
    if (sum > wrap) {
      if (lastbreak > 0) return lastbreak;
      // The first segment alone is too wide: as many characters as fit.
      int32_t k = to;
      while (k > 1 && sum > wrap) sum -= w[text[--k]];
      return std::max(k, 1);
    }
    if (end) return length;
    if (c == kCR) return afterreturn(i);
    // The blank is counted only after the width test, so one that falls at the edge hangs over it
    // instead of taking the word before it to the next line.
    if (c == ' ') sum += space;
    lastbreak = to == i ? i + 1 : to;
    segment = lastbreak;
  }
  return length;
}

void tqfEditMul::calcClientSizes() {
  if (mWindowless) return;
  if (!haswindow()) {
    mWrapWidth = mClientHeight = 0;
    return;
  }
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  // Rectangles include their right and bottom pixels, hence the + 1: a client area from 0 to 99 is
  // 100 wide and leaves 96 for text after the inset on both sides.
  mWrapWidth = client.right - client.left + 1 - 2 * kInsetH;
  mClientHeight = client.bottom - client.top + 2;
}

// Measures the whole text anew, for changes that can move every line (width, font, new text); an
// edit goes through insertChars and deleteChars instead. The loop runs once even for empty text,
// so the table always has an entry and back() may be used on it.
void tqfEditMul::calcAllLineIndexes(uchar setRange) {
  const std::string& t = gettext();
  const auto* text = reinterpret_cast<const uchar*>(t.data());
  const auto size = static_cast<int32_t>(t.size());
  mLines.clear();
  int32_t at = 0;
  do {
    const int32_t n = calcLineLength(text + at, size - at);
    mMeasuredLines++;
    mLines.push_back({at, n});
    at += n;
  } while (at < size);
  settlelastline();
  if (setRange) setScrollRange();
}

// Keeps the rule that a text ending in a return has an empty line after it, for the caret to stand
// on, and that no other empty line ends the table: "ab\r" gives {0, 3} and {3, 0}. The table must
// not be empty and its lines must already cover the text.
void tqfEditMul::settlelastline() {
  const std::string& t = gettext();
  const auto size = static_cast<int32_t>(t.size());
  const int32_t last = linecount() - 1;
  const lineentry& l = mLines.back();
  if (l.length > 0) {
    const auto c = static_cast<uchar>(t[static_cast<size_t>(l.start + l.length - 1)]);
    if (c == kCR || c == kLF) mLines.push_back({size, 0});
  } else if (last > 0) {
    const lineentry& before = mLines[static_cast<size_t>(last - 1)];
    const auto c = static_cast<uchar>(t[static_cast<size_t>(before.start + before.length - 1)]);
    // An empty line stands only after a return.
    if (c != kCR && c != kLF) mLines.pop_back();
  }
  assert(mLines.back().start + mLines.back().length == size);
}

// Measures lines again from first and passes characters between neighbours until the table agrees
// with the text. On entry the lines must adjoin and together cover the text; only their lengths
// may be out of date. Each step keeps them adjoining, so a line that comes out unchanged at or
// after stopLine proves the ones behind it unchanged too.
void tqfEditMul::rebuildIndexes(int32_t first, int32_t stopLine) {
  const std::string& t = gettext();
  const auto* text = reinterpret_cast<const uchar*>(t.data());
  const auto size = static_cast<int32_t>(t.size());
  int32_t changedfrom = -1, changedto = -1;
  // Gathers one range of lines to repaint; -1 means nothing changed so far, INT32_MAX as its end
  // means everything below, used when lines were added or removed and the rest moves up or down.
  const auto changed = [&](int32_t a, int32_t b) {
    changedfrom = changedfrom < 0 ? a : std::min(changedfrom, a);
    changedto = std::max(changedto, b);
  };
  for (int32_t i = std::max(first, 0); i < linecount();) {
    // This reference holds only until the table is erased from or inserted into, which is why the
    // line is looked up by index again after the erase.
    lineentry& l = mLines[static_cast<size_t>(i)];
    const int32_t now = calcLineLength(text + l.start, size - l.start);
    mMeasuredLines++;
    const int32_t old = l.length;
    if (now > old) {
      // The line grows over the next one.
      l.length = now;
      changed(i, i);
      if (i + 1 >= linecount()) break;
      lineentry& next = mLines[static_cast<size_t>(i + 1)];
      const int32_t taken = now - old;
      next.start += taken;
      next.length -= taken;
      if (next.length > 0) {
        changed(i, i + 1);
        i++;
        continue;
      }
      // The next line is swallowed whole; a negative rest means line i
      // took more than it held: line i then spans its old extent and the
      // swallowed line's and is measured again, reaching further.
      const int32_t rest = next.length;
      mLines.erase(mLines.begin() + i + 1);
      mLines[static_cast<size_t>(i)].length += rest;
      changed(i, INT32_MAX);
      if (rest == 0) i++;
    } else if (now < old) {
      // The line shrinks: what it gave up starts a line of its own.
      l.length = now;
      // {0, 8} shrunk to 6 becomes {0, 6} and {6, 2}. The short new line is measured next and
      // usually grows over the one after it, which carries the change down the paragraph.
      mLines.insert(mLines.begin() + i + 1, lineentry{l.start + now, old - now});
      changed(i, INT32_MAX);
      i++;
    } else {
      // Before stopLine an unchanged line proves nothing: the edit itself lies further on.
      if (i >= stopLine) break;
      i++;
    }
  }
  // Only the empty last line can come or go here, so a different count means repainting from the
  // end of the table.
  const int32_t before = linecount();
  settlelastline();
  if (linecount() != before) changed(linecount() - 1, INT32_MAX);
  if (changedfrom >= 0) invalLines(changedfrom, changedto);
}

void tqfEditMul::insertChars(int32_t pos, int32_t n) {
  // The text already holds the n characters at pos.
  const std::string& t = gettext();
  // The inserted characters are the whole text, so there are no earlier lines to adjust.
  if (static_cast<int32_t>(t.size()) == n || mLines.empty()) {
    calcAllLineIndexes(1);
    invalLines(0, INT32_MAX);
    return;
  }
  const int32_t line = findLine(pos);
  // All the new characters go to the line holding pos, however long that makes it, and the lines
  // behind only shift; rebuildIndexes then splits the line where needed. Inserting 3 at offset 6
  // into {0, 6}, {6, 4}, {10, 5} gives {6, 7} and {13, 5} before measuring.
  mLines[static_cast<size_t>(line)].length += n;
  for (size_t i = static_cast<size_t>(line) + 1; i < mLines.size(); i++) mLines[i].start += n;
  invalLines(line, line);
  // From the line before: a line feed typed after a return joins it.
  rebuildIndexes(line == 0 ? line : line - 1, line);
  setScrollRange();
}

void tqfEditMul::deleteChars(int32_t from, int32_t to) {
  // The characters from .. to (inclusive) are already gone from the text;
  // the table still describes the text with them.
  const int32_t f = findLine(from), g = findLine(to);
  const int32_t gone = to - from + 1;
  // Lines wholly behind the deletion only move up; their lengths stay until rebuildIndexes reaches
  // them.
  for (size_t i = static_cast<size_t>(g) + 1; i < mLines.size(); i++) mLines[i].start -= gone;
  if (f == g) {
    lineentry& l = mLines[static_cast<size_t>(f)];
    l.length -= gone;
    if (l.length > 0) invalLines(f, f);
    else {
      invalLines(f, INT32_MAX);
      mLines.erase(mLines.begin() + f);
    }
  } else {
    const lineentry& last = mLines[static_cast<size_t>(g)];
    const int32_t end = last.start + last.length;
    mLines[static_cast<size_t>(f)].length = end - mLines[static_cast<size_t>(f)].start - gone;
    invalLines(f, INT32_MAX);
    mLines.erase(mLines.begin() + f + 1, mLines.begin() + g + 1);
  }
  if (mLines.empty() || gettext().empty()) {
    calcAllLineIndexes(1);
    return;
  }
  // Measured from the line before, because a word shortened by the deletion may now fit at that
  // line's end. The index is limited since f itself may have been the last line and erased.
  const int32_t at = std::min(f, linecount() - 1);
  rebuildIndexes(at == 0 ? at : at - 1, at);
  setScrollRange();
}

// With 0 or less the lines go back to ending by width, or at returns only when not wrapping.
void tqfEditMul::setfixedlinechars(int32_t n) {
  mFixedLineChars = std::max(n, 0);
  calcAllLineIndexes(1);
  inval(nullptr);
}

// The sideways position goes back to 0 first: wrapped lines have no horizontal range, and an old
// position would mean nothing for the new layout.
void tqfEditMul::setnowrap(bool on) {
  mNoWrap = on;
  if (haswindow()) WNDsetScrollPos(hwnd(), kBarHorizontal, 0, 0);
  calcClientSizes();
  calcAllLineIndexes(1);
  inval(nullptr);
}

// ---------------------------------------------------------------- geometry

int32_t tqfEditMul::firstvisible() const {
  long pos = 0;
  if (haswindow()) WNDgetScrollPos(hwnd(), kBarVertical, &pos);
  return static_cast<int32_t>(pos);
}

// True when the last line shows whole, so callers take one off last on false. A height of 100 with
// lines of 20 gives first + 4 and true; with lines of 30 it gives first + 3, the cut line, and
// false. When not even one line fits the answer is true, so that first stays. The last line may
// lie beyond the table.
bool tqfEditMul::getVisLines(int32_t& first, int32_t& last) const {
  first = firstvisible();
  const int32_t h = lineheight();
  const int32_t n = mClientHeight / h;
  const bool exact = mClientHeight % h == 0;
  last = exact ? first + n - 1 : first + n;
  return exact || n == 0;
}

qrect tqfEditMul::getLineRect(int32_t line) const {
  qrect client{0, 0, -1, -1};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  const int32_t h = lineheight();
  // Relative to the scroll position, so a line above the view has a negative top. The rectangle
  // spans the full client width whatever the line holds.
  client.top = (line - firstvisible()) * h;
  client.bottom = client.top + h - 1;
  return client;
}

void tqfEditMul::invalLines(int32_t from, int32_t to) {
  if (!haswindow() || mWindowless) return;
  if (mChangedFrom >= 0 || mChangedTo >= 0) {
    // Held while an edit settles: repainted once afterwards.
    mChangedFrom = std::min(mChangedFrom, from);
    mChangedTo = std::max(mChangedTo, to);
    return;
  }
  // A background pattern does not repeat line by line, so nothing less than the whole field is
  // repainted.
  if (mPatternScroll) {
    inval(nullptr);
    return;
  }
  int32_t first = 0, last = 0;
  getVisLines(first, last);
  // Cut to the lines that show, which also keeps an INT32_MAX end out of the pixel arithmetic of
  // getLineRect.
  from = std::max(from, first);
  to = std::min(to, last);
  if (from > to) return;
  qrect r = getLineRect(from);
  r.bottom = getLineRect(to).bottom;
  inval(&r);
}

int32_t tqfEditMul::lineleft(int32_t line) const {
  // Without a window the rectangle is made up from the wrap width, so that taking the insets off
  // again leaves just that width: 96 gives a right edge of 99 and text from 2 to 97.
  qrect client{0, 0, -1, mWrapWidth + 2 * kInsetH - 1};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  const int32_t left = client.left + kInsetH, right = client.right - kInsetH;
  int32_t x = left;
  const int32_t j = textspec().justification;
  if (j != kJstLeft && line >= 0 && line < linecount()) {
    const std::string& t = gettext();
    const int32_t w = spanwidth(reinterpret_cast<const uchar*>(t.data()) + linestartof(line), lineendof(line) - linestartof(line));
    x = j == kJstRight ? right + 1 - w : (left + right) / 2 - w / 2;
  }
  long pos = 0;
  if (haswindow() && mNoWrap) WNDgetScrollPos(hwnd(), kBarHorizontal, &pos);
  return x - scrollunit(0) * static_cast<int32_t>(pos);
}

// In client coordinates, the scroll position already taken off. As findLine puts a boundary on the
// later line, the offset at a wrap gives the x of the next line's start.
int32_t tqfEditMul::offsetx(int32_t offset) const {
  const int32_t line = findLine(offset);
  const int32_t start = linestartof(line);
  const std::string& t = gettext();
  return lineleft(line) + spanwidth(reinterpret_cast<const uchar*>(t.data()) + start, std::max(offset - start, 0));
}

// With characters 10 wide from x 2, a point at 8 is past the first centre (7) but before the
// second (17) and gives the offset after the first character. Points right of the text give the
// line's visible end, never a place behind its return.
int32_t tqfEditMul::offsetatx(int32_t line, int32_t x) const {
  const std::vector<int32_t>& w = charwidths();
  const std::string& t = gettext();
  int32_t at = linestartof(line);
  const int32_t end = lineendof(line);
  int32_t left = lineleft(line);
  // The first character whose centre lies after x: the offset before it.
  while (at < end) {
    const int32_t cw = w[static_cast<uchar>(t[static_cast<size_t>(at)])];
    if (x < left + cw / 2) break;
    left += cw;
    at++;
  }
  return at;
}

int32_t tqfEditMul::offsetat(const qpoint& point) const {
  // A point above the field counts as the line before the first visible one. While the mouse drags
  // there, select moves the caret to that line and scrollTo brings it into view.
  const int32_t line = firstvisible() + (point.v >= 0 ? point.v / lineheight() : -1);
  if (line >= linecount()) return static_cast<int32_t>(gettext().size());
  return offsetatx(std::max(line, 0), point.h);
}

int32_t tqfEditMul::caret() const { return mCaretAt; }

qrect tqfEditMul::calcCaretRect() const {
  // The caret shows with nothing selected: the selection may have been set
  // by the entry field's own code, before the caret end follows it.
  const int32_t at = selfirst() == sellast() ? selfirst() : caret();
  qrect r = getLineRect(findLine(at));
  const int32_t x = offsetx(at);
  // Inserting, the caret is a bar one pixel wide just left of the character; overwriting, it
  // covers the character it would replace, or one pixel at the end of the text.
  r.left = x - (overwrite() ? 0 : 1);
  r.right = r.left;
  if (overwrite()) {
    const std::string& t = gettext();
    r.right = x + (at < static_cast<int32_t>(t.size()) ? charwidths()[static_cast<uchar>(t[static_cast<size_t>(at)])] : 1) - 1;
  }
  return r;
}

// Brings the system caret into line with the field; to be called after whatever moves the
// selection, the lines, the view or the focus. The caret is hidden while a selection is
// highlighted.
void tqfEditMul::checkcaret() {
  if (!haswindow() || mWindowless) return;
  if (!editable() || !hasfocus() || selfirst() != sellast() || (state(2) & kState2Design)) {
    WNDdestroyCaret(hwnd());
    return;
  }
  const qrect r = calcCaretRect();
  WNDcreateCaret(hwnd(), r.right - r.left + 1, r.bottom - r.top + 1);
  qpoint at{r.top, r.left};
  WNDsetCaretPos(&at);
  WNDshowCaret();
}

void tqfEditMul::setScrollRange() {
  if (!haswindow() || mWindowless) return;
  int32_t first = 0, last = 0;
  const bool whole = getVisLines(first, last);
  // Counts wholly visible lines only: 5 whole lines span 4 and get the 1 added, while 3 whole
  // lines and a cut one already span 3.
  const int32_t page = std::max(last - first + (whole ? 1 : 0), 1);
  WNDsetScrollRange(hwnd(), kBarVertical, 0, linecount(), page, 0);
  const int32_t unit = std::max(scrollunit(0), 1);
  if (mNoWrap && !(state(2) & kState2Design))
    WNDsetScrollRange(hwnd(), kBarHorizontal, 0, kScrollSpan / unit, std::max(mWrapWidth / unit, 1), 0);
  else WNDsetScrollRange(hwnd(), kBarHorizontal, 0, 0, 1, 0);
}

// Scrolls no further than it must to show one end of the range, to unless useFirst asks for from.
void tqfEditMul::scrollTo(int32_t from, int32_t to, uchar useFirst) {
  if (!haswindow() || mWindowless || (state(2) & kState2Design)) return;
  const int32_t offset = useFirst ? from : to;
  const int32_t line = findLine(offset);
  int32_t first = 0, last = 0;
  // A line cut at the bottom edge does not count as visible, so the caret is not left on half a
  // line.
  if (!getVisLines(first, last)) last--;
  last = std::max(last, first);
  // What waits to be painted is painted before the pixels move.
  const auto flushfirst = [this] {
    GDIsetFlush(false);
    WNDupdateWindow(hwnd());
    GDIsetFlush(true);
  };
  if (line < first || line > last) {
    flushfirst();
    scroll(hwnd(), kWMvScroll, kSBthumbPosition, line < first ? line : first + line - last, 1);
  }
  if (!mNoWrap) return;
  const int32_t x = offsetx(offset);
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const int32_t unit = std::max(scrollunit(0), 1);
  long pos = 0;
  WNDgetScrollPos(hwnd(), kBarHorizontal, &pos);
  long target = pos;
  // x already reflects the present position, so only the distance outside the edge is turned into
  // units, with one more to bring it clear: 30 pixels too far left at 12 a unit moves back 2 + 1.
  if (x < client.left + kInsetH) target = pos - (client.left + kInsetH - x) / unit - 1;
  else if (x > client.right - kInsetH) target = pos + (x - client.right + kInsetH) / unit + 1;
  if (target != pos) {
    flushfirst();
    scroll(hwnd(), kWMhScroll, kSBthumbPosition, std::max(target, 0L), 1);
  }
}

// ---------------------------------------------------------------- editing

void tqfEditMul::setlinkedview(bool on) {
  if (mLinkedView == on) return;
  mLinkedView = on;
  inval(nullptr);
}

// The anchor is the end that stays and the caret the end that moves, so the anchor may be the
// larger of the two; both are cut to the text. With no highlight before or after nothing is
// repainted, which keeps plain caret movement cheap.
void tqfEditMul::select(int32_t anchor, int32_t caret) {
  const auto size = static_cast<int32_t>(gettext().size());
  const int32_t oldfirst = selfirst(), oldlast = sellast();
  mAnchorAt = std::clamp(anchor, 0, size);
  mCaretAt = std::clamp(caret, 0, size);
  setSelection(mAnchorAt, mCaretAt);
  // What the highlight covered and covers now is repainted.
  if (oldfirst != oldlast || selfirst() != sellast())
    invalLines(findLine(std::min(oldfirst, selfirst())), findLine(std::max(oldlast, sellast())));
  scrollTo(mAnchorAt, mCaretAt, 0);
  checkcaret();
  selectionchanged();
}

void tqfEditMul::replaceSelection(const std::string& text) {
  const int32_t from = selfirst(), to = sellast();
  // While mChangedFrom is not -1, invalLines only widens the range. The call that began the hold
  // also ends it, so a nested one leaves it alone.
  const bool held = mChangedFrom < 0;
  if (held) mChangedFrom = INT32_MAX, mChangedTo = -1;
  // The lines follow each change as the text makes it: the selection goes,
  // then the new text comes.
  if (to > from) {
    tqfEdit::replaceSelection(std::string());
    if (gettext().empty()) {
      calcAllLineIndexes(1);
      mChangedFrom = 0, mChangedTo = INT32_MAX;
    } else {
      deleteChars(from, to - 1);
    }
  }
  if (!text.empty()) {
    setSelection(from, from);
    tqfEdit::replaceSelection(text);
    insertChars(from, static_cast<int32_t>(text.size()));
  }
  mAnchorAt = mCaretAt = sellast();
  if (held) {
    // The range is copied and the hold ended first; otherwise invalLines would store it again
    // instead of repainting.
    const int32_t a = mChangedFrom, b = mChangedTo;
    mChangedFrom = mChangedTo = -1;
    if (b >= 0) invalLines(a, b);
  }
  checkcaret();
  selectionchanged();
}

void tqfEditMul::typechar(uchar c) {
  if (!canReplaceSelection(c)) return;
  const auto size = static_cast<int32_t>(gettext().size());
  int32_t first = selfirst(), last = sellast();
  // Overwriting, the character after the selection goes too (a line end
  // stays).
  if (overwrite() && last < size && gettext()[static_cast<size_t>(last)] != '\r') last++;
  // Counts the text as it will be: 10 characters with 2 selected come to 10 - 2 + 1 = 9 after
  // typing, which a limit of 10 allows.
  if (size - (last - first) + 1 > maxchars()) {
    refuse();
    return;
  }
  // Taken before the text changes. Clearing the flag makes the characters that follow share this
  // undo point until the flag is set again.
  if (smCanSaveUndo && TickCount() - sUndoTime > kUndoPause) {
    saveUndoLines();
    smCanSaveUndo = false;
  }
  std::string one(1, static_cast<char>(c));
  if (uppercase() && c != kCR) uppc(reinterpret_cast<uchar*>(one.data()), 1, kCsetPlatform);
  setSelection(first, last);
  replaceSelection(one);
  scrollTo(selfirst(), caret(), 0);
  checkcaret();
}

void tqfEditMul::deletekey(bool forward) {
  int32_t first = selfirst(), last = sellast();
  const auto size = static_cast<int32_t>(gettext().size());
  // With nothing selected the key takes one character on its side. In "a\r\nb" Backspace at offset
  // 3 finds the line feed at 2 with the return before it and removes 1 to 3. At either end of the
  // text the range stays empty, and no undo point is spent on it.
  if (first == last) {
    const std::string& t = gettext();
    if (!forward && first > 0) {
      first--;
      // A return and its line feed go together.
      if (first > 0 && t[static_cast<size_t>(first)] == '\n' && t[static_cast<size_t>(first - 1)] == '\r') first--;
    } else if (forward && last < size) {
      last++;
      if (last < size && t[static_cast<size_t>(last - 1)] == '\r' && t[static_cast<size_t>(last)] == '\n') last++;
    }
  }
  if (first == last) return;
  saveUndoLines();
  const int32_t was = selfirst(), wasend = sellast(), refusals = refused();
  setSelection(first, last);
  replaceSelection(std::string());
  // A deletion refused leaves the selection as it was.
  if (refused() != refusals) select(was, wasend);
  scrollTo(selfirst(), caret(), 0);
  checkcaret();
}

// The text and its lines are saved together; the table kept must be the one of the text that
// saveUndo keeps, so this goes before any change to either.
void tqfEditMul::saveUndoLines() {
  saveUndo();
  mUndoLines = mLines;
  mHasUndoLines = true;
}

void tqfEditMul::undoLines() {
  if (!editable() || !hasundo()) return;
  if (mHasUndoLines) {
    // Swapped rather than copied, so the present lines stay at hand in mUndoLines for a following
    // undo.
    std::swap(mLines, mUndoLines);
    tqfEdit::undo();
  } else {
    tqfEdit::undo();
    calcAllLineIndexes(0);
  }
  setScrollRange();
  mAnchorAt = selfirst();
  mCaretAt = sellast();
  inval(nullptr);
  scrollTo(mAnchorAt, mCaretAt, 0);
  checkcaret();
}

// Moves the caret or the view for a navigation key and answers whether the key was one. Page keys,
// and arrows with control and option together, only scroll and leave the caret where it is.
bool tqfEditMul::movekey(vchar vk, bool shift, bool option, bool control) {
  const auto size = static_cast<int32_t>(gettext().size());
  const int32_t end = mCaretAt;
  const int32_t line = findLine(end);
  int32_t first = 0, last = 0;
  // Without shift the anchor comes along and nothing stays selected; with it the selection
  // stretches from the anchor. Any move but a vertical one sets the goal column anew.
  const auto moveto = [&](int32_t at, bool keepgoal = false) {
    const int32_t anchor = shift ? mAnchorAt : at;
    select(anchor, at);
    if (!keepgoal) mCaretGoalX = offsetx(at);
  };
  const auto scrolllines = [&](long target) {
    if (haswindow()) scroll(hwnd(), kWMvScroll, kSBthumbPosition, std::max(target, 0L), 1);
  };
  switch (vk) {
    case vkUp:
    case vkDown: {
      const bool up = vk == vkUp;
      if (control && option) {
        scrolllines(firstvisible() + (up ? -1 : 1));
        return true;
      }
      if (control) {
        // The first (last) wholly visible line's start; from there a page on.
        const bool whole = getVisLines(first, last);
        if (!whole) last--;
        last = std::clamp(last, first, linecount() - 1);
        int32_t target = up ? first : last;
        if (linestartof(std::clamp(target, 0, linecount() - 1)) == end)
          target += (up ? -1 : 1) * std::max(last - first + 1, 1);
        moveto(linestartof(std::clamp(target, 0, linecount() - 1)));
        return true;
      }
      if (option) {
        // The start of the paragraph before (after).
        int32_t l = line;
        // lineend counts a wrapping blank too, so the character itself has to be looked at to tell
        // a paragraph's end from a wrap.
        const auto endsreturn = [&](int32_t i) {
          return i >= 0 && i < linecount() && lineend(i) > 0 &&
                 gettext()[static_cast<size_t>(lineendof(i))] == '\r';
        };
        if (up) {
          l = line - 1;
          while (l > 0 && !endsreturn(l)) l--;
          int32_t p = l - 1;
          while (p > 0 && !endsreturn(p)) p--;
          l = p <= 0 ? (endsreturn(0) && l > 0 ? 1 : 0) : p + 1;
        } else {
          while (l < linecount() - 1 && !endsreturn(l)) l++;
          l = std::min(l + 1, linecount() - 1);
        }
        moveto(linestartof(std::max(l, 0)));
        return true;
      }
      if (selfirst() != sellast() && !shift) {
        // A selection collapses at its end.
        moveto(up ? selfirst() : sellast());
        return true;
      }
      const int32_t target = line + (up ? -1 : 1);
      if (target < 0 || target >= linecount()) {
        if (shift) {
          // No line to move to, so the selection runs to the end of the text; the goal becomes the
          // far left or right edge to match.
          mCaretGoalX = up ? 0 : 32766;
          select(mAnchorAt, up ? 0 : size);
        } else select(end, end);
        return true;
      }
      // A goal of 0 away from the text's start is taken as not set. Keeping the goal lets the
      // caret pass through a short line and return to its old column on a longer one.
      if (mCaretGoalX == 0 && end != 0) mCaretGoalX = offsetx(end);
      const int32_t goal = mCaretGoalX;
      moveto(offsetatx(target, goal), true);
      mCaretGoalX = goal;
      return true;
    }
    case vkPageUp:
    case vkPageDown: {
      const bool whole = getVisLines(first, last);
      const int32_t page = std::max(last - first + (whole ? 1 : 0), 1);
      scrolllines(first + (vk == vkPageUp ? -page : page));
      return true;
    }
    case vkLeft:
    case vkRight: {
      // In a right-to-left field the two keys change places.
      const bool left = (vk == vkLeft) != righttoleft();
      if (control && option) {
        if (mNoWrap && haswindow()) scroll(hwnd(), kWMhScroll, left ? kSBlineUp : kSBlineDown, 0, 1);
        return true;
      }
      if (control) {
        const int32_t from = findLine(left ? selfirst() : sellast());
        moveto(left ? linestartof(from) : lineendof(from));
        return true;
      }
      int32_t at = end, s = 0, e = 0;
      if (option) {
        if (left ? FLDEDgetLeftWord(gettext(), end, s, e) : FLDEDgetRightWord(gettext(), end, s, e))
          at = left ? s : e + 1;
      } else if (!shift && selfirst() != sellast()) {
        at = left ? selfirst() : sellast();
      } else {
        at = std::clamp(end + (left ? -1 : 1), 0, size);
        // The caret never stands between a return and its line feed.
        const std::string& t = gettext();
        if (at > 0 && at < size && t[static_cast<size_t>(at)] == '\n' && t[static_cast<size_t>(at - 1)] == '\r')
          at += left ? -1 : 1;
      }
      moveto(at);
      return true;
    }
    case vkHome:
      moveto(0);
      return true;
    case vkEnd:
      moveto(size);
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- the field

bool tqfEditMul::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  // Without the focus, and for messages other than a key going down, the entry field decides.
  if (msg != kWMkeyDown || k == nullptr || !hasfocus()) return tqfEdit::key(hwnd, msg, k, mayRunMethods);
  const vchar vk = k->getvchar();
  if (const uchar c = k->getpchar(); c >= 32 && !k->iscontrol()) {
    if (!editable()) return false;
    typechar(c);
    return true;
  }
  switch (vk) {
    case vkReturn:
      // A typed line end is a return alone, without a line feed. The key counts as used even when
      // the field cannot be edited.
      if (editable()) typechar(kCR);
      return true;
    case vkBackspace:
    case vkDelete:
      if (!editable()) return false;
      deletekey(vk == vkDelete);
      return true;
    default:
      break;
  }
  if (movekey(vk, k->isshift(), k->isoption(), k->iscontrol())) return true;
  return tqfEdit::key(hwnd, msg, k, mayRunMethods);
}

bool tqfEditMul::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (!editable() || (state(2) & kState2Design) || point == nullptr)
    return tqfEdit::mouse(hwnd, msg, k, point, mayRunMethods);
  int32_t at = offsetat(*point);
  switch (msg) {
    case kWMlButtonDown:
      mWordDrag = false;
      // A click with shift keeps the old anchor and stretches the selection to the point.
      select(k && k->isshift() ? mAnchorAt : at, at);
      mCaretGoalX = offsetx(at);
      // The button may have come up while the selection was set and shown, so a drag begins only
      // if it is still down.
      if (WNDmouseLeftButtonDown()) {
        WNDsetCapture(hwnd, kCaptureMouse);
        mDragging = true;
      }
      return true;
    case kWMlButtonDblClk: {
      int32_t s = 0, e = 0;
      if (FLDEDgetWord(gettext(), at, s, e)) {
        select(s, e + 1);
        mWordDrag = true;
        if (WNDmouseLeftButtonDown()) {
          WNDsetCapture(hwnd, kCaptureMouse);
          mDragging = true;
        }
      }
      // The entry field is called for what it does on a double click; its answer is dropped, and
      // the click always counts as handled.
      return tqfEdit::mouse(hwnd, msg, k, point, 0) || true;
    }
    case kWMmouseMove: {
      if (!mDragging || !WNDhasCapture(hwnd, kCaptureMouse)) break;
      int32_t s = 0, e = 0;
      // After a double click the drag goes by words: forward it takes the word under the point to
      // its end, backward to its start. The offset is held to the last character so that a point
      // past the text still finds the last word.
      if (mWordDrag && FLDEDgetWord(gettext(), std::min(at, static_cast<int32_t>(gettext().size()) - 1), s, e))
        at = mAnchorAt < at ? e + 1 : s;
      select(mAnchorAt, at);
      return true;
    }
    case kWMlButtonUp:
      if (!mDragging) break;
      mDragging = false;
      if (WNDhasCapture(hwnd, kCaptureMouse)) WNDreleaseCapture(kCaptureMouse);
      return true;
    default:
      break;
  }
  return tqfEdit::mouse(hwnd, msg, k, point, mayRunMethods);
}

// Nothing is erased ahead of painting: paint clears each line just before drawing it, which avoids
// flicker.
bool tqfEditMul::eraseBackGround(HWNDstruct*, HDCstruct*) { return true; }

bool tqfEditMul::eraseBackGroundRect(HWNDstruct* hwnd, HDCstruct* dc, qrect& r) {
  // The scrolled distance in pixels goes along so that a pattern can move with the text. Whether
  // there is a pattern is remembered for invalLines and scroll, which then repaint the whole
  // field.
  mPatternScroll = erasePatternRect(hwnd, dc, r, firstvisible() * lineheight()) != 0;
  return true;
}

bool tqfEditMul::scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) {
  const bool whole = mPatternScroll;
  const bool done = tqfEdit::scroll(hwnd, msg, code, position, notify);
  if (whole && haswindow()) {
    inval(nullptr);
    WNDupdateWindow(hwnd);
  }
  return done;
}

void tqfEditMul::setFlags() {
  tqfEdit::setFlags();
  // A read-only field is passed over by the Tab key and cannot become current. Set after the entry
  // field's own flags so that these two are added to them.
  if (isReadOnly()) state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

void tqfEditMul::paintline(HWNDstruct* hwnd, HDCstruct* dc, int32_t line, const qrect& r, bool selection) {
  const std::string& t = gettext();
  const auto* text = reinterpret_cast<const uchar*>(t.data());
  const int32_t start = linestartof(line), end = lineendof(line);
  const int32_t x = lineleft(line);
  if (selection) {
    // Cut to this line's visible part: for a line of 10 to 20 and a selection of 15 to 40 the
    // highlight starts at 15 and, unless this is the last line, runs on to the right edge.
    const int32_t from = std::clamp(selfirst(), start, end), to = std::clamp(sellast(), start, end);
    // A selection running over the line end shows to the right side.
    const bool pastend = sellast() > end && selfirst() <= end && line < linecount() - 1;
    if (from < to || pastend) {
      const int32_t left = x + spanwidth(text + start, from - start);
      const int32_t right = pastend ? r.right : x + spanwidth(text + start, to - start) - 1;
      // The fill comes before the text, then the selected characters are drawn once more over it
      // in the highlight's text colour; another order would cover them.
      theme::fill(dc, qrect{r.top, left, r.bottom, right}, GDIresolveColor(kHiliteColour));
    }
  }
  GDIsetTextColor(dc, GDIresolveColor(displaycolour()));
  // Long lines are drawn from the first character that shows.
  const std::vector<int32_t>& w = charwidths();
  int32_t from = start, fx = x;
  while (from < end && fx + w[text[from]] < r.left) fx += w[text[from++]];
  int32_t to = from, tx = fx;
  while (to < end && tx <= r.right) tx += w[text[to++]];
  if (to > from) GDIdrawText(dc, fx, r.top, text + from, static_cast<int16_t>(std::min(to - from, 32767)), kJstLeft);
  if (selection) {
    const int32_t a = std::clamp(selfirst(), from, to), b = std::clamp(sellast(), from, to);
    if (a < b) {
      GDIsetTextColor(dc, GDIresolveColor(kHiliteTextColour));
      GDIdrawText(dc, fx + spanwidth(text + from, a - from), r.top, text + a, static_cast<int16_t>(b - a), kJstLeft);
    }
  }
  (void)hwnd;
  mPaintedLines++;
}

bool tqfEditMul::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  if (state(2) & kState2Design) {
    qrect client;
    WNDgetClientRect(hwnd, &client);
    eraseBackGroundRect(hwnd, ps->dc, client);
    return tqfEdit::paint(hwnd, ps);
  }
  GDItextSpecStruct spec = textspec();
  // lineleft already works the justification into each line's x, so the drawing itself has to be
  // left-justified or it would be applied twice.
  spec.justification = kJstLeft;
  GDIstartText(ps->dc, &spec);
  int32_t first = 0, last = 0;
  getVisLines(first, last);
  const bool selection = hasfocus() && editable() && selfirst() < sellast();
  qrect client;
  WNDgetClientRect(hwnd, &client);
  for (int32_t line = first; line <= last; line++) {
    qrect r = getLineRect(line);
    if (r.bottom < ps->paint.top || r.top > ps->paint.bottom) continue;
    if (r.top > client.bottom) break;
    // Cleared before the test for the end of the table, so that rows below the last line lose what
    // was drawn there before.
    eraseBackGroundRect(hwnd, ps->dc, r);
    if (line >= linecount()) continue;
    paintline(hwnd, ps->dc, line, r, selection);
    // The mirrored selection of a linked view: every line holding part
    // of it.
    if (mLinkedView && !selection && selfirst() < sellast() && linestartof(line) < sellast() &&
        selfirst() <= lineendof(line))
      GDIinvertRect(ps->dc, &r);
  }
  // Below the last line's rectangle (the part of a line) the background.
  GDIendText(ps->dc, &spec);
  return true;
}

// Draws from the first line whatever the vertical scroll position, using the line table as it
// stands, so the lines must have been laid out already.
void tqfEditMul::paintBox(HDCstruct* dc, const qrect& box, int32_t dx, int32_t dy) {
  GDItextSpecStruct spec = textspec();
  spec.justification = kJstLeft;
  GDIstartText(dc, &spec);
  const int32_t h = lineheight();
  GDIsetTextColor(dc, GDIresolveColor(displaycolour()));
  const std::string& t = gettext();
  const auto* text = reinterpret_cast<const uchar*>(t.data());
  qrect saved{};
  GDIgetClipRect(dc, &saved);
  for (int32_t line = 0; line < linecount(); line++) {
    const int32_t top = box.top + dy + line * h;
    if (top > box.bottom) break;
    const int32_t start = linestartof(line), end = lineendof(line);
    // Lines are drawn whole; the box's clip keeps them in it.
    qrect clip{top, box.left, std::min(top + h - 1, box.bottom), box.right};
    // Each line starts from the saved clip again; intersecting with the last line's clip instead
    // would leave nothing to draw in.
    GDIsetClipRect(dc, &saved);
    GDIintersectClipRect(dc, &clip);
    if (end > start) GDIdrawText(dc, lineleft(line) + box.left + dx, top, text + start, static_cast<int16_t>(std::min(end - start, 32767)), kJstLeft);
  }
  GDIsetClipRect(dc, &saved);
  GDIendText(dc, &spec);
}

void tqfEditMul::setTmpData(const std::string& text) { settext(text); }

// No line of the old table can be relied on for a wholly new text, so everything is measured again
// and both caret and view go to the start.
void tqfEditMul::textreplaced() {
  mAnchorAt = mCaretAt = 0;
  calcClientSizes();
  calcAllLineIndexes(1);
  if (haswindow() && !mWindowless) WNDsetScrollPos(hwnd(), kBarVertical, 0, 0);
  checkcaret();
}

void tqfEditMul::dataChanged(uchar redraw) {
  calcClientSizes();
  // The lines are made to fit the new text before the entry field acts on the change, as anything
  // it paints goes by them. The scroll range is set once, here or in the next line.
  calcAllLineIndexes(redraw);
  if (!redraw) setScrollRange();
  tqfEdit::dataChanged(redraw);
  mAnchorAt = selfirst();
  mCaretAt = sellast();
  checkcaret();
}

void tqfEditMul::setFocus() {
  tqfEdit::setFocus();
  // From here undoLines has a table to swap in: the lines as they were when the focus came.
  mUndoLines = mLines;
  mHasUndoLines = true;
  checkcaret();
}

void tqfEditMul::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  // Made current, the multi-line field keeps its caret where it was.
  if (replacement == nullptr && code == kFevGoCurrent) {
    // Goes past tqfEdit::sendc, whose choice of a selection would move the caret.
    tqfld::sendc(code, key, replacement);
    return;
  }
  tqfEdit::sendc(code, key, replacement);
  // The selection the entry field chose (select all, a queued click).
  if (selfirst() != std::min(mAnchorAt, mCaretAt) || sellast() != std::max(mAnchorAt, mCaretAt)) {
    mAnchorAt = selfirst();
    mCaretAt = sellast();
    inval(nullptr);
    checkcaret();
  }
}

intptr_t tqfEditMul::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  const bool command = message == kMsgEditCommand && wParam == kEditMenu;
  const bool context = message == kMsgContextLine;
  const int32_t line = context ? contextlineof(wParam, lParam) : 0;
  if (context && line == kCtxLineExtra) {
    // The multi-line menu's seventh line: the built-in Paste From File.
    constexpr int32_t kPasteFromFile = 65;
    if (gstack) gstack->push(new (std::nothrow) tqcGnum(kPasteFromFile));
    return 1;
  }
  // Undo is handled here and not passed on, since the line table has to go back together with the
  // text.
  if ((command && lParam == kCmdUndo) || (context && line == kCtxLineUndo)) {
    undoLines();
    return 1;
  }
  // The commands that change the text take their undo point with the lines.
  const bool changes = (command && (lParam == kCmdCut || lParam == kCmdPaste || lParam == kCmdClear)) ||
                       (context && (line == kCtxLineCut || line == kCtxLinePaste || line == kCtxLineClear));
  // Copied before the entry field runs the command, because afterwards mLines describes the
  // changed text.
  const std::vector<lineentry> before = changes ? mLines : std::vector<lineentry>();
  const intptr_t answer = tqfEdit::WndProc(message, wParam, lParam);
  if (command || context) {
    if (changes) {
      mUndoLines = before;
      mHasUndoLines = true;
    }
    // The entry field sets only the selection, for instance on selecting all, so the anchor and
    // caret are taken from it when they no longer match.
    if (selfirst() != std::min(mAnchorAt, mCaretAt) || sellast() != std::max(mAnchorAt, mCaretAt)) {
      mAnchorAt = selfirst();
      mCaretAt = sellast();
    }
    scrollTo(mAnchorAt, mCaretAt, 0);
    checkcaret();
  }
  return answer;
}

uint32_t tqfEditMul::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                             unsigned long extra) {
  if (msg == kWMposChanged && haswindow() && !mWindowless) {
    const auto* pos = reinterpret_cast<const WNDwindowPosStruct*>(lParam);
    // A window only moved, with neither size nor frame changed, keeps its layout and needs none of
    // this.
    if (pos == nullptr || (pos->flags & kSWPnoSize) == 0 || (pos->flags & kSWPframeChanged)) {
      const int32_t wrap = mWrapWidth;
      calcClientSizes();
      // Only a new width lays the lines out again.
      if (wrap != mWrapWidth && !mNoWrap) {
        calcAllLineIndexes(1);
        inval(nullptr);
      } else setScrollRange();
    }
    const uint32_t answer = tqfEdit::WndProc(hwnd, msg, wParam, lParam, extra);
    checkcaret();
    return answer;
  }
  if (msg == kWMeraseBkgnd) return 1;
  const uint32_t answer = tqfEdit::WndProc(hwnd, msg, wParam, lParam, extra);
  if (msg == kMsgTextSpecChanged) {
    // Widths and line height may both be different now, so no stored line length holds.
    calcAllLineIndexes(1);
    inval(nullptr);
    checkcaret();
  }
  return answer;
}

bool tqfEditMul::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                          fldval& result) {
  if (subItem == 0 && attribute == kAttHScroll && (operation == kOpGet || operation == kOpAssign)) {
    if (operation == kOpAssign) {
      fldval v;
      // Without a usable parameter the assignment fails before the field is marked as modified.
      if (item == nullptr || !item->getparmval(1, params, v)) return false;
      modified(1);
      const bool on = v.getlong() != 0;
      setscrollstyle(on ? 0x100000u | (hasscrollbar(true) ? 0x200000u : 0u) : (hasscrollbar(true) ? 0x200000u : 0u));
      if (haswindow()) {
        const unsigned long style = WNDgetWindowLong(hwnd(), kLongStyle);
        WNDsetWindowLong(hwnd(), kLongStyle, on ? style | kWShScroll : style & ~static_cast<unsigned long>(kWShScroll));
      }
      // After the window's style is set, because setnowrap measures the client area and lays out
      // the lines in it.
      setnowrap(on);
    }
    result.setlong(operation == kOpGet ? (mNoWrap ? 1 : 0) : 1);
    return true;
  }
  if (subItem == 0 && operation == kOpGet) {
    int32_t first = 0, last = 0;
    switch (attribute) {
      case kAttFirstVisible:
        // Answers count characters from 1: a top line starting at offset 40 gives 41. The line is
        // held to the table, as the scroll position can lie past its last entry.
        result.setlong(linestartof(std::min(firstvisible(), linecount() - 1)) + 1);
        return true;
      case kAttLastVisible: {
        if (!getVisLines(first, last)) last--;
        last = std::clamp(last, 0, linecount() - 1);
        // The last whole line's final character counted from 1, its line end included: {40, 12}
        // covers characters 41 to 52 and gives 52.
        result.setlong(mLines[static_cast<size_t>(last)].start + mLines[static_cast<size_t>(last)].length);
        return true;
      }
      case kAttMultiLine:
        result.setlong(1);
        return true;
      default:
        break;
    }
  }
  return tqfEdit::udAttrib(item, attribute, operation, subItem, params, result);
}
