#pragma once
// The push button (tqfPush) and the push button of user window classes
// (tqfUpush), as far as they stand headless: the default-button and pressed
// looks, the button mode with its enter-data rules, and what a button makes
// of the after-click step of a click (OK, Cancel or a standard command).
// Drawing, text measuring, the mouse, keys and pickers' dialogs come with
// the window layer's drawing.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/btnrules.h"
#include "fields/tqfld.h"

struct FLDeditFlags;

// The text of a text calculation (tokens with their kind, as the class
// record keeps them) evaluated at loc, or in design mode turned back into
// its text; false (out empty) when it cannot be worked out.
bool FLDevaltextcalc(const fldval& calc, const locptype& loc, bool design, fldval& out);
// A calculation (tokens with their kind) worked out at loc as a value of
// type (127: its own); false when it cannot be.
bool FLDevalcalc(const fldval& calc, const locptype& loc, ffttype type, fldval& out);
// The text of a calculation turned back into text; false when it has none.
bool FLDtextcalctext(const fldval& calc, const locptype& loc, fldval& out);

// A press (110) that a field drawn inactive refuses: a plain command, which
// only disappears, takes its place, so that it becomes no click.
void FLDrefusePress(tqcmd*& replacement);

class tqfPush : public tqfld {
 public:
  static constexpr int32_t kKind = kPushButtonKind;
  // The frameless style, and the system push button the program's own
  // dialogs use.
  static constexpr int32_t kStyleNoFrame = 0;
  static constexpr int32_t kStyleSystem = 1;

  explicit tqfPush(FLDcreateStruct* create, int32_t style = kStyleSystem);

