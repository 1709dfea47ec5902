// Menu instances: their life, the list of listed instances sorted by
// position with the shifting of the user menus, the build of their menu
// record from the lines of their class row, and the click on a line.

#include "menus/menuinst.h"

#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/calcsvc.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/edwc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/tstack.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "fields/tqfld.h"
#include "library/convrecords.h"
#include "menus/calctext.h"
#include "menus/menufmt.h"
#include "menus/menumsg.h"
#include "engine/tqcudmenu.h"
#include "engine/method/sqctype.h"
#include "menus/tqimenuinst.h"
#include "menus/wndbars.h"

namespace {

// The listed instances, in position order.
menuinst* fstmenu = nullptr;
// The tail of the list, where backward walks start. Both ends are null while nothing is listed,
// and linkmenu and unlinkmenu keep them in step with the mNext and mPrev links.
menuinst* lstmenu = nullptr;
// Set while an instance whose construction runs is being made: the
// cascades it opens as it builds its menu run theirs first.
uchar gConstructing = 0;

// The record of a line of a class row (0: the menu's own, in the header),
// null when the line has none.
crbtype* linerecord(appfmt& fmt, short line) {
  if (line == 0) return convrec::rowin(fmt.getfvalp(kFmtColHeader, 1), convrec::menulinedef(), convrec::kLineColumns);
  // A number outside 1 to the line count gives null, so callers can pass a line number unchecked
  // and test only the record.
  if (line < 1 || line > fmt.getfldcnt(0)) return nullptr;
  return convrec::definitionrow(fmt.getfldcrb(line, 1), line, convrec::menulinedef(), convrec::kLineColumns);
}

// The record of a line of an instance's own class row.
crbtype* linerecord(appinst& inst, short line) {
  crbtype* row = inst.getfmtcrb();
  if (row == nullptr) return nullptr;
  short err = 0;
  appfmt fmt(row, 0, inst.getfref().app, &err);
  return err == 0 ? linerecord(fmt, line) : nullptr;
}

}  // namespace

menuinst::menuinst(const fmtref& cls, strxxx* name, int32_t posn, appinst* task)
    : appinst(cls, name, nullptr, kInstMenu, task) {
  // The instance's own item, which its methods' $cinst and every item made
  // for it copy.
  setnotation(tqiMenuinst::make(this, nullptr, 0), 1);
  // The instance's lines are its own: changes made through it leave the
  // class alone.
  setownfmtcrb(1, 1);
  // Taken before the menu is opened, because docascade reads it when it has to make an instance
  // for a cascade.
  mConstructCascades = gConstructing;
  mMenu.open(this);
  // Positioning comes last: a position above 0 installs mMenu in the bar, so the menu must be open
  // by then.
  setposn(posn, 0);
}

tqitemref* menuinst::getFieldNotation(short field) {
  return field > 0 ? tqiMenuinstobj::make(getloc(), this, field, nullptr) : nullptr;
}

menuinst::~menuinst() {
  // The bar is held as a pointer together with its unique id. Comparing the ids keeps another
  // field that now has the same address from being taken for the old bar.
  if (tqfld::isValid(mBar) && mBar->uniqueid() == mBarUnique) static_cast<tqfWndMenubar*>(mBar)->menugone(this);
  mFlags |= kClosing;
  // Leaves the bar and the list while mMenu is still open, since setposn uses it to uninstall.
  // User menus to the right close up here as well.
  setposn(kUnlisted, 0);
  qmenu::menuinstclosing(this);
  mMenu.close(0, 0);
}

