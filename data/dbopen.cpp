// Opening, creating and logging on to data files; the data lock, single-user
// mode and the change of sharing mode.
//
// Locks between processes are one-byte range locks on the segment files,
// held by the open file (not the process), so the system drops them when a
// process ends:
// - the data lock at byte 0 of segment 1, held by the transaction that
//   changes the file or reads its header;
// - the logon lock at the first logon block's position (block × 512 +
//   offset), held during a logon and for the whole of single-user mode;
// - a user position p (1 to 469) of a logon block, held while the process
//   is logged on; its user number is p + 512 × the block's index in the
//   logon chain.
// Whether other users are logged on is asked of the system (is any byte of
// a logon block's first 474 locked by another open of the file?): a read
// never fails on a locked range here.

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/dmvars.h"
#include "core/text/locdata.h"
#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/journal.h"
#include "data/repairlog.h"
#include "data/slotdir.h"
#include "data/tqchan.h"
#include "data/unqlocks.h"
#include "platform/locale.h"
#include "platform/zmdsfile.h"

namespace {

constexpr int16_t kErrLocked = 1028;
constexpr int16_t kErrNoMemory = 1109;
constexpr int16_t kErrExists = 1227;
constexpr int16_t kErrSingleUserOpen = 1228;
constexpr int16_t kErrReopen = 1274;
constexpr int16_t kErrNoRangeLocks = 1276;
constexpr int16_t kErrNotConverted = 1285;
constexpr int16_t kErrSortOrderBlock = 1269;  // the block the header names for the sort order is not one
constexpr int16_t kErrUnicodeLibrary = 22255;
constexpr int16_t kErrUnicodeData = 22256;
constexpr int16_t kErrNotDataFile = 25228;
constexpr int16_t kErrOldData = 25236;
constexpr int16_t kErrPending = 27;

constexpr short kMsgConvertData = 505;
constexpr short kMsgConvertLibrary = 508;

constexpr short kFirstUserPos = 1;
constexpr short kLastUserPos = kLogonNext - 1;  // positions lie before the next pointer
constexpr int32_t kUsersPerBlock = 512;         // user numbers per logon block of the chain

// The path that names a file, in a form two names of one file share (the
// folder's links resolved, "." and ".." gone); empty when the name cannot
// be a path. Names on this platform are case-sensitive: two names that
// differ in case are two files.
// resolved, when asked, tells whether the whole name resolved (a file that
// exists, realpath's answer).
std::string canonical(const std::string& path, bool* resolved = nullptr) {
  if (resolved) *resolved = false;
  if (path.empty()) return path;
  // A name that exists resolves as a whole, as the system's own resolution
  // gives it: the same path, without the library's walk that makes and
  // compares a path object for every folder on the way (an open resolves
  // its name for every file it opens). A name that does not exist yet
  // (a file about to be made) resolves as far as it exists.
  char real[PATH_MAX];
  if (::realpath(path.c_str(), real)) {
    if (resolved) *resolved = true;
    return real;
  }
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path), ec);
  return ec ? path : p.string();
}

std::string canonical(const strxxx& name, filevref_struct folder, bool* resolved = nullptr) {
  if (resolved) *resolved = false;
  std::string path;
  // A remote name is no path: its host is taken as its address.
  if (qfile::isremotename(name.view())) return qZMDSFile::canonicalZDS(name.view(), path) ? path : std::string();
  if (!qfile::fullpath(name.view(), folder, path)) return {};
  return canonical(path, resolved);
}

// The path of segment 1 of an open data file: the one its open named, or
// (for a file opened otherwise) its file's own name resolved on first use.
// It is kept, not worked out again for every open and creation of another
// file: resolving a path asks the system about each of its folders.
const std::string& canonical(tqdbase* db) {
  static const std::string none;
  qfile* f = db->segfile(1);
  if (!f || !f->isopen()) return none;
  std::string& kept = db->openpath();
  if (kept.empty()) {
    if (f->isremote()) {
      f->getname(kept, 1);
    } else {
      kept = canonical(f->ospath());
    }
  }
  return kept;
}

// The open data file whose segment 1 is the file at path; null when none.
tqdbase* findopen(tqdmanager* man, const std::string& path) {
  if (!man || path.empty()) return nullptr;
  for (tqdbase* db = man->firstdbase(); db; db = db->nextdbase())
    if (canonical(db) == path) return db;
  return nullptr;
}

// Lets the ticks pass that must lie between giving up a data lock and
// taking it again (no method stacks exist to yield to).
void throttle(uint32_t lastunlock) {
  if (gMinTicsBetweenLocks <= 0) return;
  while (TickCount() - lastunlock < static_cast<uint32_t>(gMinTicsBetweenLocks))
    std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 60));
}

