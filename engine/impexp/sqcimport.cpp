// The import and export commands of methods: preparing a sequential import
// or export by format name, moving lists and whole data files through it,
// reading single fields from the import file or the port, and ending it.

#include <new>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/calc/fieldlist.h"
#include "engine/calc/tokens.h"
#include "engine/impexp/expdevice.h"
#include "engine/impexp/tqexport.h"
#include "engine/method/handlers.h"
#include "engine/method/sqclist.h"
#include "engine/method/sqctype.h"

namespace {

// Runs the import and export commands of a method line, chosen by command number in sqcImportdata.
// A prepare command finds the format by name, checks the device and leaves its object in the
// shared seqnimp or seqnexp; the list and whole-file commands need that object, and the end
// commands finish it. Single fields are read straight from the device and need only that to be
// open. A returned number reports an error, while the thread's flag tells the method whether the
// step worked.
enum : uint16_t {
  kPrepImportFile = 84,
  kPrepImportPort = 89,
  kImportFieldFile = 90,
  kImportFieldPort = 91,
  kImportData = 94,
  kPrepImportReserved = 95,
  kEndImport = 96,
  kPrepExportFile = 453,
  kPrepExportPort = 454,
  kExportData = 455,
  kEndExport = 456,
  kImportFiles = 498,
  kExportFiles = 499,
};

constexpr int32_t kResFormatNames = 10000;
constexpr int16_t kErrUnknownFormatName = 8167;
constexpr int16_t kErrNoImport = 8169;
constexpr int16_t kErrNoExport = 25142;
constexpr int16_t kErrFieldListNoFile = 19249;
constexpr int16_t kErrFieldListOneField = 19250;
// The text of 19249 (the number's own text says something else).
constexpr int32_t kResFieldListNoFile = 10125;
constexpr int16_t kErrFieldListEmpty = 19251;
constexpr int16_t kErrZdtUnknown = 10109;
// The flag's value after a port time-out, for the next command to see.
constexpr uchar kFlagTimedOut = 4;
// The choice of command 498 that inserts.
constexpr int32_t kChoiceInsert = 23;
constexpr ffttype kNumberType = 25;

threadGMvars& gm() { return threadGMvars::current(); }
void setflag(bool on) { gm().flag = on ? 1 : 0; }

// The format a name gives (upper-cased, compared with the format names).
int16_t formatof(sqctype& line, const locptype& loc, efmttype& format) {
  str255 name;
  if (const int16_t err = line.evalsqs(loc, name)) return err;
  // Format f has its name in text 10000 + f, so format 1 is text 10001. The first empty text ends
  // the search, so the names must follow each other without a gap.
  for (efmttype f = 1;; ++f) {
    str255 known;
    rstr(kResFormatNames + f, known);
    if (known.empty()) return kErrUnknownFormatName;
    if (name.compare(known, 1) == 0) {
      format = f;
      return 0;
    }
  }
}

// After a port time-out an earlier command met, the next reading command
// reports it and reads nothing.
bool timedoutbefore() {
  // The mark lasts only until another command writes the flag. Reporting it clears the flag, so
  // one time-out is reported once.
  if (gm().flag != kFlagTimedOut) return false;
  str255 t;
  rstr(kErrPortTimeout, t);
  setrterror(kErrPortTimeout, t);
  setflag(false);
  return true;
}

int16_t prepareimport(sqctype& line, const locptype& loc, impDevType device) {
  // The running import ends before anything is checked, so a wrong format name or a closed device
  // also leaves no import prepared.
  seqnimpend(nullptr);
  efmttype format = 0;
  if (const int16_t err = formatof(line, loc, format)) return err;
  if (const int16_t err = gImportIsDevOpen(device)) return err;
  tqexport* imp = nullptr;
  if (const int16_t err = tqexport::makeqexport(imp, format, loc.app)) return err;
  imp->set(kModeInsert, nullptr, nullptr);
  if (const int16_t err = imp->setImportDevice(device, false)) {
    // seqnimp does not hold the object yet, so it is deleted here; once assigned, it is ended
    // through seqnimpend.
    delete imp;
    return err;
  }
  seqnimp = imp;
  const int16_t r = imp->impheader(&loc);
  if (r == 0) {
    setflag(true);
    return 0;
  }
  seqnimpend(nullptr);
  gm().flag = r == kImpTimeout ? kFlagTimedOut : 0;
  // Only these header errors are returned. Other failures, such as the end of the data or a
  // time-out, return 0 and show in the flag alone.
  if (r == kErrExpNoMemory || r == kErrZdtDamaged || r == kErrZdtUnknown || r == kErrZdtVersion3) return r;
  return 0;
}

int16_t importfield(sqctype& line, const locptype& loc, impDevType device) {
  if (timedoutbefore()) return 0;
  if (const int16_t err = gImportIsDevOpen(device)) return err;
  const bool onechar = line.sqfl(1);
  // Old input must go before the read, so that the value comes from bytes the port delivers
  // afterwards.
  if (device == kImpPort && line.sqfl(3)) gImportDiscardPort();
  impview v;
  // The format matters only because lines of the transfer format end at CR alone; the command also
  // works with no import prepared.
  const int32_t format = seqnimp != nullptr ? seqnimp->format() : 0;
  // Option 1 reads one byte instead of a line (count 0), option 2 leaves the read position in
  // place so the next read gets the same bytes, and option 4 returns at once when the port has no
  // complete data.
  const int16_t r = recvdev(device, onechar ? 1 : 0, !line.sqfl(4), line.sqfl(2), v, format);
  setflag(r == 0);
  fldfnxn field;
  line.sqfd(loc, field);
  // Without a target field the data is still read and the flag still set; only the value is
  // dropped.
  if (field.fn == 0) return 0;
  fldval value;
  finfotype info;
  // A single byte goes into a number field as its code, so the character A gives 65; a failed read
  // gives 0. Other fields get the text, or an empty value after a failure.
  if (onechar && dmcGetftyp(field, info, nullptr) && info.type == kNumberType)
    value.setlong(r == 0 && v.length > 0 ? v.data[0] : 0);
  else if (r == 0)
    value.setchar(kCsetPlatform, v.data, v.length, 0);
  else
    value.setchar(qnil, 0);
  return dmcPutfval(field, value);
}

// The list or row of the line's operand.
bool operandlist(sqctype& line, const locptype& loc, qlist& q) {
  fldfnxn ref;
  line.sqfdchain(loc, ref);
  return listcmd::bindoperand(ref, q) && q.getlist() != nullptr;
}

int16_t importdata(sqctype& line, const locptype& loc) {
  if (timedoutbefore()) return 0;
  if (seqnimp == nullptr) return kErrNoImport;
  qlist q;
  if (!operandlist(line, loc, q)) return listcmd::notalist();
  const int16_t r = seqnimp->importdata(q.getlist());
  // Results above 99 are error numbers for the caller; smaller ones other than 0 only clear the
  // flag.
  if (r > 99) return r;
  setflag(r == 0);
  return 0;
}

int16_t prepareexport(sqctype& line, const locptype& loc, int32_t device) {
  seqnexpend(nullptr);
  efmttype format = 0;
  if (const int16_t err = formatof(line, loc, format)) return err;
  if (const int32_t err = expdevices().isdestopen(device)) return static_cast<int16_t>(err);
  tqexport* exp = nullptr;
  if (const int16_t err = tqexport::makeqexport(exp, format, loc.app)) return err;
  exp->set(kModeExport, nullptr, nullptr);
  // The exporter becomes seqnexp only once its device is set, so a failure here deletes it
  // directly.
  if (const int16_t err = exp->setExportDevice(device, false, nullptr)) {
    delete exp;
    return err;
  }
  seqnexp = exp;
  setflag(true);
  return 0;
}

int16_t exportdata(sqctype& line, const locptype& loc) {
  if (seqnexp == nullptr) return kErrNoExport;
  qlist q;
  if (!operandlist(line, loc, q)) return listcmd::notalist();
  const int16_t r = seqnexp->exportdata(q.getlist());
  if (r > 99) return r;
  setflag(r == 0);
  return 0;
}

// The field list of 498 and 499 into the object's fields.
int16_t fieldsof(sqctype& line, const locptype& loc, exportlist& fields) {
  short kind = kTokPlainText;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, len, lock, 0);
  fldlist refs;
  // Any other kind of operand leaves refs empty, which ends in 19249 below, or in 19250 with
  // option 1.
  if (tokens != nullptr && len > 0 && isparmlistkind(kind))
    evalfldlist(threadDMvars::current().currtrans, loc, tokens, len, refs, 0, 1, 0, 0);
  if (line.sqfl(1)) {
    // The list names one field, whose text is the field list.
    if (refs.size() != 1) return kErrFieldListOneField;
    fldval held;
    dmcGetfval(refs[0], kCharacter, 0, held);
    str255 text;
    held.getchar(text, 0);
    if (text.empty()) return kErrFieldListEmpty;
    handle parsed;
    int32_t errstart = 0, errlen = 0;
    // The text is turned into tokens first, so that the same evalfldlist reads it as a list
    // written in the line.
    if (const int16_t err = dmcTokcalc(loc, kind, text.cset(), text.chars(), text.len(), parsed, errstart, errlen))
      return err;
    refs.clear();
    evalfldlist(threadDMvars::current().currtrans, loc, parsed.data(), parsed.used(), refs, 0, 1, 0, 0);
    parsed.alloc(0);
  }
  // Only the first entry is checked, because it alone decides the main file.
  if (refs.empty() || refs[0].fn == 0 || (refs[0].fn >= kFnHash && refs[0].fn < 256)) return kErrFieldListNoFile;
  fields.zeroflds();
  short n = 0;
  for (const fldfnxnln& r : refs) {
    // The list counts from 1, and references beyond kMaxFields are dropped without an error.
    if (n >= exportlist::kMaxFields) break;
    fields.fields[++n] = r;
  }
  fields.count = n;
  fields.mainfile = fields.fields[1];
  // With xn zero the reference keeps the first field's file but no longer names a field in it.
  fields.mainfile.xn = 0;
  return 0;
}

