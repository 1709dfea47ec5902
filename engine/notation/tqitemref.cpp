// The notation item base (tqitemref): where live items keep their
// idents, the base's virtual defaults, the chain of parents, attribute
// requests, names, and the forwarders to the token form and the parser.

#include "engine/notation/tqitemref.h"

#include <cassert>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/itemlive.h"
#include "engine/notation/notparse.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/unlisted.h"
#include "engine/notation/valpass.h"
#include "platform/errors.h"

// Both flags are only touched by the stack that holds the execution turn
// (see threadCritical).
uchar inattribs = 0;
uchar gResolveRowVars = 0;
uchar tqitemref::canshowfldno = 0;
uchar tqitemref::untokextfiles = 0;

namespace {

// The live items and the counter their identity numbers come from. Kept for
// the whole run (never destroyed), so that items deleted during shut-down
// still find them.
itemregistry &registry() {
  static itemregistry *r = new itemregistry;
  return *r;
}

itemcounter &counter() {
  static itemcounter *c = new itemcounter;
  return *c;
}

// Sets a global flag for the duration of one call and restores it after,
// also when the call unwinds.
class flagscope {
public:
  flagscope(uchar &flag, uchar on) : mFlag(flag), mOld(flag) { mFlag = on; }
  ~flagscope() { mFlag = mOld; }
  flagscope(const flagscope &) = delete;
  flagscope &operator=(const flagscope &) = delete;

private:
  uchar &mFlag;
  uchar mOld;
};

// The characters of a value as text in the native set.
std::string textof(fldval &v) {
  uchar *p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetNative, p, n, lock, 0);
  return std::string(reinterpret_cast<const char *>(p),
                     p ? static_cast<size_t>(n) : 0);
}

bool isempty(fldval &v) { return v.isnull() || v.getbinlen() == 0; }

} // namespace

bool tqitemref::isinstkind(itemtype kind) {
  switch (kind) {
  case kWndopenItem:
  case kAppinstItem:
  case kRepinstItem:
  case kTaskopenItem:
  case kMenuinstItem:
  case kToolgroupinstItem:
  case kRemoteTaskopenItem:
  case kRemoteFormopenItem:
    return true;
  default:
    return false;
  }
}

void *tqitemref::operator new(size_t size) {
  void *p = itempool::take(size);
  if (p == nullptr)
    merror();
  return p;
}

void *tqitemref::operator new(size_t size, const std::nothrow_t &) noexcept {
  return itempool::take(size);
}

void tqitemref::operator delete(void *p) noexcept { itempool::give(p); }

tqitemref::tqitemref(itemtype kind, tqitemref *parent, short anum,
                     int32_t *ident)
    : mKind(kind), mParent(parent), mParentIdent(parent ? parent->mIdent : 0),
      mAnum(anum) {
  init(nullptr, ident);
}

tqitemref::tqitemref(itemtype kind, tqitemref *parent, short anum, short *table,
                     int32_t *check)
    : mKind(kind), mParent(parent), mParentIdent(parent ? parent->mIdent : 0),
      mAnum(anum) {
  init(table, check);
}

void tqitemref::init(short *table, int32_t *check) {
  mTable = table ? table : attnums::getanumattnum(mAnum);
  attnums::ensureCounted(mTable);
  mIdent = counter().next();
  if (std::atomic<int32_t> *slot = itempool::identslotnew(this)) {
    slot->store(mIdent, std::memory_order_release);
    mPooled = 1;
  } else {
    registry().add(this, mIdent);
  }
  mTag = kTag;
  if (check)
    *check = mIdent;
}

tqitemref::~tqitemref() {
  if (mMemo != nullptr)
    forgetresolution();
  // A parent still to be made has nothing to free.
  tqitemref *parent = linkvalid() ? mParent : nullptr;
  if (mPooled)
    itempool::slotof(this)->store(0, std::memory_order_release);
  else
    registry().remove(this);
  mTag = 0;
  mIdent = 0;
  cutlink();
  delete parent;
}