// The file position of a block pointer (block × 512 + offset); false when it
// is out of range.
bool position(const filptr& p, int32_t& pos) {
  if (p.segment < 1 || p.segment > kMaxSegments || p.block < 0 || p.block >= kMaxSegBlocks || p.offset < 0 ||
      p.offset >= kBlockSize)
    return false;
  pos = p.block * kBlockSize + p.offset;
  return true;
}

}  // namespace

// The helpers of the open that reach the data file's fields.
struct dbopenimpl {
  static void openproper(tqdbase* db, tqtrans* tr, uchar library);
  static void versioncheck(tqdbase* db, tqtrans* tr, uchar library, uchar& oldversion);
  static void unqtable(tqdbase* db, tqtrans* tr, uchar onlyuser);
  static void sortorder(tqdbase* db, tqtrans* tr);
  static bool validlogon(tqdbase* db, const filptr& p);
  static bool nextlogon(tqdbase* db, const filptr& p, filptr& next);
  static bool visited(std::vector<filptr>& seen, const filptr& p);
  static bool otherusers(tqdbase* db, int32_t& blocks);
  static void takeuserslot(tqdbase* db, tqtrans* tr, filptr& slot);
  static bool takelogonlock(tqdbase* db, tqtrans* tr);
  static void releaselocks(tqdbase* db);
};

// ---------------------------------------------------------------------------
// Creating a file

namespace {

// Writes a new file's blocks: zero blocks 1 to n - 1, then the header as
// block 0 in one write, so that the file is no data file until the header is
// whole on disk. Syncs the file (its name is the caller's to sync: a sync of
// the whole volume would wait for every other file's writes too).
short writenew(qfile& f, int32_t n, uchar library) {
  uchar* buf = new (std::nothrow) uchar[kBlockSize]();
  if (!buf) return kErrNoMemory;
  short err = 0;
  for (int32_t b = 1; b < n && !err; ++b) err = f.write(buf, b * kBlockSize, kBlockSize);
  if (!err) {
    buf[kHdrVersion] = library ? kVersionLibrary : kVersionData;
    buf[kHdrPtrForm] = 1;
    ctoxlongC(n - 1, buf + kHdrFreeCount);
    ctoxlongC(n, buf + kHdrSegTable + kSegSize);
    ctoxlongC(1, buf + kHdrSegTable + kSegHighWater);
    ctoxwordC(kBlockSize, buf + kHdrSegTable + kSegWord);
    buf[kBlkMarker] = kMarkHeader;
    buf[kBlkMarker + 1] = kMarkHeader;
    err = f.write(buf, 0, kBlockSize);
  }
  if (!err) err = f.flush(0);
  delete[] buf;
  return err;
}

}  // namespace

short dmCreateDbase(tqclient*, const strxxx& name, filevref_struct folder, uchar library, uchar replace, qfile* file) {
  // A data file on a remote server is made there, by the server's owner.
  if (!file && qfile::isremotename(name.view())) return kErrRemoteName;
  if (folder == vrefSearch) folder = filevref_struct{};
  // 5,120 bytes (10,240 for a library) in whole blocks.
  const int32_t n = library ? 20 : 10;
  // A journal beside the name was left by a file that is gone or is being
  // replaced: it must not play its blocks back into the new file.
  auto dropjournal = [](const std::string& datapath) {
    if (!datapath.empty()) (void)qfile::deleetpath(datapath + "-journal");
  };
  if (file) {
    short err = writenew(*file, n, library);
    if (!err && file->isopen() && !file->ospath().empty()) {
      dropjournal(canonical(file->ospath()));
      err = qfile::syncfolderof(file->ospath());
    }
    return err;
  }

  std::string path;
  if (!qfile::fullpath(name.view(), folder, path)) return kErrFileNotFound;
  const std::string real = canonical(path);
  // A file open in this process is never created over.
  if (findopen(gman, real)) return replace ? kErrPermission : kErrExists;
  {
    qfile probe;
    const short e = probe.open(name.view(), folder, 0, 1);
    if (e == 0) probe.close();
    if (!replace && (e == 0 || e == kErrPermission || e == kErrOpenForWriting || e == kErrFileLocked))
      return kErrExists;
    // Another process has the file open: it is in use, not replaced.
    if (replace && e == kErrOpenForWriting) return kErrPermission;
  }
  // The new file is written beside its place and moved there whole, so a
  // failure or a crash leaves no file (or the old one) or the new file
  // complete; without replace an existing file is never replaced. A file
  // replaced through a link is the file the link names, so the link stays.
  std::string place = path;
  if (replace) {
    if (const short e = qfile::replacetarget(path, place)) return e;
  }
  qfile f;
  std::string temp;
  short err = f.createbeside(place, temp);
  if (err) return err;
  err = writenew(f, n, library);
  const short closed = f.close();
  if (!err) err = closed;
  if (!err) dropjournal(real);
  if (!err) err = replace ? qfile::renamepath(temp, place) : qfile::renamenew(temp, path);
  if (err) {
    qfile::deleetpath(temp);
    if (!replace && err == kErrDuplicateName) err = kErrExists;
  }
  return err;
}

