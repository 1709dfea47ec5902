// The cell editors of the grids and the entry fields, drop list and combo
// box they are made of: text editing by keys, the drop-down list, and the
// string grid's rules for which keys move between cells and how the text
// sits in a cell taller than the font.

#include <algorithm>
#include <cstring>

#include "components/webgrid/webgrid.h"

namespace webgrid {

namespace {

// Turns keys, clicks and edit menu commands into changes of a cell's text or of a list's current
// line. Typing, deleting, cutting and pasting end in replaceSelection, and painting, clicks and
// the caret all rely on gridTextLines for the layout, so they agree on where lines break. Drop
// lists keep their own copy of a list and report the end of a drop-down through WndProc, where the
// grid's editors hand it to the grid. The grid editors first pick out the keys that move between
// cells and give them to doCellKey; what is left goes to the plain field. A field's mBox has to be
// set before it is painted or clicked.
constexpr int32_t kArrowWidth = 12;
// The clipboard's text kind.
constexpr int16_t kClipboardText = 0;
// Pixels kept free at each side of the text, so that a caret at either end stays inside the box.
// With a box from 0 to 99 and a left margin of 1, text starts at 3 and has 97 - 3 = 94 pixels to
// wrap in.
constexpr int32_t kCaretGap = 2;
// Show commands of the window layer.
constexpr uint32_t kHide = 0, kShow = 5;

// Also rejects a null key, so callers may dereference key once this has returned true.
bool isKeyDown(uint32_t msg, const EXTwndKey* key) { return msg == kMsgKeyDown && key; }
// Typed characters and virtual keys share the character member, so the flag has to be tested with
// the code; otherwise a typed byte could pass for a key of the same number.
bool isVirtual(const EXTwndKey* key, uint8_t vk) {
  return key && (key->flags & EXTwndKey::kVirtual) && key->character == vk;
}
// Does not test for null: call it only after isKeyDown or a like test.
bool withControl(const EXTwndKey* key) { return key->flags & EXTwndKey::kControl; }

// A negative length counts as empty, because turned into a size_t it would ask for a huge string.
std::string cellText(const EXTfldval& v) {
  uint8_t buffer[kMaxCellText];
  int32_t length = 0;
  v.getChar(sizeof buffer, buffer, length);
  return std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(std::max(0, length)));
}

// Empty text is answered without touching dc. The length is capped before it is narrowed to 16
// bits, and drawText uses the same cap, so what is measured is what is drawn.
int32_t textWidth(HDCstruct* dc, const std::string& t) {
  return t.empty() ? 0
                   : GDItextWidth(dc, reinterpret_cast<uint8_t*>(const_cast<char*>(t.data())),
                                  static_cast<int16_t>(std::min<size_t>(t.size(), kMaxCellText)));
}

void drawText(HDCstruct* dc, int32_t x, int32_t y, const std::string& t) {
  if (t.empty()) return;
  GDIdrawText(dc, x, y, reinterpret_cast<uint8_t*>(const_cast<char*>(t.data())),
              static_cast<int16_t>(std::min<size_t>(t.size(), kMaxCellText)), 0);
}

}  // namespace

std::vector<gridTextLine> gridTextLines(HDCstruct* dc, const std::string& text, int32_t width, bool wrap) {
  std::vector<gridTextLine> out;
  const auto fits = [&](size_t from, size_t to) { return textWidth(dc, text.substr(from, to - from)) <= width; };
  for (size_t start = 0;;) {
    size_t stop = text.find('\r', start);
    if (stop == std::string::npos) stop = text.size();
    size_t at = start;
    // Ends in every case: each pass takes at least one character, even one wider than the width,
    // and an empty rest measures 0 and fits. A width of 0 or less turns wrapping off.
    while (wrap && width > 0 && !fits(at, stop)) {
      // The longest start that fits (one character at least), broken
      // after its last space when it has one.
      size_t fit = at + 1, space = std::string::npos;
      // Stops at the first start that is too wide. The place kept for a space is the one after it,
      // so the space stays at the end of the upper line.
      for (size_t i = at + 1; i <= stop && fits(at, i); ++i) {
        fit = i;
        if (text[i - 1] == ' ') space = i;
      }
      // With room for four characters, "ab cd" gives fit 4 and space 3, so the lines are 0 to 3
      // and 3 to 5. Without a space the cut would be at 4, within the word.
      const size_t cut = space != std::string::npos && space < fit + 1 ? space : fit;
      // The end of a wrapped line is also the start of the next one. The flag lets callers decide
      // which of the two a caret at that offset belongs to.
      out.push_back({static_cast<int32_t>(at), static_cast<int32_t>(cut), true});
      at = cut;
    }
    out.push_back({static_cast<int32_t>(at), static_cast<int32_t>(stop), false});
    if (stop >= text.size()) return out;
    start = stop + 1;
  }
}

// ---------------------------------------------------------------- entry field

std::vector<gridTextLine> tqfEdit::lines(HDCstruct* dc, const qrect& r) const {
  const std::string all(mText.begin(), mText.end());
  return gridTextLines(dc, all, r.right - kCaretGap - (r.left + mLeftMargin + kCaretGap), mWrap);
}

// Text wider than the room starts at the left edge whatever the alignment, so its beginning stays
// visible. With left at 3, the right limit at 97 and text 40 wide, room is 54: right-aligned text
// starts at 57, centred text at 30.
int32_t tqfEdit::lineLeft(HDCstruct* dc, const qrect& r, const std::string& line) const {
  const int32_t left = r.left + mLeftMargin + kCaretGap;
  if (mAlignment != kAlignRight && mAlignment != kAlignCentre) return left;
  const int32_t room = r.right - kCaretGap - left - textWidth(dc, line);
  return left + std::max(0, mAlignment == kAlignRight ? room : room / 2);
}

