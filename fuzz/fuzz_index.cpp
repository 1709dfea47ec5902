// Fuzz target: forged index blocks. The input becomes the blocks of a small
// data file (the header is made sound, the rest is taken as it comes); an
// index of one of three key shapes is rooted in one of those blocks and then
// walked both ways, searched, changed (insert, delete, reinsert) and
// emptied. Nothing may crash, loop without end or touch memory outside a
// block. One data manager serves every input; each input must leave it as
// it found it (no file open, no block cached).

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/util/encodings.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "fuzz/forgedfile.h"
#include "platform/qfile.h"

namespace fuzzindex {

constexpr int kBlocks = fuzzfile::kForgedBlocks;
constexpr int kCtl = 12;
constexpr int32_t kIndexNo = 0x4101;

// The key definition of shape 0 (the sequence number), 1 (an integer and
// the sequence number) or 2 (the widest text key and the sequence number).
void shape(cdeftype& def, int kind) {
  finfotype seq;
  seq.type = kSequence;
  if (kind == 1) {
    finfotype f;
    f.type = kInteger;
    def.additem(nullptr, 1, f, 0, 0, 0, 0, 0);
  } else if (kind == 2) {
    finfotype f;
    f.type = kCharacter;
    f.length = 200;
    def.setmaxkeylen(cdeftype::kMaxKeyIndex);
    def.additem(nullptr, 1, f, 0, 0, 0, 0, 0);
    def.setmaxkeylen(cdeftype::kMaxKeyIndexSeq);
  }
  def.additem(nullptr, -1, seq, 0, 0, 0, 0, 1);
}

// Steps through the entries from one end, at most limit steps.
void walk(tqindex& ix, tqtrans& tr, uchar forward, int limit) {
  filptr pos;
  uchar* d = nullptr;
  ix.fstlstind(forward, &tr, pos, d);
  for (int k = 0; k < limit && pos.segment; ++k) {
    // The entry's bytes must lie inside the block.
    volatile uchar sink = d[pos.offset + ix.entlen() - 1];
    (void)sink;
    if (!ix.nxtprvind(forward, &tr, pos, d)) break;
  }
  tr.clearerr();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzfile::endofinput done;
  if (size < kCtl) return 0;
  // Bytes 0-11 steer the index and its key; the rest fills blocks 1 to 7.
  const uint8_t* ctl = data;
  // The image of the input at hand, reused.
  static std::vector<uchar> image;
  const std::string path = fuzzfile::writeforged("index", data + kCtl, size - kCtl, image);

  tqclient* client = fuzzfile::sharedclient();
  if (!client) return 0;
  qfile file;
  if (file.openpath(path, 0) == 0) {
    tqdbase* db = dbrawopen(gman, file, 0, 0, 0);
    if (db) {
      tqtrans tr(gman, client, nullptr, nullptr);
      tr.start(1);
      if (db->readhead(&tr, 1, 0)) {
        str255 name;
        uchar ok = 0;
        tqslot slot(&tr, db, 513, name, filptr{}, ok);
        {
          tqindex ix(&tr, &slot, kIndexNo, filptr{}, ok);
          shape(ix.key(), ctl[0] % 3);
          ix.setupnew(ix.key().item(1).field, 0, filptr{1, 0, 1 + ctl[1] % (kBlocks - 1)});
          // A key made of the control bytes, repeated.
          std::vector<uchar> key(static_cast<size_t>(ix.keylen()));
          for (size_t k = 0; k < key.size(); ++k) key[k] = ctl[2 + k % 8];
          const filptr rec{1, static_cast<short>(ctl[10] % 200 + 1), 100 + ctl[11]};

          walk(ix, tr, 1, 3000);
          walk(ix, tr, 0, 3000);
          filptr pos;
          uchar* d = nullptr;
          ix.findind(&tr, key.data(), pos, d);
          filptr found;
          uchar exact = 0;
          ix.findind(&tr, key.data(), found, exact, ctl[10] & 1, ctl[10] & 2);
          tr.clearerr();
          ix.insertind(&tr, key.data(), rec);
          tr.clearerr();
          walk(ix, tr, 1, 3000);
          ix.reinsertind(&tr, key.data(), rec, filptr{1, 7, 300});
          tr.clearerr();
          ix.deleteind(&tr, key.data(), (ctl[11] & 1) ? filptr{1, 7, 300} : rec);
          tr.clearerr();
          walk(ix, tr, 0, 3000);
          if (ctl[11] & 2) ix.clearind(&tr);
          tr.clearerr();
        }
      }
      tr.finish(0, 0, 0);
      gman->deldbase(db, 0);
    } else {
      file.close();
    }
  }
  fuzzfile::checkleftnothing();
  return 0;
}

}  // namespace fuzzindex
