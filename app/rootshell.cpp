// The application shell's answers to the notation root's groups: opening
// and closing libraries and data files through the open-library layer, and
// the tasks it knows. Installed when the program loads; every answer asks
// the application object made last, and says nothing is there without one.

#include "app/prefs.h"
#include "app/qappn.h"
#include "core/iface/locptype.h"
#include "engine/notation/rootsvc.h"
#include "library/appstartup.h"
#include "library/classdir.h"

namespace {

class shellroot final : public rootshellservice {
 public:
  int16_t openapp(tqappfile*& lib, const strxxx& path, uchar create, const strxxx& internal, const strxxx& user,
                  uchar needuser, uchar frombrowser) override {
    lib = nullptr;
    qappn* app = qappn::shell();
    if (!app) return rootshellservice::openapp(lib, path, create, internal, user, needuser, frombrowser);
    return app->openapp(lib, path, filevref_struct{}, create, 0, 0, &internal, &user, needuser, frombrowser, 0);
  }
  void startup(tqappfile* lib, const locptype& loc, uchar run) override {
    if (qappn::shell()) dostartup(lib, run, run, &loc, nullptr, 0);
  }
  bool closeapp(tqappfile* lib) override {
    qappn* app = qappn::shell();
    return app && app->isvalid(lib) && app->closeapp(lib, 1) != 0;
  }
  void messwithicon(int16_t code) override { mess(code, 1); }
  int16_t opendata(tqchan*& chan, const strxxx& path, uchar create, const strxxx& internal) override {
    chan = nullptr;
    qappn* app = qappn::shell();
    if (!app) return rootshellservice::opendata(chan, path, create, internal);
    return app->opendata(chan, path, create, 0, &internal);
  }
  void closedata(tqchan* chan) override {
    if (qappn* app = qappn::shell(); app && chan) app->closedata(chan);
  }
  bool inbrowsertask() override { return classbrowser().inbrowsertask(); }
  bool runtimeonly() override {
    qappn* app = qappn::shell();
    return !app || app->rtonly != 0;
  }
};

const bool kInstalled = (setrootshellservice(new shellroot), true);

}  // namespace
