// The data file and library dialogs without a window layer: what the user
// is shown, the answer through the hook, opening the chosen file and asking
// again after a file that did not open.

#include "app/datadialog.h"

#include <functional>

#include "app/prefs.h"
#include "app/qappn.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/method/datafiles.h"

namespace {

constexpr int32_t kResTitleCreate = 402;
constexpr int32_t kResTitleOpen = 407;
constexpr int32_t kResProposedName = 403;
constexpr int32_t kResTitleLibrary = 406;
constexpr int32_t kResTitleNewLibrary = 400;
constexpr int32_t kResProposedLibrary = 401;
constexpr const char* kLibraryEndings = ".lbs|.lbx|.lbr|.app|.dap|.qap";
// The other libraries would not close: the open goes on.
constexpr int16_t kMsgOthersStayOpen = 1580;
// The user refused to convert an older file: asked already, not shown again.
constexpr int16_t kErrNotConverted = 1285;

fileanswer sAnswer = nullptr;

// Asks until a chosen file opens (open gives 0) or the user cancels; the
// thread's flag says which. True when a file opened.
bool askuntilopened(fileshown& shown, const std::function<int16_t(const std::string&)>& open) {
  threadGMvars& gm = threadGMvars::current();
  for (;;) {
    std::string path;
    if (sAnswer == nullptr) {
      // Nobody can answer: the question is shown where it can be, answered
      // as Cancel.
      askmessage(1, shown.title, shown.proposed.empty() ? shown.endings : shown.proposed);
      break;
    }
    if (!sAnswer(shown, path)) break;
    const int16_t err = open(path);
    if (err == 0) {
      gm.flag = 1;
      return true;
    }
    shown.failed.clear();
    if (err >= 100 && err != kErrNotConverted) {
      rstr(err, shown.failed);
      okText(err, shown.failed);
    }
  }
  gm.flag = 0;
  return false;
}

}  // namespace

void setfileanswer(fileanswer answer) { sAnswer = answer; }

int16_t doChangedata(qappn& app, tqchan*& chan, uchar closeothers, uchar readonly, const strxxx* internal,
                     uchar create) {
  chan = nullptr;
  fileshown shown;
  shown.create = create;
  rstr(create ? kResTitleCreate : kResTitleOpen, shown.title);
  rstr(kResProposedName, shown.proposed);
  const bool opened = askuntilopened(shown, [&](const std::string& path) {
    if (closeothers && dfAnyopen()) app.closedata(nullptr);
    return app.opendata(chan, str255(path.c_str(), kCsetPlatform), create, 0, readonly, internal);
  });
  return opened ? 0 : 1;
}

int16_t doSelappn(qappn& app, tqappfile*& library, uchar& nostartup, uchar closefirst, uchar atstartup,
                  const strxxx* internal, const strxxx* user, uchar frombrowser, uchar addrecent) {
  library = nullptr;
  nostartup = 0;
  fileshown shown;
  rstr(kResTitleLibrary, shown.title);
  shown.endings.set(kLibraryEndings, kCsetNative);
  const bool opened = askuntilopened(shown, [&](const std::string& path) {
    if (closefirst && app.closeallapp(0, 0) == 0) mess(kMsgOthersStayOpen, 1);
    nostartup = isoption() || iscontrol() ? 1 : 0;
    return app.openapp(library, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, atstartup, internal,
                       user, 0, frombrowser, addrecent);
  });
  if (!opened) library = nullptr;
  return opened ? 0 : 1;
}

int16_t doNewappn(qappn& app, tqappfile*& library, uchar& nostartup, uchar closefirst, uchar addrecent) {
  library = nullptr;
  nostartup = 0;
  fileshown shown;
  shown.create = 1;
  rstr(kResTitleNewLibrary, shown.title);
  rstr(kResProposedLibrary, shown.proposed);
  const bool opened = askuntilopened(shown, [&](const std::string& path) {
    if (closefirst && app.closeallapp(0, 0) == 0) mess(kMsgOthersStayOpen, 1);
    nostartup = isoption() || iscontrol() ? 1 : 0;
    return app.openapp(library, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 1, 0, 0, nullptr, nullptr,
                       0, 0, addrecent);
  });
  if (!opened) library = nullptr;
  return opened ? 0 : 1;
}
