// The class browser's class operations (new, rename, delete, duplicate,
// copy and paste, a class dropped from another browser) and the
// notifications of class changes that keep every browser, the component
// store and the inheritance tree up to date.

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/handle.h"
#include "engine/notation/tqiappfile.h"
#include "engine/tqcmd.h"
#include "core/util/resources.h"
#include "engine/notation/attnums.h"
#include "engine/notation/shellclasssvc.h"
#include "ide/classbrowser.h"
#include "ide/ebrowser.h"
#include "ide/idedialog.h"
#include "ide/idetrees.h"
#include "ide/propinsp.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/classeditors.h"
#include "library/ideops.h"
#include "library/instance.h"
#include "library/tqiappfmt.h"
#include "library/findreplace.h"
#include "menus/messwind.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "ide/cstlibrary.h"

namespace {

// The name of a new class ("new $", the type's name in place of "$").
constexpr int32_t kResNewName = 15106;
// The questions and refusals.
constexpr int32_t kMsgDuplicateName = 15108, kMsgEmptyName = 15109, kMsgDeleteClass = 15112;
constexpr int32_t kMsgNoSubclasses = 15012, kMsgLockClass = 15325, kMsgUsersNotLocked = 15010;
// Deleting and locking the selected classes: the questions for several,
// the refusals of one locked or read-only class, the questions of the walk
// (a class passed over, a class that failed: go on?), and the lock's
// last question.
constexpr int32_t kMsgDeleteClasses = 15113, kMsgLockClasses = 15326, kMsgLockForever = 15327;
constexpr int32_t kMsgLockedNotDeleted = 1572, kMsgReadOnlyNotDeleted = 1595;
constexpr int32_t kMsgUsersNotDeleted = 15009, kMsgLockedPassedOver = 15306, kMsgReadOnlyPassedOver = 1596;
constexpr int32_t kMsgDeleteFailed = 15114, kMsgLockFailed = 15328;
// The users and passwords line's name.
constexpr int32_t kResUsersLine = 15008;
constexpr int32_t kMsgAlwaysPrivate = 15003, kMsgAlwaysPrivateSure = 15004, kMsgMadePrivate = 15005;
// The copy's name ("copy of $").
constexpr int32_t kResCopyName = 15111;
// Rename without replacing the name in the methods.
constexpr short kCmdRenameOnly = 70, kCmdRenameAll = 71;
constexpr int32_t kMsgReplaceName = 15110;
// The browser's setting: a rename never asks about the methods.
constexpr int32_t kSettingNeverAsk = 1003;
constexpr short kCmdDescribe = 72;
constexpr short kCmdDelete = 74;
// The IDE browser tool's methods that hear of a class's changes.
constexpr const char* kToolNewClass = "$v4_newclass";
constexpr const char* kToolDeleteClass = "$v4_deleteclass";
constexpr const char* kToolRenameClass = "$v4_renameclass";
constexpr const char* kToolInfoChange = "$v4_infochange";
constexpr const char* kToolOpenLibrary = "$v4_openlibrary";
constexpr const char* kToolCloseLibrary = "$v4_closelibrary";
constexpr const char* kToolClassLocked = "$v4_classlocked";
constexpr const char* kToolCheckedOut = "$v4_checkedout";
// The edition's browser tool's methods: the width it takes on the screen,
// and the deployment of a library.
constexpr const char* kToolEditionWidth = "$eb_width";
constexpr const char* kToolDeploy = "$eb_deploy";
// The text an edition library's file name holds after a ".".
constexpr int32_t kResEditionLibraryMark = 458;
// A class's flag of a class checked out from version control.
constexpr int32_t kCheckedOutFlag = 0x20;
// The class directory's information item of the superclass.
constexpr short kInfoSuperclass = 9;
// The inspector's line of the superclass.
constexpr short kAttSuperclassLine = 161;
constexpr int32_t kProtectedFlag = 1;
constexpr int16_t kErrInErrstring = 101;
// Checking and converting the whole library: the questions, and the
// refusal when the library cannot be had alone.
constexpr int32_t kMsgCloseLibrary = 15105;
// A copy onto a class of the same name: replace it? (its name, the
// library's); the locked one stays.
constexpr int32_t kMsgReplaceClass = 15305, kMsgReplaceLocked = 15307;
constexpr int32_t kMsgCheckLibrary = 15117, kMsgRetokenize = 15006, kMsgNotAlone = 1277;

}  // namespace

