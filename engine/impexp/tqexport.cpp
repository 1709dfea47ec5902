// The export and import object's common part: the field list, the devices
// it writes and reads, the text of values both ways, and the record loops
// over lists and data files; the sequential objects of the method commands.

#include "engine/impexp/tqexport.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/dmctables.h"
#include "data/tqchan.h"
#include "engine/impexp/expdevice.h"
#include "engine/impexp/expformats.h"
#include "engine/libsetsvc.h"
#include "engine/method/findtable.h"
#include "engine/method/sqclist.h"
#include "engine/tstack.h"
#include "platform/locale.h"
#include "platform/userbreak.h"

// Data moves through virtual format operations. The loops exportdata and exportall hand values to
// expfield and expendrec, while importdata and importall pull them from impfield and impendrec.
// The loops share the small result codes: 0 goes on, values below 100 mostly mean an ordinary
// stop, and from 100 up they are message numbers that reportstop turns into the thread's error on
// import. An object must have its mode, field list and device set before a loop runs, because
// mMode decides which of the two devices is used and closed. The list loops may run several times
// on one object and carry mRecords along; the data file loops run inside a temporary transaction.
// The two sequential objects are plain owning pointers that their end functions delete.
tqexport* seqnexp = nullptr;
tqexport* seqnimp = nullptr;
bool tqexport::mExportNullsAsEmpty = false;