void tqfEdit::setDefaults() {
  tqfBaseFld::setDefaults();
  mLeftMargin = 1;
}

// Until the field has been given a box with some width there is nothing to redraw, and the call
// does nothing.
void tqfEdit::inval() {
  if (mBox.right > mBox.left) {
    qrect r = mBox;
    WNDinvalidateRect(mHwnd, &r);
  }
}

void tqfEdit::killFocus() {
  tqfBaseFld::killFocus();
  mUndo.clear();
}

// Start may lie after end and is kept that way; users of the pair take its minimum and maximum.
// Clamping keeps both within the text, which replaceSelection needs for its erase.
void tqfEdit::setSelection(int32_t start, int32_t end) {
  const auto length = static_cast<int32_t>(mText.size());
  mSelStart = std::clamp(start, 0, length);
  mSelEnd = std::clamp(end, 0, length);
  inval();
}

// Cuts the text at kMaxCellText and puts the caret at its end. It leaves the modified flag alone,
// so loading a cell does not count as an edit.
void tqfEdit::setText(const uint8_t* chars, int32_t length) {
  mText.assign(chars, chars + std::clamp<int32_t>(length, 0, static_cast<int32_t>(kMaxCellText)));
  mSelStart = mSelEnd = static_cast<int32_t>(mText.size());
  inval();
}

// With a count of 0 this is a plain delete. Replacing 2 to 5 of a ten-character text by two
// characters leaves nine and puts the caret at 4. The characters must not lie in mText itself,
// since the erase moves them before they are inserted.
void tqfEdit::replaceSelection(const uint8_t* chars, size_t count) {
  const auto from = static_cast<size_t>(std::min(mSelStart, mSelEnd));
  const auto to = static_cast<size_t>(std::max(mSelStart, mSelEnd));
  // Checked before the erase, so text that would grow too long leaves both the content and the
  // selection untouched instead of being cut.
  if (mText.size() - (to - from) + count > kMaxCellText) return;
  mText.erase(mText.begin() + static_cast<std::ptrdiff_t>(from), mText.begin() + static_cast<std::ptrdiff_t>(to));
  mText.insert(mText.begin() + static_cast<std::ptrdiff_t>(from), chars, chars + count);
  mSelStart = mSelEnd = static_cast<int32_t>(from + count);
  inval();
}

// Only a button press places the caret; other mouse messages are answered 0. Nothing may return
// between WNDstartDraw and WNDendDraw, or the context would stay open.
intptr_t tqfEdit::mouse(HWNDstruct*, uint32_t msg, EXTwndKey*, qpoint* pt) {
  if (msg != kMsgLButtonDown || !pt) return 0;
  HDCstruct* dc = WNDstartDraw(mHwnd);
  if (!dc) return 0;
  // The line under the point, then the character whose middle the point
  // lies before (the text's end past the last).
  const std::string all(mText.begin(), mText.end());
  // The same line height as in paintBox, so that a click lands on the line drawn under it.
  const int32_t lineHeight = std::max(GDIfontHeight(dc), lineStep());
  const int32_t line = firstLine() + std::max(0, (pt->v - mBox.top - mTextTop) / std::max(1, lineHeight));
  const std::vector<gridTextLine> shown = lines(dc, mBox);
  // A click below the text takes the last line.
  const gridTextLine& hit = shown[static_cast<size_t>(std::min<int32_t>(line, static_cast<int32_t>(shown.size()) - 1))];
  const auto start = static_cast<size_t>(hit.start), stop = static_cast<size_t>(hit.end);
  const int32_t x = pt->h - lineLeft(dc, mBox, all.substr(start, stop - start));
  size_t at = start;
  while (at < stop) {
    const int32_t before = textWidth(dc, all.substr(start, at - start));
    const int32_t after = textWidth(dc, all.substr(start, at + 1 - start));
    // For a character drawn from 20 to 28 the middle is 24: x = 23 puts the caret before it, x =
    // 24 after it. Whole starts of the line are measured, as paintBox does, rather than widths
    // added up.
    if (x < (before + after) / 2) break;
    ++at;
  }
  WNDendDraw(mHwnd, dc);
  mSelStart = mSelEnd = static_cast<int32_t>(at);
  inval();
  return 1;
}

// Answers 1 for a key it used and 0 for one the caller may still act on. A disabled field refuses
// typing and deleting but still lets the caret move.
intptr_t tqfEdit::key(HWNDstruct*, uint32_t msg, EXTwndKey* key) {
  if (!isKeyDown(msg, key)) return 0;
  const auto length = static_cast<int32_t>(mText.size());
  if (!(key->flags & EXTwndKey::kVirtual)) {
    // A character with the command key is a command, not typing.
    if (key->character < 32 || withControl(key) || mDisabled) return 0;
    replaceSelection(&key->character, 1);
    return 1;
  }
  const bool empty = mSelStart == mSelEnd;
  switch (key->character) {
    case kVkBackspace:
      if (mDisabled) return 0;
      // With no selection, the character before the caret is selected first and then removed as a
      // selection would be. At the text's start nothing is removed, yet the key counts as used.
      // Delete does the same forwards.
      if (empty && mSelStart > 0) --mSelStart;
      replaceSelection(nullptr, 0);
      return 1;
    case kVkDelete:
      if (mDisabled) return 0;
      if (empty && mSelEnd < length) ++mSelEnd;
      replaceSelection(nullptr, 0);
      return 1;
    // A selection collapses to its near end without a further step: with 2 to 5 selected, Left
    // goes to 2 and Right to 5. A lone caret at 5 goes to 4 or 6, within the text.
    case kVkLeft: mSelStart = mSelEnd = empty ? std::max(0, mSelStart - 1) : std::min(mSelStart, mSelEnd); break;
    case kVkRight: mSelStart = mSelEnd = empty ? std::min(length, mSelEnd + 1) : std::max(mSelStart, mSelEnd); break;
    case kVkHome: mSelStart = mSelEnd = 0; break;
    case kVkEnd: mSelStart = mSelEnd = length; break;
    default: return 0;
  }
  inval();
  return 1;
}

