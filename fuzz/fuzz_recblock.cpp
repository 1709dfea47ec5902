// Fuzz target: forged record blocks and fragment chains. The input becomes
// the blocks of a small data file (the header is made sound, the rest is
// taken as it comes); the record layer then reads, measures, reads in
// pieces, rewrites and deletes chains from pointers taken from the input.
// Nothing may crash or touch memory outside a block. One data manager
// serves every input; each input must leave it as it found it (no file
// open, no block cached).

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/util/encodings.h"
#include "core/util/handle.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/tqslot.h"
#include "fuzz/forgedfile.h"
#include "platform/qfile.h"

namespace fuzzrecblock {

constexpr int kBlocks = fuzzfile::kForgedBlocks;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzfile::endofinput done;
  if (size < 8) return 0;
  // Bytes 0-7 steer the operations; the rest fills blocks 1 to 7.
  const uint8_t* ctl = data;
  // The image of the input at hand, reused.
  static std::vector<uchar> image;
  const std::string path = fuzzfile::writeforged("recblock", data + 8, size - 8, image);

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
        // The slot number is that of block 1's owner field (or a forged one).
        const int32_t number = (ctl[0] & 1) ? xlongat(image.data() + 512) : 513;
        tqslot slot(&tr, db, number, name, filptr{}, ok);
        filptr at;
        at.segment = 1;
        at.block = 1 + ctl[1] % (kBlocks - 1);
        at.offset = static_cast<short>(ctl[2] % 8);
        const fragtype kind = (ctl[3] & 1) ? kFragValue : kFragRecord;
        handle h;
        h.alloc(64);
        int32_t len = 0;
        slot.nrdwr(kFpRead, &tr, nullptr, at, kind, 0, kind == kFragRecord, &h);
        tr.clearerr();
        slot.disklen(&tr, at, len);
        tr.clearerr();
        slot.nrdwrBlob(kFpRead, &tr, nullptr, at, &h, ctl[4] * 4, ctl[5] * 8, 0, 0);
        tr.clearerr();
        // Writes: a rewrite, a piecewise write and a delete.
        std::vector<uchar> src(static_cast<size_t>(ctl[6]) * 7 + 1, 0x5A);
        h.alloc(static_cast<int64_t>(src.size()) + 1);
        std::memcpy(h.data(), src.data(), src.size());
        h.setused(static_cast<int32_t>(src.size()));
        switch (ctl[7] % 4) {
          case 0:
            slot.nrdwr(kFpRewrite, &tr, nullptr, at, kind, 0, kind == kFragRecord, &h);
            break;
          case 1:
            slot.nrdwrBlob(kFpRewrite, &tr, nullptr, at, &h, ctl[4], 0, 0, ctl[5] & 1);
            break;
          case 2:
            slot.nrdwr(kFpDelete, &tr, nullptr, at, kind, 0, kind == kFragRecord, nullptr);
            break;
          default: {
            filptr fresh;
            slot.nrdwr(kFpNew, &tr, nullptr, fresh, kind, 0, 0, &h);
            break;
          }
        }
        tr.clearerr();
        h.alloc(0);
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

}  // namespace fuzzrecblock
