// The system values of sys() that the runtime answers: program and system
// facts, separators, the current method and event, the log switches. A file
// of its own because the numbers are an interface of the calculation
// language.
//
// No print destination, import file or edition exists in this build, so
// their numbers answer what the values are with none: empty names (21 to
// 24) and an empty list of selections. The installed menus and the window
// instances (30 to 79) are named by their classes, and the list of windows
// (194) holds the titled ones. The switches for sending the log (3005,
// 3006) and for page sizes taken from devices (6000, 6001) are kept for the
// parts that will read them.

#include "app/sysvals.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/editions.h"
#include "app/hashvals.h"
#include "app/qrtime.h"
#include "app/wndmenu.h"
#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lstcells.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dmclient.h"
#include "data/tqclf.h"
#include "engine/edwc.h"
#include "engine/method/aparr.h"
#include "engine/method/findtable.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqlog.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "ide/complibwindows.h"
#include "ide/doclists.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/appstore.h"
#include "library/tqiappfmt.h"
#include "menus/menuinst.h"
#include "platform/ostext.h"
#include "platform/qfile.h"
#include "platform/sysnames.h"
#include "platform/tqwnd.h"
#include "plugins/compmanager.h"
#include "server/commserver.h"
#include "windows/tqiwndopen.h"
#include "windows/wndopen.h"

