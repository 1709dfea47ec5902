// Fuzz target: a data file whose header block, segment table, free lists
// and system chains are arbitrary bytes. Reading the header, handing out and
// taking back blocks, counting blocks and writing the cache back must give
// error codes, never a crash, a hang or a read outside a block. Every run
// writes the file, in the scratch folder of forgedfile.h (a memory file
// system where there is one).
// Seed the corpus with a new data file (from dmCreateDbase): random bytes
// seldom make a segment table the reader takes, and the fuzzer would stay
// at the first check.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "fuzz/forgedfile.h"
#include "platform/qfile.h"

namespace fuzzheader {
struct world {
  std::string path;
  tqdmanager* man = nullptr;
};

world& setup() {
  static world w = [] {
    world x;
    x.path = fuzzfile::scratchpath("header");
    short err = 0;
    x.man = new tqdmanager(err);
    fuzzfile::smallcache(x.man);
    return x;
  }();
  return w;
}

// The file's descriptor, kept for the process: opening, truncating and
// closing the file for every input cost more than the write.
fuzzfile::imagefile gDisk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzfile::endofinput done;
  world& w = setup();
  // At most 16 blocks of file; the rest of the input steers the operations.
  const size_t filebytes = size < 16 * 512 ? size : 16 * 512;
  if (!gDisk.write(w.path, data, filebytes)) return 0;
  const uint8_t* ops = data + filebytes;
  size_t nops = size - filebytes;

  qfile seg1;
  str255 name;
  name.set(w.path.data(), static_cast<short>(w.path.size()), kCsetPlatform);
  if (seg1.open(name.view(), filevref_struct{}, 0, 1) != 0) return 0;
  tqdbase* db = dbrawopen(w.man, seg1, 0, 0, 0);
  if (!db) return 0;
  {
    tqtrans tr(w.man, nullptr, nullptr, nullptr);
    tr.start(0);
    if (db->readhead(&tr, 1, 1)) {
      for (int i = 0; i < 6; ++i) {
        filptr p;
        uchar* b = nullptr;
        if (!db->alloc(&tr, p, b)) break;
        if (p.segment < 1 || p.segment > kMaxSegments || !b) __builtin_trap();
        b[510] = b[511] = kMarkRecord;
        w.man->writeblk(b);
      }
      tr.seterr(0, 1);
      // Pointers from the input are taken back.
      while (nops >= 4) {
        filptr p;
        ctofptrC(1, ops, p);
        db->unalloc(&tr, p);
        tr.seterr(0, 1);
        ops += 4;
        nops -= 4;
      }
      int32_t total = 0, free = 0, system = 0;
      db->getblockcounts(&tr, total, free, system);
    }
    tr.finish(1, 0, 0);
  }
  w.man->deldbase(db, 0);
  return 0;
}

}  // namespace fuzzheader
