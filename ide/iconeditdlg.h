#pragma once
// The icon editor's dialogs, each a small window centred on the editor's
// that deletes itself when it closes: the page name (671, or 673 for a new
// free-size page with its size), the icon id (672: set the current icon's
// id, or find an icon by id) and the page resize (623: presets, a custom
// size, scaling and kept proportions). OK accepts (the action runs and,
// unless a message keeps it open, the dialog closes); Cancel and the close
// box close it without action. Each dialog's accept is a function of its
// own, so that its rules can be run without a click.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fields/tqwfld.h"
#include "ide/expfields.h"

class tqfZemraPicEditor;
class tqfExpentry;
class tqfExpcheck;
class tqfExpradio;

// What the three dialogs share: the editor, the OK and Cancel buttons, the
// window centred on the editor's.
class tqfIconDialog : public tqwfld, public expformfields {
 public:
  enum : int32_t { kOK = 90, kCancel = 91 };
  tqfIconDialog(int32_t kind, tqfZemraPicEditor* editor, int32_t width, int32_t height, int32_t title);
  ~tqfIconDialog() override;
  // Runs the action: true when the dialog may close.
  virtual bool accept() = 0;
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 protected:
  tqfExpentry* entry(int32_t number, const qrect& r, const std::string& text);
  void label(const qrect& r, const std::string& text);
  void buttons();
  // The entry field's text as an integer; false when it is none.
  static bool integer(tqfExpentry* field, int32_t& value);
  tqfZemraPicEditor* mEditor;
  // The captions drawn beside the fields.
  std::vector<std::pair<qrect, std::string>> mLabels;
};

// The page name: a new page (icons, free size, cursors) or a renamed one.
class tqfPageName : public tqfIconDialog {
 public:
  static constexpr int32_t kKindIcons = 671, kKindFree = 673;
  static constexpr int32_t kDefaultSize = 128;
  tqfPageName(tqfZemraPicEditor* editor, bool isNew, int32_t mode);
  bool accept() override;
  tqfExpentry* name() const { return mName; }
  tqfExpentry* width() const { return mWidth; }
  tqfExpentry* height() const { return mHeight; }

 private:
  bool mNew;
  int32_t mMode;
  tqfExpentry* mName = nullptr;
  tqfExpentry* mWidth = nullptr;
  tqfExpentry* mHeight = nullptr;
};

// The icon id: set (the current icon's) or find.
class tqfSetIconID : public tqfIconDialog {
 public:
  static constexpr int32_t kKind = 672;
  // The least id of a cursor.
  static constexpr int32_t kFirstCursorId = 100;
  tqfSetIconID(tqfZemraPicEditor* editor, int32_t id, bool setIdMode);
  bool accept() override;
  tqfExpentry* id() const { return mId; }
  // The message that kept the dialog open last (0: none).
  int32_t refused() const { return mRefused; }

 private:
  int32_t mShown;
  bool mSet;
  tqfExpentry* mId = nullptr;
  int32_t mRefused = 0;
};

// The page resize: a preset or a custom size, scaled or cut, with the
// proportions kept.
class tqfResizePage : public tqfIconDialog {
 public:
  static constexpr int32_t kKind = 623;
  enum : int32_t { kScale = 10, kProportions = 11, kFirstPreset = 20, kCustom = 24, kWidthField = 33, kHeightField = 34 };
  tqfResizePage(tqfZemraPicEditor* editor, int32_t oldWidth, int32_t oldHeight);
  bool accept() override;
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  // A size typed into field 33 or 34 (the other follows with kept
  // proportions); a preset or custom chosen; the check boxes.
  void entered(int32_t field, const std::string& text);
  void choose(int32_t button);
  void setscale(bool on);
  void setproportions(bool on);
  int32_t newwidth() const { return mWidth; }
  int32_t newheight() const { return mHeight; }
  bool custom() const { return mCustom; }

 private:
  void editable();
  int32_t mOldWidth, mOldHeight;
  int32_t mWidth = 320, mHeight = 200;
  bool mProportions = true, mScaleOn = true, mCustom = false;
  tqfExpentry* mWidthEntry = nullptr;
  tqfExpentry* mHeightEntry = nullptr;
  std::vector<tqfExpradio*> mRadios;
  tqfExpcheck* mScale = nullptr;
  tqfExpcheck* mKeep = nullptr;
};