namespace {

constexpr int32_t kResSys208 = 3009;
// Component debugging switches.
constexpr int32_t kCompDebugOn = 4000;
constexpr int32_t kCompDebugOff = 4001;
constexpr int32_t kCompDebugLast = 4019;

void settext(fldval& value, const std::string& s) {
  str255 t;
  t.set(s.c_str(), kCsetNative);
  value.setchar(t, 0);
}

void setch(fldval& value, uchar c) {
  str15 t;
  t.set(c, kCsetNative);
  value.setchar(t, 0);
}

// Method commands (kind 9) queued on a stack.
int32_t methodsOn(const tqcStack* s) {
  int32_t n = 0;
  if (!s) return 0;
  threadCritical crit;
  for (const tqcmd* c = s->top(); c; c = c->next)
    if (c->kind == kCmdSeqn) ++n;
  return n;
}

// Appends a hash variable's name when its value is not zero (", " between
// names).
void addname(const locptype& loc, short n, std::string& text) {
  fldval v;
  if (!rtgethashval(loc, n, v) || v.getlong() == 0) return;
  fldfnxn ref;
  ref.set(loc, kFnHash, n);
  str255 name;
  dmcGetname(ref, 0, name);
  if (name.empty()) return;
  if (!text.empty()) text += ", ";
  text += std::string(name.view());
}

// Appends a value with ", " in front when both are non-empty.
void addvalue(const std::string& value, std::string& text) {
  if (value.empty()) return;
  if (!text.empty()) text += ", ";
  text += value;
}

// sys(85) and sys(185): the method the calling thread runs (innermost
// first) as class, field number, method name and, for 185, the library
// prefix and line number. Empty without a method.
std::string currentmethod(bool full) {
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  if (!stack) stack = mainStack;
  if (!stack) return std::string();
  threadCritical crit;
  const tqcSeqn* run = nullptr;
  for (const tqcmd* c = stack->top(); c && !run; c = c->next)
    if (c->kind == kCmdSeqn) run = static_cast<const tqcSeqn*>(c);
  if (!run || !run->cref.app) return std::string();
  std::string text;
  if (full) {
    str255 prefix;
    getappprefix(prefix, run->cref.app, nullptr);
    text += prefix.view();
  }
  str255 cls, name;
  instfmt::getclassname(run->cref, cls);
  text += cls.view();
  if (run->owner != 0) text += "/" + std::to_string(run->owner);
  const bool loaded = fmtref::isvalid(run->cref) && !cls.empty();
  if (loaded) {
    instfmt view(run->cref);
    view.getseqnname(run->owner, run->method, name);
  }
  text += "/" + (name.empty() ? std::to_string(run->method) : std::string(name.view()));
  // lineno already counts the line being run (it names the next one).
  if (full && loaded && run->lineno > 1) text += "/" + std::to_string(run->lineno - 1);
  return text;
}

// The name of the class of an instance; empty when its class has gone.
str255 classnameof(const appinst* inst) {
  str255 name;
  const fmtref& ref = inst->getfref();
  if (ref.app != nullptr) ref.app->getname(ref.cls, name);
  return name;
}

// The class name of the index-th installed menu instance (by its place in
// the bar, private instances passed over), empty when there are fewer.
str255 menuclassname(int32_t index) {
  menuinst* m = nullptr;
  while (menuinst::next(m, 0, 1, 0)) {
    if (m->checkprivate(0)) continue;
    if (index-- == 0) return classnameof(m);
  }
  return str255();
}

// The class name of the index-th window instance front to back, private
// instances passed over, empty when there are fewer.
str255 windowclassname(int32_t index) {
  tqfWndopen* w = nullptr;
  while (tqfWndopen::next(w)) {
    wndinst* inst = w->getinst();
    if (inst == nullptr || inst->checkprivate(0)) continue;
    if (index-- == 0) return classnameof(inst);
  }
  return str255();
}

// The columns of the lists of open windows (194), selected objects (195)
// and open libraries (196). The windows' title column is named by 19833:
// 19830 names another text of this program.
DMRcolumnDefn sWindowsDefn[] = {
    {kCharacter, 0, 255, 19833},
    {kItemref, 0, 0, 19831},
    {kBoolean, 0, 0, 19832},
    {fftNone, 0, 0, 0},
};
DMRcolumnDefn sSelectedDefn[] = {
    {kItemref, 0, 0, 19840},
    {fftNone, 0, 0, 0},
};
DMRcolumnDefn sLibrariesDefn[] = {
    {kCharacter, 0, 255, 26001},
    {kCharacter, 0, 255, 26102},
    {kCharacter, 0, finfotype::kMaxVarLength, 26918},
    {kCharacter, 0, finfotype::kMaxVarLength, 26919},
    {kDate, 7, 0, 26917},
    {fftNone, 0, 0, 0},
};

// sys(193): the lines of the trace log.
DMRcolumnDefn sTraceDefn[] = {
    {kCharacter, 0, finfotype::kMaxVarLength, 19807},
    {fftNone, 0, 0, 0},
};

// sys(212): a file class's name and its data mode, one flag per mode.
DMRcolumnDefn sFilesDefn[] = {
    {kCharacter, 0, 255, 26001}, {kBoolean, 0, 0, 19820}, {kBoolean, 0, 0, 19821},
    {kBoolean, 0, 0, 19823},     {kBoolean, 0, 0, 19822}, {fftNone, 0, 0, 0},
};

DMRcolumnDefn sStackDefn[] = {
    {kItemref, 0, 0, 19800},
    {kCharacter, 0, 255, 19801},
    {kCharacter, 0, 255, 19802},
    {kInteger, 0, 0, 19803},
    {kCharacter, 0, finfotype::kMaxVarLength, 19804},
    {kList, 0, 0, 19805},
    {kItemref, 0, 0, 19806},
    {fftNone, 0, 0, 0},
};

// Gives value a new list of the columns; a list that cannot be made gives
// a null character value. Answers the list (null when none).
lsttype* newlist(DMRcolumnDefn* table, fldval& value) {
  lsttype* list = lsttype::create(table);
  if (list)
    value.setlist(list, 1, 0);
  else
    value.setnull(kCharacter, 0);
  return list;
}

// sys(196): one line for each open library: its internal name, the path
// of its file (empty for a library without one), header values 41, 42 and
// 40.
void librarieslist(fldval& value) {
  lsttype* list = newlist(sLibrariesDefn, value);
  if (!list) return;
  for (tqappfile* app = gFirstApp(); app; app = app->getnextapp()) {
    int32_t line = 0;
    if (list->insline(line) != 0) break;
    fldval v;
    v.setchar(app->getinternalname(), 0);
    list->putcval(line, 1, v);
    if (auto* store = dynamic_cast<tqappfileStd*>(app)) {
      str255 path;
      store->getappname(path, 1);
      fldval p;
      p.setchar(path, 0);
      list->putcval(line, 2, p);
      const short items[] = {41, 42, 40};
      for (short k = 0; k < 3; ++k) {
        fldval item;
        store->getmisc(items[k], item);
        if (k == 2) item.conv(kDate, 7);
        list->putcval(line, static_cast<short>(3 + k), item);
      }
    }
  }
}

// sys(194): one line for each visible window with a title, front to back:
// the title, for a window that shows a class an item of it (a window
// instance's item, a class editor's class item), and whether the window is
// not a user window (true for a class editor). The current line is the
// first of a window that shows a class.
void windowslist(fldval& value) {
  lsttype* list = newlist(sWindowsDefn, value);
  if (!list) return;
  int32_t current = 0;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (!w->isvisible()) continue;
    str255 title;
    getwndtitle(w, title);
    if (title.empty()) continue;
    int32_t line = 0;
    if (list->insline(line) != 0) break;
    fldval t;
    t.setchar(title, 0);
    list->putcval(line, 1, t);
    uchar design = 0, method = 0, instance = 0;
    bool notuser = false;
    if (tqfWndopen* open = tqfWndopen::ofwindow(w)) {
      fldval item;
      item.setitemref(tqiWndopen::make(open, nullptr, 0), 1);
      list->putcval(line, 2, item);
      if (current == 0) current = line;
    } else if (const fmtref cls = classofwindow(w); cls.app != nullptr && isfmtwnd(w, design, method, instance) && design) {
      // Any class editor (a window class editor is no class editor field).
      fmtty type = 0;
      if (tqappfile::isvalid(cls.app)) cls.app->getty(cls.cls, type);
      locptype at;
      at.setfref(cls.app, cls.cls);
      fldval item;
      item.setitemref(tqiAppfmt::make(at, cls, type, nullptr, 0), 1);
      list->putcval(line, 2, item);
      notuser = true;
      if (current == 0) current = line;
    }
    fldval user;
    user.setbool(notuser ? kBoolTrue : kBoolFalse, 0);
    list->putcval(line, 3, user);
  }
  if (current != 0) list->setcurline(current);
}