namespace {

constexpr int32_t kResNullText = 25015;
constexpr int32_t kResFormatNames = 10000;
constexpr int32_t kResFileTypes = 10050;
// Texts of the record loops.
constexpr int32_t kResExporting = 17000;
constexpr int32_t kResExported = 17006;
constexpr int32_t kResExportBroken = 17007;
constexpr int32_t kResInserting = 18000;
constexpr int32_t kResUpdating = 18001;
constexpr int32_t kResImported = 18002;
constexpr int32_t kResImportBroken = 18003;
constexpr int32_t kResKeyNotFound = 18005;
constexpr int32_t kResContinue = 18007;
constexpr int32_t kResTraceExport = 19300;
constexpr int32_t kResTraceInsert = 19301;
constexpr int32_t kResTraceUpdate = 19302;
constexpr int32_t kResTraceAnswerYes = 19303;
// Where an import stopped: "$ (line $, $ records imported)" and the same
// for the transfer format's records.
constexpr int32_t kResStoppedAtLine = 10120;
constexpr int32_t kResStoppedAtRecord = 10121;
// Library header values: the keep-control-characters preference.
constexpr short kMiscKeepControls = 52;
constexpr int32_t kCreatorType = 60;
constexpr int32_t kBreakTicks = 20;
constexpr int32_t kListProgressStep = 10;
constexpr int32_t kFileProgressStep = 20;
constexpr int32_t kListGrowth = 10;
constexpr int16_t kErrRecordRefused1 = 1279;
constexpr int16_t kErrRecordRefused2 = 1280;
// The data types of numbers whose text takes the import decimal point.
constexpr ffttype kNumberType = 25;

// Packs four characters into one number with the first in the highest byte, so "TEXT" gives
// 0x54455854. Each character passes through uchar first; a signed char above 127 would otherwise
// spread its sign bit over the other bytes. The caller must supply at least four characters.
uint32_t fourcc(const char* p) {
  return (static_cast<uint32_t>(static_cast<uchar>(p[0])) << 24) | (static_cast<uint32_t>(static_cast<uchar>(p[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uchar>(p[2])) << 8) | static_cast<uchar>(p[3]);
}

// A resource text with its "$" places filled in order.
std::string filled(int32_t number, std::initializer_list<std::string> parts) {
  str255 t;
  rstr(number, t, kCsetPlatform);
  std::string s(t.view());
  for (const std::string& part : parts) {
    const size_t at = s.find('$');
    // Parts beyond the last "$" are dropped, and a "$" with no part left stays in the text.
    if (at == std::string::npos) break;
    s.replace(at, 1, part);
  }
  return s;
}

// Cuts the text at 255 bytes, the most a str255 holds, so a long message loses its end rather than
// failing.
str255 platformtext(const std::string& s) {
  str255 t;
  t.set(reinterpret_cast<const uchar*>(s.data()), static_cast<short>(std::min<size_t>(s.size(), 255)), kCsetPlatform);
  return t;
}

// With trace set the result goes to the trace log and nothing waits for the user; otherwise it is
// shown as a message.
void tellresult(bool trace, int32_t message, int32_t records) {
  const std::string text = filled(message, {std::to_string(records)});
  if (trace)
    traceAdd(text);
  else
    okText(message, platformtext(text));
}

// Asks for a user break at most once in kBreakTicks ticks, so that the loops can call it for each
// record cheaply. The caller keeps last between calls and starts it at 0. The unsigned difference
// stays right when the tick count wraps: last 0xFFFFFFF0 and now 0x0000000C give 28, which is due.
bool breakrequested(uint32_t& last) {
  const uint32_t now = TickCount();
  if (now - last < static_cast<uint32_t>(kBreakTicks)) return false;
  last = now;
  return timedesc(threadGMvars::current().breakallowed, kBreakTicks, 0);
}

// The main file's name for the trace log.
std::string mainname(exportlist& l) {
  str255 n;
  dmcGetname(l.mainfile, 1, n);
  return std::string(n.view());
}

// The import decimal point replaces the program's for its lifetime.
class decimalscope {
 public:
  // Changes the program-wide decimal point, so every number turned to text while the object lives
  // is affected. The destructor puts the old one back on each way out of the scope, early returns
  // included; copying is barred because a second object would restore it twice.
  decimalscope() : mSaved(dpch) { dpch = idpch; }
  ~decimalscope() { dpch = mSaved; }
  decimalscope(const decimalscope&) = delete;
  decimalscope& operator=(const decimalscope&) = delete;

 private:
  uchar mSaved;
};

}  // namespace

// ------------------------------------------------------------ exportlist

void exportlist::set(const tqexport* from) {
  // A null source leaves this list as it is. The attached list pointer is copied as a pointer, so
  // both objects then refer to the same list and neither owns it.
  if (from == nullptr) return;
  const exportlist& l = const_cast<tqexport*>(from)->fields();
  format = l.format;
  mainfile = l.mainfile;
  usesearch = l.usesearch;
  update = l.update;
  count = l.count;
  orderfield = l.orderfield;
  list = l.list;
  for (short i = 1; i <= kMaxFields; ++i) fields[i] = l.fields[i];
}

// Forgets the fields, the order and the attached list, but keeps the format, the main file and the
// search and update flags.
void exportlist::zeroflds() {
  count = 0;
  orderfield = 0;
  for (fldfnxn& f : fields) f = fldfnxn();
  list = nullptr;
}

// An attached list decides alone: a column number beyond its columns gives an empty name and does
// not fall back to the field of that number.
void exportlist::getfldname(short n, bool full, strxxx& name) {
  name.clear();
  if (n < 1 || n > kMaxFields) return;
  if (list != nullptr) {
    if (n <= list->colcnt()) list->getcol(n, 0, name);
    return;
  }
  dmcGetname(fields[n], full ? 1 : 0, name);
}

void exportlist::getfldfinfo(short n, finfotype& info) {
  info = finfotype{};
  if (list != nullptr) {
    if (n >= 1 && n <= list->colcnt()) list->getctyp(n, info);
    return;
  }
  if (n >= 1 && n <= kMaxFields && fields[n].fn != 0) dmcGetftyp(fields[n], info, nullptr);
}

// Besides testing the list it recomputes count, so it belongs before exportall or importall, which
// both run to count. The tests go from the general to the particular, and the first that fails
// gives the message number.
int16_t exportlist::check(impexpmode mode) {
  if (threadGMvars::current().curdata == nullptr) return kErrExpNoDataFile;
  if (mainfile.fn == 0) return kErrExpNoMainFile;
  dmdtype dm = 0;
  dmcGetdmd(mainfile, dm, 0);
  // Data mode 0 passes for every exchange, mode 1 for an export only, and other modes for none.
  if (dm != 0 && !(mode == kModeExport && dm == 1)) return kErrExpDataMode;
  // The count is the highest field number in use, not how many are set. With only fields 1 and 4
  // set it becomes 4, and exportall then writes columns 2 and 3 as empty values, so the later
  // columns keep their places.
  short highest = 0;
  for (short i = 1; i <= kMaxFields; ++i)
    if (fields[i].fn != 0) highest = i;
  count = highest;
  if (mode == kModeExport) {
    if (orderfield != 0) {
      fldfnxn order = orderfield <= kMaxFields ? fields[orderfield] : fldfnxn();
      if (order.fn != mainfile.fn || !dmcIsindexed(order)) return kErrExpOrderNotIndexed;
    }
    if (count == 0) return kErrExpNoFields;
    return 0;
  }
  if (count == 0) return kErrImpNoFields;
  // An update finds the record to change by looking up field 1, which therefore needs an index.
  if (mode == kModeUpdate && !dmcIsindexed(fields[1])) return kErrImpKeyNotIndexed;
  return 0;
}

// ------------------------------------------------------------- tqexport

tqexport::tqexport(efmttype format, tqappfile* lib) {
  mList.format = format;
  if (lib != nullptr) {
    // The preference counts only when it can be read, is not null and is true; otherwise
    // mKeepCtrls keeps its default and control characters become spaces.
    fldval keep;
    if (libsettings().misc(lib, kMiscKeepControls, keep) == 0 && !keep.isnull()) mKeepCtrls = keep.getbool() == 1;
  }
}

tqexport::~tqexport() {
  // Clearing the sequential pointers here keeps them from dangling when such an object is deleted
  // by a way other than seqnexpend or seqnimpend.
  if (seqnexp == this) seqnexp = nullptr;
  if (seqnimp == this) seqnimp = nullptr;
  // Only a device that was both set and handed over as owned is closed. mMode picks which one, so
  // it must still be the mode the device was set for.
  if (!mOwnsDevice || !mHasDevice) return;
  mOwnsDevice = false;
  if (mMode == kModeExport)
    expdevices().closedest(mDevice);
  else
    gImportCloseDev(mImpDevice);
}

// The result is null whenever the return value is not 0. The three delimited formats share one
// maker and differ by the format number passed to it; a maker that returns null is reported as
// lack of memory.
int16_t tqexport::makeqexport(tqexport*& out, efmttype format, tqappfile* lib) {
  out = nullptr;
  switch (format) {
    case kFmtDelimited:
    case kFmtTab:
    case kFmtUserDelimited: out = newdelimited(format, lib); break;
    case kFmtOnePerLine: out = newoneperline(lib); break;
    case kFmtTransfer: out = newtransfer(lib); break;
    default: return kErrUnknownFormat;
  }
  return out != nullptr ? 0 : kErrExpNoMemory;
}

int16_t tqexport::set(impexpmode mode, exportlist* list, void* job) {
  if (list != nullptr) {
    // The object was built for one format, so its own format number survives the copy whatever the
    // given list says.
    const efmttype format = mList.format;
    mList = *list;
    mList.format = format;
  }
  mMode = mode;
  mJob = job;
  return 0;
}

int16_t tqexport::setImportDevice(impDevType device, bool owned) {
  // Unlike setExportDevice this leaves mMode alone, and a new object starts in export mode. The
  // import mode must come from set(), as devicefile and the destructor go by mMode.
  mImpDevice = device;
  mOwnsDevice = owned;
  mHasDevice = true;
  return 0;
}

int16_t tqexport::setExportDevice(int32_t device, bool owned, void* job) {
  mDevice = device;
  mJob = job;
  mOwnsDevice = owned;
  mHasDevice = true;
  mMode = kModeExport;
  return 0;
}

void tqexport::gettycr(int32_t& type, int32_t& creator) {
  str255 t;
  rstr(kResFileTypes + mList.format, t, kCsetPlatform);
  type = t.len() > 3 ? static_cast<int32_t>(fourcc(reinterpret_cast<const char*>(t.chars()))) : static_cast<int32_t>(fourcc("TEXT"));
  creator = static_cast<int32_t>(fourcc("ZMRA"));
  (void)kCreatorType;
}

void tqexport::gettylist(short& count, uint32_t* types) {
  str255 t;
  rstr(kResFileTypes + mList.format, t, kCsetPlatform);
  // The text holds four-character types one after another, and at most 16 characters, four types,
  // are used; the caller's array needs room for four. A text of 10 characters gives two types and
  // its last two characters are ignored. Fewer than 4 give the single type "TEXT".
  const short n = static_cast<short>(std::min<int>(t.len(), 16));
  if (n < 4) {
    count = 1;
    types[0] = fourcc("TEXT");
    return;
  }
  count = static_cast<short>(n / 4);
  for (short i = 0; i < count; ++i) types[i] = fourcc(reinterpret_cast<const char*>(t.chars()) + 4 * i);
}

void tqexport::getfmtname(strxxx& name) const { rstr(kResFormatNames + mList.format, name); }

void tqexport::getfilename(std::string& name, bool full) {
  name.clear();
  if (qfile* f = devicefile()) f->getname(name, full ? 1 : 0);
}

qfile* tqexport::devicefile() const {
  if (mMode == kModeExport) return expdevices().devicefile(mDevice);
  return gImportGetDev(mImpDevice);
}

void tqexport::convertCtrlsToSpaces(uchar* text, int32_t length, bool keepTabs) const {
  // Replaces in place and never changes the length. Line ends count as control characters too:
  // with keepTabs, "a", tab, "b", return becomes "a", tab, "b", space.
  if (mKeepCtrls) return;
  for (int32_t i = 0; i < length; ++i)
    if (text[i] < ' ' && !(keepTabs && text[i] == '\t')) text[i] = ' ';
}

// This platform has no OEM character set: text read passes unchanged.
bool tqexport::canoem() const { return false; }

void nulltext(std::string& out) {
  str255 t;
  rstr(kResNullText, t, kCsetPlatform);
  out.assign(t.view());
}

uchar importdecimalpoint() { return idpch; }

void tqexport::textof(fldval& value, std::string& out) {
  // With mExportNullsAsEmpty set, a null value falls through to getchar like any other value.
  if (value.isnull() && !mExportNullsAsEmpty) {
    nulltext(out);
    return;
  }
  uchar* p = nullptr;
  int32_t n = 0;
  // The lock is declared outside the call because p points into the value's own text; it has to
  // last until assign has copied the bytes.
  hptrlock lock;
  value.getchar(kCsetPlatform, p, n, lock, 0);
  out.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n > 0 ? n : 0));
}

