// The import file dialogs over the file dialog's model.

#include "engine/impexp/impdialogs.h"

#include <string>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/impexp/tqexport.h"
#include "platform/navigate.h"

namespace {

// Asks the user for the import file and opens it, repeating until a file is accepted or the user
// gives up. Both dialogs get the path from ask and open it as the shared import device; doGimpdata
// then also has its importer read the header.
constexpr int32_t kResChooseImport = 408;
constexpr int16_t kFirstMessage = 100;
constexpr int16_t kCancelled = 1;
constexpr int16_t kMsgRefusedPlace = 17302;

void showerror(int16_t code) {
  // Codes below 100 are outcomes, not message numbers, so they pass silently.
  if (code < kFirstMessage) return;
  str255 text;
  rstr(code, text);
  okText(code, text);
}

// Asks once: true with the chosen file's path.
bool ask(tXNavInfo& info, std::string& path) {
  str255 title;
  rstr(kResChooseImport, title, kCsetPlatform);
  info.title.assign(title.view());
  const int16_t r = XNavigate(kNavOpen, info, 0);
  if (r != 0) showerror(r == kErrNavRefused ? static_cast<int16_t>(17302) : r);
  if (r != 0 || !(info.flags & tXNavInfo::kNavConfirmed)) return false;
  path = info.path + info.name;
  return true;
}

}  // namespace

int16_t doSelifile() {
  threadGMvars& gm = threadGMvars::current();
  tXNavInfo info;
  std::string path, last;
  for (;;) {
    // Only the path tried last counts: a, b, a are three attempts, but a, a ends the dialog.
    if (!ask(info, path) || path == last) {
      // Cancel, or the same file again after it failed: the user gives up.
      gm.flag = 0;
      return kCancelled;
    }
    // Opening closes the former import file even when the new one fails, so only a Cancel before
    // the first attempt leaves that file open.
    const int16_t err = gImportOpenDev(kImpFile, path, filevref_struct{});
    if (err == 0) {
      gm.flag = 1;
      return 0;
    }
    showerror(err);
    last = path;
  }
}

int16_t doGimpdata(tqexport* importer, bool anyfile) {
  tXNavInfo info;
  if (!anyfile && importer->format() == kFmtTransfer) info.filter = ".zdt";
  std::string path, last;
  for (;;) {
    if (!ask(info, path) || path == last) {
      // The importer is gone after a result of 1, so the caller must drop its pointer.
      delete importer;
      return kCancelled;
    }
    last = path;
    const int16_t err = gImportOpenDev(kImpFile, path, filevref_struct{});
    if (err != 0) {
      showerror(err);
      continue;
    }
    importer->set(kModeInsert, nullptr, nullptr);
    importer->setImportDevice(kImpFile, true);
    const int16_t r = importer->impheader(nullptr);
    if (r == 0) return 0;
    gImportCloseDev(kImpFile);
    showerror(r);
  }
}