// sys(193): a copy of the trace log, a line for each of its lines.
void tracelist(fldval& value) {
  lsttype* list = newlist(sTraceDefn, value);
  if (!list) return;
  for (const std::string& text : traceLines()) {
    int32_t line = 0;
    if (list->insline(line) != 0) return;
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    list->putcval(line, 1, v);
  }
}

// sys(212): one line for each file class open on the calling thread's
// stack (its own instances, then the main stack's global ones), library by
// library in opening order.
void fileslist(fldval& value) {
  lsttype* list = newlist(sFilesDefn, value);
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  if (!stack) stack = mainStack;
  if (!list) return;
  tqtrans* trans = threadDMvars::current().currtrans;
  for (tqappfile* app = gFirstApp(); app; app = app->getnextapp()) {
    locptype at;
    at.app = app;
    for (tqclf* c = nullptr; dmclient.nextclf(stack, at, c);) {
      if (c->lib() != app) continue;
      int32_t line = 0;
      if (list->insline(line) != 0) return;
      fldval name;
      name.setchar(c->name(), 0);
      list->putcval(line, 1, name);
      dmdtype mode = kDmdClosed;
      c->getdmd(trans, mode, 0);
      const dmdtype modes[] = {kDmdReadWrite, kDmdReadOnly, kDmdMemory, kDmdClosed};
      for (short k = 0; k < 4; ++k) {
        fldval flag;
        flag.setbool(mode == modes[k] ? kBoolTrue : kBoolFalse, 0);
        list->putcval(line, static_cast<short>(2 + k), flag);
      }
    }
  }
}

void putitem(lsttype* list, int32_t line, short col, tqitemref* item) {
  if (!item) return;
  fldval v;
  v.setitemref(item, 1);
  list->putcvalSetref(line, col, v);
}