int16_t menuinst::open(const fmtref& cls, strxxx* name, int32_t posn, uchar construct, const locptype* loc,
                       uchar* parms, int32_t len, menuinst** out, appinst* task, owner* by) {
  if (out != nullptr) *out = nullptr;
  // The outer value is kept and put back because opens nest: a menu being built can open its
  // cascades through this same function, each with its own setting.
  const uchar outer = gConstructing;
  gConstructing = construct;
  auto* inst = new menuinst(cls, name, posn, task);
  gConstructing = outer;
  // The owner is recorded before construct runs, so ownertop already answers during construction.
  // The field passes to the instance, and clearing by->field leaves the caller without it.
  if (by != nullptr) {
    inst->mOwnerTop = by->top;
    inst->mOwnerTopUnique = by->top != nullptr ? by->top->uniqueid() : 0;
    inst->mOwnerField.reset(by->field);
    by->field = nullptr;
  }
  if (construct) {
    fldval result;
    // The caller's location counts only together with parameters. If either is null, construction
    // runs at the instance's own location with no parameters.
    const bool made = loc != nullptr && parms != nullptr ? inst->construct(*loc, parms, len, result, 0)
                                                         : inst->construct(inst->getloc(), nullptr, 0, result, 0);
    if (!made) return 1;
  }
  if (out != nullptr) *out = inst;
  return 0;
}

void menuinst::setbar(tqfWndMenubar* bar) {
  mBar = bar;
  mBarUnique = bar != nullptr ? bar->uniqueid() : 0;
}

tqfWndMenubar* menuinst::bar() const {
  return tqfld::isValid(mBar) && mBar->uniqueid() == mBarUnique ? static_cast<tqfWndMenubar*>(mBar) : nullptr;
}

tqfld* menuinst::ownertop() const {
  return tqfld::isValid(mOwnerTop) && mOwnerTop->uniqueid() == mOwnerTopUnique ? mOwnerTop : nullptr;
}

// Walks the listed instances only and returns the first match. Several can share kListed, so a
// search is specific only for positions in the bar.
menuinst* menuinst::find(int32_t posn) {
  for (menuinst* m = fstmenu; m != nullptr; m = m->mNext)
    if (m->mPosn == posn) return m;
  return nullptr;
}

// Returns the first instance of the class that is not private. With named set, its name must also
// equal the class name, which passes over instances opened under a name of their own.
menuinst* menuinst::find(const fmtref& cls, uchar named) {
  threadCritical crit;
  str255 classname;
  if (named)
    if (tqappfileStd* lib = tqappfileStd::openstore(cls.app)) classdir(lib).getname(cls.cls, classname);
  appinst* at = nullptr;
  while (appinst::next(at, cls, 0)) {
    auto* m = dynamic_cast<menuinst*>(at);
    if (m == nullptr || m->checkprivate(0)) continue;
    if (named) {
      str255 name;
      m->getname(name);
      if (name.compare(classname, 1) != 0) continue;
    }
    return m;
  }
  return nullptr;
}

menuinst* menuinst::find(const locptype& loc, const strxxx& name) {
  return dynamic_cast<menuinst*>(appinst::find(kInstMenu, loc, name, 0));
}

// A null cursor starts at the end the direction calls for. Without all, instances outside the bar
// are skipped; without standard, those in positions 1 to kLastStandard. The cursor is null again
// after the last one, so a further call starts over.
bool menuinst::next(menuinst*& cursor, uchar all, uchar standard, uchar backwards) {
  threadCritical crit;
  menuinst* m = cursor == nullptr ? (backwards ? lstmenu : fstmenu) : (backwards ? cursor->mPrev : cursor->mNext);
  for (; m != nullptr; m = backwards ? m->mPrev : m->mNext) {
    if (!all && m->mPosn <= 0) continue;
    if (!standard && m->mPosn > 0 && m->mPosn <= kLastStandard) continue;
    cursor = m;
    return true;
  }
  cursor = nullptr;
  return false;
}