// ---------------------------------------------------------------------------
// Opening a file

short tqdmanager::adddbase(tqclient* client, tqdbase*& result, const strxxx& name, filevref_struct folder,
                           uchar multiUser, uchar readOnly, uchar library, qfile* file) {
  result = nullptr;
  multiUser = multiUser ? 1 : 0;
  readOnly = readOnly ? 1 : 0;
  if (folder == vrefSearch && qfile::containspath(name.view())) folder = filevref_struct{};
  // A file this process has open already is shared by all its channels.
  std::string real;
  bool resolved = false;  // real is the existing file's own path
  if (file) {
    real = canonical(file->ospath());
  } else {
    real = canonical(name, folder, &resolved);
  }
  if (tqdbase* open = findopen(this, real)) {
    // A library's file is its own: the library closes it whatever channels
    // use it, and a data file's last channel closes it under the library
    // (a method that opened its running library as a data file left the
    // library on a closed file, waiting for its data lock for ever).
    if ((open->islibrary() != 0) != (library != 0)) return kErrExists;
    if (!open->ismultiuser() && multiUser) return kErrSingleUserOpen;
    result = open;
    return 0;
  }
  if (multiUser && qfile::testlocking()) return kErrNoRangeLocks;
  qfile seg1;
  if (file) {
    // Segment 1 is another descriptor of the caller's file, which the
    // caller closes: the data file closes only its own.
    if (const short e = seg1.share(*file)) return e;
  } else {
    // A name that resolved is opened by the path it resolved to: the open
    // would resolve the same name again, asking the system about each of
    // its folders, and the file's path is the one the open files are
    // known by.
    const short e = resolved ? seg1.openresolved(real, readOnly, multiUser ? 0 : 1)
                             : seg1.open(name.view(), folder, readOnly, multiUser ? 0 : 1);
    if (e) return e;
  }
  // While the file is this process's alone, its blocks are read through a
  // mapping of it.
  seg1.mapreads();
  short err = 0;
  tqdbase* db = new (std::nothrow) tqdbase(client, this, seg1, multiUser, readOnly, library, err);
  if (!db) {
    if (!file) seg1.close();
    return kErrNoMemory;
  }
  if (err) {
    deldbase(db, file ? 1 : 0);
    return err;
  }
  db->openpath() = real;
  result = db;
  return 0;
}

tqdbase::tqdbase(tqclient* client, tqdmanager* man, qfile& segment1, uchar multiUser, uchar readOnly, uchar library,
                 short& error) {
  error = 0;
  initfields(man, segment1, multiUser, readOnly, library);
  mClient = client;
  if (mMultiUser && qfile::testlocking()) {
    error = kErrNoRangeLocks;
    return;
  }
  tqtrans* tr = new (std::nothrow) tqtrans(man, client, nullptr, nullptr);
  if (!tr) {
    error = kErrNoMemory;
    return;
  }
  tr->start(1);
  // The open makes what it writes durable; an open that wrote nothing (a
  // file opened before, its unique-lock table empty) has nothing to sync.
  const int32_t writes = qfile::writecount();
  dbopenimpl::openproper(this, tr, library);
  bool wrote = qfile::writecount() != writes;
  for (blktype* e = tr->blocks(); e && !wrote; e = e->tnext) wrote = e->dirty;
  error = tr->finish(1, 0, wrote ? 1 : 0);
  delete tr;
  if (error) dbopenimpl::releaselocks(this);
}

void dbopenimpl::openproper(tqdbase* db, tqtrans* tr, uchar library) {
  tqdmanager* man = db->mManager;
  // The header under the data lock.
  if (!db->datalock(tr, 1)) return;
  uchar oldversion = 0;
  versioncheck(db, tr, library, oldversion);
  if (tr->geterr()) return;
  // The header fields and the write count other users raise.
  if (!db->readhead(tr, 1, 1)) return;
  {
    void* data = nullptr;
    if (!man->read(tr, db, 1, 0, data, 0)) return;
    db->mWriteCount = static_cast<uint32_t>(xlongat(static_cast<uchar*>(data) + kHdrWriteCount));
  }
  uchar onlyuser = 1;
  if (db->mMultiUser) {
    filptr slot;
    db->logonToDataFile(db->mClient, tr, slot, 1, &onlyuser);
    if (tr->geterr()) return;
  }
  unqtable(db, tr, onlyuser);
  if (tr->geterr()) return;
  sortorder(db, tr);
  if (tr->geterr()) return;
  if (!db->setupHS(tr) || !db->setupHI(tr)) return;
  if (db->mConverted && db->hasolddata(tr)) {
    // The old version goes back on disk at once: the open fails, and a
    // failed transaction writes nothing.
    void* data = nullptr;
    if (man->read(tr, db, 1, 0, data, 0)) {
      static_cast<uchar*>(data)[kHdrVersion] = oldversion;
      man->writeblk(data);
      man->twriteblk(tr);
    }
    db->mConverted = 0;
    tr->seterr(kErrOldData, 0);
  }
}

