// The debugger link: the client debugger's reports go to the server as
// Debug messages (rows 108 to 114, with a method point in columns 2 to
// 7), the executor halting and the forms disabled until the answer; the
// debugger rows of a reply (go point, breakpoints, options, locals, the
// execution mode) are handed to the executor, and the whole answer lets
// execution continue.

#include <memory>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "webclient/twexapi.h"
#include "webclient/twexexec.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"

namespace {

enum : int32_t {
  kRowGoPoint = 101, kRowBreakpoint = 102, kRowBreakOnce = 103, kRowBreakOnceHere = 104, kRowOptions = 105,
  kRowLocals = 106, kRowMode = 107, kRowShowTrace = 108, kRowTraceOn = 109, kRowTraceOff = 110, kRowWriteTrace = 111,
  kRowTracePoint = 112, kRowStop = 113, kRowBreakpoints = 114,
};

// Columns 2 to 7 of a method point row.
void putPoint(lsttype* list, int32_t r, const method_pt& p) {
  wire::setlong(list, r, 2, p.formNumber);
  wire::setlong(list, r, 3, p.objectNumber);
  wire::setlong(list, r, 4, p.idA);
  wire::setlong(list, r, 5, p.seq);
  wire::setlong(list, r, 6, p.line);
  wire::setlong(list, r, 7, static_cast<int32_t>(static_cast<uint32_t>(p.group) << 16) + (p.idB & 0xFFFF));
}

method_pt pointOf(tTWEXinst& inst, lsttype* list, int32_t line) {
  method_pt p;
  p.formNumber = wire::getlong(list, line, 2);
  p.objectNumber = wire::getlong(list, line, 3);
  p.idA = wire::getlong(list, line, 4);
  p.seq = wire::getlong(list, line, 5);
  p.line = wire::getlong(list, line, 6);
  const uint32_t groupAndB = static_cast<uint32_t>(wire::getlong(list, line, 7));
  p.group = static_cast<int32_t>(groupAndB >> 16);
  p.idB = static_cast<int32_t>(groupAndB & 0xFFFF);
  TWEX_InitMethodPt(&p, &inst);
  return p;
}

void addValueRow(lsttype* list, int32_t code, fldval* value, bool withOne) {
  const int32_t r = wire::addrow(list, code);
  if (value) {
    fldval v = *value;
    v.makemine1();
    wire::set(list, r, 2, v);
  }
  if (withOne) wire::setlong(list, r, 3, 1);
}

}  // namespace

bool tTWEXinst::debug(const method_pt& point, int32_t code, fldval* value) {
  criticalRegionClass region;
  if (!mDebugMode && code != kRowShowTrace && code != kRowWriteTrace) return false;
  if (code < kRowShowTrace || code > kRowBreakpoints) return false;
  std::unique_ptr<lsttype> list = createParamsList(false, false);
  switch (code) {
    case kRowTracePoint:
      if (value) addValueRow(list.get(), kRowWriteTrace, value, true);
      putPoint(list.get(), wire::addrow(list.get(), kRowTracePoint), point);
      break;
    case kRowStop:
      if (tTWEXform* f = point.form && isOpen(point.form) ? point.form : nullptr) f->addAlteredIvars(list.get());
      addValueRow(list.get(), kRowLocals, value, false);
      putPoint(list.get(), wire::addrow(list.get(), kRowStop), point);
      break;
    case kRowBreakpoints: putPoint(list.get(), wire::addrow(list.get(), kRowBreakpoints), point); break;
    default: addValueRow(list.get(), code, value, false); break;
  }
  if (send(eTWEXmessDebug, list.get()) != 0) return false;
  // Nothing of the instance runs or takes input until the answer.
  if (mExec) mExec->haltExecution();
  mFormsDisabled = true;
  enableAllForms(false);
  return true;
}

void tTWEXinst::enableAllForms(bool enable) {
  for (tTWEXform* f = mForms; f; f = f->next) f->windowMessage(tTWEXform::kMsgEnableWindows, enable ? 1 : 0);
}

int32_t tTWEXinst::execDebugParms(lsttype* list, int32_t line) {
  criticalRegionClass region;
  const int32_t first = line ? line : 1, last = line ? line : (list ? list->linecnt() : 0);
  for (int32_t l = first; list && mExec && l <= last; ++l) {
    switch (wire::kind(list, l)) {
      case kRowGoPoint: mExec->debugSetGoPt(pointOf(*this, list, l)); break;
      case kRowBreakpoint:
      case kRowBreakOnce:
      case kRowBreakOnceHere: {
        const int32_t kind = wire::kind(list, l);
        mExec->debugAddBreakPt(pointOf(*this, list, l), kind != kRowBreakpoint, kind == kRowBreakOnceHere);
        break;
      }
      case kRowOptions:
        mExec->debugSetOptions(wire::getlong(list, l, 2) != 0, wire::getlong(list, l, 3) != 0);
        break;
      case kRowLocals: {
        fldval v = wire::get(list, l, 2);
        if (v.gettype() == kList) mExec->debugSetLocals(v.getlist(0, 1, 0));
        break;
      }
      case kRowMode: mExec->debugSetExecMode(wire::getlong(list, l, 2)); break;
      case eTWEXparamInstVars:
        if (tTWEXform* f = findForm(wire::getlong(list, l, 2))) {
          const std::vector<uchar> data = wire::bytes(list, l, 3);
          f->setIvarsData(data.data(), static_cast<int32_t>(data.size()));
        }
        break;
      default: break;
    }
  }
  if (line == 0) {
    mFormsDisabled = false;
    enableAllForms(true);
    if (mExec) {
      mExec->continueExecution();
      bool discarded = false;
      mExec->runMethods(discarded);
    }
  }
  return 0;
}
