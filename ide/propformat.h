#pragma once
// The format editor the property inspector opens for a field's display
// format or input mask: the format typed in its entry, the library's
// formats of the field's format mode listed below it (a line chosen goes
// into the entry), buttons that add the format's characters, and OK,
// which assigns the format through the inspector (a refusal keeps the
// window open with the text; the close box leaves without assigning).

#include <cstdint>
#include <string>
#include <vector>

#include <functional>

#include "fields/tqflistfield.h"
#include "fields/tqwfld.h"

class tqappfile;
class tqfEdit;

// A list of choices in an editor window: a line made current by the mouse
// or the keys goes to chosen, a double-click's line to twice as well.
class tqfChoiceList : public tqfListField {
 public:
  tqfChoiceList(FLDcreateStruct* create, std::function<void(int32_t)> chosen,
                std::function<void(int32_t)> twice = nullptr)
      : tqfListField(tqfListField::kKind, create), mChosen(std::move(chosen)), mTwice(std::move(twice)) {}
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  std::function<void(int32_t)> mChosen;
  std::function<void(int32_t)> mTwice;
};

class tqfFormatting : public tqwfld {
 public:
  static constexpr int32_t kKind = 410;
  // The entry, the list, OK, and the first and last insertion buttons.
  enum : int32_t { kFormat = 2, kList = 3, kOK = 4, kFirstInsert = 10, kLastInsert = 20 };
  // Opens at a point of the screen for attribute (the format, 724, of
  // format mode mode, or the input mask, 725) of an object of library,
  // showing value; the list line equal to it is current.
  tqfFormatting(short attribute, int32_t mode, tqappfile* library, const std::string& value, const qpoint& at);
  ~tqfFormatting() override;
  void windowDeleted() override;

  // The entry takes list line n (from 1).
  void choose(int32_t n);
  // Insertion button i (from kFirstInsert) adds its text to the entry's,
  // the caret after it.
  void insert(int32_t button);
  // Assigns the entry's text: true, and the window closes, when the
  // inspector took it; false, the window open, when it refused.
  bool save();

  tqfEdit* formatfield() const { return mEntry; }
  tqfListField* formatlist() const { return mList; }
  // The texts of the insertion buttons, in button order.
  const std::vector<std::string>& insertions() const { return mInsertions; }

 private:
  short mAttribute;
  tqfEdit* mEntry = nullptr;
  tqfListField* mList = nullptr;
  std::vector<std::string> mLines;
  std::vector<std::string> mInsertions;
  bool mClosing = false;
};
