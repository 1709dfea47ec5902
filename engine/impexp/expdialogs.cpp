// The export and import commands and the state of the windows they open:
// the export window, the import format window and the import window; and
// the export's choice of the file it writes.

#include "engine/impexp/expdialogs.h"

#include <new>
#include <string>

#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "engine/impexp/expclasslist.h"
#include "engine/impexp/expdevice.h"
#include "engine/impexp/expforms.h"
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

classlistwindow* sClassList = nullptr;
expwindow* sExport = nullptr;
impformatwindow* sFormat = nullptr;
expwindow* sImport = nullptr;
// Their forms: each hides and closes its window when detached.
expform* sExportForm = nullptr;
expform* sFormatForm = nullptr;
expform* sImportForm = nullptr;
expform* sClassListForm = nullptr;

serviceslot<expformservice>& formslot() {
  static serviceslot<expformservice> slot;
  return slot;
}

void detach(expform*& form) {
  expform* f = form;
  form = nullptr;
  if (f != nullptr) f->detach();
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

expform* exportform() { return sExportForm; }
expform* formatform() { return sFormatForm; }
expform* importform() { return sImportForm; }
expform* classlistform() { return sClassListForm; }

expform* formof(const expwindow* window) {
  if (window == nullptr) return nullptr;
  return window == sExport ? sExportForm : window == sImport ? sImportForm : nullptr;
}

expform* expformservice::open(expwindow*) { return nullptr; }
expform* expformservice::open(impformatwindow*) { return nullptr; }
expform* expformservice::open(classlistwindow*, expform*) { return nullptr; }
expformservice* setexpformservice(expformservice* service) { return formslot().set(service); }

classlistwindow* classlist() { return sClassList; }

void closeclasslist() {
  detach(sClassListForm);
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
  if (sClassList == nullptr) return kErrNoMemory;
  sClassListForm = formslot().get().open(sClassList, formof(parent));
  return 0;
}

bool chooseclass(const strxxx& name) {
  if (sClassList == nullptr) return false;
  expwindow* parent = sClassList->parent();
  if (!sClassList->accept(name)) return false;
  closeclasslist();
  if (expform* form = formof(parent)) form->reload();
  return true;
}

int16_t saveexpwindowrect(const expwindow* window) {
  const expform* form = formof(window);
  if (form == nullptr) return 0;
  CFGsetConfigRect(window->isimport() ? cfgImportData : cfgExportData, form->bounds());
  return CFGsave();
}

void closeexportwindow() {
  closechildren(sExport);
  detach(sExportForm);
  delete sExport;
  sExport = nullptr;
}

void closeformatwindow() {
  detach(sFormatForm);
  delete sFormat;
  sFormat = nullptr;
}

void closeimportwindow() {
  closechildren(sImport);
  detach(sImportForm);
  delete sImport;
  sImport = nullptr;
}

void expdialogsclose(tqappfile* closing) {
  if (closing == nullptr) return;
  if (sExport != nullptr && sExport->needsapp(closing)) closeexportwindow();
  if (sImport != nullptr && sImport->needsapp(closing)) closeimportwindow();
  if (sFormat != nullptr && sFormat->library() == closing) closeformatwindow();
}

int16_t doExpdata(tqappfile* lib) {
  explist();
  if (!readytoopen(kGnumExportData)) return 0;
  if (sExport) {
    if (sExportForm) sExportForm->tofront();
    return 0;
  }
  sExport = new (std::nothrow) expwindow(lib);
  if (sExport == nullptr) return kErrNoMemory;
  sExportForm = formslot().get().open(sExport);
  return 0;
}

int16_t doImpdata(tqappfile* lib) {
  explist();
  if (!readytoopen(kGnumImportData)) return 0;
  if (sFormat) {
    if (sFormatForm) sFormatForm->tofront();
    return 0;
  }
  sFormat = new (std::nothrow) impformatwindow(lib);
  if (sFormat == nullptr) return kErrNoMemory;
  sFormatForm = formslot().get().open(sFormat);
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
  sImportForm = formslot().get().open(sImport);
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