void tqitemref::setlastident(int32_t n) { counter().setlast(n); }

int32_t tqitemref::liveident(const tqitemref *item) {
  // An item made with new keeps its identity beside it; any other (on the
  // stack, inside another object) is entered in the registry.
  if (const std::atomic<int32_t> *slot = itempool::identslot(item))
    return slot->load(std::memory_order_acquire);
  return registry().ident(item);
}

bool tqitemref::askbeyond(tqitemref *made, short b, short c, valpasstype &vp, fldval &result) {
  if (made == nullptr)
    return false;
  const std::unique_ptr<tqitemref> beyond(new tqitemref(kPlainItem, made, b));
  return beyond->value(c, 0, 0, vp, result);
}

bool tqitemref::isvaliditem(const tqitemref *item, int32_t ident) {
  // Only a registered item is read, so the tag test never touches freed memory.
  return ident != 0 && liveident(item) == ident && item->mTag == kTag;
}

bool tqitemref::valparent() const {
  if (mLater)
    makelater();
  return isvaliditem(mParent, mParentIdent);
}

void tqitemref::setparentlater(tqappfile *lib, int32_t cls, short type) {
  assert(!linkvalid() && !mLater);
  mLater = 1;
  mLaterLib = lib;
  mLaterCls = cls;
  mLaterType = type;
}

void tqitemref::makelater() const {
  assert(mLater);  // callers ask only for a parent still to be made
  const classref cls{mLaterLib, mLaterCls};
  const short type = mLaterType;
  cutlink();
  // The items are made of what was kept, so the chain is the one the class
  // service gave when the parent was set, also for a library closed since.
  if (tqitemref *made = shellclasses().makeclassitemlater(cls, type)) {
    mParent = made;
    mParentIdent = made->mIdent;
  }
}

// --- virtual operations of the base ---

tqitemref *tqitemref::dup1(int32_t *ident) const {
  auto *copy = new tqitemref(mKind, nullptr, mAnum, attnums::attnum0, ident);
  copyflags(copy);
  return copy;
}

bool tqitemref::isequal(const locptype &loc, tqitemref *other) {
  if (other == nullptr || liveident(other) == 0)
    return false;
  if (other->mKind != mKind || other->mAnum != mAnum)
    return false;
  const bool mine = valparent();
  if (mine != other->valparent())
    return false;
  return !mine || mParent->isequal(loc, other->mParent);
}

bool tqitemref::issimplefnxn(uchar, uchar, uchar, locptype &, int32_t &fn,
                             int16_t &xn) {
  fn = 0;
  xn = 0;
  return false;
}

bool tqitemref::hascustomatt(superinst **, seqpt *, uchar) { return false; }

bool tqitemref::componentatt1(const fldval &, short, short, valpasstype &,
                              fldval &) {
  return false;
}

bool tqitemref::value1(short a, short b, short c, valpasstype &vp,
                       fldval &result) {
  if (a == kAttAttribs) {
    flagscope during(inattribs, 1);
    attribs(a, b, c, vp, result);
  } else {
    defaultvalue(a, b, c, vp, result);
  }
  return true;
}

tqitemref *tqitemref::makeattitem1(const locptype &, short anum) {
  return new tqitemref(kPlainItem, this, anum, nullptr, nullptr);
}

void tqitemref::name1(const locptype &loc, fldval &name, uchar &separate,
                      uchar &check, uchar opt) {
  separate = 1;
  if (mAnum != 0) {
    str255 text;
    getanumtext(mAnum, text);
    name.setchar(text, 0);
    check = 0;
  } else {
    value(1, 0, 0, loc, valpasstype::kAnyType, 0, nullptr, 0, name, opt);
    check = 1;
  }
}

bool tqitemref::token1(const locptype &loc, int32_t capacity, uchar *buf,
                       int32_t &len) {
  return nottokens::token1default(this, loc, capacity, buf, len);
}

