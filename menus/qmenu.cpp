// The menu table and its handle: records and their lines, opening and
// disposing of records, installing them in the bar, the built-in menus
// rebuilt from their resource strings, the line syntax of those strings,
// and the lazy rebuild of the bar.

#include "menus/qmenu.h"

#include <array>
#include <memory>

#include "core/iface/appsvc.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "engine/method/gnum.h"
#include "engine/tqcmd.h"
#include "engine/tqcudmenu.h"
#include "menus/libmenus.h"
#include "menus/mbarwindow.h"
#include "menus/menuinst.h"
#include "menus/recentmenu.h"
#include "platform/errors.h"

namespace {

// Slot 0 is never used: records have indexes 1 to 199, which are also
// their platform menu ids.
constexpr int16_t kSlots = 200;
// The last index a record can have; once mhancnt reaches it, create() can only reuse freed slots.
constexpr int16_t kLastSlot = kSlots - 1;
constexpr int kMaxRebuildDepth = 8;
constexpr short kMaxLineText = 200;

// Main thread only, as every menu operation.
std::array<std::unique_ptr<mhantype>, kSlots> mhan;
// The highest slot in use, not the number of records: slots below it may be empty, so loops up to
// it test each slot. recordcount() does the counting.
int16_t mhancnt = 0;
// The ends of the chain of installed records, which runs by rising bar position through prev and
// next; 0 is an empty chain.
int16_t mhfst = 0, mhlst = 0;
// Set when the bar on screen no longer matches the records. Changes only mark it, and the next
// mbardraw() does the work once for all of them.
uchar menualt = 0;
// Set when some record may have lost its last user. Nothing is freed at that moment, so code still
// holding a record pointer keeps a valid one until mhancheckdispose() runs.
uchar mcheckdispose = 0;
int maxinstalldepth = 0;
// While set, chkenable() turns off most bar menus without touching their own disabled and noaccess
// flags, so clearing it brings the earlier states back.
uchar mhdamenu = 0;
std::vector<int16_t> sBar;

serviceslot<menushellservice> sShell;
// The add-in tools' submenu of the Tools menu.
constexpr int32_t kMenuToolAddIns = 1532;
// When set, it supplies every menu string in place of the program's resources, through menustr().
qmenu::resreader sReader;

void menustr(int32_t n, strxxx& s) {
  if (sReader) sReader(n, s);
  else rstr(n, s);
}

// The one checked way from an index to a record: 0, an index out of range and an empty slot all
// give null, which callers take as "no menu".
mhantype* at(int16_t index) { return index > 0 && index < kSlots ? mhan[index].get() : nullptr; }

bool isstandard(int32_t number) { return number >= kMenuApplication && number <= kMenuHelp; }

int16_t currentdesktopmode() {
  gnumflags f;
  gnumsvc().appflags(f);
  return static_cast<int16_t>(f.desktopMode);
}

// A record may go only when no handle, no parent line, no place in the bar (held or merely wanted)
// and no menu instance needs it. Each place that drops one of these tests this and sets
// mcheckdispose.
bool disposable(const mhantype& r) {
  return r.hierusers == 0 && r.users == 0 && r.posn == 0 && r.wantposn == 0 && r.inst == nullptr;
}

// The caller makes sure the record is in the chain. A missing neighbour means the record was an
// end, so mhfst or mhlst moves instead.
void unlink(int16_t index) {
  mhantype& r = *mhan[index];
  if (r.prev) mhan[r.prev]->next = r.next; else if (mhfst == index) mhfst = r.next;
  if (r.next) mhan[r.next]->prev = r.prev; else if (mhlst == index) mhlst = r.prev;
  r.next = r.prev = 0;
}

// A record alone in the chain has neither neighbour, so the test against mhfst is what tells it
// from one that is out of the chain.
bool linked(int16_t index) {
  const mhantype& r = *mhan[index];
  return r.prev != 0 || r.next != 0 || mhfst == index;
}

// Places a record at a position of the bar's chain (0: out of it). The
// Window and Help menus keep their places at the right end.
void setposn(int16_t index, int32_t posn) {
  mhantype& r = *mhan[index];
  if (posn > 0 && r.number == kMenuWindow) posn = kMenuPosWindow;
  if (posn > 0 && r.number == kMenuHelp) posn = kMenuPosHelp;
  // Taken out first, so that the search below never meets the record itself and a move is the same
  // as a fresh insertion.
  if (linked(index)) unlink(index);
  r.posn = r.wantposn = posn;
  if (posn <= 0) return;
  // In front of the first record with a greater position, so that records
  // of the same position keep the order in which they came.
  int16_t after = mhlst;
  // With 100, 200, 200, 300 in the chain, a new 200 stops at 300 and goes behind the second 200.
  // If no position is greater, after stays mhlst and the record goes to the end.
  for (int16_t i = mhfst; i != 0; i = mhan[i]->next) {
    if (mhan[i]->posn > posn) {
      after = mhan[i]->prev;
      break;
    }
  }
  r.prev = after;
  r.next = after ? mhan[after]->next : mhfst;
  if (after) mhan[after]->next = index; else mhfst = index;
  if (r.next) mhan[r.next]->prev = index; else mhlst = index;
}

// Detaches the submenu of a line: the submenu loses a hierarchy user.
void detachsub(mhanline& line) {
  if (line.submenu == 0) return;
  if (mhantype* sub = at(line.submenu)) {
    sub->hierusers--;
    // Only marked here: callers are often in the middle of a record's lines, where freeing other
    // records would be too early.
    if (disposable(*sub)) mcheckdispose = 1;
  }
  line.submenu = 0;
}

// Collects the indexes of all menus reachable below this one, which sethier() tests to refuse a
// cycle. It adds the submenus' own sets as they stand, so a submenu must be complete before its
// parent is computed.
void chkhhset(mhantype& r) {
  r.subset.reset();
  for (int16_t n = 1; n <= r.linecount(); ++n) {
    const int16_t s = r.lines[n].submenu;
    if (const mhantype* sub = at(s)) {
      r.subset.set(static_cast<size_t>(s));
      r.subset |= sub->subset;
    }
  }
}

// Empties a record's lines, or with dispose frees the record and its slot.
void mhanclear(int16_t index, uchar dispose) {
  // The disposing flag stops a second entry for a record that is already on its way out.
  mhantype* r = at(index);
  if (r == nullptr || r->disposing) return;
  for (int16_t n = 1; n <= r->linecount(); ++n) {
    // Submenus are let go before the line vanishes; otherwise their hierusers count would stay up
    // and they could never be disposed of.
    detachsub(r->lines[n]);
    delete r->lines[n].cmd;
    r->lines[n].cmd = nullptr;
  }
  if (dispose) {
    r->disposing = 1;
    if (linked(index)) unlink(index);
    mhan[index].reset();
    while (mhancnt > 0 && !mhan[mhancnt]) --mhancnt;
    return;
  }
  r->lines.resize(1);
  r->subset.reset();
}

void mhancheckdispose() {
  // Freeing a record detaches its submenus, which may make them disposable in turn and set the
  // mark again. The passes go on until one frees nothing that matters to another: a parent, its
  // submenu and that one's submenu all go in one call.
  while (mcheckdispose) {
    mcheckdispose = 0;
    for (int16_t i = mhancnt; i >= 1; --i) {
      mhantype* r = at(i);
      if (r != nullptr && disposable(*r)) mhanclear(i, 1);
    }
  }
}

// Renumbers the platform items from the line records.
void renumber(mhantype& r) {
  // Lines with item 0 have no platform item and are passed over: three lines of which the second
  // is hidden get the items 1, 0 and 2. The line number and the item number therefore differ after
  // a hidden line.
  int16_t item = 0;
  for (int16_t n = 1; n <= r.linecount(); ++n)
    if (r.lines[n].item != 0) r.lines[n].item = ++item;
}

void removeamps(strxxx& s) { checkamps(s); }

uchar uppercase(uchar ch) { return csetclass::convcase(kCsetNative, ch, 1); }

}  // namespace

