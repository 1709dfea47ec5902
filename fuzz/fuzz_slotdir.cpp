// Data files whose directories are forged: the directory records, the
// index directory records and the header pointers to them are overwritten
// with the input, and the directory is asked the questions it answers. An
// open, a read or a change may fail with an error code; whatever is read
// stays inside its block and its record.
//
// Input: a byte that chooses the work, then patches of (target byte, offset
// word, length byte, bytes). The target chooses one of the blocks that hold
// directory records or index roots of a small file made once at start (or
// the header's pointers); the bytes are written at the offset within it.
//
// The first byte: bits 0-1 the change made after the questions (kNone,
// kRename, kDelete, kAdd); bits 2-4 the question (kWalk to kCanDelete, or
// kNoQuestions); bits 5-7 where the forged directory is read, and in what
// transaction it is asked:
// - all set (kFresh): the forged file is opened afresh, single-user, so the
//   open's bootstrap of both directories reads it (their own records, the
//   index directory's index through the header, both index sets);
// - bits 6 and 7 alone (kLate): a copy of the file kept open multi-user for
//   the process is read whole from the sound bytes, then rewritten with
//   the forged ones as another user would, and the questions find the
//   change themselves: the first find through an index after the raised
//   write count reads that index's header anew, and a slot reads its own
//   record again at its next use;
// - otherwise: the kept copy is rewritten as another user would and its
//   write count raised; the next data lock finds the count changed, the
//   cached blocks are read again and both directories read their own
//   records and index sets anew from the forged bytes before the questions
//   (where the file cannot be shared, every input takes the fresh way);
//   with bits 5-7 at 3 or 5 (kStarted) the questions and the change are
//   asked in one started transaction, as a method's that has begun to
//   write asks them (it takes the data lock at its first find and keeps
//   it), otherwise in one that has not started (each question then holds
//   the file still for itself). The inputs of regress/ have neither
//   value: they keep the way they failed on.
// An open for every input costs more than most questions, and every
// question for every input more than the open: each input does only the
// work its first byte names, and every reader is reached by some first
// byte. An input asks one question at most: asking all of them in one
// input cost twice a single question, and the fuzzer's corpus drifted to
// such inputs (about half of it), which held sessions to two thirds of the
// inputs a second with no more coverage. One first byte in eight opens
// afresh: under the sanitizers an open and its close cost as much again as
// the questions after another user's write, and most of what the open
// reads (both directories, their index sets) the kept file reads anew for
// every input too. The kept file stays open also after an input that wrote
// to it (a change, a damage mark): the next input rewrites the whole file
// from the sound image with a write count above every count seen, so the
// data lock throws away all it holds of the file and the directories read
// it anew, as after any other user's write. Only a file left with a
// journal to play back, or without its directories, is closed and opened
// again. The answers of each input are folded into gAnswers, and the
// replay tests ask that they never depend on the inputs run before it: that
// is what shows that no input starts from what another left.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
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
#include "platform/locale.h"
#include "platform/qfile.h"