// sys(192): a line for each method the calling thread's stack runs,
// innermost first. A method whose class is gone keeps its line empty.
void stacklist(fldval& value) {
  lsttype* list = newlist(sStackDefn, value);
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  if (!stack) stack = mainStack;
  if (!list || !stack) return;
  threadCritical crit;
  // Building the rows stores into their item reference columns, which marks
  // an unset item for the calculation that asked; the list is ours, so the
  // mark is not the calculation's.
  const uchar unset = crbtype::isunsetitemref;
  for (tqcmd* c = stack->top(); c; c = c->next) {
    if (c->kind != kCmdSeqn) continue;
    auto* run = static_cast<tqcSeqn*>(c);
    int32_t line = 0;
    if (list->insline(line) != 0) break;
    if (!fmtref::isvalid(run->cref)) continue;
    instfmt view(run->cref);
    putitem(list, line, 1, tqiAppfmt::make(run->loc, run->cref, static_cast<fmtty>(view.gettype()), nullptr, 0));
    str255 name;
    if (run->owner != 0) {
      classlib().fieldname(run->cref.app, run->cref.cls, run->owner, name);
      if (name.empty()) name.set(std::to_string(run->owner).c_str(), kCsetNative);
    }
    puttext(list, line, 2, name);
    name.clear();
    view.getseqnname(run->owner, run->method, name);
    if (name.empty()) name.set(std::to_string(run->method).c_str(), kCsetNative);
    puttext(list, line, 3, name);
    fldval v;
    v.setlong(run->lineno > 1 ? run->lineno - 1 : run->lineno);
    list->putcval(line, 4, v);
    if (run->lines.han && run->curpos > 0) {
      sqctype at(hptr{run->lines.han, run->curpos});
      fldval text;
      at.getsqstr(run->cref, run->loc, text);
      list->putcval(line, 5, text);
    }
    if (lsttype* parms = run->getParameterList()) {
      fldval p;
      p.setlist(parms, 1, 0);
      list->putcval(line, 6, p);
    }
    putitem(list, line, 7, dmrMakeMethoditem(run->loc, run->cref, run->owner, run->method, 0));
  }
  crbtype::isunsetitemref = unset;
}

}  // namespace

void getappprefix(strxxx& prefix, tqappfile* library, tqappfile* current) {
  prefix.clear();
  if (!library || library == current) return;
  prefix.assign(library->getinternalname());
  prefix.concat(sepch, kCsetNative);
}

std::string osversiontext(int major, int minor, int patch) {
  return std::to_string(major) + "." + std::to_string(minor) + std::to_string(patch);
}

std::string osversiontext() {
  utsname u{};
  int major = 0, minor = 0, patch = 0;
  if (uname(&u) != 0 || std::sscanf(u.release, "%d.%d.%d", &major, &minor, &patch) < 2) return "0.00";
  return osversiontext(major, minor, patch);
}

std::string eventdescription(const locptype& loc) {
  std::string text;
  addname(loc, 81, text);
  for (short n = 69; n <= 80; ++n) addname(loc, n, text);
  for (short n = 82; n <= 99; ++n) addname(loc, n, text);
  const edvarstype& ed = *grtime().getEdvars();
  if (!ed.text.empty() || ed.fieldno != 0)
    text += "; " + std::string(ed.text.view()) + "(" + std::to_string(ed.fieldno) + ")";
  for (short n = 127; n <= 160; ++n) {
    if (n == 128) {
      const uchar c = ed.key.getpchar();
      addvalue(c ? std::string(1, static_cast<char>(c)) : std::string(), text);
    } else if (n == 129) {
      addvalue(std::to_string(static_cast<int>(ed.key.getvchar())), text);
    } else if (n == 134) {
      addvalue(std::to_string(ed.secondfieldno), text);
    } else {
      addname(loc, n, text);
    }
  }
  return text;
}