// ------------------------------------------------------------ the record

mhantype::~mhantype() {
  for (mhanline& l : lines) delete l.cmd;
  delete menucmd;
}

// Gives the first line with the id, or 0 for none. Separators have id 0, so callers treat id 0 as
// the title before they come here.
int16_t mhantype::findline(int32_t id) const {
  for (int16_t n = 1; n <= linecount(); ++n)
    if (lines[n].id == id) return n;
  return 0;
}

void mhantype::chkenable(int16_t line, uchar /*queued*/) {
  if (line != 0) {
    if (line > linecount()) return;
    mhanline& l = lines[line];
    if (l.item != 0) l.itemenabled = !l.disabled && !l.noaccess;
    return;
  }
  const uchar own = !lines[0].disabled && !lines[0].noaccess;
  uchar on = own;
  if (posn != 0 || wantposn != 0) {
    if (number == kMenuApplication) {
      // The title itself is never changed; the About line follows the
      // disabled state of all menus.
      if (linecount() >= 1 && lines[1].item != 0)
        lines[1].itemenabled = mhdamenu ? 0 : (!lines[1].disabled && !lines[1].noaccess);
      return;
    }
    // With all menus disabled, the numbers named here and the menus at positions 300 to 399 stay
    // usable; the others go grey only while they have or want a place in the bar.
    if (mhdamenu && number != 104 && number != kMenuEdit && number != kMenuView && (posn < 300 || posn > 399))
      on = 0;
  }
  // A menu that others use as a submenu is only ever enabled here.
  if (hierusers > 0 && !on) return;
  if (platformenabled != on) {
    platformenabled = on;
    // Only a real change of an installed menu asks for a new bar, so repeated calls cost no
    // redrawing.
    if (posn != 0) menualt = 1;
  }
}

// The default set of mode bits in which a menu may be in the bar; install() and checkDesktopMode()
// test it against the current mode with a bitwise and. The low word alone decides, so a number
// with a tag in its high word gets the same answer.
int16_t getStandardDesktopMode(int32_t number) {
  switch (number & 0xFFFF) {
    case 101: case 113: case 117: case 19130: return 0x7fff;
    case 103: case 105: return 2;
    case 107: case 6000: return 6;
    default: return 5;
  }
}

// ------------------------------------------------------------ the handle

qmenu::qmenu(const qmenu& other) : mPopup(other.mPopup), mContextual(other.mContextual), mList(other.mList) {
  take(other.mIndex);
}

qmenu& qmenu::operator=(const qmenu& other) {
  if (this == &other) return *this;
  const int16_t index = other.mIndex;
  if (index != mIndex) {
    // The old record's use goes without a rebuild or a disposal mark.
    if (mhantype* r = rec()) r->users--;
    mIndex = 0;
    take(index);
  }
  mPopup = other.mPopup;
  mContextual = other.mContextual;
  mList = other.mList;
  return *this;
}

qmenu::~qmenu() {
  if (mIndex != 0) close(0, 0);
}

mhantype* qmenu::rec() const { return at(mIndex); }

// Adds a use without giving up an old one, so the handle must already be released; otherwise the
// former record's count would never come down again.
void qmenu::take(int16_t index) {
  mIndex = 0;
  if (mhantype* r = at(index)) {
    r->users++;
    mIndex = index;
  }
}

void qmenu::release() {
  if (mIndex != 0) close(0, 0);
}

int32_t qmenu::number() const {
  const mhantype* r = rec();
  return r ? r->number : 0;
}

// Looks for a live record with the number and moves this handle to it. The old use is given up
// only if the record is another one; on failure the handle ends up empty.
bool qmenu::open(int32_t number) {
  for (int16_t i = 1; i <= mhancnt; ++i) {
    mhantype* r = at(i);
    if (r != nullptr && !r->disposing && r->number == number) {
      if (i != mIndex) {
        release();
        take(i);
      }
      return true;
    }
  }
  release();
  return false;
}