// The value's type on entry matters: it is the type an empty text takes and it decides whether the
// decimal point is changed. Callers therefore prepare the value before handing it over.
void tqexport::valuefrom(fldval& value, const uchar* text, int32_t length, bool quoted) {
  if (length <= 0) {
    value.setempty(value.gettype(), value.getsubtype());
    return;
  }
  // Quoting lets a file carry the null text as ordinary characters: only the unquoted form becomes
  // a null.
  if (!quoted && fldval::isnullstring(text, length, kCsetPlatform)) {
    value.setnull(kCharacter, 0);
    return;
  }
  if (value.gettype() == kNumberType && idpch != dpch) {
    // The text belongs to the caller and is const, so the change is made on a copy. With "," for
    // import and "." in the program, "3,5" is stored as "3.5".
    std::string t(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    checknumerics(value, reinterpret_cast<uchar*>(t.data()), length);
    value.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(t.data()), length, 0);
    return;
  }
  value.setchar(kCsetPlatform, text, length, 0);
}

void tqexport::checknumerics(fldval& value, uchar* text, int32_t length) {
  // The type and decimal point are tested here as well, so the function does nothing for other
  // types when called on its own.
  if (value.gettype() != kNumberType || idpch == dpch) return;
  for (int32_t i = 0; i < length; ++i)
    if (text[i] == idpch) text[i] = dpch;
}

