// The menu commands of methods: replacing the File and Edit menus,
// installing and removing menus, testing, enabling, disabling, checking
// and unchecking menu lines, redrawing the menus, disabling all menus and
// toolbars, removing the standard menu, and popping up a menu class or a
// list.
// A menu is named by its instance's name, or by its class (the class's
// default instance), or, with "*", by a built-in menu; a line by its
// number or name, after the menu's name and a "/".

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <map>
#include <vector>

#include "core/text/strxxx.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqctype.h"
#include "engine/tqcmd.h"
#include "engine/tqcseqn.h"
#include "library/appfmt.h"
#include "library/instance.h"
#include "menus/menuinst.h"
#include "menus/menutrack.h"
#include "menus/qmenu.h"
#include "menus/textnumber.h"
#include "platform/hwnd.h"

namespace {

using listcmd::setflag;

constexpr int16_t kErrNoMenuClass = 8114;
constexpr int16_t kErrBadMenuLine = 8116;
constexpr int16_t kErrNoPopupMenu = 8213;
// A line number above this names a standard menu line by its command
// number plus this.
constexpr int32_t kStandardLineBase = 11000;
constexpr int32_t kLeastLine = -1, kMostLine = 30000;
constexpr int32_t kMenuStandardRemovable = kMenuStandard;

// A menu a command names: an instance, or a built-in menu's number.
struct namedmenu {
  menuinst* inst = nullptr;
  int32_t standard = 0;
  bool found() const { return inst != nullptr || standard != 0; }
};

// The class (or built-in menu) a text names, relative to the running
// method's class; instname gets the instance name after a "/". The
// resolver's answer (0 when it resolved), reporting nothing.
int16_t lookup(const locptype& loc, str255& text, str255& instname, fmtref& cls) {
  appinst::parseinstname(text, instname);
  fmtref context;
  loc.getfref(context);
  short number = 0;
  return sqctype::getfrefline(text, context, loc, cls, number, 0, 1, kFmtMenu, 0, 0);
}

// The same for a command that stops when the name resolves to nothing.
int16_t resolve(const locptype& loc, str255& text, str255& instname, fmtref& cls) {
  const int16_t r = lookup(loc, text, instname, cls);
  if (r == 1) return kErrNoMenuClass;
  return r == 0 ? 0 : refusalerror(r);
}

// The instance of a class a command means: the one named, else the
// class's default instance.
menuinst* instanceof(const locptype& loc, const fmtref& cls, const str255& instname) {
  if (instname.empty()) return menuinst::find(cls, 1);
  menuinst* m = menuinst::find(loc, instname);
  return m != nullptr && m->getfref().app == cls.app && m->getfref().cls == cls.cls ? m : nullptr;
}

// An open instance by its name, else the class's default instance, else a
// built-in menu that is open.
namedmenu findmenu(const locptype& loc, const str255& text) {
  namedmenu out;
  if (text.empty()) return out;
  out.inst = menuinst::find(loc, text);
  if (out.inst != nullptr) return out;
  str255 name(text), instname;
  fmtref cls;
  if (lookup(loc, name, instname, cls) != 0) return out;
  if (cls.app != nullptr) {
    out.inst = instanceof(loc, cls, instname);
  } else {
    qmenu m;
    if (m.open(cls.cls)) out.standard = cls.cls;
  }
  return out;
}

void removestandard(int32_t number) {
  qmenu m;
  if (m.open(number)) m.install(0);
}

bool standardinstalled(int32_t number) {
  qmenu m;
  return m.open(number) && m.isinstalled() > 0;
}

void rebuild(menuinst* m) {
  qmenu menu(m->platformmenu());
  menu.rebuild();
}

// What a reversal record of a menu command holds: the instance (its
// ident, 0 for none or a built-in menu), the built-in menu's number, and
// the line (of the instance) or id (of the built-in menu) a line command
// changed, or the bar position a bar command took the menu from.
struct reversal {
  int32_t ident = 0;
  int32_t standard = 0;
  int32_t line = 0;
};

// The instance a record names while it is still open, else null.
menuinst* recordedinst(const reversal& r) {
  return r.ident != 0 ? dynamic_cast<menuinst*>(appinst::findfromunq(r.ident)) : nullptr;
}

// A built-in menu put back when its operation may run now.
void reinstallavailable(int32_t number) {
  if (gnumavailable(number)) menushell().installstdmenu(number);
}

// Puts the bar back as it was before a bar command ran in the reversible
// block of the method now ending (op is the command's record number).
int16_t undobar(const locptype&, tqcSstack*, int32_t op, int32_t, uchar* payload, int32_t length);

// Records a menu command (op) inside a reversible block, to be undone by
// fn: the instance (held until the record runs) or built-in menu it
// changed, and the line or position. 0 or 8129.
int16_t recordterm(const locptype& loc, termfunction fn, int32_t op, menuinst* inst, int32_t standard,
                   int32_t value) {
  if (loc.seqn == nullptr) return 0;
  const reversal r{inst != nullptr ? inst->ident() : 0, standard, value};
  hptr recorded;
  const int16_t err =
      loc.seqn->addterm(fn, op, 0, reinterpret_cast<const uchar*>(&r), static_cast<int32_t>(sizeof r), 0, &recorded);
  if (err == 0 && recorded.han != nullptr && inst != nullptr) inst->hold(1);
  return err;
}

// The same for a bar command, undone by undobar.
int16_t recordbar(const locptype& loc, int32_t op, menuinst* inst, int32_t standard, int32_t value) {
  return recordterm(loc, undobar, op, inst, standard, value);
}

// The instance a record holds, let go of as the record runs; null when it
// closed meanwhile.
menuinst* takerecorded(const reversal& r) {
  menuinst* const inst = recordedinst(r);
  if (inst != nullptr) inst->hold(-1);
  return inst;
}

int16_t undobar(const locptype&, tqcSstack*, int32_t op, int32_t, uchar* payload, int32_t length) {
  if (payload == nullptr || length != static_cast<int32_t>(sizeof(reversal))) return 0;
  reversal r;
  std::memcpy(&r, payload, sizeof r);
  menuinst* const inst = takerecorded(r);
  switch (op) {
    case 67:
      // The File or Edit slot: its instance back, else the built-in menu
      // that was there, else the slot emptied again.
      if (inst != nullptr) {
        rebuild(inst);
        inst->setposn(r.line, 0);
      } else if (r.standard != 0) {
        // The built-in menu takes its slot back from the menu now in it.
        if (menuinst* at = menuinst::find(r.line)) at->setposn(menuinst::kListed, 1);
        menushell().installstdmenu(r.line);
      } else if (menuinst* at = menuinst::find(r.line)) {
        at->setposn(menuinst::kListed, 1);
      } else {
        removestandard(r.line);
      }
      qmenu::setmenualt();
      break;
    case 180:
      if (inst != nullptr) inst->setposn(menuinst::kListed, 0);
      else if (r.standard != 0) removestandard(r.standard);
      break;
    case 181:
      if (inst != nullptr && inst->getposn() == menuinst::kListed) {
        rebuild(inst);
        inst->setposn(r.line != 0 ? r.line : menuinst::kBarEnd, 0);
      } else if (r.ident == 0 && r.standard != 0) {
        reinstallavailable(r.standard);
      }
      break;
    case 292:
      reinstallavailable(r.line);
      break;
    default:
      break;
  }
  return 0;
}

// A new instance at posn with its construction run, the command's
// parameters after the first going to it; true when it opened.
bool openinstance(sqctype& line, const locptype& loc, const fmtref& cls, str255& instname, int32_t posn) {
  std::vector<uchar> parms;
  line.parmsafterfirst(parms);
  menuinst* made = nullptr;
  menuinst::open(cls, instname.empty() ? nullptr : &instname, posn, 1, &loc, parms.empty() ? nullptr : parms.data(),
                 static_cast<int32_t>(parms.size()), &made);
  return made != nullptr;
}

// 67, 69: the File or Edit menu replaced by a menu class, put back (a
// built-in name), or taken out (no name).
int16_t replacemenu(sqctype& line, const locptype& loc, int32_t slot) {
  str255 text, instname;
  if (const int16_t err = line.evalsqs(loc, text)) return err;
  fmtref cls;
  if (!text.empty())
    if (const int16_t err = resolve(loc, text, instname, cls)) return err;
  {
    // A menu of the bar moving into the slot goes back to its place after
    // the slot is put back (records run newest first).
    menuinst* moving = cls.app != nullptr ? instanceof(loc, cls, instname) : nullptr;
    if (moving != nullptr && moving->getposn() > 0 && moving->getposn() != slot)
      if (const int16_t err = recordbar(loc, 181, moving, 0, moving->getposn())) return err;
    // What stood in the slot, to be put back (one record number for both
    // slots).
    menuinst* at = menuinst::find(slot);
    const int32_t standard = at == nullptr && standardinstalled(slot) ? slot : 0;
    if (const int16_t err = recordbar(loc, 67, at, standard, slot)) return err;
  }
  if (text.empty()) {
    if (menuinst* at = menuinst::find(slot)) at->setposn(menuinst::kListed, 1);
    else removestandard(slot);
    qmenu::setmenualt();
    return 0;
  }
  if (cls.app == nullptr) {
    menushell().installstdmenu(slot);
  } else if (menuinst* m = instanceof(loc, cls, instname)) {
    m->setposn(slot, 0);
    rebuild(m);
  } else {
    openinstance(line, loc, cls, instname, slot);
  }
  qmenu::setmenualt();
  return 0;
}

int16_t replacefile(sqctype& line, const locptype& loc) { return replacemenu(line, loc, kMenuFile); }
int16_t replaceedit(sqctype& line, const locptype& loc) { return replacemenu(line, loc, kMenuEdit); }

// 180: a menu class put at the end of the bar (its default or named
// instance when open, else a new one), or a built-in menu installed.
int16_t installmenu(sqctype& line, const locptype& loc) {
  str255 text, instname;
  if (const int16_t err = line.evalsqs(loc, text)) return err;
  fmtref cls;
  if (const int16_t err = resolve(loc, text, instname, cls)) return err;
  bool done = false;
  menuinst* installed = nullptr;
  if (cls.app == nullptr) {
    menushell().installstdmenu(cls.cls);
  } else if (menuinst* m = instanceof(loc, cls, instname)) {
    // Only a menu the command put in the bar leaves it again at the end
    // of the block; one already there stays.
    if (m->getposn() == menuinst::kListed) {
      m->setposn(menuinst::kBarEnd, 0);
      installed = m;
    }
    rebuild(m);
    done = true;
  } else {
    done = openinstance(line, loc, cls, instname, menuinst::kBarEnd);
    installed = done ? instanceof(loc, cls, instname) : nullptr;
  }
  if (installed != nullptr || cls.app == nullptr)
    if (const int16_t err = recordbar(loc, 180, installed, cls.app == nullptr ? cls.cls : 0, 0)) return err;
  setflag(done);
  return 0;
}

// 181: a menu taken out of the bar.
int16_t removemenu(sqctype& line, const locptype& loc) {
  str255 text;
  if (const int16_t err = line.evalsqs(loc, text)) return err;
  const namedmenu m = findmenu(loc, text);
  bool removed = false;
  if (m.standard != 0) {
    removestandard(m.standard);
    if (const int16_t err = recordbar(loc, 181, nullptr, m.standard, 0)) return err;
    removed = true;
  } else if (m.inst != nullptr && !m.inst->checkprivate(0)) {
    if (const int16_t err = recordbar(loc, 181, m.inst, 0, m.inst->getposn())) return err;
    m.inst->setposn(menuinst::kListed, 0);
    qmenu::checkdispose();
    removed = true;
  }
  setflag(removed);
  return 0;
}

// 248: whether a menu is in the bar.
int16_t testinstalled(sqctype& line, const locptype& loc) {
  str255 text;
  if (const int16_t err = line.evalsqs(loc, text)) return err;
  const namedmenu m = findmenu(loc, text);
  bool in = false;
  if (m.inst != nullptr) in = m.inst->platformmenu().isinstalled() > 0;
  else if (m.standard != 0) in = standardinstalled(m.standard);
  setflag(in);
  return 0;
}

// 182, 183: the last user menu, or all of them, taken out of the bar.
int16_t removeusermenus(const locptype& loc, bool all) {
  std::vector<menuinst*> found;
  for (menuinst* cursor = nullptr; menuinst::next(cursor, 0, 0, 1);) {
    found.push_back(cursor);
    if (!all) break;
  }
  bool removed = false;
  for (menuinst* m : found) {
    if (!superinst::isvalid(m) || m->checkprivate(0)) continue;
    if (const int16_t err = recordbar(loc, 181, m, 0, m->getposn())) return err;
    m->setposn(menuinst::kListed, 0);
    removed = true;
  }
  setflag(removed);
  return 0;
}

int16_t removelast(sqctype&, const locptype& loc) { return removeusermenus(loc, false); }
int16_t removeall(sqctype&, const locptype& loc) { return removeusermenus(loc, true); }

// 224: every instance's menu rebuilt, the bar drawn again.
int16_t redrawmenus(sqctype&, const locptype&) {
  qmenu::checkdispose();
  for (menuinst* m = nullptr; menuinst::next(m, 1, 1, 0);) rebuild(m);
  qmenu::mbardraw(1);
  return 0;
}

// A menu line a command names: the menu, and the line (of the instance,
// or the id of a built-in menu's line).
struct namedline {
  namedmenu menu;
  short line = 0;   // of the instance
  int32_t id = 0;   // of the built-in menu
};

bool isnumber(const str255& s, int32_t& n) { return readwholenumber(s.view(), n); }

// Splits "menu/line", a line number or a line name of the current menu;
// answers 0 with found false when the menu is not found, kErrBadMenuLine
// for a bad line.
int16_t findline(sqctype& line, const locptype& loc, namedline& out, bool& found) {
  found = false;
  str255 text;
  if (const int16_t err = line.evalsqs(loc, text)) return err;
  str255 menuname, linepart(text);
  int32_t number = 0;
  if (!isnumber(text, number)) {
    // The last "/" after the first character parts the menu's name.
    short slash = 0;
    for (short i = text.len(); i >= 2; i--)
      if (text[i] == '/') {
        slash = i;
        break;
      }
    if (slash > 0) {
      menuname.copy(text, 1, static_cast<short>(slash - 1));
      linepart.copy(text, static_cast<short>(slash + 1), static_cast<short>(text.len() - slash));
    }
    if (!isnumber(linepart, number)) number = 0;
    else linepart.clear();
  } else {
    linepart.clear();
  }
  if (number < kLeastLine || number > kMostLine) return kErrBadMenuLine;
  if (!menuname.empty()) {
    out.menu = findmenu(loc, menuname);
  } else if (number < kStandardLineBase) {
    out.menu.inst = dynamic_cast<menuinst*>(loc.getinst());
  }
  if (number > kStandardLineBase) {
    // A standard line by its command number, in whichever built-in menu has it.
    qmenu m;
    if (!m.find(number - kStandardLineBase)) return 0;
    out.menu = namedmenu{nullptr, m.number()};
    out.id = number - kStandardLineBase;
    found = true;
    return 0;
  }
  if (!out.menu.found() || (out.menu.inst != nullptr && out.menu.inst->checkprivate(0))) return 0;
  if (out.menu.inst != nullptr) {
    out.line = number > 0 ? static_cast<short>(number) : out.menu.inst->findline(linepart);
    if (out.line <= 0 || out.line > out.menu.inst->linecount()) return kErrBadMenuLine;
  } else {
    qmenu m;
    if (!m.open(out.menu.standard) || number <= 0) return kErrBadMenuLine;
    out.id = m.getid(static_cast<int16_t>(number));
    if (out.id == 0) return 0;
  }
  found = true;
  return 0;
}

using linestate = bool (*)(const namedline& l);
using linechange = void (*)(const namedline& l);

bool lineenabled(const namedline& l) {
  if (l.menu.inst != nullptr) return l.menu.inst->isenabled(l.line);
  qmenu m;
  return m.open(l.menu.standard) && m.isenabled(l.id);
}
bool linechecked(const namedline& l) {
  if (l.menu.inst != nullptr) return l.menu.inst->ischecked(l.line);
  qmenu m;
  return m.open(l.menu.standard) && m.ischecked(l.id);
}

template <bool enable>
void setenabled(const namedline& l) {
  if (l.menu.inst != nullptr) l.menu.inst->setenable(l.line, enable ? 1 : 0);
  else if (qmenu m; m.open(l.menu.standard)) m.enable(l.id, enable ? 1 : 0);
}
template <bool check>
void setchecked(const namedline& l) {
  if (l.menu.inst != nullptr) l.menu.inst->setcheck(l.line, check ? 1 : 0);
  else if (qmenu m; m.open(l.menu.standard)) m.check(l.id, check ? 1 : 0);
}

int16_t testline(sqctype& line, const locptype& loc, linestate test) {
  namedline l;
  bool found = false;
  if (const int16_t err = findline(line, loc, l, found)) return err;
  setflag(found && test(l));
  return 0;
}

// Puts a changed line back when the method that changed it in its
// reversible block ends: the opposite of the command.
int16_t undoline(const locptype&, tqcSstack*, int32_t op, int32_t, uchar* payload, int32_t length);

// A line's state before and after a command, for its reversal record.
bool statebefore(const namedline& l, uint16_t op) {
  return op == 280 || op == 281 ? lineenabled(l) : linechecked(l);
}

int16_t changeline(sqctype& line, const locptype& loc, linechange change) {
  namedline l;
  bool found = false;
  if (const int16_t err = findline(line, loc, l, found)) return err;
  if (found) {
    const uint16_t op = line.getsqc();
    const bool was = statebefore(l, op);
    change(l);
    if (statebefore(l, op) != was)
      if (const int16_t err = recordterm(loc, undoline, op, l.menu.inst, l.menu.inst ? 0 : l.menu.standard,
                                         l.menu.inst ? l.line : l.id))
        return err;
  }
  setflag(found);
  return 0;
}

int16_t undoline(const locptype&, tqcSstack*, int32_t op, int32_t, uchar* payload, int32_t length) {
  if (payload == nullptr || length != static_cast<int32_t>(sizeof(reversal))) return 0;
  reversal r;
  std::memcpy(&r, payload, sizeof r);
  namedline l;
  if (r.ident != 0) {
    // An instance closed meanwhile has nothing to put back.
    l.menu.inst = takerecorded(r);
    if (l.menu.inst == nullptr) return 0;
    l.line = static_cast<short>(r.line);
  } else {
    l.menu.standard = r.standard;
    l.id = r.line;
  }
  static const std::map<int32_t, linechange> opposite = {
      {280, setenabled<true>}, {281, setenabled<false>}, {282, setchecked<false>}, {283, setchecked<true>}};
  if (const auto it = opposite.find(op); it != opposite.end()) it->second(l);
  return 0;
}

int16_t testenabled(sqctype& line, const locptype& loc) { return testline(line, loc, lineenabled); }
int16_t testchecked(sqctype& line, const locptype& loc) { return testline(line, loc, linechecked); }
int16_t disableline(sqctype& line, const locptype& loc) { return changeline(line, loc, setenabled<false>); }
int16_t enableline(sqctype& line, const locptype& loc) { return changeline(line, loc, setenabled<true>); }
int16_t checkline(sqctype& line, const locptype& loc) { return changeline(line, loc, setchecked<true>); }
int16_t uncheckline(sqctype& line, const locptype& loc) { return changeline(line, loc, setchecked<false>); }

// 284, 285: the state set, and put back when the method that set it in
// its reversible block ends.
int16_t undodisableall(const locptype&, tqcSstack*, int32_t op, int32_t, uchar*, int32_t) {
  qmenu::setdisableall(op == 284 ? 0 : 1);
  qmenu::mbardraw(0);
  return 0;
}

int16_t setdisableall(const locptype& loc, bool on, int32_t op) {
  if (qmenu::disableall() == on) return 0;
  if (loc.seqn != nullptr)
    if (const int16_t err = loc.seqn->addterm(undodisableall, op, 0, nullptr, 0, 0, nullptr)) return err;
  qmenu::setdisableall(on ? 1 : 0);
  qmenu::mbardraw(0);
  return 0;
}

int16_t disableall(sqctype&, const locptype& loc) { return setdisableall(loc, true, 284); }
int16_t enableall(sqctype&, const locptype& loc) { return setdisableall(loc, false, 285); }

// 292.
int16_t removestandardmenu(sqctype&, const locptype& loc) {
  if (!standardinstalled(kMenuStandardRemovable)) return 0;
  removestandard(kMenuStandardRemovable);
  return recordbar(loc, 292, nullptr, 0, kMenuStandardRemovable);
}

}  // namespace