void qmenu::create(int32_t number, const strxxx& title) {
  // Given up before the search for a slot, so that the old record, if nothing else uses it, can be
  // freed in the second pass and make room.
  release();
  int16_t slot = 0;
  // The first pass takes the lowest gap or extends the table. If neither is possible, unused
  // records are disposed of and the second pass tries again; mhancnt may have dropped by then, so
  // extending can work as well.
  for (int pass = 0; pass < 2 && slot == 0; ++pass) {
    for (int16_t i = 1; i <= mhancnt; ++i)
      if (!mhan[i]) {
        slot = i;
        break;
      }
    if (slot == 0 && mhancnt < kLastSlot) slot = ++mhancnt;
    if (slot == 0 && pass == 0) {
      mcheckdispose = 1;
      mhancheckdispose();
    }
  }
  if (slot == 0) gerror(kErrMenuTableFull);
  auto r = std::make_unique<mhantype>();
  r->number = number;
  r->title.set(title);
  // This handle is the first user, counted here directly and not through take().
  r->users = 1;
  r->desktopmode = getStandardDesktopMode(number);
  mhan[slot] = std::move(r);
  mIndex = slot;
}

bool qmenu::open(int32_t number, const strxxx& title) {
  // Menu instances all carry the number kMenuInstance, so a search by it could give a record of
  // another instance; they always get a new one.
  if (number != kMenuInstance && open(number)) {
    if (!title.empty()) {
      mhantype* r = rec();
      r->title.set(title);
      // An installed menu's title is drawn again.
      if (r->posn != 0) menualt = 1;
    }
    return true;
  }
  create(number, title);
  return true;
}

// Makes a new record even if one with the number exists; open() by number afterwards finds
// whichever lies in the lower slot.
bool qmenu::opennew(int32_t number, const strxxx& title) {
  create(number, title);
  return true;
}

bool qmenu::open(int32_t number, int32_t resno) {
  // A record already in the table is emptied and filled again, not replaced, so other handles,
  // parent lines and its place in the bar stay attached to it.
  if (open(number)) clear();
  // The title string: the table for the standard and the IDE's numbers.
  int32_t titleres = resno;
  if (isstandard(number) || ((number & 0xFFFF) >= 21000 && (number & 0xFFFF) <= 21999))
    titleres = stdresno(number & 0xFFFF);
  str255 title;
  if (number == kMenuApplication) {
    title.set(static_cast<uchar>(20), kCsetNative);
  } else {
    if (titleres != 0) menustr(titleres, title);
    const short tilde = title.pos('~', kCsetNative);
    // Everything up to and including the tilde is dropped: "Help~Edit" leaves "Edit".
    if (tilde > 0) title.deleet(1, tilde);
    if (titleres == 0 || title.empty()) title.set("???", kCsetNative);
    removeamps(title);
  }
  if (mIndex == 0) create(number, title);
  else rec()->title.set(title);
  // Set before rebuild(), which reads the lines from the string after this one.
  rec()->resno = titleres;
  rebuild();
  return true;
}

bool qmenu::open(menuinst* inst) {
  create(kMenuInstance, str255());
  mhantype* r = rec();
  // Set before rebuild(), which decides by it whether the instance or the built-in tables supply
  // the lines.
  r->inst = inst;
  r->menucmd = new tqcUdmenu(inst, 0);
  rebuild();
  return true;
}

// Cuts the tie from every record of the closing instance. Records that still have handles or
// parents live on without it; the others become disposable, since inst no longer holds them.
void qmenu::menuinstclosing(menuinst* inst) {
  for (int16_t i = 1; i <= mhancnt; ++i) {
    mhantype* r = at(i);
    if (r == nullptr || r->inst != inst) continue;
    r->inst = nullptr;
    // Its lines' command names the instance.
    delete r->menucmd;
    r->menucmd = nullptr;
    if (disposable(*r)) mcheckdispose = 1;
  }
}

// Searches the standard menus only, for the first that has a line with this id; on failure the
// handle is left empty, as with open().
bool qmenu::find(int32_t id) {
  for (int16_t i = 1; i <= mhancnt; ++i) {
    mhantype* r = at(i);
    if (r != nullptr && r->standard && !r->disposing && r->findline(id) != 0) {
      if (i != mIndex) {
        release();
        take(i);
      }
      return true;
    }
  }
  release();
  return false;
}

void qmenu::close(uchar rebuildit, uchar keep) {
  mhantype* r = rec();
  if (r == nullptr) {
    mIndex = 0;
    return;
  }
  // The use is dropped before disposable() is asked, so the last handle's close can mark the
  // record. mIndex is cleared last because rebuild() still reaches the record through it.
  r->users--;
  if (!r->disposing) {
    if (!keep && disposable(*r)) mcheckdispose = 1;
    else if (rebuildit) rebuild();
  }
  mIndex = 0;
}

void qmenu::clear() {
  if (rec()) mhanclear(mIndex, 0);
}

void qmenu::checkdispose() { mhancheckdispose(); }

// ------------------------------------------------------------ lines

int16_t qmenu::insline(int32_t id, int32_t afterid, const strxxx& text, qkey key, uchar enabled, uchar checked,
                       uchar noitem, int32_t iconid) {
  mhantype* r = rec();
  if (r == nullptr) return 0;
  mhanline l;
  l.text.copy(text, 1, kMaxLineText);
  // A line with neither id nor text is a separator and can never be chosen, whatever the caller
  // passed.
  if (id == 0 && l.text.empty()) enabled = 0;
  // After the first line of that id; at the top for 0; at the end for the
  // last-line value or an id no line has.
  int16_t at = r->linecount() + 1;
  if (afterid == 0) {
    at = 1;
  } else if (afterid != kMenuAfterLast) {
    const int16_t found = r->findline(afterid);
    if (found != 0) at = static_cast<int16_t>(found + 1);
  }
  l.id = id;
  l.icon = iconid;
  l.item = noitem ? 0 : 1;  // renumbered below
  l.key = key;
  l.disabled = enabled ? 0 : 1;
  l.checked = checked ? 1 : 0;
  l.itemenabled = enabled ? 1 : 0;
  r->lines.insert(r->lines.begin() + at, std::move(l));
  renumber(*r);
  return r->linecount();
}