str255 classerrortext(int16_t err) {
  str255 text;
  if (err == kErrInErrstring && !errstring.empty())
    text.assign(errstring);
  else
    rstr(err, text);
  return text;
}

void showclasserror(int16_t err) {
  if (err < 100) return;
  idedialog::message(err, classerrortext(err));
}

namespace {

// Asks a question (No the default): true for yes.
bool askText(int32_t message, const strxxx& text) {
  if (OSdisplay()) return messwind(kMessNoYes, str255(), message, &text, 0, 0, 0, nullptr);
  return noyesText(message, text, 0);
}

// A text resource's text.
str255 rstrtext(int32_t message) {
  str255 text;
  rstr(message, text);
  return text;
}

// Asks a question whose text is message with name in place of "$".
bool ask(int32_t message, const strxxx& name) {
  str255 text;
  rstr(message, text);
  text.insertstr(name);
  return askText(message, text);
}

bool sameclassname(tqappfile* lib, const strxxx& name, int32_t except) {
  int32_t number = 0;
  fmtty type = 0;
  str255 n;
  str255 key(name);
  key.convcase(1);
  while (lib->next(number, &n, type, 1, 1)) {
    if (number == except) continue;
    n.convcase(1);
    if (n.compare(key) == 0 && n.len() == key.len()) return true;
  }
  return false;
}

// A class on the browsers' clipboard: its name, type, description and
// stored form.
struct clipclass {
  str255 name;
  fmtty type = 0;
  str255 desc;
  std::shared_ptr<ownedhandle> data;
};
std::vector<clipclass>& clipboard() {
  static std::vector<clipclass> classes;
  return classes;
}

template <class F>
void eachbrowser(F f) {
  for (tqfClassBrowser* b = tqfClassBrowser::smBrowserList; b; b = b->nextBrowser()) f(b);
}

}  // namespace

int16_t tqfClassBrowser::createNewClass(fmtty type) {
  CBRlibrary* lib = getCurrentLib();
  if (lib == nullptr || mLevel != 1) return 0;
  // A type the filter hides is not made from here.
  if (type == 0 || !isClassTypeVisible(type)) return 0;
  str255 name;
  rstr(kResNewName, name);
  // The type's notation name (its text after "$"): "new window".
  str255 tyname;
  appfmt::gettyname(type, 1, 0, tyname);
  name.insertstr(tyname);
  if (!createUniqueName(name, lib->library(), 0)) return 1;
  fmtref made{lib->library(), 0};
  smBrowserExecutingCommand = this;
  const int16_t err = made.dofcmd(static_cast<short>(100 + type), &name, 0, 0);
  smBrowserExecutingCommand = nullptr;
  if (err) {
    showclasserror(err);
    return err;
  }
  informNewClass(made);
  selectclass(made.cls);
  mJustMade = true;
  editname();
  return 0;
}

int16_t tqfClassBrowser::renameClass(const strxxx& name) {
  fmtref cls = currentclass();
  if (cls.app == nullptr || cls.cls == kCBRusersClass) return 0;
  str255 newname(name);
  if (newname.len() == 0) {
    showclasserror(kMsgEmptyName);
    return kMsgEmptyName;
  }
  str255 old;
  cls.app->getname(cls.cls, old);
  if (old.compare(newname) == 0 && old.len() == newname.len()) return 0;
  if (sameclassname(cls.app, newname, cls.cls)) {
    showclasserror(kMsgDuplicateName);
    return kMsgDuplicateName;
  }
  // A class just made, or with setting 1003 on, keeps its old name in
  // the methods; otherwise the user is asked whether the methods that use
  // the old name take the new one (when find and replace can do it).
  int32_t always = 0;
  CFGgetConfigLong(cfgClassBrowser, kSettingNeverAsk, always, 0);
  short command = kCmdRenameOnly;
  if (!mJustMade && always == 0 && findreplace().available() && ask(kMsgReplaceName, old)) command = kCmdRenameAll;
  if (const int16_t err = cls.dofcmd(command, &newname)) {
    showclasserror(err);
    return err;
  }
  informRenamedClass(cls);
  return 0;
}

