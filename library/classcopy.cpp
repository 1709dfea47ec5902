// Operations that move a whole class: its copy inside its library, a
// subclass made of it, and its binary form (read and written as one block,
// with the superclass information riding along in column 19). A file of its
// own because all of them go through the class row's stored bytes, which
// the class commands (classcmds.cpp) only ask for.
//
// Column 19 of a binary form holds the superclass information: the class's
// information items 9 (superclass name), 13 (design task class name) and
// 14, each as a 32-bit length (most significant byte first) and its bytes,
// then the class flags as 32 bits.
//
// Byte order: a system table's block says its own order (bit 0x40 of its
// kind byte marks the other one), so the binary form carries the block as
// the class holds it, and writing a form whose block is of the other order
// turns it first. The transfer layout is the stored layout (styles are not
// embedded: the export side that embeds them is not built).

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/clipbd.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmclient.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/classmethods.h"
#include "library/dformtab.h"
#include "library/fmtref.h"
#include "library/instlib.h"
#include "library/systable.h"
#include "library/tqiappfmt.h"
#include "platform/errors.h"

namespace {

constexpr int16_t kErrNotHandled = 1;
constexpr int16_t kFound = 21;
constexpr int16_t kErrNotTable = 1107;
constexpr int16_t kErrFormTooNew = 1286;
constexpr int16_t kErrFormTooOld = 8098;
constexpr int16_t kErrNumericName = 8953;
// Information items that travel in column 19, then the flags.
constexpr short kSuperItems[] = {9, 13, 14};
constexpr short kItemSuperName = 9;
constexpr short kItemCreated = 6;
constexpr short kItemChanged = 7;
// The class method a superclass runs when a subclass is made of it.
constexpr short kAnumSubclassed = 309;
// The flag bits a class takes from the superclass information.
constexpr int32_t kInheritedFlags = 0x8 | 0x10;
constexpr int32_t kFlagInternal = 0x1;
constexpr int32_t kMinTableBlock = 24;

// What column 19 carries.
struct superinfo {
  fldval items[3];
  int32_t flags = 0;
  bool present = false;
};

// (Filled in place: a value holds its bytes by handle, so the records are
// not copied.)
void readinfo(tqappfileStd* lib, int32_t cls, superinfo& info) {
  classdir dir(lib);
  for (int i = 0; i < 3; ++i) dir.getinfo(cls, kSuperItems[i], info.items[i]);
  info.flags = dir.getflag(cls);
  info.present = true;
}

void put32(std::vector<uchar>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uchar>(v >> shift));
}