int16_t qmenu::addline(int32_t id, const strxxx& text, qkey key, uchar enabled, uchar checked, uchar noitem,
                       int32_t iconid) {
  return insline(id, kMenuAfterLast, text, key, enabled, checked, noitem, iconid);
}

void qmenu::delline(int32_t id) {
  mhantype* r = rec();
  if (r == nullptr) return;
  const int16_t n = r->findline(id);
  if (n == 0) return;
  // Erasing a line frees neither its submenu use nor its command, so both go first.
  detachsub(r->lines[n]);
  delete r->lines[n].cmd;
  r->lines.erase(r->lines.begin() + n);
  renumber(*r);
  chkhhset(*r);
}

// Steps through the lines by id: start with 0 and pass back what was returned. With the ids 10, 0,
// 30 it gives 10, then 30, then false. An id whose line has since been deleted does not end the
// walk.
bool qmenu::nextline(int32_t& id) const {
  const mhantype* r = rec();
  if (r == nullptr) return false;
  int16_t from = 1;
  if (id != 0) {
    const int16_t n = r->findline(id);
    if (n != 0) {
      from = static_cast<int16_t>(n + 1);
    } else {
      // No line has the id: from the first line whose id is greater.
      from = static_cast<int16_t>(r->linecount() + 1);
      for (int16_t k = 1; k <= r->linecount(); ++k)
        if (r->lines[k].id > id) {
          from = k;
          break;
        }
    }
  }
  for (int16_t k = from; k <= r->linecount(); ++k)
    if (r->lines[k].id != 0) {
      id = r->lines[k].id;
      return true;
    }
  return false;
}

int16_t qmenu::countlines(uchar platform) const {
  const mhantype* r = rec();
  if (r == nullptr) return 0;
  if (!platform) return r->linecount();
  int16_t items = 0;
  for (int16_t n = 1; n <= r->linecount(); ++n)
    if (r->lines[n].item != 0) ++items;
  return items;
}

void qmenu::gettext(int32_t id, strxxx& text) const {
  text.clear();
  const mhantype* r = rec();
  if (r == nullptr) return;
  if (id == 0) {
    text.set(r->title);
    return;
  }
  const int16_t n = r->findline(id);
  // A hidden line, which has a key but no platform item, answers with empty text, the same as an
  // id that is not there.
  if (n != 0 && r->lines[n].item != 0) text.set(r->lines[n].text);
}

void qmenu::settext(int32_t id, const strxxx& text) {
  mhantype* r = rec();
  if (r == nullptr) return;
  str255 t(text);
  removeamps(t);
  if (id == 0) {
    r->title.set(t);
    if (r->posn != 0) menualt = 1;
    return;
  }
  const int16_t n = r->findline(id);
  if (n != 0 && r->lines[n].item != 0) r->lines[n].text.set(t);
}

int32_t qmenu::getid(int16_t line) const {
  const mhantype* r = rec();
  if (r == nullptr || line < 0 || line > r->linecount()) return 0;
  return line == 0 ? r->number : r->lines[line].id;
}

void qmenu::setid(int32_t id, int32_t newid) {
  mhantype* r = rec();
  if (r == nullptr) return;
  if (const int16_t n = r->findline(id)) r->lines[n].id = newid;
}

tqcmd* qmenu::getcmd(int32_t id) const {
  const mhantype* r = rec();
  if (r == nullptr) return nullptr;
  if (id == 0) return r->menucmd;
  const int16_t n = r->findline(id);
  return n ? r->lines[n].cmd : nullptr;
}

// Takes ownership of cmd in every case: it is deleted at once when there is no menu or no such
// line, so the caller must not use it afterwards.
void qmenu::setcmd(int32_t id, tqcmd* cmd) {
  mhantype* r = rec();
  if (r == nullptr) {
    delete cmd;
    return;
  }
  tqcmd** slot = nullptr;
  if (id == 0) {
    slot = &r->menucmd;
  } else if (const int16_t n = r->findline(id)) {
    slot = &r->lines[n].cmd;
  }
  if (slot == nullptr) {
    delete cmd;
    return;
  }
  // Setting the command already there must not delete it.
  if (*slot != cmd) delete *slot;
  *slot = cmd;
}

qkey qmenu::getkey(int32_t id) const {
  const mhantype* r = rec();
  if (r == nullptr) return qkey{};
  const int16_t n = r->findline(id);
  return n ? r->lines[n].key : qkey{};
}

void qmenu::setkey(int32_t id, qkey key) {
  mhantype* r = rec();
  if (r == nullptr) return;
  if (const int16_t n = r->findline(id)) r->lines[n].key = key;
}

void qmenu::sethelpresource(int32_t id, int32_t resno) {
  mhantype* r = rec();
  if (r == nullptr) return;
  if (const int16_t n = r->findline(id)) r->lines[n].helpres = resno;
}

int32_t qmenu::gethelpresource(int32_t id) const {
  const mhantype* r = rec();
  if (r == nullptr) return 0;
  if (id == 0) return r->resno;
  const int16_t n = r->findline(id);
  return n ? r->lines[n].helpres : 0;
}

void qmenu::seticonid(int32_t id, int32_t iconid) {
  mhantype* r = rec();
  if (r == nullptr) return;
  if (const int16_t n = r->findline(id)) r->lines[n].icon = iconid;
}