// Draws each line in full and then its selected part again over the highlight. The clip keeps long
// lines inside the box and is cleared at the end, as the caller may go on drawing with the same
// context.
void tqfEdit::paintBox(HDCstruct* dc, const qrect& r) {
  fill(dc, r, mBackColor);
  qrect clip = r;
  GDIintersectClipRect(dc, &clip);
  // Line by line (lines end at a return), the first shown at the top.
  const std::string all(mText.begin(), mText.end());
  const int32_t fontHeight = GDIfontHeight(dc);
  const int32_t lineHeight = std::max(fontHeight, lineStep());
  const int32_t from = std::min(mSelStart, mSelEnd), to = std::max(mSelStart, mSelEnd);
  const std::vector<gridTextLine> shown = lines(dc, r);
  const bool adjust = adjustHighlightRect(), oneLine = shown.size() == 1;
  for (size_t n = 0; n < shown.size(); ++n) {
    const int32_t line = static_cast<int32_t>(n), start = shown[n].start, stop = shown[n].end;
    const auto end = static_cast<size_t>(stop);
    const int32_t y = r.top + mTextTop + (line - firstLine()) * lineHeight;
    if (line >= firstLine() && y <= r.bottom) {
      const std::string t = all.substr(static_cast<size_t>(start), end - static_cast<size_t>(start));
      const int32_t x = lineLeft(dc, r, t);
      // Gives the x of a text offset, clamped to this line, so a selection over several lines is
      // highlighted piece by piece. For a line from 10 to 20 and a selection from 5 to 14, the
      // highlight covers its first four characters.
      const auto at = [&](int32_t i) { return x + textWidth(dc, t.substr(0, static_cast<size_t>(std::clamp(i - start, 0, stop - start)))); };
      const int32_t bottom = std::min(r.bottom, y + fontHeight);
      // The highlight: one line high when adjusted, the box's height for
      // a text of one line, else the font's.
      const int32_t hiTop = adjust || !oneLine ? y : r.top;
      const int32_t hiBottom = adjust ? std::min(r.bottom, y + lineHeight - 1) : oneLine ? r.bottom : bottom;
      const bool selected = mHasFocus && from != to && from <= stop && to >= start;
      // Rectangles include their right and bottom edges, so the highlight ends one pixel before
      // the next character.
      if (selected) fill(dc, qrect{hiTop, at(from), hiBottom, at(to) - 1}, kColourHighlight);
      GDIsetTextColor(dc, GDIgetRealColor(mTextSpec.colour));
      drawText(dc, x, y, t);
      // The selected characters again in the highlight's text colour.
      if (selected) {
        const size_t first = static_cast<size_t>(std::clamp(from - start, 0, stop - start));
        const size_t last = static_cast<size_t>(std::clamp(to - start, 0, stop - start));
        GDIsetTextColor(dc, GDIgetRealColor(kColourHighlightText));
        drawText(dc, at(from), y, t.substr(first, last - first));
      }
      // The caret at a break is the next line's.
      const bool caretHere = from >= start && (from < stop || (from == stop && !shown[n].wrapped));
      // Equal left and right edges make a caret one pixel wide. It is drawn only with the focus
      // and without a selection.
      if (mHasFocus && from == to && caretHere) fill(dc, qrect{y, at(from), bottom, at(from)}, mTextSpec.colour);
    }
  }
  GDIclearClip(dc);
}

void tqfEdit::editMenuState(editState& state) {
  const bool selected = mSelStart != mSelEnd;
  state.enabled[kEditCut] = state.enabled[kEditCopy] = state.enabled[kEditClear] = selected ? 1 : 0;
  state.enabled[kEditPaste] = ECOclipboardHasFormat(kClipboardText) ? 1 : 0;
  state.enabled[kEditSelectAll] = mText.empty() ? 0 : 1;
  state.enabled[kEditUndo] = 0;  // the editor keeps no undo
  // A read-only field's text may be copied, never changed.
  if (mDisabled) state.enabled[kEditCut] = state.enabled[kEditPaste] = state.enabled[kEditClear] = 0;
}

