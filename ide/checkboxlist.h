#pragma once
// The check-box list (field kind 1066): a list whose lines each carry a
// check box, a text and a value; a click on a line ticks or unticks it,
// the space bar does the same for the current line. The IDE's dialogs use
// it to pick a set of values (the class browser's class types).

#include <cstdint>
#include <string>
#include <vector>

#include "ide/expfields.h"

class tqfCheckBoxList : public tqfExplist {
 public:
  static constexpr int32_t kKind = 1066;
  struct line {
    std::string text;
    int32_t value = 0;
    bool ticked = false;
  };
  explicit tqfCheckBoxList(FLDcreateStruct* create);
  void setlines(std::vector<line> lines);
  const std::vector<line>& boxes() const { return mBoxes; }
  // Ticks or unticks a line (from 1), or every line.
  void tick(int32_t n, bool on);
  void tickall(bool on);
  // The bitwise or of the values of the ticked lines.
  int32_t setvalue() const;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;

 private:
  std::vector<line> mBoxes;
};
