// The export and import commands and the state of the windows they open:
// the export window, the import format window and the import window; and
// the export's choice of the file it writes.

#include "engine/impexp/expdialogs.h"

#include <new>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/impexp/expclasslist.h"
#include "engine/impexp/expdevice.h"
#include "engine/impexp/expview.h"
#include "engine/impexp/impdialogs.h"
#include "engine/method/datafiles.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "platform/navigate.h"
#include "platform/oswindow.h"

namespace {

constexpr int32_t kResExportFileTitle = 17008;
constexpr int32_t kResExportFileName = 441;
constexpr int16_t kFirstMessage = 100;
constexpr int16_t kCancelled = 1;
constexpr int16_t kBreak = 3;
constexpr int16_t kErrNoMemory = 1109;
constexpr int16_t kMsgRefusedPlace = 17302;

classlistwindow* sClassList = nullptr;
expwindow* sExport = nullptr;
impformatwindow* sFormat = nullptr;
expwindow* sImport = nullptr;
// Their windows, and the windows closed by their own buttons, disposed of
// by the next command that opens one (never inside their own procedure).
expview* sExportView = nullptr;
expview* sFormatView = nullptr;
expview* sImportView = nullptr;
std::vector<expview*> sClosed;

void retire(expview*& view) {
  if (view == nullptr) return;
  view->retire();
  sClosed.push_back(view);
  view = nullptr;
}

void sweep() {
  for (expview* v : sClosed) delete v;
  sClosed.clear();
}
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

expview* exportview() { return sExportView; }
expview* formatview() { return sFormatView; }
expview* importview() { return sImportView; }

classlistwindow* classlist() { return sClassList; }

void closeclasslist() {
  delete sClassList;
  sClassList = nullptr;
}

// The class list window belongs to its parent's group: it closes with it.
void closechildren(const expwindow* parent) {
  if (sClassList != nullptr && sClassList->parent() == parent) closeclasslist();
}

int16_t doLexpdata(expwindow* parent, tqappfile* lib, int16_t mode) {
  closeclasslist();
  sClassList = new (std::nothrow) classlistwindow(parent, lib, mode);
  return sClassList == nullptr ? kErrNoMemory : 0;
}

bool chooseclass(const strxxx& name) {
  if (sClassList == nullptr) return false;
  expwindow* parent = sClassList->parent();
  if (!sClassList->accept(name)) return false;
  closeclasslist();
  expview* view = parent == sExport ? sExportView : parent == sImport ? sImportView : nullptr;
  if (view != nullptr) view->retitle(parent->title());
  return true;
}

int16_t saveexpwindowrect(const expwindow* window) {
  const expview* view = window == sExport ? sExportView : window == sImport ? sImportView : nullptr;
  if (view == nullptr || view->window() == nullptr) return 0;
  CFGsetConfigRect(window->isimport() ? cfgImportData : cfgExportData, view->window()->bounds());
  return CFGsave();
}

void closeexportwindow() {
  closechildren(sExport);
  retire(sExportView);
  delete sExport;
  sExport = nullptr;
}

void closeformatwindow() {
  retire(sFormatView);
  delete sFormat;
  sFormat = nullptr;
}

void closeimportwindow() {
  closechildren(sImport);
  retire(sImportView);
  delete sImport;
  sImport = nullptr;
}

void disposeclosedwindows() { sweep(); }

int16_t doExpdata(tqappfile* lib) {
  sweep();
  explist();
  if (!readytoopen(kGnumExportData)) return 0;
  if (sExport) {
    sExportView->window()->tofront();
    return 0;
  }
  sExport = new (std::nothrow) expwindow(lib);
  if (sExport == nullptr) return kErrNoMemory;
  sExportView = new expview(sExport);
  return 0;
}

int16_t doImpdata(tqappfile* lib) {
  sweep();
  explist();
  if (!readytoopen(kGnumImportData)) return 0;
  if (sFormat) {
    sFormatView->window()->tofront();
    return 0;
  }
  sFormat = new (std::nothrow) impformatwindow(lib);
  if (sFormat == nullptr) return kErrNoMemory;
  sFormatView = new expview(sFormat);
  return 0;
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
  sImportView = new expview(sImport);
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
