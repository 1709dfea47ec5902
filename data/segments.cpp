// The segment files of a data file: their names, opening them, adding,
// deleting and growing segments, and the questions about them.
//
// Segment n (2 to 15) is named after segment 1: the "1" of a ".DF1", ".OD1"
// or ".DD1" in segment 1's name (the first of them that occurs, in any
// case) becomes the segment's digit; a name without any of them gets a
// suffix appended. The digits are "2" to "9", "0" for segment 10 and "B" to
// "F" for segments 11 to 15 ("A" is not used). File names on this platform
// tell case apart, so a name keeps its own case and the letter digits take
// the case of the suffix they stand in.

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_set>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/readonly.h"
#include "data/dfengine.h"
#include "platform/userbreak.h"

struct dbsegimpl {
  // The position of the digit in a name, or npos.
  static std::size_t digitpos(const std::string& name) {
    static const char* const kSuffixes[] = {".DF1", ".OD1", ".DD1"};
    for (const char* suffix : kSuffixes) {
      for (std::size_t i = 0; i + 4 <= name.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < 4 && same; ++k) {
          char c = name[i + k];
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          same = c == suffix[k];
        }
        if (same) return i + 3;
      }
    }
    return std::string::npos;
  }

  // The digit of segment n, in lower case when the suffix's letters are.
  static char digit(short n, bool lower) {
    if (n >= 2 && n <= 9) return static_cast<char>('0' + n);
    if (n == 10) return '0';
    const char c = static_cast<char>(n + 55);
    return lower ? static_cast<char>(c - 'A' + 'a') : c;
  }

  static void setdigit(std::string& name, std::size_t pos, short n) {
    const bool lower = pos >= 1 && name[pos - 1] >= 'a' && name[pos - 1] <= 'z';
    name[pos] = digit(n, lower);
  }

  static void tostr(const std::string& s, str255& out) {
    out.set(s.data(), static_cast<short>(s.size() > 255 ? 255 : s.size()), kCsetPlatform);
  }

  static std::string fromstr(const strxxx& s) { return std::string(s.view()); }

  // Opens segments 2 to the count that are not open yet, named after base
  // in folder; the first failure closes them all again.
  static bool attempt(tqdbase* db, std::string name, std::size_t pos, filevref_struct folder) {
    for (short i = 2; i <= db->mSegCount; ++i) {
      if (db->mSegs[i].isopen()) continue;
      setdigit(name, pos, i);
      if (name.size() > 255 || db->mSegs[i].open(name, folder, db->mReadOnly, db->mMultiUser ? 0 : 1) != 0) {
        db->closesegs(2);
        return false;
      }
      db->mSegs[i].mapreads();
    }
    return true;
  }

  // Removes a segment's file: on a remote server the server's segment, else
  // the file at path (closed first).
  static int16_t dropfile(qfile& file, const std::string& path) {
    if (file.isremote()) return file.doDeleteZDSSegment();
    file.close();
    return qfile::deleetpath(path);
  }

  // The segments of a data file on a remote server are that server's, on
  // segment 1's connection.
  static bool openremote(tqdbase* db) {
    for (short i = 2; i <= db->mSegCount; ++i) {
      if (db->mSegs[i].isopen()) continue;
      if (db->mSegs[i].doOpenZDSSegment(db->mSegs[1], static_cast<uint32_t>(i)) != 0) {
        db->closesegs(2);
        return false;
      }
      db->mSegs[i].mapreads();
    }
    return true;
  }

  static bool open(tqdbase* db, uchar full) {
    if (db->mSegCount <= 1) return true;
    if (db->mSegs[1].isremote()) return openremote(db);
    if (db->mMultiUser && qfile::testlocking()) return false;
    // Beside segment 1 the segments are named in segment 1's own folder,
    // which the platform-set full name may not spell.
    std::string name;
    db->mSegs[1].getname(name, 0);
    if (name.empty()) return false;
    const filevref_struct folder = full ? db->mSegs[1].getvref() : vrefSearch;
    const std::size_t pos = digitpos(name);
    if (pos != std::string::npos) return attempt(db, name, pos, folder);
    for (const char* suffix : {".DF1", ".OD1", ".DD1"}) {
      const std::string tried = name + suffix;
      if (attempt(db, tried, tried.size() - 1, folder)) return true;
    }
    return false;
  }

  // The work of adding a segment in a started work transaction; the error
  // is recorded in it.
  static void add(tqdbase* db, tqtrans* work, filevref_struct folder, int32_t blocks, short& segment,
                  strxxx* prefix, std::string& newpath) {
    if (!db->readhead(work, 0, 1)) return;
    // The header just read counts: another user may have added one.
    if (!db->canaddsegment(work)) {
      work->seterr(kErrSegNoAdd, 0);
      return;
    }
    const short n = static_cast<short>(db->mSegCount + 1);
    int32_t have = 0;
    std::unique_ptr<uchar[]> buf = zeroblocks(have);
    if (!buf) {
      work->seterr(kErrDmNoMemory, 0);
      return;
    }

    std::string path;
    qfile file;
    if (db->mSegs[1].isremote()) {
      if (int16_t err = file.doCreateZDSSegment(db->mSegs[1], static_cast<uint32_t>(n))) {
        work->seterr(err, 0);
        return;
      }
    } else {
      std::string name;
      db->mSegs[1].getname(name, 0);
      std::size_t pos = digitpos(name);
      if (pos == std::string::npos) {
        name += ".DF0";
        pos = name.size() - 1;
      }
      setdigit(name, pos, n);
      if (prefix) name = fromstr(*prefix) + name;
      if (name.size() > 255 || !qfile::fullpath(name, folder, path)) {
        work->seterr(kErrFileNotFound, 0);
        return;
      }
      // A file that is in the way is never deleted: it may be a segment of
      // another data file, or data of the user's. The create refuses it.
      if (int16_t err = file.create(name, folder, db->mMultiUser ? 0 : 1, 0, 0)) {
        work->seterr(err, 0);
        return;
      }
      file.mapreads();
    }

    const int32_t size = blocks < 1 ? 1 : (blocks > kMaxSegBlocks ? kMaxSegBlocks : blocks);
    int16_t err = 0;
    int32_t done = 0;
    int32_t sincetest = 0;
    while (done < size) {
      const int32_t chunk = size - done < have ? size - done : have;
      err = file.write(buf.get(), done * kBlockSize, chunk * kBlockSize);
      if (err) break;
      done += chunk;
      sincetest += chunk;
      if (sincetest >= 10) {
        (void)testesc(0, 0);
        workinc(sincetest, 0, 0);
        sincetest = 0;
      }
    }
    // The blocks are on the disk before the header names the segment.
    if (!err) err = file.flush(0);
    if (err) {
      (void)dropfile(file, path);
      work->seterr(err, 0);
      return;
    }
    newpath = path;
    db->mSegs[n] = std::move(file);
    db->mSegCount = n;
    db->mSegSize[n] = size;
    db->mSegHigh[n] = 0;  // block 0 of a new segment is usable
    db->mSegFree[n] = filptr{};
    db->mFreeCount += size;
    db->mStructChanged = 1;
    db->writehead(work);
    segment = n;
  }

  static std::unique_ptr<uchar[]> zeroblocks(int32_t& got) {
    for (int32_t n : {kGrowBlocks, 10, 1}) {
      std::unique_ptr<uchar[]> buf(new (std::nothrow) uchar[static_cast<std::size_t>(n) * kBlockSize]());
      if (buf) {
        got = n;
        return buf;
      }
    }
    got = 0;
    return nullptr;
  }

  // Writes zero blocks from..to of a segment, a buffer at a time, with the
  // user's cancel key tested; answers the size reached. A write that fails
  // ends the growth quietly (the size stops where writing stopped).
  static int32_t grow(tqdbase* db, short seg, int32_t from, int32_t to, const uchar* buf, int32_t have,
                      bool& cancelled) {
    cancelled = false;
    qfile& file = db->mSegs[seg];
    int32_t at = from;
    int32_t sincetest = 0;
    while (at < to) {
      const int32_t want = to - at < have ? to - at : have;
      int32_t chunk = want;
      while (chunk > 0 && file.write(buf, at * kBlockSize, chunk * kBlockSize) != 0) --chunk;
      at += chunk;
      if (chunk < want) break;  // a write failed: the growth stops after this chunk
      sincetest += chunk;
      if (sincetest >= 10) {
        if (testesc(1, 0)) {
          cancelled = true;
          break;
        }
        workinc(sincetest, 0, 0);
        sincetest = 0;
      }
    }
    return at;
  }

  // After a failed addition in a transaction of its own: when the header on
  // disk does not name the new segment, its file is removed again (nothing
  // refers to it) and the segment forgotten.
  static void undoadd(tqdbase* db, short n, const std::string& path) {
    uchar x[4];
    if (db->mSegs[1].read(x, kHdrSegTable + kSegEntrySize * (n - 1) + kSegSize, 4) != 0 || xlongat(x) != 0) return;
    db->mManager->freeblk(db->mSegs[n]);
    (void)dropfile(db->mSegs[n], path);
    if (db->mSegCount >= n) {
      db->mFreeCount -= db->mSegSize[n];
      db->mSegCount = static_cast<short>(n - 1);
      db->mSegSize[n] = db->mSegHigh[n] = 0;
      db->mSegFree[n] = filptr{};
    }
  }
};