void dbopenimpl::versioncheck(tqdbase* db, tqtrans* tr, uchar library, uchar& oldversion) {
  tqdmanager* man = db->mManager;
  void* raw = nullptr;
  if (!man->read(tr, db, 1, 0, raw, 1)) {
    tr->seterr(kErrHeaderRead, 1);
    return;
  }
  uchar* head = static_cast<uchar*>(raw);
  const uchar v = head[kHdrVersion];
  const uchar m = head[kBlkMarker];
  const uchar current = library ? kVersionLibrary : kVersionData;
  const uchar base = v & static_cast<uchar>(~0x40);
  if (base >= 3 && base <= 5) {
    tr->seterr(kErrHeaderRead, 0);
  } else if (v == current && m == kMarkHeader) {
    // the current version
  } else if (!library && v == kVersionLibrary && m == kMarkHeader) {
    // A library is not a data file: relabelling it as one would leave the
    // library unopenable as a library without a conversion question.
    tr->seterr(kErrNotDataFile, 0);
  } else if (v <= 39 || m != kMarkHeader) {
    tr->seterr(kErrNotDataFile, 0);
  } else if (v <= current || v == 96) {
    // An older version: read-only opens use it as it is; otherwise the user
    // decides whether it is converted.
    if (!db->mReadOnly) {
      convertmessagedone = 1;
      if (!qfile::canconvert(library ? kMsgConvertLibrary : kMsgConvertData)) {
        tr->seterr(kErrNotConverted, 0);
        return;
      }
      oldversion = v;
      head[kHdrVersion] = current;
      man->writeblk(head);
      if (!man->twriteblk(tr)) {
        if (!tr->geterr()) tr->seterr(kErrWriteFailed, 0);
        return;
      }
      db->mConverted = 1;
    }
  } else {
    tr->seterr(kErrHeaderRead, 0);
  }
  if (tr->geterr()) return;
  // The header may have been written meanwhile: read it again.
  if (!man->read(tr, db, 1, 0, raw, 0)) return;
  head = static_cast<uchar*>(raw);
  if (head[kHdrUnicode] != 0) tr->seterr(library ? kErrUnicodeLibrary : kErrUnicodeData, 0);
}

void dbopenimpl::unqtable(tqdbase* db, tqtrans* tr, uchar onlyuser) {
  tqdmanager* man = db->mManager;
  filptr first = db->mUnqPtr;
  if (first.segment == 0 && !db->mReadOnly) {
    uchar* data = nullptr;
    if (!db->alloc(tr, first, data)) return;
    data[kBlkMarker] = kMarkUnqLock;
    data[kBlkMarker + 1] = kMarkUnqLock;
    man->writeblk(data);
    void* raw = nullptr;
    if (!man->read(tr, db, 1, 0, raw, 0)) return;
    uchar* at = static_cast<uchar*>(raw) + kHdrUnqLocks;
    cfmfptrC(db->mPtrForm, first, at);
    db->writehead(tr);
    db->mUnqPtr = first;
  }
  db->mUnqlocks = new (std::nothrow) tqunqlocks(db, first);
  if (!db->mUnqlocks) {
    tr->seterr(kErrNoMemory, 0);
    return;
  }
  // The only user clears the locks that processes which ended left behind.
  // The table is cleared on disk once the block that holds it is there.
  if (onlyuser && !db->mReadOnly && first.segment != 0) {
    if (!man->twriteblk(tr)) {
      if (!tr->geterr()) tr->seterr(kErrWriteFailed, 0);
      return;
    }
    const short err = db->mUnqlocks->clearall(tr);
    if (err) tr->seterr(err, 0);
  }
}