  // The button is the default button (shows the default look).
  bool isdefault() const { return mIsDefault != 0; }
  // The button's label (platform set), and its drawing: the button face in
  // the program's theme (pressed while highlighted, framed as the default
  // button, greyed while inactive) with the label centred.
  const std::string& label() const { return mLabel; }
  void setlabel(const std::string& text);
  // The text the button shows: its label, else its data (platform set),
  // with its mark-up: "//" breaks a line, "&" marks the next character as
  // the mnemonic, "&&" stands for "&" (and becomes one in the stored
  // text when measured).
  std::string caption() const;
  // Reads the mark-up: the lines, the mnemonic (upper case, 0: none) and
  // its position in the text (from 1; 0: none).
  void setTextInfo();
  int32_t linecount() const { return mLineCount; }
  uchar mnemonic() const { return mMnemonic; }
  int32_t mnemonicpos() const { return mnemonicPos; }
  // The lines as drawn (without the mnemonic's "&").
  std::vector<std::string> drawnlines() const;
  // The face (hot while the mouse is over an enabled button, pulsing as
  // the default button) and the label, embossed with the inactive look
  // when asked.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Painted into a row of a list or grid: without the focus or the
  // default look, which come back afterwards.
  bool paintData(HWNDstruct* hwnd, qlist* list, uchar keepHighlight) override;
  // The icon (0: none): with text it stands beside the text by the
  // justification (right-justified: left of the text; centred: above it;
  // left-justified: right of it), kept 8 pixels from it (4 under it); with
  // no text it is centred vertically and placed across by the
  // justification. The bevel styles show it alone, centred.
  virtual int32_t iconID() const { return mIconId; }
  void seticon(int32_t id);
  // The style's frame: 0 none (the parent's background shows under the
  // button; a grey frame while designed), 9 to 19 none; 1 the system
  // button (in plain colours for the old styles); 4 a list heading; 5 a
  // pop-up arrow (no
  // text); 6 and 8 the small and large round bevel buttons (the icon
  // alone); 7 a rounded button in the field's colours; 20 a flat button;
  // 21 to 24 tool-bar radio and toggle backgrounds. r becomes the content.
  void paintFrame(HWNDstruct* hwnd, HDCstruct* dc, qrect& r, uint32_t flags);
  // The state flags the frame and text are drawn with.
  uint32_t drawflags() const;
  bool iconOnly() const;
  // The inactive look: disabled or read-only outside design mode, unless
  // the button keeps its active look while inactive.
  bool inactivelook() const;
  // The button can take the keyboard focus: the library's option for
  // focusable buttons (value 2) said so at the last flag update.
  bool canFocus() const override { return mCanFocus != 0; }
  void setFlags() override;
  void setcanfocus(uchar on) { mCanFocus = on ? 1 : 0; }
  bool greywheninactive() const { return greyWhenInactive != 0; }
  void setgreywheninactive(uchar on) { greyWhenInactive = on ? 1 : 0; }
  // The default button pulses: timer kPulseTimer redraws it every
  // kPulseMs milliseconds while the pulse preference is on, it is the
  // default button of the front window and no press holds the mouse.
  void setDefaultButton(uchar on, uchar redraw) override;
  static constexpr unsigned kPulseTimer = 1000;
  static constexpr unsigned long kPulseMs = 50;
  bool pulsing() const { return pulseTimerOn != 0; }
  // The button's window is the front window, or the current field's
  // window is the button's.
  bool onFrontWindow();
  void checkFlashing(uchar redraw);
  // The label drawn raised (twice, offset) with the inactive look.
  void setembosstext(uchar on) { embossText = on; }
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  // What the Edit menu's question (1038 with 2) gets of a button: the data
  // it shows, and whether a link to that may be copied.
  virtual void linkstate(FLDeditFlags& flags);
  // A press shown: on, the button looks pressed for a moment and then
  // released (the flash of a press by key or program).
  void hilite(uchar on) override;
  virtual bool ishilited() const { return mHilited != 0; }
  // The pressed look while the mouse holds the button (no flash).
  virtual void setpressed(uchar on);
  // The click of a completed press: the click event (5) for the button,
  // marked as a double click's (message 515) when the mouse press that it
  // completes was one.
  virtual void buttNotify(const qkey& key, uchar mayRunMethods);
  // A press tracks the mouse: pressed while inside, a release inside
  // clicks. Without a press the mouse over the button makes it hot (it
  // holds the capture until the mouse leaves).
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // Whether the press being tracked began with a double click; taking it
  // clears it, so a later click by key is not marked.
  static bool takedoubleclick();
  // The space bar on a focused button, or its mnemonic, flashes it and
  // clicks; the rest as every field.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void udSetData(uchar redraw) override;
  // The presses shown by hilite since the button was made.
  int32_t flashes() const { return mFlashes; }

  // For a button that is not read-only: a press (110) flashes it and
  // becomes its click (5); the after-click step of a click (116) of the
  // window's default button gives OK (24), of its cancel button Cancel
  // (25), each for no field with the event's key. (A picker's press opens
  // its dialog, which comes with the property inspector's editors.)
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;

  // The button's style: 0 to 24 (the notation's constants 730 + style
  // name 0 to 8); the old styles 2 and 3 are drawn as 1 and remembered as
  // old.
  int32_t buttonstyle() const { return buttonStyle; }
  void setbuttonstyle(int32_t style);
  // A push button without a frame has a transparent window: its parent
  // paints under it.
  bool setup(FLDcreateStruct* create) override;
  void setDefaults() override;
  // The styles the property inspector offers (538's choices): a list of
  // each named style constant with its number, the old styles left out.
  static void getButtonStyleConstants(fldval& out);
  // An old style comes back as old (style 2 is drawn as the system one).
  int32_t styleborder() const override { return oldStyle ? 2 : buttonStyle; }
  void setstyleborder(int32_t style) override { setbuttonstyle(style); }
  bool oldstyle() const { return oldStyle != 0; }

