// The print engine's answers to the preferences item: each use opens the
// print interface and closes it again, whatever the answer. Installed when
// the program loads. Beside them, the same answers over a setup kept in a
// row value, as classes store theirs.

#include "core/value/fldval.h"
#include "engine/notation/pagesvc.h"
#include "print/pagesetup.h"

namespace {

// Opens the print interface for the life of one use.
struct printuse {
  printuse() { PRIopen(); }
  ~printuse() { PRIclose(); }
  printuse(const printuse&) = delete;
  printuse& operator=(const printuse&) = delete;
};

// A setup of its own made from a row (or, when the value holds none, from
// the current setup); each accepted change is written back into the row.
class rowpagesetup final : public pagesetupservice {
 public:
  explicit rowpagesetup(fldval& row) : mRow(row) {
    if (row.gettype() != kList || row.isnull() || PRIpageSetupFromCRB(row, mSetup) != 0) {
      mSetup = nullptr;
      PRIgetPageSetup(nullptr, mSetup);
    }
  }
  ~rowpagesetup() override { PRIdestroyPageSetup(mSetup); }
  rowpagesetup(const rowpagesetup&) = delete;
  rowpagesetup& operator=(const rowpagesetup&) = delete;

  bool readrow(fldval& result) override { return mSetup != nullptr && PRIpageSetupToCRB(result, mSetup) == 0; }
  bool assignrow(fldval& row) override {
    PRIpageSetup* setup = nullptr;
    if (mSetup == nullptr || PRIpageSetupFromCRB(row, setup) != 0 || setup == nullptr) return false;
    PRIdestroyPageSetup(mSetup);
    mSetup = setup;
    return writeback();
  }
  bool getitem(int32_t code, int32_t& value) override {
    value = mSetup != nullptr ? PRIgetPageSetupItem(mSetup, code) : 0;
    return mSetup != nullptr;
  }
  bool setitem(int32_t code, int32_t value) override {
    return mSetup != nullptr && PRIsetPageSetupItem(mSetup, code, value) && writeback();
  }
  bool gettext(int32_t code, strxxx& text) override {
    return mSetup != nullptr && PRIgetPageSetupText(mSetup, code, text);
  }
  bool settext(int32_t code, const strxxx& text) override {
    return mSetup != nullptr && PRIsetPageSetupText(mSetup, code, text) && writeback();
  }
  bool tocmorinch(int32_t length, double& out) override {
    PRIconvToCMorINCH(length, out);
    return true;
  }
  bool fromcmorinch(double in, int32_t& length) override {
    PRIconvFromCMorINCH(in, length);
    return true;
  }

 private:
  bool writeback() { return PRIpageSetupToCRB(mRow, mSetup) == 0; }
  printuse mUse;  // open for the setup's life: the current setup is copied
  fldval& mRow;
  PRIpageSetup* mSetup = nullptr;
};

class printpagesetup final : public pagesetupservice {
 public:
  bool readrow(fldval& result) override {
    printuse use;
    PRIpageSetup* setup = nullptr;
    if (PRIgetPageSetup(nullptr, setup) != 0) return false;
    const bool made = PRIpageSetupToCRB(result, setup) == 0;
    PRIdestroyPageSetup(setup);
    return made;
  }
  bool assignrow(fldval& row) override {
    printuse use;
    PRIpageSetup* setup = nullptr;
    if (PRIpageSetupFromCRB(row, setup) != 0) return false;
    const bool took = PRIsetPageSetup(setup) == 0;
    PRIdestroyPageSetup(setup);
    return took;
  }
  bool getitem(int32_t code, int32_t& value) override {
    value = PRIgetPageSetupItem(nullptr, code);
    return true;
  }
  bool setitem(int32_t code, int32_t value) override { return PRIsetPageSetupItem(nullptr, code, value); }
  bool gettext(int32_t code, strxxx& text) override { return PRIgetPageSetupText(nullptr, code, text); }
  bool settext(int32_t code, const strxxx& text) override { return PRIsetPageSetupText(nullptr, code, text); }
  bool tocmorinch(int32_t length, double& out) override {
    PRIconvToCMorINCH(length, out);
    return true;
  }
  bool fromcmorinch(double in, int32_t& length) override {
    PRIconvFromCMorINCH(in, length);
    return true;
  }
  pagesetupservice* ofrow(fldval& row) override { return new rowpagesetup(row); }
};

const bool kInstalled = (setpagesetupservice(new printpagesetup), true);

}  // namespace
