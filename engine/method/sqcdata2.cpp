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
#include "engine/method/datafiles.h"
#include "engine/method/findtable.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"

namespace {

constexpr int32_t kMsgNoMainFile = 8203;
constexpr int32_t kMsgNoCurrentRecord = 8205;
constexpr int32_t kMsgNotWritable = 8208;

void message(int32_t number) {
  str255 text;
  rstr(number, text);
  okText(number, text);
}

// One step of an edit menu command (command kind 12).
class tqcEdmenu : public tqcmd {
 public:
  tqcEdmenu(int32_t number, int16_t step, uint16_t savedwait)
      : tqcmd(kCmdEdmenu), mNumber(number), mStep(step), mSavedWait(savedwait) {}
  void exec() override;
  tqcmd* dup() const override { return new (std::nothrow) tqcEdmenu(mNumber, mStep, mSavedWait); }

 private:
  // The opcode this step runs (0: none; the sequence ends).
  uint16_t choose();

  int32_t mNumber;
  int16_t mStep;
  uint16_t mSavedWait;
};

uint16_t tqcEdmenu::choose() {
  threadGMvars& gm = threadGMvars::current();
  if (mStep == 0) {
    switch (mNumber) {
      case 5002:
        return 65;
      case 5003:
        return 66;
      case 5008: {
        fldfnxn mainref = gm.mainfile;
        filptr pos{};
        dmcGetfilptr(mainref, pos);
        if (pos.segment == 0) {
          message(kMsgNoCurrentRecord);
          return 0;
        }
        dmdtype mode = 0;
        dmcGetdmd(mainref, mode, 0);
        if (mode != kDmdReadWrite) {
          message(kMsgNotWritable);
          return 0;
        }
        return 100;
      }
      case 5009:
        return 121;
      default:
        return 0;
    }
  }
  // Step 1: a beep when the command failed, except after clear. Redrawing
  // the window instances comes next where windows exist; none can be open
  // here, so the sequence ends.
  if (mStep == 1 && !gm.flag && mNumber != 5009) bellp();
  return 0;
}

void tqcEdmenu::exec() {
  threadGMvars& gm = threadGMvars::current();
  if (!gm.hasmainfile()) {
    message(kMsgNoMainFile);
    delete this;
    return;
  }
  const uint16_t op = choose();
  if (op != 0) {
    tqcSstack* onstack = mainStack;
    // The follow-up lies below whatever the command pushes.
    auto* follow = new (std::nothrow) tqcEdmenu(mNumber, static_cast<int16_t>(mStep + 1), mSavedWait);
    if (follow) onstack->push(follow);
    locptype at{};
    at.app = gm.mainfile.loc.app;
    sqctype1 line(op);
    const int16_t r = line.exec(at, onstack);
    if (r > 99) {
      delete follow;
      str255 text;
      rstr(r, text);
      okText(r, text);
    }
  }
  delete this;
}

}  // namespace

int16_t doEdmenu(int32_t number) {
  if (!dfAnyopen() || !mainStack) return kErrCmdUnavailable;
  switch (number) {
    case 5002:
    case 5003:
    case 5008:
    case 5009: {
      auto* cmd = new (std::nothrow) tqcEdmenu(number, 0, threadGMvars::current().waitlocks);
      if (!cmd) return kErrClientNoMemory;
      mainStack->push(cmd);
      return 0;
    }
    default:
      return kErrCmdUnavailable;
  }
}
