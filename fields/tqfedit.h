#pragma once
// The entry field: a field whose text the user edits, with its selection
// and the text it had before its last change (what undo brings back): its
// text loaded from the data it shows, the selection, the Edit menu's
// commands on them through the clipboard, the keys that type, delete and
// move in the text, its input mask (the data is what was typed into the
// mask's placeholders, the display that among its literals; a character
// the mask refuses leaves the text as it was), and its drawing. The caret
// and the data written back when the field is left come with the rest of
// the entry field.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/text/editmask.h"
#include "fields/editcmds.h"
#include "fields/tqfld.h"

class crbtype;
struct FLDcontextMenuRequest;

class tqfEdit : public tqfld {
 public:
  static constexpr int32_t kKind = 1028;
  // An entry field's own fill (the base field's colours the other way
  // round): the window background, solid, with the window text colour as
  // the pattern's foreground. A drop list's text area shares it.
  static constexpr uint32_t kFillBack = 0x80000005;
  static constexpr uint32_t kFillFore = 0x80000008;
  static constexpr uint16_t kFillPattern = 0;

  explicit tqfEdit(FLDcreateStruct* create);
  // An entry field of a kind of its own (masked entry fields).
  tqfEdit(int32_t kind, FLDcreateStruct* create);
  // Frees the password characters every entry field shares (the next
  // password field to measure makes them again).
  ~tqfEdit() override;
  void setDefaults() override;

  // The text, in the platform's character set, and the selection: the
  // characters from first up to (not including) last, first <= last.
  const std::string& gettext() const { return mText; }
  int32_t selfirst() const { return mFirst; }
  int32_t sellast() const { return mLast; }
  // The caret's end of the selection.
  int32_t caretpos() const;
  // The text becomes text (platform set; with a mask only what fits its
  // placeholders); nothing is selected and there is nothing to undo.
  void settext(const std::string& text);
  // The text becomes the field's data (message 1046) when the mask takes it
  // whole; one it refuses beeps and leaves the old data as it was (false).
  // The undo point stays, so that a change made through the data can be
  // taken back, and the selection stays in range. What is selected and
  // shown afterwards is dataChanged's.
  bool takedata(const std::string& text);
  // Whether the mask takes text whole as the field's data: every character
  // at its placeholder, none left over. Without a mask, any text.
  virtual bool takes(const std::string& text) const;
  // The data was replaced: with redraw an editable field hears event 108 at
  // once (the whole text, caret at its start); a field that is not editable
  // selects nothing. The text shows from where it starts (the scroll
  // origin) and the selection is brought into range.
  void dataChanged(uchar redraw) override;
  // A text (platform set) becomes the field's data through the base's
  // setData, with check only when it differs.
  void setdatatext(const std::string& text, uchar check);
  // Sets the selection, each end kept within the text.
  void setSelection(int32_t first, int32_t last);
  bool isTextSelected() const { return mFirst != mLast; }
  // The selection in increasing order.
  void normSelection(int32_t& lower, int32_t& upper) const {
    lower = std::min(mFirst, mLast);
    upper = std::max(mFirst, mLast);
  }
  // The same in display positions (a masked field's text shows more than
  // its data).
  void getDisplaySelection(int32_t& lower, int32_t& upper) const;
  // The field has the focus, or its parent has and is a combo box (a font
  // or font size combo box too), whose entry part it is.
  bool edHasFocus() const;

  // The clipboard. copy puts the selection there as text; false when it
  // could not be written (the clipboard keeps what it held, and a password
  // field never writes its text). cut copies, then deletes the selection;
  // paste replaces the selection by the clipboard's text (pasteFromHandle
  // by the text of a handle, which it empties), control characters other
  // than tab and return as spaces, as a whole or not at all when a mask or
  // the numeric filter refuses part; clear deletes the selection. Only
  // copy works in a field that is not editable; each change can be undone.
  bool copy();
  // A new handle holding the selected text (empty when nothing is
  // selected, or for a password field).
  handle copyToHandle() const;
  void cut();
  void paste();
  void pasteFromHandle(handle& data);
  void clear();
  // A drop's text: the whole text becomes text as the user's change (undo
  // keeps the old one).
  void setdroppedtext(const std::string& text) { settypedtext(text); }