// Inserts before the first instance whose position is not lower, so a newcomer goes ahead of its
// equals: adding 3 to 0, 3, 7 puts it before the existing 3. mPosn must hold its final value
// first, as the order rests on it.
void menuinst::linkmenu() {
  menuinst* before = fstmenu;
  while (before != nullptr && before->mPosn < mPosn) before = before->mNext;
  mNext = before;
  mPrev = before != nullptr ? before->mPrev : lstmenu;
  if (mPrev != nullptr) mPrev->mNext = this; else fstmenu = this;
  if (mNext != nullptr) mNext->mPrev = this; else lstmenu = this;
}

void menuinst::unlinkmenu() {
  // The ends of the list change only if they point at this instance, so calling this for one that
  // is not linked leaves the list as it was.
  if (mPrev != nullptr) mPrev->mNext = mNext; else if (fstmenu == this) fstmenu = mNext;
  if (mNext != nullptr) mNext->mPrev = mPrev; else if (lstmenu == this) lstmenu = mPrev;
  mNext = mPrev = nullptr;
}

// An instance in use refuses to close unless forced. Otherwise the decision is the base class's.
bool menuinst::canclose(uchar ask, appinst* task, uchar force) {
  if (!force && mUseCount > 0) return false;
  return appinst::canclose(ask, task, force);
}

// Moves the instance in three steps: leave the old position, make room at the new one, then
// install and link. A positive position is in the bar, and kListed is in the list only.
void menuinst::setposn(int32_t posn, uchar keepstandard) {
  if (posn == mPosn) return;
  // Unlinked before anything moves, so the walks below meet only the other instances and do not
  // shift this one.
  if (mPosn >= kListed) unlinkmenu();
  if (mPosn > 0) {
    const int32_t old = mPosn;
    mMenu.install(0);
    mPosn = kListed;
    if (old <= kLastStandard) {
      // Giving up a standard position brings the built-in menu of that number back, unless the
      // caller asked to keep it out.
      if (!keepstandard) menushell().installstdmenu(old);
    } else {
      // The user menus close up: each one right of it moves one place left.
      for (menuinst* m = fstmenu; m != nullptr; m = m->mNext)
        if (m->mPosn > old) {
          m->mPosn--;
          m->mMenu.install(m->mPosn);
        }
    }
  }
  if (posn > 0 && posn <= kLastStandard) {
    // The slot's instance goes out of the bar, and so does the built-in
    // menu of that number.
    for (menuinst* m = fstmenu; m != nullptr;) {
      // The successor is read first because unlinkmenu clears mNext and linkmenu puts the instance
      // in at its new place, nearer the front.
      menuinst* after = m->mNext;
      if (m->mPosn == posn) {
        m->unlinkmenu();
        m->mMenu.install(0);
        m->mPosn = kListed;
        m->linkmenu();
      }
      m = after;
    }
    qmenu standard;
    if (standard.open(posn)) standard.install(0);
  } else if (posn > kLastStandard) {
    // No gaps: at most one past the last user menu, and those at or right
    // of it make room.
    int32_t last = kLastStandard;
    for (menuinst* m = fstmenu; m != nullptr; m = m->mNext)
      if (m->mPosn > last) last = m->mPosn;
    // With user menus at kLastStandard + 1 and + 2, a request for + 9 becomes + 3. With none, the
    // first lands on kLastStandard + 1, since last starts at kLastStandard.
    if (posn > last + 1) posn = last + 1;
    // Goes from the right end so that each menu moves into a place already vacated. Inserting at +
    // 1 before menus at + 1 and + 2 moves the second to + 3, then the first to + 2.
    for (menuinst* m = lstmenu; m != nullptr; m = m->mPrev)
      if (m->mPosn >= posn) {
        m->mPosn++;
        m->mMenu.install(m->mPosn);
      }
  }
  mPosn = posn;
  // The bar position is also remembered for an instance belonging to a task other than the
  // built-in one.
  if (posn > 0 && appinst::builtintask != nullptr && gettaskinst() != appinst::builtintask) mTaskPosn = posn;
  if (posn > 0) mMenu.install(posn);
  // Linked only now that mPosn is final, because linkmenu sorts by it.
  if (posn >= kListed) linkmenu();
}

