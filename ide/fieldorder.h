#pragma once
// The field-order editor the property inspector opens for the number of
// several selected fields of a design: the first number to give them
// (the lowest they have to start with) and whether they are numbered down
// the columns (ticked) or along the rows; OK numbers them in that order,
// Cancel closes.

#include <cstdint>

#include "fields/tqwfld.h"

class tqfCheck;
class tqfEdit;

class tqfFieldOrder : public tqwfld {
 public:
  static constexpr int32_t kKind = 404;
  enum : int32_t { kFirstNumber = 10, kByColumns = 30, kOK = 31, kCancel = 32 };
  // Opens at a point of the screen for design window top; nothing opens
  // (null) unless at least two of its fields are selected.
  static tqfFieldOrder* open(tqwfld* top, const qpoint& at);
  ~tqfFieldOrder() override;
  void windowDeleted() override;
  // The first number's label.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // A button of the window was clicked.
  void clicked(int32_t number);
  tqfEdit* firstnumber() const { return mNumber; }
  tqfCheck* bycolumns() const { return mColumns; }
  // The lowest number among the selected fields (32000 when none has one).
  static int16_t sGetSmallestUDFieldNum(tqwfld* top);

 private:
  tqfFieldOrder(tqwfld* top, const qpoint& at);
  tqwfld* mTop;
  tqfEdit* mNumber = nullptr;
  tqfCheck* mColumns = nullptr;
};