uchar qmenu::getstyle(int32_t id) const {
  const mhantype* r = rec();
  if (r == nullptr) return 0;
  const int16_t n = r->findline(id);
  return n ? static_cast<uchar>(r->lines[n].style & 7) : 0;
}

void qmenu::setstyle(int16_t line, int32_t id, uchar style) {
  mhantype* r = rec();
  if (r == nullptr) return;
  const int16_t n = line != 0 ? line : r->findline(id);
  if (n >= 1 && n <= r->linecount()) r->lines[n].style = static_cast<uchar>(style & 7);
}

void qmenu::enable(int32_t id, uchar on) {
  mhantype* r = rec();
  if (r == nullptr) return;
  // Id 0 means the title. It is not searched for, since findline(0) would find the first
  // separator.
  const int16_t n = id == 0 ? 0 : r->findline(id);
  if (id != 0 && n == 0) return;
  r->lines[n].disabled = on ? 0 : 1;
  r->chkenable(n, 0);
}

bool qmenu::isenabled(int32_t id) const {
  const mhantype* r = rec();
  if (r == nullptr) return false;
  if (id == 0) return !r->lines[0].disabled && !r->lines[0].noaccess;
  const int16_t n = r->findline(id);
  return n != 0 && !r->lines[n].disabled && !r->lines[n].noaccess;
}

// Access is kept apart from enable(): a line refused here stays off however often it is enabled,
// and returns to its own state once access is allowed.
void qmenu::setaccess(int32_t id, uchar allowed) {
  mhantype* r = rec();
  if (r == nullptr) return;
  const int16_t n = id == 0 ? 0 : r->findline(id);
  if (id != 0 && n == 0) return;
  r->lines[n].noaccess = allowed ? 0 : 1;
  r->chkenable(n, 0);
}

void qmenu::check(int32_t id, uchar on) {
  mhantype* r = rec();
  if (r == nullptr) return;
  if (const int16_t n = r->findline(id)) r->lines[n].checked = on ? 1 : 0;
}

bool qmenu::ischecked(int32_t id) const {
  const mhantype* r = rec();
  if (r == nullptr) return false;
  const int16_t n = r->findline(id);
  return n != 0 && r->lines[n].checked;
}

void qmenu::sethier(int32_t id, const qmenu& sub) {
  mhantype* r = rec();
  if (r == nullptr) return;
  const int16_t n = r->findline(id);
  if (n == 0) return;
  int16_t subindex = sub.mIndex;
  qmenu placeholder;
  if (subindex != 0) {
    const mhantype* s = at(subindex);
    // A menu may not hang below itself, directly or through other submenus, because every walk
    // down the hierarchy would then have no end. The subset of the new submenu shows whether this
    // menu is already beneath it.
    if (subindex == mIndex || (s != nullptr && s->subset.test(static_cast<size_t>(mIndex)))) {
      // A cycle: the placeholder menu stands in.
      placeholder.open(kMenuPlaceholder, static_cast<int32_t>(kResPlaceholder));
      subindex = placeholder.mIndex;
      r = rec();
    }
  }
  mhanline& l = r->lines[n];
  // The old submenu goes first. If it is the same one, its count falls and rises again; a mark
  // left by that does no harm, because disposal tests each record afresh.
  detachsub(l);
  if (mhantype* s = at(subindex)) {
    s->hierusers++;
    s->platformenabled = 1;
    l.submenu = subindex;
  }
  chkhhset(*r);
}

bool qmenu::gethier(int32_t id, qmenu& sub) const {
  // Released first, so that sub is empty whenever the answer is false.
  sub.release();
  const mhantype* r = rec();
  if (r == nullptr) return false;
  const int16_t n = r->findline(id);
  if (n == 0 || at(r->lines[n].submenu) == nullptr) return false;
  sub.take(r->lines[n].submenu);
  return true;
}

// ------------------------------------------------------------ installing

void qmenu::install(int32_t posn) {
  mhantype* r = rec();
  if (r == nullptr) return;
  if (posn >= 300 && posn <= 399) r->keep = 1;
  // Asking for the present place changes no bar, but it settles wantposn: install(0) on a menu
  // that is only waiting for its desktop mode cancels the wait.
  if (posn == r->posn) {
    r->wantposn = posn;
    return;
  }
  if (posn <= 0) {
    setposn(mIndex, 0);
    menualt = 1;
    return;
  }
  sShell.get().testdesktopmode(r->desktopmode);
  // The shell's code has run in between, so the record is looked up again before it is used.
  r = rec();
  if (r == nullptr) return;
  if (r->posn != 0 || (r->desktopmode & currentdesktopmode()) != 0) {
    setposn(mIndex, posn);
    menualt = 1;
  } else {
    // The menu does not fit the current desktop mode: its place is only noted, and
    // checkDesktopMode() puts it in the bar when a fitting mode comes.
    r->wantposn = posn;
  }
}

int32_t qmenu::isinstalled() const {
  const mhantype* r = rec();
  if (r == nullptr) return 0;
  // A menu waiting for its desktop mode counts as installed and answers with the place it wants.
  return r->posn != 0 ? r->posn : r->wantposn;
}

bool qmenu::isused() const {
  const mhantype* r = rec();
  // This handle is itself one user, so only a count above 1 means somebody else.
  return r != nullptr && (r->users > 1 || r->hierusers != 0 || r->posn != 0 || r->wantposn != 0);
}

void qmenu::checkDesktopMode() {
  mhantype* r = rec();
  if (r == nullptr || (r->posn == 0 && r->wantposn == 0)) return;
  const bool shares = (r->desktopmode & currentdesktopmode()) != 0;
  if (shares && r->posn == 0) {
    setposn(mIndex, r->wantposn);
    menualt = 1;
  } else if (!shares && r->posn != 0) {
    // setposn() with 0 clears wantposn too, so the place is saved and written back; without it the
    // menu could not return when the mode changes again.
    const int32_t keepposn = r->posn;
    setposn(mIndex, 0);
    r->wantposn = keepposn;
    menualt = 1;
  }
}