namespace {

// The menu classes whose records are being built, outermost first: a
// cascade back to one of them attaches nothing.
std::vector<classref> gBuilding;

bool building(const fmtref& cls) {
  for (const classref& c : gBuilding)
    if (c.app == cls.app && c.cls == cls.cls) return true;
  return false;
}

}  // namespace

void menuinst::buildmenu(qmenu& menu) {
  // Evaluating texts and opening cascades can lead back here for the same instance. The inner call
  // then returns and leaves the menu to the build under way.
  if (mBuilding) return;
  mBuilding = 1;
  gBuilding.push_back(getfref());
  crbtype* row = getfmtcrb();
  short err = 0;
  appfmt fmt(row, 0, getfref().app, &err);
  const bool readable = row != nullptr && err == 0;
  const int16_t level = menushell().userlevel(getfref());
  showtitle(menu, readable ? &fmt : nullptr);
  if (readable) menu.setaccess(0, accessallowed(menufmt(fmt, getfref()).getaccess(0), level) ? 1 : 0);
  bool pending = false;
  const short count = readable ? fmt.getfldcnt(0) : 0;
  for (short n = 1; n <= count; ++n) {
    menufmt lines(fmt, getfref());
    crbtype* rec = lines.line(n, 0);
    if (rec == nullptr) continue;
    str255 text;
    evalcalctext(rec, convrec::kLineText, getfldlocp(n), text);
    if (text.empty()) {
      // Empty lines make one separator, and none at the end.
      pending = true;
      continue;
    }
    // A separator is added only once a line with text follows. Texts A, empty, empty, B give A,
    // one separator, B; an empty line at the top gives a separator there.
    if (pending) menu.addline(0, str255(), qkey{}, 0, 0, 0, 0);
    pending = false;
    checkamps(text);
    // The record is fetched again because a calculation has been evaluated since, and the earlier
    // pointer is not relied on across that.
    rec = lines.line(n, 0);
    const uchar enabled = rec->getlong(convrec::kLineEnabled) != 0 ? 1 : 0;
    const uchar checked = rec->getlong(convrec::kLineChecked) != 0 ? 1 : 0;
    // The line goes in under its class row number n, while separators get 0. Later calls can thus
    // address it by n even though separators change its place in the menu.
    menu.addline(n, text, lines.getShortCut(n, 0), enabled, checked, 0, lines.geticonid(n));
    if (const uchar style = lines.getStyle(n)) menu.setstyle(0, n, style);
    if (!accessallowed(lines.getaccess(n), level)) menu.setaccess(n, 0);
    // Follows addline, since the cascade is attached to line n of the menu.
    if (lines.hascascade(n)) docascade(menu, fmt, n);
  }
  gBuilding.pop_back();
  mBuilding = 0;
}

void menuinst::docascade(qmenu& menu, appfmt& fmt, short n) {
  crbtype* rec = menufmt(fmt, getfref()).line(n, 0);
  str255 text;
  if (rec != nullptr) evalcalctext(rec, convrec::kLineCascade, getfldlocp(n), text);
  qmenu sub;
  if (!text.empty()) {
    str255 instname;
    appinst::parseinstname(text, instname);
    fmtref cls;
    fmtref context = getfref();
    short number = 0;
    const locptype& loc = getfldlocp(n);
    if (sqctype::getfrefline(text, context, loc, cls, number, 0, 1, kFmtMenu, 0, 0) == 0) {
      // A reference that resolves without a library names a built-in menu by its number, opened
      // directly with no instance.
      if (cls.app == nullptr) {
        // If menu A cascades to B and a line of B names A, A is still in gBuilding when B is
        // built, so that line gets no cascade and the recursion ends.
        sub.open(cls.cls);
      } else if (!building(cls)) {
        menuinst* open = nullptr;
        if (!instname.empty()) {
          open = menuinst::find(loc, instname);
          // An instance of that name but of another class does not serve; one of the wanted class
          // is then opened under the name.
          if (open != nullptr && (open->getfref().app != cls.app || open->getfref().cls != cls.cls)) open = nullptr;
        } else {
          open = menuinst::find(cls, 1);
        }
        // A new cascade runs its construction when this menu's runs.
        if (open == nullptr)
          menuinst::open(cls, instname.empty() ? nullptr : &instname, kListed, mConstructCascades, nullptr, nullptr, 0,
                         &open, gettaskinst());
        if (open != nullptr) sub = open->platformmenu();
      }
    }
  }
  // An empty menu takes the cascade off the line.
  menu.sethier(n, sub);
}

