#pragma once
// The pop-up text editor: a small pop-up window over a background text
// object that edits its text in place and hands it back through the
// object's attributes when the user leaves it. Rich, it holds a growing
// rich-text field whose selection takes bold, italic, underline, colours
// and icons; plain, a one-line entry field whose whole text takes them.
// Justification applies to the whole text in both. The window grows with
// the lines of the text (at most ten) and stays on the screen.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/tqcmd.h"
#include "fields/choosers.h"
#include "fields/tqfedit.h"
#include "fields/tqfeditrich.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"

class FLDpopupPalette;
class tqfPopupEditRich;

// The pop-up's toolbar (field 1, tool group 14270): bold, italic and
// underline toggles (tools 1-3), the justification radios left, centre
// and right (6-8), the text colour (9, a picker opening the colour
// palette) and an icon (11). A click is the pop-up's tool command of the
// tool's number (the icon tool's is 5).
class tqfPopupEditTools : public tqfToolGroup {
 public:
  static constexpr int16_t kGroupNumber = 14270;
  static constexpr int16_t kToolIconButton = 11;
  tqfPopupEditTools(FLDcreateStruct* create, tqfPopupEditRich* popup);
  ~tqfPopupEditTools() override;
  // The tools, in their row.
  void addTools(uchar withIcon);
  void doEvent(tqfToolObj* tool, const qkey& key, uchar mayRunMethods) override;
  // The colour palette's choice.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfToolGroup::WndProc;
  // The colour palette of the last opening (null: none).
  FLDpopupPalette* palette() const { return mPalette.get(); }

 private:
  tqfPopupEditRich* mPopup;
  std::unique_ptr<FLDpopupPalette> mPalette;
};

// The rich editor of the pop-up.
class tqfGrowEditRich : public tqfEditRich {
 public:
  tqfGrowEditRich(FLDcreateStruct* create, tqfPopupEditRich* popup) : tqfEditRich(create), popupEditor(popup) {}
  // The cancel key closes without handing the text back; any other key
  // lays the window out again for the lines.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // Across it does not scroll.
  bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) override;
  // Leaving the editor hands the text back.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // The style bits the toolbar's tools show: 1 bold, 2 italic, 4 underline.
  uchar getCurrentToolbarStyle() const { return mToolbarStyle; }
  // The selection's style shown on the tools (all off when mixed).
  void setToolbarStatus();
  // The widest line and the height of all lines; the width.
  int32_t getFullSize(qrect* r) const;
  // Colours and icons come from the object's library.
  tqappfile* getApp(tqappfile* def = nullptr) const override;
  tqfPopupEditRich* popupEditor;

 private:
  uchar mToolbarStyle = 0;
};

// The plain one-line editor of the pop-up.
class tqfGrowEditNorm : public tqfEdit {
 public:
  tqfGrowEditNorm(FLDcreateStruct* create, tqfPopupEditRich* popup) : tqfEdit(create), popupEditor(popup) {}
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) override;
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  tqfPopupEditRich* popupEditor;
};

class tqfPopupEditRich : public tqwfld {
 public:
  static constexpr int32_t kKind = 65;
  // The tools: bold, italic, underline, an icon, justification left,
  // centre and right, the text colour.
  enum : int32_t { kToolBold = 1, kToolItalic = 2, kToolUnderline = 3, kToolIcon = 5, kToolLeft = 6, kToolCentre = 7,
                   kToolRight = 8, kToolColour = 9 };
  // A tool's command (message 1031, the tool in wParam, its selected state
  // in lParam) and the icon chooser's answer (1025 with 101 and the icon).
  static constexpr int32_t kMsgToolCommand = tqcLocmenu::kLocmenuMessage, kMsgIconChosen = iconchooser::kMsgChosen,
                           kIconChosen = iconchooser::kCodeChosen;
  // The object's attributes the text goes back through are its text, its
  // justification, its style and its colour (kAttText, kAttAlign,
  // kAttTextStyle and kAttTextColour of engine/notation/attcodes.h).
  // The message shown when the object refuses the text.
  static constexpr int32_t kMsgRefused = 3008;
  static constexpr int32_t kMostLines = 10;
  // The objects whose centred-and-filled justification edits as left, and
  // the one that takes no icons.
  static constexpr int32_t kKindLabel = 1064, kKindNoIcons = 1076;

  // The icon chooser, the development environment's to give
  // (fields/choosers.h).
  using iconchooserfn = iconchooser::openfn;
  static void setIconChooser(iconchooserfn chooser) { iconchooser::set(chooser); }

  // Opens the pop-up over rect (screen coordinates) with the object's text
  // (its calculations in square brackets) and the look of its text.
  tqfPopupEditRich(uchar rich, tqfld* target, const qrect& rect, const GDItextSpecStruct& spec,
                   const std::string& text, uchar toolbarBelow);
  ~tqfPopupEditRich() override;

  tqfEdit* editor() const;
  // The toolbar (field 1; null: none could be made).
  tqfPopupEditTools* toolbar() const;
  // The object's field while it is there.
  tqfld* target() const { return tqfld::isValid(mTarget, mTargetUnique) ? mTarget : nullptr; }
  bool rich() const { return mRich != 0; }
  bool committed() const { return mCommitted != 0; }
  // The window laid out for the editor's lines (1 to 10; 1 plain).
  void sizeToData();
  qrect windowRect() const { return mWindowRect; }
  // Widens the selection over the calculations it cuts; false for a text
  // with a "[" that no "]" closes.
  bool adjustSelection();
  // A tool's command: styles, justification, an icon.
  void toolCommand(int32_t tool, bool selected);
  // The text colour tool's choice.
  void colourChosen(uint32_t colour);
  // The colour tool's callback: the colour (null: none chosen) goes to the
  // live pop-up's text; the tool shows it and is redrawn.
  static void sGetNewFontColor(tqfToolObj* tool, fldval* value);
  // Hands the text back and closes (once). False when the object refused
  // it: the editor has its text before again and stays open.
  bool processCmd(int32_t code, tqfld* from, tqcmd*& command, uchar fromEditor);
  // Closes without handing the text back.
  void cancel();

  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqwfld::WndProc;
  // Events 7, 23 and 42 of the pop-up hand the text back.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  void groupFieldChanged(uchar) override {}
  bool wClose(uchar restart, uchar ask) override;

  // The pop-up whose colour tool is live. These three are touched only by
  // the pop-ups' window work, on the main thread.
  static inline tqfPopupEditRich* sLastRichFld = nullptr;
  // The icon chooser opened from a pop-up, while it is open.
  static inline tqfld* sNewIconDlg = nullptr;
  static inline int32_t sNewIconDlgUnique = 0;

 private:
  // Sets an attribute of the object; false when it refuses.
  bool settarget(short attribute, fldval& value);
  // The toolbar as the object's text sets it.
  void maketoolbar();
  void settoolstate();
  // Opens the icon chooser for the object's library.
  void openIconChooser();
  // Whether a field is the icon chooser's or lies in this pop-up.
  bool ownfield(tqfld* field) const;
  tqfPopupEditTools* mTools = nullptr;
  int32_t mToolsUnique = 0;
  tqfld* mTarget;
  int32_t mTargetUnique;
  tqfEdit* mEditor = nullptr;
  int32_t mEditorUnique = 0;
  qrect mTargetRect;
  qrect mWindowRect{};
  GDItextSpecStruct mSpec;
  std::string mSource;
  uchar mRich, mJustificationChanged = 0, mToolbarBelow, mCommitted = 0;
};
