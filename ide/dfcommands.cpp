// The method commands that maintain native data files: deleting, renaming
// and testing the dictionary of slots, checking and repairing data, the
// flush setting of a stack, the repair log window and the data file browser
// in the runtime's mode. One handler for the whole group, installed over
// the engine's stand-in (sqcDataexam) when the program is loaded, since it
// works through the browser's and the repair log's own code.

#include <new>
#include <string>
#include <vector>

#include "core/iface/applist.h"
#include "core/iface/appsvc.h"
#include "core/iface/client.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/tqclf.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dmclient.h"
#include "data/slotdir.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "engine/method/datafiles.h"
#include "engine/method/dispatch.h"
#include "engine/method/findtable.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "ide/dataexam.h"
#include "ide/dfbreorg.h"
#include "ide/dfbrowser.h"
#include "ide/repairlog.h"
#include "platform/cursor.h"

namespace {

enum : uint16_t {
  kDeleteData = 432,
  kRenameData = 433,
  kUpdateDictionary = 434,
  kReorganise = 435,
  kDropIndexes = 436,
  kBuildIndexes = 437,
  kQuickCheck = 439,
  kCheckData = 440,
  kNoFlush = 441,
  kFlush = 442,
  kFlushNow = 443,
  kOpenLog = 445,
  kCloseLog = 446,
  kClearLog = 447,
  kPrintLog = 448,
  kRepairData = 449,
  kBrowser = 1829,
};

constexpr int16_t kErrNoFileClass = 25209;     // a file class name missing or not known
constexpr int16_t kErrNotNativeData = 25210;   // the file class is not of the native data file
constexpr int16_t kErrSlotsConnected = 25211;  // the engine refuses to delete the slots
constexpr int16_t kErrNoNewName = 25212;       // renaming without a new slot name
constexpr int16_t kErrNoSingleUser = 1278;
constexpr int16_t kErrNoDataFile = 25175;      // no data file is open
constexpr int16_t kErrNameTaken = 14662;       // another slot has the new name
constexpr intptr_t kCursorWatch = 3;

threadGMvars& gmv() { return threadGMvars::current(); }
void setflag(bool on) { gmv().flag = on ? 1 : 0; }

// The watch cursor while a check or repair runs.
class watchcursor {
 public:
  watchcursor() : mBefore(doSetCursor(kCursorWatch)) {}
  ~watchcursor() { doSetCursor(mBefore); }
  watchcursor(const watchcursor&) = delete;
  watchcursor& operator=(const watchcursor&) = delete;

 private:
  intptr_t mBefore;
};

// Single-user mode on a data file for a scope; ok() false when refused.
class oneuser {
 public:
  explicit oneuser(tqchan* chan) : mChan(chan), mOk(chan->client()->setoneuser(chan) == 0) {}
  ~oneuser() {
    if (mOk) mChan->client()->clearoneuser(mChan, 0);
  }
  oneuser(const oneuser&) = delete;
  oneuser& operator=(const oneuser&) = delete;
  bool ok() const { return mOk; }

