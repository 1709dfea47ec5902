#pragma once
// The drop list: a field that shows the current line of a list beside a
// drop button; a click or a key opens a pop-up below it with the lines,
// from which the user picks one (one pop-up open in the whole program).
// The pop-up (tqfPopupDropList) is a frameless top-level window of its own
// over the field's window, holding a list field that shows the lines; the
// pop-up follows the mouse and keys and hands the pick back to its drop
// list. The user drop
// list of user window classes binds a list variable (the list itself, not
// a copy) or the default lines of its class record.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fields/tqfhlist.h"

class OSwindow;
class crbtype;
class lsttype;
class tqfDroplist;

class tqfPopupDropList;

// The list fields an open list shows its lines in: for a drop list a
// headed list without its heading (a multi-column list's cells in its
// columns), for a combo box a plain list field. Each shows the owner's
// lines as the pop-up gives them, keeps its own current line until the
// choice, hands the mouse to the pop-up (no field events: the owner tells
// of the choice) and the keys it hears while it holds the mouse to the
// owner, and leaves a line the owner marks or draws styled to the pop-up.
template <class List>
class tqfPopupListPart : public List {
 public:
  tqfPopupListPart(FLDcreateStruct* create, tqfPopupDropList* popup) : List(create), mPopup(popup) {}
  std::string getLine(int32_t line) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using List::WndProc;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 protected:
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override;

 private:
  tqfPopupDropList* mPopup;
};

class tqfDList : public tqfPopupListPart<tqfHList> {
 public:
  tqfDList(FLDcreateStruct* create, tqfPopupDropList* popup);
};

class tqfComboList : public tqfPopupListPart<tqfListField> {
 public:
  using tqfPopupListPart<tqfListField>::tqfPopupListPart;
};

// The open pop-up list of a drop list.
class tqfPopupDropList {
 public:
  // The pop-up opens below the drop list, as many lines high as it shows
  // (at most its drop lines), in a frameless window of its own on the
  // screen, its list field filling it.
  explicit tqfPopupDropList(tqfDroplist* owner);
  virtual ~tqfPopupDropList();
  tqfPopupDropList(const tqfPopupDropList&) = delete;
  tqfPopupDropList& operator=(const tqfPopupDropList&) = delete;

  // The list field's window (null when it could not be made).
  HWNDstruct* hwnd() const;
  tqfListField* listfield() const { return mList; }
  tqfDroplist* owner() const { return mOwner; }
  // The frameless top-level window the list lies in.
  OSwindow* window() const { return mWindow.get(); }
  // The highlighted line (from 1; 0 none) and the first line shown.
  int32_t curline() const;
  int32_t topline() const;
  int32_t lineheight() const { return mLineHeight; }
  const std::vector<int32_t>& columnwidths() const { return mColumnWidths; }
  void setcurline(int32_t line);
  // The owner's lines changed while open: the list shows as many again
  // and the line remembered before the change is made current again.
  void restoreListLine(int32_t line);
  // The owner's list was fetched again while open: the new list's current
  // line becomes the highlighted one and the bar follows its lines. Not
  // inside a complex grid, whose rows fetch their lists over and over.
  void resetList();
  bool incomplexgrid() const { return mInComplexGrid != 0; }
  // Up, down, home, end move the highlight; return picks (in a combo
  // box's list also enter, neither with option or control); true when
  // taken.
  bool key(const qkey& k);
  // Whether the release of the click that opened the list is still to
  // come inside it (a release outside leaves the list open).
  bool awaitsfirstup() const { return mIgnoreFirstUp != 0; }
  // Whether the line under the pointer becomes current while no button is
  // held (the owner's hover option; the pointer entering the list with the
  // button held turns it on).
  bool hovertracks() const { return mHoverTracks != 0; }

  // The list field's mouse at p (its client coordinates); extra the
  // window message's (its no-methods bit). True when taken; the pop-up
  // may be gone on return.
  bool mouse(unsigned msg, const qpoint& p, unsigned long extra);
  // A key the list field heard, handed to the owner.
  bool ownerkey(unsigned msg, qkey* key, uchar mayRunMethods);
  // A line's text as the list shows it: a multi-column list's cells
  // joined by tabs, else the owner's line.
  std::string linetext(int32_t line);
  // Whether the owner draws its lines its own way (marked, or styled),
  // and that drawing.
  bool ownerdrawn() const;
  void drawline(HDCstruct* dc, const qrect& r, int32_t line, bool hilite);