bool tqdbase::opensegs() { return dbsegimpl::open(this, 1); }

bool tqdbase::opensegsold() { return dbsegimpl::open(this, 0); }

short tqdbase::addsegment(tqtrans* tr, filevref_struct folder, int32_t blocks, short& segment, strxxx* prefix) {
  if (refusechange(this, tr)) return kErrDbReadOnly;
  if (!canaddsegment(tr)) return kErrSegNoAdd;
  tqtrans* work = nullptr;
  if (short err = starttrans(tr, work)) {
    if (work) return finishtrans(tr, work, err);
    return err;
  }
  std::string path;
  short n = 0;
  dbsegimpl::add(this, work, folder, blocks, n, prefix, path);
  const bool own = work != tr;
  const short result = finishtrans(tr, work, 0);
  if (result && n && own) dbsegimpl::undoadd(this, n, path);
  if (!result) segment = n;
  return result;
}

short tqdbase::deletesegment(tqtrans* tr, short n) {
  if (refusechange(this, tr)) return kErrDbReadOnly;
  if (n < 1 || n > mSegCount) return kErrSegRange;
  if (n == 1 || n != mSegCount || mSegHigh[n] != 0) return kErrSegNoDelete;
  tqtrans* work = nullptr;
  short err = starttrans(tr, work);
  if (!err && readhead(work, 0, 1)) {
    // The header just read counts: another user may have used the segment.
    if (n != mSegCount || mSegHigh[n] != 0) {
      work->seterr(kErrSegNoDelete, 0);
    } else {
      mFreeCount -= mSegSize[n];
      mSegSize[n] = 0;
      mSegCount = static_cast<short>(n - 1);
      mStructChanged = 1;
      writehead(work);
      (void)work->writeblks(1);
    }
  }
  if (work) err = finishtrans(tr, work, err);
  if (err) return err;
  // The header no longer names the segment: now its file goes.
  const std::string path = mSegs[n].ospath();
  mManager->freeblk(mSegs[n]);
  return dbsegimpl::dropfile(mSegs[n], path);
}

