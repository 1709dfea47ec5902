// The class record: the class row's definition, making and checking rows
// from stored bytes, the class types, field rows, the inheritance columns,
// the file table and the system table block.

#include "library/appfmt.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/linktab.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "library/codefmt.h"
#include "library/fixeddefs.h"
#include "platform/errors.h"

uchar appfmt::inremfiletab = 0;

namespace {

constexpr int32_t kFileTabLimit = 1073737727;
constexpr int32_t kOldFmtMin = 24;  // a system table block shorter than this is replaced
constexpr int32_t kOldFmtSize = 44;
constexpr short kTypeNameFirst = 13040;
constexpr short kRemoteNameFirst = 13022;

// The data type of each class row column (index = column).
struct coltype {
  ffttype type;
  short subtype;
};
constexpr coltype kCols[kFmtColumns + 1] = {
    {fftNone, 0},
    {kInteger, 32},            // 1 class type
    {kInteger, 32},            // 2 version
    {fftRowBuffer, 0},         // 3 header row
    {kList, 0},                // 4 fields
    {kList, 0},                // 5 own methods
    {fftRecordDefinition, 0},  // 6 instance variables
    {fftRecordDefinition, 0},  // 7 file class fields
    {kList, 0},                // 8 background objects
    {kBinary, 0},              // 9
    {kBinary, 0},              // 10 system table data
    {kBinary, 0},              // 11
    {kBinary, 0},              // 12 file table
    {kBinary, 0},              // 13
    {kList, 0},                // 14 old toolbar information
    {fftRecordDefinition, 0},  // 15 class variables
    {kBinary, 0},              // 16 method name index
    {fftRecordDefinition, 0},  // 17 task variables
    {kBinary, 0},              // 18 inherited attributes
    {kBinary, 0},              // 19 superclass information
    {kList, 0},                // 20 superclass fields
    {kInteger, 0},             // 21 inherited order
    {kBinary, 0},              // 22
    {kBinary, 0},              // 23 user info
};

// Columns whose value may be of any stored type.
bool anytype(short c) { return c == 9 || c == 11 || c == 13 || c == 22 || c == kFmtColUserInfo; }

rdeftype* newdef() {
  short err = 0;
  rdeftype* d = new (std::nothrow) rdeftype(err);
  if (!d || err) merror();
  return d;
}

void setcol(rdeftype* d, short n, const char* prefix, ffttype type, short subtype) {
  finfotype f;
  f.type = type;
  f.subtype = subtype;
  f.length = 0;
  d->setfinfo(n, f);
  std::string name = prefix + std::to_string(n);
  d->setname(n, str255(name.c_str(), kCsetNative));
}

std::vector<uchar> binof(fldval* v) { return appfmt::binaryof(v); }

void putbin(fldval* v, const std::vector<uchar>& b) {
  v->setbinary(kBinary, b.data(), static_cast<int32_t>(b.size()), 0);
}

// True when the stored item of column c has a type the column can hold,
// and a list or definition in it can be read.
bool columnok(crbtype* row, short c) {
  dfttype t = 0;
  uchar* data = nullptr;
  int32_t len = 0;
  hptrlock lock;
  row->getrhandata(c, t, data, len, lock);
  if (t == 0 || anytype(c)) return true;
  const coltype& want = kCols[c];
  switch (want.type) {
    case kInteger:
      return t == dftByte || t == dftLong || t == dftShort;
    case kList: {
      if (t != dftList && t != dftRow) return false;
      if (!data || len <= 0) return true;
      std::vector<uchar> copy(data, data + len);
      short err = 0;
      lsttype* list = new (std::nothrow) lsttype(nullptr, copy.data(), len, err, 0, nullptr);
      if (!list) merror();
      delete list;
      return err == 0;
    }
    case fftRecordDefinition: {
      if (t != dftRecordDefinition) return false;
      if (!data || len <= 0) return true;
      std::vector<uchar> copy(data, data + len);
      short err = 0;
      rdeftype* def = new (std::nothrow) rdeftype(copy.data(), len, err);
      if (!def) merror();
      delete def;
      return err == 0;
    }
    case fftRowBuffer:
      return t == dftRowBuffer || t == dftBinary;
    default:
      return t == dftBinary;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// File table

bool filetabnumberok(int32_t number) {
  return (number >= 1 && number <= 99) || (number >= 256 && number <= kFileTabLimit);
}

std::vector<uchar> encodefiletab(const std::vector<filetabentry>& entries) {
  std::vector<uchar> out;
  out.reserve(100);
  for (const filetabentry& e : entries) {
    const size_t n = e.name.size() > 255 ? 255 : e.name.size();
    const uint32_t v = static_cast<uint32_t>(e.number);
    out.push_back(static_cast<uchar>(v >> 24));
    out.push_back(static_cast<uchar>(v >> 16));
    out.push_back(static_cast<uchar>(v >> 8));
    out.push_back(static_cast<uchar>(v));
    out.push_back(static_cast<uchar>(n));
    out.insert(out.end(), e.name.begin(), e.name.begin() + static_cast<std::ptrdiff_t>(n));
  }
  out.insert(out.end(), 5, 0);
  return out;
}

short decodefiletab(const uchar* p, int32_t n, std::vector<filetabentry>& entries) {
  entries.clear();
  if (!p || n <= 0) return 0;
  int32_t at = 0;
  for (;;) {
    if (n - at < 5) return kErrClassRowDamaged;
    const int32_t number = static_cast<int32_t>((static_cast<uint32_t>(p[at]) << 24) |
                                                (static_cast<uint32_t>(p[at + 1]) << 16) |
                                                (static_cast<uint32_t>(p[at + 2]) << 8) | p[at + 3]);
    const int32_t len = p[at + 4];
    if (number == 0) return 0;
    if (n - at - 5 < len) return kErrClassRowDamaged;
    if (filetabnumberok(number))
      entries.push_back({number, std::string(reinterpret_cast<const char*>(p + at + 5), static_cast<size_t>(len))});
    at += 5 + len;
  }
}

// ---------------------------------------------------------------------------
// Record definitions

rdeftype* appfmt::fmtcolumns() {
  rdeftype* d = newdef();
  for (short n = kFmtColumns; n >= 1; --n) setcol(d, n, "C", kCols[n].type, kCols[n].subtype);
  d->buildnameind();
  return d;
}

rdeftype* appfmt::getfmtffmt() {
  static rdeftype* def = fixeddefs::read(fixeddefs::kClassRowDef);
  return def;
}

rdeftype* appfmt::getfldffmt() {
  static rdeftype* def = [] {
    rdeftype* d = newdef();
    for (short n = kFldColumns; n >= 1; --n) {
      switch (n) {
        case kFldColIdent: case kFldColOwner: case kFldColInherited: setcol(d, n, "F", kInteger, 0); break;
        case kFldColName: setcol(d, n, "F", kCharacter, 0); break;
        case kFldColMethods: setcol(d, n, "F", kList, 0); break;
        case kFldColDefinition: setcol(d, n, "F", fftRowBuffer, 0); break;
        default: setcol(d, n, "F", kBinary, 0); break;
      }
    }
    d->buildnameind();
    return d;
  }();
  return def;
}

short appfmt::newfmtcrb(fmtty ty, crbtype*& row) {
  row = nullptr;
  short err = 0;
  crbtype* r = new (std::nothrow) crbtype(getfmtffmt(), 0, 0, err);
  if (!r) return kErrClassNoMemory;
  if (err) {
    delete r;
    return err;
  }
  r->initrec(0);
  r->setlong(kFmtColType, ty);
  r->setlong(kFmtColVersion, kClassRowVersion);
  row = r;
  return 0;
}

short appfmt::fmtcrb(handle& h, uchar, uchar, crbtype*& row) {
  return fmtcrb(h.size() > 0 ? h.data() : nullptr, h.size() > 0 ? h.used() : 0, row);
}

short appfmt::fmtcrb(const uchar* p, int32_t n, crbtype*& row) {
  row = nullptr;
  if (!p || n < 2) return kErrClassRowDamaged;
  short err = 0;
  crbtype* r = new (std::nothrow) crbtype(getfmtffmt(), 0, 0, err);
  if (!r) return kErrClassNoMemory;
  if (err) {
    delete r;
    return err;
  }
  if (!r->setrec(p, n, 0)) {
    delete r;
    return kErrClassNoMemory;
  }
  r->recset(1);
  for (short c = 1; c <= kFmtColumns; ++c) {
    if (!columnok(r, c)) {
      delete r;
      return kErrClassRowDamaged;
    }
  }
  row = r;
  return 0;
}

bool appfmt::getfmthan(crbtype* row, handle& out) {
  if (!row) return false;
  row->recunset(0, 0);
  return row->getrec(out, 1);
}

bool appfmt::getfmthan(handle& out) {
  if (!mRow) gerror(kErrClassRowNotLoaded);
  return getfmthan(mRow, out);
}

int32_t appfmt::getlength() {
  if (!mRow) return 0;
  mRow->recunset(0, 0);
  return mRow->getreclen();
}

short appfmt::setfmt(const uchar* p, int32_t n) {
  if (!mRow) return kErrClassRowNotLoaded;
  crbtype* fresh = nullptr;
  const short err = fmtcrb(p, n, fresh);
  if (err) return err;
  mRow->swapcrb(fresh);
  delete fresh;
  mRow->setaltered(1);
  return 0;
}

// ---------------------------------------------------------------------------
// Construction

appfmt::appfmt() = default;

appfmt::appfmt(crbtype* row, uchar owns, tqappfile* app, short* error) : mApp(app), mRow(row), mOwns(row ? owns : 0) {
  if (error) *error = row ? 0 : 1;
}

appfmt::appfmt(const fmtref& ref, crbtype* row) : mRef(ref), mApp(ref.app), mRow(row) {}

appfmt::appfmt(handle& h, tqappfile* app, fmtty ty, short* error) : mApp(app) {
  short err;
  if (h.size() > 0 && h.used() > 0) {
    err = fmtcrb(h, 0, 0, mRow);
  } else {
    err = newfmtcrb(ty, mRow);
    if (!err && !getfmthan(mRow, h)) err = kErrClassNoMemory;
  }
  mOwns = mRow ? 1 : 0;
  if (error)
    *error = err;
  else if (err)
    gerror(err);
}

appfmt::appfmt(appfmt& other, uchar, short* error)
    : mRef(other.mRef), mApp(other.mApp), mRow(other.mRow), mName(other.mName) {
  if (error) *error = mRow ? 0 : 1;
}

appfmt::appfmt(const appfmt& other)
    : mRef(other.mRef),
      mApp(other.mApp),
      mFld(other.mFld),
      mGroup(other.mGroup),
      mMethod(other.mMethod),
      mRow(other.mRow),
      mOwns(0),
      mName(other.mName) {}

appfmt::~appfmt() {
  if (mOwns) delete mRow;
}

short appfmt::save(uchar doSave) {
  if (!doSave || mRef.cls <= 0) return 0;
  tqappfileStd* lib = tqappfileStd::openstore(mRef.app);
  return lib != nullptr ? lib->save(mRef.cls, nullptr) : 0;
}

short appfmt::release() {
  if (!mOwns || !mRow) return 1;
  delete mRow;
  mRow = nullptr;
  mOwns = 0;
  return 0;
}

short appfmt::applylinktab(linktabtype&, uchar) { return 0; }

void appfmt::getdefaultnamebase(short, strxxx& out) {
  out = mName;
  normalizedefaultnamebase(out);
}

namespace {
// The makers installed by the layers above, by class type.
constexpr fmtty kMakerTypes = kFmtRemoteForm + 1;
appfmt::maker gMakers[kMakerTypes] = {};
const appfmt::maker* makerof(fmtty ty) {
  return ty >= 0 && ty < kMakerTypes && gMakers[ty].fromother != nullptr ? &gMakers[ty] : nullptr;
}
}  // namespace

void appfmt::setmaker(fmtty ty, const maker& m) {
  assert(ty >= 0 && ty < kMakerTypes);
  gMakers[ty] = m;
}

bool appfmt::isclasstype(fmtty ty) {
  // 15 holds class variables, a row of its own.
  constexpr fmtty kLastRowType = 15;
  return (ty >= kFmtNone && ty <= kLastRowType) || ty == kFmtRemoteTask || ty == kFmtRemoteForm || ty == kFmtFolder;
}

appfmt* appfmt::makenew(fmtty ty, handle& h, tqappfile* app, short* error) {
  short local = 0;
  short* err = error ? error : &local;
  *err = kErrClassNoMemory;
  if (!isclasstype(ty)) {
    *err = 1;
    return nullptr;
  }
  if (const maker* m = makerof(ty)) return m->fromhandle(h, app, err);
  // The code class has a record of its own; the other kinds build the
  // class record itself until their own records (file, window, report, ...)
  // derive from it.
  appfmt* f = ty == kFmtCode ? new (std::nothrow) codefmt(h, app, err) : new (std::nothrow) appfmt(h, app, ty, err);
  if (f && *err) {
    delete f;
    return nullptr;
  }
  return f;
}

appfmt* appfmt::makenew(fmtty ty, appfmt& other, short* error) {
  short local = 0;
  short* err = error ? error : &local;
  *err = kErrClassNoMemory;
  if (!isclasstype(ty)) {
    *err = 1;
    return nullptr;
  }
  if (const maker* m = makerof(ty)) return m->fromother(other, err);
  appfmt* f = ty == kFmtCode ? new (std::nothrow) codefmt(other, 0, err) : new (std::nothrow) appfmt(other, 0, err);
  if (f && *err) {
    delete f;
    return nullptr;
  }
  return f;
}

// ---------------------------------------------------------------------------
// Class row access

fldval* appfmt::getfvalp(short column, uchar forChange) {
  if (!mRow || column < 1 || column > kFmtColumns) gerror(kErrClassRowNotLoaded);
  fldval* v = nullptr;
  mRow->getfvalp(column, v, forChange);
  if (!v) gerror(kErrClassRowNotLoaded);
  return v;
}

crbtype* appfmt::getheadcrb() {
  fldval* v = getfvalp(kFmtColHeader, 0);
  if (v->getkind() == fvRowBuffer) return v->getcrbptr(0);
  // Held as bytes (or nothing): the value becomes the row they hold, with
  // no definition of its own (the class kind's record gives it one).
  crbtype* head = v->getcrbptr(0);
  v->setcrbptr(head, 1);
  return head;
}

fmtty appfmt::getfmtty() { return mRow ? static_cast<fmtty>(mRow->getlong(kFmtColType)) : 0; }

int32_t appfmt::getversion() { return mRow ? mRow->getlong(kFmtColVersion) : 0; }

void appfmt::setalt(short column) {
  if (!mRow) return;
  mRow->setaltered(1);
  if (column > 0) mRow->setalt(column);
}

// ---------------------------------------------------------------------------
// Class types

bool appfmt::isclass(fmtty ty) { return (ty >= 1 && ty <= 13) || (ty >= 32 && ty <= 34); }

void appfmt::gettyname(fmtty ty, uchar afterDollar, uchar keepCase, strxxx& out) {
  out.setlen(0);
  short id;
  if (ty >= 1 && ty <= 13)
    id = static_cast<short>(kTypeNameFirst + ty);
  else if (ty >= 32 && ty <= 34)
    id = static_cast<short>(kRemoteNameFirst + ty);
  else
    return;
  str255 text;
  rstr(id, text);
  const std::string_view v = text.view();
  const size_t dollar = v.find('$');
  std::string part(v);
  if (dollar != std::string_view::npos) part = afterDollar ? std::string(v.substr(dollar + 1)) : std::string(v.substr(0, dollar));
  str255 s(part.c_str(), text.cset());
  if (!keepCase) s.convcase(0);
  out = s;
}

bool appfmt::nextty(fmtty& ty, uchar withSystemTables) {
  static constexpr fmtty kOrder[] = {0, 1, 5, 2, 33, 3, 4, 6, 32, 7, 8, 9, 12, 10, 34, 11, 13};
  constexpr size_t kCount = sizeof(kOrder) / sizeof(kOrder[0]);
  for (size_t i = 0; i + 1 < kCount; ++i) {
    if (kOrder[i] != ty) continue;
    const fmtty next = kOrder[i + 1];
    if (next == kFmtSystemTable && !withSystemTables) break;
    ty = next;
    return true;
  }
  ty = 0;
  return false;
}

short appfmt::getfldprocname(fmtty ty) {
  switch (ty) {
    case kFmtWindow: case kFmtMenu: case kFmtToolbar: case kFmtRemoteForm: return 300;
    case kFmtReport: return 789;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Fields

void appfmt::fixfldno(short n, short& column, int32_t& line) {
  column = 0;
  line = 0;
  if (n < 1 || n >= kFirstRuntimeField) return;
  if (n < kFirstSuperField) {
    column = kFmtColFields;
    line = n;
  } else if (n < kFirstBackground) {
    column = kFmtColSuperFields;
    line = n - kFirstSuperField;
  } else {
    column = kFmtColBackground;
    line = n - kFirstBackground;
  }
}

lsttype* appfmt::fieldlist(short column, uchar forChange) {
  if (!mRow) gerror(kErrClassRowNotLoaded);
  fldval* v = getfvalp(column, forChange);
  lsttype* list = v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
  if (list) return list;
  if (!forChange) return nullptr;
  short err = 0;
  list = new (std::nothrow) lsttype(listVariable, getfldffmt(), 0, 1, err);
  if (!list || err) merror();
  v->setlist(list, 1, 0);
  return v->getlist(0, 1, 0);
}

// A list's line count, at most the most lines a number of the caller
// names: 32767 for a 16-bit count (a query class's columns take them
// all), 8191 for the lines field numbers name (own fields, background
// objects; numbers past them name another list).
static short linesupto(const lsttype* l, int32_t most) {
  const int32_t lines = l ? l->linecnt() : 0;
  return static_cast<short>(std::min<int32_t>(lines, most));
}

short appfmt::getfldcnt(uchar second) {
  if (!mRow) return 0;
  return linesupto(fieldlist(second ? kFmtColSuperFields : kFmtColFields, 0), INT16_MAX);
}

short appfmt::getownfldcnt() {
  if (!mRow) return 0;
  return linesupto(fieldlist(kFmtColFields, 0), kFirstSuperField - 1);
}

short appfmt::getbfldcnt() {
  if (!mRow) return 0;
  return linesupto(fieldlist(kFmtColBackground, 0), kFirstSuperField - 1);
}

lsttype* appfmt::getfldcrb(short n, uchar forChange) {
  short column;
  int32_t line;
  fixfldno(n, column, line);
  if (!column || line < 1) return nullptr;
  // Only a writer makes the list longer: reading a number the class does
  // not hold finds nothing and leaves the class as it was.
  lsttype* l = fieldlist(column, forChange);
  if (!l || (l->linecnt() < line && !forChange)) return nullptr;
  if (l->linecnt() < line && l->lstexp(line, 0)) merror();
  l->setcurline(line);
  if (forChange) setalt(column);
  return l;
}

void appfmt::clearfld(short n) {
  short column;
  int32_t line;
  fixfldno(n, column, line);
  if (!column || line < 1) return;
  lsttype* l = fieldlist(column, 0);
  if (!l || line > l->linecnt()) return;
  if (line == l->linecnt())
    l->delline(line);
  else
    l->clrline(line);
  setalt(column);
}

void appfmt::getfldname(short n, strxxx& out) {
  out.setlen(0);
  if (!mRow) return;
  if (getfmtty() == kFmtFile) {
    fldval* v = getfvalp(kFmtColFileFields, 0);
    rdeftype* def = v->isnull() || v->isempty() ? nullptr : v->getrdef(0, 1);
    if (def && n >= 1 && n <= def->fldcnt()) def->getname(n, out);
    return;
  }
  short column;
  int32_t line;
  fixfldno(n, column, line);
  if (!column || column == kFmtColBackground || line < 1) return;
  lsttype* l = fieldlist(column, 0);
  if (!l || line > l->linecnt()) return;
  fldval v;
  l->getcval(line, kFldColName, kCharacter, 0, v);
  v.getchar(out, 0);
}

void appfmt::setfldname(short n, const strxxx& name) {
  lsttype* l = getfldcrb(n, 1);
  if (!l) return;
  str255 s = name;
  std::string t(s.view());
  const size_t a = t.find_first_not_of(' ');
  const size_t b = t.find_last_not_of(' ');
  t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
  fldval v;
  v.setchar(str255(t.c_str(), s.cset()), 0);
  l->putcval(l->curline(), kFldColName, v);
}

namespace {
int32_t readlong(lsttype* l, int32_t line, short col) {
  fldval v;
  l->getcval(line, col, kInteger, 0, v);
  return v.getlong();
}
}  // namespace

int32_t appfmt::getfldident(short n) {
  short column;
  int32_t line;
  fixfldno(n, column, line);
  if (!mRow || !column || line < 1) return 0;
  lsttype* l = fieldlist(column, 0);
  if (!l || line > l->linecnt()) return 0;
  return readlong(l, line, kFldColIdent);
}

void appfmt::setfldident(short n, int32_t ident) {
  short column;
  int32_t line;
  fixfldno(n, column, line);
  if (!mRow || !column || line < 1) return;
  lsttype* l = fieldlist(column, 0);
  if (!l || line > l->linecnt()) return;
  fldval v;
  v.setlong(ident);
  l->putcval(line, kFldColIdent, v);
  setalt(column);
}

short appfmt::findident(short column, int32_t ident) {
  if (!mRow) return 0;
  lsttype* l = fieldlist(column, 0);
  if (!l) return 0;
  for (int32_t i = 1; i <= l->linecnt(); ++i)
    if (readlong(l, i, kFldColIdent) == ident) return static_cast<short>(i);
  return 0;
}

short appfmt::findfld(const strxxx& name, uchar ignoreCase, uchar second) {
  if (!mRow) return 0;
  lsttype* l = fieldlist(second ? kFmtColSuperFields : kFmtColFields, 0);
  if (!l) return 0;
  str255 want = name;
  if (ignoreCase) want.convcase(1);
  for (int32_t i = 1; i <= l->linecnt(); ++i) {
    fldval v;
    l->getcval(i, kFldColName, kCharacter, 0, v);
    str255 s;
    v.getchar(s, 0);
    if (s.len() != want.len()) continue;
    if (ignoreCase) s.convcase(1);
    if (s.view() == want.view()) return static_cast<short>(second ? kFirstSuperField + i : i);
  }
  return 0;
}

namespace {

// Lines from..to of a field list moved by shift: a line whose method owner
// was its old number takes its new one.
void moveowners(lsttype* l, int32_t from, int32_t to, int32_t shift) {
  for (int32_t i = from; i <= to; ++i) {
    if (readlong(l, i, kFldColOwner) != i - shift) continue;
    fldval x;
    x.setlong(i);
    l->putcval(i, kFldColOwner, x);
  }
}

// The method groups of field lines from..8191 of a class whose methods
// are held in memory move by shift with their lines; a line deleted
// (shift -1) takes its group with it.
void movegroups(const fmtref& ref, short from, short shift) {
  if (ref.app == nullptr || ref.cls == 0 || !instfmt::isheld(ref)) return;
  instfmt view(ref);
  std::vector<short> moving;
  for (short g : view.getgroups())
    if (g >= from && g < kFirstSuperField) moving.push_back(g);
  if (shift < 0 && !moving.empty() && moving.front() == from) {
    view.dropgroup(from);
    moving.erase(moving.begin());
  }
  if (shift > 0) std::reverse(moving.begin(), moving.end());
  std::vector<instfmt::storedmethod> methods;
  std::vector<uchar> index;
  for (short g : moving) {
    if (!view.getgroup(g, methods, index)) continue;
    view.setgroup(static_cast<short>(g + shift), std::move(methods), index);
    view.dropgroup(g);
  }
}

}  // namespace

short appfmt::insertfld(short before) {
  if (!mRow) return 0;
  lsttype* l = fieldlist(kFmtColFields, 1);
  const int32_t count = l->linecnt();
  if (count + 1 >= kFirstSuperField) return 0;
  const int32_t at = before >= 1 && before <= count ? before : count + 1;
  if (l->lstexp(count + 1, at) != 0) return 0;
  moveowners(l, at + 1, count + 1, 1);
  movegroups(mRef, static_cast<short>(at), 1);
  setalt(kFmtColFields);
  return static_cast<short>(at);
}

bool appfmt::deletefld(short n) {
  if (!mRow || n < 1) return false;
  lsttype* l = fieldlist(kFmtColFields, 0);
  if (!l || n > l->linecnt() || l->delline(n) != 0) return false;
  moveowners(l, n, l->linecnt(), -1);
  movegroups(mRef, n, -1);
  setalt(kFmtColFields);
  return true;
}

int32_t appfmt::udMethod(short n) {
  if (!mRow || n < 1 || n >= kFirstSuperField) return 0;
  lsttype* l = fieldlist(kFmtColFields, 0);
  if (!l || n > l->linecnt()) return 0;
  return readlong(l, n, kFldColOwner);
}

void appfmt::udMethod(short n, int32_t v) {
  if (!mRow || n < 1 || n >= kFirstSuperField) return;
  lsttype* l = fieldlist(kFmtColFields, 0);
  if (!l || n > l->linecnt()) return;
  fldval x;
  x.setlong(v);
  l->putcval(n, kFldColOwner, x);
  setalt(kFmtColFields);
}

int32_t appfmt::udInherited(short n) {
  if (!mRow || n < 1 || n >= kFirstSuperField) return 0;
  lsttype* l = fieldlist(kFmtColFields, 0);
  if (!l || n > l->linecnt()) return 0;
  return readlong(l, n, kFldColInherited);
}

void appfmt::udInherited(short n, int32_t v) {
  if (!mRow || n < 1 || n >= kFirstSuperField) return;
  lsttype* l = fieldlist(kFmtColFields, 0);
  if (!l || n > l->linecnt()) return;
  fldval x;
  x.setlong(v);
  l->putcval(n, kFldColInherited, x);
  setalt(kFmtColFields);
}

void appfmt::getuserinfo(short n, fldval& out) {
  out.setempty(kCharacter, 0);
  short column;
  int32_t line;
  fixfldno(n, column, line);
  if (!mRow || !column || column == kFmtColSuperFields || line < 1) return;
  lsttype* l = fieldlist(column, 0);
  if (!l || line > l->linecnt()) return;
  fldval* v = nullptr;
  l->getcvalp(line, kFldColUserInfo, v, 0);
  if (v && !v->isnull()) {
    out = *v;
    out.makemine1();
  }
}

void appfmt::setuserinfo(short n, fldval& v) {
  short column;
  int32_t line;
  fixfldno(n, column, line);
  if (!mRow || !column || column == kFmtColSuperFields || line < 1) return;
  lsttype* l = fieldlist(column, 0);
  if (!l || line > l->linecnt()) return;
  l->putcval(line, kFldColUserInfo, v);
  setalt(column);
}

void appfmt::normalizedefaultnamebase(strxxx& text) {
  str255 s = text;
  s.convcase(0);
  std::string t(s.view());
  const size_t a = t.find_first_not_of(' ');
  const size_t b = t.find_last_not_of(' ');
  t = a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
  for (char& c : t) {
    const uchar u = static_cast<uchar>(c);
    const bool keep = c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || u >= 0x80;
    if (!keep) c = '_';
  }
  text = str255(t.c_str(), s.cset());
}

void appfmt::setdefaultfldname(short n) {
  if (n < 1 || n >= kFirstSuperField || !mRow) return;
  str255 base;
  getdefaultnamebase(n, base);
  const std::string name = std::string(base.view()) + "_" + std::to_string(getfldident(n));
  setfldname(n, str255(name.c_str(), base.cset()));
}

// ---------------------------------------------------------------------------
// Inheritance bookkeeping

std::vector<short> appfmt::getinherited() {
  const std::vector<uchar> b = binof(getfvalp(kFmtColInherited, 0));
  std::vector<short> out;
  for (size_t i = 0; i + 1 < b.size(); i += 2) out.push_back(static_cast<short>((b[i] << 8) | b[i + 1]));
  return out;
}

void appfmt::setinherited(const std::vector<short>& attributes) {
  std::vector<uchar> b;
  for (short a : attributes) {
    b.push_back(static_cast<uchar>(static_cast<uint16_t>(a) >> 8));
    b.push_back(static_cast<uchar>(a));
  }
  putbin(getfvalp(kFmtColInherited, 1), b);
  setalt(kFmtColInherited);
}

short appfmt::getinheritedorder() {
  if (!mRow) return 0;
  const int32_t v = mRow->getlong(kFmtColInheritedOrder);
  return v < 0 || v > 32767 ? 0 : static_cast<short>(v);
}

void appfmt::setinheritedorder(short v) {
  if (!mRow) return;
  mRow->setlong(kFmtColInheritedOrder, v);
  setalt(kFmtColInheritedOrder);
}

// ---------------------------------------------------------------------------
// File table

std::vector<uchar> appfmt::getfiletab() { return binof(getfvalp(kFmtColFileTable, 0)); }

short appfmt::addfiletab(const std::vector<filetabentry>& fileclasses) {
  linktabtype used(2);
  const short err = applylinktab(used, 0);
  if (err) return err;
  std::vector<filetabentry> entries;
  for (const filetabentry& e : fileclasses)
    if (used.get(e.number)) entries.push_back(e);
  putbin(getfvalp(kFmtColFileTable, 1), encodefiletab(entries));
  setalt(kFmtColFileTable);
  return 0;
}

short appfmt::remfiletab(uchar apply, const std::function<int32_t(const std::string&)>& lookup) {
  short err = 0;
  if (apply) {
    const std::vector<uchar> b = getfiletab();
    std::vector<filetabentry> entries;
    err = decodefiletab(b.data(), static_cast<int32_t>(b.size()), entries);
    if (!err) {
      linktabtype table(0);
      for (const filetabentry& e : entries) {
        const int32_t now = lookup ? lookup(e.name) : 0;
        if (now) table.set(e.number, now);
      }
      inremfiletab = 1;
      err = applylinktab(table, 0);
      inremfiletab = 0;
    }
  }
  putbin(getfvalp(kFmtColFileTable, 1), {});
  setalt(kFmtColFileTable);
  return err;
}

// ---------------------------------------------------------------------------
// System table data

std::vector<uchar> appfmt::getoldfmt(crbtype* row) {
  if (!row) gerror(kErrClassRowNotLoaded);
  fldval* v = nullptr;
  row->getfvalp(kFmtColSysTable, v, 0);
  std::vector<uchar> b = binof(v);
  if (static_cast<int32_t>(b.size()) >= kOldFmtMin) return b;
  b.assign(kOldFmtSize, 0);
  b[6] = 0;
  b[7] = 24;
  b[15] = 1;
  b[23] = 1;
  b.resize(26);  // the used length: 26 plus the two zero counts at 8 and 16
  row->getfvalp(kFmtColSysTable, v, 1);
  putbin(v, b);
  return b;
}

std::vector<uchar> appfmt::binaryof(fldval* v) {
  std::vector<uchar> out;
  if (!v || v->isnull() || v->isempty()) return out;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v->getbinary(p, n, lock);
  if (p && n > 0) out.assign(p, p + n);
  return out;
}

crbtype* appfmt::headrowof(fldval* v, rdeftype* def, short mincols, short& err) {
  err = 0;
  if (v->getkind() != fvRowBuffer) return v->getcrbptr(0, def, 0, 0);
  crbtype* head = v->getcrbptr(0);
  if (!head || (head->getrdef() && head->getrdef()->fldcnt() >= mincols)) return head;
  handle bytes;
  head->recunset(0, 0);
  head->getrec(bytes, 1);
  auto* fresh = new (std::nothrow) crbtype(def, 0, 0, err);
  if (!fresh) merror();
  if (err) {
    delete fresh;
    return nullptr;
  }
  fresh->recset(0);
  if (bytes.used() > 0)
    fresh->setrec(bytes, 1, 0);
  else
    fresh->initrec(0);
  v->setcrbptr(fresh, 1);
  return fresh;
}

bool appfmt::parm1(tqitemref* item, valpasstype& params, fldval& out) {
  if (item) return item->getparmval(1, params, out);
  int32_t n = 0;
  fldval* const* values = params.parmarray(n);
  if (!values || n < 1 || !values[0]) return false;
  out = *values[0];
  out.makemine1();
  return true;
}

bool gCanChangeShowAsCheckedOut(const fmtref& cls) {
  constexpr short kMiscCheckOut = 40;
  constexpr int32_t kDontAsk = 1000;
  constexpr int32_t kMsgChangeCheckedOut = 24964;
  if (!fmtref::isvalid(cls)) return false;
  fldval record;
  cls.app->getmisc(kMiscCheckOut, record);
  if (record.isnull() || record.getbinlen() == 0) return true;
  int32_t dontask = 0;
  CFGgetConfigLong(cfgCheckOutOptions, kDontAsk, dontask, 0);
  return dontask != 0 || noyesWithIcon(kMsgChangeCheckedOut, 1);
}