  // A new height (403) of a push button, check box or radio button: n
  // pixels (at least 4), or for -n that many text lines with the look's
  // own margins; the window is sized to it. False for every other
  // attribute and operation, which go on.
  bool processAnumHeight(tqitemref* item, short attribute, short operation, valpasstype& params, fldval& result);
  // The height of n pixels or -n lines, as processAnumHeight sets it.
  void setheight(int32_t n);
  // Drawn as a box (or radio) beside its text rather than as a button.
  virtual bool checklook() const { return false; }

  // Fonts, text colour and style answer as every field's shared
  // attributes; the button's style (494, 538) is its own.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // The style (494, 538) as the constant 730 + style; the rest as every
  // field's.
  bool udException(short operation, short attribute, fldval& value) override;

 protected:
  // A button of a kind of its own (check boxes, radio buttons).
  tqfPush(int32_t kind, FLDcreateStruct* create);
  // Whether the face is drawn pressed (a toggle button inverts it).
  virtual bool drawpressed() const { return mHilited != 0; }
  // The state the icon is drawn in: pressed (2) while highlighted.
  virtual int32_t picMode() const { return mHilited ? 2 : 0; }
  // Lays out and draws the icon in content, which becomes the text's
  // area; spec takes the text's justification there. False when there is
  // no icon to draw.
  bool paintIcon(HDCstruct* dc, qrect& content, GDItextSpecStruct& spec, int32_t textWidth, int32_t textHeight);
  // Lays out the w by h icon id in rect, which becomes the text's area:
  // with no text (size 0) alone, placed by the justification; else above
  // a centred text, left of a right-justified one or right of any other,
  // the text size high or wide and gap pixels apart; drawn in mode, greyed
  // without the enabled look.
  void paintPushbuttonIcon(HDCstruct* dc, int32_t id, int32_t mode, qrect& rect, int32_t jst, int32_t size,
                           int32_t gap, bool enabledLook, int32_t w, int32_t h);
  // Where a line of text of a width starts in r by the justification.
  static int32_t textleft(const qrect& r, int32_t jst, int32_t width, bool oneLine);
  // One line of the text, width wide, at v in rect by the text style's
  // justification: in its colour (the inactive grey when inactive)
  // or, embossed, a light pass a pixel down and right under the grey.
  static void paintPushbuttonText(HDCstruct* dc, const std::string& text, const qrect& rect,
                                  const GDItextSpecStruct& spec, int32_t v, int32_t width, bool oneLine,
                                  bool inactive, bool emboss);
  // Several lines, textHeight high together, centred vertically in rect,
  // one lineHeight apart, each placed by its own width.
  static void paintPushbuttonMultilineText(HDCstruct* dc, const std::vector<std::string>& lines,
                                           const std::vector<int32_t>& widths, const qrect& rect,
                                           const GDItextSpecStruct& spec, int32_t textHeight, int32_t lineHeight,
                                           bool inactive, bool emboss);

 private:
  std::string mLabel;
  int32_t mLineCount = 0;
  uchar mMnemonic = 0;
  int32_t mnemonicPos = 0;
  int32_t buttonStyle = 0;
  uchar oldStyle = 0;
  uchar mIsDefault = 0;
  uchar mHilited = 0;
  uchar pulseTimerOn = 0;
  uchar embossText = 0;
  int32_t mFlashes = 0;
  int32_t mIconId = 0;
  uchar greyWhenInactive = 1;
  uchar mCanFocus = 0;
};

class tqfUpush : public tqfPush {
 public:
  // The enter-data rules (the class record's flag bits).
  static constexpr uint32_t needsCurrentRecord = tqfButtonRules::needsCurrentRecord;
  static constexpr uint32_t activeOutsideEnterData = tqfButtonRules::activeOutsideEnterData;
  static constexpr uint32_t activeInEnterData = tqfButtonRules::activeInEnterData;
  // Button modes: 0 ordinary, 1 OK, 2 cancel, 3 to 11 and 15 to 19 a
  // standard command (mode + 4999), 12 to 14 pickers.
  static constexpr int32_t kModeOK = 1;
  static constexpr int32_t kModeCancel = 2;
  static constexpr int32_t kFirstPicker = 12;
  static constexpr int32_t kLastPicker = 14;
  static constexpr int32_t kCommandBase = 4999;

