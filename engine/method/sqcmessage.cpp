// The message commands: message boxes, the working message (a progress
// window a method opens, advances, redraws and closes), the beep and the
// prompt for input. The working message keeps state between lines (the
// run and the place that opened it, its text and title calculations), so
// that a working-message line inside a loop opens the window only once.

#include <cstdint>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/calc/calcrec.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/promptargs.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/notation/devicesvc.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"

namespace {

// A tokenised calculation kept after its line has run.
struct keptcalc {
  short kind = 0;
  std::vector<uchar> tokens;

  void set(short k, const uchar* p, int32_t n) {
    kind = k;
    if (p != nullptr && n > 0)
      tokens.assign(p, p + n);
    else
      tokens.clear();
  }
};

// The working message a method opened: where (the opener's next position
// when it opened it), its text and title calculations and the location they
// are evaluated in; the opener itself is wwcmd (core/iface/appsvc.h). Only
// the main stack's turn touches it: every working-message command refuses
// to run elsewhere.
struct workingstate {
  int32_t off = 0;      // wwoff
  keptcalc text;        // wwstring
  keptcalc title;       // wwtitle
  locptype loc;         // wwlocp
};
workingstate gWorking;

// Evaluates a calculation to text at a location (square-bracket parts of a
// text expanded). An evaluation error leaves what the evaluator made of it.
void evaltext(short kind, const uchar* tokens, int32_t len, const locptype& loc, str255& out) {
  out.clear();
  if (tokens == nullptr || len <= 0) return;
  fldval v;
  evalcalc(transof(&loc), loc, kind, tokens, len, fftAnyChar, 0, v);
  v.getchar(out, 0);
}

void evaltext(const keptcalc& calc, const locptype& loc, str255& out) {
  evaltext(calc.kind, calc.tokens.data(), static_cast<int32_t>(calc.tokens.size()), loc, out);
}

// The title: the line's calculation in its first operand.
void readtitle(sqctype& line, short& kind, uchar*& tokens, int32_t& len, hptrlock& lock) {
  kind = 0;
  tokens = nullptr;
  len = 0;
  line.sqfd(kind, tokens, len, lock);
}

// Print jobs that show their own progress keep the working message away.
bool printjobshowsprogress() { return printdevices().jobshowsprogress(); }

// 140, 141, 142: a message box; the yes/no boxes set the flag.
int16_t messagebox(sqctype& line, const locptype& loc, tqcSstack* stack, uint16_t op) {
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  readtitle(line, kind, tokens, len, lock);
  str255 title;
  evaltext(kind, tokens, len, loc, title);
  // The whole text: a message box shows what it can of it, a shell without
  // one shows it all.
  std::string text;
  line.evalsqs(loc, text);
  uchar& flag = threadGMvars::current().flag;
  // Nobody is asked while the stack is being cleared: the answer is no.
  if ((mainStack != nullptr && mainStack->isslowclear()) || (stack != nullptr && stack->isslowclear())) {
    flag = 0;
    return 0;
  }
  const bool yes = usrMessageWindow(static_cast<short>(op - kSqcShowMessage), title, text, line.sqfl(2) ? 1 : 0,
                                    line.sqfl(1) ? 1 : 0, line.sqfl(3) ? 1 : 0);
  if (op != kSqcShowMessage) flag = yes ? 1 : 0;
  return 0;
}

// 143: opens the working message, or only advances it when the same run
// opened it at this same line.
int16_t workingmessage(sqctype& line, const locptype& loc) {
  if (printjobshowsprogress()) return 0;
  tqcSeqn* run = loc.seqn;
  int32_t cancelled = 0;
  if (run != nullptr && wwcmd == run && isworkwind() && run->nextpos == gWorking.off) {
    cancelled = workinc(1, 1, 1);
  } else {
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    readtitle(line, kind, tokens, len, lock);
    gWorking.title.set(kind, tokens, len);
    str255 title;
    evaltext(gWorking.title, loc, title);
    hptrlock textlock;
    line.sqs(0, kind, tokens, len, textlock, 0);
    gWorking.text.set(kind, tokens, len);
    gWorking.loc = loc;
    str255 text;
    evaltext(gWorking.text, loc, text);
    // Options 3 and 4 ask for the Cancel button and the count; the shell
    // also reads the title as the animation to show.
    workwind(nullptr, line.sqfl(3) ? 1 : 0, line.sqfl(4) ? 1 : 0, 0, &text, 0, 0, &title);
    wwcmd = run;
    gWorking.off = run != nullptr ? run->nextpos : 0;
    if (run != nullptr) run->workopened = 1;
    cancelled = workinc(1, 1, 1);
  }
  if (cancelled == 0) return 0;
  str255 text;
  rstr(cancelled, text);
  threadGMvars& gm = threadGMvars::current();
  gm.seterror(cancelled, text);
  gm.flag = 0;
  return static_cast<int16_t>(cancelled);
}

// 225: evaluates the working message's text and title again.
void redrawworking() {
  if (wwcmd == nullptr || !isworkwind()) return;
  str255 text;
  evaltext(gWorking.text, gWorking.loc, text);
  str255 title;
  evaltext(gWorking.title, gWorking.loc, title);
  if (const short cut = getparmpos(title)) title.setlen(cut - 1);
  workmess(text, title.empty() ? nullptr : &title);
}

// 487: the prompt for input runs as command number 680 with the line's
// arguments, after the method has given way: in its block (closing the
// working message), else on the global stack.
int16_t queuepromptforinput(sqctype& line, const locptype& loc) {
  auto* cmd = new tqcGnum(kGnumPrompt, loc.app);
  cmd->setprompt(new GENpromptForInputArgs(line, loc));
  if (loc.seqn != nullptr) return loc.seqn->pushblock(cmd, 1);
  if (gstack != nullptr)
    gstack->push(cmd);
  else
    delete cmd;
  return 0;
}

}  // namespace

SQC_HANDLER(sqcMessage) {
  const uint16_t op = line.getsqc();
  if (op != kSqcShowMessage && !onmainstack(stack != nullptr ? stack : loc.getStack())) return kErrNotMainStack;
  switch (op) {
    case kSqcShowMessage:
    case kSqcAskYesNo:
    case kSqcAskNoYes:
      return messagebox(line, loc, stack, op);
    case kSqcShowProgress:
      return workingmessage(line, loc);
    case kSqcBeep:
      bellp();
      return 0;
    case kSqcCloseProgress:
      // Minor windows close with it once the window layer has them.
      workclose();
      return 0;
    case kSqcRedrawProgress:
      redrawworking();
      return 0;
    case kSqcPrompt:
      threadGMvars::current().flag = 0;
      return queuepromptforinput(line, loc);
    default:
      return 0;
  }
}