void qmenu::checkDesktopModeAll() {
  for (int16_t i = 1; i <= mhancnt; ++i) {
    if (!mhan[i]) continue;
    qmenu m;
    m.take(i);
    m.checkDesktopMode();
    // Looking at a record is no use of it: nothing is marked.
    mhan[i]->users--;
    m.mIndex = 0;
  }
}

int16_t qmenu::getDesktopMode() const {
  const mhantype* r = rec();
  return r ? r->desktopmode : 0;
}

void qmenu::setDesktopMode(int16_t mode) {
  if (mhantype* r = rec()) r->desktopmode = mode;
}

// For changes made directly in the records: the next mbardraw() then builds the bar anew.
void qmenu::setmenualt() { menualt = 1; }

void qmenu::setdisableall(uchar on) {
  if ((mhdamenu != 0) == (on != 0)) return;
  mhdamenu = on ? 1 : 0;
  menualt = 1;
}

bool qmenu::disableall() { return mhdamenu != 0; }

bool qmenu::menualtset() { return menualt != 0; }

// ------------------------------------------------------------ rebuilding

void qmenu::rebuild() {
  mhantype* r = rec();
  if (r == nullptr || r->disposing) return;
  // Submenus are opened, and so rebuilt, from inside their parent's rebuild. A straight descent of
  // more than eight levels ends here, leaving the deepest record without lines from this call.
  if (++maxinstalldepth > kMaxRebuildDepth) return;
  mhanclear(mIndex, 0);
  r->lines[0].disabled = 0;
  r->chkenable(0, 0);
  // Menu instances build their records themselves.
  if (r->inst != nullptr) r->inst->buildmenu(*this);
  else rebuildbuiltin(*r);
  maxinstalldepth = 0;
}

void qmenu::rebuildbuiltin(mhantype& r) {
  // Set before any lines are added: addrstr() takes it to decide whether commands are tested, and
  // find() looks only at records that have it.
  r.standard = isstandard(r.number) ? 1 : 0;
  switch (r.number) {
    case kMenuApplication: {
      str255 text;
      int32_t id = 0, submenu = 0, icon = 0;
      qkey key;
      uchar style = 0;
      // When the shell supplies no text, the line comes from the resource string with its id, key
      // and icon.
      if (sShell.get().aboutline(text)) {
        id = 10;
      } else {
        menustr(kResMenuAboutLine, text);
        convrstr(1, text, id, key, style, submenu, &icon);
      }
      addline(id, text, key, 1, 0, 0, icon);
      addline(0, str255(), qkey{}, 0, 0, 0, 0);
      sShell.get().rebuildprefsmenu(*this);
      break;
    }
    case kMenuOpenLibraries:
      buildOpenLibmenu(*this);
      break;
    case kMenuHelp:
      // The help system builds its menu from the open libraries.
      sShell.get().rebuildhelpmenu(*this);
      break;
    case kMenuToolAddIns:
      sShell.get().buildaddinsmenu(*this);
      break;
    default:
      if (r.number == kMenuTools) sShell.get().inserttoollines(*this);
      if (r.resno != 0) {
        // The string at resno is the title, so the lines begin one further on.
        addrstr(r.resno + 1, r.standard);
        if (r.resno == 21120) delline(4000);
      }
      break;
  }
  if (r.standard) {
    uchar disabled = 0, hidden = 0, marked = 0;
    testgnum(r.number, disabled, hidden, marked);
    // A built-in menu whose own number is disabled or hidden as a command keeps its lines but gets
    // a disabled title. The Window menu's title is set again below by the shell's answer.
    if (disabled || hidden) enable(0, 0);
  }
  if (r.number == kMenuWindow) enable(0, sShell.get().rebuildwndmenu(*this) ? 0 : 1);
  if (r.number == kMenuView) appendrecentclasses(*this);
  if (r.number == kMenuFile || r.resno == kResMenuDevFile)
    addRecentFilesToMenu(*this, cfgRecentFiles, kRecentPathKeys, kRecentLibraryLineFirst,
                         kRecentLibraryLineFirst + kRecentEntries, kRecentLibrariesAfter);
}

// Appends the lines of consecutive strings until the first empty one. Those strings are parsed by
// convrstr(), and submenus they name are opened and filled on the way.
void qmenu::addrstr(int32_t first, uchar testcommands) {
  mhantype* r = rec();
  if (r == nullptr) return;
  bool pending = false;
  for (int32_t n = first;; ++n) {
    str255 text;
    menustr(n, text);
    if (text.empty()) break;
    int32_t id = 0, submenu = 0, icon = 0;
    qkey key;
    uchar style = 0;
    convrstr(1, text, id, key, style, submenu, &icon);
    // An id of -999 without text is a filler: it adds no line, no separator, and does not end the
    // list.
    if (id == -999 && text.empty()) continue;
    if (id != 0 && text.empty()) {
      // A hidden line: no platform item, but its key works.
      addline(id, text, key, 1, 0, 1, icon);
      sethelpresource(id, n);
      continue;
    }
    uchar disabled = 0, hidden = 0, marked = 0;
    if (testcommands && id != 0) testgnum(id, disabled, hidden, marked);
    if (hidden) continue;
    if (text.empty()) {
      // A separator is only noted and is added in front of the next visible line. Two separators
      // around a hidden command thus become one, and one after the last line never appears.
      pending = true;
      continue;
    }
    if (pending) addline(0, str255(), qkey{}, 0, 0, 0, 0);
    pending = false;
    addline(id, text, key, disabled ? 0 : 1, marked, 0, icon);
    // addline() appended the line, so the last one is the new one. It is reached through rec()
    // again because the insertion may have moved the lines.
    const int16_t line = rec()->linecount();
    rec()->lines[line].helpres = n;
    if (style) setstyle(line, 0, style);
    if (submenu != 0) {
      // A menu of a bar carries the bar's tag to its submenus.
      const int32_t own = rec()->number;
      // The high word is the tag and the low word the number: a menu 0x00035208 that names submenu
      // 0x5209 opens 0x00035209, so each bar gets submenu records of its own.
      if ((own & 0xFFFF) >= 21000 && (own & 0xFFFF) <= 21999)
        submenu = static_cast<int32_t>((static_cast<uint32_t>(own) & 0xFFFF0000u) | (submenu & 0xFFFF));
      qmenu sub;
      // The submenu is filled completely before it is attached, since sethier() needs its subset
      // for the cycle test. The handle closes only after that: by then the parent line counts as a
      // user and the submenu is not marked for disposal.
      sub.open(submenu, submenu);
      sethier(id, sub);
      sub.close(0, 0);
    }
  }
  if (mhantype* again = rec()) chkhhset(*again);
}

