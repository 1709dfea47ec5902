// The repair log's list, its line texts, and the members of the log entry
// that append to it, step through it, mark repairs in it and remove a
// closing data file's entries from it. The log's window (ide/repairlog.h)
// watches it.

#include "data/repairlog.h"

#include <cstring>
#include <iterator>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "platform/errors.h"

namespace {
// The log, made on first use and kept until the program ends, and its
// watcher. Touched only by the stack that holds the execution turn.
lsttype* gLog = nullptr;
void (*gWatcher)(int32_t line, uchar all) = nullptr;
}  // namespace

bool replog::haslog() { return gLog != nullptr; }

void replog::setwatcher(void (*watcher)(int32_t line, uchar all)) { gWatcher = watcher; }

namespace {

constexpr short kTextCol = 1;
constexpr short kEntryCol = 2;
constexpr short kTextColumn = 12;  // where the message starts after the state

// The message of each kind (0: none).
int32_t messageof(int32_t kind) {
  static constexpr int32_t kMessages[] = {0,     12621, 12622, 12623, 12624, 12625, 12626, 12627, 12634, 12628, 12629,
                                          12636, 12635, 12637, 12638, 12630, 12631, 12632, 12633, 12640, 12641};
  return kind >= 0 && kind < static_cast<int32_t>(std::size(kMessages)) ? kMessages[kind] : 0;
}

str255 numbertext(int32_t n) { return str255(std::to_string(n).c_str(), kCsetNative); }

// The names come from the data file through the calling thread's current
// transaction: a check that logs runs in it, holding the data lock. A name
// is only shown: damage its lookup meets (a damaged directory index, which
// the check logs on its own) leaves no error in the check's transaction,
// where it would end the check that is reporting it.
class lookuptrans {
 public:
  lookuptrans() : mTr(threadDMvars::current().currtrans), mSaved(mTr ? mTr->geterr() : 0) {}
  ~lookuptrans() {
    if (!mTr || mTr->geterr() == mSaved) return;
    mTr->clearerr();
    if (mSaved) mTr->seterr(mSaved, 1);
  }
  lookuptrans(const lookuptrans&) = delete;
  lookuptrans& operator=(const lookuptrans&) = delete;
  tqtrans* get() const { return mTr; }

 private:
  tqtrans* mTr;
  short mSaved;
};

void slotname(const addlogtype& e, str255& name) {
  name.clear();
  const lookuptrans tr;
  if (e.dbase && tr.get()) e.dbase->getslotname(tr.get(), e.slot, name);
  if (name.len() == 0) name = numbertext(e.slot);
}

void indexname(const addlogtype& e, str255& name) {
  name.clear();
  const lookuptrans tr;
  if (e.dbase && tr.get()) e.dbase->getindexname(tr.get(), e.index, name);
  if (name.len() == 0) name = numbertext(e.index);
}

bool samepos(const filptr& a, const filptr& b) {
  if (a.segment != b.segment) return false;
  return a.segment == 0 || (a.offset == b.offset && a.block == b.block);
}

}  // namespace

lsttype* replog::list() {
  if (gLog) return gLog;
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype text;
  text.type = kCharacter;
  text.length = 255;
  finfotype bytes;
  bytes.type = kBinary;
  bytes.length = finfotype::kMaxVarLength;
  if (err || list->addcol(0, text, nullptr) != kTextCol || list->addcol(0, bytes, nullptr) != kEntryCol) merror();
  gLog = list;
  return gLog;
}

void replog::clear() { list()->delalllines(); }

bool replog::entryof(int32_t line, addlogtype& entry) {
  lsttype* list = replog::list();
  if (line < 1 || line > list->linecnt()) return false;
  fldval v;
  list->getcval(line, kEntryCol, kBinary, 0, v);
  if (v.gettype() != kBinary) return false;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  if (!p || n != static_cast<int32_t>(sizeof entry)) return false;
  std::memcpy(&entry, p, sizeof entry);
  return true;
}

void replog::filptrtext(const filptr& pos, strxxx& text) {
  const std::string s = std::to_string(pos.segment) + ":" + std::to_string(pos.block) + ":" + std::to_string(pos.offset);
  text.set(s.c_str(), kCsetNative);
}

