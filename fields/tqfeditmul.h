#pragma once
// The multi-line entry field: the entry field's text divided into display
// lines (ended by a return, or word-wrapped to the field's width), kept in
// a line table that edits update from the edited line on; keys, mouse and
// painting by lines; and the same layout used without a window to draw a
// text into any box.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqfedit.h"

class tqfEditMul : public tqfEdit {
 public:
  static constexpr int32_t kKind = 1030;
  // The most lines the field reports it takes (it takes more).
  static constexpr int32_t kMostLines = 32000;
  // The line entries grow by this many bytes' worth at a time.
  static constexpr size_t kTableStep = 400;

  // One display line: where it starts in the text and its length, its line
  // end (return, return and line feed, or the space it wrapped after)
  // included.
  struct lineentry {
    int32_t start = 0;
    int32_t length = 0;
  };

  explicit tqfEditMul(FLDcreateStruct* create);
  // A multi-line field of a kind of its own (the rich-text field).
  tqfEditMul(int32_t kind, FLDcreateStruct* create);
  // The engine without a window, wrapping at wrapWidth pixels (of a kind
  // of its own: the rich-text engine).
  explicit tqfEditMul(int16_t wrapWidth) : tqfEditMul(kKind, wrapWidth) {}
  tqfEditMul(int32_t kind, int16_t wrapWidth);

  // The window, without fitting typed text to the width; lines wrap unless
  // the window has a horizontal scroll bar.
  bool setup(FLDcreateStruct* create) override;

  // --- the line table ---
  int32_t linecount() const { return static_cast<int32_t>(mLines.size()); }
  const std::vector<lineentry>& lines() const { return mLines; }
  // A line's entry; false (outputs untouched) outside the table.
  bool getLineIndexLength(int32_t line, int32_t& start, int32_t& length) const;
  // The line an offset stands on: the first whose end lies beyond it (an
  // offset at a line's end belongs to the next line; the text's length to
  // the last line). 0 without lines.
  int32_t findLine(int32_t offset) const;
  // The bytes at the end of a line that are its line end: return, return
  // and line feed, or the space (tab) a soft-wrapped line broke after.
  int32_t lineend(int32_t line) const;
  // The length of the first line of text (0 for none): to the first return
  // (and its line feed); with fixed characters, at most that many; else,
  // wrapping, the most that fits the wrap width, broken after a space or
  // tab, a single word too wide cut at the last character that fits.
  virtual int32_t calcLineLength(const uchar* text, int32_t length) const;
  // Lays out the whole text again (with setRange, the scroll range too).
  void calcAllLineIndexes(uchar setRange);
  // Lines break after at most n characters instead of by width (0: by
  // width); the text is laid out again.
  int32_t fixedlinechars() const { return mFixedLineChars; }
  void setfixedlinechars(int32_t n);
  // No wrapping: lines end only at returns (the field scrolls across).
  bool nowrap() const { return mNoWrap; }
  void setnowrap(bool on);
  int32_t wrapwidth() const { return mWrapWidth; }
  // A linked view mirrors another field's selection: the lines holding it
  // show inverted while the field draws no highlight of its own.
  bool linkedview() const { return mLinkedView; }
  void setlinkedview(bool on);

  // --- geometry ---
  int32_t lineheight() const;
  // The first visible line and the last (partly) visible one; true when
  // that last one is wholly visible.
  bool getVisLines(int32_t& first, int32_t& last) const;
  // A line's rectangle in client coordinates.
  qrect getLineRect(int32_t line) const;
  // The client strip of lines from to to repainted.
  void invalLines(int32_t from, int32_t to);
  // The x where a line starts, and of an offset of the text on it.
  int32_t lineleft(int32_t line) const;
  int32_t offsetx(int32_t offset) const;
  // The offset nearest to x on a line, never after its line end.
  virtual int32_t offsetatx(int32_t line, int32_t x) const;
  // The offset under a client point (the text's end below the last line).
  int32_t offsetat(const qpoint& point) const;
  // The caret: shown on its line while the field is editable, has the
  // focus and nothing is selected; its rectangle in client coordinates.
  void checkcaret() override;
  qrect calcCaretRect() const override;
  // Brings an offset into view (from with useFirst, else to), scrolling by
  // lines down and by units across.
  void scrollTo(int32_t from, int32_t to, uchar useFirst) override;
  // The first visible line (the vertical scroll position).
  int32_t firstvisible() const;