// The number of a menu's title string; its lines follow it. Number 103 gives 190, so the title is
// string 190 and lines read by addrstr() start at 191. An unknown number gives 0, for which open()
// uses a placeholder title and no strings are read.
int32_t qmenu::stdresno(int32_t number) {
  switch (number) {
    case 101: return 8;
    case 102: return kResMenuDevFile;
    case 103: return 190;
    case 104: return 125;
    case 105: return 165;
    case 106: return 21100;
    case 107: return 8020;
    case 108: return 20140;
    case 109: return 20520;
    case 110: return 270;
    case 111: return 23000;
    case 113: return 210;
    case 114: return 272;
    case 115: return 21120;
    case 116: return 185;
    case 117: return 29050;
    case 1530: return 15142;
    default: break;
  }
  switch (number) {
    case 21000: return 15150; case 21001: return 15170; case 21002: return 15190; case 21003: return 15210;
    case 21004: return 15250; case 21005: return 15280; case 21006: return 15330; case 21007: return 15344;
    case 21008: return 16500; case 21009: return 15440; case 21010: return 15470; case 21011: return 15450;
    case 21012: return 21000; case 21013: return 14220; case 21014: return 3080; case 21015: return 3100;
    case 21016: return 6050; case 21017: return 6020; case 21018: return 14330; case 21019: return 14570;
    case 21020: return 14590; case 21021: return 14610; case 21024: return 14650; case 21025: return 14700;
    case 21026: return 14720; case 21027: return 14860; case 21028: return 20710; case 21029: return 16220;
    case 21030: return 14690; case 21050: return 15500; case 21051: return 15530; case 21100: return 14400;
    case 21101: return 14420; case 21102: return 14440; case 21103: return 14460; case 21110: return 15915;
    case 21111: return 15924; case 21112: return 15951; case 21113: return 15960; case 21114: return 15963;
    case 21115: return 15933; case 21116: return 15936; case 21120: return 17100; case 21121: return 18100;
    case 21150: return 20880;
    default: return 0;
  }
}

// The line syntax, read from the right: [help part "~"] text [style marks]
// ["\" modifiers key] [blanks ["*"] digits]. The help part may hold "p" and
// an icon id (with "%" the id of the other edition) before its "!" and the
// help text after it. The first two characters of what follows the help
// part are never read as id, blanks, "*" or style marks.
void qmenu::convrstr(uchar withid, strxxx& text, int32_t& id, qkey& key, uchar& style, int32_t& submenu,
                     int32_t* iconid) {
  // All results are reset first, so whatever part a string lacks reads as 0 or as no key.
  id = 0;
  key = qkey{};
  style = 0;
  submenu = 0;
  if (iconid) *iconid = 0;
  const short tilde = text.pos('~', kCsetNative);
  if (tilde > 0) {
    if (iconid) {
      short end = text.pos('!', kCsetNative);
      if (end <= 0 || end > tilde) end = tilde;
      for (short k = 1; k < end; ++k) {
        // The first "p" decides: "p120%130!" gives 120, or 130 when isquorvel() holds, and a "p"
        // without digits gives 0.
        if (text[k] != 'p') continue;
        auto number = [&](short& at) {
          int32_t v = 0;
          while (at < end && text[at] >= '0' && text[at] <= '9') v = v * 10 + (text[at++] - '0');
          return v;
        };
        short at = static_cast<short>(k + 1);
        int32_t first = number(at);
        if (at < end && text[at] == '%') {
          ++at;
          const int32_t other = number(at);
          if (isquorvel()) first = other;
        }
        *iconid = first;
        break;
      }
    }
    text.deleet(1, tilde);
  }
  short len = text.len();
  if (withid) {
    // Reading "Copy\C 2001": the digits give id 2001, the blank is dropped, "\C" becomes the key
    // C, and "Copy" remains as the text.
    short k = len;
    while (k > 2 && text[k] >= '0' && text[k] <= '9') --k;
    if (k == len) {
      // No id where one is expected: a separator.
      text.clear();
      return;
    }
    uint16_t acc = 0;
    for (short d = static_cast<short>(k + 1); d <= len; ++d) acc = static_cast<uint16_t>(acc * 10 + (text[d] - '0'));
    // The sum wraps at 16 bits and is then read as signed, which is how a string of plain digits
    // gives a negative id: 64537 becomes -999.
    id = static_cast<int16_t>(acc);
    if (k > 2 && text[k] == '*') {
      // The star makes the number serve as both the line's id and the submenu's: "Recent *1540"
      // gives 1540 for each and the text "Recent".
      submenu = id;
      --k;
    }
    while (k > 2 && text[k] == ' ') --k;
    text.setlen(k);
    len = k;
  }
  // The shortcut: "\" then modifier letters, the key character last.
  for (short b = len; b >= 1; --b) {
    if (text[b] != '\\') continue;
    uchar shift = 0, option = 0, virtual34 = 0;
    bool ok = true;
    // The last character is always the key and never a modifier: "\A" is the key A alone, "\SA" is
    // Shift with A.
    for (short m = static_cast<short>(b + 1); m < len; ++m) {
      const uchar c = text[m];
      if (c == 'A' || c == 'a') option = 1;
      else if (c == 'S' || c == 's') shift = 1;
      else if (c == '_') virtual34 = 1;
      else ok = false;
    }
    // Some other character between the backslash and the key means this was no shortcut, and the
    // text keeps it as written.
    if (!ok) break;
    if (b < len) {
      if (virtual34) key = makekey(static_cast<vchar>(34), 0, 0, 0);
      else key = makekey(uppercase(text[len]), shift, option, 1);
    }
    // With the backslash first, nothing is left: "\K 500" gives id 500, the key K and empty text,
    // which addrstr() adds as a hidden line.
    text.setlen(b == 1 ? 0 : static_cast<short>(b - 1));
    len = text.len();
    break;
  }
  // Style marks.
  while (len > 3 && text[static_cast<short>(len - 1)] == '<') {
    // Marks are taken off the end one by one, so "Title<B<I" gives style 3 and the text "Title";
    // an unknown letter ends the reading and stays in the text.
    const uchar c = uppercase(text[len]);
    const uchar bit = c == 'B' ? 1 : c == 'I' ? 2 : c == 'U' ? 4 : 0;
    if (bit == 0) break;
    style |= bit;
    len = static_cast<short>(len - 2);
    text.setlen(len);
  }
  // Text beginning with a dash counts as empty while id and key are kept.
  if (len > 0 && text[1] == '-') text.clear();
  checkamps(text);
}