int16_t tqexport::sendtext(const uchar* text, int32_t length, bool endOfRecord) {
  return static_cast<int16_t>(expdevices().transmit(mDevice, mJob, text, length, endOfRecord ? 1 : 0));
}

int16_t tqexport::sendraw(const uchar* data, int32_t length) {
  return static_cast<int16_t>(expdevices().transmitraw(mDevice, data, length));
}

int16_t tqexport::flushdevice() { return static_cast<int16_t>(expdevices().flush(mDevice, mJob)); }

int16_t tqexport::receive(int32_t count, bool peek, impview& out) {
  return recvdev(mImpDevice, count, true, peek, out, mList.format);
}

void tqexport::settimeouterror() {
  str255 t;
  rstr(kErrPortTimeout, t);
  setrterror(kErrPortTimeout, t);
}

// --------------------------------------------------------- record loops

int16_t tqexport::exportdata(lsttype* list) {
  // Appends the lines of one list to the output. It sends no trailer, so several lists can follow
  // each other through one object and the caller finishes the output. The list is attached only
  // for the duration of the call, so that names and types come from its columns, and the pointer
  // is dropped at the end because the list stays the caller's.
  mList.list = list;
  short columns = list->colcnt();
  if (columns > exportlist::kMaxFields) columns = exportlist::kMaxFields;
  int16_t r = 0;
  // Only an object with no fields and no records yet takes its fields from the list's columns and
  // sends the header; a second call goes straight on with lines.
  if (mList.count == 0 && mRecords == 0) {
    for (short c = 1; c <= columns; ++c) list->getcol(c, mList.fields[c]);
    mList.count = columns;
    r = expheader();
  }
  // A row counts as a single line, whatever linecnt would say.
  const int32_t lines = list->isrow() ? 1 : list->linecnt();
  uint32_t lastbreak = 0;
  fldval value;
  for (int32_t line = 1; r == 0 && line <= lines; ++line) {
    for (short c = 1; r == 0 && c <= columns; ++c) {
      list->getcval(line, c, kAsStoredType, kAsStoredSubtype, value);
      r = expfield(c, value);
    }
    if (r == 0) r = expendrec();
    if (r != 0) break;
    ++mRecords;
    // The break is looked at after the record is complete and counted, so the output never stops
    // inside a line.
    if (breakrequested(lastbreak)) r = kImpBreak;
    if (isworkwind() && mRecords % kListProgressStep == 0) workinc(kListProgressStep, 1, 0);
  }
  mList.list = nullptr;
  return r;
}