// --- the chain ---

void tqitemref::setparent(tqitemref *newparent, uchar freeold) {
  // A parent still to be made is given up: nobody holds it yet.
  if (mLater)
    cutlink();
  if (newparent == mParent)
    return;
  if (freeold && valparent()) {
    if (newparent) {
      newparent->deletechild(mParent);
    } else {
      tqitemref *old = mParent;
      mParent = nullptr;
      mParentIdent = 0;
      delete old;
    }
  }
  mParent = newparent;
  mParentIdent = liveident(newparent);
}

void tqitemref::deletechild(tqitemref *from) {
  tqitemref *p = from;
  while (p != nullptr && p != this && liveident(p) != 0) {
    // A parent still to be made is not made only to be deleted.
    tqitemref *up = p->linkvalid() ? p->mParent : nullptr;
    // Cut first, so that deleting the item does not take the rest with it.
    p->cutlink();
    delete p;
    p = up;
  }
}

tqitemref *tqitemref::dup(int32_t *ident) const {
  tqitemref *copy = dup1(ident);
  if (copy == nullptr)
    return nullptr;
  assert(!copy->linkvalid() && !copy->mLater);
  if (mLater) {
    // The copy's parent is made when a walk reaches it, as this one's.
    copy->setparentlater(mLaterLib, mLaterCls, mLaterType);
    return copy;
  }
  if (valparent()) {
    tqitemref *up = mParent->dup(&copy->mParentIdent);
    if (up == nullptr) {
      delete copy;
      return nullptr;
    }
    copy->mParent = up;
  }
  return copy;
}

tqitemref *tqitemref::findparent(short lo, short hi) {
  for (tqitemref *p = this; p != nullptr; p = p->validparent())
    if (p->mAnum >= lo && p->mAnum <= hi)
      return p;
  return nullptr;
}

tqitemref *tqitemref::findparent(itemtype kind) {
  for (tqitemref *p = this; p != nullptr; p = p->validparent())
    if (p->mKind == kind)
      return p;
  return nullptr;
}

bool tqitemref::operator!() const {
  // A class item still to be made above stands for an object.
  for (const tqitemref *p = this; p != nullptr; p = p->validparent())
    if (p->mKind != kPlainItem || p->mLater)
      return false;
  return true;
}

bool tqitemref::isemptyitem(const locptype &) const {
  return mKind == kPlainItem && mAnum == 0 && !valparent();
}

tqitemref *tqitemref::makeattitem(const locptype &loc, short anum,
                                  uchar check) {
  if (check && mAnum != kAttParmref && mAnum != kAttSendallMember &&
      !hascustomatt(nullptr, nullptr, 0)) {
    bool found = false;
    // The entries up to the terminator, whether or not the table was counted.
    for (const short *t = mTable ? mTable + 1 : nullptr;
         t != nullptr && *t != 0; ++t)
      if (*t == anum) {
        found = true;
        break;
      }
    // Or one the item answers though its list leaves it out.
    const short *unlisted = found ? nullptr : unlistedattnums(mKind);
    for (const short *t = unlisted ? unlisted + 1 : nullptr; t != nullptr && *t != 0; ++t)
      if (*t == anum)
        found = true;
    if (!found)
      return nullptr;
  }
  return makeattitem1(loc, anum);
}

bool tqitemref::builtinonly() const {
  for (const tqitemref *p = this; p != nullptr; p = p->validparent()) {
    if (p->mAnum == kAttBuiltinonly)
      return true;
    // The class chain still to be made above names no attribute 26.
    if (p->mLater)
      return false;
  }
  return false;
}

// --- attribute requests ---

