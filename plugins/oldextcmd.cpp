// The command callbacks of old-style externals: each builds one method
// line of a command (its text, method name or field operand and options)
// and runs it in the current call's location on the running stack; the
// answer is the thread's flag. Outside a call nothing runs.

#include <cstring>
#include <iterator>
#include <new>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/fmtref.h"
#include "platform/cursor.h"
#include "plugins/oldext.h"
#include "sdk/extcomp.h"

namespace {

using table = void* const*;

// Parameter kinds of the lines built here.
constexpr short kTextKind = 0;
constexpr short kMethodNameKind = 4;

struct command {
  uint16_t opcode;
  const uint8_t* text = nullptr;  // length-prefixed, the platform set
  short kind = kTextKind;
  bool option1 = false, option2 = false, option3 = false, option4 = false;
  int16_t field = 0;  // a reference number, followed to its end
};

bool flag() { return threadGMvars::current().flag != 0; }

// An error code of a run as the stack gives it, without its reported mark.
constexpr int32_t kReportedMark = 100000;
// DoScript's answers: a text that did not build, and a run that failed.
constexpr int32_t kScriptNotBuilt = -1, kScriptRunFailed = -2;
// Run-time errors from this number on end a method.
constexpr int32_t kFirstRunError = 100;
constexpr int16_t kErrNoMemory = 1109;

int32_t plaincode(int32_t code) { return code >= kReportedMark ? code - kReportedMark : code; }

// Runs the command: false when there is no call or the text does not
// tokenise; true once the line ran (its outcome is the flag).
bool run(const command& c) {
  ExtParmListRec* rec = oldext::current();
  if (!rec) return false;
  sqctype1 line(c.opcode);
  if (c.text && oldext::makesqs(c.text, c.kind, line, &rec->loc) != 0) return false;
  if (c.field) {
    fldfnxn ref;
    oldext::checkfldref(c.field, ref, true);
    if (ref.fn || ref.item) line.setsqfd(rec->loc, ref);
  }
  const bool options[] = {c.option1, c.option2, c.option3, c.option4};
  for (short i = 0; i < 4; ++i)
    if (options[i]) line.setsqfl(static_cast<short>(i + 1));
  oldext::execsqc(line);
  return true;
}

uint8_t DoFileOp(int16_t op, int16_t ref, uint8_t o1, uint8_t o2, table) {
  constexpr uint16_t kFileOps[] = {kSqcFindFirst, kSqcFindLast, kSqcFindValue, kSqcSingleFind, kSqcNextRecord,
                                   kSqcPreviousRecord};
  if (op < 0 || op >= static_cast<int16_t>(std::size(kFileOps))) return 0;
  command c{kFileOps[op]};
  c.field = ref;
  c.option1 = o1 != 0;
  c.option2 = o2 != 0;
  return run(c) && flag() ? 1 : 0;
}

uint8_t DoPrepare(int16_t mode, table) {
  constexpr uint16_t kModes[] = {kSqcBeginEdit, kSqcBeginInsert, kSqcBeginInsertCopy};
  if (mode < 0 || mode >= static_cast<int16_t>(std::size(kModes))) return 0;
  return run(command{kModes[mode]}) && flag() ? 1 : 0;
}

uint8_t DoUpdate(table) { return run(command{kSqcSaveRecords}) && flag() ? 1 : 0; }
uint8_t DoDelete(table) { return run(command{kSqcDeleteRecord}) && flag() ? 1 : 0; }

void DoClear(uint8_t* name, table) {
  command c{name ? kSqcClearFiles : kSqcClearMainFile};
  c.text = name;
  run(c);
}

void SetMainFile(uint8_t* name, table) {
  command c{kSqcUseMainFile};
  c.text = name;
  run(c);
}

void PushSequence(uint8_t* name, table) {
  command c{kSqcCall};
  c.text = name;
  c.kind = kMethodNameKind;
  run(c);
}

uint8_t ShowMessage(int16_t kind, uint8_t, uint8_t o1, uint8_t o2, uint8_t* text, table) {
  constexpr uint16_t kKinds[] = {kSqcShowMessage, kSqcAskYesNo, kSqcAskNoYes};
  if (kind < 0 || kind >= static_cast<int16_t>(std::size(kKinds))) return 0;
  command c{kKinds[kind]};
  c.text = text;
  c.option1 = o1 != 0;
  c.option2 = o2 != 0;
  return run(c) && flag() ? 1 : 0;
}

// The method a reference and a name call, run at once: whatever the call
// line put on the stack runs to its end before the external goes on. An
// error of the called method is left pending for the line that called the
// external, which then fails with it.
void CallSequence(uint8_t* name, int16_t ref, table) {
  ExtParmListRec* rec = oldext::current();
  if (!rec || !name) return;
  tqcSstack* stack = rec->loc.getStack();
  if (!stack) return;
  tqcmd* before = stack->top();
  command c{kSqcCall};
  c.text = name;
  c.kind = kMethodNameKind;
  c.field = ref;
  if (run(c)) {
    tqcmd* called = stack->top();
    if (called && called != before) {
      int32_t code = 0;
      str255 text;
      stack->exec1(called, nullptr, code, text);
      code = plaincode(code);
      if (code > 0) stack->setpending(code + kReportedMark);
    }
  }
  doSetCursor(kCursorNone);
}

// Method text run at once in lib, or without one in the current call's
// library: 0 when it built and ran, kScriptNotBuilt with the builder's
// message in errtext (a NUL-terminated text) when it did not build,
// kScriptRunFailed when the run ended with an error.
int32_t DoScript2(uint8_t* script, uint8_t* errtext, int32_t length, tqappfile* lib) {
  ExtParmListRec* rec = oldext::current();
  if (errtext) errtext[0] = 0;
  tqappfile* app = lib ? lib : rec ? rec->loc.app : nullptr;
  if (!rec || !script || !app) return kScriptNotBuilt;
  const uint8_t* text = length ? script : script + 1;
  const int32_t n = length ? length : script[0];
  if (n <= 0) return 0;
  fmtref temp;
  str255 message;
  const int16_t built = instfmt::buildscript(app, kCsetPlatform, text, n, temp, message, nullptr, nullptr,
                                             nullptr, 0, 0);
  int32_t status = 0;
  if (built == 0 && temp.app) {
    tqcSstack* stack = rec->loc.getStack();
    auto* seqn = stack ? new (std::nothrow) tqcSeqn(temp, 0, 0) : nullptr;
    if (!seqn) {
      status = kScriptRunFailed;
      message.clear();
      if (stack) stack->setpending(kErrNoMemory + kReportedMark);
    } else {
      stack->push(seqn);
      int32_t code = 0;
      str255 err;
      stack->exec1(seqn, nullptr, code, err);
      if (plaincode(code) >= kFirstRunError) status = kScriptRunFailed;
    }
  } else if (built != 0) {
    status = message.empty() ? 0 : kScriptNotBuilt;
  }
  if (temp.app) instfmt::release(temp);
  if (errtext && !message.empty()) {
    str255 out(message);
    out.convcset(kCsetPlatform);
    std::memcpy(errtext, out.chars(), static_cast<size_t>(out.len()));
    errtext[out.len()] = 0;
  }
  return status;
}

// The callback: the text in the current call's library.
int32_t DoScript(uint8_t* script, uint8_t* errtext, void*, int32_t length, table) {
  return DoScript2(script, errtext, length, nullptr);
}

void ShowWorking(uint8_t o1, uint8_t o2, uint8_t o3, uint8_t o4, uint8_t* text, table) {
  command c{kSqcShowProgress};
  c.text = text;
  c.option1 = o1 != 0;
  c.option2 = o2 != 0;
  c.option3 = o3 != 0;
  c.option4 = o4 != 0;
  run(c);
}

void CloseWorking(table) { run(command{kSqcCloseProgress}); }

// Advances the working message by n steps.
void IncWorking(int16_t n, table) {
  if (!oldext::current() || !isworkwind()) return;
  workinc(n, 1, 1);
}

void DoRedraw(uint8_t o1, table) {
  command c{kSqcRedrawWindows};
  c.option1 = o1 != 0;
  run(c);
}

}  // namespace

void oldextfillcommands(void** t) {
  auto put = [t](int slot, auto fn) { t[slot] = reinterpret_cast<void*>(fn); };
  put(kOldDoFileOp, &DoFileOp);
  put(kOldDoPrepare, &DoPrepare);
  put(kOldDoUpdate, &DoUpdate);
  put(kOldDoDelete, &DoDelete);
  put(kOldDoClear, &DoClear);
  put(kOldSetMainFile, &SetMainFile);
  put(kOldPushSequence, &PushSequence);
  put(kOldShowMessage, static_cast<oldslot::ShowMessage>(&ShowMessage));
  put(kOldShowWorking, &ShowWorking);
  put(kOldCloseWorking, &CloseWorking);
  put(kOldIncWorking, &IncWorking);
  put(kOldCallSequence, &CallSequence);
  put(kOldDoScript, &DoScript);
  put(kOldDoRedraw, &DoRedraw);
}
