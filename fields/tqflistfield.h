#pragma once
// The list field: a field showing the lines of a list (its own, or one it
// is given) one text line each, with a current line and, with multiple
// selection, selected lines; the line operations, the type-ahead search
// all list fields share, mouse and keys, and drawing only the lines that
// show.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "fields/evcodes.h"
#include "fields/tqfld.h"

class FLDdragDrop;

class tqfListField : public tqfld {
 public:
  static constexpr int32_t kKind = 1038;
  // The option bits, by option byte (first byte lowest).
  enum : uint32_t {
    kSorted = 0x01,
    kSortIgnoresCase = 0x02,
    kNoDuplicates = 0x04,
    kMultipleSelect = 0x08,
    kReturnAsDoubleClick = 0x40,
    kDropOnLines = 0x4000,
    kDropBetweenLines = 0x8000,
    kStyledText = 0x20000,  // line texts carry style escapes
    kBackspaceClearsAll = 0x2000,
    kReshowOnRedraw = 0x1000,
    kScrollIntoView = 0x10000,
    kFocusOnFirstLine = 0x80000,
    kRowLines = 0x100000,
    kCurrentCountsSelected = 0x200000,
    kPaintWhenEmpty = 0x400000,
  };
  // The mode bits.
  enum : uchar { kOwnsList = 0x01, kListStale = 0x02, kDeferDraw = 0x04, kKeepData = 0x08, kNoRedraw = 0x10, kShowSelection = 0x20 };
  // The events of lists: a click (a line chosen) and a double click.
  static constexpr int32_t kEvClick = ::kEvClick, kEvDoubleClick = ::kEvDoubleClick;
  // The type-ahead text holds at most this many characters.
  static constexpr int32_t kMostSearch = 255;

  explicit tqfListField(FLDcreateStruct* create);
  // A list field of a kind of its own (the headed list).
  tqfListField(int32_t kind, FLDcreateStruct* create);
  ~tqfListField() override;
  bool setup(FLDcreateStruct* create) override;

  uint32_t options() const { return mOptions; }
  void setoption(uint32_t bit, bool on) { mOptions = on ? mOptions | bit : mOptions & ~bit; }
  bool multiple() const { return (mOptions & kMultipleSelect) != 0; }
  // deferDraw, noRedraw and keepData as 0 or 1; the other modes stay.
  void setMode(uchar deferDraw, uchar noRedraw, uchar keepData);
  uchar mode() const { return mMode; }
  // The rule under every line (the line a pixel taller).
  void setRowLines(bool on);

  // --- the list ---
  // Shows another list (owned: freed with the field or the next list).
  void setLocalList(qlist list, uchar owns);
  qlist& list() { return mList; }
  int32_t lineCnt();
  int32_t curLine();
  // Inserts a line at pos (0: the end, or sorted in its place with the
  // sorted option): its number, 0 when refused as a duplicate, less on
  // failure.
  int32_t insertLine(int32_t pos, const std::string& text, int32_t value);
  void deleteLine(int32_t line);
  void clearLine(int32_t line);
  void putLine(int32_t line, const std::string* text, int32_t value);
  virtual std::string getLine(int32_t line);
  // The line as the type-ahead search reads it: without its escapes when
  // the lines carry style escapes.
  virtual std::string getLineForSearch(int32_t line);
  int32_t getLineValue(int32_t line);
  // The first line holding value (text), 0 for none.
  int32_t findLine(int32_t value);
  int32_t findline(const std::string& text);
  void clear();

  // --- current line and selection ---
  // Makes line current (0: none): its old and new lines redrawn, the new
  // one scrolled into view (to the top with toTop).
  void setcline(int32_t line, uchar redraw, uchar scrollTo, uchar toTop);
  bool isLineSelected(int32_t line);
  void selectLine(int32_t line, uchar on);
  void setAllSelected(uchar on);
  int32_t shownCurLine() const { return mCurLine; }
  // Inverted lines, marked beside the selection: with multiple selection
  // any number (the marks grow by kInvertedStep lines at a time), else one.
  // isLineInverted answers the mark the other way round with invert.
  static constexpr int32_t kInvertedStep = 128;
  void setLineInverted(int32_t line, bool on);
  bool isLineInverted(int32_t line, bool invert) const;