// Replaces the list's content with the next records, up to its line limit. A call that stops at
// the limit leaves the object ready, so the next call continues with the following record. The
// list is emptied before mEnded is tested, so a call after the end returns an empty list rather
// than the previous batch.
int16_t tqexport::importdata(lsttype* list) {
  const bool row = list->isrow();
  if (row) {
    list->clrline(1);
  } else {
    // Smart state is noted before the lines are deleted and turned on again afterwards.
    const bool smart = list->getsmart() != nullptr;
    list->delalllines();
    if (smart) list->setsmart(1);
  }
  if (mEnded) return kImpEnd;
  const bool smart = list->getsmart() != nullptr;
  const int32_t limit = row ? 1 : (list->linemax() < 0 ? 1 : list->linemax());
  const short columns = list->colcnt();
  int32_t line = 0;
  int16_t r = 0;
  uint32_t lastbreak = 0;
  fldval value;
  for (;;) {
    bool started = false;
    for (short c = 1; c <= columns; ++c) {
      value.setempty(kCharacter, 0);
      r = impfield(c, value);
      if (r != 0) break;
      // A line is made only when the first field of a record has arrived, so reaching the end of
      // the data between records adds no empty line.
      if (!started) {
        started = true;
        ++line;
        if (!row && line > list->linecnt()) {
          // Plain lists grow ten lines at a time and are cut to the real number after the loop: 23
          // records grow an empty list to 10, 20 and 30 lines, then it is cut to 23. A smart list
          // grows by one, as each line is finished separately with inslinedone.
          const int32_t grow = smart ? 1 : kListGrowth;
          if (const short err = list->setfinalline(std::min(limit, list->linecnt() + grow), 0)) {
            r = err;
            --line;
            started = false;
            break;
          }
        }
      }
      list->putcval(row ? 1 : line, c, value);
    }
    if (started) {
      // The result of impendrec replaces a small result from impfield, so a record with fewer
      // fields than the list has columns does not end the import by itself.
      if (smart) list->inslinedone(line);
      if (r < 100) r = impendrec();
      // A record the data broke off inside is not kept half-written.
      if (r >= 100 && !row) {
        list->delline(line);
        --line;
      }
    }
    if (row || r != 0 || line >= limit) break;
    if (breakrequested(lastbreak)) {
      r = kImpBreak;
      break;
    }
    if (isworkwind() && line % kListProgressStep == 0) workinc(kListProgressStep, 1, 0);
  }
  if (!row) list->setfinalline(line, 0);
  mRecords += line;
  // Any stop other than the line limit, a user break included, ends the object for good: later
  // calls return kImpEnd.
  if (r != 0) mEnded = true;
  if (r >= 100) {
    reportstop(r, line);
    return r;
  }
  // Records that came in count as success even when the data ended with them; the caller learns of
  // the end from the next call.
  return line > 0 ? 0 : kImpNoRecord;
}

void tqexport::reportstop(int16_t code, int32_t imported) {
  str255 own;
  rstr(code, own, kCsetPlatform);
  const int32_t at = stopposition();
  const std::string text = filled(mList.format == kFmtTransfer ? kResStoppedAtRecord : kResStoppedAtLine,
                                  {std::string(own.view()), std::to_string(at), std::to_string(imported)});
  threadGMvars::current().seterror(code, platformtext(text));
  setrterror(code, platformtext(text));
}

