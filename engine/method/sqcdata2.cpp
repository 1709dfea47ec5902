// The edit menu commands of data entry: a menu command becomes a chain of
// steps on the main method stack, each running one data command and
// pushing the step that follows it. Kept apart from the command handlers
// because it is a command object of the stacks, not a handler.

#include <new>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/encodings.h"
#include "core/util/resources.h"
#include "data/dmclient.h"
#include "engine/method/dataentry.h"
#include "engine/method/datafiles.h"
#include "engine/method/findtable.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/libshell.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"

namespace {

constexpr int32_t kMsgNoMainFile = 8203;
constexpr int32_t kMsgNoWindow = 8204;
constexpr int32_t kMsgNoCurrentRecord = 8205;
constexpr int32_t kMsgNotWritable = 8208;

// One step of an edit menu command (command kind 12).
class tqcEdmenu : public tqcmd {
 public:
  tqcEdmenu(int32_t number, int16_t step, uint16_t savedwait)
      : tqcmd(kCmdEdmenu), mNumber(number), mStep(step), mSavedWait(savedwait) {}
  void exec() override;
  tqcmd* dup() const override { return new (std::nothrow) tqcEdmenu(mNumber, mStep, mSavedWait); }

 private:
  // The opcode this step runs (0: none; the sequence ends) and whether
  // with option 1; a step may move the sequence on (mStep).
  uint16_t choose(bool& option1);
  uint16_t chooseentry(bool& option1);
  // The end of an edit or insert: the wait flag as it was, no prepare.
  void finishentry();

  int32_t mNumber;
  int16_t mStep;
  uint16_t mSavedWait;
};

bool hascurrent(fldfnxn mainref) {
  filptr pos{};
  dmcGetfilptr(mainref, pos);
  return pos.segment != 0;
}

bool writable(fldfnxn mainref) {
  dmdtype mode = 0;
  dmcGetdmd(mainref, mode, 0);
  return mode == kDmdReadWrite;
}

// A check of step 0: false (after its message) when it fails.
bool check(bool holds, int32_t message) {
  if (!holds) showmessage(message);
  return holds;
}

uint16_t tqcEdmenu::choose(bool& option1) {
  threadGMvars& gm = threadGMvars::current();
  option1 = false;
  if (mNumber >= 5005 && mNumber <= 5007) return chooseentry(option1);
  if (mStep == 0) {
    switch (mNumber) {
      case 5002:
        return kSqcNextRecord;
      case 5003:
        return kSqcPreviousRecord;
      case 5004:
        return check(dataentrysvc().haswindow(), kMsgNoWindow) ? kSqcPromptedFind : 0;
      case 5008:
        if (!check(hascurrent(gm.mainfile), kMsgNoCurrentRecord)) return 0;
        if (!check(writable(gm.mainfile), kMsgNotWritable)) return 0;
        return kSqcDeleteWithPrompt;
      case 5009:
        return kSqcClearMainAndParents;
      default:
        return 0;
    }
  }
  if (mStep != 1) return 0;
  // A beep when the command failed, except after a find and a clear.
  if (!gm.flag && mNumber != 5004 && mNumber != 5009) bellp();
  option1 = true;
  return kSqcRedrawWindows;
}

void tqcEdmenu::finishentry() {
  threadGMvars& gm = threadGMvars::current();
  gm.waitlocks = static_cast<uchar>(mSavedWait);
  if (dmcTransprepared()) dmcFinishtrans(0, 0);
  gm.pfuinsert = 0;
}

uint16_t tqcEdmenu::chooseentry(bool& option1) {
  threadGMvars& gm = threadGMvars::current();
  switch (mStep) {
    case 0:
      if (mNumber == 5005 && !check(hascurrent(gm.mainfile), kMsgNoCurrentRecord)) return 0;
      if (!check(writable(gm.mainfile), kMsgNotWritable)) return 0;
      if (!check(dataentrysvc().haswindow(), kMsgNoWindow)) return 0;
      mSavedWait = gm.waitlocks;
      gm.waitlocks = 1;
      return mNumber == 5005 ? kSqcBeginEdit : mNumber == 5006 ? kSqcBeginInsert : kSqcBeginInsertCopy;
    case 1:
      if (!gm.flag) {
        gm.waitlocks = static_cast<uchar>(mSavedWait);
        return 0;
      }
      option1 = true;
      return kSqcRedrawWindows;
    case 2:
      return kSqcWaitForEntry;
    case 3:
      if (gm.flag) {
        setrterror(0);
        return kSqcSaveRecords;
      }
      // The entry was cancelled: the record goes, and the step after this
      // one is the last.
      mStep = 4;
      return kSqcClearMainAndParents;
    case 4: {
      if (gm.flag) {
        finishentry();
        option1 = true;
        return kSqcRedrawWindows;
      }
      const int32_t code = getrterror();
      if (code == 1279 || code == 1280) {
        // A duplicate or missing value: shown, and back to the entry with
        // the records still prepared.
        showmessage(code);
        mStep = 2;
        return kSqcWaitForEntry;
      }
      if (code) showmessage(code);
      else bellp();
      return 0;
    }
    case 5:
      finishentry();
      option1 = true;
      return kSqcRedrawWindows;
    default:
      return 0;
  }
}

void tqcEdmenu::exec() {
  threadGMvars& gm = threadGMvars::current();
  if (!gm.hasmainfile()) {
    showmessage(kMsgNoMainFile);
    delete this;
    return;
  }
  bool option1 = false;
  const uint16_t op = choose(option1);
  if (op != 0) {
    tqcSstack* onstack = mainStack;
    // The follow-up lies below whatever the command pushes, so a command
    // that waits for the user has ended before it runs.
    auto* follow = new (std::nothrow) tqcEdmenu(mNumber, static_cast<int16_t>(mStep + 1), mSavedWait);
    if (follow) onstack->push(follow);
    locptype at{};
    at.app = libshell().topapp();
    sqctype1 line(op);
    if (option1) line.setsqfl(1);
    const int16_t r = line.exec(at, onstack);
    if (r > 99 && op == kSqcSaveRecords) {
      // The update's error goes to the next step, which returns to the
      // entry after a duplicate or missing value and shows any other.
      setrterror(r);
    } else if (r > 99) {
      delete follow;
      showmessage(r);
    }
  }
  delete this;
}

}  // namespace

int16_t doEdmenu(int32_t number) {
  if (number < 5002 || number > 5010) return 0;
  if (!dfAnyopen()) {
    // The prompt for a data file runs first, then the command again.
    if (!gstack) return kErrCmdUnavailable;
    gstack->push(new tqcGnum(number));
    gstack->push(new tqcGnum(kGnumDefaultData));
    return 0;
  }
  if (number == 5010) return openmainfiledialog(libshell().topapp());
  if (!mainStack) return kErrCmdUnavailable;
  dataentrysvc().udtotop();
  auto* cmd = new (std::nothrow) tqcEdmenu(number, 0, threadGMvars::current().waitlocks);
  if (!cmd) return kErrClientNoMemory;
  mainStack->push(cmd);
  return 0;
}