  // --- the type-ahead text shared by all list fields ---
  static const std::string& searchtext() { return sSearch; }
  // Empties the text (all), else takes its last character away; link,
  // when not null, is told of the text.
  static void clearSearchBuffer(uchar all = 1, tqfld* link = nullptr);
  // A typed character added to the text (upper case), then the first line
  // that matches it becomes current (true); "+" and "-" search again from
  // the current line on (back). The text's pieces between "*"s (up to
  // four): the first starts the line, the others stand anywhere in it. A
  // character that finds no line is taken away again, with a beep.
  static constexpr size_t kMostPieces = 4;
  bool listSearch(uchar c);
  // The same text handling for any list-like field: the character taken
  // into the text for the field with unique number owner (another field's
  // text cleared first), then search looks for a line with the pieces
  // (backwards for "-"; step for "+" and "-": from the current line on).
  // link, when not null, is told of every change (see setsearchlink).
  using linesearch = std::function<bool(const std::vector<std::string>& pieces, bool backwards, bool step)>;
  static bool typeahead(uchar c, int32_t owner, tqfld* link, const linesearch& search);
  // The field told of every change of the type-ahead text made on this
  // list's behalf, to show it (a status bar pane, say): its WndProc gets,
  // with no window, message kMsgSearchText, 1, the address of the text
  // (a std::string) and 0, or 1 after a key moved the line without
  // running methods. Not owned; null: none.
  static constexpr unsigned kMsgSearchText = 0x4000;
  void setsearchlink(tqfld* link) { mSearchLink = link; }
  tqfld* searchlink() const { return mSearchLink; }
  static bool searchString(const std::string& line, const std::vector<std::string>& pieces);
  // A text without its escapes (ESC up to and with the next "#"; an ESC
  // without one takes the rest of the text).
  static std::string stripEscapes(std::string text);