void tqfEdit::editCommand(int32_t command) {
  const auto from = static_cast<size_t>(std::min(mSelStart, mSelEnd));
  const auto to = static_cast<size_t>(std::max(mSelStart, mSelEnd));
  // Repeats the rule of editMenuState, because a command arrives as a message of its own, whatever
  // state the menu was last given.
  if (mDisabled && (command == kEditCut || command == kEditPaste || command == kEditClear)) return;
  switch (command) {
    case kEditCut:
    case kEditCopy: {
      // Without a selection the command ends here, so the clipboard keeps what it holds.
      if (from == to) return;
      qHandleInfo** h = HANglobalAlloc(static_cast<int32_t>(to - from), 0);
      // Leaving here also skips the delete of a cut, so text that could not be put in a handle is
      // not removed.
      if (!h) return;
      std::memcpy(HANglobalData(h), mText.data() + from, to - from);
      ECOclipboardSetText(h);
      HANglobalFree(h);
      if (command == kEditCut) replaceSelection(nullptr, 0);
      return;
    }
    case kEditPaste: {
      qHandleInfo** h = nullptr;
      if (!ECOclipboardGetText(h) || !h) return;
      const int32_t n = HANglobalLength(h);
      const uint8_t* data = HANglobalData(h);
      // A line of text: up to its first line end.
      const uint8_t* end = data ? std::find_if(data, data + std::max(0, n), [](uint8_t c) { return c == '\r' || c == '\n'; })
                                : nullptr;
      // Text that begins with a line end pastes no characters but still removes the selection. A
      // line too long for the cell is refused whole by replaceSelection.
      if (data) replaceSelection(data, static_cast<size_t>(end - data));
      HANglobalFree(h);
      return;
    }
    case kEditClear: replaceSelection(nullptr, 0); return;
    case kEditSelectAll: setSelection(0, static_cast<int32_t>(mText.size())); return;
    default: return;
  }
}

// ---------------------------------------------------------------- multi-line entry field

intptr_t tqfEditMul::key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) {
  // Return and Enter reach this branch only in an enabled multi-line field; elsewhere they fall to
  // tqfEdit::key, which leaves them unused.
  if (isKeyDown(msg, key) && mMultiLine && !mDisabled && (isVirtual(key, kVkReturn) || isVirtual(key, kVkEnter))) {
    // A return, because that is the character gridTextLines breaks lines at.
    const uint8_t lineEnd = '\r';
    replaceSelection(&lineEnd, 1);
    return 1;
  }
  return tqfEdit::key(hwnd, msg, key);
}

intptr_t tqfEditMul::WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  // The grid paints the editor's window and hands it the keys: only the
  // key and edit menu messages come this way.
  if (msg == kMsgKeyDown || msg == kMsgKeyUp) return key(hwnd, msg, reinterpret_cast<EXTwndKey*>(lParam));
  (void)eci;
  // Messages that are neither keys nor the edit menu's are answered 0 and not passed on to the
  // base field's procedure.
  if (wParam != kOfEditMenu) return 0;
  if (msg == kMsgEditState && lParam) editMenuState(*reinterpret_cast<editState*>(lParam));
  else if (msg == kMsgEditCommand) editCommand(static_cast<int32_t>(lParam));
  else return 0;
  return 1;
}

// Offsets are in pixels: getVisLines divides the vertical one by the line height. Negative values
// become 0, and there is no upper limit here.
void tqfEditMul::scrollTo(int32_t h, int32_t v, uint8_t redraw) {
  mHScroll = std::max(0, h);
  mVScroll = std::max(0, v);
  if (redraw) inval();
}

// A drawing context is taken only for wrapping, the one case that measures text. If none can be
// had, the lines are those of the returns alone, which is why a null context may be passed on.
std::vector<gridTextLine> tqfEditMul::shownLines() const {
  HDCstruct* dc = mWrap && mHwnd ? WNDstartDraw(mHwnd) : nullptr;
  const std::vector<gridTextLine> out =
      dc ? lines(dc, mBox) : gridTextLines(nullptr, std::string(mText.begin(), mText.end()), 0, false);
  if (dc) WNDendDraw(mHwnd, dc);
  return out;
}

int32_t tqfEditMul::caretLine() const {
  const std::vector<gridTextLine> shown = shownLines();
  for (size_t n = 0; n < shown.size(); ++n)
    if (mSelEnd < shown[n].end || (mSelEnd == shown[n].end && !shown[n].wrapped)) return static_cast<int32_t>(n);
  return static_cast<int32_t>(shown.size()) - 1;
}

int32_t tqfEditMul::lineCount() const { return static_cast<int32_t>(shownLines().size()); }

int32_t tqfEditMul::getVisLines(HWNDstruct*, int32_t& first, int32_t& count) {
  const int32_t height = mBox.bottom - mBox.top + 1;
  first = mLineHeight > 0 ? mVScroll / mLineHeight : 0;
  count = std::max(1, std::min(lineCount() - first, mLineHeight > 0 ? height / mLineHeight : 1));
  return 1;
}

// ---------------------------------------------------------------- drop list

tqfDroplist::~tqfDroplist() { dropownlist(mList); }

// An open list is redrawn along with its box. In a pop-up the whole pop-up is invalidated; in the
// own window the rectangle is stretched below the box by the full mLinesShown lines and the two
// frame pixels.
void tqfDroplist::inval() {
  qrect r = mBox;
  if (mOpen && mPopup) WNDinvalidateRect(mPopup, nullptr);
  else if (mOpen) getPopUpRect(&r), r.top = mBox.top, r.bottom = mBox.bottom + mLinesShown * mLineHeight + 2;
  if (r.right > r.left) WNDinvalidateRect(mHwnd, &r);
}

// Shows or hides according to mOpen, so callers set mOpen first. Without a pop-up window there is
// nothing to place, and paintBox draws the list below the box.
void tqfDroplist::placePopup() {
  if (!mPopup) return;
  if (!mOpen) {
    WNDshowWindow(mPopup, kHide);
    return;
  }
  // Below the box, in the pop-up's parent's coordinates.
  qrect pop;
  getPopUpRect(&pop);
  // A short list gets a short pop-up. With the box ending at 20 and three lines of 15, the pop-up
  // runs from 21 to 67: 47 pixels, 45 for the lines and one at the top and bottom for the frame.
  const int32_t shown = std::min<int32_t>(mLinesShown, mList ? mList->rowCnt() : 0);
  qrect r{mBox.bottom + 1, pop.left, mBox.bottom + 1 + shown * mLineHeight + 1, pop.right};
  WNDmapWindowRect(mHwnd, WNDgetParent(mPopup), &r);
  WNDmoveWindow(mPopup, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 0);
  WNDshowWindow(mPopup, kShow);
  WNDinvalidateRect(mPopup, nullptr);
}