 private:
  // The width the lines take (a multi-column list's column widths kept).
  int32_t measure(const GDItextSpecStruct& spec, int32_t lines);
  // The list field made in the window, the owner's look taken.
  bool makelist(const qrect& local, bool bar);
  // As many lines in the list field as the owner offers.
  void fill();
  // Hands the highlighted line to the owner, which closes the list (this
  // object is gone on return); mayRun clear: the call that ended the list
  // might not run methods, nor may the owner's event of the choice.
  void choose(uchar mayRun);
  // The pointer moved or the button was released at p (client
  // coordinates).
  void mousemove(const qpoint& p, const qrect& client);
  void mouseup(const qpoint& p, bool inside, uchar mayRun);
  tqfDroplist* mOwner;
  std::unique_ptr<OSwindow> mWindow;
  tqfListField* mList = nullptr;
  int32_t mShown = 0;
  int32_t mLineHeight = 16;
  // A press of the list's own came (else the button held is the one that
  // opened it).
  uchar mPressed = 0;
  uchar mIgnoreFirstUp = 1;
  uchar mHoverTracks = 1;
  // An ancestor of the owner is a complex grid.
  uchar mInComplexGrid = 0;
  // A multi-column list's column widths (empty: one text per line).
  std::vector<int32_t> mColumnWidths;
  // Where the pointer last made a line current with no button held,
  // shared by every pop-up list: a pointer resting there takes no line
  // back from the keys.
  static qpoint smLastTrackPt;
};

class tqfDroplist : public tqfld {
 public:
  static constexpr int32_t kKind = 1041;
  static constexpr int32_t buttonWidth = 18;
  static constexpr int32_t buttonGap = 3;
  static constexpr uint16_t kDefaultDropLines = 5;
  // The message the list part sends when it closes (wParam the picked
  // line, 0 none; extra 1: the call that closed it may not run methods).
  static constexpr int32_t kMsgClosed = 1032;
  // The window message extra that says no methods may run.
  static constexpr unsigned long kExtraNoMethods = 0x1;
  // Whether the open list's line follows the pointer while no button is
  // held; on unless the look of the program says otherwise.
  static constexpr uchar kDefaultHover = 1;

  explicit tqfDroplist(FLDcreateStruct* create);
  void setDefaults() override;
  ~tqfDroplist() override;

  // The list (owned: the field destroys it when replaced or destroyed).
  void setList(lsttype* list, uchar owned);
  lsttype* list() const { return mList; }
  void addLine(const std::string& text);
  // Every line from a text of CR-separated lines (an own list).
  void setLines(const std::string& lines);
  // The line count, the current line (0 none) and a line's text (platform
  // set; empty with no list or no such line).
  int32_t linecount();
  int32_t curline();
  virtual std::string getLine(int32_t line);
  // The line as the open list draws it: its own text, or with
  // openstyled() a text of the styled-text drawer.
  virtual std::string openline(int32_t line) { return getLine(line); }
  virtual bool openstyled() const { return false; }
  // Makes the line current and redraws the text part.
  void setListCurLine(int32_t line);
  // The calculation a user list shows each line through (empty: the
  // line's own text), worked out at loc while the line is the list's
  // shadowed line.
  void setlinecalc(const fldval& calc, const locptype& loc);
  const fldval& linecalc() const { return mLineCalc; }
  bool haslinecalc();
  uint16_t droplines() const { return dropLines; }
  void setdroplines(uint16_t n) { dropLines = n ? n : kDefaultDropLines; }

