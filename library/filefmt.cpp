// The file class record: its header row, fields, indexes, connections,
// disk usage estimate and notation attributes.

#include "library/filefmt.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/util/linktab.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attops.h"
#include "engine/notation/linktab.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/tqiappfmthooks.h"
#include "platform/errors.h"

namespace {


// Field default modes: bit 1 starts a new record's value as null, bit 0
// forbids null values.
constexpr fdmtype kModeInitNull = 2;
constexpr fdmtype kModeNoNulls = 1;

rdeftype* newdef() {
  short err = 0;
  auto* d = new (std::nothrow) rdeftype(err);
  if (!d || err) merror();
  return d;
}

// The header row of a file class (built once, never freed).
rdeftype* headdef() {
  static rdeftype* def = [] {
    rdeftype* d = newdef();
    for (short n = kFileHeadColumns; n >= 1; --n) {
      finfotype f;
      f.type = n == kFileHeadConnections ? kList : kInteger;
      d->setfinfo(n, f);
      str255 name("H", kCsetNative);
      name.concat(static_cast<uchar>('0' + n), kCsetNative);
      d->setname(n, name);
    }
    d->buildnameind();
    return d;
  }();
  return def;
}

// The lines of the connection list: one column, the parent's class number.
// Kept as a number: a field reference column stores no bytes of its own in
// a row, so the connections would not survive a save.
rdeftype* conndef() {
  static rdeftype* def = [] {
    rdeftype* d = newdef();
    finfotype f;
    f.type = kInteger;
    d->setfinfo(1, f);
    d->setname(1, str255("C1", kCsetNative));
    d->buildnameind();
    return d;
  }();
  return def;
}


// The number of index blocks for n records with keys of k bytes.
int64_t calcind(int64_t n, int32_t k) { return n * 13 / ((510 / k) * 8) + 1; }

// The estimate in bytes: truncated, capped, rounded up to a thousand.
int32_t roundbytes(double bytes) {
  double t = std::trunc(bytes);
  if (t > 1000000000.0) t = 1000000000.0;
  if (t < 0) t = 0;
  const auto v = static_cast<int64_t>(t);
  return static_cast<int32_t>((v + 999) / 1000 * 1000);
}

// Where the base class puts its error when the caller gave no pointer: the
// base class would end the program, a file class reports it instead.
short* errorsink(short* error) {
  thread_local short unused = 0;
  return error ? error : &unused;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

filefmt::filefmt(const fmtref& cls, short* error) {
  short built = 1;
  if (tqappfileStd* lib = tqappfileStd::openstore(cls.app)) {
    built = lib->load(cls.cls, mHeld, 1);
    if (built == 0 && mHeld) {
      mRow = mHeld.get();
      mApp = cls.app;
      mRef = cls;
      if (getfmtty() != kFmtFile) built = 1;
    } else if (built == 0) {
      built = 1;
    }
  }
  if (built) {
    if (mHeld) lib_unload();
    mRow = nullptr;
  }
  start(error, built);
}

filefmt::filefmt(appfmt& source, uchar flag, short* error) : appfmt(source, flag, error) {
  start(error, row() ? 0 : 1);
}

filefmt::filefmt(handle& record, tqappfile* library, short* error)
    : appfmt(record, library, kFmtFile, errorsink(error)) {
  const short base = *errorsink(error);
  start(error, row() ? 0 : (base ? base : 1));
}

filefmt::filefmt(const filefmt& other)
    : appfmt(other), mHeld(other.mHeld), mRdef(other.mRdef), mInd(other.mInd), mError(other.mError) {
  if (mHeld) {
    if (tqappfileStd* lib = tqappfileStd::openstore(mRef.app)) {
      std::shared_ptr<crbtype> again;
      lib->load(mRef.cls, again, 1);
    }
  }
}

filefmt::~filefmt() {
  if (mHeld) lib_unload();
}

void filefmt::lib_unload() {
  if (tqappfileStd* lib = tqappfileStd::openstore(mRef.app)) lib->unload(mRef.cls);
  mHeld.reset();
}

bool filefmt::operator==(const filefmt& other) const {
  return mFld == other.mFld && mRef.app == other.mRef.app && mRef.cls == other.mRef.cls;
}

void filefmt::start(short* error, short built) {
  mFld = 0;
  mInd = 0;
  mRdef = nullptr;
  // A class that cannot be read is an error for the caller; the object
  // then reads as a class without a record.
  mError = built ? built : initfmt();
  if (mError) {
    mRdef = nullptr;
    if (mOwns) release();
    mRow = nullptr;
  }
  if (error) *error = mError;
}

crbtype* filefmt::head() {
  if (!row()) return nullptr;
  const uchar altered = row()->isaltered();
  fldval* v = nullptr;
  row()->getfvalp(kFmtColHeader, v, 0);
  if (!v) return nullptr;
  // Stored without its definition: the file class gives it one.
  short err = 0;
  crbtype* h = headrowof(v, headdef(), kFileHeadColumns, err);
  if (err) return nullptr;
  row()->setaltered(altered);
  return h;
}

short filefmt::initfmt() {
  if (!row()) return 0;
  const uchar altered = row()->isaltered();
  fldval* v = nullptr;
  row()->getfvalp(kFmtColFileFields, v, 0);
  if (!v) return kErrClassRowNotLoaded;
  // A file class always has a definition, even before its first field.
  mRdef = v->getrdef(0, 0);
  row()->setaltered(altered);
  crbtype* h = head();
  if (!h) return kErrClassRowNotLoaded;
  if (h->getlong(kFileHeadInit) == 0) {
    h->setlong(kFileHeadInit, 1);
    h->setlong(kFileHeadEstimate, kFileInitialEstimate);
    h->setlong(kFileHeadMode, 0);
    tqappfileStd* lib = tqappfileStd::openstore(mRef.app);
    if (lib && lib->isreadonly()) {
      // A read-only library cannot take the stamp: the class reads as
      // stamped, and nothing is left waiting to be saved.
      row()->setaltered(altered);
    } else {
      setalt(kFmtColHeader);
      save(1);
    }
  }
  return 0;
}

void filefmt::changed() {
  if (mRdef) mRdef->changed = 1;
  setalt(kFmtColFileFields);
}

// ---------------------------------------------------------------------------
// Saving, checking, link tables

short filefmt::save(uchar doSave) {
  if (mRdef) {
    short last = mRdef->fldcnt();
    while (last > 0 && mRdef->isempty(last)) --last;
    if (last < mRdef->fldcnt()) {
      for (short n = mRdef->fldcnt(); n > last; --n) mRdef->deleet(n);
      if (mFld > last) mFld = 0;
      changed();
    }
  }
  tqappfileStd* lib = tqappfileStd::openstore(mRef.app);
  if (!doSave || !lib || mRef.cls <= 0) return 0;
  return lib->save(mRef.cls, nullptr);
}

void filefmt::check(uchar doSave) {
  if (mRdef) mRdef->buildnameind();
  if (doSave) save(1);
}

short filefmt::applylinktab(linktabtype& table, uchar) {
  if (!row()) return 0;
  lsttype* list = connections(0);
  if (list) {
    locptype loc;
    loc.setfref(mRef.app, mRef.cls);
    int32_t olds[kFileMaxConnections];
    int32_t news[kFileMaxConnections];
    short count = 0;
    for (int32_t line = 1; line <= list->linecnt() && count < kFileMaxConnections; line++) {
      int32_t fn = connectionat(list, line);
      const int32_t old = fn;
      uchar moved = 0;
      ::applylinktab(loc, fn, table, moved);
      if (moved && fn != old) {
        olds[count] = old;
        news[count] = fn;
        ++count;
      }
    }
    for (short i = 0; i < count; i++) setconnection(olds[i], 0);
    // A parent that no longer exists (mapped to 0) is no connection.
    for (short i = 0; i < count; i++)
      if (news[i] != 0) setconnection(news[i], 1);
  }
  if (mRef.cls <= 0 || !tqappfile::isvalid(mRef.app)) return 0;
  return instfmt(mRef).applylinktab(table, 1);
}

// ---------------------------------------------------------------------------
// Fields

void filefmt::setnum(short n) {
  if (!mRdef || n < 1 || n > kFileMaxFields) {
    mFld = 0;
    return;
  }
  if (mRdef->fldcnt() < n) {
    for (short k = mRdef->fldcnt() + 1; k <= n; ++k) mRdef->setname(k, str255());
    changed();
  }
  mFld = mRdef->fldcnt() >= n ? n : 0;
}

bool filefmt::next() {
  if (!mRdef || mFld >= mRdef->fldcnt()) {
    mFld = 0;
    return false;
  }
  ++mFld;
  return true;
}

bool filefmt::prev() {
  if (!mRdef) {
    mFld = 0;
    return false;
  }
  mFld = mFld == 0 ? mRdef->fldcnt() : static_cast<short>(mFld - 1);
  return mFld > 0;
}

bool filefmt::findname(const strxxx& name) {
  mFld = 0;
  if (!mRdef) return false;
  const uchar nocase = tqappfile::isvalid(mRef.app) && mRef.app->senFieldSearch() ? 0 : 1;
  short n = 0;
  if (!mRdef->findname(name, n, nocase)) return false;
  mFld = n;
  return true;
}

short filefmt::getfcnt() { return mRdef ? mRdef->fldcnt() : 0; }

void filefmt::deleet() {
  if (!hasfield()) return;
  mRdef->deleet(mFld);
  changed();
  if (mFld > mRdef->fldcnt()) mFld = 0;
}

void filefmt::getname(strxxx& name) {
  name.clear();
  if (hasfield()) mRdef->getname(mFld, name);
}

void filefmt::setname(const strxxx& name) {
  if (!hasfield()) return;
  mRdef->setname(mFld, name);
  changed();
}

void filefmt::getdesc(strxxx& desc) {
  desc.clear();
  if (hasfield()) mRdef->getdesc(mFld, desc);
}

void filefmt::setdesc(const strxxx& desc) {
  if (!hasfield()) return;
  mRdef->setdesc(mFld, desc);
  changed();
}

void filefmt::getclass(strxxx& name) {
  name.clear();
  if (hasfield()) mRdef->getclass(mFld, name, 0);
}

void filefmt::setclass(const strxxx& name) {
  if (!hasfield()) return;
  mRdef->setclass(mFld, name);
  changed();
}

void filefmt::getfinfo(finfotype& info) {
  info = finfotype{};
  if (!hasfield()) return;
  mRdef->getfinfo(mFld, info);
  if (info.type < fftNone) info.type = kCharacter;
  info.indexed = 0;
  info.indexlength = 0;
  if (info.type == kSequence) {
    info.indexed = 1;
    return;
  }
  if (const short ind = mRdef->getindforxn(mFld)) {
    short field = 0, length = 0, start = 0;
    uchar upper = 0, nonull = 0;
    mRdef->getindlev(ind, 1, field, length, start, upper, nonull);
    info.indexed = 1;
    info.indexlength = length;
  }
}

void filefmt::setfinfo(const finfotype& info) {
  if (!hasfield()) return;
  mRdef->setfinfo(mFld, info);
  const short ind = mRdef->getindforxn(mFld);
  if (info.indexed && info.type != kSequence) {
    const short n = ind ? ind : static_cast<short>(mRdef->indcnt() + 1);
    if (n <= kFileMaxIndexes) mRdef->setind(n, mFld, info.indexlength, 0, 0, 0, 0);
  } else if (ind) {
    mRdef->deleetind(ind);
    if (mInd > mRdef->indcnt()) mInd = 0;
  }
  changed();
}

void filefmt::getinitnull(uchar& initiallynull, uchar& nullsallowed) {
  fdmtype mode = 0;
  if (hasfield()) mRdef->getdefmode(mFld, mode);
  initiallynull = (mode & kModeInitNull) ? 1 : 0;
  nullsallowed = (mode & kModeNoNulls) ? 0 : 1;
}

void filefmt::setinitnull(uchar initiallynull, uchar nullsallowed) {
  if (!hasfield()) return;
  fdmtype mode = 0;
  if (initiallynull) mode |= kModeInitNull;
  if (!nullsallowed) mode |= kModeNoNulls;
  mRdef->setdefmode(mFld, mode);
  changed();
}

int32_t filefmt::getfieldaccessmask() { return hasfield() ? mRdef->getfieldaccessmask(mFld) : 0; }

void filefmt::setfieldaccessmask(int32_t mask) {
  if (!hasfield()) return;
  mRdef->setfieldaccessmask(mFld, mask);
  changed();
}

short filefmt::getindfromxn(short n) {
  if (!mRdef) return 0;
  if (n == 0) n = mFld;
  return n > 0 ? mRdef->getindforxn(n) : 0;
}

// ---------------------------------------------------------------------------
// Indexes

void filefmt::setinum(short n) {
  if (!mRdef || n < 1 || n > kFileMaxIndexes) {
    mInd = 0;
    return;
  }
  if (mRdef->indcnt() < n) {
    for (short k = mRdef->indcnt() + 1; k <= n; ++k) mRdef->setindname(k, str255());
    changed();
  }
  mInd = mRdef->indcnt() >= n ? n : 0;
}

short filefmt::geticnt() { return mRdef ? mRdef->indcnt() : 0; }

void filefmt::deleetind() {
  if (!hasindex()) return;
  mRdef->deleetind(mInd);
  changed();
  if (mInd > mRdef->indcnt()) mInd = 0;
}

void filefmt::getiname(strxxx& name) {
  name.clear();
  if (hasindex()) mRdef->getindname(mInd, name);
}

void filefmt::setiname(const strxxx& name) {
  if (!hasindex()) return;
  str15 cut;
  cut.set(name);
  mRdef->setindname(mInd, cut);
  changed();
}

void filefmt::getidesc(strxxx& desc) {
  desc.clear();
  if (hasindex()) mRdef->getinddesc(mInd, desc);
}

void filefmt::setidesc(const strxxx& desc) {
  if (!hasindex()) return;
  mRdef->setinddesc(mInd, desc);
  changed();
}

short filefmt::getilev() { return hasindex() ? mRdef->getindlev(mInd) : 0; }

uchar filefmt::getiunique() { return hasindex() ? mRdef->getindunique(mInd) : 0; }

void filefmt::setiunique(uchar unique) {
  if (!hasindex()) return;
  mRdef->setindunique(mInd, unique);
  changed();
}

void filefmt::getiinfo(short level, short& field, short& length, short& start, uchar& upper) {
  field = length = start = 0;
  upper = 0;
  if (!hasindex() || level < 1 || level > getilev()) return;
  uchar nonull = 0;
  mRdef->getindlev(mInd, level, field, length, start, upper, nonull);
}

void filefmt::setiinfo(short level, short field, short length, short start, uchar upper) {
  if (!hasindex() || level < 1 || level > kRdefMaxLevels) return;
  mRdef->setindlev(mInd, level, field, length, start, upper, 0);
  changed();
}

void filefmt::delindlev(short level) {
  if (!hasindex() || level < 1 || level > getilev()) return;
  mRdef->delindlev(mInd, level);
  changed();
}

// ---------------------------------------------------------------------------
// Connections, file mode, estimate, access mask

lsttype* filefmt::connections(uchar make) {
  crbtype* h = head();
  if (!h) return nullptr;
  fldval* v = nullptr;
  h->getfvalp(kFileHeadConnections, v, make);
  if (!v) return nullptr;
  lsttype* list = v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
  if (list || !make) return list;
  short err = 0;
  list = new (std::nothrow) lsttype(listVariable, conndef(), 0, 1, err);
  if (!list) merror();
  if (err) {
    delete list;
    return nullptr;
  }
  v->setlist(list, 1, 0);
  return list;
}

int32_t filefmt::connectionat(lsttype* list, int32_t line) {
  fldval* cell = nullptr;
  list->getcvalp(line, 1, cell, 0);
  if (!cell || cell->isnull() || cell->isempty()) return 0;
  // A line written as a field reference names the parent by its file number.
  if (fldfnxn* ref = cell->getfnxnptr()) return ref->fn;
  if (cell->gettype() == fftCalculation) {
    locptype loc;
    loc.setfref(mRef.app, mRef.cls);
    fldfnxn ref;
    cell->getfnxn(loc, ref);
    return ref.fn;
  }
  return cell->getlong();
}

bool filefmt::nextconnection(short& cursor, int32_t& classnumber) {
  lsttype* list = connections(0);
  if (!list || cursor < 0 || cursor >= list->linecnt()) {
    cursor = 0;
    classnumber = 0;
    return false;
  }
  ++cursor;
  classnumber = connectionat(list, cursor);
  return true;
}

bool filefmt::isconnected(int32_t classnumber) {
  lsttype* list = connections(0);
  if (!list) return false;
  for (int32_t line = 1; line <= list->linecnt(); line++)
    if (connectionat(list, line) == classnumber) return true;
  return false;
}

bool filefmt::setconnection(int32_t classnumber, uchar on) {
  if (!row()) return false;
  lsttype* list = connections(on);
  if (!list) return !on;
  int32_t found = 0;
  for (int32_t line = 1; line <= list->linecnt() && !found; line++)
    if (connectionat(list, line) == classnumber) found = line;
  if (found && !on) {
    list->delline(found);
  } else if (!found && on) {
    // A data file slot keeps at most 12 connections: a 13th is refused
    // rather than written where the slot has no room for it.
    if (list->linecnt() >= kFileMaxConnections) return false;
    int32_t line = 0;
    if (list->insline(line) != 0 || line < 1) merror();
    fldval v;
    v.setlong(classnumber);
    list->putcval(line, 1, v);
  } else {
    return true;
  }
  crbtype* h = head();
  h->setalt(kFileHeadConnections);
  h->setaltered(1);
  setalt(kFmtColHeader);
  return true;
}

void filefmt::getfilemode(dmdtype& mode) {
  crbtype* h = head();
  mode = h ? h->getlong(kFileHeadMode) : 0;
}

void filefmt::setfilemode(dmdtype mode) {
  crbtype* h = head();
  if (!h) return;
  h->setlong(kFileHeadMode, mode);
  setalt(kFmtColHeader);
}

void filefmt::getestcnt(int32_t& count) {
  crbtype* h = head();
  count = h ? h->getlong(kFileHeadEstimate) : 0;
}

void filefmt::setestcnt(int32_t count) {
  crbtype* h = head();
  if (!h) return;
  h->setlong(kFileHeadEstimate, count);
  setalt(kFmtColHeader);
}

int32_t filefmt::getaccessmask() { return mRdef ? mRdef->accessmask : 0; }

void filefmt::setaccessmask(int32_t mask) {
  if (!mRdef) return;
  mRdef->accessmask = mask;
  changed();
}

void filefmt::estusage(int32_t count, int32_t& minbytes, int32_t& maxbytes, int32_t& minreclen,
                       int32_t& maxreclen, usageparts* parts) {
  if (count == 0) getestcnt(count);
  if (count < 0) count = 0;
  int64_t fixed = 5;
  int64_t blocks = 3;
  if (mRdef) {
    short pos = 0;
    str255 name;
    while (mRdef->nextconnection(pos, name)) {
      fixed += 4;
      blocks += calcind(count, 12);
    }
  }
  int64_t variable = 0;
  const short saved = mFld;
  const short fields = getfcnt();
  for (short n = 1; n <= fields; ++n) {
    mFld = n;
    finfotype info;
    getfinfo(info);
    if (info.isvarln()) {
      fixed += 1;
      if (info.needsfln() && info.type != kBinary && info.length <= 64000)
        variable += info.length + 3;
      else
        variable += 64006;
    } else {
      fixed += info.dataln();
    }
    if (info.indexed && info.type != kSequence) {
      int32_t k = info.needsiln() && info.indexlength > 0 ? info.indexlength : info.length;
      if (k > 75)
        k = 83;
      else if (k > 0)
        k += 8;
      if (k > 0) blocks += calcind(count, k);
    }
  }
  mFld = saved;
  blocks += calcind(count, 8);
  const int64_t minlen = (fixed + 1) / 2 * 2;
  const int64_t maxlen = (fixed + variable + 1) / 2 * 2;
  minreclen = static_cast<int32_t>(std::min<int64_t>(minlen, INT32_MAX));
  maxreclen = static_cast<int32_t>(std::min<int64_t>(maxlen, INT32_MAX));
  const double b = static_cast<double>(blocks);
  const double c = static_cast<double>(count);
  minbytes = roundbytes((b * 0.9 + (c * 1.1 * static_cast<double>(minlen) + 505) / 506) * 512);
  maxbytes = roundbytes((b * 1.1 + (c * 1.4 * static_cast<double>(maxlen) + 505) / 506) * 512);
  if (parts != nullptr) {
    parts->indexbytes = roundbytes(b * 1.1 * 512);
    parts->databytes = maxbytes - parts->indexbytes;
  }
}

// ---------------------------------------------------------------------------
// The record definition

rdeftype* filefmt::getrdef(uchar copy) {
  if (!mRdef) return nullptr;
  // The connections as the class record keeps them, by number, named.
  const uchar was = mRdef->changed;
  mRdef->deleetallconn();
  if (tqappfile::isvalid(mRef.app)) {
    short cursor = 0;
    int32_t n = 0;
    while (nextconnection(cursor, n)) {
      if (!((n >= 1 && n <= 99) || (n >= 256 && n <= tqappfileStd::kClassFile))) continue;
      str255 name;
      instfmt::getclassname(fmtref{mRef.app, n}, name);
      if (!name.empty()) mRdef->setconnection(name, 1);
    }
  }
  mRdef->changed = was;
  if (!copy) return mRdef;
  rdeftype* dup = copyrdef(mRdef);
  if (!dup) merror();
  return dup;
}

void filefmt::setrdef(rdeftype* def, uchar) {
  if (!row() || !def) return;
  rdeftype* stored = copyrdef(def);
  if (!stored) merror();
  fldval* v = getfvalp(kFmtColFileFields, 1);
  v->setrdef(stored, 1);
  mRdef = stored;
  if (mFld > mRdef->fldcnt()) mFld = 0;
  if (mInd > mRdef->indcnt()) mInd = 0;
  setalt(kFmtColFileFields);
}

// ---------------------------------------------------------------------------
// Notation

bool filefmt::headattrib(tqitemref* item, short attnum, short op, short flag, valpasstype& params, fldval& result) {
  if (flag != 0 || (attnum != kAttAccessMask && attnum != kAttribFileMode)) return false;
  if (op == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (op == kOpGet) {
    if (attnum == kAttAccessMask) {
      result.setlong(getaccessmask());
    } else {
      dmdtype mode = 0;
      getfilemode(mode);
      result.setconstant(kConstDataModeFirst, kConstDataModeLast, mode);
    }
    return true;
  }
  if (op != kOpAssign) return false;
  fldval v;
  parm1(item, params, v);
  if (attnum == kAttAccessMask) {
    // The class item's answer has the data file browser recheck the slots
    // of the class once the change is saved.
    setaccessmask(v.getlong());
    result.setlong(1);
    return true;
  }
  uchar ok = 0;
  const int32_t mode = v.getlong(kConstDataModeFirst, kConstDataModeLast, &ok);
  if (ok) setfilemode(mode);
  result.setlong(ok ? 1 : 0);
  return true;
}

namespace {

std::atomic<reorgcheckproc> gReorgCheck{nullptr};

// What the class item asks of a file class's header (the access mask and
// the file mode): an assignment is saved at once, as every change the item
// makes to a class is; one the library cannot keep fails (0) and the class
// in memory goes back to what the library holds. A changed access mask
// then has the data file browser recheck the slots of the class.
bool answerhead(const fmtref& cls, short a, short b, short c, valpasstype& vp, fldval& result) {
  short err = 0;
  filefmt fmt(cls, &err);
  if (err) return false;
  const int32_t mask = fmt.getaccessmask();
  dmdtype mode = 0;
  fmt.getfilemode(mode);
  if (!fmt.headattrib(vp.item, a, b, c, vp, result)) return false;
  if (b != kOpAssign || result.getlong() == 0) return true;
  if (fmt.save(1) != 0) {
    fmt.setaccessmask(mask);
    fmt.setfilemode(mode);
    result.setlong(0);
    return true;
  }
  if (a == kAttAccessMask)
    if (const reorgcheckproc check = gReorgCheck.load()) check(cls.app, cls.cls);
  return true;
}

const bool gInstalled = [] {
  setheadattribanswer(kFmtFile, &answerhead);
  return true;
}();

}  // namespace

reorgcheckproc setreorgcheck(reorgcheckproc proc) { return gReorgCheck.exchange(proc); }

namespace {
std::atomic<fileclasschangeproc> gFileClassChange{nullptr};
}  // namespace

fileclasschangeproc setfileclasschange(fileclasschangeproc proc) { return gFileClassChange.exchange(proc); }

void fileclasschanged(tqappfile* library) {
  if (const fileclasschangeproc tell = gFileClassChange.load()) tell(library);
}