// The field works on a list of its own that it allocates here and drops when another is set or it
// is destroyed; the caller's list stays the caller's.
void tqfDroplist::setList(EXTqlist* list) {
  dropownlist(mList);
  mListWidth = 0;
  if (!list) return;
  mList = new EXTqlist(kListStandard);
  mList->dup(*list);
  // Each line's width is its text plus six pixels, so text of 80 needs 86. Without a context the
  // width stays 0 and the list drops as wide as the box.
  if (HDCstruct* dc = WNDstartDraw(mHwnd)) {
    for (int32_t line = 1; line <= mList->rowCnt(); ++line)
      mListWidth = std::max(mListWidth, textWidth(dc, getListColumn(line)) + 2 * kCaretGap + 2);
    // The line height only ever grows here: a larger font raises it, a smaller one leaves it.
    mLineHeight = std::max(mLineHeight, GDIfontHeight(dc) + 2);
    WNDendDraw(mHwnd, dc);
  }
  inval();
}

std::string tqfDroplist::getListColumn(int32_t line) const {
  if (!mList || line < 1 || line > mList->rowCnt()) return std::string();
  EXTfldval v;
  mList->getColVal(line, 1, v);
  return cellText(v);
}

void tqfDroplist::setCurrentLine(int32_t line) {
  if (!mList || line < 1 || line > mList->rowCnt()) return;
  mList->setCurRow(line);
  if (line < mTopLine) mTopLine = line;
  if (line >= mTopLine + mLinesShown) mTopLine = line - mLinesShown + 1;
  inval();
}

void tqfDroplist::drop() {
  if (mOpen || mDisabled || !mList || !mList->rowCnt()) return;
  mCancel = 0;
  mOpen = 1;
  mTopLine = std::max(1, currentLine() - mLinesShown + 1);
  placePopup();
  inval();
}

// The order matters. The redraw is asked for while mOpen is still set, since only then does inval
// cover the list's area; mOpen is cleared before placePopup so that it hides the window; the
// outcome is stored before WndProc is told, so the receiver can read it.
void tqfDroplist::dropListEnd(bool chosen) {
  if (!mOpen) return;
  inval();
  mOpen = 0;
  placePopup();
  mCancel = chosen ? 0 : 1;
  if (chosen) mChoiceChanged = true;
  WndProc(mHwnd, kMsgDropListEnd, 1, 0, nullptr);
}

// Callers use only the left and right edges and work out top and bottom themselves, so an override
// needs to change the width alone.
void tqfDroplist::getPopUpRect(qrect* r) { *r = mBox; }

int32_t tqfDroplist::lineAt(const qpoint& pt) {
  if (!mOpen || !mList) return 0;
  // A point of the pop-up window, or of the own window below the box.
  qrect pop;
  getPopUpRect(&pop);
  int32_t top = mBox.bottom + 1;
  if (mPopup) {
    WNDgetClientRect(mPopup, &pop);
    top = pop.top;
  }
  if (pt.h < pop.left || pt.h > pop.right || pt.v < top || mLineHeight <= 0) return 0;
  const int32_t line = mTopLine + (pt.v - top) / mLineHeight;
  return line < mTopLine + mLinesShown && line <= mList->rowCnt() ? line : 0;
}

// The first press opens the list; the next one chooses the line under it or, anywhere else,
// cancels. The line is made current before the list ends, so whoever hears of the end finds the
// new choice.
intptr_t tqfDroplist::mouse(HWNDstruct*, uint32_t msg, EXTwndKey*, qpoint* pt) {
  if (msg != kMsgLButtonDown || !pt) return 0;
  if (!mOpen) {
    drop();
    return 1;
  }
  const int32_t line = lineAt(*pt);
  if (line) setCurrentLine(line);
  dropListEnd(line != 0);
  return 1;
}

intptr_t tqfDroplist::key(HWNDstruct*, uint32_t msg, EXTwndKey* key) {
  if (!isKeyDown(msg, key)) return 0;
  if (!(key->flags & EXTwndKey::kVirtual)) {
    if (key->character != ' ') return 0;
    if (mOpen) dropListEnd(true);
    else drop();
    return 1;
  }
  const int32_t count = mList ? mList->rowCnt() : 0;
  switch (key->character) {
    case kVkUp: setCurrentLine(std::max(1, currentLine() - 1)); return 1;
    case kVkDown: setCurrentLine(std::min(count, currentLine() + 1)); return 1;
    case kVkReturn:
    case kVkEnter:
      // While the list is closed, Return, Enter and Escape are left unused for the caller.
      if (!mOpen) return 0;
      dropListEnd(true);
      return 1;
    case kVkEscape:
      if (!mOpen) return 0;
      dropListEnd(false);
      return 1;
    default: return 0;
  }
}

intptr_t tqfDroplist::WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t, intptr_t lParam, EXTCompInfo*) {
  if (msg == kMsgKeyDown || msg == kMsgKeyUp) return key(hwnd, msg, reinterpret_cast<EXTwndKey*>(lParam));
  return 0;
}

