#pragma once
// The pop-up text editor: a small pop-up window over a background text
// object that edits its text in place and hands it back through the
// object's attributes when the user leaves it. Rich, it holds a growing
// rich-text field whose selection takes bold, italic, underline, colours
// and icons; plain, a one-line entry field whose whole text takes them.
// Justification applies to the whole text in both. The window grows with
// the lines of the text (at most ten) and stays on the screen.

#include <cstdint>
#include <string>

#include "fields/tqfedit.h"
#include "fields/tqfeditrich.h"
#include "fields/tqwfld.h"

class tqfPopupEditRich;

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
  static constexpr int32_t kMsgToolCommand = 1031, kMsgIconChosen = 1025, kIconChosen = 101;
  // The object's attributes the text goes back through: its text, its
  // justification, its style and its colour.
  static constexpr short kAttText = 444, kAttJustification = 468, kAttStyle = 467, kAttColour = 721;
  // The message shown when the object refuses the text.
  static constexpr int32_t kMsgRefused = 3008;
  static constexpr int32_t kMostLines = 10;

  // Opens the pop-up over rect (screen coordinates) with the object's text
  // (its calculations in square brackets) and text specification.
  tqfPopupEditRich(uchar rich, tqfld* target, const qrect& rect, const GDItextSpecStruct& spec,
                   const std::string& text, uchar toolbarBelow);
  ~tqfPopupEditRich() override;

  tqfEdit* editor() const;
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

  // The pop-up whose colour tool is live.
  static inline tqfPopupEditRich* sLastRichFld = nullptr;

 private:
  // Sets an attribute of the object; false when it refuses.
  bool settarget(short attribute, fldval& value);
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
