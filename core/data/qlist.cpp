// qlist, the handle to a list: column references, the list operations it
// forwards, loading texts from bytes, and sort tables handed out as numbers
// that a registry maps back.

#include "core/data/qlist.h"

#include <cstring>
#include <new>
#include <optional>

#include "core/data/lsttable.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/runsvc.h"
#include "core/iface/tqtrans.h"
#include "core/util/liveobjects.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

// ---------------------------------------------------------------------------
// Column references

LSTfldfnxn::LSTfldfnxn(const locptype& at, int32_t group, int16_t number) {
  loc = at;
  fn = group;
  xn = number;
  set();
}

LSTfldfnxn& LSTfldfnxn::operator=(const fldfnxn& src) {
  fldfnxn::operator=(src);
  set();
  return *this;
}

LSTfldfnxn& LSTfldfnxn::operator=(const LSTfldfnxn& src) {
  if (this == &src) return *this;
  fldfnxn::operator=(src);
  // The binding travels with the reference: a copy made after its method
  // ended must not bind to a later run at the same address.
  bound = src.bound;
  seqnum = src.seqnum;
  return *this;
}

LSTfldfnxn& LSTfldfnxn::operator=(qniltype) {
  set1(qnil);
  loc = locptype{};
  bound = 0;
  seqnum = 0;
  return *this;
}

void LSTfldfnxn::set() {
  bound = 0;
  seqnum = 0;
  if (fn == kFnLocalVar && liverun(loc, seqnum)) bound = 1;
}

fldfnxn& LSTfldfnxn::getfnxn(lsttype* list, short col) {
  int32_t live = 0;
  if (bound && (!liverun(loc, live) || live != seqnum)) {
    *this = qnil;
    if (list && col > 0 && lsttype::isvalid(list)) {
      if (rdeftype* def = list->getrdef()) def->setcolfnxn(col, *this);
    }
  }
  return *this;
}

// ---------------------------------------------------------------------------
// Sort tables are handed out as 32-bit numbers; a registry maps them back, so
// that a number that was disposed of (or never given) names no table.

namespace {

liveregistry& tables() {
  static liveregistry* r = new liveregistry;
  return *r;
}

identcounter& tablenumbers() {
  static identcounter* c = new identcounter;
  return *c;
}

lsttable* tableof(int32_t table) { return static_cast<lsttable*>(tables().find(table)); }

// The line count as the handle answers it: 1 for a row.
int32_t countof(lsttype* list) { return list->isrow() ? 1 : list->linecnt(); }

}  // namespace

// ---------------------------------------------------------------------------
// The handle

qlist& qlist::operator=(lsttype* list) {
  mList = list;
  mIdent = lsttype::isvalid(list) ? list->ident() : 0;
  return *this;
}

bool qlist::isvalid() const { return mList && mIdent && lsttype::fromident(mIdent) == mList; }

qlist& qlist::operator=(qniltype) {
  if (isvalid()) delete mList;
  mList = nullptr;
  mIdent = 0;
  return *this;
}

qlist& qlist::operator=(fldfnxn& ref) {
  *this = static_cast<lsttype*>(nullptr);
  ref.resolve();
  tqtrans* trans = transof(&ref.loc);
  fldval* value = nullptr;
  if (trans && trans->getfvalp(ref, value, 0, 0, 0) && value && value->gettype() == kFieldreference) {
    // A field-reference variable: follow it one step.
    fldfnxn next;
    value = nullptr;
    if (dmcGetchain(ref, next, 0)) trans->getfvalp(next, value, 0, 0, 0);
  }
  if (value && value->gettype() == kList) {
    *this = value->getlist(0, 0, value->getsubtype() == 1);
    return *this;
  }
  // A row variable that holds no row yet gets its empty row.
  if (value && value->gettype() == kRow) {
    *this = value->getlist(0, 0, 1);
    return *this;
  }
  if (!value && (ref.fn == kFnTaskVar || ref.fn == kFnInstVar) && ref.xn > 0 && !isdevelopment())
    setrterror(kErrListNoVariable);
  return *this;
}

bool qlist::isalt() { return isvalid() && mList->isalt(); }

void qlist::clearalt() {
  if (isvalid()) mList->clearalt();
}