bool popupandrun(menuinst* made, const qpoint& at) {
  const menupick pick = trackmenu(nullptr, at, made->platformmenu().index(), false, nullptr, -1);
  tqcmd* command = pick.record != 0 ? mbarcmd(qmenu::record(pick.record), pick.line, makekey(), 0) : nullptr;
  if (command != nullptr) command->exec();  // consumed
  if (superinst::isvalid(made)) made->close(1, 0, 0);
  return command != nullptr;
}

namespace {

// Where a pop-up opens: items first (horizontal) and first + 1 (vertical,
// 0 when only the first is given) of the main parameter, a point on the
// desktop; without them the mouse.
int16_t popupposition(sqctype& line, const locptype& loc, short first, qpoint& at) {
  int32_t h = 0, v = 0;
  bool given = false;
  if (const int16_t err = listcmd::itemnumber(line, loc, first, h, given)) return err;
  if (!given) {
    WNDgetCursorPos(&at);
    return 0;
  }
  if (const int16_t err = listcmd::itemnumber(line, loc, static_cast<short>(first + 1), v, given)) return err;
  at = qpoint{v, h};
  return 0;
}

// 490: a menu class popped up at the position its parameters give (else
// at the mouse); the line picked runs at once.
int16_t popupclass(sqctype& line, const locptype& loc) {
  str255 text, instname;
  if (const int16_t err = line.evalsqs(loc, text)) return err;
  if (text.empty()) return kErrNoPopupMenu;
  fmtref cls;
  if (const int16_t err = resolve(loc, text, instname, cls)) return err;
  if (cls.app == nullptr) return kErrNoMenuClass;
  qpoint at;
  if (const int16_t err = popupposition(line, loc, 2, at)) return err;
  menuinst* made = nullptr;
  menuinst::open(cls, instname.empty() ? nullptr : &instname, menuinst::kUnlisted, 1, &loc, nullptr, 0, &made);
  if (made == nullptr) return 1;
  if (popupandrun(made, at)) setflag(true);
  return 0;
}

// The menu a list pops up as; its lines' ids are the list's line numbers.
constexpr int32_t kMenuPopupList = 9300;
// The most lines a list shows as a menu.
constexpr int32_t kMostListLines = 30000;

// 491: the lines of a list (column 1 as text) popped up at the position
// its parameters give (else at the mouse); the line picked becomes the
// list's current line and sets the flag.
int16_t popuplist(sqctype& line, const locptype& loc) {
  fldfnxn ref;
  line.sqfdchain(loc, ref);
  qlist q;
  if (!listcmd::bindoperand(ref, q) || q.getlist() == nullptr) return listcmd::notalist();
  lsttype* list = q.getlist();
  qpoint at;
  if (const int16_t err = popupposition(line, loc, 1, at)) return err;
  qmenu menu;
  menu.open(kMenuPopupList, str255());
  menu.clear();
  const int32_t count = std::min(list->linecnt(), kMostListLines);
  for (int32_t i = 1; i <= count; ++i) {
    fldval v;
    list->getcval(i, 1, kCharacter, 0, v);
    str255 text;
    if (!v.isnull()) v.getchar(text, 0);
    menu.addline(i, text, qkey{}, 1, 0, 0, 0);
  }
  const menupick pick = trackmenu(nullptr, at, menu.index(), false, nullptr, -1);
  const mhantype* picked = qmenu::record(pick.record);
  const int32_t n = picked != nullptr && pick.line > 0 ? picked->lines[static_cast<size_t>(pick.line)].id : 0;
  if (n >= 1 && n <= list->linecnt()) {
    list->setcurline(n);
    setflag(true);
  }
  menu.clear();
  menu.close();
  qmenu::checkdispose();
  return 0;
}

using menucommand = int16_t (*)(sqctype& line, const locptype& loc);

const std::map<uint16_t, menucommand>& commands() {
  static const std::map<uint16_t, menucommand> table = {
      {67, replacefile},    {69, replaceedit},   {180, installmenu},  {181, removemenu},
      {182, removelast},    {183, removeall},    {224, redrawmenus},  {244, testenabled},
      {245, testchecked},   {248, testinstalled}, {280, disableline}, {281, enableline},
      {282, checkline},     {283, uncheckline},  {284, disableall},   {285, enableall},
      {292, removestandardmenu}, {490, popupclass}, {491, popuplist},
  };
  return table;
}

int16_t sqcMenuCommand(sqctype& line, const locptype& loc, tqcSstack*) {
  const auto it = commands().find(line.getsqc());
  return it == commands().end() ? kErrCmdUnavailable : it->second(line, loc);
}

const bool gInstalled = (installsqcgroup(sqcMenu, sqcMenuCommand), true);

}  // namespace