  // Opens or closes the pop-up; closing sends kMsgClosed with 0.
  virtual void drop(uchar open);
  bool isdropped() const { return mDropped != 0; }
  static tqfPopupDropList* openPopup() { return sPopupDropList; }
  // The next close restores the line current at opening and sends
  // nothing.
  void setcancelclose() { cancelClose = 1; }
  bool buttonpressed() const { return buttonPressed != 0; }
  // Brings the list up to date before it is used (the user class rebinds
  // its list variable).
  virtual void checkList1() {}
  // The lines the pop-up offers (all of them), and whether it marks a
  // line with a check (none).
  virtual int32_t shownlines() { return linecount(); }
  virtual bool linechecked(int32_t) { return false; }
  // The line the open list starts on: the current line.
  virtual int32_t popupline() { return curline(); }
  // The hover option: the open list's line follows the pointer while no
  // button is held.
  bool hover() const { return trackMouse != 0; }
  void sethover(uchar on) { trackMouse = on ? 1 : 0; }
  virtual bool markslines() const { return false; }
  // The rectangle the pop-up opens below: the field's window's.
  virtual void getPopUpRect(qrect* r);
  // The current line and its text; line 0 (text left as it is) when there
  // is none or it is past the last line.
  void getCurrentLine(int32_t& line, str255& text);
  // The closed field's current line drawn in its text area (highlighted
  // and framed while it has the focus and is not open).
  virtual void paintContents(HWNDstruct* hwnd, WNDpaintStruct* ps, qrect* textArea);
  // Whether the closed line shows focused.
  bool closedhilite() const;
  // The drop button at the right of the client area, drawn pressed,
  // inactive or hot as the field is.
  void doDrawButton(HDCstruct* dc);
  // A field that draws its lines another way (a component's): a line of
  // the open list in r; true when drawn. The open list's line height it
  // fixed (0: the font's).
  virtual bool drawopenline(HDCstruct* dc, const qrect& r, int32_t line, bool hilite, bool current) {
    (void)dc, (void)r, (void)line, (void)hilite, (void)current;
    return false;
  }
  virtual int32_t openlineheight() const { return 0; }
  // A multi-column drop list's open list shows every column of its
  // lines, each as wide as its widest cell.
  void setmulticolumn(uchar on) { multiColumn = on; }
  bool multicolumn() const { return multiColumn != 0; }
  int32_t columncount();
  // A cell as the open list shows it: a null cell the null text, a cell
  // of other than text, boolean, date, number or integer empty.
  std::string celltext(int32_t line, short column);
  // The pop-up shows a combo box's list: enter picks as return does, and
  // a first release outside it makes the next release anywhere pick.
  virtual bool combolist() const { return false; }
  // Lines drawn by the styled-text drawer (their escapes change colour
  // and style, place icons, jump to columns) rather than as plain text.
  bool styledtext() const { return mStyledText != 0; }
  void setstyledtext(uchar on);

  // The border, the drop button and the current line; focused and closed,
  // the line is highlighted.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // A press on the text opens the pop-up at once; on the button it shows
  // the button pressed until the release opens it.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // No drag starts from an open list, nor (dragging data) from a press on
  // the button; the data dragged is the list.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // Closed: option-down opens, up and down move the line (event 5),
  // typing searches; open: escape cancels, tab commits and moves on, the
  // rest goes to the list part.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void setFocus() override;
  void killFocus() override;
  // 3 reloads, 4 clears the type-ahead, 38 closes as cancelled, 110
  // (for a field that is not read-only) clicks the button.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  void setFlags() override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  // The type-ahead step of the lists' shared type-ahead: the first line
  // from the start (with fromCurrent on from the current one, back with
  // backwards) whose text has the pieces; it becomes current with event 5
  // when it was not. False when none matches.
  bool listSearch1(const std::vector<std::string>& pieces, bool backwards, bool fromCurrent, uchar mayRunMethods);

  // Whether the field stands in a tool group.
  bool intoolbar();