bool tqfClassBrowser::promptToLockOrDelete(CBRlibrary* lib, int32_t singleMessage, int32_t multipleMessage,
                                           int32_t& count, int32_t& lastLine, bool askfirst) {
  count = 0;
  lastLine = 0;
  if (lib == nullptr || mLevel != 1) return false;
  for (size_t i = 0; i < lib->visible().size(); ++i)
    if (lib->visible()[i].selected) {
      ++count;
      lastLine = static_cast<int32_t>(i + 1);
    }
  if (count == 0) return false;
  if (count > 1) {
    str255 number;
    number.concat(std::to_string(count).c_str(), kCsetNative);
    return !askfirst || ask(multipleMessage, number);
  }
  const cbrclass& one = lib->visible()[static_cast<size_t>(lastLine - 1)];
  str255 name;
  if (one.cls == kCBRusersClass)
    rstr(kResUsersLine, name);
  else
    lib->library()->getname(one.cls, name);
  // A locked or read-only class is refused before a delete is asked for.
  const fmtref cls{lib->library(), one.cls};
  if (singleMessage == kMsgDeleteClass && one.cls != kCBRusersClass) {
    const int32_t refusal = (lib->library()->getflag(one.cls) & kProtectedFlag) ? kMsgLockedNotDeleted
                            : cls.isReadOnlyClass()                              ? kMsgReadOnlyNotDeleted
                                                                                 : 0;
    if (refusal != 0) {
      str255 text;
      rstr(refusal, text);
      text.insertstr(name);
      idedialog::message(refusal, text);
      return false;
    }
  }
  return !askfirst || ask(singleMessage, name);
}

namespace {

// The classes of the selected lines of a library's shown list, from line
// last up, count of them at most.
std::vector<int32_t> selectedupward(const CBRlibrary& lib, int32_t last, int32_t count) {
  std::vector<int32_t> chosen;
  for (int32_t line = last; line >= 1 && static_cast<int32_t>(chosen.size()) < count; --line)
    if (lib.visible()[static_cast<size_t>(line - 1)].selected)
      chosen.push_back(lib.visible()[static_cast<size_t>(line - 1)].cls);
  return chosen;
}

// A question about a class of the walk, with its name and (when given) an
// error's text in place of its "$"s: true to go on.
bool askaboutclass(int32_t message, const strxxx& name, int16_t err = 0) {
  str255 text;
  rstr(message, text);
  text.insertstr(name);
  if (err != 0) text.insertstr(classerrortext(err));
  return askText(message, text);
}

}  // namespace

int16_t tqfClassBrowser::deleteSelectedClasses(bool askfirst) {
  CBRlibrary* lib = getCurrentLib();
  int32_t count = 0, last = 0;
  if (!promptToLockOrDelete(lib, kMsgDeleteClass, kMsgDeleteClasses, count, last, askfirst)) return 1;
  // The selected classes, from the last line up, before any goes.
  const std::vector<int32_t> chosen = selectedupward(*lib, last, count);
  tqappfile* library = lib->library();
  int16_t result = 0;
  for (const int32_t number : chosen) {
    if (number == kCBRusersClass) {
      if (!askText(kMsgUsersNotDeleted, rstrtext(kMsgUsersNotDeleted))) break;
      continue;
    }
    const fmtref cls{library, number};
    str255 name;
    library->getname(number, name);
    if (library->getflag(number) & kProtectedFlag) {
      if (!askaboutclass(kMsgLockedPassedOver, name)) break;
      continue;
    }
    if (cls.isReadOnlyClass()) {
      if (!askaboutclass(kMsgReadOnlyPassedOver, name)) break;
      continue;
    }
    if (isInstanceOpen(cls)) closeClass(cls);
    if (const int16_t err = deleteAndInform(cls)) {
      result = err;
      if (!askaboutclass(kMsgDeleteFailed, name, err)) break;
    }
  }
  if (CBRlibrary* model = getCurrentLib()) {
    const auto left = static_cast<int32_t>(model->visible().size());
    if (left > 0) setcurrentline(std::min(last - count + 1 > 0 ? last - count + 1 : 1, left));
  }
  updateProperties();
  return result;
}

int16_t tqfClassBrowser::duplicateClass() {
  fmtref cls = currentclass();
  if (cls.app == nullptr || cls.cls == kCBRusersClass) return 0;
  str255 name;
  cls.app->getname(cls.cls, name);
  str255 copyname;
  rstr(kResCopyName, copyname);
  copyname.insertstr(name);
  if (!createUniqueName(copyname, cls.app, 0)) return 1;
  fmtref made = cls;
  if (const int16_t err = made.dofcmd(73, &copyname)) {
    showclasserror(err);
    return err;
  }
  informNewClass(made);
  selectclass(made.cls);
  editname();
  return 0;
}