bool qlist::isrow() { return isvalid() && mList->isrow(); }

short qlist::clear(listtype kind) {
  if (isvalid()) {
    mList->clear(kind);
    return 0;
  }
  short err = 0;
  lsttype* list = new (std::nothrow) lsttype(kind, static_cast<crbtype*>(nullptr), err);
  if (!list) return kErrListStorage;
  if (err) {
    delete list;
    *this = static_cast<lsttype*>(nullptr);
    return err;
  }
  *this = list;
  return 0;
}

short qlist::ensure() { return isvalid() ? 0 : clear(listVariable); }

short qlist::empty() {
  if (isvalid()) mList->delalllines();
  return 0;
}

short qlist::empty(listtype kind) {
  if (!isvalid()) return clear(kind);
  mList->delalllines();
  mList->setltyp(kind);
  return 0;
}

short qlist::copydef(qlist from, uchar addCols, uchar names) {
  if (short err = ensure()) return err;
  if (from.isvalid()) {
    mList->copydef(from.mList, addCols, names);
    return 0;
  }
  // The other side holds no list: it stands for a new empty list, which is
  // made for the call and freed again (the caller's handle is a copy and
  // could never free it).
  qlist temp;
  if (short err = temp.clear(listVariable)) return err;
  mList->copydef(temp.mList, addCols, names);
  temp = qnil;
  return 0;
}

short qlist::swap(qlist other) {
  if (short err = ensure()) return err;
  if (other.isvalid()) return mList->swap(other.mList);
  // As in copydef: the new empty list of the other side is freed again, and
  // with it what it took over.
  qlist temp;
  if (short err = temp.clear(listVariable)) return err;
  short err = mList->swap(temp.mList);
  temp = qnil;
  return err;
}

short qlist::dup(qlist& from) {
  if (short err = clear(listVariable)) return err;
  if (!from.isvalid() || from.mList == mList) return 0;
  return mList->dup(from.mList);
}

int32_t qlist::getdisklen() { return isvalid() ? mList->getdisklen(0) : 0; }

void qlist::todisk(uchar* dst) {
  if (isvalid()) mList->todisk(dst, 0);
}

short qlist::fromdisk(const locptype& loc, crbtype* row, const uchar* bytes, int32_t length, fldfnxn* target,
                      uchar refuse, uchar trust) {
  *this = static_cast<lsttype*>(nullptr);
  short err = 0;
  lsttype* list = new (std::nothrow) lsttype(row, bytes, length, err, refuse, &loc, trust);
  if (!list) return kErrNoMemory;
  if (err == 1) {
    delete list;
    short made = 0;
    list = new (std::nothrow) lsttype(listVariable, static_cast<crbtype*>(nullptr), made);
    if (!list) return kErrNoMemory;
    if (made) {
      delete list;
      return made;
    }
  } else if (err != 0) {
    delete list;
    return err;
  }
  *this = list;
  if (target) {
    fldval* value = nullptr;
    tqtrans* trans = transof(&target->loc);
    if (trans && trans->getfvalp(*target, value, 1, 0, 0) && value) value->setlist(list, 1, 0);
  }
  return err;
}

short qlist::addcol(short col, fldfnxn& ref, int32_t length) {
  if (!isvalid()) return 0;
  finfotype type;
  str255 cls;
  bool groupfound = true;
  if (!ref.isempty1()) {
    std::optional<allownodatascope> nodata;
    groupfound = tqclientsvc::findclf(transof(&ref.loc), ref.loc, ref.fn) != nullptr;
    if (!groupfound) nodata.emplace();
    if (!dmcGetftyp(ref, type, &cls)) type = finfotype{};
  }
  if (length > 0) {
    type.length = length;
  } else if (lsttype::isfixedkind(mList->listtyp()) && ref.fnishash()) {
    switch (ref.getxn1()) {
      case 64:
      case 65:
        type.length = 80;
        break;
      case 66:
        type.length = 40;
        break;
      case 67:
        type.length = 20;
        break;
      case 68:
        type.length = 15;
        break;
      default:
        break;
    }
  }
  // A column made from a reference the data manager does not know (a file
  // class not open here, a method's variables before their first run) is
  // still found by that reference later, and the same reference again
  // redefines it rather than adding a second column.
  fldfnxn kept(ref);
  if (kept.fnishash()) kept.setfn(kFnHash);
  short n = col;
  if (!groupfound)
    if (short same = mList->findcol(kept, 0)) n = same;
  if (mList->addcol(n, ref, type, cls.empty() ? nullptr : &cls, nullptr, 0)) return 0;
  if (!groupfound) mList->setcol(n, kept, 0);
  return n;
}