  // Column 12's bit that turns the inactive look off.
  static constexpr uint32_t kNoInactiveLook = 0x80000;

  // A button of mode with the rules of the flag bits (others ignored).
  tqfUpush(FLDcreateStruct* create, int32_t mode, uint32_t rules);
  // The button of a class record row: its mode (column 10) and rules,
  // its look (column 42) and its text calculation, the row's object data
  // evaluated at loc.
  static constexpr short kColButtonMode = 10;
  static tqfUpush* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  void fromrecord(crbtype* row, const locptype& loc);

  int32_t userButtonMode() const override { return buttonMode; }
  bool isPicker() const override { return buttonMode >= kFirstPicker && buttonMode <= kLastPicker; }
  uint32_t rules() const { return mRules; }

  // After a click (116) of a button that is not read-only and no picker:
  // modes 1 and 2 give OK (24) and Cancel (25) for the button, other modes
  // above 0 the standard command event (115) carrying mode + 4999; then
  // the push button's own handling.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // Read-only unless its rules allow it in the window's present state
  // (OK and Cancel buttons only in enter-data mode); the window's default
  // (mode 1) or cancel (mode 2) button while active and enter data goes
  // on, and not while read-only or invisible. Nothing in design mode.
  void udVisChanged() override;

  // The text calculation (tokens of the record's object data; empty: the
  // text is fixed) and the location it is evaluated at.
  void settextcalc(const fldval& calc, const locptype& loc);
  const fldval& textcalc() const { return textCalc; }
  // Outside design mode the button shows its text calculation's result as
  // characters (nothing changes without one).
  void udSetData(uchar redraw) override;
  // The text calculation goes back into the object data of the record the
  // button saves into (a text given in design mode is kept).
  void udSaveField(crbtype* row) override;
  // Painted into a row: the text calculation worked out for the row
  // stands in for the button's text while it paints.
  bool paintData(HWNDstruct* hwnd, qlist* list, uchar keepHighlight) override;
  // The picker's value: a colour, line style (1 to 16) or pattern (0 to
  // 15).
  int32_t pickervalue() const { return pickerValue; }
  // A picker pressed (enabled, not read-only, not designed) opens its
  // value editor under it (false: none could open); a value picked
  // becomes its value and sends the click event, none only redraws it.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool openPickerDialog(uchar byMouse);
  void pickerchosen(const int32_t* value);

  // The text (444), the enter-data rules (456 to 458), the inactive look
  // (461), the mode (460) and the picker value (500); the rest as every
  // push button.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // The text (444): its calculation as text (kExcToNotation), text
  // tokenised into the calculation's stored bytes, a binary value
  // (kExcToStored; text that does not tokenise is refused), and those
  // bytes made the button's calculation (kExcApply).
  bool udException(short operation, short attribute, fldval& value) override;

 private:
  // The rule bit an enter-data rule attribute stands for.
  static uint32_t rulebit(short attribute);
  void setmode(int32_t mode);

  int32_t buttonMode;
  uint32_t mRules;
  fldval textCalc;
  locptype mTextLoc;
  int32_t pickerValue = 0;
};

// While a modal alert or a working message is up the front window's
// default push button is no default: the guard takes the role for its
// scope and gives it back. A guard made while another holds the button
// finds none and does nothing, so guards nest.
class defaultButtonController {
 public:
  defaultButtonController();
  ~defaultButtonController();
  defaultButtonController(const defaultButtonController&) = delete;
  defaultButtonController& operator=(const defaultButtonController&) = delete;

 private:
  tqfld* mButton = nullptr;
  int32_t mButtonUnique = 0;
};
