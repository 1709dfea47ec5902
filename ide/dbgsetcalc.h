#pragma once
// The debugger's set-calculation dialog (window 1950): the break
// calculation of a variable breakpoint typed in an entry line, evaluated
// where the variable lives. Closing the dialog (or its losing the focus)
// stores the calculation into the variable's breakpoint: the calculation
// option is set exactly when there is a calculation. Only one is open.

#include <cstdint>
#include <string>

#include "core/util/fldfnxn.h"
#include "fields/tqfedit.h"
#include "fields/tqwfld.h"

class tqwnd;

class tqfDbsetcalc : public tqwfld {
 public:
  static constexpr int32_t kKind = 1950;
  static constexpr int32_t kEntryField = 1;
  explicit tqfDbsetcalc(const fldfnxn& ref);
  ~tqfDbsetcalc() override;
  void windowWillClose() override;
  // The dialog left for another window closes it, storing the entry.
  void groupFieldChanged(uchar became) override;
  // Names in the calculation are those where the variable lives.
  bool getLocp(locptype& loc, uchar levels) const override;
  // Return or Enter in the entry closes the dialog storing it; Escape
  // closes it as it was.
  bool entrykey(const qkey& key);
  tqfEdit* entry() const { return mEntry; }
  const str255& gettitle() const { return mTitle; }
  // Stores the typed calculation (save on close set): 0, or the
  // tokeniser's error (the calculation is then left as it was).
  int16_t save();
  // Closes without storing.
  void cancel();
  static tqfDbsetcalc* find();

 private:
  fldfnxn mRef;
  tqfEdit* mEntry = nullptr;
  uchar mSave = 1;
  str255 mTitle;
};

// Closes an open set-calculation dialog, then opens one for ref. 0.
int16_t doDbsetcalc(const fldfnxn& ref);