void dbopenimpl::sortorder(tqdbase* db, tqtrans* tr) {
  tqdmanager* man = db->mManager;
  void* raw = nullptr;
  if (!man->read(tr, db, 1, 0, raw, 0)) return;
  filptr p;
  ctofptrC(db->mPtrForm, static_cast<uchar*>(raw) + kHdrSortOrder, p);
  if (p.segment == 0) {
    // A new file takes the current language's order and keeps it.
    if (NATordering* lang = gLOCdata().readNationalOrdering()) db->mSortOrder = *lang;
    if (db->mReadOnly) return;
    uchar* data = nullptr;
    if (!db->alloc(tr, p, data)) return;
    db->mSortOrder.diskOrderingValue(data);
    data[kBlkMarker] = kMarkSortOrder;
    data[kBlkMarker + 1] = kMarkSortOrder;
    man->writeblk(data);
    if (!man->read(tr, db, 1, 0, raw, 0)) return;
    uchar* at = static_cast<uchar*>(raw) + kHdrSortOrder;
    cfmfptrC(db->mPtrForm, p, at);
    db->writehead(tr);
    return;
  }
  if (p.segment > db->mSegCount || p.block <= 0 || p.block >= db->segsize(p.segment)) {
    tr->seterr(kErrHeaderRead, 0);
    return;
  }
  if (!man->read(tr, db, p.segment, p.block, raw, 0)) return;
  const uchar* block = static_cast<const uchar*>(raw);
  // A pointer into the file whose block is of another kind: the header is
  // sound, the sort-order block is what is damaged.
  if (block[kBlkMarker] != kMarkSortOrder) {
    tr->seterr(kErrSortOrderBlock, 0);
    return;
  }
  db->mSortOrder.setFromDiskOrderingValue(block);
}

// ---------------------------------------------------------------------------
// Closing

void dbopenimpl::releaselocks(tqdbase* db) {
  qfile* seg1 = db->segfile(1);
  if (db->mOneUserCount && db->mLogon.segment) db->clrsem(db->mLogon);
  db->mOneUserCount = 0;
  db->mOneUserChan = nullptr;
  if (db->mUserNumber) db->clrsem(db->mUserSlot);
  db->mUserNumber = 0;
  db->mUserSlot = filptr{};
  if (db->mLockHolder && db->mMultiUser && seg1 && seg1->isopen()) db->headclrsem();
  db->mLockHolder = nullptr;
  db->mHeadReader = nullptr;
}

tqdbase::~tqdbase() {
  // The repair log keeps no entry of a file that is gone.
  addlogtype::deletedbase(this);
  delete mUnqlocks;
  mUnqlocks = nullptr;
  // What unflushed commits wrote reaches the disk with the file's close.
  (void)flushunsynced();
  // A journal still hot stays on disk: the next open plays it back.
  delete mJournal;
  mJournal = nullptr;
  // Locks held by a segment 1 the caller keeps open would outlive the file.
  dbopenimpl::releaselocks(this);
  delete hscrb;
  delete hicrb;
  hscrb = hicrb = nullptr;
  while (slots) delslot(slots);
  hsslot = hislot = nullptr;
  for (short i = 1; i <= kMaxSegments; ++i) {
    if (!mSegs[i].isopen()) continue;
    if (mManager) mManager->freeblk(mSegs[i]);
    mSegs[i].close();
  }
}

// ---------------------------------------------------------------------------
// Locks

bool tqdbase::setsem(filptr p) {
  int32_t pos = 0;
  if (!position(p, pos) || !mSegs[p.segment].isopen()) return false;
  return mSegs[p.segment].setsem(pos);
}

void tqdbase::clrsem(filptr p) {
  int32_t pos = 0;
  if (!position(p, pos) || !mSegs[p.segment].isopen()) return;
  mSegs[p.segment].clrsem(pos);
}

namespace {

// The byte of segment 1 a process holds while it waits for the data lock:
// beyond the end of any segment, so that no other lock uses it.
constexpr int32_t kTurnByte = 0x7FFFFFF0;
// How long a process about to take the data lock lets the queued go
// ahead at most, in milliseconds: one that queued takes the lock within a
// millisecond of its release, so the bound is met only when the queued
// process stopped running.
constexpr int kMostYieldMillis = 1000;

}  // namespace

bool tqdbase::waitforhead(bool& queued) {
  // A remote server answers every lock of its own: the queue is for the
  // processes that share a local file.
  if (!queued && !mSegs[1].isremote()) queued = mSegs[1].setsem(kTurnByte);
  return queued ? qfile::waitsemtick() : qfile::waitsem();
}

void tqdbase::leavequeue(bool& queued) {
  if (queued) mSegs[1].clrsem(kTurnByte);
  queued = false;
}

