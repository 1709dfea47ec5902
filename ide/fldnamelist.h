#pragma once
// The pick list of the field-name entry (window 4002): a small window
// under the entry with the names that match what was typed, one a line in
// name order. A double click or Return takes the current line's name into
// the entry; Escape, or leaving the list, closes it taking nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "ide/expforms.h"

class tqfFldname;

class tqfFldnameList : public tqfExpform {
 public:
  static constexpr int32_t kKind = 4002;
  static constexpr int32_t kList = 1;
  // The window is as tall as this many lines of the list.
  static constexpr int32_t kShownLines = 10;

  // The names visible from the location that begin with text, sorted.
  static std::vector<std::string> loadlist(const locptype& loc, const std::string& text);

  // Builds the list of the names (loadlist's) under the owner, not shown
  // yet.
  tqfFldnameList(const locptype& loc, tqfFldname* owner, const std::vector<std::string>& names, uchar option);
  int32_t count() const { return mCount; }
  // Shows the list in front, its lines taking the keys.
  void open();
  // Closes the list, taking nothing.
  void close() { closestate(); }

  void reload() override {}
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;

 protected:
  void closestate() override;

 private:
  // The name on line into the owner, turning its option on; false when it
  // names nothing now.
  bool take(int32_t line);
  // Under the owner, fitted to the main screen.
  static qrect place(tqfFldname* owner);

  tqfFldname* mOwner;
  locptype mLoc;
  uchar mOption;
  int32_t mCount = 0;
};
