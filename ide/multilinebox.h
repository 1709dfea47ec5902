#pragma once
// The multi-line text editor the property inspector opens for a property
// whose value is lines of text (a combo box's or tool's default lines, a
// tab pane's captions and tool tips): the text in a multi-line field; OK,
// the close box or leaving the field assigns it through the inspector, and
// the window closes once the inspector took it (a refusal keeps it open
// with the text).

#include <cstdint>
#include <string>

#include "fields/tqfeditmul.h"
#include "fields/tqwfld.h"

class tqfMultilineBox;

// The box's text field: leaving it assigns the text.
class tqfMultilineEdit : public tqfEditMul {
 public:
  tqfMultilineEdit(FLDcreateStruct* create, tqfMultilineBox* box);
  void killFocus() override;

 private:
  tqfMultilineBox* mBox;
};

class tqfMultilineBox : public tqwfld {
 public:
  static constexpr int32_t kKind = 665;
  enum : int32_t { kText = 1, kOK = 2 };
  // Opens at a point of the screen for the attribute, showing its value
  // (lines ended by carriage returns), the caret at the end.
  tqfMultilineBox(short attribute, const std::string& value, const qpoint& at);
  ~tqfMultilineBox() override;
  void windowDeleted() override;
  // Assigns the text: true, and the window closes, when the inspector
  // took it; false, the window open, when it refused.
  bool save();
  // The close box assigns the text first; a refusal keeps the window.
  bool closeInstance(uchar ask) override;
  tqfMultilineEdit* editfield() const { return mEdit; }

 private:
  bool assigntext();
  short mAttribute;
  tqfMultilineEdit* mEdit = nullptr;
  bool mClosing = false;
};