int16_t tqfClassBrowser::makeSubclass() {
  fmtref cls = currentclass();
  if (cls.app == nullptr || cls.cls == kCBRusersClass) return 0;
  fmtty type = 0;
  cls.app->getty(cls.cls, type);
  if (!fmtref::hasinstances(type)) {
    showclasserror(kMsgNoSubclasses);
    return kMsgNoSubclasses;
  }
  str255 name, subname;
  cls.app->getname(cls.cls, name);
  rstr(kResNewName, subname);
  subname.insertstr(name);
  if (!createUniqueName(subname, cls.app, 0)) return 1;
  fmtref made;
  smBrowserExecutingCommand = this;
  const int16_t err = cls.makesubclass(subname, cls.app, made, 0);
  smBrowserExecutingCommand = nullptr;
  if (err) {
    showclasserror(err);
    return err;
  }
  informNewClass(made);
  selectclass(made.cls);
  mJustMade = true;
  editname();
  return 0;
}

int16_t tqfClassBrowser::lockSelectedClasses(bool askfirst) {
  CBRlibrary* lib = getCurrentLib();
  int32_t count = 0, last = 0;
  if (!promptToLockOrDelete(lib, kMsgLockClass, kMsgLockClasses, count, last, askfirst)) return 1;
  if (askfirst && !askText(kMsgLockForever, rstrtext(kMsgLockForever))) return 1;
  const std::vector<int32_t> chosen = selectedupward(*lib, last, count);
  tqappfile* library = lib->library();
  int16_t result = 0;
  for (const int32_t number : chosen) {
    if (number == kCBRusersClass) {
      if (!askText(kMsgUsersNotLocked, rstrtext(kMsgUsersNotLocked))) break;
      continue;
    }
    fmtref cls{library, number};
    // Locked and read-only classes are passed over.
    if ((library->getflag(number) & kProtectedFlag) || cls.isReadOnlyClass()) continue;
    if (const int16_t err = cls.setprot()) {
      result = err;
      str255 name;
      library->getname(number, name);
      if (!askaboutclass(kMsgLockFailed, name, err)) break;
      continue;
    }
    informLockedClass(cls);
  }
  updateProperties();
  return result;
}

int16_t tqfClassBrowser::makeAlwaysPrivate(bool askfirst) {
  CBRlibrary* lib = mLevel == 0 ? getCurrentLib() : nullptr;
  if (lib == nullptr) return 0;
  str255 name;
  lib->library()->getappname(name, 0);
  if (askfirst && (!ask(kMsgAlwaysPrivate, name) || !ask(kMsgAlwaysPrivateSure, name))) return 1;
  if (const int16_t err = lib->library()->setAlwaysprivate()) {
    showclasserror(err);
    return err;
  }
  str255 done;
  rstr(kMsgMadePrivate, done);
  done.insertstr(name);
  idedialog::message(kMsgMadePrivate, done);
  runcommand(kCmdCloseLibrary);
  return 0;
}

int16_t tqfClassBrowser::processDeleteKey() {
  if (mLevel == 1) {
    runcommand(kCmdDeleteClass);
    return 0;
  }
  CBRlibrary* lib = getCurrentLib();
  if (lib == nullptr) return 0;
  // The component store's own library is not closed from here.
  if (gCSTlibrary != nullptr && gCSTlibrary->library() == lib->library()) {
    bellp();
    return 1;
  }
  if (!ask(kMsgCloseLibrary, lib->library()->getinternalname())) return 1;
  runcommand(kCmdCloseLibrary);
  return 0;
}

int16_t tqfClassBrowser::copyOneClass(tqappfile* lib, const strxxx& name, fmtty type, const strxxx* desc,
                                      const handle& data, const copyoptions& options, fmtref& made) {
  str255 target(name);
  made = fmtref{lib, 0};
  int32_t existing = 0;
  fmtty existingtype = 0;
  const bool taken = !options.nameGiven && lib->find(target, existing, existingtype, 1, 1);
  if (taken && options.autoRename) {
    if (options.paste) {
      rstr(kResCopyName, target);
      target.insertstr(name);
    }
    if (!createUniqueName(target, lib, 0)) return 1;
  } else if (taken) {
    if (lib->getflag(existing) & kProtectedFlag) {
      ask(kMsgReplaceLocked, target);
      return 1;
    }
    str255 question;
    rstr(kMsgReplaceClass, question);
    question.insertstr(target);
    question.insertstr(lib->getinternalname());
    if (!askText(kMsgReplaceClass, question)) return 1;
    if (existingtype == type) {
      made.cls = existing;
    } else {
      if (const int16_t err = deleteAndInform(fmtref{lib, existing})) return err;
    }
  }
  const bool fresh = made.cls == 0;
  if (fresh)
    if (const int16_t err = made.dofcmd(static_cast<short>(100 + type), &target, 0, 1)) return err;
  // A new class keeps its own flags through the stored form's write.
  const int32_t flags = lib->getflag(made.cls);
  if (const int16_t err = made.setbinary(data)) {
    if (fresh) made.dofcmd(kCmdDelete, nullptr);
    return err;
  }
  if (fresh) lib->setflag(made.cls, flags);
  if (desc != nullptr) {
    str255 d(*desc);
    made.dofcmd(kCmdDescribe, &d);
  }
  lib->save(made.cls, nullptr);
  return 0;
}