short qlist::addcol(short col, finfotype& type, strxxx* cls) {
  return isvalid() ? mList->addcol(col, type, cls) : 0;
}

short qlist::findcol(fldfnxn& ref) { return isvalid() ? mList->findcol(ref, 0) : 0; }

void qlist::getcol(short col, fldfnxn& ref) {
  if (isvalid()) {
    mList->getcol(col, ref);
  } else {
    ref.set1(qnil);
    ref.loc = locptype{};
  }
}

void qlist::getcol(short col, uchar mode, strxxx& name) {
  if (isvalid())
    mList->getcol(col, mode, name);
  else
    name.clear();
}

void qlist::setcol(short col, fldfnxn& ref) {
  if (isvalid()) mList->setcol(col, ref, 1);
}

bool qlist::nextcol(short& col, fldfnxn& ref) {
  if (isvalid()) return mList->nextcol(col, ref);
  col = 0;
  return false;
}

void qlist::getctyp(short col, finfotype& type) {
  if (isvalid()) {
    mList->getctyp(col, type);
  } else {
    type = finfotype{};
    type.type = fftNone;
    type.subtype = 0;
  }
}

void qlist::getcval(int32_t line, short col, ffttype type, short subtype, fldval& out) {
  if (isvalid())
    mList->getcval(line, col, type, subtype, out);
  else
    out.setempty(type, subtype);
}

void qlist::getcvalp(int32_t line, short col, fldval*& out, uchar forEdit) {
  out = nullptr;
  if (isvalid()) mList->getcvalp(line, col, out, forEdit);
}

void qlist::putcval(int32_t line, short col, fldval& value) {
  if (isvalid()) mList->putcval(line, col, value);
}

void qlist::putcvalSetref(int32_t line, short col, fldval& value) {
  if (isvalid()) mList->putcvalSetref(line, col, value);
}

short qlist::getlval(tqtrans* trans, int32_t line, const locptype* loc, uchar* params, int32_t length) {
  return isvalid() ? mList->getlval(trans, line, loc, params, length, 2) : 1;
}

short qlist::putlval(tqtrans* trans, int32_t line, const locptype* loc, uchar* params, int32_t length) {
  return isvalid() ? mList->putlval(trans, line, loc, params, length, 2) : 1;
}

short qlist::sort(stfldtype& fields, uchar breakAllowed) { return isvalid() ? mList->sort(fields, breakAllowed) : 1; }

short qlist::sort(cdeftype& def, uchar breakAllowed) { return isvalid() ? mList->sort(def, breakAllowed) : 1; }

int32_t qlist::insline(int32_t line, str255* text, int32_t value) {
  if (!isvalid()) return -1;
  int32_t n = 0;
  short err = mList->insline(line, text, value, n);
  return err ? -static_cast<int32_t>(err) : n;
}

short qlist::delline(int32_t line) {
  if (!isvalid() || line <= 0 || line > countof(mList)) return 1;
  return mList->delline(line);
}

short qlist::clrline(int32_t line) {
  if (!isvalid() || line <= 0 || line > countof(mList)) return 1;
  mList->clrline(line);
  return 0;
}

short qlist::putline(int32_t line, str255* text, int32_t value) {
  return isvalid() ? mList->putline(line, text, value, 0) : 1;
}

void qlist::getline(int32_t line, str255* text) {
  if (!text) return;
  if (!isvalid()) {
    text->clear();
    return;
  }
  int32_t value = 0;
  mList->getline(line, text, value);
}

void qlist::getline(int32_t line, int32_t& value) {
  value = 0;
  if (isvalid() && mList->listtyp() == listText) mList->getline(line, nullptr, value);
}

short qlist::setfinalline(int32_t n) { return isvalid() ? mList->setfinalline(n, 0) : 1; }