void menuinst::redrawtext(short line) {
  qmenu m(mMenu);
  if (line == 0 || !m.isopen()) {
    m.rebuild();
    return;
  }
  oncopy([&](appfmt& fmt) {
    menufmt lines(fmt, getfref());
    crbtype* rec = lines.line(line, 0);
    if (rec == nullptr) return;
    str255 text;
    evalcalctext(rec, convrec::kLineText, getfldlocp(line), text);
    m.settext(line, text);
    m.setkey(line, lines.getShortCut(line, 0));
    m.setstyle(0, line, lines.getStyle(line));
    m.seticonid(line, lines.geticonid(line));
  });
}

void menuinst::checkusers(short line) {
  const int16_t level = menushell().userlevel(getfref());
  oncopy([&](appfmt& fmt) {
    qmenu m(mMenu);
    // Sets access both ways, so a line refused when the menu was built becomes usable again after
    // the user level changes.
    m.setaccess(line, accessallowed(menufmt(fmt, getfref()).getaccess(line), level) ? 1 : 0);
  });
}

void menuinst::checkcascade(short line) {
  if (line < 1) return;
  oncopy([&](appfmt& fmt) {
    qmenu m(mMenu);
    docascade(m, fmt, line);
  });
  qmenu::checkdispose();
}

void menuinst::setEditState(const FLDeditState& state) {
  constexpr int32_t kPasteFromFile = 65, kLine9002 = 9002, kLine9003 = 9003;
  for (short n = 1, count = linecount(); n <= count; ++n) {
    tqcUdmenu line(this, n);
    int32_t number = 0;
    // Lines are matched by the number isgnum gives, not by their place in the menu. Those without
    // one keep their state.
    if (!line.isgnum(number)) continue;
    if (number >= 1 && number <= FLDeditState::kLines)
      setenable(n, state.enabled[number]);
    else if (number == kPasteFromFile)
      setenable(n, state.pastefromfile);
    else if (number == kLine9002)
      setenable(n, state.line9002);
    else if (number == kLine9003)
      setenable(n, state.line9003);
  }
}

void menuinst::setdeferred(uchar on) {
  const bool was = mDeferred != 0;
  mDeferred = on ? 1 : 0;
  // Only the change from deferred to not deferred rebuilds, once for the whole menu. Repeating the
  // same setting does nothing.
  if (was && !on) redrawtext(0);
}

void menuinst::showtitle(qmenu& menu, appfmt* fmt) {
  str255 title;
  if (fmt != nullptr)
    if (crbtype* head = linerecord(*fmt, 0)) evalcalctext(head, convrec::kLineText, getloc(), title);
  // The record's title loses its "&" marks as it is set.
  if (title.empty()) title.set("???", kCsetNative);
  menu.settext(0, title);
}

void menuinst::titletext(strxxx& text) {
  text.clear();
  oncopy([&](appfmt& fmt) {
    if (crbtype* head = linerecord(fmt, 0)) evalcalctext(head, convrec::kLineText, getloc(), text);
  });
  if (text.empty()) text.set("???", kCsetNative);
}