void replog::linetext(const addlogtype& e, str255& line) {
  line.clear();
  str255 message;
  if (const int32_t number = messageof(e.type)) rstr(number, message);
  str255 slot;
  str255 index;
  str255 pos;
  filptrtext(e.pos, pos);
  auto slotfirst = [&] {
    slotname(e, slot);
    message.insertstr(slot);
  };
  auto indexslot = [&] {
    indexname(e, index);
    message.insertstr(index);
    slotname(e, slot);
    message.insertstr(slot);
  };
  switch (e.type) {
    case kLogFreeLists:
      message.insertstr(e.pos.segment ? pos : str255());
      break;
    case kLogChains:
    case kLogSlotCounts:
    case kLogSequence:
      slotfirst();
      break;
    case kLogBlockOffsets:
    case kLogShortEntry:
    case kLogRecordBlock:
    case kLogBadChainBlock:
      slotfirst();
      message.insertstr(pos);
      break;
    case kLogFragChain:
      slotfirst();
      message.insertstr(numbertext(e.first));
      message.insertstr(pos);
      break;
    case kLogIndexDropped:
    case kLogIndexDamaged:
      indexslot();
      break;
    case kLogKeyNoRecord:
      indexslot();
      message.insertstr(pos);
      message.insertstr(numbertext(e.first));
      break;
    case kLogRecordNoKey:
      indexslot();
      message.insertstr(numbertext(e.first));
      message.insertstr(pos);
      break;
    case kLogBadBlock:
      message.insertstr(pos);
      break;
    case kLogHeading: {
      str255 path;
      const lookuptrans tr;
      if (e.dbase) e.dbase->getsegmentname(tr.get(), 1, path, 1);
      message.insertstr(path);
      break;
    }
    case kLogRenumbered:
      slotfirst();
      message.insertstr(numbertext(e.first));
      message.insertstr(numbertext(e.second));
      break;
    default:
      break;
  }
  if (e.type == kLogEnd) return;
  if (e.type == kLogHeading || e.type == kLogCancelled) {
    line.assign(message);
    return;
  }
  if (e.state >= kLogNeedsRepair && e.state <= kLogFreed) rstr(12660 + e.state, line);
  line.justify(message, kTextColumn, 0, 1, 0);
}

// ---------------------------------------------------------------------------
// The entry's members on the log

void addlogtype::setlistline(int32_t line) {
  lsttype* list = replog::list();
  if (line < 1 || line > list->linecnt()) return;
  str255 text;
  replog::linetext(*this, text);
  fldval t;
  t.setchar(text, 0);
  list->putcval(line, kTextCol, t);
  fldval b;
  b.setbinary(kBinary, reinterpret_cast<const uchar*>(this), static_cast<int32_t>(sizeof *this), 0);
  list->putcval(line, kEntryCol, b);
  if (gWatcher) gWatcher(line, 0);
}

void addlogtype::addlog() {
  lsttype* list = replog::list();
  if (dbase && type != kLogHeading) {
    tqdbase* last = nullptr;
    for (int32_t line = list->linecnt(); line >= 1 && !last; --line) {
      addlogtype e;
      if (replog::entryof(line, e) && e.dbase) last = e.dbase;
    }
    if (last != dbase) addlogtype(dbase, kLogHeading).addlog();
  }
  int32_t line = 0;
  if (list->insline(line) != 0) return;
  setlistline(line);
  if (type == kLogBlockOffsets)
    addlogtype(dbase, kLogAfterOffsets).addlog();
  else if (type >= kLogShortEntry && type <= kLogRecordBlock)
    addlogtype(dbase, kLogAfterEntry).addlog();
}

bool addlogtype::next(int32_t& position, addlogtype& entry) {
  lsttype* list = replog::list();
  tqdbase* const db = entry.dbase;
  for (int32_t line = position + 1; line >= 1 && line <= list->linecnt(); ++line) {
    addlogtype e;
    if (!replog::entryof(line, e) || e.dbase != db) continue;
    entry = e;
    position = line;
    return true;
  }
  position = 0;
  return false;
}

void addlogtype::repairlog() {
  lsttype* list = replog::list();
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    addlogtype e;
    if (!replog::entryof(line, e) || e.dbase != dbase || !e.needsrepair() || e.type != type) continue;
    int32_t state = 0;
    switch (type) {
      case kLogFreeLists:
        state = kLogRepaired;
        break;
      case kLogChains:
      case kLogBadChainBlock:
      case kLogSequence:
        if (e.slot == slot) state = kLogRepaired;
        break;
      case kLogBlockOffsets:
      case kLogShortEntry:
      case kLogFragChain:
      case kLogRecordBlock:
        if (samepos(e.pos, pos)) state = kLogRepaired;
        break;
      case kLogIndexDropped:
        if (e.index == index) state = kLogRebuilt;
        break;
      case kLogIndexDamaged:
      case kLogKeyNoRecord:
      case kLogRecordNoKey:
        if (e.index == index) state = kLogRepaired;
        break;
      case kLogBadBlock:
        // A block given back to the slot named is kept; any other is freed.
        if (samepos(e.pos, pos)) state = slot ? kLogRepaired : kLogFreed;
        break;
      default:
        break;
    }
    if (!state) continue;
    e.state = state;
    e.setlistline(line);
  }
}

void addlogtype::deletedbase(tqdbase* db) {
  // Every data file that closes asks: a program that never logged has no
  // log to make for it.
  if (!db || !replog::haslog()) return;
  lsttype* list = replog::list();
  bool removed = false;
  for (int32_t line = list->linecnt(); line >= 1; --line) {
    addlogtype e;
    if (!replog::entryof(line, e) || e.dbase != db) continue;
    list->delline(line);
    removed = true;
  }
  if (removed && gWatcher) gWatcher(0, 1);
}