// Writes the main file's records, with header and trailer, to the output device. A given order
// takes precedence over the list's order field. An error returns without the trailer, while a user
// break still writes it.
int16_t tqexport::exportall(fldfnxn* order, bool trace) {
  if (trace) traceAdd(filled(kResTraceExport, {mainname(mList)}));
  threadGMvars& gm = threadGMvars::current();
  handle search;
  if (mList.usesearch) {
    const int16_t s = compilesearch(search, nullptr);
    // This return comes before the work window and the temporary transaction are opened, so there
    // is nothing to undo yet.
    if (s != 0 && s != 1) return s;
  }
  decimalscope decimals;
  workwind(nullptr, 1, 1, kResExporting, nullptr, 0, 0, nullptr);
  fldfnxn orderref;
  if (mList.orderfield >= 1 && mList.orderfield <= exportlist::kMaxFields) orderref = mList.fields[mList.orderfield];
  if (order != nullptr && order->fn != 0) orderref = *order;
  // An order from another file or without an index is dropped, and the records are read without
  // one.
  if (orderref.fn != mList.mainfile.fn || !dmcIsindexed(orderref)) orderref = fldfnxn();
  // The records are read in a temporary transaction with buffers of its
  // own: the main file's current record stays as it was.
  int16_t r = dmcBegintemptrans(0);
  if (r == 0) r = listcmd::ownrows(mList.mainfile);
  int32_t table = 0;
  if (r == 0) r = dmcBuildtable(0, mList.mainfile, orderref, 0, search, nullptr, table, gm.waitlocks, gm.breakallowed);
  if (search) dmcDisposesearch(search);
  if (r == 0) r = expheader();
  uint32_t lastbreak = 0;
  fldval value;
  if (r == 0) {
    fpmode mode = 0;
    for (;;) {
      r = dmcFetch(table, mode, gm.waitlocks, gm.breakallowed);
      // The first fetch uses mode 0 and all later ones mode 2, so the mode must change before the
      // result is tested or the loop is left.
      mode = 2;
      if (r != 0) break;
      if (mRecords > 0 && mRecords % kFileProgressStep == 0) workinc(kFileProgressStep, 1, 0);
      if (breakrequested(lastbreak)) {
        r = kImpBreak;
        break;
      }
      for (short i = 1; r == 0 && i <= mList.count; ++i) {
        // An unset field still sends an empty value, which keeps the columns after it in place.
        if (mList.fields[i].fn == 0)
          value.setempty(kCharacter, 0);
        else
          dmcGetfval(mList.fields[i], kAsStoredType, kAsStoredSubtype, value);
        r = expfield(i, value);
      }
      if (r == 0) r = expendrec();
      if (r != 0) break;
      ++mRecords;
    }
    if (r == kImpEnd || r == kImpBreak) {
      const bool broke = r == kImpBreak;
      // The trailer's result replaces the break or end code, so a complete export and one the user
      // broke off both return 0 when the trailer succeeds. Only the message tells them apart.
      r = exptrailer();
      tellresult(trace, broke ? kResExportBroken : kResExported, mRecords);
    }
  }
  if (r != 0 && r < 100) r = dmcDataerr(r);
  dmcDisposetable(table);
  dmcEndtemptrans();
  workclose();
  return r;
}

namespace {

// Takes a file's channel out of multi-user mode: the channel when it was in
// that mode and has left it, else null.
tqchan* leavemultiuser(const fldfnxn& file) {
  tqchan* chan = dmcReadchan(file);
  if (!chan || !chan->multiuser() || chan->othersuse()) return nullptr;
  chan->muflagchanged(chan->client(), 0);
  // The mode is read again because the change may not have taken effect. Null tells importall that
  // it has nothing to restore.
  return chan->multiuser() ? nullptr : chan;
}

}  // namespace

