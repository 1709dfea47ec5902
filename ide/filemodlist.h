#pragma once
// The file class editor's two headed lists: the field list (a line for
// each of the 400 field slots) and the index list. A click or a key in
// either goes to the editor; type-ahead compares a line with the name of
// the field of that number.

#include <cstdint>
#include <string>

#include "fields/tqfhlist.h"

class tqfMNewfilemod;

class FCEheadingList final : public tqfHList {
 public:
  // The field numbers of the two lists in the editor.
  static constexpr int32_t kFieldList = 10, kIndexList = 17;
  // The least height either list asks for.
  static constexpr int32_t kMinHeight = 50;
  FCEheadingList(FLDcreateStruct* create, tqfMNewfilemod* editor);

  bool indexes() const { return fieldnumber() == kIndexList; }
  // The name of field n of the editor's class.
  std::string getLineForSearch(int32_t line) override;
  // A press picks its line as the list does, then the editor makes it
  // current.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The editor takes the keys (its details are typed into wherever the
  // focus is; the arrows walk the field list).
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  tqfMNewfilemod* mEditor;
};