  // --- display ---
  int32_t lineheight() const { return scrollunit(1); }
  void getVisRange(int32_t& first, int32_t& last) const;
  qrect getLineRect(int32_t line) const;
  int32_t topline() const;
  int32_t lineNumberFromPoint(const qpoint& p);
  int32_t betweenLineFromPoint(const qpoint& p);
  void setUpScrollRange(uchar redraw);
  // The bars' ranges for the lines (the vertical in lines, a page the lines
  // the field shows); a field whose lines lie below a heading of its own
  // gives its own.
  virtual void setUpScrollBars(uchar redraw);
  // The vertical range brought in line with the lines when they changed
  // behind the field (a bound list a method filled), unless the bars'
  // state is saved meanwhile.
  void followLineCount();
  void scrollToLine(int32_t line, uchar toTop, uchar notify);
  // Lines first to last redrawn: invalidated (only those that show).
  void invalLines(int32_t first, int32_t last);
  // A line height that no longer follows the font (0: it follows it
  // again); the scroll range and the lines follow.
  void fixlineheight(int32_t pixels);
  // Pixels added to the line height (the line height follows).
  int32_t extraspacing() const { return mExtraSpacing; }
  void setextraspacing(int32_t pixels);
  // Lines drawn since the field was made, so that tests and benchmarks can
  // see what a paint costs.
  int64_t paintedlines() const { return mPainted; }

  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) override;
  void setFocus() override;
  void killFocus() override;
  // Besides the base's, the font, text, border and scroll-bar attributes
  // every field shares (its font, $hscroll and the like).
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // A context click first selects the line under it (the current line for
  // the menu key, point -1, -1), or in white space with multiple selection
  // deselects all, as a click with event 5 does; the request's flags bit 0
  // says no line was hit. Then the base shows the menu.
  static constexpr uint32_t kKeepSelectionOnMenuClick = 0x1000000;
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  // Besides the base's: 1028 all redrawn, 1029 the line height from the
  // font again; 1058 the scroll bars reset, 1059 the data shown again,
  // 1060 the scroll state saved (the bars then at their start) and 1061
  // the data shown again with that state given back; 1041 (wParam 3) the
  // line under the point lParam holds (x, y) into the value extra names.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  // Drags start from a (selected) line and carry the list; drops find the
  // line they go on (dropOnLines) or before (dropBetweenLines), shown
  // while the drag is over it. The feedback never changes the selection.
  // A line selection queued by a method (event 112: its key and, as the
  // event's value, its line) for the current field: with multiple
  // selection shift selects from the current line to it, a key of
  // character 255 takes a selected line's selection away, else the line is
  // selected and made current (alone without shift or command); a single
  // selection takes it as current for a key of character 1. An event
  // for a field that is not current is swallowed.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // The drag image: the line pressed (the first selected one) as it
  // shows, with a count line below for more than one line.
  bool makeDragImage(FLDdragDrop& drag);
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  int32_t droplinemark() const { return mDropLine; }
  int32_t dropoverline() const { return mDropOverLine; }

 protected:
  // The list brought up to date before it is read while it may be stale
  // (a field bound to a variable's list). The base has nothing to fetch.
  virtual void checkList1() {}
  void stalecheck() {
    if (mMode & kListStale) checkList1();
  }
  void setstale(bool on) { mMode = static_cast<uchar>(on ? mMode | kListStale : mMode & ~kListStale); }
  // Where the first line's slot starts in the client area (a heading
  // above the lines takes the room before it).
  virtual int32_t linestop() const { return 0; }
  // One line's text, highlight and focus rectangle in r.
  virtual void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite);
  // A text at x, y in colour: with the styled-text option through the
  // styled-text drawer (its escapes change colour and style and place
  // icons), else as it stands.
  void drawLineText(HDCstruct* dc, int32_t x, int32_t y, const std::string& text, uint32_t colour);
  // The mark along the top of line rectangle r, where a drop between
  // lines goes.
  virtual void drawDropMark(HDCstruct* dc, const qrect& r);

 private:
  void setlineheight();
  void redrawline(int32_t line) { invalLines(line, line); }
  // Event 5 (a click) or 6 (a double click) of the field.
  void notify(int32_t code, const qkey* key, uchar mayRunMethods);
  bool dokey(qkey* key, uchar mayRunMethods);
  void mousedown(qkey* key, const qpoint& p);
  void mousemove(const qpoint& p);
  void mouseup(qkey* key, uchar mayRunMethods);
  // Tells the search link field of the type-ahead text; clearsearchtext
  // empties it first.
  void tellsearchlink(unsigned long extra = 0) { tell(mSearchLink, extra); }
  static void tell(tqfld* link, unsigned long extra);
  void clearsearchtext(unsigned long extra = 0);

  uint32_t mOptions = 0;
  uchar mMode = 0;
  qlist mList;
  int32_t mCurLine = 0;
  // The drop feedback: the line a drop goes before (its top marked) or on
  // (shown selected); 0 none.
  int32_t mDropLine = 0, mDropOverLine = 0;
  static constexpr int32_t kDropMarkHeight = 2;
  // The inner rectangle of drag scrolling: inset this much, beside a
  // scroll bar this much.
  static constexpr int32_t kDragInset = 8, kDragInsetBar = 15;
  int32_t mTextIndent = 2;
  int32_t mExtraSpacing = 0;
  int32_t mFixedLineHeight = 0;
  int32_t mAnchorLine = 0;
  int32_t mDragOrigin = 0, mDragLast = 0, mPendingClick = 0, mToggleLine = 0, mShiftAnchor = 0;
  int64_t mPainted = 0;
  // Multiple selection: one mark a line up to mInvertedLimit; single: the
  // one inverted line in mInvertedLimit (0: none).
  std::vector<bool> mInverted;
  int32_t mInvertedLimit = 0;
  // The scroll bars' state message 1060 saved (across, then down).
  struct scrollstate {
    long pos = 1, min = 1, max = 1, page = 1;
  };
  std::vector<scrollstate> mSaved;
  // The line count the vertical range was last set for.
  int32_t mRangeLines = 0;
  tqfld* mSearchLink = nullptr;
  static std::string sSearch;  // the typed search (key work: main thread)
  static int32_t sLastSearched;  // main thread only
};