// Reads records until the data ends, an error occurs or the user stops, and stores them in the
// main file as one transaction. The return value is the raw stop code, kImpEnd for a normal
// finish, while status is 0 in that case and holds the break or error code otherwise.
int16_t tqexport::importall(short& status, bool trace) {
  const bool insert = mMode == kModeInsert;
  if (trace) traceAdd(filled(insert ? kResTraceInsert : kResTraceUpdate, {mainname(mList)}));
  workwind(nullptr, 1, 1, insert ? kResInserting : kResUpdating, nullptr, 0, 0, nullptr);
  const threadGMvars& gm = threadGMvars::current();
  // Each field's action, decided once: 0 put only; 1 clear its file's
  // buffer first (the first field of a file that is not the main one);
  // 2 as 1, then look the record up by the field (an indexed one).
  short action[exportlist::kMaxFields + 1] = {};
  finfotype types[exportlist::kMaxFields + 1];
  for (short i = 1; i <= mList.count; ++i) {
    fldfnxn& f = mList.fields[i];
    if (f.fn == 0) continue;
    dmcGetftyp(f, types[i], nullptr);
    // When inserting, the main file counts as seen, since its buffer is cleared for each record
    // anyway. Inserting into file A with fields A.x, B.y (indexed) and B.z gives actions 0, 2, 0:
    // B is looked up by y and z is then put into that record. When updating, the main file's first
    // field gets action 2 and finds the record to change.
    bool seen = insert && f.fn == mList.mainfile.fn;
    for (short k = 1; k < i && !seen; ++k)
      if (action[k] != 0 && mList.fields[k].fn == f.fn) seen = true;
    if (!seen) action[i] = dmcIsindexed(f) ? 2 : 1;
  }
  int16_t r = dmcBegintemptrans(0);
  if (r != 0) {
    workclose();
    status = r;
    return r;
  }
  // The whole import is one update: prepared once, each record stored into
  // it, and written at the end. An import that fails is taken back whole,
  // so it has stored nothing; one that stops (a break, or a no) keeps what
  // it stored and says how many.
  int32_t stored = 0;
  bool failed = false;
  // A main file shared with other users is had alone while the import
  // runs (when no other channel uses it), and shared again after it.
  tqchan* const sharedchan = leavemultiuser(mList.mainfile);
  dmcClearcrb(mList.mainfile);
  r = dmcPreptrans(mList.mainfile, gm.waitlocks);
  if (r != 0) failed = true;
  uint32_t lastbreak = 0;
  fldval value;
  while (!failed) {
    if (breakrequested(lastbreak)) {
      r = kImpBreak;
      break;
    }
    dmcClearcrb(mList.mainfile);
    bool started = false, skip = false;
    int16_t fr = 0;
    for (short i = 1; i <= mList.count; ++i) {
      // The empty value carries the field's type because valuefrom goes by it, for an empty text
      // and for the decimal point of numbers.
      value.setempty(mList.fields[i].fn != 0 ? types[i].type : kCharacter, 0);
      fr = impfield(i, value);
      if (fr != 0) break;
      started = true;
      fldfnxn& f = mList.fields[i];
      // After a missing key was accepted, the remaining fields are still read but not put, so the
      // input moves on to the next record.
      if (f.fn == 0 || skip) continue;
      if (action[i] != 0) dmcClearcrb(f);
      // An imported value is never published.
      noautopublish quiet;
      if (const int16_t err = dmcPutfval(f, value)) {
        fr = err;
        break;
      }
      if (action[i] != 2) continue;
      // Result 21 means the record was found and is now in the buffer, so later fields of that
      // file change it. With any other result the buffer is cleared further down, and for a file
      // other than the main one the import goes on without asking.
      if (dmcSinglefind(f, gm.waitlocks, &value, 0) == 21) continue;
      if (f.fn == mList.mainfile.fn) {
        // The record to update is not there: the user says whether to go
        // on without it.
        str255 shown;
        value.getchar(shown, 0);
        bool yes = true;
        if (trace)
          traceAdd(filled(kResKeyNotFound, {std::string(shown.view())}) + " " + filled(kResTraceAnswerYes, {}));
        else
          yes = noyesText(kResKeyNotFound, platformtext(filled(kResKeyNotFound, {std::string(shown.view())})), 0);
        if (!yes) {
          fr = kImpBreak;
          break;
        }
        skip = true;
      }
      dmcClearcrb(f);
    }
    // An error (or a no) stops the import without storing this record.
    if (fr != 0 && fr != kImpNoRecord && fr != kImpEnd) {
      r = fr;
      failed = fr >= 100;
      break;
    }
    if (!started) {
      if (fr == kImpNoRecord) continue;  // a record without fields
      r = kImpEnd;
      break;
    }
    // A record the data ended inside is still stored.
    const int16_t e = fr == kImpEnd ? kImpEnd : impendrec();
    if (e != 0 && e != kImpEnd) {
      r = e;
      failed = e >= 100;
      break;
    }
    if (!skip) {
      const int16_t u = dmcUpdateall(insert ? 1 : 0, mList.mainfile, gm.waitlocks);
      if (u == 0) {
        ++stored;
        if (stored % kFileProgressStep == 0) workinc(kFileProgressStep, 1, 0);
      } else if (u == kErrRecordRefused1 || u == kErrRecordRefused2) {
        // A refusal is checked before anything of the record is written.
        str255 why;
        rstr(u, why);
        if (trace) {
          traceAdd(filled(kResContinue, {std::string(why.view())}));
        } else if (!noyesText(kResContinue, platformtext(filled(kResContinue, {std::string(why.view())})), 0)) {
          r = kImpBreak;
          break;
        }
      } else {
        r = dmcDataerr(u);
        failed = true;
        break;
      }
    }
    if (e == kImpEnd) {
      r = kImpEnd;
      break;
    }
  }
  // Written unless the import failed; a commit that fails has written
  // nothing either.
  const int16_t finished = dmcTransprepared() ? dmcFinishtrans(failed ? 0 : 1, 0) : 0;
  if (finished != 0 && !failed) {
    if (r < 100) r = finished;
    failed = true;
  }
  // The count is cleared before it is reported, since a failed import has left no records behind.
  if (failed) stored = 0;
  if (sharedchan) sharedchan->muflagchanged(sharedchan->client(), 1);
  workclose();
  status = r;
  mRecords = stored;
  if (failed || r >= 100) {
    reportstop(r, stored);
  } else {
    tellresult(trace, r == kImpBreak ? kResImportBroken : kResImported, stored);
    status = r == kImpBreak ? kImpBreak : 0;
  }
  dmcEndtemptrans();
  return r;
}

