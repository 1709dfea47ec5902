#pragma once
// The button area: an invisible clickable region laid over other parts of a
// window. It paints nothing of its own (what lies below shows through),
// shows a press by inverting its rectangle and turns a completed click into
// the click event. The user class adds the enter-data rules of user push
// buttons and a command mode sent after the click.

#include <cstdint>

#include "fields/btnrules.h"
#include "fields/tqfld.h"

class crbtype;

class tqfButtonArea : public tqfld {
 public:
  static constexpr int32_t kKind = 1035;

  explicit tqfButtonArea(FLDcreateStruct* create);
  void setDefaults() override;

  // A press is shown by inverting the area (not with noInvert); with
  // flash it is released again after a moment.
  void hilite(uchar on, uchar flash);
  bool isHilited() const { return mHilited != 0; }
  bool noinvert() const { return mNoInvert != 0; }
  void setnoinvert(uchar on) { mNoInvert = on ? 1 : 0; }
  // Presses shown by a flash since the area was made.
  int32_t flashes() const { return mFlashes; }

  // Nothing below the area is erased; in design mode a frame shows where
  // it lies; while pressed the area is inverted.
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // A press inverts the area while the mouse stays inside; a release
  // inside sends one click event (5).
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // A press by key or program (110) flashes the area and becomes its
  // click.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // The area never takes keys or the tab.
  void setFlags() override;

 private:
  bool takesinput() const;
  uchar mHilited = 0;
  uchar mNoInvert = 0;
  uchar mDoubleClick = 0;
  int32_t mFlashes = 0;
};

class tqfUbuttonArea : public tqfButtonArea {
 public:
  // The class record's columns and flag bits.
  static constexpr short kColType = 2;
  static constexpr short kColMode = 10;
  static constexpr short kColFlags = 12;
  static constexpr int32_t kType = 4;
  static constexpr uint32_t needsCurrentRecord = tqfButtonRules::needsCurrentRecord;
  static constexpr uint32_t activeOutsideEnterData = tqfButtonRules::activeOutsideEnterData;
  static constexpr uint32_t activeInEnterData = tqfButtonRules::activeInEnterData;
  static constexpr uint32_t kNoInvert = 0x20000;
  static constexpr int32_t kCommandBase = 4999;

  explicit tqfUbuttonArea(FLDcreateStruct* create);
  static tqfUbuttonArea* makefld(crbtype* row, FLDcreateStruct& create);
  // The field base's columns, then the area's own.
  void udSaveField(crbtype* row) override;
  // The area's own columns only (a class record's attribute change leaves
  // the others as they are).
  void saveowncolumns(crbtype* row);

  int32_t userButtonMode() const override { return buttonMode; }
  uint32_t rules() const { return mRules; }
  // After the click (116): with a command mode, event 115 carrying mode +
  // 4999.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // Read-only unless the rules allow it in the window's enter-data mode.
  void udVisChanged() override;
  // 456 to 458 the rules, 459 noInvert.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 private:
  int32_t buttonMode = 0;
  uint32_t mRules = 0;
};