namespace fuzzslotdir {

std::string gPath;
std::string gJournal;  // beside gPath
std::string gImage;            // the sound file, as made
std::vector<int32_t> gBlocks;  // the blocks worth forging
tqclient* gClient = nullptr;

// The change made after the questions, by the low two bits of the input's
// first byte.
[[maybe_unused]] constexpr uint8_t kNone = 0;  // named by the seeds
constexpr uint8_t kRename = 1;  // slot 514 is renamed
constexpr uint8_t kDelete = 2;  // slot 513 is deleted
constexpr uint8_t kAdd = 3;     // a slot is added

// The questions, by bits 2-4 of the first byte (shifted down).
[[maybe_unused]] constexpr uint8_t kWalk = 0;  // every slot number in turn
constexpr uint8_t kInfo = 1;        // the walk, and each slot's information
constexpr uint8_t kByName = 2;      // the walk, and each slot's object found by name
constexpr uint8_t kFind = 3;        // the walk, and each slot's number found by name
constexpr uint8_t kDefinition = 4;  // the walk, and each slot's record definition
constexpr uint8_t kIndexNames = 5;  // the names of system and user indexes
constexpr uint8_t kCanDelete = 6;   // whether slot 513 can be deleted
constexpr uint8_t kNoQuestions = 7;  // none: only the change
constexpr uint8_t kQuestionShift = 2;
constexpr uint8_t kFresh = 0xE0;  // all three set: the forged file is opened afresh
constexpr uint8_t kLate = 0xC0;   // bits 6 and 7 alone: the questions find the forged bytes themselves
constexpr uint8_t kStarted = 0x60;     // bits 5-7 at 3: the kept file asked in a started transaction
constexpr uint8_t kStartedToo = 0xA0;  // and at 5

// Whether the kept file's questions of an input whose first byte is this
// are asked in a started transaction.
constexpr bool started(uint8_t first) {
  return (first & kFresh) == kStarted || (first & kFresh) == kStartedToo;
}

// The first byte of an input that asks the questions q and makes the change.
constexpr uint8_t work(uint8_t q, uint8_t change, bool fresh) {
  return static_cast<uint8_t>((fresh ? kFresh : 0) | (q & 7) << kQuestionShift | (change & 3));
}

// The image an input's file is written from: the sound image with the
// input's patches (and the header's write count) put over it, which are
// taken off again once it is written, so that it is the sound image again
// for the next input. Copying the whole image for every input (twice for
// some) cost more than all of its patches.
class workimage {
 public:
  // The bytes, as the last patches left them.
  std::string& bytes() { return mBytes; }
  // Starts again from these sound bytes (nothing to take off).
  void reset(const std::string& sound) {
    mBytes.assign(sound);
    mAt.clear();
    mOld.clear();
  }
  // Puts n bytes at offset at (those past the end are dropped), keeping
  // what was there.
  void put(size_t at, const uint8_t* p, size_t n) {
    if (at >= mBytes.size()) return;
    n = std::min(n, mBytes.size() - at);
    mAt.push_back({at, n});
    mOld.append(mBytes, at, n);
    std::memcpy(mBytes.data() + at, p, n);
  }
  // Takes every patch off, the last first (patches may overlap).
  void restore() {
    size_t end = mOld.size();
    for (size_t i = mAt.size(); i-- > 0;) {
      end -= mAt[i].second;
      std::memcpy(mBytes.data() + mAt[i].first, mOld.data() + end, mAt[i].second);
    }
    mAt.clear();
    mOld.clear();
  }