int16_t filescommand(sqctype& line, const locptype& loc, uint16_t op) {
  // Cleared first, so that each error return below leaves the flag off.
  setflag(false);
  tqexport* obj = op == kExportFiles ? seqnexp : seqnimp;
  if (obj == nullptr) return op == kExportFiles ? kErrNoExport : kErrNoImport;
  exportlist& fields = obj->fields();
  // The object keeps its list between commands; with the count at 0, a refused field list cannot
  // leave the former one in force.
  fields.count = 0;
  if (const int16_t err = fieldsof(line, loc, fields)) {
    if (err == kErrFieldListNoFile) {
      str255 text;
      rstr(kResFieldListNoFile, text);
      gm().seterror(err, text);
    }
    return err;
  }
  const bool trace = line.sqfl(3);
  short status = 0;
  if (op == kExportFiles) {
    fldfnxn order;
    line.sqfd(loc, order);
    fields.usesearch = line.sqfl(2) ? 1 : 0;
    status = obj->exportall(order.fn != 0 ? &order : nullptr, trace);
  } else {
    // Choice 23 inserts and any other value updates; this replaces the insert mode set when the
    // import was prepared.
    const impexpmode mode = line.sqfd(loc) == kChoiceInsert ? kModeInsert : kModeUpdate;
    obj->set(mode, nullptr, nullptr);
    obj->importall(status, trace);
  }
  // A status other than 0 reaches the method only as a cleared flag, since the command itself
  // returns 0.
  setflag(status == 0);
  return 0;
}

}  // namespace