bool tqfClassBrowser::classListOnClipboard() { return !clipboard().empty(); }

int16_t tqfClassBrowser::checkLibrary(bool askfirst) {
  CBRlibrary* lib = getCurrentLib();
  if (lib == nullptr) return 0;
  tqappfile* app = lib->library();
  if (app->setoneuser() != 0) {
    str255 text;
    rstr(kMsgNotAlone, text);
    idedialog::message(kMsgNotAlone, text);
    return kMsgNotAlone;
  }
  int16_t result = 1;
  if (!askfirst || ask(kMsgCheckLibrary, app->getinternalname())) {
    classeditors().closeeditors(fmtref{app, 0}, true, false);
    if (!lib->listsBuilt()) lib->buildClassLists();
    result = ideCheckLibrary(app);
  }
  app->clearoneuser(0);
  return result;
}

int16_t tqfClassBrowser::retokenizeLibrary(bool externalFiles, bool askfirst) {
  CBRlibrary* lib = getCurrentLib();
  if (lib == nullptr) return 0;
  if (askfirst && !ask(kMsgRetokenize, lib->library()->getinternalname())) return 1;
  if (!lib->listsBuilt()) lib->buildClassLists();
  ideConvertClasses(lib->library(), externalFiles);
  return 0;
}

int16_t tqfClassBrowser::copyclasses() {
  const fmtref cls = currentclass();
  if (cls.app == nullptr || cls.cls == kCBRusersClass) return 0;
  clipclass c;
  cls.app->getname(cls.cls, c.name);
  cls.app->getty(cls.cls, c.type);
  cls.app->getdesc(cls.cls, c.desc);
  c.data = std::make_shared<ownedhandle>();
  if (const int16_t err = cls.getbinary(c.data->h)) {
    showclasserror(err);
    return err;
  }
  clipboard().assign(1, std::move(c));
  return 0;
}

int16_t tqfClassBrowser::cutclasses() {
  if (const int16_t err = copyclasses()) return err;
  if (clipboard().empty()) return 0;
  return deleteSelectedClasses(false);
}

int16_t tqfClassBrowser::pasteclasses() {
  CBRlibrary* lib = getCurrentLib();
  if (lib == nullptr || mLevel != 1 || clipboard().empty()) return 0;
  int32_t last = 0;
  for (const clipclass& c : clipboard()) {
    fmtref made;
    // A system table keeps its name or replaces the one of that name.
    const copyoptions paste{c.type != kFmtSystemTable, true, false};
    if (const int16_t err = copyOneClass(lib->library(), c.name, c.type, &c.desc, c.data->h, paste, made)) {
      showclasserror(err);
      return err;
    }
    informNewClass(made);
    last = made.cls;
  }
  if (last) selectclass(last);
  return 0;
}

int16_t tqfClassBrowser::dropclass(const fmtref& source, bool move, int32_t line) {
  smDropBrowser = this;
  // At the library list the drop goes into the library of the line.
  CBRlibrary* lib = mLevel == 0 ? (line >= 1 && line <= static_cast<int32_t>(libraryList.size())
                                       ? libraryList[static_cast<size_t>(line - 1)].get()
                                       : nullptr)
                                : getCurrentLib();
  if (lib == nullptr || !fmtref::isvalid(source) || source.cls == kCBRusersClass) return 0;
  if (source.app == lib->library()) return 0;
  if (source.app->getflag(source.cls) & kProtectedFlag) return 0;
  str255 name, desc;
  fmtty type = 0;
  source.app->getname(source.cls, name);
  source.app->getty(source.cls, type);
  source.app->getdesc(source.cls, desc);
  ownedhandle data;
  if (const int16_t err = source.getbinary(data.h)) {
    showclasserror(err);
    return err;
  }
  fmtref made;
  if (const int16_t err = copyOneClass(lib->library(), name, type, &desc, data.h, copyoptions{}, made)) {
    showclasserror(err);
    return err;
  }
  informNewClass(made);
  if (!lib->listsBuilt()) lib->buildClassLists();
  if (move) {
    // A move takes the class out of the library it came from once its
    // copy stands.
    if (const int16_t err = deleteAndInform(source)) showclasserror(err);
  }
  if (mLevel == 1) selectclass(made.cls);
  if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->tofront(1, 1);
  return 0;
}