void tqdbase::letqueuedgo() {
  if (mSegs[1].isremote()) return;
  for (int ms = 0; ms < kMostYieldMillis && mSegs[1].testsem(kTurnByte, 1); ++ms)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool tqdbase::headsetsem() {
  if (!mSegs[1].setsem(0)) return false;
  mHeadHeld = 1;
  return true;
}

void tqdbase::headclrsem() {
  mSegs[1].clrsem(0);
  mHeadHeld = 0;
}

bool tqdbase::datalock(tqtrans* tr, uchar wait) {
  if (!tr) return false;
  if (!tr->started()) {
    if (const short err = tr->start(1)) {
      tr->seterr(err, 0);
      return false;
    }
  }
  if (mLockHolder == tr) return true;
  if (mLockHolder) {
    tr->seterr(kErrLocked, 0);
    return false;
  }
  // Whoever takes the data lock first plays back a journal that a writer
  // which died (or failed) left: nothing is read from a file that holds
  // half a transaction.
  if (!mMultiUser) {
    if (!recoverjournal(tr)) return false;
    mLockHolder = tr;
    return true;
  }
  throttle(mLastUnlock);
  letqueuedgo();
  bool queued = false;
  for (;;) {
    if (headsetsem()) {
      leavequeue(queued);
      bool read = false;
      invalblks(&read);
      if (!recoverjournal(tr, read ? &mWriteCount : nullptr)) {
        headclrsem();
        return false;
      }
      mLockHolder = tr;
      return true;
    }
    // A server that went away holds no lock to wait for: its failure
    // (the message the failed request made) is the answer.
    if (mSegs[1].remotelost()) {
      leavequeue(queued);
      tr->seterr(qZMDSFile::kErrMessage, 0);
      return false;
    }
    if (!wait || !waitforhead(queued)) {
      leavequeue(queued);
      tr->seterr(kErrLocked, 0);
      return false;
    }
  }
}

bool tqdbase::damagelock(tqtrans* tr, bool& halfwritten) {
  const uint32_t before = mPlaybacks;
  const bool held = datalock(tr, 1);
  halfwritten = held && mPlaybacks != before;
  return held && !halfwritten;
}

void tqdbase::dataunlock(tqtrans* tr, uchar flush) {
  if (!tr || mLockHolder != tr) return;
  if (flush) syncsegments(this, mJournal);
  // What a commit synced counts only up to the end of its data lock.
  if (mJournal) mJournal->forgetsynced();
  if (mMultiUser) {
    if (gMinTicsBetweenLocks) mLastUnlock = TickCount();
    headclrsem();
  }
  mLockHolder = nullptr;
  mHeadReader = nullptr;
  // Its blocks the journal held back for the commit may now be owed to an
  // ordered write-out.
  tr->orderowed() = 1;
}

// ---------------------------------------------------------------------------
// Logon

// Whether a block was met before on a walk (and notes it when not).
bool dbopenimpl::visited(std::vector<filptr>& seen, const filptr& p) {
  for (const filptr& q : seen)
    if (q.segment == p.segment && q.block == p.block) return true;
  seen.push_back(p);
  return false;
}

bool dbopenimpl::validlogon(tqdbase* db, const filptr& p) {
  qfile* f = db->segfile(p.segment);
  if (!f || !f->isopen() || p.block <= 0 || p.block >= kMaxSegBlocks) return false;
  return static_cast<int64_t>(p.block + 1) * kBlockSize <= f->getlength();
}

// The next logon block of the chain, read straight from the file (other
// users extend the chain on disk); false when the pointer is damaged.
bool dbopenimpl::nextlogon(tqdbase* db, const filptr& p, filptr& next) {
  next = filptr{};
  uchar link[4];
  if (db->segfile(p.segment)->read(link, p.block * kBlockSize + kLogonNext, 4) != 0) return false;
  ctofptrC(db->mPtrForm, link, next);
  next.offset = 0;
  return next.segment == 0 || validlogon(db, next);
}

// True when another open of the file holds a lock in the first 474 bytes of
// a logon block of the chain. blocks: the length of the chain walked. A
// chain that comes back on itself ends where it does.
bool dbopenimpl::otherusers(tqdbase* db, int32_t& blocks) {
  blocks = 0;
  std::vector<filptr> seen;
  filptr b = db->mLogon;
  b.offset = 0;
  while (b.segment && validlogon(db, b) && !visited(seen, b)) {
    ++blocks;
    if (db->segfile(b.segment)->testsem(b.block * kBlockSize, kLogonUsed)) return true;
    filptr next;
    if (!nextlogon(db, b, next)) break;
    b = next;
  }
  return false;
}

bool dbopenimpl::takelogonlock(tqdbase* db, tqtrans* tr) {
  if (db->setsem(db->mLogon)) return true;
  // Another process logs on or holds the file in single-user mode: give the
  // data lock up while waiting for it.
  for (;;) {
    // A server that went away holds no lock to wait for: its failure (the
    // message the failed request made) is the answer.
    if (db->segfile(1)->remotelost()) {
      tr->seterr(qZMDSFile::kErrMessage, 0);
      return false;
    }
    db->dataunlock(tr, 1);
    if (!qfile::waitsem()) {
      tr->seterr(kErrLocked, 0);
      return false;
    }
    if (!db->datalock(tr, 0)) {
      tr->seterr(kErrLocked, 0);
      return false;
    }
    if (db->setsem(db->mLogon)) return true;
  }
}

void dbopenimpl::takeuserslot(tqdbase* db, tqtrans* tr, filptr& slot) {
  tqdmanager* man = db->mManager;
  filptr b = db->mLogon;
  b.offset = 0;
  std::vector<filptr> seen;
  for (int32_t index = 0; !visited(seen, b); ++index) {
    for (short p = kFirstUserPos; p <= kLastUserPos; ++p) {
      const filptr at{b.segment, p, b.block};
      if (db->setsem(at)) {
        slot = at;
        db->mUserSlot = at;
        db->mUserNumber = p + kUsersPerBlock * index;
        return;
      }
    }
    // A server that went away refuses every position: its failure (the
    // message the failed request made) is the answer, not a block added to
    // the chain.
    if (db->segfile(1)->remotelost()) {
      tr->seterr(qZMDSFile::kErrMessage, 0);
      return;
    }
    // Every position is taken: the next block of the chain, or a new one.
    void* raw = nullptr;
    if (!man->read(tr, db, b.segment, b.block, raw, 0)) return;
    // Only a logon block is extended: a chain into a block of another kind
    // is damaged.
    if (static_cast<uchar*>(raw)[kBlkMarker] != kMarkLogon) {
      tr->seterr(kErrHeaderRead, 0);
      return;
    }
    filptr next;
    ctofptrC(db->mPtrForm, static_cast<uchar*>(raw) + kLogonNext, next);
    next.offset = 0;
    if (next.segment == 0) {
      uchar* data = nullptr;
      if (!db->alloc(tr, next, data)) return;
      data[kBlkMarker] = kMarkLogon;
      data[kBlkMarker + 1] = kMarkLogon;
      man->writeblk(data);
      if (!man->read(tr, db, b.segment, b.block, raw, 0)) return;
      uchar* link = static_cast<uchar*>(raw) + kLogonNext;
      cfmfptrC(db->mPtrForm, next, link);
      man->writeblk(raw);
    } else if (!validlogon(db, next)) {
      tr->seterr(kErrHeaderRead, 0);
      return;
    }
    b = next;
  }
  tr->seterr(kErrHeaderRead, 0);
}

short tqdbase::logonToDataFile(tqclient* client, tqtrans* tr, filptr& slot, uchar wait, uchar* onlyUser) {
  slot = filptr{};
  if (onlyUser) *onlyUser = 1;
  if (!mMultiUser) return 0;
  const bool own = tr == nullptr;
  if (own) {
    tr = new (std::nothrow) tqtrans(mManager, client ? client : mClient, nullptr, nullptr);
    if (!tr) return kErrNoMemory;
    tr->start(1);
  }
  // A reader that finds no logon block has nobody to wait for and takes no
  // position: it makes none either.
  const bool nologon = mReadOnly && mLogon.segment == 0;
  if (!nologon && !tr->geterr() && readhead(tr, 0, wait)) {
    // The first logon makes the logon block.
    if (mLogon.segment == 0) {
      filptr p;
      uchar* data = nullptr;
      if (alloc(tr, p, data)) {
        data[kBlkMarker] = kMarkLogon;
        data[kBlkMarker + 1] = kMarkLogon;
        mManager->writeblk(data);
        mLogon = p;
        setstructchanged();
        writehead(tr);
      }
    } else if (!dbopenimpl::validlogon(this, mLogon)) {
      // The logon block is measured against the file's length: a server
      // that went away gave none, and its message is the answer.
      tr->seterr(mSegs[1].remotelost() ? qZMDSFile::kErrMessage : kErrHeaderRead, 0);
    }
    if (!tr->geterr() && dbopenimpl::takelogonlock(this, tr)) {
      if (!mReadOnly) dbopenimpl::takeuserslot(this, tr, slot);
      if (!tr->geterr() && onlyUser) {
        int32_t blocks = 0;
        *onlyUser = dbopenimpl::otherusers(this, blocks) ? 0 : 1;
      }
      // The logon lock stays held while this process holds single-user mode.
      if (!mOneUserCount) clrsem(mLogon);
    }
  }
  if (!own) return 0;
  const short err = tr->finish(1, 0, 1);
  delete tr;
  return err;
}

// ---------------------------------------------------------------------------
// Single-user mode

short tqdbase::setoneuser(tqclient* client, tqchan* chan) {
  if (!mMultiUser) return 0;
  if (mOneUserCount) {
    if (mOneUserChan != chan) return 1;
    ++mOneUserCount;
    return 0;
  }
  if (mLogon.segment == 0 || !setsem(mLogon)) return 1;
  // The logon lock keeps new users out; the file is this process's alone
  // when nobody else holds a logon position.
  tqtrans* tr = new (std::nothrow) tqtrans(mManager, client ? client : mClient, nullptr, nullptr);
  bool others = true;
  short err = kErrNoMemory;
  if (tr) {
    tr->start(1);
    int32_t blocks = 0;
    others = dbopenimpl::otherusers(this, blocks);
    err = tr->finish(1, 0, 0);
    delete tr;
  }
  if (others || err) {
    clrsem(mLogon);
    return 1;
  }
  invalblks();
  mOneUserCount = 1;
  mOneUserChan = chan;
  return 0;
}

short tqdbase::clearoneuser(tqchan* chan, uchar all) {
  if (!mOneUserCount || chan != mOneUserChan) return mOneUserCount;
  mOneUserCount = all ? 0 : static_cast<int16_t>(mOneUserCount - 1);
  if (!mOneUserCount) {
    clrsem(mLogon);
    mOneUserChan = nullptr;
  }
  return mOneUserCount;
}

// ---------------------------------------------------------------------------
// The sharing mode

short tqdbase::muflagchanged(tqclient* client, uchar multiUser) {
  multiUser = multiUser ? 1 : 0;
  if (multiUser == mMultiUser) return 0;
  // Another process may write the zeros of the last growth from now on.
  mZeroEnd = 0;
  if (mReadOnly) {
    // A read-only open takes no share of the file: only the flag changes.
    mMultiUser = multiUser;
  } else {
    // Each segment file changes its share of the file in place; when one
    // cannot, those already changed go back and the file stays as it was.
    short failed = 0;
    short err = 0;
    for (short i = 1; i <= kMaxSegments; ++i) {
      if (!mSegs[i].isopen()) continue;
      if ((err = mSegs[i].setshare(multiUser ? 0 : 1)) != 0) {
        failed = i;
        break;
      }
    }
    if (failed) {
      for (short i = 1; i < failed; ++i)
        if (mSegs[i].isopen() && mSegs[i].setshare(multiUser ? 1 : 0) != 0) return kErrReopen;
      return err;
    }
    mMultiUser = multiUser;
  }
  // Whatever was known of the journal held for the other mode: a file
  // shared again looks at its next data lock.
  mProbed = 0;
  // Single-user mode ends with the change, and a file that is shared no
  // more holds no logon position.
  clearoneuser(mOneUserChan, 1);
  if (!mMultiUser) {
    if (mUserNumber) clrsem(mUserSlot);
    mUserNumber = 0;
    mUserSlot = filptr{};
    return 0;
  }
  filptr slot;
  uchar only = 0;
  const short err = logonToDataFile(client, nullptr, slot, 1, &only);
  if (!err) return 0;
  // A shared file this process is not logged on to would count it as no
  // user: the file goes back to being this process's alone, and the caller
  // gets the logon's error. Should another process have opened it in the
  // meantime, it stays shared without a logon: 1274.
  if (mUserNumber) clrsem(mUserSlot);
  mUserNumber = 0;
  mUserSlot = filptr{};
  if (!mReadOnly)
    for (short i = 1; i <= kMaxSegments; ++i)
      if (mSegs[i].isopen() && mSegs[i].setshare(1) != 0) return kErrReopen;
  mMultiUser = 0;
  return err;
}

// ---------------------------------------------------------------------------
// Transactions of the data file's own work

namespace {

// The thread's current transaction before each work transaction a data file
// made: it becomes current again when the work is finished. (The caller may
// never have been current, and may be gone by the time the work ends.)
struct savedcurrent {
  tqtrans* work;
  tqtrans* before;
};
thread_local std::vector<savedcurrent> tSaved;

}  // namespace

short tqdbase::starttrans(tqtrans* caller, tqtrans*& work) {
  if (caller && caller->started()) {
    work = caller;
    return caller->geterr();
  }
  work = new (std::nothrow)
      tqtrans(mManager, caller ? caller->client() : mClient, caller ? caller->stack() : nullptr, nullptr);
  if (!work) return kErrNoMemory;
  if (const short err = work->start(1)) {
    delete work;
    work = nullptr;
    return err;
  }
  threadDMvars& vars = threadDMvars::current();
  tSaved.push_back(savedcurrent{work, vars.currtrans});
  vars.currtrans = work;
  return 0;
}

short tqdbase::finishtrans(tqtrans* caller, tqtrans* work, short error) {
  short result = 0;
  if (work && work == caller) {
    result = caller->geterr();
    caller->clearerr();
  } else if (work) {
    result = work->finish(1, 0, 0);
    threadDMvars& vars = threadDMvars::current();
    for (auto it = tSaved.rbegin(); it != tSaved.rend(); ++it) {
      if (it->work != work) continue;
      if (vars.currtrans == work) vars.currtrans = it->before;
      tSaved.erase(std::next(it).base());
      break;
    }
    delete work;
  }
  return error != 0 && error != kErrPending ? error : result;
}

bool tqdbase::hasolddata(tqtrans* tr) {
  // Only the first slot numbers were used by the older layout.
  int32_t number = 0;
  while (nextslot(tr, number) && number <= kOldLayoutLastSlot) {
    uchar old = 0;
    if (slotoldlayout(this, tr, number, old) && old) return true;
  }
  return false;
}
