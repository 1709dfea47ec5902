// The export and import commands and the state of the windows they open:
// the export window, the import format window and the import window; and
// the export's choice of the file it writes.

#include "engine/impexp/expdialogs.h"

#include <new>
#include <string>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "engine/impexp/expdevice.h"
#include "engine/impexp/impdialogs.h"
#include "engine/method/datafiles.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "platform/navigate.h"

namespace {

constexpr int32_t kResExportFileTitle = 17008;
constexpr int32_t kResExportFileName = 441;
constexpr int16_t kFirstMessage = 100;
constexpr int16_t kCancelled = 1;
constexpr int16_t kBreak = 3;
constexpr int16_t kErrNoMemory = 1109;
constexpr int16_t kMsgRefusedPlace = 17302;

expwindow* sExport = nullptr;
impformatwindow* sFormat = nullptr;
expwindow* sImport = nullptr;
// The command that waits for the data file to open before it opens its
// window (0: none): run again with no data file, it opens nothing.
int32_t sWaitingForData = 0;

void show(int16_t code) {
  if (code < kFirstMessage) return;
  str255 text;
  rstr(code, text);
  okText(code, text);
}

// Whether the window of a command may open now; when no data file is
// open, the commands that open one and then the window again are pushed
// (once).
bool readytoopen(int32_t command) {
  if (dfAnyopen()) {
    sWaitingForData = 0;
    return true;
  }
  if (sWaitingForData == command) {
    sWaitingForData = 0;
    return false;
  }
  if (mainStack) {
    sWaitingForData = command;
    mainStack->push(new tqcGnum(command));
    mainStack->push(new tqcGnum(kGnumDefaultData));
  }
  return false;
}

}  // namespace

expwindow* exportwindow() { return sExport; }
impformatwindow* formatwindow() { return sFormat; }
expwindow* importwindow() { return sImport; }

void closeexportwindow() {
  delete sExport;
  sExport = nullptr;
}

void closeformatwindow() {
  delete sFormat;
  sFormat = nullptr;
}

void closeimportwindow() {
  delete sImport;
  sImport = nullptr;
}

int16_t doExpdata(tqappfile* lib) {
  explist();
  if (!readytoopen(kGnumExportData)) return 0;
  if (sExport) return 0;
  sExport = new (std::nothrow) expwindow(lib);
  return sExport ? 0 : kErrNoMemory;
}

int16_t doImpdata(tqappfile* lib) {
  explist();
  if (!readytoopen(kGnumImportData)) return 0;
  if (sFormat) return 0;
  sFormat = new (std::nothrow) impformatwindow(lib);
  return sFormat ? 0 : kErrNoMemory;
}

void impformatwindow::choose(efmttype format) { explist().format = format; }

int16_t impformatwindow::accept() {
  tqexport* importer = nullptr;
  if (const int16_t err = tqexport::makeqexport(importer, explist().format, mLib)) {
    show(err);
    return err;
  }
  // doGimpdata deletes the importer when the user cancels.
  if (doGimpdata(importer, showall) != 0) return kCancelled;
  closeimportwindow();
  tqappfile* lib = mLib;
  const int16_t err = doMimpdata(importer, lib, sImport);
  if (err) {
    show(err);
    return err;
  }
  closeformatwindow();  // deletes this window: nothing of it is used after
  return 0;
}

int16_t doGexpdata(tqexport* exporter) {
  tXNavInfo info;
  str255 text;
  rstr(kResExportFileTitle, text, kCsetPlatform);
  info.title.assign(text.view());
  rstr(kResExportFileName, text, kCsetPlatform);
  info.name.assign(text.view());
  const int16_t asked = XNavigate(kNavSave, info, 0);
  if (asked == kErrNavRefused) show(kMsgRefusedPlace);
  if (asked != 0 || !(info.flags & tXNavInfo::kNavConfirmed)) {
    delete exporter;
    return kCancelled;
  }
  exportdevices& devices = expdevices();
  int16_t result = 0;
  if (const int32_t err = devices.opentextfile(info.path + info.name)) {
    result = static_cast<int16_t>(err);
  } else {
    exporter->setExportDevice(kExpDevTextFile, true, nullptr);
    const int16_t r = exporter->exportall(nullptr, false);
    if (r == kBreak) {
      result = kCancelled;
    } else if (r >= kFirstMessage) {
      devices.closedest(kExpDevTextFile);
      show(r);
    }
  }
  // The exporter owns the device: deleting it closes the file.
  delete exporter;
  devices.restoredest();
  return result;
}
