// The File menu's recent libraries: a line opens its library or takes it
// off the list; the menus build their lines again when the list changes.

#include "app/recentlibs.h"

#include <vector>

#include "app/prefs.h"
#include "app/qappn.h"
#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/recentfiles.h"
#include "core/util/resources.h"
#include "ide/classbrowser.h"
#include "library/appstartup.h"
#include "menus/qmenu.h"

namespace {

// Errors that leave the entry on the list: the library is open already.
constexpr int16_t kErrOpenInBrowser = 1577, kErrOpenPrivately = 1578;
constexpr int32_t kResRecentFailed = 1589, kMsgRemoveRecent = 1592;

str255 recentpath(int32_t index) {
  str255 path;
  CFGgetConfigString(cfgRecentFiles, kRecentPathKeys + index - 1, path, str255());
  return path;
}

}  // namespace

void rebuildRecentFilesMenu(CFGgroup group) {
  // The libraries' lines live in the File menu; the data file browser and
  // the icon editor build theirs as they open their menus.
  if (group != cfgRecentFiles) return;
  std::vector<int32_t> files;
  for (int16_t index : qmenu::installed())
    if (const mhantype* r = qmenu::record(index); r && (r->number == kMenuFile || r->resno == kResMenuDevFile))
      files.push_back(r->number);
  for (int32_t number : files) {
    qmenu menu;
    if (menu.open(number)) menu.rebuild();
  }
  // The class browsers' library menus end with them too.
  tqfClassBrowser::informRebuildLibraryMenu();
}

void reportRecentLibraryError(int32_t index, int16_t error) {
  if (error != 0) {
    str255 text;
    getmidsp(error, nullptr, text);
    if (error == kErrOpenInBrowser || error == kErrOpenPrivately) {
      okText(error, text);
      return;
    }
    str255 shown;
    rstr(kResRecentFailed, shown);
    shown.insertstr(text);
    okText(kResRecentFailed, shown);
  } else if (!noyesWithIcon(kMsgRemoveRecent, 0)) {
    return;
  }
  if (reportErrorAndRemoveFromList(index, cfgRecentFiles, kRecentPathKeys, kRecentLibraryNameKeys))
    rebuildRecentFilesMenu(cfgRecentFiles);
}

int16_t doLibRecentmenu(qappn& app, int32_t lineid, uchar remove, uchar nostartup) {
  const int32_t index = lineid - kRecentLibraryLineFirst + 1;
  if (index < 1 || index > kRecentEntries) return 0;
  const str255 path = recentpath(index);
  if (path.empty()) return 0;
  if (remove) {
    reportRecentLibraryError(index, 0);
    return 0;
  }
  tqappfile* lib = nullptr;
  const int16_t err = app.openapp(lib, path, filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 1);
  if (err != 0) {
    reportRecentLibraryError(index, err);
    return err;
  }
  if (lib != nullptr && !nostartup) dostartup(lib, 1, 1, nullptr, nullptr, 0);
  return 0;
}