 private:
  tqchan* mChan;
  bool mOk;
};

// The transaction the slot directory is read and changed in: the thread's,
// or one of its own.
struct worktrans {
  ttrans own;
  tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
};

std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// The names of a comma-separated list, without blanks at either end; empty
// items are dropped.
std::vector<std::string> splitnames(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    std::string name = trimmed(text.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (!name.empty()) out.push_back(name);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return out;
}

// Lets go of what the program holds of a slot before the engine changes
// it: the slot's cached current records and, when the file class is known,
// its cached find table.
void letgo(tqchan* chan, int32_t slot, fldfnxn* ref) {
  dmcDeletecrb(slot, chan);
  if (!ref) return;
  if (clfinfotype* info = dmcGetclfinfo(*ref)) disposetable(*info);
}

// The slot of a data file that a file class is stored in (looked up by the
// class's name, with the library's case rule); 0 when it has none there.
int32_t fileslot(fldfnxn& ref, tqchan* chan, tqtrans* tr) {
  str255 name;
  if (!dmcGetfilename(ref, name) || name.empty()) return 0;
  const uchar nocase = gCaseSensitiveFileNames(ref.loc.app) ? 0 : 1;
  tqslot* slot = chan->dbase()->getslot(tr, name, 1, nocase);
  return slot ? slot->number() : 0;
}

// The line that last gave way for the default data file: its run (by
// identity and creation number) and its position. Only the main stack runs
// these lines, so one record serves.
struct waitingline {
  const tqcSeqn* run = nullptr;
  int32_t sequence = 0;
  int32_t pos = 0;
};
waitingline sWaiting;

// Without a current data file the line runs again once the library's
// default data file is open (or the user chose one). When the line comes
// back still without one, the opening failed: the line fails, where asking
// again would ask for ever.
int16_t waitfordata(const locptype& loc, tqcSstack* stack) {
  tqcSeqn* run = loc.liverun();
  if (run && sWaiting.run == run && sWaiting.sequence == run->sequence && sWaiting.pos == run->curpos) {
    sWaiting = waitingline{};
    return kErrNoDataFile;
  }
  auto* cmd = new (std::nothrow) tqcGnum(kGnumDefaultData, loc.app);
  if (!cmd) return kErrClientNoMemory;
  // Onto the stack the method lies on, above it, so that it runs first.
  tqcStack* on = run && run->stack ? run->stack : stack;
  if (!on) on = gstack;
  if (!on) {
    delete cmd;
    return kErrCmdUnavailable;
  }
  if (run) {
    sWaiting = waitingline{run, run->sequence, run->curpos};
    run->nextpos = run->curpos;
    if (run->lineno > 0) --run->lineno;
  }
  on->push(cmd);
  return 0;
}

// What a slot command collects for one data file.
struct slotwork {
  std::vector<int32_t> slots{0};  // element 0 the count
  std::vector<fldfnxn> refs;      // the file class of each slot, where known
  void take(int32_t slot, const fldfnxn* ref) {
    for (size_t i = 1; i < slots.size(); ++i)
      if (slots[i] == slot) return;
    slots.push_back(slot);
    refs.push_back(ref ? *ref : fldfnxn());
    slots[0] = static_cast<int32_t>(slots.size()) - 1;
  }
  int32_t count() const { return slots[0]; }
};

// Ends a slot command whose engine call answered above 1.
int16_t enginefailure(int16_t result) {
  setflag(false);
  return dmcDataerr(result);
}

// The slot commands 432, 433, 434 and 440 over every open data file.
int16_t slotcommand(sqctype& line, const locptype& loc, uint16_t op) {
  setflag(false);
  std::string text;
  if (const int16_t e = line.evalsqs(loc, text)) return e;
  const bool onename = op == kDeleteData || op == kRenameData;
  const bool testonly = op == kUpdateDictionary && line.sqfl(1);
  if (op == kUpdateDictionary && !testonly) {
    // Bringing the stored dictionaries in line is a reorganisation.
    uchar flag = 0;
    const int16_t e = dataexamUpdateDictionary(loc, str255(text.c_str(), kCsetNative), flag);
    setflag(flag != 0);
    return e;
  }
  text = trimmed(text);
  std::string newname;
  if (op == kRenameData && !text.empty()) {
    const size_t slash = text.find('/');
    newname = slash == std::string::npos ? std::string() : trimmed(text.substr(slash + 1));
    text = trimmed(text.substr(0, slash));
    if (newname.empty()) return kErrNoNewName;
  }
  if (text.empty() && onename) return kErrNoFileClass;
  const std::vector<std::string> names = onename ? std::vector<std::string>{text} : splitnames(text);
  tqchan* current = gmv().curdata;
  bool anyone = false;  // a result of 1 (something found, nothing done)
  bool differs = false; // in test mode: a tested slot's dictionary differs
  for (tqchan* chan = nullptr; dfNext(chan);) {
    tqdbase* db = chan->dbase();
    if (!db) continue;
    worktrans wt;
    slotwork work;
    if (names.empty()) {
      // Every slot of the current data file that has a file class.
      if (chan == current) {
        for (int32_t slot = 0; db->nextslot(wt.tr, slot);) {
          if (db->slotIssystem(wt.tr, slot)) continue;
          str255 name;
          db->getslotname(wt.tr, slot, name);
          tqappfile* lib = nullptr;
          int32_t cls = 0;
          if (!findslotname(name, loc.app, lib, cls)) continue;
          fldfnxn ref;
          const bool known = sqctype::getfn(loc, name, ref, 1);
          work.take(slot, known ? &ref : nullptr);
        }
      }
    } else {
      for (const std::string& name : names) {
        str255 n(name.c_str(), kCsetNative);
        fldfnxn ref;
        // A name that is no file class is refused by every command: going
        // on would leave the flag saying that the command did its work.
        if (!sqctype::getfn(loc, n, ref, 1)) return kErrNoFileClass;
        dmdtype mode = 0;
        dmcGetdmd(ref, mode, 0);
        if (mode > kDmdReadOnly) {
          setrterror(kErrNotNativeData);
          return 0;
        }
        // The data file the class is bound to: its own, else the
        // library's, else the current one.
        tqchan* bound = nullptr;
        uchar fixed = 0;
        dmcGetfilechan(ref.loc, ref.fn, bound, fixed);
        if (!bound) bound = ref.chan ? ref.chan : current;
        if (bound != chan) continue;
        work.take(fileslot(ref, chan, wt.tr), &ref);
      }
    }
    for (int32_t i = 1; i <= work.count(); ++i) letgo(chan, work.slots[i], &work.refs[i - 1]);
    if (work.count() == 0 && op != kCheckData) continue;
    oneuser single(chan);
    if (!single.ok()) {
      setrterror(kErrNoSingleUser);
      return 0;
    }
    int16_t result = 0;
    switch (op) {
      case kDeleteData: {
        for (int32_t i = 1; i <= work.count(); ++i) dmcDeletecrb(work.slots[i], chan);
        int32_t blocked = 0, blocking = 0;
        result = db->candeleteslots(wt.tr, work.slots.data(), blocked, blocking);
        if (result == kErrSlotConnected) {
          setrterror(kErrSlotsConnected);
          return 0;
        }
        if (result == 0) result = db->deleteslots(wt.tr, work.slots.data());
        break;
      }
      case kRenameData: {
        str255 to(newname.c_str(), kCsetNative);
        // The slot directory takes a name another slot has: two slots of
        // one name would leave the file class bound to either.
        const uchar nocase = gCaseSensitiveFileNames(loc.app) ? 0 : 1;
        for (int32_t i = 1; i <= work.count() && result <= 1; ++i) {
          tqslot* other = db->getslot(wt.tr, to, 1, nocase);
          if (other && other->number() != work.slots[i]) return enginefailure(kErrNameTaken);
          const int16_t r = db->setslotname(wt.tr, work.slots[i], to);
          if (r > result) result = r;
        }
        break;
      }
      case kUpdateDictionary:
        for (int32_t i = 1; i <= work.count(); ++i) {
          reorginfo info;
          const int16_t r = testreorg(0, chan, work.slots[i], info, loc.app, 0);
          if (r > 1) return enginefailure(r);
          if (r == 1) anyone = true;
          if (info.defchanged) differs = true;
        }
        break;
      case kCheckData: {
        const bool withslots = work.count() > 0;
        const uchar structure = line.sqfl(2) ? 1 : 0;
        const uchar records = withslots && line.sqfl(3) ? 1 : 0;
        const uchar indexes = withslots && line.sqfl(4) ? 1 : 0;
        if (structure || records || indexes)
          result = dmcCheckdata(chan, withslots ? work.slots.data() : nullptr, structure, records, indexes,
                                line.sqfl(1) ? 1 : 0);
        break;
      }
      default:
        break;
    }
    if (result > 1) return enginefailure(result);
    if (result == 1) anyone = true;
  }
  setflag(testonly ? differs : !anyone);
  return 0;
}

// Reorganising slots (435) and dropping (436) and building (437) their
// indexes.
int16_t reorgcommand(sqctype& line, const locptype& loc, uint16_t op) {
  setflag(false);
  std::string text;
  if (const int16_t e = line.evalsqs(loc, text)) return e;
  const str255 names(text.c_str(), kCsetNative);
  uchar flag = 0;
  int16_t e = 0;
  if (op == kReorganise)
    e = dataexamReorganise(loc, names, line.sqfl(1) ? 1 : 0, line.sqfl(2) ? 1 : 0, line.sqfl(3) ? 1 : 0,
                           line.sqfl(4) ? 1 : 0, flag);
  else if (op == kDropIndexes)
    e = dataexamDropindexes(loc, names, flag);
  else
    e = dataexamBuildindexes(loc, names, flag);
  setflag(flag != 0);
  return e;
}

// Quick check of the current data file (439), repaired with option 1.
int16_t quickcheck(sqctype& line) {
  setflag(false);
  tqchan* chan = gmv().curdata;
  int16_t result = dmcQuickcheck(chan);
  if (result > 1) return dmcDataerr(result);
  if (line.sqfl(1) && result == 1) {
    oneuser single(chan);
    if (!single.ok()) {
      setrterror(kErrNoSingleUser);
      return 0;
    }
    result = dmcRepairlog(chan);
    if (result > 1) return dmcDataerr(result);
  }
  setflag(result != 1);
  return 0;
}

// Repairs what the repair log holds of the open data files (449); without
// option 1 only tells whether there is anything to repair.
int16_t repairdata(sqctype& line) {
  watchcursor watch;
  const std::vector<tqchan*> files = datafilesNeedingRepair();
  if (!line.sqfl(1)) {
    setflag(!files.empty());
    return 0;
  }
  for (tqchan* chan : files) {
    oneuser single(chan);
    if (!single.ok()) {
      setrterror(kErrNoSingleUser);
      break;
    }
    const int16_t result = dmcRepairlog(chan);
    if (result > 1) {
      setflag(false);
      return dmcDataerr(result);
    }
  }
  setflag(datafilesNeedingRepair().empty());
  return 0;
}

// Puts back the flush setting a method changed when the method ends.
int16_t restoreflush(const locptype&, tqcSstack*, int32_t op, int32_t old, uchar*, int32_t) {
  if (op == kNoFlush || op == kFlush) gmv().flushdata = old ? 1 : 0;
  return 0;
}

// 441 and 442: the stack's flush setting, for as long as the method runs.
int16_t setflush(const locptype& loc, uint16_t op) {
  threadGMvars& gm = gmv();
  const uchar want = op == kFlush ? 1 : 0;
  if ((gm.flushdata ? 1 : 0) == want) {
    setflag(false);
    return 0;
  }
  if (tqcSeqn* run = loc.liverun()) {
    if (run->addterm(&restoreflush, kNoFlush, gm.flushdata ? 1 : 0, nullptr, 0, 1, nullptr)) return kErrNoTermRoom;
  }
  gm.flushdata = want;
  setflag(true);
  return 0;
}

SQC_HANDLER(sqcDataexamCommand) {
  const uint16_t op = line.getsqc();
  switch (op) {
    case kNoFlush:
    case kFlush:
      return setflush(loc, op);
    case kFlushNow:
      dmcFlushtrans();
      return 0;
    default:
      break;
  }
  if (!onmainstack(stack)) return kErrNotMainStack;
  switch (op) {
    case kDeleteData:
    case kRenameData:
    case kUpdateDictionary:
    case kQuickCheck:
    case kCheckData:
      if (!gmv().curdata) return waitfordata(loc, stack);
      sWaiting = waitingline{};
      return op == kQuickCheck ? quickcheck(line) : slotcommand(line, loc, op);
    case kOpenLog:
      if (!line.sqfl(1)) {
        if (tqcSeqn* run = loc.liverun()) run->pushblock(nullptr, 1);
      }
      return openRepairlog();
    case kCloseLog:
      if (tqfRepairlog* open = tqfRepairlog::find()) open->click(tqfRepairlog::kCloseButton);
      return 0;
    case kClearLog:
      tqfRepairlog::clearlog();
      if (tqfRepairlog* open = tqfRepairlog::find()) open->stdMess11(0, 1);
      return 0;
    case kPrintLog: {
      watchcursor watch;
      setflag(tqfRepairlog::printLog(tqfRepairlog::rlog()));
      return 0;
    }
    case kRepairData:
      return repairdata(line);
    case kBrowser:
      return doDataexam(1);
    case kReorganise:
    case kDropIndexes:
    case kBuildIndexes:
      if (!gmv().curdata) return waitfordata(loc, stack);
      sWaiting = waitingline{};
      return reorgcommand(line, loc, op);
    default:
      return kErrCmdUnavailable;
  }
}

const bool gInstalled = (installsqcgroup(sqcDataexam, sqcDataexamCommand), true);

}  // namespace