 private:
  std::string mBytes;
  std::vector<std::pair<size_t, size_t>> mAt;  // offset and length of each patch
  std::string mOld;                            // the bytes each one covered, in order
};

// Takes the patches off a work image at the end of a scope.
struct restoring {
  explicit restoring(workimage& w) : work(w) {}
  ~restoring() { work.restore(); }
  restoring(const restoring&) = delete;
  restoring& operator=(const restoring&) = delete;
  workimage& work;
};

workimage gFresh;           // over gImage
fuzzfile::imagefile gFile;  // the fresh file's descriptor, kept for the process

// The copy kept open multi-user, its bytes as the open left them (logged
// on), and its descriptor.
std::string gKeptPath;
std::string gKeptJournal;  // beside gKeptPath
std::string gKeptImage;
tqdbase* gKept = nullptr;
fuzzfile::imagefile gKeptFile;
uint32_t gKeptCount = 0;  // the write count last written into the kept file
workimage gKeptWork;      // over gKeptImage

// The answers of the input at hand, folded (FNV-1a).
uint64_t gAnswers = 0;
void fold(uint64_t v) {
  for (int i = 0; i < 8; ++i, v >>= 8) gAnswers = (gAnswers ^ (v & 0xFF)) * 0x100000001B3ull;
}
void fold(const strxxx& s) {
  fold(s.len());
  for (uchar i = 0; i < s.len(); ++i) fold(s.chars()[i]);
}

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

str255 nameof(const std::string& path) { return str255(path.c_str(), kCsetPlatform); }
str255 filename() { return nameof(gPath); }

bool neverwait() { return false; }

// The record definitions of the sound file's slots, the two directories'
// own among them, decoded from the file once and held for the process:
// every input drops the definitions its questions decoded, and those of
// the sound bytes would otherwise be decoded again by nearly every input
// (a directory's by every question about it, its index names and every
// question about all slots). A definition is kept by its bytes, so an
// input whose bytes change a definition decodes its own. (A definition
// stored apart from its record, as the index directory's own is, is read
// from its chain for its bytes, which find it.)
void holdsounddefs() {
  tqdbase* db = nullptr;
  if (gman->adddbase(gClient, db, filename(), filevref_struct{}, 0, 0, 0, nullptr) || !db) return;
  dropkeptslotdefs();
  tqtrans tr(gman, gClient, nullptr, nullptr);
  for (int32_t n : {257, 258, 513, 514}) {
    str255 name;
    int32_t fields, records, average, maximum, blocks;
    uchar system, unique;
    db->getslotinfo(&tr, n, name, fields, records, average, maximum, blocks, system, unique);
  }
  holdkeptslotdefs();
  gman->deldbase(db, 0);
}

// A file with the two directories and two user slots, made once.
bool setup() {
  if (fuzzfile::scratchfolder().empty()) return false;
  gPath = fuzzfile::scratchfolder() + "/data.df";
  gKeptPath = fuzzfile::scratchfolder() + "/kept.df";
  gJournal = gPath + "-journal";
  gKeptJournal = gKeptPath + "-journal";
  // Only this process uses the files: a lock is never waited for.
  qfile::setwaitsemproc(&neverwait);
  // A rename and an added slot stamp their directory records with the time,
  // and the length of a stored date depends on its value (the record may
  // move or grow a continuation for it): with the clock, the same input took
  // other paths from one minute to the next. The time stands still.
  static const systemtime kClock{2026, 3, 14, 15, 9, 26};
  setSystemTimeOverride(&kClock);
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
  gFresh.reset(gImage);
  holdsounddefs();
  for (size_t b = 1; b * 512 < gImage.size(); ++b)
    if (gImage[b * 512 + 510] != 0) gBlocks.push_back(static_cast<int32_t>(b));
  return !gBlocks.empty();
}

// A journal that a failed commit left beside a file (the data manager
// keeps it at the file's path with "-journal" added) would be played back
// over the next input's file at its open: it goes before every open. The
// journal's path is made once for each file (gJournal, gKeptJournal):
// making it and a path object of it for every open cost allocations that
// reach nothing.
void dropjournal(const std::string& journal) { ::unlink(journal.c_str()); }

// The kept copy, opened from the sound image when it is not open.
tqdbase* kept() {
  if (gKept) return gKept;
  dropjournal(gKeptJournal);
  if (!gKeptFile.write(gKeptPath, gImage.data(), gImage.size())) return nullptr;
  tqdbase* db = nullptr;
  if (gman->adddbase(gClient, db, nameof(gKeptPath), filevref_struct{}, 1, 0, 0, nullptr) || !db) return nullptr;
  // The file as the open left it (logged on), read through the kept
  // descriptor.
  if (!gKeptFile.readall(gKeptImage) || gKeptImage.size() < 512) {
    gman->deldbase(db, 0);
    return nullptr;
  }
  gKeptWork.reset(gKeptImage);
  gKept = db;
  return db;
}

void closekept() {
  if (gKept) gman->deldbase(gKept, 0);
  gKept = nullptr;
}

// The patches of the input over the image.
void patch(workimage& image, const uint8_t* data, size_t size) {
  size_t p = size ? 1 : 0;
  while (p + 4 <= size) {
    const uint8_t target = data[p];
    const size_t offset = (static_cast<size_t>(data[p + 1]) << 8 | data[p + 2]) % 512;
    const size_t len = std::min<size_t>(data[p + 3], size - (p + 4));
    p += 4;
    // Target 0 is the header's directory pointers (offsets 16 to 27).
    const size_t base = target % (gBlocks.size() + 1) == 0
                            ? 16 + offset % 12
                            : static_cast<size_t>(gBlocks[target % (gBlocks.size() + 1) - 1]) * 512 + offset;
    image.put(base, data + p, len);
    p += len;
  }
}

// Writes image over the kept file as another user's write, as the header's
// count tells it: a count above the one this process last read and the one
// last written, so that the next look sees a change also after an input
// that wrote to the file and after one that never took the lock. False
// (the file closed) when it cannot be written.
// The count goes into the image as a patch of its own, taken off with the
// others.
bool rewritekept(tqdbase* db, workimage& image) {
  const uint32_t count = (db->writecount() - gKeptCount < 0x80000000u ? db->writecount() : gKeptCount) + 1;
  gKeptCount = count;
  uchar bytes[4];
  ctoxlongC(static_cast<int32_t>(count), bytes);
  image.put(kHdrWriteCount, bytes, 4);
  if (gKeptFile.write(gKeptPath, image.bytes().data(), image.bytes().size())) return true;
  closekept();
  return false;
}

// The sound bytes, written over the kept file as another user would.
bool rewritesound(tqdbase* db) {
  const restoring back(gKeptWork);
  return rewritekept(db, gKeptWork);
}

// Both directories read their own records and their index sets again, under
// the data lock (which finds the raised write count).
void rereaddirectories(tqdbase* db) {
  tqtrans tr(gman, gClient, nullptr, nullptr);
  if (tr.start(0) == 0) {
    if (db->hsslot && db->hsslot->readslot(&tr, 1, 1) && db->hislot && db->hislot->readslot(&tr, 1, 1)) {
      db->hislot->readindexes(&tr, 1);
      db->hsslot->readindexes(&tr, 1);
    }
  }
  tr.seterr(0, 1);
  tr.finish(1, 0, 0);
}

// Whether a directory row lacks the key buffer of one of its slot's
// indexes.
bool keysdropped(tqdbase* db) {
  for (tqslot* slot : {db->hsslot, db->hislot})
    for (crbtype* row = slot ? slot->crbs() : nullptr; row; row = row->slotnext())
      for (tqindex* ix = slot->indexes(); ix; ix = ix->next()) {
        bool held = false;
        for (crbind* ib = row->indexes(); ib && !held; ib = ib->next) held = ib->index == ix;
        if (!held) return true;
      }
  return false;
}

// Whether a directory holds a damage mark: the sound file has none, and a
// mark the directory could not store (its own record is what is broken)
// stays in memory only, where its next read of that record, failing again,
// leaves it.
bool marked(tqdbase* db) {
  for (tqslot* slot : {db->hsslot, db->hislot})
    if (slot && (slot->datadamaged() || slot->damage2())) return true;
  return false;
}

void ask(tqdbase* db, uint8_t q, uint8_t change, bool start) {
  tqtrans tr(gman, gClient, nullptr, nullptr);
  if (start) tr.start(0);
  if (q != kIndexNames && q != kCanDelete && q != kNoQuestions) {
    int32_t n = 0;
    int steps = 0;
    while (db->nextslot(&tr, n) && ++steps < 100) {
      str255 name;
      fold(static_cast<uint32_t>(n));
      if (q == kInfo) {
        int32_t fields, records, average, maximum, blocks;
        uchar system, unique;
        db->getslotinfo(&tr, n, name, fields, records, average, maximum, blocks, system, unique);
        for (int32_t v : {fields, records, average, maximum, blocks, int32_t{system}, int32_t{unique}})
          fold(static_cast<uint32_t>(v));
      } else {
        db->getslotname(&tr, n, name);
      }
      fold(name);
      if (q == kByName) fold(db->getslot(&tr, name, 1, 1) != nullptr);
      if (q == kFind) {
        int32_t number = 0;
        fold(db->findslot(&tr, name, number));
        fold(static_cast<uint32_t>(number));
      }
      if (q == kDefinition) {
        rdeftype* def = nullptr;
        db->getslotffmt(&tr, n, def);
        fold(def != nullptr);
        delete def;
      }
    }
  }
  if (q == kIndexNames) {
    for (int32_t index : {0x4001, 0x4002, 0x4003, 0x4004, 16641, 16642, 16643}) {
      str255 text;
      db->getindexname(&tr, index, text);
      fold(text);
    }
  }
  int32_t list[] = {1, 513};  // the count, then the slots
  if (q == kCanDelete) {
    int32_t blocked = 0, blocking = 0;
    fold(static_cast<uint16_t>(db->candeleteslots(&tr, list, blocked, blocking)));
    fold(static_cast<uint32_t>(blocked));
    fold(static_cast<uint32_t>(blocking));
  }
  if (change == kRename) fold(static_cast<uint16_t>(db->setslotname(&tr, 514, str255("renamed", kCsetNative))));
  if (change == kDelete) fold(static_cast<uint16_t>(db->deleteslots(&tr, list)));
  if (change == kAdd) {
    str255 again("again", kCsetNative);
    fold(db->newslot(&tr, again, nullptr, 0, 0) != nullptr);
  }
  fold(static_cast<uint16_t>(tr.geterr()));
  // A started transaction writes what its change left when it finishes.
  if (start) fold(static_cast<uint16_t>(tr.finish(1, 0, 0)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setup();
  if (!ready) return 0;
  const uint8_t first = size ? data[0] : 0;
  const uint8_t change = first & 3;
  const uint8_t q = (first >> kQuestionShift) & 7;
  gAnswers = 0xCBF29CE484222325ull;
  const fuzzfile::endofinput done;

  // Where the file cannot be shared (no byte-range locks), every input
  // opens its file afresh.
  tqdbase* db = (first & kFresh) == kFresh ? nullptr : kept();
  if (!db) {
    {
      const restoring back(gFresh);
      patch(gFresh, data, size);
      dropjournal(gJournal);
      if (!gFile.write(gPath, gFresh.bytes().data(), gFresh.bytes().size())) return 0;
    }
    if (gman->adddbase(gClient, db, filename(), filevref_struct{}, 0, 0, 0, nullptr) || !db) return 0;
    ask(db, q, change, false);
    gman->deldbase(db, 0);
    return 0;
  }

  // The forged bytes found late come after the directories read the sound
  // ones: every input starts from what its own bytes give.
  const bool late = (first & kFresh) == kLate;
  if (late) {
    if (!rewritesound(db)) return 0;
    rereaddirectories(db);
  }
  {
    const restoring back(gKeptWork);
    patch(gKeptWork, data, size);
    if (!rewritekept(db, gKeptWork)) return 0;
  }
  if (!late) rereaddirectories(db);
  ask(db, q, change, started(first));
  // What the questions found late (an index header read anew that took a
  // directory row's key buffer away, say) would stay for the next input
  // until its own bytes are read, and bytes that stop that read early would
  // find it: the directories read the sound bytes again. So too after an
  // input whose own bytes took a key buffer away (an index refused, or one
  // with keys longer than a buffer): only a whole read of the index set
  // gives the buffers back, and the next input's read of its index sets
  // may stop before that index, which then stays refused and its rows read
  // and change records without its key (the data manager's own reads of a
  // slot forget the slot's read when its index set fails; this target asks
  // for the index sets itself and goes on). A journal left to play back
  // would come first: that file is opened again below.
  // So too after an input that wrote to the file (its own commit raised the
  // write count past the one written) or left a directory holding a damage
  // mark: what the directories hold in memory after such a write (a mark,
  // where the last read of a record stopped) is not what the sound bytes
  // give, and an input's questions about a broken directory record answered
  // otherwise after it than alone.
  if ((late || keysdropped(db) || marked(db) || db->writecount() != gKeptCount) && !db->journalhot() && db->hsslot &&
      db->hislot) {
    if (!rewritesound(db)) return 0;
    rereaddirectories(db);
  }
  // Slot objects made by the questions go; the directories stay.
  for (tqslot* s = db->slots; s;) {
    tqslot* next = s->next();
    if (s != db->hsslot && s != db->hislot) db->delslot(s);
    s = next;
  }
  // The directory rows let go of the record they hold and the values
  // decoded from it or put into it: what an input's questions and change
  // left there would otherwise be freed by the next input, and an input
  // whose allocations outlive it is run again by the fuzzer and its heap
  // searched for leaks, which costs more than the input.
  for (crbtype* row : {db->hscrb, db->hicrb})
    if (row) row->recset(0);
  // A file left with a journal that the next data lock would play back
  // over the next input's bytes, or without its directories, is opened
  // again from the sound image.
  if (db->journalhot() || !db->hsslot || !db->hislot) closekept();
  return 0;
}

}  // namespace fuzzslotdir