namespace {

// Walks a request up through the plain attribute items, shifting each
// one's number into the path, and gives the item that answers.
tqitemref *shiftpath(tqitemref *item, short &a, short &b, short &c,
                     bool stopAfterGroup) {
  while (item->kind() == tqitemref::kPlainItem && item->anum() != 0 && c == 0) {
    tqitemref *up = item->validparent();
    if (up == nullptr)
      break;
    const short n = item->anum();
    if (n != tqitemref::kAttBuiltinonly) {
      c = b;
      b = a;
      a = n;
    }
    item = up;
    if (stopAfterGroup && n == tqitemref::kAttAttribs)
      break;
  }
  return item;
}

} // namespace

bool tqitemref::value(short a, short b, short c, valpasstype &vp,
                      fldval &result) {
  tqitemref *answering = shiftpath(this, a, b, c, false);
  vp.item = this;
  return answering->value1(a, b, c, vp, result);
}

[[gnu::hot]] valpasstype tqitemref::passing(const locptype &loc, ffttype type,
                               short subtype, uchar *parms, int32_t parmlen,
                               uchar opt) {
  threadDMvars::current().currloc = loc;
  valpasstype vp(this, loc, parms, parmlen);
  vp.exptype = type;
  vp.expsubtype = subtype;
  vp.option = opt;
  return vp;
}

bool tqitemref::value(short a, short b, short c, const locptype &loc,
                      ffttype type, short subtype, uchar *parms,
                      int32_t parmlen, fldval &result, uchar opt) {
  valpasstype vp = passing(loc, type, subtype, parms, parmlen, opt);
  tqitemref *answering = shiftpath(this, a, b, c, true);
  return answering->value1(a, b, c, vp, result);
}

// --- names ---

void tqitemref::name(const locptype &loc, fldval &name, uchar check,
                     uchar opt) {
  name.setempty(kCharacter, 0);
  uchar separate = 0, wantcheck = 0;
  name1(loc, name, separate, wantcheck, opt);
  if (check && wantcheck)
    checkgoodname(name);
}

void tqitemref::fullname(const locptype &loc, fldval &text, uchar opt,
                         uchar showhidden, uchar clear) {
  if (!fullname1(loc, text, opt, showhidden, clear)) {
    static const uchar kDead[] = {'#', '?', '?', '?'};
    text.setchar(kCsetNeutral, kDead, 4, 0);
  }
}

bool tqitemref::fullname1(const locptype &loc, fldval &text, uchar opt,
                          uchar showhidden, uchar clear) {
  if (clear)
    text.setempty(kCharacter, 0);
  auto identpart = [&](fldval &out) {
    flagscope during(canshowfldno, 1);
    value(kAttIdent, 0, 0, loc, valpasstype::kAnyType, 0, nullptr, 0, out, opt);
    out.ctoCharacter(0, 0);
  };
  if (valparent()) {
    if (!mParent->fullname1(loc, text, opt, showhidden, 0))
      return false;
    if (!showhidden && mImplied)
      return true;
    fldval part;
    part.setempty(kCharacter, 0);
    uchar separate = 1;
    if (mBynumber) {
      // An ident stands in for the item's name, so it is separated as one.
      identpart(part);
    } else {
      uchar check = 0;
      name1(loc, part, separate, check, opt);
      if (check)
        checkgoodname(part);
    }
    // A shown attribute item without a name cannot be written.
    if (isempty(part))
      return !(mAnum != 0 && !mBynumber);
    if (separate && !isempty(text))
      text.concat(&sepch, 1, kCsetNative);
    text.concat(part);
    return true;
  }
  if (!(clear || showhidden || !mImplied))
    return true;
  if (mBynumber)
    identpart(text);
  else
    name(loc, text, 1, opt);
  return true;
}

bool tqitemref::isgoodname(const uchar *p, int32_t n) {
  bool digitfirst = false;
  for (int32_t i = 0; i < n; ++i) {
    const uchar ch = p[i];
    if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch >= 128 ||
        ch == '#' || ch == '_' || ch == '?' || ch == '$' || ch == '%') {
      if ((ch == '$' && i == 0) || digitfirst)
        return false;
    } else if (ch >= '0' && ch <= '9') {
      if (i == 0)
        digitfirst = true;
    } else if (ch == ' ') {
      if (i == 0 || i == n - 1)
        return false;
    } else {
      return false;
    }
  }
  return true;
}

