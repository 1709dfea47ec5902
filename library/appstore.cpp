// The library file store: open and create, the class slot and its record
// helpers, the header object and the settings, passwords, file-level
// maintenance.

#include "library/appstore.h"
#include "library/instlib.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/data/crbitem.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/dates.h"
#include "core/iface/appsvc.h"
#include "core/util/interror.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/slotreorg.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "engine/method/instfmt.h"
#include "engine/notation/stylesvc.h"
#include "library/classdir.h"
#include "library/convert.h"
#include "library/convtext.h"
#include "library/extlibsvc.h"
#include "library/fixeddefs.h"
#include "library/fonttab.h"
#include "library/iconsvc.h"
#include "library/librepair.h"
#include "platform/errors.h"
#include "platform/ostext.h"

namespace {

constexpr int16_t kPending = 27;
constexpr int16_t kFound = 21;
constexpr int16_t kNotFound = 22;
constexpr int32_t kSeqIndex = 1;           // the index of the record sequence
constexpr short kSlotNameText = 25013;     // the class slot's name
constexpr short kMsgConvert = 508;         // may an older library be converted?
constexpr short kTextNotExtended = 13013;  // the file kept its size
constexpr short kTextShortExtend = 13014;  // the file grew less than asked ($ = blocks)
constexpr int32_t kDupChunk = 4096;
constexpr short kSettings = 64;            // columns of the settings row
constexpr short kHeadColumns = 23;         // columns of a class row
constexpr short kColHeadType = 1;
constexpr short kColHeadVersion = 2;
constexpr short kColHeadSettings = 3;
constexpr short kColHeadBlock = 9;
constexpr short kDateSubtype = 7;

// The library was damaged and has been repaired ($ the library, $ the copy);
// may a damaged library be mended ($ the library)?
constexpr short kMsgLibraryRepaired = 15120;
constexpr short kMsgRepairLibrary = 15121;

// Whether a file's first block is the header of a library of this version.
bool haslibraryheader(qfile& f) {
  uchar head[kBlockSize] = {};
  const short r = f.getlength() < kBlockSize ? kErrEndOfFile : f.read(head, 0, kBlockSize);
  return !r && head[kHdrVersion] == kVersionLibrary && head[kBlkMarker] == kMarkHeader &&
         head[kBlkMarker + 1] == kMarkHeader;
}

bool islibraryfile(const strxxx& path, filevref_struct volume) {
  qfile f;
  if (f.open(path.view(), volume, 1, 0)) return false;
  const bool library = haslibraryheader(f);
  f.close();
  return library;
}

// The errors of a library file the open found damaged (or whose header
// did not read as one).
bool isdamage(short err) { return err == kErrLibDamaged || err == kErrNotLibrary; }

// The settings items holding text (the others hold numbers).
bool textitem(short n) {
  switch (n) {
    case 1: case 30: case 36: case 37: case 39: case 41: case 42: case 47: case 53:
      return true;
    default:
      return false;
  }
}

void setcol(rdeftype* d, short n, const char* prefix, ffttype type, short subtype, int32_t length) {
  finfotype f;
  f.type = type;
  f.subtype = subtype;
  f.length = length;
  d->setfinfo(n, f);
  std::string name = prefix + std::to_string(n);
  d->setname(n, str255(name.c_str(), kCsetNative));
}

rdeftype* newdef() {
  short err = 0;
  rdeftype* d = new (std::nothrow) rdeftype(err);
  if (!d || err) merror();
  return d;
}

// The bytes of a binary value.
std::vector<uchar> binof(fldval& v) {
  std::vector<uchar> out;
  if (v.isnull()) return out;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  if (p && n > 0) out.assign(p, p + n);
  return out;
}

void putbin(fldval& v, const std::vector<uchar>& b) {
  v.setbinary(kBinary, b.data(), static_cast<int32_t>(b.size()), 0);
}

// The stored record of a row not bound to a slot.
std::vector<uchar> recordof(crbtype& row) {
  row.recunset(0, 0);
  hptr at;
  int32_t len = 0;
  row.getrec(at, len);
  std::vector<uchar> out;
  if (len > 0 && at.address()) out.assign(at.address(), at.address() + len);
  return out;
}

// A row of a definition (not owned) holding a stored record, or an empty
// record when there is none.
crbtype* rowof(rdeftype* def, const std::vector<uchar>& rec) {
  short err = 0;
  crbtype* row = new (std::nothrow) crbtype(def, 0, 0, err);
  if (!row || err) merror();
  if (rec.empty()) {
    row->initrec(0);
  } else {
    if (!row->setrec(rec.data(), static_cast<int32_t>(rec.size()), 0)) merror();
    row->recset(1);
  }
  return row;
}

// Whether a header's settings bytes are as the store writes them: none, or
// one whole record of no more items than the settings row has columns, the
// text items holding characters (or nothing) and no other item characters.
// (The other items take what their column converts a value to: numbers,
// but a date as well.) Bytes that do not read as what was written shift or
// blank the settings after them, the start-up task among them, without a
// word.
bool soundsettings(crbtype* head, const std::vector<uchar>& bytes) {
  if (bytes.empty()) return true;
  const int32_t fields = crbitem::fieldcount(bytes.data(), static_cast<int32_t>(bytes.size()));
  if (fields < 0 || fields > kSettings) return false;
  for (short n = 1; n <= kSettings; ++n) {
    dfttype t = 0;
    uchar* data = nullptr;
    int32_t len = 0;
    hptrlock lock;
    head->getrhandata(n, t, data, len, lock);
    if (t == dftNone) continue;
    const bool text = t == dftCharacter || t == dftNational;
    if (textitem(n) != text) return false;
  }
  return true;
}

void putnow(fldval& v) {
  datestamptype d;
  todate(d);
  v.setdate(d, kDateSubtype);
}

str255 slotname() {
  str255 s;
  rstr(kSlotNameText, s);
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Record definitions

rdeftype* tqappfileStd::appfilecolumns() {
  rdeftype* d = newdef();
  for (short n = kColumns; n >= 1; --n) {
    switch (n) {
      case 1: setcol(d, n, "HA", kSequence, 0, 0); break;
      case 2: case 3: setcol(d, n, "HA", kCharacter, 0, 255); break;
      case 4: setcol(d, n, "HA", kInteger, 32, 0); break;
      case 5: case 10: case 12: setcol(d, n, "HA", kInteger, 0, 0); break;
      case 6: case 7: setcol(d, n, "HA", kDate, kDateSubtype, 0); break;
      default: setcol(d, n, "HA", kBinary, 0, 0); break;
    }
  }
  const short ix = static_cast<short>(d->indcnt() + 1);
  d->setind(ix, 2, 12, 0, /*unique=*/0, /*upper=*/1, /*nonull=*/0);
  d->addindlev(ix, 4, 0, 0, /*upper=*/0, /*nonull=*/1);
  d->addindlev(ix, 5, 0, 0, /*upper=*/0, /*nonull=*/1);
  d->buildnameind();
  return d;
}

bool tqappfileStd::getappffmt(rdeftype*& out, uchar copy) {
  // Read on the main thread by the first open, never freed.
  static rdeftype* appffmt = fixeddefs::read(fixeddefs::kAppfileDef);
  if (!copy) {
    out = appffmt;
    return true;
  }
  short err = 0;
  out = new (std::nothrow) rdeftype(appffmt, err);
  if (!out || err) merror();
  return true;
}

rdeftype* tqappfileStd::headercolumns() {
  rdeftype* d = newdef();
  for (short n = kHeadColumns; n >= 1; --n)
    setcol(d, n, "C", n <= kColHeadVersion ? kInteger : kBinary, n <= kColHeadVersion ? 32 : 0, 0);
  d->buildnameind();
  return d;
}

rdeftype* tqappfileStd::headerrowdef() {
  static rdeftype* def = fixeddefs::read(fixeddefs::kHeaderRowDef);
  return def;
}

rdeftype* tqappfileStd::settingscolumns() {
  rdeftype* d = newdef();
  for (short n = kSettings; n >= 1; --n) {
    if (textitem(n))
      setcol(d, n, "M", kCharacter, 0, 255);
    else
      setcol(d, n, "M", kNumber, 0, 0);
  }
  d->buildnameind();
  return d;
}

rdeftype* tqappfileStd::settingsdef() {
  static rdeftype* def = fixeddefs::read(fixeddefs::kSettingsDef);
  return def;
}

// ---------------------------------------------------------------------------
// Life cycle

tqappfileStd::tqappfileStd() { installclasslibrary(); }

tqappfileStd::~tqappfileStd() {
  close();
  styletables().drop(this);
  // An open that failed before the file was added made the transaction
  // and left the library closed: close() had nothing to free.
  delete mTrans;
  mTrans = nullptr;
  if (mClient) dmDisconnect(mClient);
}

short tqappfileStd::open(const strxxx& path, filevref_struct volume, uchar multiuser, uchar readonly, uchar spare,
                         uchar& converted) {
  return afopen(nullptr, path, volume, multiuser, readonly, 0, 1, spare, converted, nullptr);
}

short tqappfileStd::create(const strxxx& path, filevref_struct volume, uchar multiuser, uchar& converted) {
  return afopen(nullptr, path, volume, multiuser, 0, 1, 1, 0, converted, nullptr);
}

short tqappfileStd::afopen(qfile* file, const strxxx& path, filevref_struct volume, uchar multiuser, uchar readonly,
                           uchar create, uchar, uchar, uchar& converted, fmtref*) {
  short err = openonce(file, path, volume, multiuser, readonly, create, converted);
  if (!isdamage(err) || create || readonly || file || !islibraryfile(path, volume)) return err;
  // The file the data file engine cannot read as a library may be mended
  // by its check and repair, as a data file is, and opened again: the user
  // is asked first (without anyone to ask, it is left as it is).
  str255 question;
  rstr(kMsgRepairLibrary, question);
  question.insertstr(path);
  if (!noyesText(kMsgRepairLibrary, question, 1)) return err;
  std::string copy;
  const int16_t mended = repairlibraryfile(mClient, path, volume, copy);
  const short repaired = mended == 0 ? openonce(file, path, volume, multiuser, readonly, create, converted) : 1;
  if (repaired != 0) {
    // A repair that did not make the library open leaves the file as it was.
    if (!copy.empty()) qfile::renamepath(copy, std::string(path.view()));
    return err;
  }
  str255 told;
  rstr(kMsgLibraryRepaired, told);
  told.insertstr(path);
  told.insertstr(str255(copy.c_str(), kCsetPlatform));
  okText(kMsgLibraryRepaired, told);
  return 0;
}

short tqappfileStd::openonce(qfile* file, const strxxx& path, filevref_struct volume, uchar multiuser,
                             uchar readonly, uchar create, uchar& converted) {
  // 1. A file already open is closed first.
  if (mDb) close();
  converted = 0;
  mOldVersion = 0;
  mResRef = -1;
  mMulti = multiuser ? 1 : 0;
  mReadOnly = readonly ? 1 : 0;
  mCheckSeed = 0;
  mAlwaysPrivate = 0;
  short err = 0;
  if (!mClient) err = dmConnect(mClient);
  if (err) return err;
  if (!mTrans) {
    mTrans = new (std::nothrow) tqtrans(gman, mClient, nullptr, nullptr);
    if (!mTrans) return kErrDmNoMemory;
  }
  // 2 to 4: the data file.
  bool made = false;
  err = opendata(file, path, volume, create, made);
  if (err) {
    // Only a file this call made goes (never one that was there before).
    if (made && !file) qfile::deleet(path.view(), volume);
    return err;
  }
  // 5 to 9: the class slot, the header class, the header's checks.
  err = setupslot(create);
  if (!err && create) err = writeheaderclass();
  if (!err) err = checkheader();
  // A class index that misses classes would open as a smaller library.
  if (!err && !create) err = classdir(this).checkindex();
  if (!err && mOldVersion && !mInConversion) {
    if (file) {
      err = kErrNotLibrary;  // only a library named by a path is converted (beside itself)
    } else {
      const uchar multi = multiuser;
      return convertbeside(path, volume, multi, converted);
    }
  }
  // 10. A failed open leaves the library closed, and a file it had just
  // made from a path goes.
  if (err) {
    close();
    if (create && !file) qfile::deleet(path.view(), volume);
    return err;
  }
  // A library has a name from the start: its file's, until whoever opened
  // it names it (full class names would otherwise begin with the
  // separator alone).
  if (getinternalname().empty()) setinternalname(str255(libraryname(this).c_str(), kCsetNative));
  // 11. Once open, the library's system tables, field styles and icon
  // table are loaded (a copy being converted gets them when the converted
  // library opens).
  // They are read in one step, as the open is one transaction: a shared
  // file is held still once for all the tables (so they come from the same
  // state of the file) instead of once for each table read. Nothing here
  // writes, so the step ends without writing.
  if (!mInConversion) {
    const bool held = begin() == 0;
    setupfnts(this, false);
    styletables().load(this, false);
    icontables().setup(this);
    extlibtables().load(this);
    if (held) end(0, 0);
  }
  return 0;
}

short tqappfileStd::opendata(qfile* file, const strxxx& path, filevref_struct volume, uchar create, bool& made) {
  short err = 0;
  if (create) {
    err = dmCreateDbase(mClient, path, volume, 1, 0, file);
    if (err) return err;
    made = true;
  } else {
    // Only a library of the current data file version is opened: a data
    // file (or anything else) would otherwise be offered for conversion
    // and changed before the library's own checks could refuse it.
    qfile probe;
    qfile* f = file;
    if (!f) {
      err = probe.open(path.view(), volume, 1, 0);
      if (err) return err;  // missing, locked by another process: said as it is
      f = &probe;
    }
    const bool library = haslibraryheader(*f);
    if (!file) probe.close();
    if (!library) return kErrNotLibrary;
  }
  err = gman->adddbase(mClient, mDb, path, volume, mMulti, mReadOnly, 1, file);
  // A library the user may only read opens read-only: its classes can be
  // read and run, and every save answers that the library is read-only.
  if (err == kErrPermission && !create && !mReadOnly && !file) {
    mReadOnly = 1;
    err = gman->adddbase(mClient, mDb, path, volume, mMulti, mReadOnly, 1, file);
  }
  if (err) {
    mDb = nullptr;
    str255 text;
    rstr(err, text);
    if (!create && (err == 25228 || text.len() == 0)) err = kErrNotLibrary;
    return apperr(err);
  }
  ++mDb->libraryusers();
  mReadOnly = mDb->isreadonly();
  mMulti = mDb->ismultiuser();
  return 0;
}

short tqappfileStd::setupslot(uchar create) {
  str255 name = slotname();
  mTrans->clearerr();
  short err = begin();
  if (err) return err;
  rdeftype* def = nullptr;
  getappffmt(def, 0);
  mSlot = mDb->getslot(mTrans, name, 1, 0);
  if (!mSlot && create && !mTrans->geterr()) mSlot = mDb->newslot(mTrans, name, def, 0, 0);
  short code = 0;
  if (!mSlot) code = mTrans->geterr() ? mTrans->geterr() : kErrNotLibrary;
  if (!code) {
    mRow = new (std::nothrow) crbtype(mTrans, mSlot, err, nullptr);
    if (!mRow) code = kErrDmNoMemory;
    else if (err) code = err;
    // The slot must have the class columns and the name index.
    else if (mRow->fcnt() < kColumns || nameindex() == 0) code = kErrNotLibrary;
  }
  err = end(create ? 1 : 0, code);
  if (err && !create) err = kErrNotLibrary;
  return err;
}

short tqappfileStd::writeheaderclass() {
  crbClear();
  fldval v;
  v.setlong(kHeaderType);
  crbPutfval(4, v);
  v.setlong(0);
  crbPutfval(5, v);
  crbPutfval(10, v);
  putnow(v);
  crbPutfval(6, v);
  putnow(v);
  crbPutfval(7, v);
  crbtype* row = rowof(headerrowdef(), {});
  row->setlong(kColHeadType, kHeaderType);
  row->setlong(kColHeadVersion, kRowVersion);
  const std::vector<uchar> rec = recordof(*row);
  delete row;
  putbin(v, rec);
  crbPutfval(11, v);
  v.setlong(static_cast<int32_t>(rec.size()));
  crbPutfval(12, v);
  short err = crbInsert(kHeaderClass, 1);
  if (err) return err;
  {
    guhptr h(this, 1, &err);
    if (!err) err = h.init();
    if (!err) err = h.save(1);
  }
  // The settings a new library starts with.
  struct {
    short item;
    double value;
  } const first[] = {{34, 627}, {32, 2147483697.0}, {38, 8193}};
  for (const auto& s : first) {
    if (err) break;
    fldval x;
    x.setnum(s.value, 0);
    err = setmisc(s.item, x, 1);
  }
  return err;
}

short tqappfileStd::checkheader() {
  short err = 0;
  guhptr h(this, 1, &err);
  if (err) return err == kErrLibTooOld ? kErrLibTooOld : kErrNotLibrary;
  // The header class row: format 6 is current; 1 and 2 are too old to
  // convert; 3 to 5 are converted as a whole library (convertbeside).
  const int32_t rowversion = h.rowversion();
  if (rowversion >= 1 && rowversion <= 2) return kErrLibTooOld;
  if (rowversion < 3 || rowversion > kRowVersion) return kErrNotLibrary;
  mOldVersion = rowversion < kRowVersion ? rowversion : 0;
  guh::block& b = h.block();
  // A block whose own bytes do not hold together is a damaged header, not
  // a library whose passwords are to be asked for.
  const guh::soundness sound = b.checkform();
  if (sound == guh::soundness::damaged) return kErrNotLibrary;
  uint16_t version = b.version();
  mCheckSeed = b.seed();
  mAlwaysPrivate = b.alwaysprivate() ? 1 : 0;
  const guh::seedform form = b.checkseed();
  if (form == guh::seedform::none) return kErrNotLibrary;
  if (form == guh::seedform::old) version = 0;
  if (version > guh::kVersion) return kErrNotLibrary;
  if (mReadOnly) return mOldVersion ? kErrNotLibrary : 0;
  // An old library is asked about once, before its copy is made; the copy
  // being converted is not asked again.
  if (mOldVersion && !mInConversion) return qfile::canconvert(kMsgConvert) ? 0 : kErrNotLibrary;
  bool write = false;
  if (version < guh::kVersion) {
    if (!mInConversion && !qfile::canconvert(kMsgConvert)) return kErrNotLibrary;
    b.setversion(guh::kVersion);
    b.setseed(b.seed());
    write = true;
  }
  // Passwords still kept as text (the older form) are hashed now, and a
  // block written before blocks had their check gets one.
  if (!b.hashedform() || sound == guh::soundness::unchecked) write = true;
  if (write && h.save(1) != 0) return kErrNotLibrary;
  return 0;
}

short tqappfileStd::convertbeside(const strxxx& path, filevref_struct volume, uchar multiuser, uchar& converted) {
  const int32_t version = mOldVersion;
  // The file the library was opened from, its links followed: the
  // converted copy replaces that file, so that a link the library was
  // opened through keeps naming it (renamed over the link, the copy would
  // take the link's place and leave the file it named unconverted). The
  // path is the operating system's own: the name the store gives of its
  // file is in the platform set, which names no file beyond plain ASCII.
  std::string given, full;
  if (!qfile::fullpath(path.view(), volume, given)) {
    close();
    return kErrNotLibrary;
  }
  if (const short err = qfile::replacetarget(given, full)) {
    close();
    return err;
  }
  // Another process using a shared library would keep writing to the file
  // the copy replaces: it is converted only while no one else has it open.
  if (mMulti) {
    if (const short refused = setoneuser(); refused != 0) {
      close();
      return apperr(refused);
    }
  }
  // The copy, written beside the library through the open store. What the
  // conversion reports names the library, not the copy.
  str255 shown;
  getappname(shown, 0);
  std::string temp;
  short err = 0;
  {
    qfile out;
    err = out.createbeside(full, temp);
    if (!err) err = dupfile(out);
    if (!err) err = out.flush(0);
    out.close();
  }
  close();
  conversionissues().clear();
  uchar done = 0;
  if (!err) {
    mInConversion = 1;
    uchar unused = 0;
    // The copy's path is the operating system's; names inside the program
    // are in the platform set.
    std::string named;
    if (!ostext::utf8ToMacRoman(temp, named, '?')) named.clear();
    err = afopen(nullptr, str255(named.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, 1, 0, unused, nullptr);
    if (!err) {
      {
        guhptr h(this, 1, &err);
        if (!err) {
          h.setrowversion(kRowVersion);
          err = h.save(1);
        }
      }
      // The copy is written in one transaction: nothing of it counts
      // before the rename, so its classes need not reach the disk one by one.
      bool whole = false;
      short written = 0;
      if (!err && (err = begin()) == 0) {
        whole = convertApp(this, version, done, &shown);
        written = end(1, 0);
      }
      if (const short closed = close(); !written) written = closed;
      if (whole && written) {
        // Every class was converted, but writing them to the copy failed.
        convissue issue;
        issue.name = shown;
        issue.message = kMsgConvertSave;
        issue.text = convtext::withname(kMsgConvertSave, std::string(shown.view()));
        addconvissue(issue, fmtref{});
      }
      if (!err && (!whole || written)) err = kErrLibNotConverted;
    }
    mInConversion = 0;
    mOldVersion = 0;
  }
  // The data file engine's journal of the copy is named after the copy's
  // path, which is never opened again: it goes in every case.
  if (!temp.empty()) qfile::deleetpath(temp + "-journal");
  if (!err) err = qfile::renamepath(temp, full);
  if (err) {
    if (!temp.empty()) qfile::deleetpath(temp);
    return err;
  }
  // The converted library opens as any current one.
  err = afopen(nullptr, path, volume, multiuser, 0, 0, 1, 0, converted, nullptr);
  if (!err) converted = done;
  return err;
}

short tqappfileStd::close() {
  if (!mDb) return tqappfile::close();
  // Altered classes are written back before the file goes; then the
  // classes leave memory, so that a later open reads them afresh.
  // What the style table's operations left for the next save is written
  // with the file; the table and the icon table go with the file they were
  // read from (a field bound to a style lets go of it).
  short err = mReadOnly ? 0 : styletables().saveifchanged(this);
  const short saved = saveall();
  if (err == 0) err = saved;
  styletables().drop(this);
  icontables().drop(this);
  extlibtables().drop(this);
  instfmt::closeapp(this);
  closedata();
  tqappfile::close();
  return err;
}

void tqappfileStd::closedata() {
  mKept.reset();
  mSettings.reset();
  delete mRow;
  mRow = nullptr;
  if (mTrans && mTrans->started()) mTrans->finish(0, 0, 0);
  mDepth = 0;
  mSlot = nullptr;
  // Another library object may still use the file (see libraryusers).
  if (mDb && gman && --mDb->libraryusers() <= 0) gman->deldbase(mDb, 0);
  mDb = nullptr;
  mResRef = -1;
  delete mTrans;
  mTrans = nullptr;
}

void tqappfileStd::keepclasses(std::unique_ptr<classkeep> keep) { mKept = std::move(keep); }

// ---------------------------------------------------------------------------
// Transactions and errors

short tqappfileStd::begin() {
  if (!mTrans) return 1;
  if (mDepth++ > 0) return 0;
  mInnerError = 0;
  mChanged = 0;
  mBracketSaves.clear();
  mTrans->clearerr();
  short err = mTrans->start(1);
  // A shared file is held still for the whole step: another process's save
  // is either all there or not at all, and blocks it changed are read anew.
  // A file of one user is held when a failed commit could not take back
  // what it had written: the lock plays the journal back before anything
  // is read, so no step sees a class that the file no longer has.
  if (!err && mDb && (mDb->ismultiuser() || mDb->journalpending()) && !mDb->datalock(mTrans, 1)) {
    err = mTrans->geterr() ? mTrans->geterr() : kErrLibLocked;
    mTrans->finish(0, 0, 0);
  }
  if (err) mDepth = 0;
  return err;
}

short tqappfileStd::end(uchar write, short result) {
  if (mDepth <= 0) return apperr(result);
  if (result && result != kPending && !mInnerError) mInnerError = result;
  if (result == kPending && !mInnerError) mInnerError = mTrans->geterr() ? mTrans->geterr() : kPending;
  if (--mDepth > 0) return apperr(result == kPending ? mInnerError : result);
  const short failed = mInnerError;
  const short fin = mTrans->finish(write && !failed ? 1 : 0, 0, 0);
  // Changes that were not written are taken back: a record the buffer
  // holds may be one of them (a class added, or a position freed), and
  // must not be found or rewritten as current.
  const bool discarded = failed || fin || !write;
  if (discarded && mChanged && mRow) mRow->recset(0);
  mInnerError = 0;
  mChanged = 0;
  // Classes saved inside were not written after all: one whose record is
  // still there stays altered, so a later save tries again; one whose
  // record went with the bracket leaves memory.
  std::vector<int32_t> saves;
  saves.swap(mBracketSaves);
  if (discarded)
    for (int32_t n : saves) {
      if (crbFindid(n) == kFound)
        setaltered(n, 1);
      else
        release(n);
    }
  return apperr(failed ? failed : fin);
}

short tqappfileStd::apperr(short code) {
  if (code == 0) return 0;
  if (code == kPending) code = mTrans && mTrans->geterr() ? mTrans->geterr() : 0;
  switch (code) {
    case kErrHeaderRead:
      return kErrNotLibrary;
    case kErrNoBlock:
    case kErrDiskFull:
      return kErrLibNoRoom;
    case kErrSegNotOpen:
    case 1029:
    case kErrIndexDamaged:
    case kErrIndexRecord:
    case kErrSlotRecord:
    case kErrNoSequenceIndex:
      return kErrLibDamaged;
    default:
      return code;
  }
}

// ---------------------------------------------------------------------------
// The current class record

int32_t tqappfileStd::nameindex() const {
  if (!mSlot) return 0;
  for (tqindex* ix = mSlot->indexes(); ix; ix = ix->next())
    if (ix->firstfield() == 2) return ix->number();
  return 0;
}

void tqappfileStd::loadall() {
  for (short c = 1; c <= kColumns; ++c) {
    fldval* p = nullptr;
    mRow->getfvalp(c, p, 0);
  }
}

void tqappfileStd::crbClear() {
  if (mRow) mRow->recset(0);
}

short tqappfileStd::crbFindid(int32_t n) {
  if (!mRow) return 1;
  // The record already current is taken as it is only while no other
  // process can have changed it.
  if (!mMulti && mDepth == 0 && mRow->hasrecord() && mRow->seqno() == n && n != 0) return kFound;
  short err = begin();
  if (err) return err;
  mRow->recset(0);
  mRow->putsfval(-1, n);
  int16_t r = mSlot->find(4, mTrans, mRow, kSeqIndex, 1, nullptr, 0);
  if (r == kFound && mRow->seqno() != n) r = kNotFound;
  if (r == 0) r = kNotFound;
  if (r == kFound) loadall();
  if (r != kFound) mRow->recset(0);
  err = end(0, r >= 100 ? r : 0);
  return err ? err : r;
}

short tqappfileStd::crbFindname(const strxxx& name) {
  if (!mRow) return 1;
  short err = begin();
  if (err) return err;
  str255 want;
  want.assign(name);
  mRow->recset(0);
  fldval v;
  v.setchar(want, 0);
  mRow->putfval(2, v);
  mRow->setlong(4, INT32_MIN);
  mRow->setlong(5, INT32_MIN);
  const int32_t ix = nameindex();
  int16_t r = mSlot->find(4, mTrans, mRow, ix, 1, nullptr, 0);
  int32_t exact = 0;
  int32_t caseless = 0;
  // The index holds the first 12 characters in upper case: every class
  // whose name shares them is looked at in turn.
  for (int32_t steps = 0; (r == 0 || r == kFound) && steps < 100000; ++steps) {
    str255 got;
    fldval g;
    mRow->getfval(2, kAsStoredType, kAsStoredSubtype, g);
    g.getchar(got, 0);
    // The index orders by the first 12 characters regardless of case.
    if (got.ncompare(want, 12, 1) != 0) break;
    if (got.compare(want) == 0) {
      exact = mRow->seqno();
      break;
    }
    if (!caseless && got.compare(want, 1) == 0) caseless = mRow->seqno();
    r = mSlot->find(2, mTrans, mRow, ix, 1, nullptr, 0);
  }
  short result = kNotFound;
  if (r >= 100) {
    result = r;
  } else if (exact || caseless) {
    result = crbFindid(exact ? exact : caseless);
  } else {
    mRow->recset(0);
  }
  err = end(0, result >= 100 ? result : 0);
  return err ? err : result;
}

short tqappfileStd::crbNext(short column, uchar backwards) {
  if (!mRow) return 1;
  const int32_t ix = column == 1 ? kSeqIndex : nameindex();
  short err = begin();
  if (err) return err;
  const fpmode mode = mRow->hasrecord() ? (backwards ? 3 : 2) : (backwards ? 1 : 0);
  int16_t r = mSlot->find(mode, mTrans, mRow, ix, 1, nullptr, 0);
  if (r == kFound) r = 0;
  if (r == 0) loadall();
  err = end(0, r >= 100 ? r : 0);
  return err ? err : r;
}

int32_t tqappfileStd::crbGetid() { return mRow && mRow->hasrecord() ? mRow->seqno() : 0; }

void tqappfileStd::crbGetfval(short column, fldval& value, int32_t n) {
  if (!mRow || column < 1 || column > kColumns) {
    value.setnull(kBinary, 0);
    return;
  }
  if (column == 1) {
    value.setlong(n ? n : crbGetid());
    return;
  }
  // The columns were read whole by the find, in its transaction: they are
  // taken from the buffer as they are. Reading the row again now could meet
  // another process's save half done (no data lock is held any more).
  fldval* raw = mRow->rawval(column);
  if (raw && raw->getkind() != fvRowField) {
    value = *raw;
  } else {
    mRow->getfval(column, kAsStoredType, kAsStoredSubtype, value);
  }
  // The buffer changes with the next find: the value keeps its own copy.
  value.makemine1();
}

bool tqappfileStd::crbGetfvalp(short column, fldval*& out) {
  out = nullptr;
  if (!mRow || column < 1 || column > kColumns) return false;
  mRow->getfvalp(column, out, 1);
  return out != nullptr;
}

void tqappfileStd::crbPutfval(short column, fldval& value) {
  if (!mRow || column < 2 || column > kColumns) return;
  mRow->putfval(column, value);
}

short tqappfileStd::crbInsert(int32_t n, uchar) {
  if (!mRow) return 1;
  short err = begin();
  if (err) return err;
  // The slot numbers records after the last number it gave itself, which
  // knows nothing of the numbers given here (256, the file classes): a new
  // class takes the number after the highest in the file, and a number
  // given must be free.
  int16_t r = 0;
  {
    crbtype probe(mTrans, mSlot, err, nullptr);
    if (err) r = err;
    if (!r && n != 0) {
      probe.recset(0);
      probe.putsfval(-1, n);
      const int16_t f = mSlot->find(4, mTrans, &probe, kSeqIndex, 1, nullptr, 0);
      if (f >= 100) r = f;
      else if (f == kFound && probe.seqno() == n) r = kErrDuplicateKey;
    } else if (!r) {
      const int16_t f = mSlot->find(1, mTrans, &probe, kSeqIndex, 1, nullptr, 0);
      if (f >= 100) r = f;
      n = (f == 0 || f == kFound) && probe.seqno() > 0 ? probe.seqno() + 1 : 1;
      if (n <= mSlot->lastseq()) n = mSlot->lastseq() + 1;
    }
  }
  mChanged = 1;
  if (!r) r = mSlot->insert(mTrans, mRow, 1, n);
  return end(1, r);
}

short tqappfileStd::crbUpdate() {
  if (!mRow) return 1;
  short err = begin();
  if (err) return err;
  mChanged = 1;
  return end(1, mSlot->update(mTrans, mRow, 1));
}

short tqappfileStd::crbDelete() {
  if (!mRow) return 1;
  short err = begin();
  if (err) return err;
  mChanged = 1;
  return end(1, mSlot->deleet(mTrans, mRow, 1));
}

// ---------------------------------------------------------------------------
// The header object

guhptr::guhptr(tqappfileStd* library, uchar readblock, short* error) : mLib(library) {
  short err = 0;
  if (!mLib || !mLib->mRow) {
    err = kErrNotLibrary;
  } else {
    err = mLib->begin();
    mScope = err == 0;
  }
  std::vector<uchar> rec, head, stored;
  if (!err) {
    const short r = mLib->crbFindid(tqappfileStd::kHeaderClass);
    if (r != kFound) err = r == kNotFound ? kErrNotLibrary : r;
  }
  if (!err) {
    fldval v;
    mLib->mRow->getfval(11, kAsStoredType, kAsStoredSubtype, v);
    rec = binof(v);
    // The stored length must be the class row's.
    if (static_cast<int32_t>(rec.size()) != mLib->mRow->getlong(12) || rec.empty() ||
        mLib->mRow->getlong(4) != tqappfileStd::kHeaderType)
      err = kErrNotLibrary;
  }
  if (!err) {
    mRow = rowof(tqappfileStd::headerrowdef(), rec);
    mRowVersion = mRow->getlong(kColHeadVersion);
    if (mRow->getlong(kColHeadType) != tqappfileStd::kHeaderType) err = kErrNotLibrary;
    fldval v;
    mRow->getfval(kColHeadSettings, kAsStoredType, kAsStoredSubtype, v);
    head = binof(v);
    mHead = rowof(tqappfileStd::settingsdef(), head);
    if (!soundsettings(mHead, head)) err = kErrNotLibrary;
    if (readblock) {
      mRow->getfval(kColHeadBlock, kAsStoredType, kAsStoredSubtype, v);
      stored = binof(v);
    }
  }
  if (readblock) {
    mBlock = guh::load(stored.data(), static_cast<int32_t>(stored.size()));
    mHasBlock = true;
  }
  if (error) *error = err;
}

guhptr::~guhptr() {
  mBlock.wipe();
  delete mHead;
  delete mRow;
  if (mScope) mLib->end(0, 0);
}

short guhptr::init() {
  mHasBlock = true;
  return mBlock.init() ? 0 : kErrNotLibrary;
}

void guhptr::setrowversion(int32_t v) {
  if (!mRow) return;
  mRow->setlong(kColHeadVersion, v);
  mRowVersion = v;
}

short guhptr::save(uchar) {
  if (!mRow || !mScope) return kErrNotLibrary;
  fldval v;
  if (mHasBlock) {
    if (!mBlock.upgradeform()) return kErrNotLibrary;
    mBlock.seal();
    putbin(v, guh::store(mBlock));
    mRow->putfval(kColHeadBlock, v);
  }
  putbin(v, recordof(*mHead));
  mRow->putfval(kColHeadSettings, v);
  const std::vector<uchar> rec = recordof(*mRow);
  putbin(v, rec);
  mLib->crbPutfval(11, v);
  v.setlong(static_cast<int32_t>(rec.size()));
  mLib->crbPutfval(12, v);
  putnow(v);
  mLib->crbPutfval(7, v);
  mLib->mSettings.reset();
  const short r = mLib->crbUpdate();
  mScope = false;
  mSaved = true;
  return mLib->end(1, r);
}

// ---------------------------------------------------------------------------
// Header items and passwords

short tqappfileStd::setAlwaysprivate() {
  short err = 0;
  guhptr h(this, 1, &err);
  if (err) return err;
  h.block().b[guh::kAlwaysPrivate] = 1;
  err = h.save(1);
  if (!err) mAlwaysPrivate = 1;
  return err;
}

// The settings row getmisc keeps: it stands while the class slot is as it
// was read from (see slotstamp), which getmisc checks under the lock begin
// takes, so that another process's save and this process's edits through
// any library object on the file show at the next question.
struct keptsettings {
  slotstamp stamp;
  std::unique_ptr<crbtype> row;
};

short tqappfileStd::getmisc(short item, fldval& value) {
  value.setchar(str255(), 0);
  short err = mRow ? begin() : kErrNotLibrary;
  if (err) return err;
  crbtype* row = nullptr;
  std::unique_ptr<guhptr> h;
  if (mSettings && mSettings->stamp.stands(mSlot, mDb)) {
    row = mSettings->row.get();
  } else {
    mSettings.reset();
    h = std::make_unique<guhptr>(this, 0, &err);
    if (!err && !mChanged) {
      // A row read after a change of this step is not kept: the step may
      // still be taken back.
      auto kept = std::make_unique<keptsettings>();
      kept->row.reset(h->releasehead());
      kept->stamp.readfrom(mSlot, mDb);
      mSettings = std::move(kept);
      row = mSettings->row.get();
    } else if (!err) {
      row = h->headrow();
    }
  }
  if (!err && item >= 1 && item <= row->fcnt()) {
    row->getfval(item, kAsStoredType, kAsStoredSubtype, value);
    // The row may go: the value keeps its own copy.
    value.makemine1();
  }
  h.reset();
  end(0, 0);
  return err;
}

short tqappfileStd::setmisc(short item, fldval& value, uchar save) {
  short err = 0;
  guhptr h(this, 0, &err);
  if (err) return err;
  if (item < 0 || item > h.headrow()->fcnt()) return 1;
  if (item != 0) h.headrow()->putfval(item, value);
  return save ? h.save(1) : 0;
}

namespace {
bool entryok(short n) {
  if (n >= 0 && n < guh::kEntries) return true;
  gReportInternalError("appfile", 9, n);
  return false;
}
}  // namespace

short tqappfileStd::getuname(short n, str15& password, uchar* isset) {
  password.set("", kCsetNative);
  if (isset) *isset = 0;
  if (!entryok(n)) return 1;
  short err = 0;
  guhptr h(this, 1, &err);
  if (err) return err;
  if (isset) *isset = h.block().isset(n) ? 1 : 0;
  return 0;
}

short tqappfileStd::anypassword(bool& any) {
  any = false;
  short err = 0;
  guhptr h(this, 1, &err);
  if (err) return err;
  for (short n = 0; n < guh::kEntries && !any; ++n) any = h.block().isset(n);
  return 0;
}

short tqappfileStd::setuname(short n, const strxxx& password) {
  if (!entryok(n)) return 1;
  short err = 0;
  guhptr h(this, 1, &err);
  if (err) return err;
  if (!h.block().setpassword(n, password)) return kErrNotLibrary;
  return h.save(1);
}

bool tqappfileStd::checkuname(short n, const strxxx& password) {
  if (!entryok(n)) return false;
  short err = 0;
  guhptr h(this, 1, &err);
  return !err && h.block().matches(n, password);
}

short tqappfileStd::finduser(const strxxx& password, short& user) {
  user = -1;
  short err = 0;
  guhptr h(this, 1, &err);
  if (err) return err;
  for (short n = 0; n < guh::kEntries; ++n)
    if (h.block().matches(n, password)) {
      user = n;
      break;
    }
  return 0;
}

short tqappfileStd::getuinfo(short n, short& info) {
  info = 0;
  if (n < 1) return 0;
  short err = 0;
  guhptr h(this, 1, &err);
  if (!err) info = h.block().uinfo(n);
  return err;
}

short tqappfileStd::setuinfo(short n, short info) {
  if (n < 1 || n >= guh::kEntries) return 0;
  short err = 0;
  guhptr h(this, 1, &err);
  if (err) return err;
  h.block().setuinfo(n, info);
  return h.save(1);
}

// ---------------------------------------------------------------------------
// Sharing

uchar tqappfileStd::muflagchanged(uchar flag) {
  flag = flag ? 1 : 0;
  if (!mDb || flag == mMulti) return mMulti;
  mDb->muflagchanged(mClient, flag);
  mMulti = mDb->ismultiuser();
  return mMulti;
}

short tqappfileStd::setoneuser() {
  if (!mDb) {
    gReportInternalError("appfile", 8, 0);
    return 1;
  }
  return mDb->setoneuser(mClient, nullptr);
}

void tqappfileStd::clearoneuser(uchar flag) {
  if (mDb) mDb->clearoneuser(nullptr, flag);
}

// ---------------------------------------------------------------------------
// File level

void tqappfileStd::getappname(str255& name, uchar full) {
  name.set("", kCsetPlatform);
  if (mDb) mDb->getsegmentname(mTrans, 1, name, full);
}

bool tqappfileStd::issame(const str255& name, filevref_struct volume) {
  if (!mDb) return false;
  std::string other;
  const std::string& mine = mDb->segfile(1)->ospath();
  if (!qfile::fullpath(name.view(), volume, other)) return false;
  if (mine.empty()) return false;
  if (mine == other) return true;
  // Another spelling of the same file ("..", a link, a name it was given
  // while open) is the same library: opened twice, the second would wait
  // for the first's lock for ever. The open file itself is compared, not
  // the path it was opened by, which may name another file by now.
  return mDb->segfile(1)->issamefile(other);
}

short tqappfileStd::dupfile(qfile& out) {
  if (!mDb) {
    gReportInternalError("appfile", 1, 0);
    return 1;
  }
  qfile* in = mDb->segfile(1);
  const int32_t length = in->getlength();
  std::vector<uchar> buf(kDupChunk);
  for (int32_t at = 0; at < length; at += kDupChunk) {
    const int32_t n = length - at < kDupChunk ? length - at : kDupChunk;
    short err = in->read(buf.data(), at, n);
    if (!err) err = out.write(buf.data(), at, n);
    if (err) return err;
  }
  return 0;
}

short tqappfileStd::checkfreeblocks(int32_t& count) {
  count = 0;
  if (!mDb) {
    gReportInternalError("appfile", 2, 0);
    return 1;
  }
  if (mDb->setoneuser(mClient, nullptr) != 0) return kErrLibNotAlone;
  short err = begin();
  if (!err) {
    // Walks the free lists of every segment (bounded by the free count).
    if (!mDb->readhead(mTrans, 1, 1)) {
      err = mTrans->geterr() ? mTrans->geterr() : kErrLibDamaged;
    } else {
      const int64_t limit = static_cast<int64_t>(mDb->freecount()) + 1;
      for (short s = 1; s <= mDb->segcount() && !err; ++s) {
        filptr p = mDb->segfreehead(s);
        int64_t steps = 0;
        while (p.segment != 0 && !err) {
          if (++steps > limit) {
            err = kErrLibDamaged;
            break;
          }
          void* raw = nullptr;
          if (!gman->read(mTrans, mDb, p.segment, p.block, raw, 0)) {
            err = mTrans->geterr() ? mTrans->geterr() : kErrLibDamaged;
            break;
          }
          const uchar* d = static_cast<const uchar*>(raw);
          if (d[kBlkMarker] != kMarkFree) {
            err = kErrLibDamaged;
            break;
          }
          ++count;
          filptr next;
          ctofptrC(mDb->wideptrs(), d + kBlkFreeNext, next);
          p = next;
        }
      }
    }
    err = end(0, err);
  }
  mDb->clearoneuser(nullptr, 0);
  return err;
}

short tqappfileStd::getblockcounts(int32_t& total, int32_t& free, int32_t& used) {
  total = free = used = 0;
  if (!mDb) return 1;
  short err = begin();
  if (err) return err;
  mDb->getblockcounts(mTrans, total, free, used);
  int32_t number = 0;
  while (mDb->nextslot(mTrans, number) && number != 0) {
    str255 name;
    int32_t fields = 0, records = 0, average = 0, longest = 0, blocks = 0;
    uchar system = 0, unique = 0;
    mDb->getslotinfo(mTrans, number, name, fields, records, average, longest, blocks, system, unique);
    used += blocks;
  }
  return end(0, 0);
}

short tqappfileStd::setblockcount(int32_t n) {
  if (!mDb) return 1;
  const int32_t before = mDb->segsize(1);
  if (before >= n) return 0;
  short err = begin();
  if (err) return err;
  int32_t actual = before;
  err = end(1, mDb->setsegmentsize(mTrans, 1, n, actual));
  if (err) return err;
  if (mDb->segsize(1) < n) {
    const int32_t now = mDb->segsize(1);
    if (now == before) {
      rstr(kTextNotExtended, errstring);
    } else {
      rstr(kTextShortExtend, errstring);
      str15 num;
      const std::string digits = std::to_string(now);
      num.set(digits.c_str(), kCsetNative);
      errstring.insertstr(num);
    }
    return kErrLibNotExtended;
  }
  return 0;
}

tqappfileStd* tqappfileStd::openstore(tqappfile* app) {
  // Checked as a live library before anything is read of it.
  if (!app || !tqappfile::isvalid(app)) return nullptr;
  auto* lib = dynamic_cast<tqappfileStd*>(app);
  return lib && lib->isopen() ? lib : nullptr;
}
