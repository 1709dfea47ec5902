#pragma once
// The file class editor's subtype picker: a drop list over the subtype
// detail, shown for number, date and object fields. For numbers and dates
// it offers the subtype lines (a pick is stored at once); for an object
// field it shows the class's icon and name, and a press opens the object
// selection dialog under it, whose choice becomes the field's class.

#include <cstdint>
#include <string>

#include "fields/tqfdroplist.h"

class tqfMNewfilemod;

class tqfFileModDroplist final : public tqfDroplist {
 public:
  static constexpr int32_t kField = 6;
  static constexpr uint16_t kShownLines = 12;
  tqfFileModDroplist(FLDcreateStruct* create, tqfMNewfilemod* editor);

  // The icon shown before the class name (0: an ordinary drop list).
  int32_t icon() const { return mIcon; }
  short typeline() const { return mTypeLine; }
  // Shows the subtype lines of a type line with the current subtype line
  // current, or for an object the class name with its icon; hidden for
  // the other types.
  void showfor(short typeLine, short subtypeLine, const std::string& className);

  void paintContents(HWNDstruct* hwnd, WNDpaintStruct* ps, qrect* textArea) override;
  // For an object field a press opens the object selection dialog at the
  // list's left edge and bottom, on the current class name.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The pop-up's pick: the subtype stored in the editor's field.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The dialog's choice (message 1025 with 1): the one line, its icon, and
  // the field's class.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;

 private:
  tqfMNewfilemod* mEditor;
  int32_t mIcon = 0;
  short mTypeLine = 0;
};
