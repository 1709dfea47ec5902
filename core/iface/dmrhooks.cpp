// The data manager's hooks into the runtime: the sentinel libraries, the
// rules by file number and sentinel, and the built-in answers of the
// service (nothing there) until a higher layer installs its own.

#include "core/iface/dmrhooks.h"

#include <atomic>

#include "core/data/rdeftype.h"
#include "core/iface/classref.h"
#include "core/iface/dmc.h"
#include "core/iface/itemview.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/iface/rtsvc.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/service.h"
#include "core/value/fldval.h"

namespace {

// Addresses that stand for the sentinel libraries.
struct alignas(16) sentinel {
  char unused[16];
};
sentinel gSentinels[9];

tqappfile* sentinelat(int i) { return reinterpret_cast<tqappfile*>(&gSentinels[i]); }

serviceslot<dmrservice> gSlot;
dmrservice& service() { return gSlot.get(); }
serviceslot<dmrruntimeservice> gRuntimeSlot;
dmrruntimeservice& runtime() { return gRuntimeSlot.get(); }
serviceslot<dmrlookupservice> gLookupSlot;
serviceslot<dmrlookupservice>& lookups() { return gLookupSlot; }

bool ishashfile(int32_t fn) { return (fn >= kDmrHashFirst && fn <= kDmrHashLast) || fn == kDmrHashFloat; }

// Where the data manager's own built-in definitions are: nothing to store.
bool builtinfile(int32_t fn) { return ishashfile(fn) || fn == kDmrEventParms; }

}  // namespace

tqappfile* appLocal() { return sentinelat(0); }
tqappfile* appInst() { return sentinelat(1); }
tqappfile* appTask() { return sentinelat(2); }
tqappfile* appSQL() { return sentinelat(3); }
tqappfile* appPicLookup() { return sentinelat(4); }
tqappfile* appLocFile() { return sentinelat(5); }
tqappfile* appControlDownload() { return sentinelat(6); }
tqappfile* appDocGen() { return sentinelat(7); }
tqappfile* appWebServiceLog() { return sentinelat(8); }

bool issentinellib(const tqappfile* lib) {
  const auto* p = reinterpret_cast<const sentinel*>(lib);
  return p >= &gSentinels[0] && p < &gSentinels[0] + std::size(gSentinels);
}

// ---------------------------------------------------------------------------
// The built-in answers

rdeftype* dmrservice::getfileclass(tqappfile*, int32_t, int32_t) { return nullptr; }
bool dmrservice::putfileclass(tqappfile*, int32_t, int32_t, rdeftype*) { return false; }
bool dmrservice::getfilemode(tqappfile*, int32_t, dmdtype& mode) {
  mode = kDmdMemory;
  return false;
}
bool dmrservice::findfilename(tqappfile*, const strxxx&, int32_t& fileno) {
  fileno = 0;
  return false;
}
bool dmrservice::getfilename(tqappfile*, int32_t, strxxx& name) {
  name.clear();
  return false;
}
rdeftype* dmrservice::getclassrecordsdef(tqappfile*) { return nullptr; }
bool dmrservice::isiconappfile(tqappfile*) { return false; }
short dmrservice::dformcount(const tqappfile*) { return 0; }
bool dmrservice::getdform(tqappfile*, short, strxxx&, uchar) { return false; }
short dmrservice::getclasstype(const classref&) { return 0; }
bool dmrservice::putvargroup(const locptype&, int32_t, short, short, rdeftype*) { return false; }
bool dmrservice::getsentinelffmt(tqappfile*, int32_t, rdeftype*& out) {
  out = nullptr;
  return false;
}
// Spreading a change to every instance of a class waits for instances that
// know their class: until then no class has an instance to walk.
short dmrservice::instvarschanged(const locptype&, int32_t, uchar) { return 1; }
// The current-object names need the method stacks' command chain and the
// fields of windows; until a layer that has them installs its answer there
// is no current object (the library layer answers the recipient of a
// method's message; enter-data waits and fields of windows and instances
// are not built).
tqitemref* dmrruntimeservice::getcobj(tqcSstack*, short, const locptype&, uchar& owned) {
  owned = 0;
  return nullptr;
}
// Instance and custom attribute items belong to the library layer.
tqitemref* dmrruntimeservice::makeappinst(superinst*, short) { return nullptr; }
tqitemref* dmrruntimeservice::makecustomatt(tqitemref*, const uchar*, int32_t) { return nullptr; }
// Libraries are known by name in the library layer.
tqappfile* dmrruntimeservice::findlibrary(const strxxx&) { return nullptr; }
tqitemref* dmrruntimeservice::makemethoditem(const locptype&, const classref&, short, short, short) { return nullptr; }
// Data file items belong to the notation layer.
tqitemref* dmrruntimeservice::makedatafileitem(tqchan*) { return nullptr; }
bool dmrruntimeservice::getitemclass(tqitemref*, classref& cls) {
  cls = classref{};
  return false;
}
// Report positions wait for report classes: no list row holds one yet.
bool dmrruntimeservice::reportpos(lsttype*, int32_t, tqitemref*, short, short, short, valpasstype&, fldval&) {
  return false;
}
// Editions are not in use until the application keeps them: nothing to
// publish.
namespace {
std::atomic<autopublisher> gAutopublisher{nullptr};
thread_local int tNoAutopublish = 0;
}  // namespace
autopublisher setautopublisher(autopublisher fn) { return gAutopublisher.exchange(fn); }
noautopublish::noautopublish() { ++tNoAutopublish; }
noautopublish::~noautopublish() { --tNoAutopublish; }
void dmrruntimeservice::autopublish(fldfnxn& ref) {
  if (tNoAutopublish > 0) return;
  if (autopublisher fn = gAutopublisher.load()) fn(ref);
}
// The sys() values of the application shell: its runtime layer answers.
bool dmrruntimeservice::evalsys(const locptype& loc, int32_t n, fldval& result) { return rtsvc().evalsys(loc, n, result); }
// lookup() waits for the runtime's lookup files: nothing is found.
int16_t dmrlookupservice::performlookup(strxxx&, fldval&, short, fldval& result) {
  result.setempty(kCharacter, 0);
  return 2889;
}
// The sizes of row buffers are listed per class of every open library: it
// waits for a walk over the open libraries (the registry of open libraries
// only answers whether one is open).
bool dmrruntimeservice::listcrbsizes() { return false; }