void tqfDroplist::paintBox(HDCstruct* dc) {
  fill(dc, mBox, mBackColor);
  const int32_t fontHeight = GDIfontHeight(dc);
  // Centres the text vertically, and starts it at the top when the font is taller than the box.
  const int32_t y = mBox.top + std::max(0, (mBox.bottom - mBox.top + 1 - fontHeight) / 2);
  qrect clip{mBox.top, mBox.left, mBox.bottom, mBox.right - kArrowWidth};
  GDIintersectClipRect(dc, &clip);
  GDIsetTextColor(dc, GDIgetRealColor(mTextSpec.colour));
  drawText(dc, mBox.left + kCaretGap + 1, y, getListColumn(currentLine()));
  GDIclearClip(dc);
  // The arrow: a small triangle pointing down at the right.
  const int32_t cx = mBox.right - kArrowWidth / 2, cy = (mBox.top + mBox.bottom) / 2 - 1;
  // Rows of 7, 5, 3 and 1 pixels.
  for (int32_t i = 0; i < 4; ++i) fill(dc, qrect{cy + i, cx - 3 + i, cy + i, cx + 3 - i}, mTextSpec.colour);
  if (!mOpen || mPopup) return;
  qrect pop;
  getPopUpRect(&pop);
  const int32_t shown = std::min<int32_t>(mLinesShown, mList ? mList->rowCnt() : 0);
  paintList(dc, qrect{mBox.bottom + 1, pop.left, mBox.bottom + 1 + shown * mLineHeight + 1, pop.right});
}

// The rectangle includes the frame: lines start one pixel below its top and the highlight stays
// one pixel inside its sides. The frame is drawn last, over the edges, with the text colour set
// again because the current line may have left the highlight's.
void tqfDroplist::paintList(HDCstruct* dc, const qrect& list) {
  const int32_t fontHeight = GDIfontHeight(dc);
  const int32_t shown = std::min<int32_t>(mLinesShown, mList ? mList->rowCnt() : 0);
  fill(dc, list, GDI_COLOR_WINDOW);
  for (int32_t i = 0; i < shown; ++i) {
    const int32_t line = mTopLine + i;
    const int32_t top = list.top + 1 + i * mLineHeight;
    const bool current = line == currentLine();
    if (current) fill(dc, qrect{top, list.left + 1, top + mLineHeight - 1, list.right - 1}, kColourHighlight);
    GDIsetTextColor(dc, GDIgetRealColor(current ? kColourHighlightText : GDI_COLOR_WINDOWTEXT));
    drawText(dc, list.left + kCaretGap + 1, top + (mLineHeight - fontHeight) / 2, getListColumn(line));
  }
  qrect frame = list;
  GDIsetTextColor(dc, GDIgetRealColor(GDI_COLOR_WINDOWTEXT));
  GDIframeRect(dc, &frame);
}

// ---------------------------------------------------------------- combo box

void tqfCombobox::inval() {
  tqfDroplist::inval();
  // The text part follows the box here, leaving room for the arrow. After mBox changes, inval has
  // to run before the text is painted or clicked, or it would use the old place.
  mEdit.mBox = qrect{mBox.top, mBox.left, mBox.bottom, mBox.right - kArrowWidth};
}

intptr_t tqfCombobox::key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) {
  if (mDisabled) return 0;
  // The list takes its keys while open, and Up and Down always; the rest
  // edit the text, and a changed text finds its line.
  if (mOpen || isVirtual(key, kVkUp) || isVirtual(key, kVkDown)) {
    const intptr_t used = tqfDroplist::key(hwnd, msg, key);
    // The text follows the list for every key the list used, Escape included. When no line is
    // current the typed text stays.
    if (used && currentLine()) {
      const std::string t = getListColumn(currentLine());
      mEdit.setText(reinterpret_cast<const uint8_t*>(t.data()), static_cast<int32_t>(t.size()));
    }
    return used;
  }
  const std::vector<uint8_t> before = mEdit.text();
  const intptr_t used = mEdit.key(hwnd, msg, key);
  // Moving the caret also counts as a used key, so the text itself is compared to tell whether the
  // choice changed.
  if (used && mEdit.text() != before) {
    mChoiceChanged = true;
    setLineFromEdit(true);
  }
  return used;
}

void tqfCombobox::paintBox(HDCstruct* dc) {
  // The list's box goes first: it fills the background and draws the current line's text, which
  // the entry field then covers with the text being edited.
  tqfDroplist::paintBox(dc);
  mEdit.paintBox(dc, mEdit.mBox);
}

// The first line equal to the whole text, case included, becomes current; typed text that matches
// none makes it 0. The row is set directly because setCurrentLine refuses 0.
void tqfCombobox::setLineFromEdit(bool redraw) {
  if (!mList) return;
  const std::string t(mEdit.text().begin(), mEdit.text().end());
  int32_t found = 0;
  for (int32_t line = 1; line <= mList->rowCnt() && !found; ++line)
    if (getListColumn(line) == t) found = line;
  mList->setCurRow(found);
  if (redraw) inval();
}

// ---------------------------------------------------------------- the string grid's editors

tqfStringGridEdit::tqfStringGridEdit(HWNDstruct* hwnd, tqfStringGrid* grid) : tqfEditMul(hwnd), mGrid(grid) {
  mMultiLine = 0;
}

void tqfStringGridEdit::setDefaults() {
  tqfEditMul::setDefaults();
  // Set after the call, which leaves a margin of 1.
  mLeftMargin = 0;
}