void tqitemref::checkgoodname(fldval &name) {
  const std::string text = textof(name);
  if (isgoodname(reinterpret_cast<const uchar *>(text.data()),
                 static_cast<int32_t>(text.size())))
    return;
  str15 quote;
  quote.assign(dslash);
  quote.convcset(kCsetNative);
  // A name that holds the marker, or whose end runs into the closing one
  // (a name ending in "/"), would end its quote early: it takes the strict
  // quote, whose closing marker is followed by a byte no name holds.
  const std::string marker(reinterpret_cast<const char *>(quote.chars()),
                           static_cast<size_t>(quote.len()));
  if (!marker.empty() && (text + marker).find(marker) != text.size())
    quote.concat(static_cast<uchar>(notparse::kStrictQuote), kCsetNative);
  const short sub = name.getsubtype();
  name.setchar(kCsetNative, quote.chars(), quote.len(), sub);
  name.concat(reinterpret_cast<const uchar *>(text.data()),
              static_cast<int32_t>(text.size()), kCsetNative);
  name.concat(quote.chars(), quote.len(), kCsetNative);
}

// --- services that read the chain ---

tqchan *tqitemref::getchan() const {
  // The nearest data file item up the path names its channel while the
  // file is open; the current data file's attribute names the thread's.
  for (const tqitemref *p = this; p != nullptr; p = p->validparent()) {
    if (p->kind() == kDatafileItem) {
      const auto *file = dynamic_cast<const tqiDatafile *>(p);
      return file != nullptr ? file->channel() : nullptr;
    }
    if (p->anum() == tqiRoot::kThisDatafile)
      return threadGMvars::current().curdata;
  }
  return nullptr;
}

void tqitemref::getLocp(locptype &loc, uchar notask) {
  for (tqitemref *p = this; p != nullptr; p = p->validparent()) {
    loc = locptype{};
    if (p->locp1(loc, notask)) return;
  }
  loc = locptype{};
}

bool tqitemref::locp1(locptype &, uchar) { return false; }

void tqitemref::setinstlocp(const locptype &) {
  // Variable items do not yet carry a variable kind to re-bind.
}

void tqitemref::getFnAndApp(int32_t &fn, tqappfile *&lib) {
  fn = 0;
  lib = nullptr;
}

// The list lookups (getlstelem, getlststuff) are with the list items, in
// tqilist.cpp.

namespace {
// The parameter reference item: one per thread, as each method stack runs
// on its own thread.
thread_local tqitemref *tParmref = nullptr;
} // namespace

tqitemref *tqitemref::setparmrefitem(tqitemref *item) {
  tqitemref *previous = tParmref;
  tParmref = item;
  return previous;
}

tqitemref *tqitemref::getparmrefitem() { return tParmref; }

void tqitemref::getanumtext(short n, strxxx &out) {
  attnums::getanumtext(n, out);
}

// --- token and text forms: the token form and the parser do the work ---

bool tqitemref::fulltoken(const locptype &loc, int32_t capacity, uchar *buffer,
                          int32_t &length, uchar trySimple) {
  return nottokens::fulltoken(this, loc, capacity, buffer, length, trySimple);
}

bool tqitemref::addtoken(const locptype &loc, int32_t capacity, uchar *buf,
                         int32_t &len, ntytype kind, const uchar *data,
                         int32_t datalen, uchar hidden, uchar byident) {
  return nottokens::addtoken(loc, capacity, buf, len, kind, data, datalen,
                             hidden, byident);
}

bool tqitemref::addtoken(const locptype &loc, int32_t capacity, uchar *buf,
                         int32_t &len, ntytype kind, int32_t number,
                         uchar hidden, uchar byident) {
  return nottokens::addtoken(loc, capacity, buf, len, kind, number, hidden,
                             byident);
}

