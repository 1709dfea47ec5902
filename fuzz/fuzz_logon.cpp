// Fuzz target: a data file whose logon block and unique-lock table are
// arbitrary bytes. Logging on to the shared file (the walk of the logon
// chain, taking a position, the only-user test), single-user mode and
// locking, unlocking and saving records in the unique-lock table must give
// error codes, never a crash, a hang or a write outside the table's own
// blocks. Run with TMPDIR on a memory file system (/dev/shm): every run
// writes the file.
//
// The input: 512 bytes for the first logon block, 512 for the first
// unique-lock block (written after the logon, which would clear it), then
// the record positions to lock and unlock, 4 bytes each. A seed with the two
// blocks' markers (0xFD and 0xFA at bytes 510-511) and a few positions
// starts it well.
//
// The file stays open for the process, held by this process alone between
// inputs. Each input rewrites it with the forged blocks and a raised write
// count, and turns it shared: the logon reads the chain the input made, the
// cached blocks are read again (as after another user's write), the table
// is worked, and the file is turned back, which gives the position up. A
// whole open for every input read both directories again and cost several
// times the logon; the logon is the same step of the open.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/unqlocks.h"
#include "fuzz/forgedfile.h"
#include "platform/qfile.h"

namespace fuzzlogon {

struct world {
  std::string path;
  std::vector<uint8_t> image;  // a file opened multi-user once: it has a logon block
  filptr logon, unq;
  tqdmanager* man = nullptr;
  tqclient* client = nullptr;
  std::vector<uint8_t> file;  // the image of the input at hand, reused
  tqdbase* kept = nullptr;    // the file, open single-user between inputs
};

fuzzfile::imagefile gDisk;  // the file's descriptor, kept for the process

str255 nameof(const std::string& s) {
  str255 n;
  n.set(s.data(), static_cast<short>(s.size()), kCsetPlatform);
  return n;
}

bool neverwait() { return false; }

world& setup() {
  static world w = [] {
    world x;
    x.path = fuzzfile::scratchpath("logon");
    qfile::setwaitsemproc(&neverwait);
    dmConnect(x.client);
    x.man = gman;
    fuzzfile::smallcache(x.man);
    dmCreateDbase(x.client, nameof(x.path), filevref_struct{}, 0, 0, nullptr);
    tqdbase* db = nullptr;
    if (x.man->adddbase(x.client, db, nameof(x.path), filevref_struct{}, 1, 0, 0, nullptr) == 0)
      x.man->deldbase(db, 0);
    std::ifstream in(x.path, std::ios::binary);
    x.image.assign(std::istreambuf_iterator<char>(in), {});
    if (x.image.size() >= 512) {
      ctofptrC(1, x.image.data() + kHdrLogon, x.logon);
      ctofptrC(1, x.image.data() + kHdrUnqLocks, x.unq);
    }
    return x;
  }();
  return w;
}

void put(std::vector<uint8_t>& file, const filptr& p, const uint8_t* data, size_t n) {
  const size_t at = static_cast<size_t>(p.block) * 512;
  if (p.segment != 1 || at + 512 > file.size()) return;
  std::memcpy(file.data() + at, data, n < 512 ? n : 512);
}

// The file kept open (single-user), opened from the image when it is not.
tqdbase* keptopen(world& w) {
  if (w.kept) return w.kept;
  if (!gDisk.write(w.path, w.image.data(), w.image.size())) return nullptr;
  tqdbase* db = nullptr;
  if (w.man->adddbase(w.client, db, nameof(w.path), filevref_struct{}, 0, 0, 0, nullptr) != 0 || !db) return nullptr;
  w.kept = db;
  return db;
}

void keptclose(world& w) {
  if (w.kept) w.man->deldbase(w.kept, 0);
  w.kept = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzfile::endofinput done;
  world& w = setup();
  if (w.image.empty() || !w.logon.segment || !w.unq.segment) return 0;
  tqdbase* db = keptopen(w);
  if (!db) return 0;
  std::vector<uint8_t>& file = w.file;
  file.assign(w.image.begin(), w.image.end());
  const size_t logonbytes = size < 512 ? size : 512;
  put(file, w.logon, data, logonbytes);
  data += logonbytes;
  size -= logonbytes;
  const size_t unqbytes = size < 512 ? size : 512;
  const uint8_t* unq = data;
  data += unqbytes;
  size -= unqbytes;
  // Another user's write, as the header's count tells it: what this
  // process has cached of the file is read again once it is shared.
  ctoxlongC(static_cast<int32_t>(db->writecount() + 1), file.data() + kHdrWriteCount);
  if (!gDisk.write(w.path, file.data(), file.size())) {
    keptclose(w);
    return 0;
  }
  const short logon = db->muflagchanged(w.client, 1);
  if (logon == 0) {
    // The table as another user may have left it.
    if (unqbytes) {
      put(file, w.unq, unq, unqbytes);
      const size_t at = static_cast<size_t>(w.unq.block) * 512;
      if (w.unq.segment == 1 && at + 512 <= file.size()) gDisk.putat(at, file.data() + at, 512);
    }
    tqtrans tr(w.man, w.client, nullptr, nullptr);
    tr.start(0);
    tqunqlocks* t = db->unqlocks();
    for (int i = 0; t && size >= 4 && i < 40; ++i, data += 4, size -= 4) {
      filptr p;
      ctofptrC(1, data, p);
      if (data[0] & 1) t->recclrsem(&tr, p, data[1] & 1);
      else t->recsetsem(&tr, p, data[1] & 1);
      tr.seterr(0, 1);
    }
    if (t) t->savelocks(&tr);
    // A save that failed leaves the table loaded and locked with its keys:
    // they are given up without writing, as a close would give them up, and
    // the file stays open for the next input (a close and a whole open
    // after nearly a third of the inputs cost more than their logons).
    if (t && t->loaded()) t->droplocks();
    tr.seterr(0, 1);
    if (db->setoneuser(w.client, nullptr) == 0) db->clearoneuser(nullptr, 1);
    tr.finish(1, 0, 0);
  }
  // Back to this process alone: the logon position is given up. A table
  // still loaded keeps keys that only the close gives up, and a file that
  // cannot be had alone again stays shared: either is closed, and opened
  // anew for the next input, so that no input starts from what another
  // left.
  const tqunqlocks* left = db->unqlocks();
  if (left && left->loaded()) keptclose(w);
  else if (db->ismultiuser() && db->muflagchanged(w.client, 0) != 0) keptclose(w);
  if (w.kept && w.kept->ismultiuser()) keptclose(w);
  // No key reached the header block: its first bytes and its marker stand.
  uint8_t head[512];
  const size_t got = gDisk.getat(0, head, sizeof head);
  if (got < 512 || std::memcmp(head, w.image.data(), 8) != 0 || head[510] != 0xFF || head[511] != 0xFF)
    __builtin_trap();
  return 0;
}

}  // namespace fuzzlogon