intptr_t tqfStringGridEdit::WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                                    EXTCompInfo* eci) {
  // (The lines of a multi-line editor start at the cell's top: they fill
  // the row the grid grows for them.)
  const int32_t d = mMultiLine ? 0 : mGrid->textInset();
  switch (msg) {
    case kMsgBorderInset: {
      // Moves one edge inwards: with an inset of 3, a top of 0 becomes 3 and an opposite edge of
      // 20 becomes 17.
      auto* at = reinterpret_cast<int32_t*>(lParam);
      *at += wParam == 0 ? d : -d;
      return 1;
    }
    case kMsgBorderPaint: {
      const auto* r = reinterpret_cast<const qrect*>(lParam);
      // The strip above the text lies outside the box that paintBox fills, so it gets its
      // background here.
      if (d != 0) fill(reinterpret_cast<HDCstruct*>(wParam), qrect{r->top, r->left, r->top + d - 1, r->right}, mBackColor);
      return 1;
    }
    case kMsgEditorIgnored: return 0;
    default: return tqfEditMul::WndProc(hwnd, msg, wParam, lParam, eci);
  }
}

// Takes the inset off the top, fills the strip that leaves, and paints the rest. The box is kept
// in mBox, so later clicks and redraws use the same place as the drawing.
void tqfStringGridEdit::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  qrect inner{};
  WNDgetClientRect(hwnd, &inner);
  int32_t top = inner.top;
  WndProc(hwnd, kMsgBorderInset, 0, reinterpret_cast<intptr_t>(&top), nullptr);
  WndProc(hwnd, kMsgBorderPaint, reinterpret_cast<uintptr_t>(ps->dc), reinterpret_cast<intptr_t>(&inner), nullptr);
  mBox = qrect{top, inner.left, inner.bottom, inner.right};
  paintBox(ps->dc, mBox);
}

void tqfStringGridEdit::setFocus() {
  if (!mTextLoaded) mGrid->setFocus();
  // The grid is told only when the editor gains the focus with its text loaded, not when it is
  // given a focus it already has.
  if (!mHasFocus && mTextLoaded) {
    mGrid->WndProc(mHwnd, kMsgNotify, kNotifyEditorFocus, mGrid->mCurRow, nullptr);
  }
  tqfEditMul::setFocus();
}

intptr_t tqfStringGridEdit::key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) {
  // Without the focus no key moves between cells; it is treated as plain editing.
  if (!isKeyDown(msg, key) || !mHasFocus || !(key->flags & EXTwndKey::kVirtual))
    return tqfEditMul::key(hwnd, msg, key);
  const bool single = !mMultiLine;
  switch (key->character) {
    case kVkReturn:
      if (single) return 1;
      break;
    case kVkPageUp:
    case kVkPageDown: return 1;
    case kVkTab:
      if (withControl(key)) break;
      mGrid->doCellKey(key);
      return 1;
    case kVkEscape:
      // The grid acts on Escape, but the plain field then leaves it unused, so the caller sees it
      // as well; Tab, Up and Down end here once the grid has had them.
      mGrid->doCellKey(key);
      break;
    case kVkUp:
    case kVkDown:
      if (!single) break;
      mGrid->doCellKey(key);
      return 1;
    default: break;
  }
  return tqfEditMul::key(hwnd, msg, key);
}

int32_t tqfStringGridEdit::getVisLines(HWNDstruct* hwnd, int32_t& first, int32_t& count) {
  if (!mMultiLine) {
    first = 0;
    count = 1;
    return 1;
  }
  return tqfEditMul::getVisLines(hwnd, first, count);
}

// The drop list and combo box editors share their window procedure and
// their pop-up rectangle: the grid hears the end of a drop-down, and the
// list drops at least as wide as its lines need.
namespace {

template <class Base>
intptr_t gridEditorWndProc(Base& editor, tqfStringGrid* grid, HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam,
                           intptr_t lParam, EXTCompInfo* eci) {
  // The 1 is what dropListEnd sends. The grid reads the outcome from the editor, not from the
  // message.
  if (msg == kMsgDropListEnd && wParam == 1) {
    grid->dropListFinished();
    return 0;
  }
  if (msg == kMsgEditorIgnored) return 0;
  // The call names the base class so that it is not dispatched to the override that called here,
  // which would never end.
  return editor.Base::WndProc(hwnd, msg, wParam, lParam, eci);
}

void atLeastListWide(qrect* r, const qrect& box, int32_t listWidth) {
  *r = box;
  // Only widens, to the right: for a box from 10 to 59 and lines needing 86, the right edge moves
  // to 96.
  if (listWidth > r->right - r->left + 1) r->right = r->left + listWidth;
}

// Tab without Control, Up and Down (and for the combo box Escape) move
// between cells while the list is closed.
bool movesCell(const tqfDroplist& editor, uint32_t msg, const EXTwndKey* key, bool escapeToo) {
  // An open list keeps its keys, so Up and Down choose lines there instead of leaving the cell.
  if (editor.mOpen || !isKeyDown(msg, key) || !(key->flags & EXTwndKey::kVirtual)) return false;
  switch (key->character) {
    case kVkTab: return !withControl(key);
    case kVkUp:
    case kVkDown: return true;
    case kVkEscape: return escapeToo;
    default: return false;
  }
}

}  // namespace

intptr_t tqfStringGridDroplist::key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) {
  if (!movesCell(*this, msg, key, false)) return tqfDroplist::key(hwnd, msg, key);
  mGrid->doCellKey(key);
  return 1;
}

// Only the focus mark goes; an open list is not ended here.
void tqfStringGridDroplist::killFocus() {
  mHasFocus = false;
  inval();
}

void tqfStringGridDroplist::getPopUpRect(qrect* r) { atLeastListWide(r, mBox, mListWidth); }