// --- notifications ---

namespace {

// Every browser that has built the class lists of the class's library
// puts its line anew; one showing those classes shows them again, keeping
// its current class (unless a name is being typed: it shows them when it
// ends).
void showclassline(const fmtref& cls, bool whileediting) {
  eachbrowser([&](tqfClassBrowser* b) { b->classInserted(cls, whileediting); });
  if (tqfInheritanceTree* tree = tqfInheritanceTree::find()) tree->classeschanged();
}

}  // namespace

void tqfClassBrowser::classInserted(const fmtref& cls, bool whileediting) {
  CBRlibrary* lib = findLib(cls.app);
  if (lib == nullptr || !lib->listsBuilt()) return;
  const fmtref current = currentclass();
  // The classes selected stay selected.
  std::vector<int32_t> chosen;
  for (const cbrclass& c : lib->visible())
    if (c.selected) chosen.push_back(c.cls);
  lib->addClassLine(cls.cls);
  if (lib != getCurrentLib() || mLevel != 1 || (!whileediting && editing())) return;
  initialiseLevel();
  if (current.cls) selectclass(current.cls);
  if (chosen.size() > 1)
    for (cbrclass& c : lib->visible()) c.selected = std::find(chosen.begin(), chosen.end(), c.cls) != chosen.end();
}

void tqfClassBrowser::classDeleted(tqappfile* library, int32_t cls) {
  CBRlibrary* lib = findLib(library);
  if (lib == nullptr || !lib->removeClassLine(cls)) return;
  if (lib == getCurrentLib() && mLevel == 1) initialiseLevel();
}

void informV4Browser(const char* method, const fmtref& cls, int32_t webkind) {
  if (!fmtref::isvalid(cls)) return;
  fmtty type = 0;
  cls.app->getty(cls.cls, type);
  if (ebrowser::present(ebrowser::kKindBrowser)) {
    locptype loc;
    loc.setfref(cls.app, 0);
    if (tqitemref* item = tqiAppfmt::make(loc, cls, type, nullptr, 0)) {
      fldval value, answer;
      value.setitemref(item, 1);
      shellclasses().callbrowser(str255(method, kCsetNative), answer, &value, nullptr, nullptr, nullptr,
                                 ebrowser::kKindBrowser);
    }
  }
  if (webkind != 0) tqcWSSnotif::doNotifyWSS(webkind, &cls, nullptr, 0, nullptr);
}

namespace {

// The web-services server's notices of classes: a class's information
// changed, a remote task class deleted, a remote task or schema class
// renamed.
constexpr int32_t kWebClassInfo = 1, kWebRemoteTaskDeleted = 2, kWebNewName = 9;

fmtty classtypeof(const fmtref& cls) {
  fmtty type = 0;
  if (fmtref::isvalid(cls)) cls.app->getty(cls.cls, type);
  return type;
}

}  // namespace

void tqfClassBrowser::sLibOpenClose(int16_t code, tqappfile* library, bool checkvalid, bool inbrowsertask) {
  if (library == nullptr || (checkvalid && !tqappfile::isvalid(library))) return;
  if (!ebrowser::present(ebrowser::kKindBrowser)) return;
  const bool opened = code == tqfld::kStdLibraryOpened;
  if (!opened && code != tqfld::kStdLibraryClosed) return;
  // A private library is its owner task's alone.
  if (opened && library->getprivate() != nullptr) return;
  fldval name, intask, answer;
  name.setchar(library->getinternalname(), 0);
  intask.setlong(inbrowsertask ? 1 : 0);
  shellclasses().callbrowser(str255(opened ? kToolOpenLibrary : kToolCloseLibrary, kCsetNative), answer, &name,
                             opened ? &intask : nullptr, nullptr, nullptr, ebrowser::kKindBrowser);
}