// ------------------------------------------------------------ the bar

void qmenu::mbardraw(uchar force) {
  // In the background the bar is left until the program comes forward.
  if (inback) return;
  // An inback return above leaves menualt set, so the change is still drawn by a later call.
  if (!force && !menualt) return;
  menualt = 0;
  sBar.clear();
  for (int16_t i = mhfst; i != 0; i = mhan[i]->next) {
    mhan[i]->chkenable(0, 0);
    sBar.push_back(i);
  }
  // chkenable may have set menualt again for a changed state: the bar is
  // now in step with it.
  menualt = 0;
  menubarfit(sBar);
}

std::vector<int16_t> qmenu::menubar() { return sBar; }

std::vector<int16_t> qmenu::installed() {
  std::vector<int16_t> out;
  for (int16_t i = mhfst; i != 0; i = mhan[i]->next) out.push_back(i);
  return out;
}

// The pointer belongs to the table and lasts only until the record is disposed of.
mhantype* qmenu::record(int16_t index) { return at(index); }

void qmenu::setresourcereader(resreader reader) { sReader = std::move(reader); }

int16_t qmenu::recordcount() {
  int16_t n = 0;
  for (int16_t i = 1; i <= mhancnt; ++i)
    if (mhan[i]) ++n;
  return n;
}

// Makes the command for a chosen line, or null for a separator, a line out of range or a refusal;
// the caller owns the result. The stored commands are only copied, so the menu can be chosen from
// again.
tqcmd* mbarcmd(mhantype* menu, int16_t line, qkey key, uchar disabledchoice) {
  if (menu == nullptr || line < 1 || line > menu->linecount() || menu->lines[line].id == 0) return nullptr;
  const mhanline& l = menu->lines[line];
  tqcmd* cmd = nullptr;
  // A line's own command is used as it is. The menu's command, or a plain tqcGnum, serves many
  // lines and must be told which one by its id.
  if (l.cmd != nullptr) {
    cmd = l.cmd->dup();
  } else {
    cmd = menu->menucmd != nullptr ? menu->menucmd->dup() : new tqcGnum(0);
    cmd->setparms(l.id, 0, 0);
  }
  cmd->setkey(key);
  // For a disabled line the command must accept being marked so; one that refuses is dropped and
  // nothing runs.
  if (disabledchoice && !cmd->setdisable()) {
    delete cmd;
    return nullptr;
  }
  if (auto* ud = dynamic_cast<tqcUdmenu*>(cmd)) {
    // An instance's line may stand for a numbered command of the program; it then runs as an
    // ordinary tqcGnum.
    int32_t number = 0;
    if (ud->isgnum(number)) {
      delete cmd;
      cmd = new tqcGnum(number);
      cmd->setkey(key);
    }
  }
  return cmd;
}

// Empties the whole table without regard to users. A handle still open finds no record and closes
// without counting, but would see a new record made later in its slot. The shell service and the
// string reader stay.
void mhanreset() {
  for (int16_t i = 1; i < kSlots; ++i) mhan[i].reset();
  mhancnt = mhfst = mhlst = 0;
  menualt = mcheckdispose = mhdamenu = 0;
  maxinstalldepth = 0;
  sBar.clear();
}

// ------------------------------------------------------------ the shell

bool menushellservice::aboutline(strxxx& name) {
  name.clear();
  return false;
}
// True makes rebuildbuiltin() disable the title of the Window menu, so without a shell of its own
// the program shows that menu as unavailable.
bool menushellservice::rebuildwndmenu(qmenu&) { return true; }
void menushellservice::testdesktopmode(int16_t) {}
void menushellservice::installstdmenu(int32_t) {}
void menushellservice::rebuildhelpmenu(qmenu&) {}
void menushellservice::inserttoollines(qmenu&) {}
void menushellservice::buildaddinsmenu(qmenu&) {}
void menushellservice::rebuildprefsmenu(qmenu&) {}
int16_t menushellservice::userlevel(const classref&) { return 0; }
bool menushellservice::findagainok() { return false; }
bool menushellservice::storeoffers() { return false; }
bool menushellservice::cancallbrowser() { return false; }

menushellservice* setmenushellservice(menushellservice* service) { return sShell.set(service); }
menushellservice& menushell() { return sShell.get(); }