int16_t sqcImportdata(sqctype& line, const locptype& loc, tqcSstack*) {
  const uint16_t op = line.getsqc();
  switch (op) {
    case kPrepImportFile: return prepareimport(line, loc, kImpFile);
    case kPrepImportPort: return prepareimport(line, loc, kImpPort);
    // gImportIsDevOpen refuses this device with 1239, so the command ends the running import and
    // then returns an error.
    case kPrepImportReserved: return prepareimport(line, loc, kImpReserved);
    case kImportFieldFile: return importfield(line, loc, kImpFile);
    case kImportFieldPort: return importfield(line, loc, kImpPort);
    case kImportData: return importdata(line, loc);
    case kEndImport: seqnimpend(nullptr); return 0;
    case kPrepExportFile: return prepareexport(line, loc, kExpDevTextFile);
    case kPrepExportPort: return prepareexport(line, loc, kExpDevPort);
    case kExportData: return exportdata(line, loc);
    case kEndExport:
      // The trailer goes through seqnexp, so it has to come before seqnexpend.
      if (seqnexp != nullptr) seqnexp->exptrailer();
      seqnexpend(nullptr);
      return 0;
    case kImportFiles:
    case kExportFiles: return filescommand(line, loc, op);
    default: return kErrBadCommand;
  }
}