void informNewClass(const fmtref& cls) {
  if (!fmtref::isvalid(cls)) return;
  showclassline(cls, true);
  if (gCSTlibrary) gCSTlibrary->resetLibraryClass(cls, 0);
  informV4Browser(kToolNewClass, cls);
  // A class made in a library under version control is its maker's,
  // checked out.
  if (cls.isReadOnlyClass()) {
    cls.app->setflag(cls.cls, cls.app->getflag(cls.cls) | kCheckedOutFlag);
    informCheckedOutClass(cls, true);
  }
}

void informLockedClass(const fmtref& cls) {
  if (!fmtref::isvalid(cls)) return;
  showclassline(cls, false);
  informV4Browser(kToolClassLocked, cls);
}

void informCheckedOutClass(const fmtref& cls, bool) {
  if (!fmtref::isvalid(cls)) return;
  showclassline(cls, false);
  informV4Browser(kToolCheckedOut, cls);
}

void informChangedClassSuperclass(const fmtref& cls) {
  if (!fmtref::isvalid(cls)) return;
  showclassline(cls, false);
  gPropertyInspectorUpdateAnum(kAttSuperclassLine);
  informV4Browser(kToolInfoChange, cls, kWebClassInfo);
}

void tqfClassBrowser::privateAttributeChanged(tqappfile* library) {
  if (!tqappfile::isvalid(library)) return;
  const int16_t code = library->getprivate() != nullptr ? tqfld::kStdLibraryClosed : tqfld::kStdLibraryOpened;
  tqfld::stdMessAll(code, reinterpret_cast<intptr_t>(library), 1);
  sLibOpenClose(code, library, false, classbrowser().inbrowsertask());
}

int16_t deleteAndInform(const fmtref& cls) {
  // The tool is told while the class can still be read.
  informV4Browser(kToolDeleteClass, cls, classtypeof(cls) == kFmtRemoteTask ? kWebRemoteTaskDeleted : 0);
  fmtref gone = cls;
  if (const int16_t err = gone.dofcmd(kCmdDelete, nullptr)) return err;
  informDeletedClass(cls.app, cls.cls);
  return 0;
}

void informDeletedClass(tqappfile* library, int32_t cls) {
  eachbrowser([&](tqfClassBrowser* b) { b->classDeleted(library, cls); });
  if (tqfInheritanceTree* tree = tqfInheritanceTree::find()) tree->classeschanged();
}

void informRenamedClass(const fmtref& cls) {
  informChangedClass(cls);
  gPropertyInspectorUpdateAnum(attnums::kName);
  const fmtty type = classtypeof(cls);
  informV4Browser(kToolRenameClass, cls, type == kFmtRemoteTask || type == kFmtSchema ? kWebNewName : 0);
}

void informChangedClassDescription(const fmtref& cls) {
  informChangedClass(cls);
  informV4Browser(kToolInfoChange, cls, classtypeof(cls) == kFmtRemoteTask ? kWebClassInfo : 0);
}

void informChangedClass(const fmtref& cls) {
  if (fmtref::isvalid(cls)) showclassline(cls, false);
}

void tqfClassBrowser::newInternalName(tqappfile* library) {
  eachbrowser([&](tqfClassBrowser* b) {
    for (tqappfile* lib : b->libraries())
      if (lib == library) b->rebuildLibraryList(nullptr);
  });
}

void refreshClasses(tqappfile* library) {
  eachbrowser([&](tqfClassBrowser* b) {
    for (tqappfile* lib : b->libraries()) {
      if (library != nullptr && lib != library) continue;
      CBRlibrary* model = b->findLib(lib);
      if (model && model->listsBuilt()) model->buildClassLists();
    }
    const fmtref current = b->currentclass();
    b->initialiseLevel();
    if (current.cls) b->selectclass(current.cls);
  });
}

void refreshClasses(const std::vector<std::string>& params) {
  eachbrowser([&](tqfClassBrowser* b) {
    if (b == tqfClassBrowser::smDropBrowser) b->doRefreshClasses(params);
  });
}

