#pragma once
// The entry the IDE's lists open over a cell to edit it in place (a class
// name in the class browser, a value in the property inspector): Return,
// Enter or Tab take the text, Escape gives it up; the owner hears which.

#include <functional>
#include <string>

#include "core/iface/locptype.h"
#include "fields/tqfedit.h"

class tqwfld;

class tqfPropEdit : public tqfEdit {
 public:
  // done(true) takes the text, done(false) gives it up.
  tqfPropEdit(FLDcreateStruct* create, std::function<void(bool)> done);
  // The entry helps with notation at loc: control-space offers the names
  // that can follow what is typed.
  void setnotation(const locptype& loc) {
    mNotation = true;
    mLoc = loc;
  }
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  std::function<void(bool)> mDone;
  bool mNotation = false;
  locptype mLoc;
};

// Opens an entry over a rectangle of a window field's window with text
// selected, the current field with the keys (a press that led here no
// longer holds the mouse); null when it could not be made.
tqfPropEdit* openPropEdit(tqwfld* top, int32_t number, const qrect& r, const std::string& text,
                          std::function<void(bool)> done);