  // The most characters the text takes: n within 1 and kMostChars (above
  // gives kMostChars, 0 or less gives 1). Typing or pasting past it takes
  // what fits and beeps.
  static constexpr int32_t kMostChars = 100000000;
  int32_t maxchars() const { return maxChars; }
  void setMaxChars(int32_t n);
  // Auto-tab: typing that makes the text this long moves on to the next
  // field (0: off).
  int32_t autotablength() const { return autoTabLength; }
  void setautotablength(int32_t n) { autoTabLength = n > 0 ? n : 0; }
  // Password display: the text shown (and measured) as this character
  // repeated, at most kMostPasswordChars of them (0: plain). A password
  // field takes no more than that many characters and never copies or cuts
  // its text.
  static constexpr int32_t kMostPasswordChars = 255;
  static constexpr int32_t kUnmeasured = -1;  // a kept width not yet measured
  uchar passwordchar() const { return passwordChar; }
  // A new password character: the field then takes at most
  // kMostPasswordChars characters (checkPasswordChars).
  void setpasswordchar(uchar c);
  // The shared password characters filled with this field's; unless
  // keepText, a longer text is cut to kMostPasswordChars (the selection
  // kept in range) and the most characters lowered to that.
  void checkPasswordChars(uchar keepText);
  // The numeric filter: with numbersOnly a character above the space is
  // taken only when it is a digit, or "-", the decimal point or "e"/"E"
  // when allowed; any other is refused with a beep.
  static constexpr uchar numbersOnly = 0x01, allowMinus = 0x02, allowDecimalPoint = 0x04, allowExponent = 0x08;
  uchar numericfilter() const { return entryFlags; }
  // Typed and pasted characters go in in upper case (attribute 453).
  bool uppercase() const { return mUpperCase != 0; }
  void setuppercase(uchar on) { mUpperCase = on; }
  // A zero shows as an empty text (attribute 455).
  bool zeroempty() const { return mZeroEmpty != 0; }
  void setzeroempty(uchar on) { mZeroEmpty = on; }
  // The numeric filter takes a minus sign (attribute 454).
  bool negativeallowed() const { return negativeAllowed != 0; }
  void setnegativeallowed(uchar on) { negativeAllowed = on; }
  // A null value shows as the null text, and that text entered stores
  // null (attribute 471).
  bool nullastext() const { return nullAsText != 0; }
  void setnullastext(uchar on) { nullAsText = on; }
  static std::string nulltext();
  // The text a value shows as: the null text for a null value when asked,
  // nothing for a zero with zeroEmpty.
  std::string shownform(const fldval& shown);
  // The validation a field that is not read-only checks a changed value
  // by when it is left: a calculation worked out at loc as a number,
  // after the value is stored; 0 refuses it (the old value goes back).
  void setvalidation(const fldval& calc, const locptype& loc);
  // The field's calculation as its class record gives it, calculated or
  // not. A field that is read-only by its own flag (or a field's above
  // it) shows by it: calculated, its value (with a data item: worked out
  // into the item, which then shows); not calculated, a lookup of the
  // item's value in the list text the calculation gives.
  void setCalc(const fldval& calc, const locptype& loc, uchar calculated);
  // The lookup display: in a list text such as "None/1=Red/2=Green", the
  // entry whose key is the key text; the text before the first "/" (the
  // default) when none is; the key itself when there is no default
  // either. Keys are cut to kMostLookupKey characters.
  static constexpr size_t kMostLookupKey = 240;
  static std::string evalLookup(std::string list, std::string key);
  // The kind a calculation was made as (16: a text).
  static short calckind(const fldval& calc);
  // The leading characters of text that fit the mask's placeholders.
  int32_t maskfit(const std::string& text) const;
  // Makes an entry field from its row of a window class record, or
  // completes field, a subclass's new field: the options of its flag
  // words (unique check, find on entry, upper case, null as text,
  // negatives allowed, zero shown empty, right to left, no context menu)
  // and its calculation, calculated or not. Without a row, only made.
  static tqfEdit* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc, tqfEdit* field = nullptr);
  // Writes the field back: the common columns (type 0), then the data name,
  // auto-tab, the entry field's bits of the two flag words (the others
  // kept), the calculation and the password character.
  void udSaveField(crbtype* record) override;
  // The standard messages an entry field takes: a text pasted (8) or
  // inserted (44, then checked and stored) in place of the selection of an
  // editable field, both going on to the base; the cursor (41).
  intptr_t stdMess(eStdMessCode code, intptr_t text, intptr_t length);
  // One bit of the flags of a class record's extra-properties row (the
  // row's first column, the password character, kept as it is).
  static bool fmtGetFlag(crbtype* record, int32_t bit);
  static void fmtSetFlag(crbtype* record, int32_t bit, uchar on);
  // Makes field the one that stands in for a field of a window class that
  // could not be made, once the record's common columns are applied:
  // read-only and shown, showing the text of message code (a text
  // calculation at loc).
  static void makeerrorfld(tqfEdit* field, const locptype& loc, int16_t code);
  // Whether the field is calculated (attribute 448): its calculation is
  // then its validation. Turned off, the calculation goes.
  bool calculated() const { return mCalculated != 0; }
  void setnumericfilter(uchar flags) { entryFlags = flags; }
  bool canReplaceSelection(uchar c);
  // Drops: text drags (textDrop, on at first), and with anyDrop the drags
  // of other kinds too. No context menu of its own with noContextMenu.
  void settextdrop(uchar on) { mTextDrop = on; }
  void setanydrop(uchar on) { mAnyDrop = on; }
  void setnocontextmenu(uchar on) { mNoContextMenu = on; }
  // The text stands centred between the top and bottom of a bordered field
  // (centreText, on at first); unbordered, it starts at the top.
  void setcentretext(uchar on) { mCentreText = on; }

  // Horizontal scrolling (attribute 409): a text wider than the field
  // scrolls by whole scroll units (the font's widest character) so that
  // the caret stays in view, over a range of 0 .. kScrollSpan / unit; a
  // right-aligned field starts at the end of its range, so that its text
  // grows to the left. Without it, only what fits in the visible width is
  // taken (fit to width; a masked field never limits by width).
  static constexpr int32_t kScrollSpan = 30000;
  bool hscroll() const { return hScroll != 0; }
  void sethscroll(uchar on);
  bool fitwidth() const { return fitWidth != 0; }
  // Right to left (attribute 1016): the first character stands rightmost
  // and the text runs leftwards; the left and right keys swap.
  bool righttoleft() const { return rightToLeft != 0; }
  void setrighttoleft(uchar on);
  // The scroll position at which the text is not shifted, and the current
  // one (0 without a window).
  int32_t scrollorigin() const { return scrollOrigin; }
  int32_t hscrollpos() const;
  // The x (client coordinates) at which the text starts, by the
  // justification and the scroll position, and the x of a position.
  int32_t getLeftEdge() const;
  // The pixel width of the whole text as shown (the password characters
  // when there is a password character).
  int32_t getTextWidth(HDCstruct* dc) const;
  int32_t charx(int32_t pos) const;
  // Scrolls so that a position is in view (with horizontal scrolling): from
  // with useFirst, else to (a selection's caret end).
  virtual void scrollTo(int32_t from, int32_t to, uchar useFirst);
  // The caret: shown at the insertion point of an editable field that has
  // the focus and nothing selected, else taken away; its rectangle in
  // client coordinates (a block over the character while overwriting).
  // The multi-line field places it by its lines.
  virtual void checkcaret();
  virtual qrect calcCaretRect() const;
  virtual bool overwritecaret() const { return mOverwrite != 0; }
  // Overwrite: a typed character replaces the selection and the character
  // after it (at the end it is added). The help key switches it.
  bool overwrite() const { return mOverwrite != 0; }
  void setoverwrite(uchar on) {
    mOverwrite = on ? 1 : 0;
    checkcaret();
  }
  // The window, then the scroll units from the font and the scroll range.
  bool setup(FLDcreateStruct* create) override;

  // Undo: an undo point is the text and selection as they are; undo
  // exchanges it with the text (a second undo redoes). Points are taken on
  // gaining the focus, before deleting, cutting, clearing and pasting, and
  // before a typed character when the keys rested more than kUndoPause
  // ticks since the last key release: typing without such a pause adds to
  // the same step. Losing the focus drops the point.
  static constexpr uint32_t kUndoPause = 30;
  void saveUndo();
  void undo();
  bool hasundo() const { return mHasUndo; }
  // No undo point.
  void dropundo();
  // The tick count of the last key release, and whether the next typed
  // character may take an undo point (shared by all entry fields; the main
  // thread's, which alone runs them).
  static uint32_t sUndoTime;
  static bool smCanSaveUndo;

  // The 1-based position of the character under a point of the field's
  // client area (0 for an empty text); 0 is before the first character.
  int32_t ptToChar(const qpoint& point) const;
  // The characters of the first n of text (as the field shows it) that lie
  // before the client area's x h: the place between two characters nearest
  // to it.
  int32_t pointToChar(const std::string& text, int32_t n, int32_t h) const;
  // What the Edit menu and the context menu may offer now.
  // Copy needs a selection, or a data item whose link may be copied.
  void editstate(FLDeditFlags& flags);
  // The context menu (message 1036): the base's own menu first; else, for
  // an editable field outside design mode that has not switched it off,
  // the default edit menu through the edit menu view (kCtxFilled), and
  // kCtxAskParent otherwise.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  // The default edit menu at a point of the screen, its lines enabled by
  // the edit state (withExtraLine: the multi-line field's "Paste from
  // file..." too); a line picked reaches the field as a context-menu
  // command. False when no menu could show.
  bool openDefaultEditContextMenu(const qpoint& global, uchar withExtraLine);
  // Text drags: a drag of the selection (drag mode 1) starts only on a
  // character inside it; the drop position follows the mouse, shown by a
  // line; a text dropped on the field is inserted there. A password
  // field starts no drag and puts no text in one.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // Where a drop would insert (a character position; -1 none).
  int32_t droppos() const { return mDropPos; }

  // Loads the text from the data the field shows, through the field's
  // data (setData, full as its check): a full load of the text the field
  // already has leaves the field as it is, unrepainted, its selection
  // kept; a full load of another text selects all of it in an editable
  // field (event 108), nothing in another; a load that is not full takes
  // the text without a redraw, the selection kept within it. The text it
  // replaced cannot be undone back.
  void udSetData(uchar full) override;
  // The read-only and visible states again: read-only when the field or
  // a field above it is; an entry field of a window instance also while
  // the instance is not entering data, and in a prompted find unless it
  // shows an indexed field of the main file.
  void udVisChanged() override;
  // Draws a row's value (the row list's column for the field's data, else,
  // when the list has no such column, the data's value) as the field shows
  // its text, with no selection and no focus; the field's own text,
  // selection and undo stay. Without a list nothing is drawn. False only
  // for a window that is gone.
  bool paintData(HWNDstruct* hwnd, qlist* list, uchar keepHighlight) override;
  // The messages: 1026/1027 (editable or no longer), 1031 (a line of the
  // context menu: 1 undo, 2 cut, 3 copy, 4 paste, 5 clear, 6 select all),
  // 1038 (the edit state, wParam 2 and a FLDeditFlags record), the data
  // messages 1046 (the bytes become the text as takedata does), 1047 and 1049
  // (the text and its length), 1041 (the
  // character under a point, wParam 2, lParam a qpoint, answered as the
  // position), and the Edit menu's commands (kMsgEditCommand with wParam 2): 1 undo,
  // 2 cut, 3 paste, 4 copy, 5 clear, 6 select all are performed and
  // answer 1 (0 does nothing and answers 1); 7, and a command the field
  // does not know, answer 0 so that the sender performs it another way. A
  // field that is not editable (inactive or read-only) copies and selects
  // but changes nothing.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // The window's own messages: moved, sized or its frame changed (71), the
  // caret is placed again; the text settings changed (1029), the scroll
  // units follow the font. Then the base's.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

  // Editable: active and not read-only.
  bool editable() const;
  // Gives the field's window the cursor of its editable state.
  void setWindowCursor();

  // The input mask (an empty mask: none). False, with no mask set, for a
  // mask that is not valid (message: its error's text).
  bool setInputMask(const strxxx& mask, uchar numeric, strxxx& message);
  bool hasmask() const { return mMask != nullptr; }
  // What the field shows: the text, or with a mask the text among the
  // mask's literals.
  virtual std::string displaytext() const;
  // The colour the text is drawn in.
  virtual uint32_t displaycolour() const { return textspec().colour; }
  // The mask (null: none).
  EditMask* editmask() const { return mMask.get(); }
  // Characters refused since the field was made (by the mask, the numeric
  // filter or the most characters), each with a beep.
  int32_t refused() const { return mRefused; }
  // Times the text as shown was measured through its whole length from
  // its first character (kept widths not counted), and the characters laid
  // out by all measurements, so that tests can see what an edit costs.
  int64_t wholemeasures() const { return mWholeMeasures; }
  int64_t measuredchars() const { return mMeasuredChars; }

  // Typing: a printable character replaces the selection (with a mask only
  // when it fits its position, else nothing changes; never past the most
  // characters; through the numeric filter); backspace and
  // delete remove the selection or the character before or after it; the
  // arrow keys, home and end move the insertion point. Other keys go to
  // the base (tab, return, escape).
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The text in the field's font and text colour over its background, the
  // selection highlighted while the field has the focus.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Draws n characters of text (as shown) from x in the client rectangle
  // rect, the selection from..to highlighted while it can be edited.
  void paintText(HDCstruct* dc, const qrect* rect, const uchar* text, int32_t n, int32_t from, int32_t to,
                 const GDItextSpecStruct* spec);
  // Where the first line of text is drawn in a client area.
  int32_t texttop(const qrect& client) const;
  // Whether the field's border shows a line (not none, face frame, shadow).
  bool hasborderline() const;
  // In an editable field a press puts the insertion point at the
  // character under the mouse (with shift it extends the selection), a
  // double click selects the word there (and sends the double-click event
  // 6 with notifyDoubleClick), and moving with the button held extends the
  // selection (by whole words after a double click). A field that cannot
  // be edited sends the click event 5 for a press and 6 for a double click.
  void setnotifydoubleclick(uchar on) { mNotifyDoubleClick = on; }
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The action a cursor key stands for with its modifiers (0: none): by
  // character, by word, to the text's start or end; up and down collapse
  // a selection; the page keys and the scrolling actions move nothing.
  enum : int32_t {
    kActLeft = 1, kActRight = 2, kActWordLeft = 3, kActWordRight = 4, kActStart = 5, kActEnd = 6,
    kActUp = 7, kActDown = 8, kActUpControl = 13, kActDownControl = 14, kActScrollLeft = 17,
    kActScrollRight = 18, kActNothing = 19
  };
  static int32_t mapCursorKey(vchar vk, bool option, bool control);
  // Moves the caret for the action; with shift the anchor stays.
  void cursoraction(int32_t action, bool shift);
  // A word break: a space, punctuation, brackets, operators, a return or
  // a tab.
  static bool isbreak(uchar c);
  void setFocus() override;
  void killFocus() override;

  // An entry field answers every field's shared attributes (fonts, text
  // style, alignment, border kind, scroll bars, ...) before the common
  // ones.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

  // The options of a field of a user window: a changed value must not be
  // in its variable's index already (unique check), or it finds a record
  // by it (find on entry).
  static constexpr uchar findOnEntry = 0x04;
  static constexpr uchar uniqueCheck = 0x08;
  uchar dataflags() const { return dataFlags; }
  void setdataflags(uchar flags) { dataFlags = flags; }

  // Leading and trailing spaces go when the value is checked (a text of
  // at most kMostTrimmed characters); on at first.
  static constexpr size_t kMostTrimmed = 254;
  bool trimsspaces() const { return trimSpaces != 0; }
  void settrimspaces(uchar on) { trimSpaces = on; }
  void trimspaces();

  // Checks and stores the typed text when the field of a user window that
  // shows a data item is left: the text converted to the item's type is
  // stored and shown again in its normal form. 0 when accepted; 1 when it
  // does not convert (nothing is stored) or the validation refuses it.
  // With find on entry, an indexed field of a file other than the main
  // file finds its record by the value (8202, or the find's data error,
  // when none holds it); with the unique check a changed value another
  // record of the index holds is refused (8207). A refused value puts the
  // old one back. In a prompted find the value is only stored, and an
  // indexed field of the main file becomes the find's field. A text the
  // user did not change since it was loaded is not stored.
  virtual int16_t checkValue(uchar fromOk);
  // The entered text as the value to store into the item ref names: left
  // to the item's own conversion here; false when it cannot be one.
  virtual bool convFval(fldval&, fldfnxn&) { return true; }
  // Leaving the field (4) checks and stores its value; a refused value
  // keeps the field current.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;

 protected:
  // A character or text refused: counted, with a beep.
  void refuse();
  // The text becomes text as the user's change (undo keeps the old one).
  void settypedtext(const std::string& text);
  // The text becomes the data as it stands (no mask check): the selection
  // brought into range, nothing edited.
  void storedata(const std::string& text);
  // Whether the data last given was refused (the old data kept, in the form
  // it had); asking clears it.
  bool keptold() { return std::exchange(mKeptOld, false); }
  // The text takes another form of the same value: what the user changed
  // stays changed.
  void reform(const std::string& text) {
    const bool edited = mEdited;
    storedata(text);
    mEdited = edited;
  }
  // Replaces the selection by text, the old text kept for undo; the
  // selection becomes the place after the new text. Typing, deleting,
  // cutting and pasting all come here.
  virtual void replaceSelection(const std::string& text);
  // The whole text was set anew (settext) and shown from its start: a
  // field that keeps its own layout of the text and caret redoes them here.
  virtual void textreplaced() {}
  // Fit to width: the opposite of horizontal scrolling, unless a subclass
  // turns it off.
  uchar fitWidth = 1;
  uchar mOverwrite = 0;

 private:
  // The text udSetData loads, by the field's calculation or its data.
  void loadtext(uchar full);
  // Inserts text in place of the selection as typing or pasting does: no
  // more than the most characters (a beep when cut) and, with auto-tab,
  // up to its length, then on to the next field. The characters inserted.
  int32_t insertText(std::string text);
  // Auto-tab's move on to the next field, as typing a tab moves.
  void doTab();
  // Performs an edit command (the Edit menu's numbering).
  void editcommand(intptr_t command);
  // The text as shown and measured: the password characters or the text.
  std::string measuredtext() const;
  // The password characters all entry fields share, filled with this
  // field's character.
  const uchar* passwordchars() const;

  // A change of the text that the mask allows; false when refused.
  bool typeChar(uchar c);

  std::unique_ptr<EditMask> mMask;
  int32_t mRefused = 0;
  bool mKeptOld = false;  // the last data given was refused
  std::string mText;
  std::string undoText;
  bool mHasUndo = false;
  bool mEdited = false;  // changed by the user since it was set
  int32_t mFirst = 0;
  int32_t mLast = 0;
  uchar dataFlags = 0;
  int32_t maxChars = kMostChars;
  int32_t autoTabLength = 0;
  uchar passwordChar = 0;
  uchar entryFlags = 0;
  uchar mTextDrop = 1;
  uchar mAnyDrop = 0;
  uchar mNoContextMenu = 0;
  uchar mCentreText = 1;
  uchar mDropShown = 0;
  int32_t mDropPos = -1;
  int32_t mAnchor = 0;
  uchar mUpperCase = 0;
  uchar nullAsText = 0;
  uchar negativeAllowed = 0;
  uchar mZeroEmpty = 0;
  // The entry options' attributes: 451 unique check, 452 find on entry,
  // 453 upper case, 454 negatives allowed, 455 zero shown empty, 471 null
  // as text, 501 and 502 the selection's ends, 503 the line count (1), 504
  // the length, 519 the auto-tab length, 1117 no context menu. False for
  // any other.
  bool optionattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result);
  // The attributes of what the field shows: 443 its data name, 500 its
  // contents, 727 its password character. False for any other.
  bool contentattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result);
  // 444, the calculation as text (op 30: whether it is one the field
  // evaluates), and 448, whether the field is calculated.
  bool calcattrib(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result);
  uchar mCalculated = 0;
  uchar mNotifyDoubleClick = 0;
  void notifydoubleclick(const qkey* k, uchar mayRunMethods);
  fldval calcTokens;
  locptype calcLocation;
  int32_t undoAnchor = 0;
  int32_t undoCaret = 0;
  int32_t undoScroll = 0;
  uchar trimSpaces = 1;
  uchar hScroll = 0;
  uchar rightToLeft = 0;
  int32_t scrollOrigin = 0;
  // The text area: the client rectangle less the text's inset.
  qrect textarea() const;
  // The width of the text as shown, and of its first n characters. Widths
  // measured are kept: an edit leaves the widths of the prefixes that end
  // before it, so typing measures only the prefixes that changed.
  int32_t shownwidth(const std::string& shown, int32_t n) const;
  // What replacing the selection repaints, in client coordinates: from
  // just before it to the right side (empty: all of the field).
  qrect changedarea() const;
  // The kept widths dropped where they no longer fit shown in spec.
  void keepwidthsfor(const std::string& shown, const GDItextSpecStruct& spec) const;
  mutable std::string mMeasured;                // the shown text the kept widths belong to
  mutable std::vector<int32_t> mPrefixWidths;   // width of the first n characters (kUnmeasured: not yet)
  mutable qfnt mMeasuredFont;
  mutable uint8_t mMeasuredStyle = 0;
  mutable int64_t mWholeMeasures = 0;
  mutable int64_t mMeasuredChars = 0;
  // Characters of the shown text whose places the whole text gives them
  // are kept (by position; the start, at 0, is always one): a width is the
  // place of the last kept character before its end plus the width from
  // it, so that measuring costs what lies after that place, not the whole
  // text. A place is kept every kPlaceStep characters or so as widths
  // reach further, and where paint starts drawing; none just after an
  // "f", where a ligature could join the character to the one before.
  // Places are in the order of their positions (and so of their x).
  static constexpr int32_t kPlaceStep = 64;
  mutable std::vector<std::pair<int32_t, int32_t>> mPlaces;
  // The first kept place at or after position k.
  std::vector<std::pair<int32_t, int32_t>>::iterator firstplace(int32_t k) const;
  // The width of the shown characters from up to n, laid out alone.
  int32_t measure(const std::string& shown, int32_t from, int32_t n) const;
  // Where character k stands from the start of the whole shown text.
  int32_t placeof(const std::string& shown, int32_t k) const;
  // The place of k is kept (or of the nearest character before it that may
  // hold one); that character.
  int32_t placeat(const std::string& shown, int32_t k) const;
  // The last kept place before position n: its character and x.
  std::pair<int32_t, int32_t> placebefore(int32_t n) const;
  // The characters paint draws of text laid from x in a client area: those
  // that show, from the kept place (moved there) on.
  std::pair<int32_t, int32_t> shownrun(const std::string& shown, int32_t x, const qrect& client) const;
  // The part of the selection from to to that paint draws when it draws the
  // text's characters first to end: the part that shows.
  std::pair<int32_t, int32_t> shownselection(const std::string& shown, int32_t from, int32_t to, int32_t first,
                                             int32_t end) const;
  // The last position whose prefix width is at most w (0 when none; from
  // the kept place when that stands within w).
  int32_t lastwithin(const std::string& shown, int32_t w) const;
  // The scroll units from the font, and the range and origin from them.
  void setScrollRange();
  // The scroll units from the font: across its widest character, down its
  // line height; then the caret end is brought into view again.
  void setTextInfo();
  // The text shows from where it starts (the scroll origin), repainted.
  void showfromorigin();
  // The caret end of the selection scrolled into view and the caret shown
  // there (or taken away).
  void checkSelection();
};

// The words of a text: the word around a position (false when the
// character there is a word break), and the word of the first word
// character left of pos (from inside a word, that word) or right of
// pos + 1 (false when there is none); start and end are its first and
// last characters.
bool FLDEDgetWord(const std::string& text, int32_t pos, int32_t& start, int32_t& end);
bool FLDEDgetLeftWord(const std::string& text, int32_t pos, int32_t& start, int32_t& end);
bool FLDEDgetRightWord(const std::string& text, int32_t pos, int32_t& start, int32_t& end);