short tqdbase::setsegmentsize(tqtrans* tr, short n, int32_t blocks, int32_t& actual) {
  if (refusechange(this, tr)) return kErrDbReadOnly;
  if (n < 1 || n > mSegCount) return kErrSegRange;
  tqtrans* work = nullptr;
  short err = starttrans(tr, work);
  const int32_t target = blocks > kMaxSegBlocks ? kMaxSegBlocks : blocks;
  actual = target;
  // A break by the user is the answer, but the blocks written before it are
  // kept: the header that counts them is still written.
  short cancel = 0;
  if (!err && readhead(work, 0, 1)) {
    if (n > mSegCount) {
      work->seterr(kErrSegRange, 0);
    } else if (target <= mSegSize[n]) {
      actual = mSegSize[n];  // a segment never shrinks
    } else {
      int32_t have = 0;
      std::unique_ptr<uchar[]> buf = dbsegimpl::zeroblocks(have);
      if (!buf) {
        work->seterr(kErrDmNoMemory, 0);
      } else {
        const int32_t from = mSegSize[n];
        bool cancelled = false;
        const int32_t reached = dbsegimpl::grow(this, n, from, target, buf.get(), have, cancelled);
        if (cancelled) cancel = kErrCancelled;
        // The blocks are on the disk before the header counts them.
        if (reached > from && mSegs[n].flush(0) == 0) {
          mFreeCount += reached - from;
          mSegSize[n] = reached;
          mStructChanged = 1;
          writehead(work);
        }
        actual = mSegSize[n];
      }
    }
  }
  if (!work) return err;
  return finishtrans(tr, work, err ? err : cancel);
}