  // --- editing ---
  // The caret's end and the anchor of the selection.
  int32_t anchor() const { return mAnchorAt; }
  int32_t caret() const;
  // The selection from anchor to caret, the caret brought into view.
  void select(int32_t anchor, int32_t caret);
  // Undo points keep the line table with the text.
  void saveUndoLines();
  void undoLines();

  // --- without a window ---
  // The text (bytes of the platform's set) laid out for the wrap width.
  void setTmpData(const std::string& text);
  // The lines drawn into a box of a context (moved by dx, dy), clipped to
  // the box; no selection.
  void paintBox(HDCstruct* dc, const qrect& box, int32_t dx, int32_t dy);

  // Lines measured by layouts and lines painted since the field was made,
  // so that tests can see what an edit costs.
  int64_t measuredlines() const { return mMeasuredLines; }
  int64_t paintedlines() const { return mPaintedLines; }

  // --- the field ---
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Each painted line erases its own background.
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  // A line's background: a pattern keeps to multiples of 8 in the text's
  // own coordinates (it moves with the text as it scrolls), and while the
  // last erase was a pattern scrolling and edits repaint the whole field.
  bool eraseBackGroundRect(HWNDstruct* hwnd, HDCstruct* dc, qrect& r) override;
  bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) override;
  bool patternscroll() const { return mPatternScroll; }
  // A read-only multi-line field is out of tabbing and never current, with
  // scroll bars or without.
  void setFlags() override;
  void dataChanged(uchar redraw) override;
  void setFocus() override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // 409 horizontal scrolling (no wrap), 503 the first visible character
  // (1-based), 504 the end of the last wholly visible line, 518 (1).
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // Going current selects nothing: the caret stays.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;

 protected:
  // The width of bytes of the text (from a place in it).
  virtual int32_t spanwidth(const uchar* text, int32_t length) const;
  // Backspace (forward: delete) with nothing selected or a selection.
  virtual void deletekey(bool forward);
  // One line's text in r, its selected part highlighted.
  virtual void paintline(HWNDstruct* hwnd, HDCstruct* dc, int32_t line, const qrect& r, bool selection);
  // The line's first offset and its end before its line end.
  int32_t linestartof(int32_t line) const;
  int32_t lineendof(int32_t line) const;
  // The widths of the font's characters in a style, measured once per
  // font and style.
  const std::vector<int32_t>& charwidths(uchar style) const;
  // The selection or the text changed (after the caret is placed).
  virtual void selectionchanged() {}
  // The text changes, then the lines from the edited one on are laid out
  // again and those that changed repainted.
  void replaceSelection(const std::string& text) override;
  // A text set anew is laid out whole, shown from its first line, the
  // caret at its start.
  void textreplaced() override;

 private:
  void init();
  // The widths of the font's characters in its own style.
  const std::vector<int32_t>& charwidths() const { return charwidths(textspec().style); }
  // The client sizes: wrap width and height.
  void calcClientSizes();
  // Lines from first are laid out again until one at or after stopLine
  // keeps its length; what changed is repainted.
  void rebuildIndexes(int32_t first, int32_t stopLine);
  // The last line settled: an empty line after a final return, none after
  // a wrap.
  void settlelastline();
  void insertChars(int32_t pos, int32_t n);
  void deleteChars(int32_t from, int32_t to);
  void setScrollRange();
  // Typing: a character replaces the selection (an undo point after a
  // pause), the caret after it.
  void typechar(uchar c);
  // A key's move of the caret: true when the key was one.
  bool movekey(vchar vk, bool shift, bool option, bool control);

  std::vector<lineentry> mLines;
  std::vector<lineentry> mUndoLines;
  bool mHasUndoLines = false;
  int32_t mFixedLineChars = 0;
  int32_t mCaretGoalX = 0;
  int32_t mWrapWidth = 0;
  int32_t mClientHeight = 0;
  bool mNoWrap = false;
  bool mWindowless = false;
  bool mLinkedView = false;
  bool mPatternScroll = false;
  int32_t mAnchorAt = 0;
  int32_t mCaretAt = 0;
  bool mDragging = false;
  bool mWordDrag = false;
  // Invalidation is held while an edit lays out lines (the whole change is
  // repainted once).
  int32_t mChangedFrom = -1, mChangedTo = -1;
  mutable std::vector<std::vector<int32_t>> mWidths;  // by style (empty: not measured)
  mutable qfnt mWidthsFont;
  int64_t mMeasuredLines = 0;
  int64_t mPaintedLines = 0;
};
