// The method commands that maintain native data files: the slot commands
// (their walk over the data files is in dataexam.cpp), quick checks and
// repairs, the flush setting of a stack, the repair log window and the
// data file browser in the runtime's mode. One handler for the whole group, installed over
// the engine's stand-in (sqcDataexam) when the program is loaded, since it
// works through the browser's and the repair log's own code.

#include <new>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "data/client.h"
#include "data/dbcheck.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"
#include "engine/method/dispatch.h"
#include "engine/method/findtable.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/tqcseqn.h"
#include "ide/dataexam.h"
#include "ide/dfbrowser.h"
#include "ide/repairlog.h"
#include "platform/cursor.h"

namespace {

enum : uint16_t {
  kQuickCheck = 439,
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
constexpr int16_t kErrNoDataFile = 25175;  // no data file is open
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

// The slot commands 432 to 437 and 440: the first parameter as text and
// the options, for the one walk over the open data files.
int16_t slotcommand(sqctype& line, const locptype& loc, uint16_t op) {
  setflag(false);
  std::string text;
  if (const int16_t e = line.evalsqs(loc, text)) return e;
  uchar option[5] = {};
  for (short n = 1; n <= 4; ++n) option[n] = line.sqfl(n) ? 1 : 0;
  uchar flag = 0;
  const int16_t e = dataexamSlots(loc, op, text, option, flag);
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
    dataexamOneuser single(chan);
    if (!single.ok()) {
      setrterror(kErrDataexamSingleUser);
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
    dataexamOneuser single(chan);
    if (!single.ok()) {
      setrterror(kErrDataexamSingleUser);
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
    case kDataexamDelete:
    case kDataexamRename:
    case kDataexamDictionary:
    case kDataexamReorganise:
    case kDataexamDropIndexes:
    case kDataexamBuildIndexes:
    case kQuickCheck:
    case kDataexamCheck:
      if (!gmv().curdata) return promptfordata(loc, stack, kErrNoDataFile);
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
    default:
      return kErrCmdUnavailable;
  }
}

const bool gInstalled = (installsqcgroup(sqcDataexam, sqcDataexamCommand), true);

}  // namespace
