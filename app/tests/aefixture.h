#pragma once
// What the tests of events between programs and of editions share: reading
// and setting a variable by name, running an object's construction, and
// the zemra program beside the test binary (another copy of the program).

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "app/aevents.h"
#include "app/qmain.h"
#include "core/iface/gmvars.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "library/tests/libfixture.h"
#include "platform/tests/privatebus.h"

namespace aetest {

inline std::string value(const char* name) {
  fldfnxn ref;
  locptype loc;
  if (!tqclientsvc::findname(loc, str255(name, kCsetNative), ref, 0)) return "<no " + std::string(name) + ">";
  fldval v;
  dmcGetfval(ref, 127, 255, v);
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

inline bool put(const char* name, const char* text) {
  fldfnxn ref;
  locptype loc;
  if (!tqclientsvc::findname(loc, str255(name, kCsetNative), ref, 0)) return false;
  fldval v;
  v.setchar(str255(text, kCsetNative), 0);
  dmcPutfval(ref, v);
  return true;
}

// Runs the construction of a new instance of an object class.
inline void construct(tqappfile* lib, int32_t cls) {
  appinst* inst = new appinst(fmtref{lib, cls}, nullptr, nullptr, 0, nullptr);
  fldval result;
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  inst->forceclose(0);
}

// The zemra program built beside the test binary.
inline std::string program() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  return (std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path() / "zemra").string();
}

// A fixture that makes libraries whose start-up task runs text (for
// another copy of the program to run); startuplib answers the path.
template <class Fx>
class withstartup : public Fx {
 protected:
  std::string startuplib(const std::string& name, const std::string& text) {
    auto lib = this->make(name);
    int32_t cls = 0;
    EXPECT_EQ(classdir(lib.get()).insert(str255("Startup_Task", kCsetNative), kFmtTask, cls), 0);
    this->storetext(lib.get(), cls, 0, 0, "$construct", text);
    fldval v;
    v.setchar(str255("Startup_Task", kCsetNative), 0);
    EXPECT_EQ(lib->setmisc(36, v, 1), 0);
    lib->close();
    return this->path(name);
  }
};

// The application object on a bus of the test's own, with the event layer
// started; libraries made in the test's folder.
class shellfx : public withstartup<libtest::libenginefx> {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    app = std::make_unique<qmain>();
    threadGMvars::current().curtask = appinst::builtintask;
    bus = std::make_unique<privatebus>();
    ASSERT_FALSE(bus->address().empty());
    ASSERT_EQ(aevents::initAppleEvents(), 0);
    ASSERT_EQ(aevents::appleeventsok, 1);
  }
  void TearDown() override {
    aevents::AppleEventTerm();
    aevents::coreeventsok = aevents::scripteventsok = 0;
    bus.reset();
    app->closeallapp(1, 1);
    app.reset();
    threadGMvars::current().curtask = nullptr;
    libenginefx::TearDown();
  }
  // A library of the name with an object class whose construction is
  // text, opened; cls receives the class (null when it did not open).
  tqappfile* workerlib(const std::string& name, const std::string& text, int32_t& cls) {
    auto made = make(name);
    cls = 0;
    EXPECT_EQ(classdir(made.get()).insert(str255("worker", kCsetNative), kFmtObject, cls), 0);
    storetext(made.get(), cls, 0, 0, "$construct", text);
    made->close();
    return open(name);
  }
  tqappfile* open(const std::string& name) {
    tqappfile* lib = nullptr;
    EXPECT_EQ(app->openapp(lib, libtest::nm(path(name)), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0)
        << name;
    return lib;
  }

  std::unique_ptr<qmain> app;
  std::unique_ptr<privatebus> bus;
};

}  // namespace aetest
