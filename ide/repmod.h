#pragma once
// The report class editor (window 500): a report class shown on its
// paper by a report design field filling the window, whose designer
// shows the class's sections and objects, selects them, and makes new
// objects with the field's creation tool; the class is written when the
// editor saves or closes.

#include <cstdint>

#include "ide/tqffmtref.h"

class tqfRepDesigner;
class tqfSortField;
class tqfURepMod;

class tqfRepMod final : public tqfFmtref {
 public:
  static constexpr int32_t kKind = kEditReport;

  explicit tqfRepMod(const fmtref& cls);
  ~tqfRepMod() override;
  // Opens the editor of cls or brings the open one forward: 0, or the
  // class command's error.
  static int16_t open(const fmtref& cls);
  static tqfRepMod* find(const fmtref& cls);

  tqfURepMod* designfield() const { return mField; }
  tqfRepDesigner* designer() const;
  int16_t dosave(uchar store) override;
  // The editor's sort fields dialog (null when none is open); it goes
  // with the editor.
  tqfSortField* sortdialog() const { return mSortDialog; }
  void setsortdialog(tqfSortField* dialog) { mSortDialog = dialog; }

 private:
  tqfURepMod* mField = nullptr;
  tqfSortField* mSortDialog = nullptr;
};