// ------------------------------------------------- the sequential objects

void seqnexpend(const qfile* file) {
  // Does nothing when another file is asked for, so closing one file leaves an exchange with a
  // different one running. The global is cleared before the delete, so nothing reached from the
  // destructor can find the half-ended object through it.
  tqexport* e = seqnexp;
  if (e == nullptr || (file != nullptr && e->devicefile() != file)) return;
  seqnexp = nullptr;
  delete e;
}

void seqnimpend(const qfile* file) {
  tqexport* e = seqnimp;
  if (e == nullptr || (file != nullptr && e->devicefile() != file)) return;
  seqnimp = nullptr;
  delete e;
}

void closeImpexp() {
  seqnexpend(nullptr);
  seqnimpend(nullptr);
}

// ------------------------------------------------------ export devices

namespace {
serviceslot<exportdevices>& devicesslot() {
  // The slot is made on the first call, so it can be used while other globals are still being set
  // up, whatever their order.
  static serviceslot<exportdevices> slot;
  return slot;
}
constexpr int32_t kErrDestTextFile = 8159;
constexpr int32_t kErrDestPort = 8162;
constexpr int32_t kErrDestOther = 16;
constexpr int32_t kErrNoOutput = 2;
}  // namespace

// These base versions act as a program without output devices: sending and opening return an error
// number, while flushing, closing and restoring do nothing, so an object can still be ended
// normally.
int32_t exportdevices::transmit(int32_t, const void*, const uchar*, int32_t, uchar) { return kErrNoOutput; }
int32_t exportdevices::transmitraw(int32_t, const uchar*, int32_t) { return kErrNoOutput; }
int32_t exportdevices::flush(int32_t, const void*) { return 0; }
int32_t exportdevices::isdestopen(int32_t device) {
  return device == kExpDevTextFile ? kErrDestTextFile : device == kExpDevPort ? kErrDestPort : kErrDestOther;
}
qfile* exportdevices::devicefile(int32_t) { return nullptr; }
void exportdevices::closedest(int32_t) {}
int32_t exportdevices::opentextfile(const std::string&) { return kErrDestOther; }
void exportdevices::restoredest() {}

// Hands the replacement to the slot and returns what its set gives back. Each operation fetches
// the devices anew through expdevices, so a replacement also applies to export objects that
// already exist.
exportdevices* setexportdevices(exportdevices* devices) { return devicesslot().set(devices); }
exportdevices& expdevices() { return devicesslot().get(); }
