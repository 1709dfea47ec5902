// The clipboard commands (cut, copy, paste, clear and test for paste of a
// field's data) and the field clipboard operations behind them and behind
// the Edit menu.

#include <cstring>

#include "core/data/finfotype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/clipbd.h"
#include "core/util/fldfnxn.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/method/clipfield.h"
#include "engine/method/handlers.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"

bool clipfieldservice::hascurrent() { return false; }
bool clipfieldservice::takesentry() { return false; }
void clipfieldservice::sendevent(short) {}
void clipfieldservice::datareference(fldfnxn& ref) { ref.set1(qnil); }
void clipfieldservice::redraw(fldfnxn&, uchar) {}

namespace {

serviceslot<clipfieldservice> gFieldService;

uchar& flag() { return threadGMvars::current().flag; }

bool islisttype(ffttype t) { return t == kList || t == kRow; }

}  // namespace

clipfieldservice* setclipfieldservice(clipfieldservice* service) { return gFieldService.set(service); }

void sqcredrawfield(fldfnxn& ref, uchar allWindows) { gFieldService.get().redraw(ref, allWindows); }

bool fieldisclipboardcompatible(fldfnxn& ref, ffttype& type, uchar& special) {
  special = 0;
  type = fftNone;
  finfotype info;
  if (ref.isempty1() || !tqclientsvc::getfinfo(ref, info, nullptr, 0)) return false;
  type = info.type;
  if (type == kBoolean || islisttype(type)) {
    special = 1;
    return false;
  }
  return type != kBinary;
}

bool editmenucommand(short code, fldfnxn& ref) {
  clipfieldservice& fields = gFieldService.get();
  if (fields.hascurrent()) {
    if (fields.takesentry()) {
      fields.sendevent(code);
      return true;
    }
    fields.datareference(ref);
    if (!ref.isempty1()) return false;
  }
  flag() = 0;
  return true;
}

void copyfield(fldfnxn& ref, const locptype& loc, uchar cut) {
  if (ref.isempty1() && editmenucommand(kFieldEvCopy, ref)) return;
  ffttype type = fftNone;
  uchar special = 0;
  if (!fieldisclipboardcompatible(ref, type, special)) {
    // A boolean or a list cannot be copied, but a copy of one is not a
    // failure of the method; a cut of one is.
    if (cut || !special) flag() = 0;
    return;
  }
  const bool picture = type == kPicture;
  fldval value;
  if (dmcGetfval(ref, picture ? kPicture : kCharacter, picture ? 255 : 0, value) != 0) {
    flag() = 0;
    return;
  }
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (picture)
    value.getbinary(p, n, lock);
  else
    value.getchar(kCsetPlatform, p, n, lock, 0);
  if (p == nullptr || n <= 0) {
    // Nothing to copy: the clipboard keeps what it holds.
    flag() = 1;
    return;
  }
  const int16_t err =
      setClipboard(picture ? kClipFmtPicture : kClipFmtText, loc.app, p, n, 1, 0);
  flag() = err == 0 ? 1 : 0;
}

void clearfield(fldfnxn& ref, uchar redraw, uchar allwindows) {
  if (ref.isempty1() && editmenucommand(kFieldEvClear, ref)) return;
  ffttype type = fftNone;
  uchar special = 0;
  if (!fieldisclipboardcompatible(ref, type, special)) {
    flag() = 0;
    return;
  }
  fldval empty;
  empty.setempty(type, 0);
  if (dmcPutfval(ref, empty) != 0) {
    flag() = 0;
    return;
  }
  if (redraw) sqcredrawfield(ref, allwindows);
}

void pastefield(fldfnxn& ref, const locptype& loc, uchar redraw, uchar allwindows) {
  if (ref.isempty1() && editmenucommand(kFieldEvPaste, ref)) return;
  ffttype type = fftNone;
  uchar special = 0;
  if (!fieldisclipboardcompatible(ref, type, special) || !testifcanpaste(type)) {
    flag() = 0;
    return;
  }
  const bool picture = type == kPicture;
  // The clipboard is read before the field is touched: a read that fails
  // leaves the field as it was. The new value replaces the old one in a
  // single store, so clearing the field first is not needed.
  handle data;
  if (getClipboard(picture ? kClipFmtPicture : kClipFmtText, loc.app, data, 0, &ref, 1) != 0) {
    data.alloc(0);
    flag() = 0;
    return;
  }
  fldval value;
  if (picture)
    value.setbinary(kPicture, data, 1, 0);
  else
    value.setchar(kCsetPlatform, data, 1, 0);
  data = handle();
  if (dmcPutfval(ref, value) != 0) {
    flag() = 0;
    return;
  }
  flag() = 1;
  if (redraw) sqcredrawfield(ref, allwindows);
}

void testpastefield(fldfnxn& ref) {
  if (ref.isempty1()) {
    clipfieldservice& fields = gFieldService.get();
    if (fields.hascurrent()) fields.datareference(ref);
    if (ref.isempty1()) {
      flag() = 0;
      return;
    }
  }
  ffttype type = fftNone;
  uchar special = 0;
  flag() = fieldisclipboardcompatible(ref, type, special) && testifcanpaste(type) ? 1 : 0;
}

SQC_HANDLER(sqcClip) {
  (void)stack;
  flag() = 1;
  fldfnxn ref;
  line.sqfd(loc, ref);
  switch (line.getsqc()) {
    case kSqcCutField:
      copyfield(ref, loc, 1);
      if (flag()) clearfield(ref, line.sqfl(1) ? 1 : 0, line.sqfl(2) ? 1 : 0);
      break;
    case kSqcCopyField: copyfield(ref, loc, 0); break;
    case kSqcPasteField: pastefield(ref, loc, line.sqfl(1) ? 1 : 0, line.sqfl(2) ? 1 : 0); break;
    case kSqcClearField: clearfield(ref, line.sqfl(1) ? 1 : 0, line.sqfl(2) ? 1 : 0); break;
    case kSqcTestPaste: testpastefield(ref); break;
    default: break;
  }
  return 0;
}

// The inter-application message commands (300 to 318, 326 and 327): this
// system exchanges no such messages with other programs, so each command
// reports failure in the flag and the method goes on.
int16_t sqcDde(sqctype&, const locptype&, tqcSstack*) {
  threadGMvars::current().flag = 0;
  return 0;
}