uint32_t get32(const uchar* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The bytes of an information item (a text item as its characters).
std::vector<uchar> itembytes(fldval& v) {
  if (v.gettype() == kCharacter) {
    str255 text;
    v.getchar(text, 0);
    return std::vector<uchar>(text.chars(), text.chars() + text.len());
  }
  return appfmt::binaryof(&v);
}

std::vector<uchar> encodeinfo(superinfo& info) {
  std::vector<uchar> out;
  for (fldval& item : info.items) {
    const std::vector<uchar> b = itembytes(item);
    put32(out, static_cast<uint32_t>(b.size()));
    out.insert(out.end(), b.begin(), b.end());
  }
  put32(out, static_cast<uint32_t>(info.flags));
  return out;
}

// Bytes that do not hold the four columns whole are no information.
void decodeinfo(const std::vector<uchar>& bytes, superinfo& info) {
  info.present = false;
  size_t at = 0;
  for (fldval& item : info.items) {
    if (bytes.size() - at < 4) return;
    const uint32_t n = get32(bytes.data() + at);
    at += 4;
    if (bytes.size() - at < n) return;
    item.setbinary(kBinary, bytes.data() + at, static_cast<int32_t>(n), 0);
    at += n;
  }
  if (bytes.size() - at != 4) return;
  info.flags = static_cast<int32_t>(get32(bytes.data() + at));
  info.present = true;
}

// Stores the items (with the created and changed dates when given, in the
// same step) and the inherited flag bits; 0 or the first error.
int16_t applyinfo(tqappfileStd* lib, int32_t cls, superinfo& info, fldval* dates = nullptr) {
  if (!info.present) return 0;
  classdir dir(lib);
  const int16_t err =
      dates ? dir.setinfo(cls, {{kSuperItems[0], &info.items[0]}, {kSuperItems[1], &info.items[1]},
                                {kSuperItems[2], &info.items[2]}, {kItemCreated, &dates[0]}, {kItemChanged, &dates[1]}})
            : dir.setinfo(cls, {{kSuperItems[0], &info.items[0]}, {kSuperItems[1], &info.items[1]},
                                {kSuperItems[2], &info.items[2]}});
  if (err) return err;
  // An internal class's flags are fixed: they stay as they are.
  const int32_t now = dir.getflag(cls);
  const int32_t want = (now & ~kInheritedFlags) | (info.flags & kInheritedFlags);
  if (want == now || (now & kFlagInternal)) return 0;
  return dir.setflag(cls, want);
}

fldval* column19(crbtype* row) {
  fldval* v = nullptr;
  if (row) row->getfvalp(kFmtColSuperInfo, v, 1);
  return v;
}

// Column 19 as a new class row has it: empty.
void clear19(crbtype* row) {
  if (fldval* v = column19(row)) {
    v->setempty(kBinary, 0);
    row->setalt(kFmtColSuperInfo);
  }
}

// The class row of a binary form (the caller owns it), or an error.
int16_t rowof(const handle& data, crbtype*& row) {
  row = nullptr;
  if (data.isnull() || data.used() < 1) return kErrNotHandled;
  return appfmt::fmtcrb(data.data(), data.used(), row);
}

// A system table block in the other byte order becomes this one's: the
// header numbers, then the tables by name. 0 or 1107.
int16_t turnblock(crbtype* row, const strxxx& name) {
  fldval* v = nullptr;
  row->getfvalp(kFmtColSysTable, v, 1);
  if (!v) return 0;
  std::vector<uchar> b = appfmt::binaryof(v);
  if (static_cast<int32_t>(b.size()) < kMinTableBlock || (b[0] & fmtptr::kOtherOrder) == 0) return 0;
  turnsystable(v);
  b = appfmt::binaryof(v);
  handle h;
  if (!h.alloc(static_cast<int64_t>(b.size()))) return kErrClassNoMemory;
  std::copy(b.begin(), b.end(), h.data());
  h.setused(static_cast<int32_t>(b.size()));
  const int16_t turned = swaptables(h, name);
  if (turned) v->setbinary(kBinary, h.data(), h.used(), 0);
  h.alloc(0);
  row->setalt(kFmtColSysTable);
  return turned ? 0 : kErrNotTable;
}

bool isnumeric(const str255& name) {
  if (name.len() == 0) return false;
  for (short i = 1; i <= name.len(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

}  // namespace

void fmtref::saveSuperclass(crbtype* row) const {
  tqappfileStd* lib = tqappfileStd::openstore(app);
  fldval* v = column19(row);
  if (!lib || cls == 0 || !v) return;
  superinfo info;
  readinfo(lib, cls, info);
  const std::vector<uchar> bytes = encodeinfo(info);
  v->setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  row->setalt(kFmtColSuperInfo);
}

void fmtref::loadSuperclass(crbtype* row, uchar clear) const {
  tqappfileStd* lib = tqappfileStd::openstore(app);
  fldval* v = column19(row);
  if (!lib || cls == 0 || !v) return;
  superinfo info;
  decodeinfo(appfmt::binaryof(v), info);
  applyinfo(lib, cls, info);
  if (clear) clear19(row);
}

int16_t fmtref::getbinary(handle& out) const {
  out.alloc(0);
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib || !isvalid(*this)) return kErrNotHandled;
  ownedhandle bytes;
  if (const int16_t err = lib->classbytes(cls, bytes.h)) return err;
  crbtype* row = nullptr;
  if (const int16_t err = rowof(bytes.h, row)) return err;
  std::unique_ptr<crbtype> owned(row);
  saveSuperclass(row);
  if (!appfmt::getfmthan(row, out)) {
    out.alloc(0);
    return kErrClassNoMemory;
  }
  // The data goes out in the clipboard's form, with the styles its fields
  // use.
  classdir dir(lib);
  fmtty type = 0;
  dir.getty(cls, type);
  if (!neverturned(type, dir.getflag(cls))) {
    embedstylesduring embedding;
    if (const int16_t err = convtoClipboard(type, app, out)) {
      out.alloc(0);
      return err;
    }
  }
  return 0;
}

int16_t fmtref::setbinary(const handle& data) {
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib || !isvalid(*this)) return kErrNotHandled;
  crbtype* row = nullptr;
  if (const int16_t err = rowof(data, row)) return err;
  std::unique_ptr<crbtype> owned(row);
  classdir dir(lib);
  fmtty type = 0;
  dir.getty(cls, type);
  if (row->getlong(kFmtColType) != type) return kErrNotHandled;
  const int32_t version = row->getlong(kFmtColVersion);
  if (version != kClassRowVersion) {
    const int16_t err = version > kClassRowVersion ? kErrFormTooNew : kErrFormTooOld;
    str255 text;
    rstr(err, text);
    okText(err, text);
    return err;
  }
  // Data in the clipboard's form comes back into this library, the styles
  // it carries into the library's.
  if (!neverturned(type, dir.getflag(cls))) {
    ownedhandle from;
    if (!appfmt::getfmthan(row, from.h)) return kErrClassNoMemory;
    {
      embedstylesduring embedding;
      if (const int16_t err = convfromClipboard(type, app, from.h, 1)) return err;
    }
    owned.reset();
    if (const int16_t err = rowof(from.h, row)) return err;
    owned.reset(row);
  }
  // The superclass information is the class directory's, not the row's.
  superinfo info;
  decodeinfo(appfmt::binaryof(column19(row)), info);
  clear19(row);
  str255 name;
  dir.getname(cls, name);
  if (type == kFmtSystemTable && !neverturned(type, dir.getflag(cls)))
    if (const int16_t err = turnblock(row, name)) return err;
  ownedhandle bytes;
  if (!appfmt::getfmthan(row, bytes.h)) return kErrClassNoMemory;
  // The class and its superclass information are one transaction of the
  // store: on a failure, or a stop half way, the file keeps the class as
  // it was (and memory reads it from there again).
  if (const short err = lib->begin()) return err;
  int16_t err = lib->replaceclass(cls, bytes.h);
  if (!err) err = applyinfo(lib, cls, info);
  if ((err = lib->end(1, err)) != 0) {
    instfmt::release(*this);
    return err;
  }
  // The library keeps its own copy of some system tables: they follow.
  if (type == kFmtSystemTable) reloadtable(app, name);
  // The data manager knows a file class's fields by the definition it was
  // given: its buffers of the file are made again over the new one.
  int32_t fileno = 0;
  if (type == kFmtFile) lib->getfn(cls, fileno);
  if (fileno != 0) {
    locptype loc;
    loc.setfref(lib, 0);
    dmcFfmtchanged(loc, fileno);
    lib->addlfarr(cls);
  }
  return 0;
}

int16_t fmtref::copy(const strxxx& name, fmtref& out) const {
  out = fmtref{};
  tqappfileStd* lib = tqappfileStd::openstore(app);
  if (!lib || !isvalid(*this)) return kErrNotHandled;
  classdir dir(lib);
  fmtty type = 0;
  dir.getty(cls, type);
  ownedhandle bytes;
  if (const int16_t err = lib->classbytes(cls, bytes.h)) return err;
  superinfo info;
  readinfo(lib, cls, info);
  fldval dates[2];
  dir.getinfo(cls, kItemCreated, dates[0]);
  dir.getinfo(cls, kItemChanged, dates[1]);
  // One transaction of the store: the new class is written whole or not
  // at all, also when the program stops half way.
  if (const short err = lib->begin()) return err;
  int32_t number = 0;
  int16_t err = dir.insert(name, type, number);
  if (!err) err = lib->replaceclass(number, bytes.h);
  if (!err) err = applyinfo(lib, number, info, dates);
  if (err && number != 0) dropclass(lib, number);
  err = lib->end(1, err);
  if (err) {
    if (number != 0) instfmt::release(fmtref{lib, number});
    return err;
  }
  out = fmtref{app, number};
  return 0;
}

void dropclass(tqappfileStd* lib, int32_t number) {
  if (lib->crbFindid(number) == kFound) classdir(lib).deleet(number);
  instfmt::release(fmtref{lib, number});
}

int16_t fmtref::makesubclass(const strxxx& name, tqappfile* lib, fmtref& out, uchar fullname) {
  out = fmtref{};
  tqappfileStd* from = tqappfileStd::openstore(app);
  if (!from || !isvalid(*this)) return kErrNotHandled;
  fmtty type = 0;
  classdir(from).getty(cls, type);
  switch (type) {
    case kFmtFile: case kFmtSearch: case kFmtCode: case kFmtSchema: case kFmtQuery: case kFmtSystemTable:
    case kFmtFolder:
      return kErrNotHandled;
    default:
      break;
  }
  tqappfile* target = lib ? lib : app;
  tqappfileStd* into = tqappfileStd::openstore(target);
  if (!into) return kErrNotHandled;
  str255 plain;
  plain.assign(name);
  stripblank(plain, 1, 1);
  if (isnumeric(plain)) return kErrNumericName;
  // One transaction of the store: the subclass is written whole or not at
  // all, also when the program stops half way.
  if (const short err = into->begin()) return err;
  fmtref made{target, 0};
  const auto steps = [&]() -> int16_t {
    if (const int16_t err = made.dofcmd(static_cast<short>(100 + type), &plain)) return err;
    str255 supername;
    if (into != from || fullname) {
      instfullname(*this, supername);
    } else {
      classdir(from).getname(cls, supername);
    }
    classdir dir(into);
    fldval v;
    v.setbinary(kBinary, supername.chars(), supername.len(), 0);
    if (const int16_t err = dir.setinfo(made.cls, kItemSuperName, v)) return err;
    fmtref super;
    if (dir.getsuperclass(made.cls, super, nullptr) && super.app == target && super.cls != 0)
      into->setsuperclass(made.cls, super.cls);
    // The new class starts inheriting every attribute its type can inherit.
    std::shared_ptr<crbtype> row;
    if (into->load(made.cls, row, 1) != 0 || !row) return 0;
    appfmt fmt(made, row.get());
    fmt.initInherited();
    into->setaltered(made.cls, 1);
    const int16_t err = into->save(made.cls, nullptr);
    into->unload(made.cls);
    return err;
  };
  int16_t err = steps();
  if (err && made.cls != 0) dropclass(into, made.cls);
  err = into->end(1, err);
  if (err) {
    if (made.cls != 0) instfmt::release(made);
    return err;
  }
  // A superclass that has a method for it is told of its new subclass: the
  // method runs on the main stack after this, with the new class's item.
  const short told = instfmt(*this).findattribno(0, kAnumSubclassed, 0, nullptr);
  if (told != kNoMethod && mainStack) {
    auto* call = new tqcSeqn(*this, 0, told);
    locptype loc;
    loc.setfref(target, 0);
    fldval item;
    item.setitemref(tqiAppfmt::make(loc, made, type, nullptr, 0), 1);
    fldval* values[] = {&item};
    call->setparameters(1, values, 0);
    mainStack->push(call);
  }
  classbrowser().informchanged(made, kItemSuperName);
  out = made;
  return 0;
}
