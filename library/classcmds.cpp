// The class commands: one dispatcher for everything done to a class as a
// whole (create, rename, describe, duplicate, delete, open its instances,
// its editors), called by the development environment and by the class
// method commands. A file of its own because it is the policy over the
// class directory, the store and the instances; the moves of whole classes
// it asks for are in classcopy.cpp.
//
// Window instances open through the window layer's open command (the
// library layer's window-open service); class editors, method editors and
// the method manager through the development environment's class-editor
// service. Remote form instances on the desktop are not built: the
// commands that would open one check what they can and then answer 8261
// (never success).

#include <cstdlib>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "data/tqclf.h"
#include "data/vartables.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/method/reportclass.h"
#include "engine/method/taskshell.h"
#include "engine/method/wnddims.h"
#include "engine/notation/classline.h"
#include "engine/notation/compsvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstartup.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/classeditors.h"
#include "library/classmethods.h"
#include "library/filefmt.h"
#include "library/findreplace.h"
#include "library/fmtref.h"
#include "library/iconsvc.h"
#include "library/instance.h"
#include "library/menucmds.h"
#include "library/recentclasses.h"
#include "library/tqiappfmtinfo.h"
#include "library/windowopen.h"

namespace {

// Answers of the class commands (texts in resources/core/classcmds.txt and
// the files of the directory and the names).
constexpr int16_t kNotHandled = 1;
constexpr int16_t kMessageReady = 101;
constexpr int16_t kErrNoClass = 230;
// The class-editor command that prints a report class.
constexpr int32_t kPrintReportCommand = 900;
constexpr int16_t kErrBadName = 1546;
constexpr int16_t kErrClassPrivate = 1551;
constexpr int16_t kErrMethodRunning = 1559;
constexpr int16_t kErrNameExists = 1562;
constexpr int16_t kErrDesignOpen = 1564;
constexpr int16_t kErrFileClass = 1565;
constexpr int16_t kErrTempInUse = 1598;
constexpr int16_t kErrNoMethods = 1566;
constexpr int16_t kErrNotAlone = 1571;
constexpr int16_t kErrProtected = 1572;
constexpr int16_t kErrInstances = 1574;
constexpr int16_t kMsgInstancesLeft = 1576;
constexpr int16_t kErrNoName = 8182;
constexpr int16_t kErrNumericName = 8953;
constexpr int32_t kMsgNoEditor = 15308;
constexpr int32_t kMsgEditedElsewhere = 15309;
constexpr int32_t kMsgUnknownTable = 15310;

constexpr int32_t kFlagProtected = 1;
// The flags of an internal class: 0x800 set, 0x780 cleared.
constexpr int32_t kFlagInternal = 0x800;
constexpr int32_t kFlagsInternalCleared = 0x780;
// The flags of a class the component store lists (as an entry, as a
// subwindow).
constexpr int32_t kFlagsStoreListed = 0x8 | 0x10;
constexpr short kItemFolder = 15;
constexpr short kHeaderStartupTask = 36;

// The class-editor command that opens the editor of a class type (60); 0
// for a type without one.
int32_t editorcommand(fmtty type) {
  switch (type) {
    case kFmtFile: return 300;
    case kFmtWindow: return 400;
    case kFmtRemoteForm: return 401;
    case kFmtReport: return 500;
    case kFmtSearch: return 600;
    case kFmtMenu: return 250;
    case kFmtTask: case kFmtRemoteTask: return 10000;
    case kFmtCode: return 10100;
    case kFmtToolbar: return 10150;
    case kFmtSchema: return 10101;
    case kFmtTable: return 10102;
    case kFmtObject: return 10103;
    case kFmtQuery: return 10104;
    default: return 0;
  }
}
constexpr int32_t kMethodEditor = 200;

// What a system table's editor command (60) does, by table id.
enum class tableaction { gnum, message };
struct tableedit {
  tableaction action;
  int32_t number;  // the general command or the message
};

tableedit tableeditor(int16_t id) {
  switch (id) {
    case 1: case 2: case 3: case 23: case 25: return {tableaction::gnum, 630};
    case 4: case 5: case 6: case 24: case 26: return {tableaction::gnum, 631};
    case 9: return {tableaction::gnum, 664};
    case 10: return {tableaction::gnum, 663};
    case 11: return {tableaction::gnum, 660};
    case 12: return {tableaction::gnum, 662};
    case 18: return {tableaction::gnum, 661};
    case 17: return {tableaction::gnum, 6005};
    case 21: return {tableaction::gnum, 6007};
    case kIconsTableId: return {tableaction::gnum, kGnumIconEditor};
    case 16: case 20: return {tableaction::message, kMsgNoEditor};
    case 7: case 8: case 13: case 14: case 15: case 19: return {tableaction::message, kMsgEditedElsewhere};
    default: return {tableaction::message, kMsgUnknownTable};
  }
}

str255 stripped(const strxxx* text) {
  str255 s;
  if (text) s.assign(*text);
  stripblank(s, 1, 1);
  return s;
}

// A class name notation cannot reach: the separator character in it makes
// the part before it read as a library's name (as in "library.class", a
// superclass or a subclass in another library), so the class would be
// looked for under a name it does not have, and its full name cannot be
// written. Renaming and copying refuse it; a new class may still take one,
// as a subclass named after a library that is not open does.
bool unreachable(const str255& name) {
  for (short i = 1; i <= name.len(); ++i)
    if (name[i] == sepch) return true;
  return false;
}

// A name that reads as an integer or a number: notation would take it for
// a class number. Only a decimal number counts: the C library also reads
// "nan", "inf", "infinity" and hexadecimal text, which are names here.
bool readsasnumber(const str255& name) {
  if (name.len() == 0) return false;
  const std::string s(name.view());
  if (s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  std::strtod(s.c_str(), &end);
  return end && *end == '\0';
}

// Whether any method stack runs a method of the class.
bool methodrunning(const fmtref& ref) {
  threadCritical crit;
  tqcSstack* stack = nullptr;
  while (tqcSstack::next(1, stack)) {
    for (tqcmd* c = stack->head; c; c = c->next) {
      if (c->kind != kCmdSeqn) continue;
      const fmtref& of = static_cast<tqcSeqn*>(c)->cref;
      if (of.app == ref.app && of.cls == ref.cls) return true;
    }
  }
  return false;
}

// Asks every instance of a class (or, without one, of a class type) to
// close; when one stays, message 1576 is shown. 0.
int16_t closeinstances(const fmtref* cls, fmtty type) {
  std::vector<appinst*> found;
  {
    threadCritical crit;
    appinst* cursor = nullptr;
    if (cls) {
      while (appinst::next(cursor, *cls, 0)) found.push_back(cursor);
    } else {
      while (appinst::next(cursor, type, 0)) found.push_back(cursor);
    }
  }
  bool left = false;
  for (appinst* inst : found) {
    // Closing one instance may have closed others with it.
    if (!superinst::isvalid(inst)) continue;
    if (!inst->close(1, 1, 0)) left = true;
  }
  if (left) {
    str255 text;
    rstr(kMsgInstancesLeft, text);
    okText(kMsgInstancesLeft, text);
  }
  return 0;
}

bool hasinstance(const fmtref& ref) {
  threadCritical crit;
  appinst* cursor = nullptr;
  return appinst::next(cursor, ref, 0);
}

// Opens an instance of a task class (command 80).
int16_t opentask(tqappfileStd* lib, const fmtref& ref) {
  str255 classname;
  classdir(lib).getname(ref.cls, classname);
  fldval named;
  lib->getmisc(kHeaderStartupTask, named);
  str255 startup;
  if (!named.isnull()) named.getchar(startup, 0);
  // The recorded start-up task counts only while it is a live instance (it
  // may have closed since).
  const bool running = lib->getstartuptask() && appinst::isvalid(lib->getstartuptask(), 0, 1, 0);
  const bool isstartup = !running && startup.len() > 0 && startup.compare(classname, 1) == 0;
  str255 name;
  if (isstartup && lib->getinternalname().len() > 0) {
    name.assign(lib->getinternalname());
  } else {
    name.assign(classname);
  }
  if (appinst::find(kFmtTask, locptype{}, name, 0)) return 0;
  opentaskinstance(ref, name, nullptr, nullptr, 0, isstartup ? lib : nullptr);
  return 0;
}

// Opens an instance of a window class (command 20) under the default name,
// where the window layer places a window given no open numbers; the window
// layer records the class as recently opened. The library's start-up task
// becomes current first, so that the window belongs to it.
int16_t openwindowinstance(tqappfileStd* lib, const fmtref& ref) {
  taskshell().setdefaulttask(lib);
  locptype at;
  at.setfref(lib, ref.cls);
  str255 name;
  wnd_dims_struct dims;
  dims.clear();
  tqitemref* item = nullptr;
  const int16_t err = windowopener().open(at, ref, name, dims, nullptr, 0, 0, item);
  delete item;
  return err;
}

// New class (codes 101 to 134).
int16_t newclass(fmtref& ref, fmtty type, strxxx* text, uchar skipcheck, int32_t folder) {
  tqappfileStd* lib = tqappfileStd::openstore(ref.app);
  if (!lib || !appfmt::isclass(type)) return kNotHandled;
  str255 name = stripped(text);
  if (name.len() == 0) return kErrNoName;
  if (readsasnumber(name)) return kErrNumericName;
  classdir dir(lib);
  int32_t number = 0;
  fmtty found = 0;
  if (dir.find(name, number, found, 1, 1)) return kErrNameExists;
  if (type == kFmtFile && !skipcheck && !lib->StdFldNames()) {
    for (short i = 1; i <= name.len(); ++i)
      if (name[i] == ' ') name[i] = '_';
    for (short i = 1; i <= name.len(); ++i)
      if (!CHRsets::charInValch(name[i]) || (i == 1 && name[i] <= 64)) return kErrBadName;
  }
  if (const short err = dir.insert(name, type, number)) return err;
  // A new file class's file number is known to the data manager at once.
  if (type == kFmtFile) {
    lib->addlfarr(number);
    fileclasschanged(lib);
  }
  if (type == kFmtWindow || type == kFmtReport) windowopener().initnewclass(fmtref{lib, number});
  if (folder != 0) clsitem::setinfonumber(lib, number, kItemFolder, folder);
  // 6. An internal class of the Quorvel mode.
  if (isquorvel() && gCBRinternalQuorvelClass)
    lib->setflag(number, (lib->getflag(number) & ~kFlagsInternalCleared) | kFlagInternal);
  ref.cls = number;
  setRecmenu(kRecDesign, ref);
  return 0;
}

// Rename (70, 71).
int16_t renameclass(tqappfileStd* lib, const fmtref& ref, short cmd, strxxx* text) {
  const str255 name = stripped(text);
  if (name.len() == 0) return kErrNoName;
  if (readsasnumber(name)) return kErrNumericName;
  if (unreachable(name)) return kErrBadName;
  classdir dir(lib);
  str255 old;
  dir.getname(ref.cls, old);
  if (old.len() == 0) return kErrNoClass;
  // Replacing the old name in every method needs the find-and-replace
  // tool: without it the command is refused before anything changes.
  if (cmd == 71 && !findreplace().available()) return kErrCmdUnavailable;
  if (old.compare(name) == 0 && old.len() == name.len()) {
    setRecmenu(kRecRename, ref);
    return 0;
  }
  if (const short err = dir.setname(ref.cls, name)) return err;
  setRecmenu(kRecRename, ref);
  classeditors().classrenamed(ref);
  compstore().resetLibraryClass(ref, 0);
  // The data manager knows a file class's file by the class's name: it is
  // declared again under the new one, unless it was removed.
  fmtty type = 0;
  dir.getty(ref.cls, type);
  int32_t fileno = 0;
  if (type == kFmtFile) lib->getfn(ref.cls, fileno);
  if (fileno != 0) {
    short err = 0;
    filefmt fmt(ref, &err);
    dmdtype mode = kDmdMemory;
    if (!err) fmt.getfilemode(mode);
    if (!err && mode != kDmdRemove) lib->addlfarr(ref.cls);
  }
  // Slots of the old name lose the class, slots of the new one find it.
  if (type == kFmtFile) fileclasschanged(lib);
  if (cmd == 71) {
    const int16_t replaced = findreplace().doFindAndReplace(lib, old, name);
    if (replaced > 1) return replaced;
  }
  return 0;
}

// Delete (74, 75).
int16_t deleteclass(tqappfileStd* lib, const fmtref& ref, short cmd) {
  classdir dir(lib);
  const bool temp = lib->istempfmt(ref.cls);
  if (dir.getflag(ref.cls) & kFlagProtected) return ref.fcmderr(kErrProtected);
  if (methodrunning(ref)) return kErrMethodRunning;
  fmtty type = 0;
  dir.getty(ref.cls, type);
  if (cmd == 75) {
    // Its editors go first: a method editor too, which would otherwise be
    // left showing a class that is no more.
    classeditors().closeeditors(ref, true, true);
    closeinstances(&ref, 0);
  } else {
    if (lib->getwh(ref.cls, 0) || lib->getwh(ref.cls, 1)) return kErrDesignOpen;
    if (temp && classeditors().usedbywindows(ref)) return kErrTempInUse;
    if (type == kFmtFile) return kErrFileClass;
  }
  if (hasinstance(ref)) return kErrInstances;
  const bool fileclass = type == kFmtFile && !temp;
  if (fileclass && lib->setoneuser() != 0) return kErrNotAlone;
  int32_t fileno = 0;
  if (fileclass) lib->getfn(ref.cls, fileno);
  const bool listed = (dir.getflag(ref.cls) & kFlagsStoreListed) != 0;
  const int16_t err = dir.deleet(ref.cls);
  if (!err) {
    setRecmenu(kRecDelete, ref);
    classeditors().classdeleted(ref);
    // A class the component store lists takes its entries with it.
    if (listed && !temp) compstore().resetLibrary(lib);
    // The data manager forgets the class's variables (a class made later
    // under the number starts without them) and a file class's file.
    locptype at;
    at.app = lib;
    at.cls = ref.cls + locptype::kClassBase;
    dmcDelfileno(at, kFnClassVar);
    dmcDelfileno(at, kFnInstVar);
    if (type == kFmtTask || type == kFmtRemoteTask) dmcDelfileno(at, kFnTaskVar);
    if (fileno != 0) {
      locptype loc;
      loc.setfref(lib, 0);
      dmcDelfileno(loc, fileno);
    }
  }
  if (fileclass) lib->clearoneuser(0);
  if (fileclass && !err) fileclasschanged(lib);
  return err;
}

// Duplicate (73).
int16_t duplicate(tqappfileStd* lib, fmtref& ref, strxxx* text) {
  classdir dir(lib);
  if (dir.getflag(ref.cls) & kFlagProtected) return ref.fcmderr(kErrClassPrivate);
  const str255 name = stripped(text);
  if (name.len() == 0) return kErrNoName;
  if (unreachable(name)) return kErrBadName;
  int32_t number = 0;
  fmtty found = 0;
  if (dir.find(name, number, found, 1, 1)) return kErrNameExists;
  // The copy and its description are one transaction of the store.
  if (const short err = lib->begin()) return err;
  fmtref made;
  int16_t err = ref.copy(name, made);
  if (!err) {
    str255 desc;
    dir.getdesc(ref.cls, desc);
    err = dir.setdesc(made.cls, desc);
    if (err) dropclass(lib, made.cls);
  }
  err = lib->end(1, err);
  if (err) {
    if (made.cls != 0) instfmt::release(made);
    return err;
  }
  fmtty type = 0;
  dir.getty(made.cls, type);
  if (type == kFmtFile) {
    lib->addlfarr(made.cls);
    fileclasschanged(lib);
  }
  compstore().resetLibraryClass(made, 0);
  ref = made;
  return 0;
}

// The current search becomes a search class (none for an empty
// reference): a search made of a calculation, and what was compiled of the
// search before, no longer apply.
void setcurrentsearch(const fmtref& cls) {
  threadGMvars& gm = threadGMvars::current();
  gm.setsrchcalc(nullptr);
  if (gm.cursearch) dmcDisposesearch(gm.cursearch);
  gm.cursearch = qnil;
  gm.srchclass = cls;
}

// Open the editor (60). A window, remote form or report class has its
// pictures shared first (when its library shares pictures), a search
// class becomes the current search and a report the current report;
// afterwards the recent classes list the class as designed and, for
// window, remote form, report, menu and toolbar classes, under its methods
// too; a system table is not listed.
int16_t openeditor(tqappfileStd* lib, const fmtref& ref, fmtty type) {
  if (isprivateclass(lib, ref.cls)) return ref.fcmderr(kErrClassPrivate);
  if (type != kFmtSystemTable) {
    const int32_t number = editorcommand(type);
    if (number == 0) return 0;
    if (type == kFmtWindow || type == kFmtRemoteForm || type == kFmtReport) classeditors().sharepictures(ref);
    if (type == kFmtReport) setcurrentreport(threadGMvars::current(), ref);
    if (type == kFmtSearch) setcurrentsearch(ref);
    const int16_t err = classeditors().exec(number, ref);
    if (err == 0) {
      setRecmenu(kRecDesign, ref);
      if (type == kFmtWindow || type == kFmtRemoteForm || type == kFmtReport || type == kFmtMenu ||
          type == kFmtToolbar)
        setRecmenu(kRecMethods, ref);
    }
    return err;
  }
  str255 name;
  classdir(lib).getname(ref.cls, name);
  const tableedit edit = tableeditor(fmtref::tableNameToTableId(name));
  if (edit.action == tableaction::message) {
    str255 text;
    rstr(edit.number, text);
    text.insertstr(name);
    okText(edit.number, text);
    return 0;
  }
  // The table's editor is a command number of the application, run now for
  // the library; a number that names no operation sounds the bell.
  tqcGnum command(edit.number, lib);
  if (edit.number == kGnumIconEditor) command.parm2 = kIconEditorOnLibrary;
  const int16_t err = command.run();
  if (err == kGnumBeep) {
    bellp();
    return 0;
  }
  return err;
}

// The types a command applies to (0: any class).
bool appliesto(short cmd, fmtty type) {
  switch (cmd) {
    case 10: return type == kFmtFile;
    case 20: return type == kFmtWindow || type == kFmtRemoteForm;
    case 21: return type == kFmtWindow;
    case 23: case 82: return type == kFmtRemoteForm;
    case 30: case 31: case 32: case 33: return type == kFmtReport;
    case 40: return type == kFmtSearch;
    case 45: case 46: return type == kFmtToolbar;
    case 50: case 51: return type == kFmtMenu;
    case 80: case 81: return type == kFmtTask;
    default: return true;
  }
}

// The command that "open" (66) runs for a class type; 0 for none.
short opencommand(fmtty type) {
  switch (type) {
    case kFmtFile: return 10;
    case kFmtWindow: return 20;
    case kFmtReport: return 30;
    case kFmtSearch: return 40;
    case kFmtMenu: return 50;
    case kFmtTask: return 80;
    case kFmtToolbar: return 45;
    case kFmtRemoteForm: return 23;
    default: return 0;
  }
}

}  // namespace

int16_t classeditorservice::exec(int32_t, const fmtref&) { return kErrCmdUnavailable; }
void classeditorservice::closeeditors(const fmtref&, bool, bool) {}
int16_t classeditorservice::editmethod(const fmtref&, short, short) { return kErrCmdUnavailable; }
void classeditorservice::classrenamed(const fmtref&) {}
void classeditorservice::classdeleted(const fmtref&) {}
int16_t classeditorservice::openmethodmanager(const fmtref&) { return kErrCmdUnavailable; }
int16_t classeditorservice::doVlist(const fldfnxn&) { return kErrCmdUnavailable; }
bool classeditorservice::usedbywindows(const fmtref&) { return false; }
void classeditorservice::sharepictures(const fmtref&) {}
void classeditorservice::instanceclosing(appinst*) {}

namespace {
serviceslot<classeditorservice> sClassEditors;
}  // namespace

classeditorservice* setclasseditorservice(classeditorservice* service) { return sClassEditors.set(service); }
classeditorservice& classeditors() { return sClassEditors.get(); }

int16_t menucmdservice::installmenu(const fmtref&) { return kErrCmdUnavailable; }
int16_t menucmdservice::removemenus(bool) { return kErrCmdUnavailable; }
int16_t menucmdservice::installtoolbar(const fmtref&) { return kErrCmdUnavailable; }
appinst* menucmdservice::findopen(const fmtref&, fmtty) { return nullptr; }

namespace {
serviceslot<menucmdservice> sMenuCmds;
}  // namespace

menucmdservice* setmenucmdservice(menucmdservice* service) { return sMenuCmds.set(service); }
menucmdservice& menucmds() { return sMenuCmds.get(); }

bool isprivateclass(tqappfileStd* lib, int32_t cls) {
  if (!isdevelopment()) return true;
  if (lib->getcuruser() < 0) return true;
  return (classdir(lib).getflag(cls) & kFlagProtected) != 0;
}

int16_t fmtref::fcmderr(int16_t message) const {
  str255 name;
  if (tqappfileStd* lib = tqappfileStd::openstore(app)) classdir(lib).getname(cls, name);
  rstr(message, errstring);
  errstring.insertstr(name);
  return kMessageReady;
}

int16_t fmtref::dofcmd(short cmd, strxxx* text, short fieldno, uchar skipcheck, int32_t folder) {
  if (cmd >= 101 && cmd <= 134) return newclass(*this, static_cast<fmtty>(cmd - 100), text, skipcheck, folder);
  // Commands that need no class.
  switch (cmd) {
    case 22: return closeinstances(nullptr, kFmtWindow);
    case 41: setcurrentsearch(fmtref{}); return 0;
    case 52: case 53: return menucmds().removemenus(cmd == 53);
    case 65:
      // Every class of the library, or of every library.
      classeditors().closeeditors(fmtref{app, 0}, true, false);
      return 0;
    default: break;
  }
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib || !isvalid(*this)) return kErrNoClass;
  fmtty type = 0;
  classdir(lib).getty(cls, type);
  if (!appliesto(cmd, type)) return 0;
  switch (cmd) {
    case 10: {
      // The data list of the file: its fields, at the row of field fieldno.
      setRecmenu(kRecDesign, *this);
      int32_t fileno = 0;
      lib->getfn(cls, fileno);
      if (fileno <= 0) return 0;
      fldfnxn ref;
      ref.loc.setfref(lib, 0);
      ref.fn = fileno;
      ref.xn = fieldno;
      return classeditors().doVlist(ref);
    }
    case 21: case 46: case 51: case 81:
      return closeinstances(this, 0);
    case 31: case 32:
      if (isprivateclass(lib, cls)) return fcmderr(kErrClassPrivate);
      setcurrentreport(threadGMvars::current(), *this);
      // The class-editor commands these queue (610, 620) have no action
      // of their own in the class editor: they sound the bell.
      bellp();
      return 0;
    case 33:
      setcurrentreport(threadGMvars::current(), *this);
      return 0;
    case 40:
      setcurrentsearch(*this);
      setRecmenu(kRecDesign, *this);
      return 0;
    case 60:
      return openeditor(lib, *this, type);
    case 62: case 67:
      if (cmd == 62 && isprivateclass(lib, cls)) return fcmderr(kErrClassPrivate);
      if (cmd == 67 && (!isdevelopment() || lib->getcuruser() < 0)) return fcmderr(kErrClassPrivate);
      if (type == kFmtSearch || type == kFmtSchema || type == kFmtQuery) return kErrNoMethods;
      if (cmd == 67) return classeditors().openmethodmanager(*this);
      if (const int16_t err = classeditors().exec(kMethodEditor, *this)) return err;
      setRecmenu(kRecDesign, *this);
      setRecmenu(kRecMethods, *this);
      return 0;
    case 64:
      classeditors().closeeditors(*this, true, false);
      return 0;
    case 66: {
      const short open = opencommand(type);
      return open ? dofcmd(open, text, fieldno) : 0;
    }
    case 70: case 71:
      return renameclass(lib, *this, cmd, text);
    case 72: {
      str255 name;
      classdir(lib).getname(cls, name);
      if (name.len() == 0) return kErrNoClass;
      str255 desc;
      if (text) desc.assign(*text);
      return classdir(lib).setdesc(cls, desc);
    }
    case 73:
      return duplicate(lib, *this, text);
    case 74: case 75:
      return deleteclass(lib, *this, cmd);
    case 80: {
      const int16_t err = opentask(lib, *this);
      if (err == 0) setRecmenu(kRecDesign, *this);
      return err;
    }
    case 50: {
      const int16_t err = menucmds().installmenu(*this);
      if (err == 0) setRecmenu(kRecDesign, *this);
      return err;
    }
    case 45: {
      const int16_t err = menucmds().installtoolbar(*this);
      if (err == 0) setRecmenu(kRecDesign, *this);
      return err;
    }
    case 20:
      if (type == kFmtWindow) return openwindowinstance(lib, *this);
      return kErrCmdUnavailable;  // remote forms are not built
    case 30: {
      // Printing the report: in the start-up task, as the current report.
      taskshell().setdefaulttask(lib);
      setcurrentreport(threadGMvars::current(), *this);
      const int16_t err = classeditors().exec(kPrintReportCommand, *this);
      if (err == 0) {
        setRecmenu(kRecDesign, *this);
        setRecmenu(kRecMethods, *this);
      }
      return err;
    }
    case 23: case 82:
      // Remote form instances are not built.
      return kErrCmdUnavailable;
    default:
      return 0;
  }
}