dmrservice* setdmrservice(dmrservice* s) { return gSlot.set(s); }
dmrruntimeservice* setdmrruntimeservice(dmrruntimeservice* s) { return gRuntimeSlot.set(s); }
dmrlookupservice* setdmrlookupservice(dmrlookupservice* s) { return gLookupSlot.set(s); }

// ---------------------------------------------------------------------------
// Record definitions

rdeftype* dmrGetfileclass(tqappfile* lib, int32_t fileno, int32_t cls) {
  if (!lib || issentinellib(lib) || !openlibs::isopen(lib)) return nullptr;
  if (fileno == kDmrClassRow ? cls <= 0 : !fldfnxn::isfilefield(fileno)) return nullptr;
  return service().getfileclass(lib, fileno, cls);
}

bool dmrPutlibffmt(const locptype& loc, int32_t fileno, short method, short line, rdeftype* def) {
  if (!def || builtinfile(fileno) || fileno == kDmrEventParms) return false;
  if (fileno == kDmrLocalVars && method < 0) return false;
  const int32_t cls = loc.cls > locptype::kClassBase ? loc.cls - locptype::kClassBase : 0;
  switch (fileno) {
    case kDmrClassRow: return cls > 0 && service().putfileclass(loc.app, kDmrClassRow, cls, def);
    case kDmrClassVars:
    case kDmrTaskVars:
    case kDmrInstVars:
    case kDmrLocalVars: return service().putvargroup(loc, fileno, method, line, def);
    default: break;
  }
  if (!fldfnxn::isfilefield(fileno) || !loc.app || issentinellib(loc.app)) return false;
  return service().putfileclass(loc.app, fileno, 0, def);
}

bool dmrGetffmt(tqappfile* lib, int32_t fileno, rdeftype*& out) {
  out = nullptr;
  if (lib == appLocal() || lib == appInst() || lib == appTask())
    return service().getsentinelffmt(lib, fileno, out) && out;
  if (lib == appSQL()) return fileno > kDmrVariableBase && service().getsentinelffmt(lib, fileno, out) && out;
  if (!lib || lib == appPicLookup() || lib == appLocFile() || lib == appControlDownload() || lib == appDocGen() ||
      lib == appWebServiceLog())
    return false;
  if (fileno == kDmrClassRecords) {
    out = service().getclassrecordsdef(lib);
    return out != nullptr;
  }
  if (!openlibs::isopen(lib)) return false;
  out = service().getfileclass(lib, fileno, 0);
  return out != nullptr;
}

short instvarschanged(const locptype& loc, int32_t fileno, uchar remove) {
  if (fileno != kDmrTaskVars && fileno != kDmrInstVars) return 1;
  return service().instvarschanged(loc, fileno, remove);
}

// ---------------------------------------------------------------------------
// Modes and names

