#pragma once
// The menu class editor's in-place line editor: a borderless pop-up laid
// over a line of the list with one edit field (tqfMbEdit) holding the
// line's text. Return stores the text and closes, Escape closes, and
// leaving the field after an edit stores and closes.

#include <cstdint>
#include <string>

#include "fields/tqfedit.h"
#include "fields/tqwfld.h"
#include "library/fmtref.h"

class tqfMenuList;
class tqfPopupEdit;

class tqfMbEdit : public tqfEdit {
 public:
  static constexpr int32_t kMostChars = 255;
  tqfMbEdit(FLDcreateStruct* create, tqfPopupEdit* popup);
  ~tqfMbEdit() override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // The text goes into the line and the pop-up closes.
  void storeDataAndClose();
  void forgetPopup() { mPopup = nullptr; }

 private:
  tqfPopupEdit* mPopup;
};

class tqfPopupEdit : public tqwfld {
 public:
  static constexpr int32_t kKind = 1061;
  // The edit field's background and the width an empty text keeps.
  static constexpr uint32_t kEditColour = 0xFFFFE8;
  static constexpr int32_t kEmptyWidth = 18, kTextExtra = 6;
  // The edit field reaches this far past the window's right side.
  static constexpr int32_t kRoomAhead = 64;
  // Opens over rect (screen coordinates) with text selected whole, for
  // line (1 up; 0: the menu's title) of cls.
  tqfPopupEdit(tqfMenuList* list, const qrect& rect, const std::string& text, const fmtref& cls, short line);
  ~tqfPopupEdit() override;
  tqfMbEdit* editor() const { return mEdit; }
  short line() const { return mLine; }
  const fmtref& cls() const { return mCls; }
  // Open until it stores or closes.
  bool isopen() const { return !mClosed; }
  // The text into the line (false when it refused it), then closed.
  bool store();
  // Hidden without storing; the list deletes it.
  void close();
  // The window's width follows the text.
  void sizeToText();
  void forgetEditor() { mEdit = nullptr; }

 private:
  tqfMenuList* mList;
  fmtref mCls;
  short mLine;
  qrect mRect;
  tqfMbEdit* mEdit = nullptr;
  bool mClosed = false;
};