bool tqitemref::setfromtoken(tqitemref *&out, const locptype &loc,
                             const uchar *text, int32_t position,
                             int32_t &end) {
  return nottokens::setfromtoken(out, loc, text, position, end);
}

void tqitemref::examtoken(const locptype &loc, const uchar *buf, int32_t pos,
                          int32_t &end, hptr &exam) {
  nottokens::examtoken(loc, buf, pos, end, exam);
}

bool tqitemref::nexttoken(const locptype &loc, const uchar *tokens,
                          int32_t &pos, int32_t n, ntytype &type, uchar &flag,
                          uchar &b, int32_t &off, int32_t &len) {
  return nottokens::nexttoken(loc, tokens, pos, n, type, flag, b, off, len);
}

int16_t tqitemref::reencodeToken(const locptype &loc, ntytype type,
                                 const uchar *token, int32_t len, uchar flag,
                                 uchar b, const uchar *classes, bsfldval *out) {
  return out ? nottokens::reencodeToken(loc, type, token, len, flag, b, classes,
                                        *out)
             : nottokens::kErrUnreadable;
}

int16_t tqitemref::outputToken(ntytype kind, uchar hidden, uchar byident,
                               const uchar *data, int32_t datalen,
                               bsfldval &out) {
  return nottokens::outputToken(kind, hidden, byident, data, datalen, out);
}

int16_t tqitemref::setfromfullname(tqitemref *start, tqitemref *&result,
                                   const locptype &loc, uchar charset,
                                   const uchar *text, int32_t pos, int32_t &end,
                                   const strxxx *terminators, int32_t &errstart,
                                   int32_t &errend, uchar needsdollar) {
  return notparse::setfromfullname(start, result, loc, charset, text, pos, end,
                                   terminators, errstart, errend, needsdollar);
}

int16_t tqitemref::setfromfullname(tqitemref *parent, tqitemref *&out,
                                   const locptype &loc, uchar cset,
                                   const uchar *text, int32_t start,
                                   int32_t &position, int32_t &errpos,
                                   int32_t &errlen, uchar simpleDone) {
  // A path in calculation text ends where a name of the calculation would:
  // at an operator, a closing bracket, the parameter separator, a closing
  // square bracket, or the marker of a doubled separator.
  str255 stops;
  for (const char *p = kNameStopSet; *p; ++p)
    stops.concat(static_cast<uchar>(*p == ',' ? fsch : *p), kCsetNative);
  stops.concat(static_cast<uchar>(']'), kCsetNative);
  stops.concat(static_cast<uchar>(31), kCsetNative);
  return notparse::setfromfullname(parent, out, loc, cset, text, start,
                                   position, &stops, errpos, errlen,
                                   simpleDone);
}

tqitemref *tqitemref::findfromname(tqitemref *&parent, const locptype &loc,
                                   fldval &name, uchar searchomitted,
                                   uchar quoted, uchar flag) {
  return notparse::findfromname(parent, loc, name, searchomitted, quoted, flag);
}

tqitemref *tqitemref::findfromname(tqitemref *&parent, const locptype &loc,
                                   bsfldval &name, uchar searchomitted,
                                   uchar quoted, uchar flag) {
  return notparse::findfromname(parent, loc, name, searchomitted, quoted, flag);
}

bool tqitemref::isrootname(fldval &name) { return notparse::isrootname(name); }

short tqitemref::isrefname(fldval &name) { return notparse::isrefname(name); }

bool tqitemref::nextmatchname(tqitemref *&, const locptype &, uchar,
                              const uchar *, int32_t, uchar) {
  return false;
}

bool tqitemref::setsimplefnxn(tqitemref *&out, const locptype &loc, int32_t fn,
                              int16_t xn) {
  // An empty reference names no variable.
  if (fn == 0) {
    out = nullptr;
    return false;
  }
  out = tqiVar::make(loc, fn, xn, nullptr, 0);
  return out != nullptr;
}