bool dmrGetdmd(tqcSstack*, tqappfile* lib, int32_t n, dmdtype& mode) {
  if (lib == appLocal() || lib == appInst() || lib == appTask()) {
    mode = kDmdMemory;
  } else if (ishashfile(n) || n == kDmrEventParms || n > kDmrVariableBase) {
    mode = kDmdMemory;
  } else if (lib == appPicLookup() || lib == appControlDownload() || lib == appDocGen() ||
             (n >= kDmrInternalFirst && n < kDmrClassRecords)) {
    mode = kDmdReadOnly;
  } else if (lib == appSQL() || n == kDmrClassRecords || lib == appLocFile() || lib == appWebServiceLog()) {
    mode = kDmdReadWrite;
  } else if (lib && openlibs::isopen(lib) && service().getfilemode(lib, n, mode)) {
    // The file class's own file mode.
  } else {
    mode = lib && !issentinellib(lib) && service().isiconappfile(lib) ? kDmdReadOnly : kDmdMemory;
  }
  return true;
}

bool dmrFindfilename(tqappfile* lib, const strxxx& name, int32_t& fileno) {
  fileno = 0;
  if (!lib || issentinellib(lib) || !openlibs::isopen(lib)) return false;
  return service().findfilename(lib, name, fileno) && fileno != 0;
}

bool dmrGetfilename(tqappfile* lib, int32_t fileno, strxxx& name) {
  name.clear();
  if (!lib || issentinellib(lib) || !openlibs::isopen(lib)) return false;
  return service().getfilename(lib, fileno, name) && !name.empty();
}

short dmrDformcnt(const tqappfile* lib) {
  if (!lib || issentinellib(lib) || !openlibs::isopen(lib)) return 0;
  return service().dformcount(lib);
}

bool dmrGetdform(tqappfile* lib, short n, strxxx& out, uchar decode) {
  out.clear();
  if (!lib || issentinellib(lib) || !openlibs::isopen(lib)) return false;
  return service().getdform(lib, n, out, decode) && !out.empty();
}

void dmrGetnam(fldfnxn& ref, strxxx& name) {
  name.clear();
  if (ref.isempty1()) return;
  dmcGetname(ref, 1, name);
}

// ---------------------------------------------------------------------------
// The rest of the runtime

bool dmrEvalsys(const locptype& loc, int32_t n, fldval& result) {
  if (!runtime().evalsys(loc, n, result)) return false;
  if (result.getkind() != fvList) {
    str255 text;
    result.getchar(text, 0);
    result.setchar(text, 0);
  }
  return true;
}

int16_t dmrLookup(strxxx& name, fldval& key, short field, fldval& result) {
  return lookups().get().performlookup(name, key, field, result);
}

void dmrAutopublish(fldfnxn& ref) { runtime().autopublish(ref); }

bool dmrConvgpict(handle&, uchar) { return true; }

tqitemref* dmrGetcobj(tqcSstack* stack, short code, const locptype& loc, uchar& owned) {
  owned = 0;
  return runtime().getcobj(stack, code, loc, owned);
}

tqitemref* dmrMakeAppinst(superinst* level, short attnum) { return runtime().makeappinst(level, attnum); }

tqappfile* dmrFindlibrary(const strxxx& name) { return name.empty() ? nullptr : runtime().findlibrary(name); }

tqitemref* dmrMakeMethoditem(const locptype& loc, const classref& cls, short g, short n, short attnum) {
  return cls.app != nullptr ? runtime().makemethoditem(loc, cls, g, n, attnum) : nullptr;
}

tqitemref* dmrMakeDatafileitem(tqchan* chan) { return chan != nullptr ? runtime().makedatafileitem(chan) : nullptr; }

tqitemref* dmrMakeCustomatt(tqitemref* parent, const uchar* name, int32_t len) {
  return parent != nullptr && name != nullptr && len > 0 ? runtime().makecustomatt(parent, name, len) : nullptr;
}

bool dmrGetitemfref(const locptype& loc, tqitemref* item, classref& ref, uchar resolve) {
  ref = classref{};
  if (!item) return false;
  tqitemref* made = nullptr;
  if (resolve) {
    if (!items().resolve(item, loc, made, 0) || !made) {
      items().free(made);
      return false;
    }
    item = made;
  }
  bool found = false;
  if (items().kind(item) == itemkinds::kAppfmtItem && runtime().getitemclass(item, ref)) {
    const short type = service().getclasstype(ref);
    found = type == 9 || type == 10 || type == 12;
  }
  if (!found) ref = classref{};
  items().free(made);
  return found;
}

bool dmrReportpos(lsttype* list, int32_t row, tqitemref* item, short attnum, short op, short flag,
                  valpasstype& params, fldval& result) {
  return runtime().reportpos(list, row, item, attnum, op, flag, params, result);
}

bool listcrbsizes() { return runtime().listcrbsizes(); }
