#pragma once
// The expansion editor of the method editor (window 1946): a larger window
// with a multi-line field over the text of the entry line, for long
// command texts. Command 2224 opens it, brings it forward, or closes it
// when it is in front; closing puts its text back into the entry line (an
// empty text leaves the entry as it was). Return in it is swallowed: the
// text stays one line of the method.

#include <cstdint>
#include <string>

#include "fields/tqfeditmul.h"
#include "fields/tqwfld.h"

class tqfMethodEditor;

// The multi-line field: Return is not taken.
class tqfExpandEdit : public tqfEditMul {
 public:
  explicit tqfExpandEdit(FLDcreateStruct* create) : tqfEditMul(create) {}
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
};

class tqfExpandCalc : public tqwfld {
 public:
  static constexpr int32_t kKind = 1946;
  static constexpr int32_t kWidth = 480, kHeight = 200;
  tqfExpandCalc(tqfMethodEditor* editor, const std::string& title);
  ~tqfExpandCalc() override;
  // The entry line's text into the field, and back.
  void showfld();
  void savefld();
  tqfExpandEdit* edit() const { return mEdit; }
  tqfMethodEditor* editor() const { return mEditor; }
  // The window closes: the text goes back first.
  bool closeInstance(uchar ask) override;
  void windowDeleted() override;

  // Opens, brings forward or (in front already) closes the expansion
  // editor of an editor: the one open, or null once closed.
  static tqfExpandCalc* expandcalc(tqfMethodEditor* editor);
  // The expansion editor open, or null.
  static tqfExpandCalc* open();

 private:
  tqfMethodEditor* mEditor;
  tqfExpandEdit* mEdit = nullptr;
  bool mSaved = false;
};