short qlist::setcurline(int32_t n) { return isvalid() ? mList->setcurline(n) : 1; }

short qlist::setlinemax(int32_t n) { return isvalid() ? mList->setlinemax(n) : 1; }

short qlist::selline(int32_t line, uchar on, uchar saved) { return isvalid() ? mList->selline(line, on, saved) : 1; }

short qlist::doselop(seloptype op, int32_t from, int32_t to, uchar breakAllowed, uchar checkBreak) {
  return isvalid() ? mList->doselop(op, from, to, breakAllowed, checkBreak) : 1;
}

bool qlist::islinesel(int32_t line, uchar saved) { return isvalid() && mList->islinesel(line, saved); }

listtype qlist::listtyp() { return isvalid() ? mList->listtyp() : listVariable; }

short qlist::colcnt() { return isvalid() ? mList->colcnt() : 0; }

int32_t qlist::linecnt() { return isvalid() ? countof(mList) : 0; }

int32_t qlist::linemax() {
  if (!isvalid()) return 0;
  return mList->isrow() ? 1 : mList->linemax();
}

int32_t qlist::curline() {
  if (!isvalid()) return 0;
  return mList->isrow() ? 1 : mList->curline();
}

// Texts are read as a length byte and that many characters, one after the
// other; a zero length byte ends them. Without keepPlus a "+" before the
// first zero byte of the data stands for a zero byte, so that a text of
// printable characters can carry its terminators. The caller's bytes are
// read only, and never beyond the bytes given.
namespace {

void loadtexts(qlist& list, uchar cset, const uchar* data, int32_t length, uchar keepPlus) {
  if (!data || length <= 0) return;
  const uchar* zero = static_cast<const uchar*>(std::memchr(data, 0, static_cast<size_t>(length)));
  int32_t plusend = keepPlus ? 0 : (zero ? static_cast<int32_t>(zero - data) : length);
  auto byteat = [&](int32_t i) -> uchar { return (i < plusend && data[i] == '+') ? 0 : data[i]; };
  int32_t pos = 0;
  str255 text(cset);
  while (pos < length) {
    int32_t n = byteat(pos);
    if (n == 0) break;
    if (pos + 1 + n > length) break;  // a text that runs past the bytes given ends them
    uchar chars[255];
    for (int32_t i = 0; i < n; ++i) chars[i] = byteat(pos + 1 + i);
    text.set(chars, static_cast<short>(n), cset);
    if (list.insline(0, &text, 0) < 0) break;
    pos += 1 + n;
  }
}

}  // namespace

void qlist::loadData(uchar cset, const char* data, uchar keepPlus) {
  clear(listText);
  if (data) {
    // The terminating zero byte is part of the data: it ends the texts.
    int32_t length = static_cast<int32_t>(std::strlen(data)) + 1;
    loadtexts(*this, cset, reinterpret_cast<const uchar*>(data), length, keepPlus);
  }
  setcurline(1);
}

short qlist::loadData(uchar cset, const uchar* data, int32_t length, uchar keepPlus, uchar clearFirst) {
  if (clearFirst) clear(listText);
  loadtexts(*this, cset, data, length, keepPlus);
  return setcurline(1);
}

short qlist::buildtable(handle& search, stfldtype* sortFields, int32_t& table, uchar breakAllowed) {
  table = 0;
  if (short err = ensure()) return err;
  short err = 0;
  lsttable* made = new (std::nothrow) lsttable(mList, search, sortFields, breakAllowed, err);
  if (!made) return kErrNoMemory;
  if (err) {
    delete made;
    return err;
  }
  int32_t number = tablenumbers().next();
  tables().add(made, number);
  table = number;
  return 0;
}

short qlist::fetch(int32_t& table, fpmode mode, uchar flag, int32_t& line) {
  if (table == 0 || !isvalid()) return kErrNoMoreLines;
  lsttable* t = tableof(table);
  if (!t) return kErrNoMoreLines;
  return t->fetch(mList, mode, flag, line);
}

void qlist::disposetable(int32_t& table) {
  if (table == 0) return;
  lsttable* t = tableof(table);
  if (!t) return;
  tables().remove(t);
  delete t;
}