 protected:
  // A drop list of a kind of its own (combo boxes, pop-up lists).
  tqfDroplist(int32_t kind, FLDcreateStruct* create);
  // The line changed by the user: event 5 with the line.
  void notifyline(uchar mayRunMethods);
  // The pop-up closed (kMsgClosed): line the picked line, 0 none.
  virtual void closed(int32_t line);
  // The pop-up goes and the field shows closed.
  void closepopup();
  // The list of the data item's list variable becomes the field's list
  // (the variable's own, never a copy).
  void bindlistvariable();
  void bindlist(fldfnxn& ref);
  void updateFromCurrentLine();
  // A data column changed in line: a new current line (#L) shows the
  // field afresh, and the fields after it that show the list's current
  // row; another column rebinds the list and shows the field afresh when
  // the change was in its current line (with wholeList, when it was in
  // the list as a whole, line 0).
  void listcolchanged(const fldfnxn& changed, int32_t line, bool wholeList);
  int32_t lineatopen() const { return lineAtOpen; }
  void setlineatopen(int32_t line) { lineAtOpen = line; }
  bool cancelclose() const { return cancelClose != 0; }
  void clearcancelclose() { cancelClose = 0; }
  void setdropped() { mDropped = 1; }
  // The line calculation's attributes (436, 444): its text; assigned,
  // text that compiles at the calculation's location replaces it (and
  // outside design mode the field shows it), and the answer is 1 either
  // way. False for other attributes and operations.
  bool linecalcattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result);
  // Text that compiles at the calculation's location becomes the line
  // calculation (empty text: none); false, keeping it, when it does not.
  bool compilelinecalc(const str255& text);
  // n pixels (at least 4), or for -n that many lines of the field's font
  // with the frame around inner's client area and margin.
  bool sizetolines(int32_t n, HWNDstruct* inner, int32_t margin);
  // Column 11 of the class record: read, and written when not empty.
  void readlinecalc(crbtype* row, const locptype& loc);
  void savelinecalc(crbtype* row) const;
  uchar mMayRun = 1;

 private:
  lsttype* mList = nullptr;
  uchar mOwnsList = 1;
  uint16_t dropLines = kDefaultDropLines;
  uchar mDropped = 0;
  // The open list's line when its list was about to change.
  int32_t mLineBeforeChange = 0;
  // A tool group's drop list shows the focus by its frame's border.
  void settoolborder(int16_t style);
  // Escape in a tool group: the keyboard goes back where it came from.
  void givekeyboardback();
  uchar cancelClose = 0;
  uchar mTracking = 0;
  uchar mStyledText = 0;
  uchar multiColumn = 0;
  uchar buttonPressed = 0;
  uchar trackMouse = kDefaultHover;
  int32_t lineAtOpen = 0;
  fldval mLineCalc;
  locptype mCalcLoc;
  static tqfPopupDropList* sPopupDropList;
};

class tqfUDroplist : public tqfDroplist {
 public:
  static constexpr int32_t kType = 8;
  static constexpr short kColType = 2;
  static constexpr short kColLines = 3;
  static constexpr short kColData = 9;
  static constexpr short kColDropLines = 35;
  static constexpr short kColOptions = 13;
  static constexpr uint32_t kOptionStyledText = 0x2000;

  explicit tqfUDroplist(FLDcreateStruct* create);
  static tqfUDroplist* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // The field's settings read from its class record at loc.
  void fromrecord(crbtype* row, const locptype& loc);
  // The field base's columns, then the field's own.
  void udSaveField(crbtype* row) override;
  // The field's own columns only (a class record's attribute change leaves
  // the others as they are).
  void saveowncolumns(crbtype* row);

  // The default lines (CR-separated), used while no list variable is
  // named.
  void setDefaultLines(const std::string& lines);
  const std::string& defaultlines() const { return mDefaultLines; }
  // The list variable's own list, found afresh before each use.
  void checkList1() override;
  // Shows the variable's current line.
  void udSetData(uchar redraw) override;
  void colChanged(const fldfnxn& changed, int32_t line) override { listcolchanged(changed, line, false); }
  // 403 (a height in lines), 410 (drop lines), 436 and 444 (the line
  // calculation), 437 (styled lines), 443 (the list variable), 500 (the current line's text: assigning finds a line
  // by it, case ignored), 510 (open), 511 (drop lines 1 to 50, else 5),
  // 622 (the current line's number), 743 (the default lines, while no
  // list variable is named).
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // Read-only in enter-data mode 2 or when the user made it so.
  void udVisChanged() override;

 private:
  // 443, the list variable: its name; assigned, a name that resolves (any
  // other clears it), the default lines cleared. 463 (assigned only): a
  // flag of the user class kept for its callers, the field shown again on
  // a change. False for other attributes.
  bool listvariableattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result);
  std::string mDefaultLines;
  locptype mLoc;
  uchar mReserved = 0;
};
