// The print engine's answers to the preferences item: each use opens the
// print interface and closes it again, whatever the answer. Installed when
// the program loads.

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
};

const bool kInstalled = (setpagesetupservice(new printpagesetup), true);

}  // namespace