namespace {

// Whether a name given in the platform's characters is a line's name
// (letters of either case alike).
bool samename(const strxxx& name, const std::string& given) {
  const std::string shown = idedialog::platform(name);
  return std::equal(shown.begin(), shown.end(), given.begin(), given.end(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

void tqfClassBrowser::doRefreshClasses(const std::vector<std::string>& params) {
  if (params.empty()) return;
  const auto named = std::find_if(libraryList.begin(), libraryList.end(), [&](const std::unique_ptr<CBRlibrary>& lib) {
    return samename(lib->library()->getinternalname(), params[0]);
  });
  if (named == libraryList.end() || !(*named)->listsBuilt()) return;
  CBRlibrary* lib = named->get();
  std::vector<cbrclass>& shown = lib->visible();
  for (cbrclass& c : shown) c.selected = false;
  int32_t last = 0;
  for (size_t k = 1; k < params.size(); ++k) {
    const auto at = std::find_if(shown.begin(), shown.end(), [&](const cbrclass& c) { return samename(c.name, params[k]); });
    if (at == shown.end()) continue;
    at->selected = true;
    last = static_cast<int32_t>(at - shown.begin()) + 1;
  }
  if (mLevel != 1 || last == 0 || lib != getCurrentLib()) return;
  if (CBRheadingList* l = headingList()) {
    l->setcurrent(last);
    l->inval(nullptr);
    if (l->haswindow()) WNDupdateWindow(l->hwnd());
  }
}

namespace {

// Whether a library is the IDE browser tool's own (its task's library).
bool ownedbytool(tqappfile* library) {
  appinst* tool = shellclasses().tooltask(ebrowser::kKindBrowser);
  return tool != nullptr && tool->getfref().app == library;
}

}  // namespace

void informChangedClassInfo(const fmtref& cls, short item, bool noToolMessage) {
  if (item == kInfoSuperclass) {
    informChangedClassSuperclass(cls);
    return;
  }
  if (tqfClassBrowser::smBrowserList != nullptr || tqfInheritanceTree::find() != nullptr) informChangedClass(cls);
  // The tool hears of it once the library has opened, but not of its own
  // library's classes.
  if (!noToolMessage && cls.app != nullptr && cls.app->getopencompleted() && !ownedbytool(cls.app))
    informV4Browser(kToolInfoChange, cls);
}

namespace {

// The class directory tells of a class's information items that changed.
class browseranswers final : public classbrowserservice {
 public:
  void informchanged(const fmtref& cls, short item) override { informChangedClassInfo(cls, item, false); }
};

const bool gInstalled = [] {
  static browseranswers answers;
  setclassbrowserservice(&answers);
  return true;
}();

}  // namespace

namespace {
librarysaveas gLibrarySaveAs = nullptr;
}  // namespace

librarysaveas setlibrarysaveas(librarysaveas saver) {
  const librarysaveas before = gLibrarySaveAs;
  gLibrarySaveAs = saver;
  return before;
}

librarysaveas librarysaver() { return gLibrarySaveAs; }

int32_t tqfClassBrowser::sEbWidth = -1;

int32_t tqfClassBrowser::editionwidth() {
  if (sEbWidth < 0) {
    fldval answer;
    if (ebrowser::present(ebrowser::kKindEdition))
      shellclasses().callbrowser(str255(kToolEditionWidth, kCsetNative), answer, nullptr, nullptr, nullptr, nullptr,
                                 ebrowser::kKindEdition);
    sEbWidth = std::max<int32_t>(0, static_cast<int32_t>(answer.getlong()));
  }
  return sEbWidth;
}

bool gIsQvllibrary(tqappfile* library, const strxxx* name, bool matchcase) {
  if (!isquorvel() || (library == nullptr && name == nullptr)) return false;
  str255 mark;
  rstr(kResEditionLibraryMark, mark, kCsetPlatform);
  // Without the mark's text no library is the edition's.
  if (mark.empty()) return false;
  str255 file;
  if (library != nullptr) library->getappname(file, 0);
  else file = *name;
  std::string whole = std::string(file.view()), wanted = "." + std::string(mark.view());
  if (!matchcase) {
    for (std::string* t : {&whole, &wanted})
      for (char& c : *t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return whole.find(wanted) != std::string::npos;
}

void tqfClassBrowser::deploy(tqappfile* library) {
  if (library == nullptr || !ebrowser::present(ebrowser::kKindEdition)) return;
  locptype loc;
  tqitemref* item = tqiAppfile::make(loc, library, nullptr, 0);
  if (item == nullptr) return;
  fldval value, answer;
  value.setitemref(item, 1);
  shellclasses().callbrowser(str255(kToolDeploy, kCsetNative), answer, &value, nullptr, nullptr, nullptr,
                             ebrowser::kKindEdition);
}
