// Data files whose directories are forged: the directory records, the
// index directory records and the header pointers to them are overwritten
// with the input, the file is opened, and the directory is asked every
// question it answers. An open may fail with an error code; whatever opens
// is walked without a read outside a block or a record.
//
// Input: a byte that chooses the change to try, then patches of (target
// byte, offset word, length byte, bytes). The target chooses one of the blocks that hold
// directory records or index roots of a small file made once at start (or
// the header's pointers); the bytes are written at the offset within it.
// The questions are asked of every input; a change (renaming, deleting or
// adding slots) costs more than the open and all the questions together, so
// each input makes at most the one its first byte's low bits name (kNone,
// kRename, kDelete, kAdd): every change is still reached, and an input that
// asks for none costs only the open and the questions.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/slotdir.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "fuzz/forgedfile.h"
#include "platform/qfile.h"

namespace fuzzslotdir {

std::string gPath;
std::string gImage;
std::vector<int32_t> gBlocks;  // the blocks worth forging
tqclient* gClient = nullptr;

// The change made after the questions, by the low two bits of the input's
// first byte.
constexpr uint8_t kNone = 0;
constexpr uint8_t kRename = 1;  // slot 514 is renamed
constexpr uint8_t kDelete = 2;  // slots 1 and 513 are deleted
constexpr uint8_t kAdd = 3;     // a slot is added
std::string gForged;           // the image of the input at hand, reused
fuzzfile::imagefile gFile;     // the file's descriptor, kept for the process

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

str255 filename() { return str255(gPath.c_str(), kCsetPlatform); }

// A file with the two directories and two user slots, made once.
bool setup() {
  if (fuzzfile::scratchfolder().empty()) return false;
  gPath = fuzzfile::scratchfolder() + "/data.df";
  if (dmConnect(gClient)) return false;
  fuzzfile::smallcache(gman);
  if (dmCreateDbase(gClient, filename(), filevref_struct{}, 0, 0, nullptr)) return false;
  tqdbase* db = nullptr;
  if (gman->adddbase(gClient, db, filename(), filevref_struct{}, 0, 0, 0, nullptr)) return false;
  tqtrans tr(gman, gClient, nullptr, nullptr);
  for (const char* name : {"customers", "orders"}) {
    short err = 0;
    rdeftype def(err);
    finfotype f;
    f.type = kCharacter;
    f.length = 30;
    def.setname(1, str255("name", kCsetNative));
    def.setfinfo(1, f);
    def.setind(1, 1, 0, 0, 0, 0, 0);
    str255 n(name, kCsetNative);
    db->newslot(&tr, n, &def, 0, 0);
  }
  // Every block of the file that is not free is a target.
  gman->deldbase(db, 0);
  gImage = readfile(gPath);
  for (size_t b = 1; b * 512 < gImage.size(); ++b)
    if (gImage[b * 512 + 510] != 0) gBlocks.push_back(static_cast<int32_t>(b));
  return !gBlocks.empty();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setup();
  if (!ready) return 0;
  std::string& image = gForged;
  image.assign(gImage);
  const uint8_t change = size ? data[0] & 3 : kNone;
  size_t p = size ? 1 : 0;
  while (p + 4 <= size) {
    const uint8_t target = data[p];
    const size_t offset = (static_cast<size_t>(data[p + 1]) << 8 | data[p + 2]) % 512;
    const size_t len = data[p + 3];
    p += 4;
    // Target 0 is the header's directory pointers (offsets 16 to 27).
    const size_t base = target % (gBlocks.size() + 1) == 0
                            ? 16 + offset % 12
                            : static_cast<size_t>(gBlocks[target % (gBlocks.size() + 1) - 1]) * 512 + offset;
    for (size_t i = 0; i < len && p < size; ++i, ++p)
      if (base + i < image.size()) image[base + i] = static_cast<char>(data[p]);
  }
  if (!gFile.write(gPath, image.data(), image.size())) return 0;

  tqdbase* db = nullptr;
  if (gman->adddbase(gClient, db, filename(), filevref_struct{}, 0, 0, 0, nullptr) || !db) return 0;
  tqtrans tr(gman, gClient, nullptr, nullptr);
  int32_t n = 0;
  int steps = 0;
  while (db->nextslot(&tr, n) && ++steps < 100) {
    str255 name;
    int32_t fields, records, average, maximum, blocks;
    uchar system, unique;
    db->getslotinfo(&tr, n, name, fields, records, average, maximum, blocks, system, unique);
    db->getslot(&tr, name, 1, 1);
    int32_t number = 0;
    db->findslot(&tr, name, number);
    rdeftype* def = nullptr;
    db->getslotffmt(&tr, n, def);
    delete def;
  }
  for (int32_t index : {0x4001, 0x4002, 0x4003, 0x4004, 16641, 16642, 16643}) {
    str255 text;
    db->getindexname(&tr, index, text);
  }
  int32_t blocked = 0, blocking = 0;
  int32_t list[] = {1, 513};
  db->candeleteslots(&tr, list, blocked, blocking);
  if (change == kRename) db->setslotname(&tr, 514, str255("renamed", kCsetNative));
  if (change == kDelete) db->deleteslots(&tr, list);
  if (change == kAdd) {
    str255 again("again", kCsetNative);
    db->newslot(&tr, again, nullptr, 0, 0);
  }
  gman->deldbase(db, 0);
  return 0;
}

}  // namespace fuzzslotdir