intptr_t tqfStringGridDroplist::WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                                        EXTCompInfo* eci) {
  return gridEditorWndProc<tqfDroplist>(*this, mGrid, hwnd, msg, wParam, lParam, eci);
}

tqfStringGridComboBox::tqfStringGridComboBox(HWNDstruct* hwnd, tqfStringGrid* grid) : tqfCombobox(hwnd), mGrid(grid) {
  setTextTopAdjustment(grid->textInset() - 1);
}

intptr_t tqfStringGridComboBox::key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) {
  if (!movesCell(*this, msg, key, true)) return tqfCombobox::key(hwnd, msg, key);
  mGrid->doCellKey(key);
  return 1;
}

void tqfStringGridComboBox::getPopUpRect(qrect* r) { atLeastListWide(r, mBox, mListWidth); }

intptr_t tqfStringGridComboBox::WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                                        EXTCompInfo* eci) {
  return gridEditorWndProc<tqfCombobox>(*this, mGrid, hwnd, msg, wParam, lParam, eci);
}

// ---------------------------------------------------------------- the data grid's editors

tqfDataGridDroplist::tqfDataGridDroplist(HWNDstruct* hwnd, tqfDataGrid* grid)
    : tqfStringGridDroplist(hwnd, grid), mDataGrid(grid) {}

void tqfDataGridDroplist::killFocus() {
  mHasFocus = false;
  inval();
}

namespace {
// The lines of a boolean's two texts: true, then false.
constexpr int32_t kTrueLine = 1, kFalseLine = 2;
}  // namespace

void tqfDataGridDroplist::paintBox(HDCstruct* dc) {
  if (!mCheckBoxMode) {
    tqfStringGridDroplist::paintBox(dc);
    return;
  }
  // The tick depends on the line's text matching the grid's text for true. With no current line
  // the box is unticked.
  const bool checked = currentLine() >= 1 && getListColumn(currentLine()) == mDataGrid->mTrueText;
  mDataGrid->drawCheckBox(dc, mBox, checked, mDisabled || !mActive);
}

intptr_t tqfDataGridDroplist::mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key, qpoint* pt) {
  if (!mCheckBoxMode || (msg != kMsgLButtonDown && msg != kMsgLButtonDouble))
    return tqfStringGridDroplist::mouse(hwnd, msg, key, pt);
  // Consumed whether or not the box may change.
  if (mDisabled || !mActive) return 1;
  // Any line other than the true one, including none at all, changes to true.
  const int32_t line = currentLine() == kTrueLine ? kFalseLine : kTrueLine;
  setCurrentLine(line);
  mChoiceChanged = true;
  // Stored before the click event is sent, so the event's handler finds the new value in place.
  mDataGrid->storeChoice();
  EXTfldval params[2];
  // The event carries 2 for true and 1 for false, then the list's row for the grid's current one.
  params[0].setBool(line == kTrueLine ? 2 : 1);
  params[1].setLong(mDataGrid->listRow(mDataGrid->mCurRow));
  mDataGrid->mModifiedState = 2;
  ECOsendEvent(mDataGrid->frameHwnd(), kEventClick, params, 2, kExtEventQueue);
  inval();
  return 1;
}


tqfDataGridEdit::tqfDataGridEdit(HWNDstruct* hwnd, tqfDataGrid* grid) : tqfStringGridEdit(hwnd, grid), mDataGrid(grid) {
  // Set after the string grid's constructor, which makes the editor single-line.
  mMultiLine = 1;
  mAdjustHighlight = 1;
}

bool tqfDataGridEdit::adjustHighlightRect() const { return mAdjustHighlight && !mDataGrid->mMultiLineCells; }

intptr_t tqfDataGridEdit::mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key, qpoint* pt) {
  // Used up without effect, so the second press of a double click does not move the caret.
  if (msg == kMsgLButtonDouble) return 1;
  return tqfStringGridEdit::mouse(hwnd, msg, key, pt);
}

intptr_t tqfDataGridEdit::WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                                  EXTCompInfo* eci) {
  // Edit menu commands change the text without passing through key, so the text is compared here
  // too. The flag is only raised, never lowered, by this.
  const std::vector<uint8_t> before = mText;
  const intptr_t r = tqfStringGridEdit::WndProc(hwnd, msg, wParam, lParam, eci);
  if (mDataGrid->editing() && mText != before) modified = true;
  return r;
}

intptr_t tqfDataGridEdit::key(HWNDstruct* hwnd, uint32_t msg, EXTwndKey* key) {
  if (!isKeyDown(msg, key) || !mHasFocus) return tqfStringGridEdit::key(hwnd, msg, key);
  const bool editing = mDataGrid->editing();
  const bool open = editing && !mDisabled;
  if (open && !mMultiLine && isVirtual(key, kVkReturn)) return 1;
  // When whole rows are selected, the keys from kVkUp to kVkEnd and Escape move the grid instead
  // of the caret. The range test needs those codes to stay in one run. Tab is left unused for the
  // caller.
  if (mDataGrid->mRowSelect && (key->flags & EXTwndKey::kVirtual)) {
    if (key->character == kVkTab) return 0;
    if ((key->character >= kVkUp && key->character <= kVkEnd) || key->character == kVkEscape) {
      mDataGrid->doCellKey(key);
      return 1;
    }
  }
  const std::vector<uint8_t> before = mText;
  const intptr_t used = tqfStringGridEdit::key(hwnd, msg, key);
  if (editing && mText != before) modified = true;
  // Any key may have added or removed a line, so the row's height is fitted again after each one.
  if (editing && mDataGrid->mMultiLineCells) mDataGrid->fitRowToEditor();
  return used;
}

}  // namespace webgrid