bool rtevalsys(const locptype& loc, int32_t n, fldval& value) {
  if (seqlogsys(n)) return true;
  if (n == 3005 || n == 3006) {
    grtime().logautosend = n == 3005 ? 1 : 0;
    return true;
  }
  if (n >= 3007 && n <= 3999) return true;
  if (n == 6000 || n == 6001) {
    grtime().pagesizefromdevice = n == 6001 ? 1 : 0;
    return true;
  }
  if (n >= kCompDebugOn && n <= kCompDebugLast) {
    // Component diagnostics: the plug-in host traces the duplicate ids of
    // declarations while they are on, and tells each library as it loads.
    if (n == kCompDebugOn || n == kCompDebugOff) {
      grtime().compdebug = n == kCompDebugOn ? 1 : 0;
      EXTsetDiagnostics(grtime().compdebug);
    }
    // The last one first opens the component information window.
    if (n == kCompDebugLast) doExtCompsInformation(loc.app);
    return true;
  }
  if (n >= 30 && n <= 49) {
    value.setchar(menuclassname(n - 30), 0);
    return true;
  }
  if (n >= 50 && n <= 79) {
    value.setchar(windowclassname(n - 50), 0);
    return true;
  }
  if (n >= 21 && n <= 24) {
    value.setchar(str15(), 0);
    return true;
  }
  switch (n) {
    case 1:
    case 117: {
      str255 version;
      if (n == 1)
        qbase::getVersionNumber(version);
      else
        qbase::getAboutVersionNumber(version);
      value.setchar(version, 0);
      return true;
    }
    case 2:
      value.setlong(qrtime::isdevelopment() ? 1 : 2);
      return true;
    case 10: {
      // The current library's file name with its path.
      str255 name;
      if (tqappfile::isvalid(loc.app)) loc.app->getappname(name, 1);
      value.setchar(name, 0);
      return true;
    }
    case 6:
      settext(value, kPlatformLetter);
      return true;
    case 7:
      settext(value, osversiontext());
      return true;
    case 8:
      settext(value, "MAC600");
      return true;
    case 9:
      settext(value, kPathSeparator);
      return true;
    case 80:
    case 81: {
      // The running stack's current report or search class by name.
      const fmtref& cls = n == 80 ? threadGMvars::current().repclass : threadGMvars::current().srchclass;
      str255 name;
      if (fmtref::isvalid(cls)) cls.app->getname(cls.cls, name);
      value.setchar(name, 0);
      return true;
    }
    case 82: {
      str255 name;
      fldfnxn ref = threadGMvars::current().mainfile;
      if (!ref.isempty1()) dmcGetfilename(ref, name);
      value.setchar(name, 0);
      return true;
    }
    case 83:
      value.setlong(mainrecordstatus());
      return true;
    case 84:
      settext(value, eventdescription(loc));
      return true;
    case 85:
    case 185:
      settext(value, currentmethod(n == 185));
      return true;
    case 86:
      tqcEdwc::eventText(loc, value);
      return true;
    case 87:
    case 88:
      value.setlong(72);
      return true;
    case 89:
      // The thread's current calculation as text; no value without one.
      if (const calcstruct* calc = threadGMvars::current().srchcalc) calc->untokenize(value);
      return true;
    case 90:
      value.setlong(methodsOn(mainStack) + methodsOn(gstack));
      return true;
    case 91:
      setch(value, dpch);
      return true;
    case 92:
      setch(value, coch);
      return true;
    case 93:
      setch(value, fsch);
      return true;
    case 94:
      setch(value, sepch);
      return true;
    case 112:
    case 206:
    case 207:
      value.setlong(1);
      return true;
    case 113:
      value.setlong(iseditionsavail(loc.app) ? 1 : 0);
      return true;
    case 114:
      value.setlong(isaeventsavail(loc.app) ? 1 : 0);
      return true;
    case 115:
    case 209: {
      // The program's folder; the program is no bundle, so it is also the
      // bundle folder. The system names it in UTF-8: taken as it stands, a
      // letter beyond ASCII would read as two or three other letters, and a
      // path made from it would name another folder.
      const std::string& folder = qfile::programFolder();
      std::string platform;
      if (!ostext::utf8ToMacRoman(folder, platform, '?')) platform = folder;
      str255 t;
      t.set(platform.data(), static_cast<short>(platform.size() > 255 ? 255 : platform.size()), kCsetPlatform);
      value.setchar(t, 0);
      return true;
    }
    case 192:
      stacklist(value);
      return true;
    case 194:
      windowslist(value);
      return true;
    case 195:
      newlist(sSelectedDefn, value);
      return true;
    case 196:
      librarieslist(value);
      return true;
    case 193:
      tracelist(value);
      return true;
    case 212:
      fileslist(value);
      return true;
    case 199:
      gBuildSys199CommandList(value);
      return true;
    case 204:
      gBuildSys204FunctionList(value);
      return true;
    case 122:
      value.setlong(COMMhasListener() ? 1 : 0);
      return true;
    case 190:
      value.setlong(aparr().added());
      return true;
    case 191:
      value.setlong(aparr().evicted());
      return true;
    case 198:
      value.setlong(COMMlastBindError());
      return true;
    case 116:
    case 197:
    case 205:
      value.setlong(0);
      return true;
    case 208: {
      str255 t;
      rstr(kResSys208, t);
      value.setchar(t, 0);
      return true;
    }
    case 210: {
      const long cpus = sysconf(_SC_NPROCESSORS_ONLN);
      value.setlong(cpus > 0 ? static_cast<int32_t>(cpus) : 1);
      return true;
    }
    default:
      return false;
  }
}
