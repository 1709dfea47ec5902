// The application shell's answers to the layers below it (the runtime's
// error code, the development flag, questions to the user, the working
// message), installed when the program is loaded.

#include "app/prefs.h"
#include "app/qrtime.h"
#include "app/workwind.h"
#include "core/iface/appsvc.h"

namespace {

class shellservice final : public appservice {
 public:
  void seterrcode(int32_t code) override { qrtime::seterrcode(code); }
  int32_t geterrcode() override { return qrtime::geterrcode(); }
  bool isdevelopment() override { return qrtime::isdevelopment(); }
  bool noyes(int32_t message, uchar icon) override { return asknoyes(message, icon); }
  void workwind(tqfld*, uchar breakAllowed, uchar, int32_t messageNumber, strxxx*, int32_t, uchar, strxxx*) override {
    workopen(breakAllowed, messageNumber);
  }
  bool isworkwind() override { return workshown(); }
  void workinc(int32_t step, uchar, uchar) override { workadvance(step); }
  void workclose() override { workshut(); }
};

// Before main runs: every layer may report errors from its first call on.
const bool kInstalled = (setappservice(new shellservice), true);

}  // namespace