// Gives the title as calculation text, unevaluated, where titletext gives the evaluated result.
void menuinst::gettitle(fldval& result) {
  result.setchar(str255(), 0);
  if (crbtype* head = linerecord(*this, 0)) getcalctext(head, convrec::kLineText, getfref(), result);
}

bool menuinst::settitle(fldval& text) {
  crbtype* head = linerecord(*this, 0);
  // If the text cannot be stored, the displayed title stays as it was.
  if (head == nullptr || !putcalctext(head, convrec::kLineText, getfref(), text)) return false;
  crbtype* row = getfmtcrb();
  short err = 0;
  appfmt fmt(row, 0, getfref().app, &err);
  qmenu m(mMenu);
  showtitle(m, row != nullptr && err == 0 ? &fmt : nullptr);
  return true;
}

// The work is not called when the row is missing or unreadable, so callers set their default (0 or
// empty text) beforehand and may ignore the result.
bool menuinst::oncopy(const std::function<void(appfmt&)>& work) {
  crbtype* row = getfmtcrb();
  if (row == nullptr) return false;
  short err = 0;
  appfmt fmt(row, 0, getfref().app, &err);
  if (err != 0) return false;
  work(fmt);
  return true;
}

short menuinst::linecount() {
  short n = 0;
  oncopy([&](appfmt& fmt) { n = fmt.getfldcnt(0); });
  return n;
}

int32_t menuinst::lineident(short n) {
  int32_t ident = 0;
  oncopy([&](appfmt& fmt) {
    if (n >= 1 && n <= fmt.getfldcnt(0)) ident = fmt.getfldident(n);
  });
  return ident;
}

void menuinst::linename(short n, strxxx& name) {
  name.clear();
  oncopy([&](appfmt& fmt) {
    if (n >= 1 && n <= fmt.getfldcnt(0)) fmt.getfldname(n, name);
  });
}

short menuinst::findline(int32_t ident) {
  short n = 0;
  oncopy([&](appfmt& fmt) { n = fmt.findfld(ident); });
  return n;
}

short menuinst::findline(const strxxx& name) {
  short n = 0;
  oncopy([&](appfmt& fmt) { n = fmt.findfld(name, 1, 0); });
  return n;
}

void menuinst::getlinetext(short n, fldval& result) {
  result.setchar(str255(), 0);
  if (n < 1) return;
  if (crbtype* rec = linerecord(*this, n)) getcalctext(rec, convrec::kLineText, getfref(), result);
}

int16_t menuinst::doclick(short line) {
  auto* event = new tqcEdwc(kEvMenuClick, this, line, nullptr, 0);
  fldval number;
  number.setlong(line);
  // The handler receives the line number as a parameter, in addition to the event being raised for
  // that line.
  event->addParameter(kParmMenuLine, number, 1);
  // The wait reports an error of its handler itself, and deletes itself
  // unless a handler still waits.
  event->exec();
  return 0;
}

bool menuinst::isenabled(short line) {
  crbtype* rec = linerecord(*this, line);
  return rec != nullptr && rec->getlong(convrec::kLineEnabled) != 0;
}

bool menuinst::ischecked(short line) {
  if (line == 0) return false;
  crbtype* rec = linerecord(*this, line);
  return rec != nullptr && rec->getlong(convrec::kLineChecked) != 0;
}

void menuinst::setenable(short line, uchar on) {
  crbtype* rec = linerecord(*this, line);
  if (rec == nullptr) return;
  // The record is written first and the open menu brought into line after it, so a later rebuild
  // shows the same state. A line without a record changes neither.
  rec->setlong(convrec::kLineEnabled, on ? 1 : 0);
  qmenu m(mMenu);
  m.enable(line, on);
}

void menuinst::setcheck(short line, uchar on) {
  if (line == 0) return;
  crbtype* rec = linerecord(*this, line);
  if (rec == nullptr) return;
  rec->setlong(convrec::kLineChecked, on ? 1 : 0);
  qmenu m(mMenu);
  m.check(line, on);
}
