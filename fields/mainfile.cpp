// The main file dialog: loading its list from the open libraries, its
// events, the choice as it closes, and the dialog's one run with the user
// behind the hook.

#include "fields/mainfile.h"

#include <cstdio>

#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "data/dmclient.h"
#include "data/tqclf.h"
#include "engine/method/dataentry.h"
#include "engine/method/gnum.h"
#include "library/appfile.h"
#include "library/applist.h"

namespace {

constexpr fmtty kFileClass = 1;

mainfileuser sUser = nullptr;
// The open dialog: there is one at most.
tqfMainfile* sOpen = nullptr;

// The file of a library's file class, at the library, on the current data
// file, or on the one the class is bound fixed to (file number 0 when the
// class has none).
fldfnxn fileref(tqappfile* lib, int32_t cls) {
  int32_t fn = 0;
  lib->getfn(cls, fn);
  locptype at{};
  at.app = lib;
  fldfnxn ref;
  ref.set(at, fn, 0);
  ref.chan = threadGMvars::current().curdata;
  if (fn != 0) ref.chan = dmcReadchan(ref);
  return ref;
}

}  // namespace

tqfMainfile::tqfMainfile(tqappfile* library) : mLibrary(library) { loadlist(); }

fmtref tqfMainfile::classof(int32_t line) const {
  if (line < 1 || line > static_cast<int32_t>(mClasses.size())) return fmtref{};
  return mClasses[static_cast<size_t>(line - 1)];
}

void tqfMainfile::addlibrary(tqappfile* lib, bool own, bool mark) {
  const fldfnxn& mainref = threadGMvars::current().mainfile;
  std::string prefix;
  if (!own) prefix = std::string(lib->getinternalname().view()) + static_cast<char>(sepch ? sepch : '.');
  int32_t cls = 0;
  str255 name;
  // Another library's internal classes are offered to the class browser
  // only, its protected ones never.
  while (lib->next(cls, kFileClass, &name, 1, own ? 1 : 0)) {
    fldfnxn ref = fileref(lib, cls);
    if (ref.fn == 0) continue;
    dmdtype mode = 0;
    dmcGetdmd(ref, mode, 0);
    if (mode >= kDmdMemory) continue;
    const int32_t line = mList.insertLine(prefix + std::string(name.view()), cls);
    mClasses.push_back(fmtref{lib, cls});
    if (mark && mainref.fn == ref.fn && mainref.loc.app == lib) mList.setCurrentLine(line, false);
  }
}

void tqfMainfile::loadlist() {
  mList.clear();
  mClasses.clear();
  threadGMvars& gm = threadGMvars::current();
  // The data file the main file reads: a class bound fixed to another one
  // is not on the current data file.
  const bool mark = gm.hasmainfile() && dmcReadchan(gm.mainfile) == gm.curdata;
  if (tqappfile::isvalid(mLibrary)) addlibrary(mLibrary, true, mark);
  tqappfile* lib = nullptr;
  while (gNextApp(lib))
    if (lib != mLibrary && !lib->getprivate()) addlibrary(lib, false, mark);
  ++mList.redraws;
}

void tqfMainfile::close() {
  if (mClosed) return;
  willClose();
  mClosed = true;
}

void tqfMainfile::sendp(int32_t code, int32_t number, short field) {
  if (code == kCodeOpenLine && field == kListField) number = kOK;
  if (number == kCancel) {
    mAccepted = 0;
    close();
  } else if (number == kOK) {
    close();
  }
}

void tqfMainfile::groupFieldChanged(uchar to) {
  if (to == 0) close();
}

void tqfMainfile::willClose() {
  if (!mAccepted) return;
  threadGMvars& gm = threadGMvars::current();
  const fmtref cls = classof(mList.curLine());
  // A line whose library closed while the dialog was open is not used.
  if (cls.app && gIsOpenApp(cls.app)) {
    const fldfnxn ref = fileref(cls.app, cls.cls);
    if (ref.fn != 0) gm.setcprm(ref);
  }
  gm.flag = 1;
}

void setmainfileuser(mainfileuser user) { sUser = user; }

int16_t doMainfiledialog(tqappfile* library) {
  // A second request finds the dialog open: it is in front already.
  if (sOpen) return 0;
  if (!library) return kErrGnumNoLibrary;
  tqfMainfile dialog(library);
  sOpen = &dialog;
  while (!dialog.closed()) {
    mainfilechoice choice;
    if (!sUser || !sUser(dialog, choice)) {
      std::fprintf(stderr, "zemra: the main file is not chosen: nobody can answer its dialog\n");
      dialog.sendp(0, tqfMainfile::kCancel, 0);
      break;
    }
    if (choice.line) dialog.list().setCurrentLine(choice.line, true);
    dialog.sendp(choice.code, choice.number, choice.field);
  }
  sOpen = nullptr;
  return 0;
}

namespace {

// Before main runs: the edit menu's main file command opens this dialog.
const bool kInstalled = (setmainfiledialog(&doMainfiledialog), true);

}  // namespace