short tqdbase::countsegments(tqtrans*) { return mSegCount; }

bool tqdbase::canaddsegment(tqtrans*) {
  // A remote server of the first protocol versions keeps one segment only.
  if (mSegs[1].isremote() && mSegs[1].remoteversion() <= 0x0001FFFF) return false;
  return mSegCount <= kMaxSegments - 1;
}

void tqdbase::getsegmentinfo(tqtrans*, short n, int32_t& size, uchar& deletable) {
  if (n < 1 || n > mSegCount) {
    size = 0;
    return;
  }
  size = mSegSize[n];
  deletable = n > 1 && n == mSegCount && mSegHigh[n] == 0;
}

void tqdbase::getsegmentname(tqtrans*, short n, str255& name, uchar full) {
  name.clear();
  if (n < 1 || n > mSegCount || !mSegs[n].isopen()) return;
  std::string s;
  mSegs[n].getname(s, full);
  dbsegimpl::tostr(s, name);
}

void tqdbase::getsegmentqfile(tqtrans*, short n, qfile& file) {
  // The caller's object is another descriptor of the segment's file, its
  // own to close.
  if (n < 1 || n > mSegCount || !mSegs[n].isopen() || file.share(mSegs[n]) != 0) file.close();
}

void tqdbase::getblockcounts(tqtrans* tr, int32_t& total, int32_t& free, int32_t& system) {
  total = 0;
  for (short i = 1; i <= mSegCount; ++i) total += mSegSize[i];
  free = mFreeCount;
  system = 2;
  // The two chains; a damaged chain that comes back to one of its blocks
  // ends there.
  auto chain = [&](filptr p, int32_t nextat) {
    int32_t count = 0;
    const short saved = tr ? tr->geterr() : 0;
    std::unordered_set<int64_t> seen;
    while (p.segment != 0 && count < total) {
      if (!seen.insert(static_cast<int64_t>(p.segment) << 32 | static_cast<uint32_t>(p.block)).second) break;
      uchar* b = nullptr;
      if (!readblk(tr, p.segment, p.block, b)) {
        if (tr) tr->seterr(saved, 1);
        break;
      }
      ++count;
      ctofptrC(mPtrForm, b + nextat, p);
    }
    return count;
  };
  system += chain(mLogon, kLogonNext);
  system += chain(mUnqPtr, kBlkChainNext);
}
