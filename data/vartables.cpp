// The variable tables: the built-in definitions (hash variables, constants,
// events), the registry of definitions and rows per owner with its per-thread
// row memo, field access through it, file classes and dropping dead owners.

#include "data/vartables.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/instview.h"
#include "core/iface/itemview.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"
#include "core/iface/runsvc.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "data/client.h"
#include "data/dfengine.h"
#include "data/dmclientpriv.h"
#include "data/tqclf.h"
#include "platform/errors.h"

namespace {

constexpr int32_t kHashFile = 100;
constexpr int32_t kHashFloatFile = 124;
constexpr int32_t kEventFile = 119;
constexpr int32_t kConstantFile = 123;
constexpr int32_t kClassVarFile = 121;
constexpr int32_t kTaskVarFile = 125;
constexpr int32_t kInstVarFile = 126;
constexpr int32_t kLocalVarFile = 127;
constexpr short kNumberedLast = 60;
constexpr short kConstantLast = 1767;
constexpr short kEventLast = 99;
constexpr int32_t kConstantTextBase = 31000;
constexpr int32_t kEventTextBase = 29100;
constexpr short kChainDepthMax = 20;

bool ishashfile(int32_t fn) { return (fn >= kHashFile && fn <= kFnHashLast) || fn == kHashFloatFile; }
bool isvarfile(int32_t fn) {
  return fn == kClassVarFile || fn == kTaskVarFile || fn == kInstVarFile || fn == kLocalVarFile;
}
bool isfileclass(int32_t fn) { return fldfnxn::isfilefield(fn); }

// --- the built-in definitions ---

rdeftype* newdef() {
  short err = 0;
  rdeftype* def = new (std::nothrow) rdeftype(err);
  if (!def || err) merror();
  return def;
}

void setfield(rdeftype* def, short n, const strxxx& name, ffttype type, short subtype, int32_t length) {
  def->setname(n, name);
  finfotype info;
  info.type = type;
  info.subtype = subtype;
  info.length = length;
  def->setfinfo(n, info);
}

void setfield(rdeftype* def, short n, const char* name, ffttype type, short subtype = 0, int32_t length = 0) {
  setfield(def, n, str255(name, kCsetNative), type, subtype, length);
}

// "#" and a text.
str255 hashname(const strxxx& word) {
  str255 name("#", kCsetNative);
  name.concat(word);
  return name;
}

// The words of a "+"-separated resource list, each cut to kHashWordMax
// characters; empty words are left out.
std::vector<str15> hashwords(int32_t res) {
  str255 text;
  rstr(res, text, kCsetNative);
  std::vector<str15> words(128);
  const short n = vtSplitwords(text, words.data(), static_cast<short>(words.size()));
  words.resize(std::min<size_t>(static_cast<size_t>(n), words.size()));
  return words;
}

// The type of hash field n of the words of resource 704 (from 103 on).
void type704(short n, finfotype& info) {
  info = finfotype();
  info.type = kInteger;
  switch (n) {
    case 108:
    case 117:
    case 119:
      info.type = kCharacter;
      info.length = 15;
      break;
    case 109:
    case 110:
    case 121:
      info.type = kCharacter;
      info.length = 30;
      break;
    case 113:
    case 116:
      info.type = kNumber;
      info.subtype = 15;
      break;
    case 115:
      info.type = kBoolean;
      break;
    case 122:
    case 123:
      info.type = kFieldreference;
      break;
    case 125:
      info.type = kCharacter;
      info.length = finfotype::kMaxVarLength;
      break;
    case 126:
      info.type = kCharacter;
      info.length = 0;
      break;
    default:
      break;
  }
}

// Names the fields from first on after the words of a resource list; the
// type of each comes from typer.
template <typename F>
void wordfields(rdeftype* def, int32_t res, short first, F typer) {
  short n = first;
  for (const str15& w : hashwords(res)) {
    finfotype info;
    typer(n, info);
    setfield(def, n, hashname(w), info.type, info.subtype, info.length);
    n++;
  }
}

rdeftype* buildhashdef() {
  rdeftype* def = newdef();
  setfield(def, 240, "#???", kCharacter, 0, finfotype::kMaxVarLength);
  for (short n = 1; n <= kNumberedLast; n++) {
    char text[4] = {'#', 0, 0, 0};
    if (n < 10) {
      text[1] = static_cast<char>('0' + n);
    } else {
      text[1] = static_cast<char>('0' + n / 10);
      text[2] = static_cast<char>('0' + n % 10);
    }
    setfield(def, n, text, kNumber, 0);
  }
  // The single letters of seven names: 61, 62, 63, the text variables 64 to
  // 68, 100, 101, and 102 with the lists 231 to 238.
  str255 letters;
  rstr(kHashLettersText, letters, kCsetNative);
  auto letter = [&](short k) {
    str15 s;
    if (k <= letters.len()) s.set(letters[k], kCsetNative);
    return s;
  };
  auto lettered = [&](short k, char digit) {
    str255 name = hashname(letter(k));
    if (digit) name.concat(static_cast<uchar>(digit), kCsetNative);
    return name;
  };
  setfield(def, 61, lettered(1, 0), kInteger, 0, 0);
  setfield(def, 62, lettered(2, 0), kInteger, 0, 0);
  setfield(def, 63, lettered(3, 0), kDate, kDate1980, 0);
  for (short k = 0; k < 5; k++)
    setfield(def, static_cast<short>(64 + k), lettered(4, static_cast<char>('1' + k)), kCharacter, 0,
             finfotype::kMaxVarLength);
  auto integer = [](short, finfotype& info) {
    info = finfotype();
    info.type = kInteger;
  };
  wordfields(def, kHashWords69, 69, integer);
  setfield(def, 100, lettered(5, 0), kDate, kTime, 0);
  setfield(def, 101, lettered(6, 0), kInteger, 0, 0);
  setfield(def, 102, lettered(7, 0), kInteger, 0, 0);
  wordfields(def, kHashWords103, 103, type704);
  wordfields(def, kHashWords127, 127, [](short n, finfotype& info) {
    info = finfotype();
    info.type = n == 128 ? kCharacter : kInteger;
    if (n == 128) info.length = finfotype::kMaxVarLength;
  });
  wordfields(def, kHashWords137, 137, integer);
  wordfields(def, kHashWords148, 148, [](short n, finfotype& info) {
    info = finfotype();
    info.type = n == 150 ? kItemref : kInteger;
  });
  for (short k = 0; k < 8; k++)
    setfield(def, static_cast<short>(231 + k), lettered(7, static_cast<char>('1' + k)), kList, 0, 0);
  def->changed = 0;
  return def;
}

// The text before the first ":" of s (empty without one), and the text
// after it.
void splitcolon(const strxxx& s, str255& before, str255& after) {
  before.clear();
  after.clear();
  const short colon = s.pos(':', s.cset());
  if (colon <= 0) return;
  before.copy(s, 1, static_cast<short>(colon - 1));
  after.copy(s, static_cast<short>(colon + 1), static_cast<short>(s.len() - colon));
}

rdeftype* buildconstantdef() {
  rdeftype* def = newdef();
  str255 text, name, rest;
  for (short n = 1; n <= kConstantLast; n++) {
    fldval::readResourceForConstant(kConstantTextBase + n, text);
    text.convcset(kCsetNative);
    splitcolon(text, name, rest);
    setfield(def, n, name, fftConstant, 0, 0);
  }
  def->changed = 0;
  return def;
}

rdeftype* buildeventdef() {
  rdeftype* def = newdef();
  str255 text, name, desc;
  for (short n = 1; n <= kEventLast; n++) {
    rstr(kEventTextBase + n, text, kCsetNative);
    splitcolon(text, name, desc);
    setfield(def, n, name, kFieldreference, 0, 0);
    def->setdesc(n, desc);
  }
  def->changed = 0;
  return def;
}

// --- the registry ---

// What an owner of a table is.
enum ownerkind : int32_t { kOwnNone, kOwnLibrary };

// Keys order by owner first, so that the tables of one owner lie together
// and an owner that ends drops them without a walk over every table.
struct tablekey {
  int32_t kind = kOwnNone;
  const void* owner = nullptr;
  int32_t ident = 0;
  int32_t cls = 0;
  int32_t fn = 0;
  auto operator<=>(const tablekey&) const = default;
};

bool alive(const tablekey& k) {
  switch (k.kind) {
    case kOwnLibrary:
      return k.owner == nullptr || openlibs::isopen(static_cast<const tqappfile*>(k.owner));
    default:
      return true;
  }
}

struct defentry {
  rdeftype* def = nullptr;
  str255 name;  // the file class name (file classes only)
};

struct rowentry {
  crbtype* row = nullptr;
  rdeftype* over = nullptr;  // the definition the row was made over
};

struct registry {
  std::recursive_mutex lock;
  std::map<tablekey, defentry> defs;
  // The rows of the file classes; those of the variables are the buffers
  // of their groups (data/dmclient.cpp).
  std::map<tablekey, rowentry> rows;
  // How many rows are made over each definition that has any: a definition
  // dropped with none over it needs no walk over the rows. For the
  // variables' definitions it counts the groups' buffers made over it, and
  // is only cleared when the definition goes.
  std::unordered_map<const rdeftype*, int32_t> over;
  // The table count at which the next sweep for dead owners runs (see
  // sweep).
  std::size_t sweepat = 0;
};

// Counts the rows dropped: changed (under the registry's lock) before a
// row is freed.
std::atomic<uint64_t> rowsdropped{0};

// The rows this thread found last. A lookup of the same key gets its row
// again without taking the lock or searching the registry, as long as no row
// has been dropped since it was found (a row keeps its address while it is
// in the registry) and its owner is still alive. As with a row found in the
// registry, the caller uses it after the lookup without the lock.
struct rowmemo {
  tablekey k;
  crbtype* row = nullptr;
  uint64_t dropped = 0;
};
constexpr int kRowMemos = 4;
thread_local rowmemo rowmemos[kRowMemos];
thread_local int rowmemonext = 0;

registry& reg() {
  static registry* r = new registry;  // never destroyed: rows may be read during exit
  return *r;
}

rdeftype* hashdef() {
  static rdeftype* def = buildhashdef();
  return def;
}
rdeftype* constantdef() {
  static rdeftype* def = buildconstantdef();
  return def;
}
rdeftype* eventdef() {
  static rdeftype* def = buildeventdef();
  return def;
}

// A row is made over a definition, or stops being.
void countover(const rdeftype* def, int32_t d) {
  if (!def) return;
  std::unordered_map<const rdeftype*, int32_t>& over = reg().over;
  auto it = over.try_emplace(def, 0).first;
  it->second += d;
  if (it->second <= 0) over.erase(it);
}

void droprow(std::map<tablekey, rowentry>::iterator it) {
  rowsdropped.fetch_add(1, std::memory_order_acq_rel);
  countover(it->second.over, -1);
  delete it->second.row;
  reg().rows.erase(it);
}

// Drops the rows made over a definition.
void droprowsover(const rdeftype* def) {
  registry& r = reg();
  if (!r.over.contains(def)) return;
  for (auto it = r.rows.begin(); it != r.rows.end();) {
    auto next = std::next(it);
    if (it->second.over == def) droprow(it);
    it = next;
  }
}

bool isgroupscope(int32_t fn) { return fn == kClassVarFile || fn == kTaskVarFile || fn == kInstVarFile; }

// The variable groups whose buffer is made over a definition: each is
// given to fn (that deletes it when fn answers true).
void groupsover(const rdeftype* def, const std::function<bool(crbtype*)>& fn) {
  if (!reg().over.contains(def)) return;
  dmDropgroupsif([&](tqclf* c) {
    for (crbtype* row = c->rows(); row; row = row->clfnext())
      if (row->getrdef() == def) return fn(row);
    return false;
  });
}

void dropdef(std::map<tablekey, defentry>::iterator it) {
  if (isgroupscope(it->first.fn)) {
    // The groups' buffers over it go with their groups.
    groupsover(it->second.def, [](crbtype*) { return true; });
    reg().over.erase(it->second.def);
  }
  droprowsover(it->second.def);
  delete it->second.def;
  reg().defs.erase(it);
}

// Drops every table whose owner is gone. Owners drop their tables when they
// end (vtEndmethod, vtEndinstance, vtCloseapp), and a dead owner's table is
// never found (every lookup asks alive), so the sweep only takes back what
// was left behind. It walks every table, so it runs only once their count
// has doubled since the last sweep: with a table per live run in a deep
// recursion each new table would otherwise walk all the others.
void sweep() {
  registry& r = reg();
  if (r.defs.size() + r.rows.size() < r.sweepat) return;
  for (auto it = r.rows.begin(); it != r.rows.end();) {
    auto next = std::next(it);
    if (!alive(it->first)) droprow(it);
    it = next;
  }
  for (auto it = r.defs.begin(); it != r.defs.end();) {
    auto next = std::next(it);
    if (!alive(it->first)) dropdef(it);
    it = next;
  }
  r.sweepat = std::max<std::size_t>(64, 2 * (r.defs.size() + r.rows.size()));
}

// The key of the definition of fn at loc; false when the location lacks
// what the scope needs.
bool defkey(const locptype& loc, int32_t fn, tablekey& k) {
  k = tablekey();
  k.fn = fn;
  if (fn == kClassVarFile || fn == kTaskVarFile || fn == kInstVarFile) {
    if (loc.cls == 0) return false;
    k.kind = kOwnLibrary;
    k.owner = loc.app;
    k.cls = loc.cls;
    return true;
  }
  if (isfileclass(fn)) {
    if (!loc.app) return false;
    k.kind = kOwnLibrary;
    k.owner = loc.app;
    return true;
  }
  return false;
}

// The key of the row of values of fn at loc.
bool rowkey(const locptype& loc, int32_t fn, tablekey& k) { return defkey(loc, fn, k); }

// The live definition entry of a key; null when none (a dead one is dropped).
defentry* finddef(const tablekey& k) {
  registry& r = reg();
  auto it = r.defs.find(k);
  if (it == r.defs.end()) return nullptr;
  if (!alive(k)) {
    dropdef(it);
    return nullptr;
  }
  return &it->second;
}

crbtype* newrow(rdeftype* def, bool copy) {
  short err = 0;
  crbtype* row = new (std::nothrow) crbtype(def, 0, copy ? 1 : 0, err);
  if (!row) merror();
  if (err) {
    delete row;
    return nullptr;
  }
  return row;
}

struct lockscope {
  lockscope() : g(reg().lock) {}
  std::lock_guard<std::recursive_mutex> g;
};

// The simple form of a reference; false for a notation reference. A task
// variable named at an instance of a task is seen at the task's location,
// so that its definition is the task class's.
bool simple(fldfnxn& ref, locptype& loc, int32_t& fn, int16_t& xn) {
  tqchan* chan = nullptr;
  if (!ref.getsimplefnxn(loc, fn, xn, chan)) return false;
  if (fn == kTaskVarFile) dmTasklocation(loc);
  return true;
}

// A value that stands for a field with no place: empty (or null) of the
// type asked for.
void noplace(fldval& out, ffttype t, short sub, bool null) {
  const ffttype type = t == fftAnyChar ? kCharacter : t;
  const short subtype = sub == 255 ? 0 : sub;
  if (null)
    out.setnull(type, subtype);
  else
    out.setempty(type, subtype);
}

bool isinstancescope(int32_t fn) { return fn == kTaskVarFile || fn == kInstVarFile; }

// A task or instance variable used where there is no instance.
bool noinstance(const locptype& loc, int32_t fn, int16_t xn) {
  return isinstancescope(fn) && xn > 0 && !instances().islevel(loc.inst);
}

// How deep the chain being followed on this thread is.
thread_local short chaindepthnow = 0;

// The local variables of a running method are the instance (appLocal, the
// run's sequence number) of the main stack: it owns their definition and
// their one buffer. Null while the method is not running (or, without
// create, has none yet).
tqclf* localclf(const locptype& loc, bool create) { return dmLocalgroup(loc, create); }

// The definition of the local variables; with create an empty one (or a
// copy of from) is made when there is none.
rdeftype* localffmt(const locptype& loc, bool create, rdeftype* from) {
  tqclf* c = localclf(loc, create);
  if (!c) return nullptr;
  if (rdeftype* def = c->cachedffmt()) return def;
  if (!create) return nullptr;
  rdeftype* def = nullptr;
  if (from) {
    short err = 0;
    def = new (std::nothrow) rdeftype(from, err);
    if (!def) merror();
    if (err) {
      // No copy to be had: the variables start empty, as new ones do.
      delete def;
      def = nullptr;
    }
  }
  if (!def) def = newdef();
  c->setffmt(def);
  return def;
}

crbtype* newrow(rdeftype* def, bool copy);

// The buffer of the local variables, made over their definition on first
// use (a shared one is read in place); null without a definition.
crbtype* localcrb(const locptype& loc) {
  tqclf* c = localclf(loc, false);
  if (!c) return nullptr;
  if (crbtype* row = c->rows()) return row;
  const rdeftype* def = c->viewffmt();
  if (!def) return nullptr;
  crbtype* row = newrow(const_cast<rdeftype*>(def), false);
  if (!row) return nullptr;
  row->setapplyinit(1);
  c->addcrb(row);
  return row;
}

// The buffer of the class, task or instance variables at loc: their
// group's, made over the class's definition on first use; null without a
// definition, a class or a live level.
crbtype* groupcrb(const locptype& loc, int32_t fn) {
  if (tqclf* c = fn == kClassVarFile ? dmClassgroup(loc, false) : dmVargroup(loc, fn, false))
    if (crbtype* row = c->rows()) return row;
  // Task variables are defined by the task's class.
  locptype at = loc;
  if (fn == kTaskVarFile) dmTasklocation(at);
  lockscope g;
  rdeftype* def = vtGetffmt(at, fn, 0);
  if (!def) return nullptr;
  tqclf* c = dmVargroup(loc, fn, true);
  if (!c) return nullptr;
  if (crbtype* row = c->rows()) return row;
  crbtype* row = newrow(def, false);
  if (!row) return nullptr;
  row->setapplyinit(1);
  c->addcrb(row);
  countover(def, 1);
  return row;
}

serviceslot<evparmservice> gEvparmSlot;
evparmservice& evparms() { return gEvparmSlot.get(); }

}  // namespace

bool evparmservice::getfvalp(short, fldval*& out) {
  out = nullptr;
  return false;
}
void evparmservice::getfval(short, ffttype t, short sub, fldval& out) {
  out.setnull(t == fftAnyChar ? kCharacter : t, sub == 255 ? 0 : sub);
}
void evparmservice::getftyp(short, finfotype& info) { info = finfotype(); }
bool evparmservice::getchain(short, fldfnxn&) { return false; }
void evparmservice::putfval(short, fldval&) {}

evparmservice* setevparmservice(evparmservice* s) { return gEvparmSlot.set(s); }

// ---------------------------------------------------------------------------
// Definitions

short vtSplitwords(const strxxx& list, str15* words, short max) {
  short count = 0;
  str15 word(list.cset());
  for (short i = 1; i <= list.len() + 1; i++) {
    if (i > list.len() || list[i] == '+') {
      if (!word.empty()) {
        if (count < max) words[count] = word;
        count++;
      }
      word.clear();
    } else if (word.len() < kHashWordMax) {
      word.concat(list[i], list.cset());
    }
  }
  return count;
}

rdeftype* vtHashdef() { return hashdef(); }
namespace {

// The step of vtWhenTokenDefsMade, kept until the definitions are first
// used; whether they were made; the lock other threads wait on while it
// runs (the step itself asks for the definitions again, on its thread).
std::atomic<void (*)()> sTokenFill{nullptr};
std::atomic<bool> sTokenDefsMade{false};
thread_local bool tFillingTokenDefs = false;

std::mutex& tokenfillmutex() {
  static std::mutex m;
  return m;
}

void runtokenfill() {
  sTokenDefsMade.store(true, std::memory_order_release);
  if (!sTokenFill.load(std::memory_order_acquire) || tFillingTokenDefs) return;
  std::lock_guard<std::mutex> lock(tokenfillmutex());
  void (*fill)() = sTokenFill.load(std::memory_order_acquire);
  if (!fill) return;
  tFillingTokenDefs = true;
  fill();
  tFillingTokenDefs = false;
  // Only a step that came meanwhile stays.
  sTokenFill.compare_exchange_strong(fill, nullptr, std::memory_order_acq_rel);
}

}  // namespace

rdeftype* vtConstantdef() {
  rdeftype* def = constantdef();
  runtokenfill();
  return def;
}
rdeftype* vtEventdef() {
  rdeftype* def = eventdef();
  runtokenfill();
  return def;
}

void vtWhenTokenDefsMade(void (*fill)()) {
  sTokenFill.store(fill, std::memory_order_release);
  if (sTokenDefsMade.load(std::memory_order_acquire)) runtokenfill();
}

void vtSettleTokenDefs() {
  if (sTokenFill.load(std::memory_order_acquire) && !tFillingTokenDefs) vtConstantdef();
}

rdeftype* vtGetffmt(const locptype& loc, int32_t fileno, uchar create) {
  if (ishashfile(fileno)) return hashdef();
  // Constants and event parameters: their instance's.
  if (fileno == kEventFile || fileno == kConstantFile) return dmBuiltinffmt(fileno);
  if (fileno == kLocalVarFile) return localffmt(loc, create != 0, nullptr);
  tablekey k;
  if (!defkey(loc, fileno, k)) return nullptr;
  lockscope g;
  if (defentry* e = finddef(k)) return e->def;
  if (!create || !isvarfile(fileno)) return nullptr;
  sweep();
  defentry& e = reg().defs[k];
  e.def = newdef();
  return e.def;
}

rdeftype* vtMakeffmt(const locptype& loc, int32_t fileno, rdeftype* from) {
  if (!from) return vtGetffmt(loc, fileno, 1);
  if (fileno == kLocalVarFile) return localffmt(loc, true, from);
  tablekey k;
  if (ishashfile(fileno) || fileno == kEventFile || fileno == kConstantFile || !isvarfile(fileno) ||
      !defkey(loc, fileno, k))
    return vtGetffmt(loc, fileno, 1);
  lockscope g;
  if (defentry* e = finddef(k)) return e->def;
  sweep();
  short err = 0;
  rdeftype* def = new (std::nothrow) rdeftype(from, err);
  if (!def) merror();
  if (err) {
    // No copy to be had: the scope starts empty, as a new one does.
    delete def;
    def = newdef();
  }
  defentry& e = reg().defs[k];
  e.def = def;
  return def;
}

const rdeftype* vtViewlocals(const locptype& loc) {
  tqclf* c = localclf(loc, false);
  return c ? c->viewffmt() : nullptr;
}

namespace {
// Gives a group of local variables (or, when the run has none yet, a new
// one) the definition shared with the method while it has none.
const rdeftype* sharelocals(tqclf* c, const std::shared_ptr<const rdeftype>& def) {
  if (!c) return nullptr;
  // Copied only when the group takes it: a group kept from an ended run
  // comes with it.
  if (!c->viewffmt() && def) c->setsharedffmt(def);
  return c->viewffmt();
}
}  // namespace

const rdeftype* vtSharelocals(const locptype& loc, std::shared_ptr<const rdeftype> def) {
  // A group kept from an ended run over the same definition comes with its
  // row.
  return sharelocals(dmLocalgroup(loc, true, &def), def);
}

namespace {
// vtViewsharelocals for a live run with its number and group slot; shareddef
// answers the definition the run shares (asked only when its group has no
// definition yet).
template <class F>
const rdeftype* viewsharelocals(const locptype& loc, int32_t live, tqclf** slot, F shareddef, bool& shared,
                                const tqclf** group) {
  shared = false;
  if (!slot) return nullptr;
  if (*slot)
    if (const rdeftype* seen = (*slot)->viewffmt()) {
      if (group) *group = *slot;
      return seen;
    }
  const std::shared_ptr<const rdeftype>& def = shareddef();
  if (!def) return nullptr;
  shared = true;
  const rdeftype* seen = sharelocals(*slot ? *slot : dmNewlocalgroup(loc.seqn, live, slot, loc.app, &def), def);
  if (group && seen) *group = *slot;
  return seen;
}
}  // namespace

const rdeftype* vtViewsharelocals(const locptype& loc, bool& shared, const tqclf** group) {
  shared = false;
  int32_t live = 0;
  tqclf** slot = nullptr;
  if (!liverun(loc, live, slot)) return nullptr;
  std::shared_ptr<const rdeftype> def;
  auto ask = [&]() -> const std::shared_ptr<const rdeftype>& {
    def = runsharedlocaldefs(const_cast<tqcSeqn*>(loc.seqn));
    return def;
  };
  return viewsharelocals(loc, live, slot, ask, shared, group);
}

const rdeftype* vtViewsharelocals(const locptype& loc, int32_t live, tqclf** slot,
                                  const std::shared_ptr<const rdeftype>* def, bool& shared, const tqclf** group) {
  static const std::shared_ptr<const rdeftype> kNone;
  auto given = [&]() -> const std::shared_ptr<const rdeftype>& { return def ? *def : kNone; };
  return viewsharelocals(loc, live, slot, given, shared, group);
}

void vtFfmtchanged(const locptype& loc, int32_t fileno) {
  if (fileno == kLocalVarFile) {
    if (tqclf* c = localclf(loc, false))
      for (crbtype* row = c->rows(); row; row = row->clfnext()) row->rdefchanged();
    return;
  }
  lockscope g;
  rdeftype* def = ishashfile(fileno) || fileno == kEventFile || fileno == kConstantFile
                      ? nullptr
                      : vtGetffmt(loc, fileno, 0);
  if (!def) return;
  if (isgroupscope(fileno)) {
    groupsover(def, [](crbtype* row) {
      row->rdefchanged();
      return false;
    });
    return;
  }
  if (!reg().over.contains(def)) return;
  for (auto& [key, e] : reg().rows)
    if (e.over == def && e.row) e.row->rdefchanged();
}

crbtype* vtGetcrb(const locptype& loc, int32_t fileno) {
  return vtGetcrb(threadDMvars::current().currtrans, loc, fileno);
}

crbtype* vtGetcrb(tqtrans* trans, const locptype& loc, int32_t fileno) {
  // Constants are their own values; event parameters live in the record of
  // the running event, which the method engine keeps.
  if (fileno == kConstantFile || fileno == kEventFile) return nullptr;
  // The hash variables are the buffer of the stack's instance 100.
  if (ishashfile(fileno)) return dmHashcrb(trans, loc);
  if (fileno == kLocalVarFile) return localcrb(loc);
  if (isgroupscope(fileno)) return groupcrb(loc, fileno);
  tablekey k;
  if (!rowkey(loc, fileno, k)) return nullptr;
  const uint64_t dropped = rowsdropped.load(std::memory_order_acquire);
  for (const rowmemo& m : rowmemos)
    if (m.row && m.dropped == dropped && m.k == k && alive(k)) return m.row;
  lockscope g;
  registry& r = reg();
  auto it = r.rows.find(k);
  if (it != r.rows.end()) {
    if (alive(k)) {
      rowmemo& m = rowmemos[rowmemonext];
      rowmemonext = (rowmemonext + 1) % kRowMemos;
      m.k = k;
      m.row = it->second.row;
      m.dropped = rowsdropped.load(std::memory_order_acquire);
      return m.row;
    }
    droprow(it);
  }
  rdeftype* def = vtGetffmt(loc, fileno, 0);
  if (!def) return nullptr;
  sweep();
  crbtype* row = newrow(def, false);
  if (!row) return nullptr;
  row->setapplyinit(1);
  rowentry& e = r.rows[k];
  e.row = row;
  e.over = def;
  countover(def, 1);
  return row;
}

// ---------------------------------------------------------------------------
// Places

crbtype* vtPlacerow(tqtrans* trans, const fldfnxn& ref, vtplace& place) {
  vtplacecheck check;
  return vtPlacerow(trans, ref, place, check);
}

crbtype* vtPlacerow(tqtrans* trans, const fldfnxn& ref, vtplace& place, vtplacecheck& check) {
  if (ref.item) return nullptr;
  return vtPlacerow(trans, ref.loc, ref.fn, ref.xn, place, check);
}

namespace {
// Only the plain transaction reads variables from their tables (a
// transaction of another type may answer them itself), and only while no
// list line stands in for them.
bool plaintrans(const tqtrans* trans) { return vtPlaintrans(trans); }

// Whether the run at loc is alive, and its local variables' group, into
// check.
void askrun(const locptype& loc, vtplacecheck& check) {
  tqclf** slot = nullptr;
  int32_t live = 0;
  check.runok = liverun(loc, live, slot) ? 1 : 0;
  check.group = check.runok && slot ? *slot : nullptr;
}

// The same for a check carried from one call to the next, which asks the
// same run each time: answered by the run's stamp while it holds the
// number the run had when asked, otherwise asked as above, the stamp kept.
void askrunstamped(const locptype& loc, vtplacecheck& check) {
  if (vtRunstamped(loc, check)) return;
  tqclf** slot = nullptr;
  int32_t live = 0;
  check.runok = liverun(loc, live, slot) ? 1 : 0;
  check.group = check.runok && slot ? *slot : nullptr;
  check.runstamp = check.runok && slot ? runlivestamp(loc.seqn) : nullptr;
  check.runat = loc.seqn;
  check.runseq = live;
  check.groupat = slot;
}

// Whether the location's library is open, into check: asked of the
// registry only when a library opened or closed since check last asked,
// or, for a check that has not asked, since place found it open. The
// generation is read before the registry is asked, so that a library
// opened or closed meanwhile is asked about again next time.
void askapp(const locptype& loc, vtplacecheck& check, const vtplace* place = nullptr) {
  const uint64_t now = openlibs::generation();
  if (check.appok >= 0 && check.appgen == now) return;
  if (check.appok < 0 && place && place->row && place->app == loc.app && place->appgen == now) {
    check.appok = 1;
  } else {
    check.appok = openlibs::isopen(loc.app) ? 1 : 0;
  }
  check.appgen = now;
}

// What a check knew of the library and the run, asked again; true when
// both answer as they did.
bool askagain(const locptype& loc, vtplacecheck& check, bool stamped = false) {
  bool same = true;
  if (check.appok >= 0) {
    const int8_t was = check.appok;
    askapp(loc, check);
    same = check.appok == was;
  }
  if (check.runok >= 0) {
    const int8_t was = check.runok;
    const tqclf* group = check.group;
    if (stamped)
      askrunstamped(loc, check);
    else
      askrun(loc, check);
    same = same && check.runok == was && check.group == group;
  }
  return same;
}
}  // namespace

bool vtPlacerenew(tqtrans* trans, const locptype& loc, vtplacecheck& check) {
  if (!check.known) return false;
  check.known = check.plain && check.trans == trans && check.app == loc.app && check.seqn == loc.seqn &&
                crbtype::endedcount() == check.ended && plaintrans(trans);
  if (!check.known) return false;
  return askagain(loc, check);
}

bool vtPlacecarryasked(tqtrans* trans, const locptype& loc, vtplacecheck& check) {
  if (!check.known) return false;
  // Renewed rows are told apart by the places themselves; freed ones are
  // not (their memory may hold another row).
  check.known = check.plain && check.trans == trans && check.app == loc.app && check.seqn == loc.seqn &&
                crbtype::freedcount() == check.stamp && plaintrans(trans);
  if (!check.known) return false;
  askagain(loc, check, true);
  return true;
}

namespace {
// A check begun afresh at loc through trans: nothing asked yet of the
// library or the run.
void begincheck(tqtrans* trans, const locptype& loc, vtplacecheck& check) {
  check = vtplacecheck();
  check.known = true;
  check.trans = trans;
  check.app = loc.app;
  check.seqn = loc.seqn;
  check.plain = plaintrans(trans);
  check.stamp = crbtype::freedcount();
  check.ended = crbtype::endedcount();
}
}  // namespace

void vtPlacebegin(tqtrans* trans, const locptype& loc, const tqclf* group, vtplacecheck& check) {
  begincheck(trans, loc, check);
  // As askrun would answer for the live run.
  check.runok = 1;
  check.group = group;
}

crbtype* vtPlacelocals(tqtrans* trans, const locptype& loc, const tqclf* group, vtplace& place,
                       vtplacecheck& check) {
  vtPlacebegin(trans, loc, group, check);
  return vtPlacefind(trans, loc, kLocalVarFile, 1, place, check);
}

crbtype* vtPlacefind(tqtrans* trans, const locptype& loc, int32_t fn, int16_t xn, vtplace& place,
                     vtplacecheck& check) {
  if (xn <= 0 || (fn != kClassVarFile && fn != kLocalVarFile)) return nullptr;
  if (!check.known || check.trans != trans || check.app != loc.app) {
    begincheck(trans, loc, check);
  } else if (check.seqn != loc.seqn) {
    // Another run of the same library with nothing run since (a result
    // stored into its caller's variable): what was asked of the
    // transaction, the library and the rows holds; the run is asked anew.
    check.seqn = loc.seqn;
    check.runok = -1;
    check.group = nullptr;
  }
  if (!check.plain) return nullptr;
  // A library that closed without dropping its tables is not alive, nor is
  // a run that ended: the lookup would not answer their rows.
  if (fn == kClassVarFile) {
    if (check.appok < 0) askapp(loc, check, &place);
    if (!check.appok) return nullptr;
  } else {
    if (check.runok < 0) askrun(loc, check);
    if (!check.runok) return nullptr;
  }
  // While no row has been freed since the place was filled its row is
  // still there to read. A class variable's row renewed since has a new
  // registry number; a local variable's row is its run's group's, which
  // keeps it (renewed in place) for the next run that takes the group over.
  if (place.row && place.stamp == check.stamp && place.fn == fn && place.xn == xn && place.app == loc.app &&
      place.cls == loc.cls &&
      (fn == kLocalVarFile ? check.group && place.group == check.group && check.group->rows() == place.row
                           : place.seqn == loc.seqn && place.row->ident() == place.rowid)) {
    if (fn == kClassVarFile) place.appgen = check.appgen;
    return place.row;
  }
  place.row = nullptr;
  // The lookup may make or replace tables: what was asked is asked again.
  check.known = false;
  crbtype* row = vtGetcrb(trans, loc, fn);
  if (!row) return nullptr;
  place.row = row;
  place.app = loc.app;
  place.cls = loc.cls;
  place.seqn = loc.seqn;
  place.fn = fn;
  place.xn = xn;
  place.local = fn == kLocalVarFile;
  // The lookup answers the row of the group the run had when asked (it
  // makes no group); a place without a group never matches.
  place.group = place.local && check.group && check.group->rows() == row ? check.group : nullptr;
  place.rowid = row->ident();
  place.stamp = check.stamp;
  place.appgen = !place.local && check.appok > 0 ? check.appgen : 0;
  return row;
}

// ---------------------------------------------------------------------------
// Field access

namespace {
// Field xn of row, the variables of file fn at loc, converted to t and sub
// (an empty value with no row or no field).
void rowfval(crbtype* row, const locptype& loc, int32_t fn, int16_t xn, ffttype t, short sub, fldval& out) {
  if (!row || xn == 0) {
    noplace(out, t, sub, false);
    return;
  }
  if (ishashfile(fn)) {
    if (xn < 1 || xn > kNumberedLast) {
      if (row->gethashval(&dmclient, loc, xn, t, sub, out)) return;
    } else {
      if (fn != kHashFile) {
        const short dp = row->sethashdp(fn, xn);
        if (sub == 255) sub = dp;
      } else if (sub == 255) {
        const crbfld* f = row->fld(xn);
        sub = f ? f->subtype : 0;
      }
      if (t == fftAnyChar) t = kNumber;
    }
  }
  row->getfval(xn, t, sub, out, 0, &loc);
}
}  // namespace

int16_t vtGetfval(fldfnxn& ref, ffttype t, short sub, fldval& out) {
  return vtGetfval(threadDMvars::current().currtrans, ref, t, sub, out);
}

int16_t vtGetfval(tqtrans* trans, fldfnxn& ref, ffttype t, short sub, fldval& out) {
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  if (!simple(ref, loc, fn, xn)) {
    // Any other notation path is read through its items: resolved against
    // the place the reference was read at, and asked for its value.
    if (tqitemref* item = ref.irefset() ? ref.getitemref() : nullptr) {
      items().value(item, ref.loc, t, sub, nullptr, 0, out, 0);
      return 0;
    }
    noplace(out, t, sub, false);
    return 0;
  }
  if (fn == kConstantFile) {
    out.setconstant(xn);
    if (t != fftAnyChar) out.conv(t, sub == 255 ? 0 : sub);
    return 0;
  }
  if (fn == kEventFile) {
    evparms().getfval(xn, t, sub, out);
    return 0;
  }
  if (noinstance(loc, fn, xn)) {
    noplace(out, t, sub, true);
    setrterror(kErrNoVariableInstance);
    return 0;
  }
  rowfval(vtGetcrb(trans, loc, fn), loc, fn, xn, t, sub, out);
  return 0;
}

bool vtGetlocalfval(tqtrans* trans, const locptype& loc, int16_t xn, ffttype t, short sub, fldval& out) {
  if (!vtPlaintrans(trans)) return false;
  rowfval(localcrb(loc), loc, kLocalVarFile, xn, t, sub, out);
  return true;
}


int16_t vtPutfval(fldfnxn& ref, fldval& v, uchar convert) {
  return vtPutfval(threadDMvars::current().currtrans, ref, v, convert);
}

int16_t vtPutfval(tqtrans* trans, fldfnxn& ref, fldval& v, uchar convert) {
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  if (!simple(ref, loc, fn, xn)) {
    // Any other notation path is assigned through its items.
    if (tqitemref* item = ref.irefset() ? ref.getitemref() : nullptr) items().setvalue(item, ref.loc, v, 0);
    return 0;
  }
  if (fn == kConstantFile || xn == 0) return 0;
  if (fn == kEventFile) {
    evparms().putfval(xn, v);
    return 0;
  }
  if (noinstance(loc, fn, xn)) {
    setrterror(kErrNoVariableInstance);
    return 0;
  }
  crbtype* row = vtGetcrb(trans, loc, fn);
  if (!row) return 0;
  const bool hash = ishashfile(fn);
  if (hash) {
    if (xn < 1 || xn > kNumberedLast) {
      if (row->puthashval(&dmclient, loc, xn, v)) return 0;
    } else if (fn != kHashFile) {
      row->sethashdp(fn, xn);
    }
  }
  row->putfval(xn, v, 0, convert, hash ? 1 : 0, &loc);
  return 0;
}

bool vtGetfvalp(fldfnxn& ref, fldval*& out, uchar forwrite) {
  return vtGetfvalp(threadDMvars::current().currtrans, ref, out, forwrite);
}

bool vtGetfvalp(tqtrans* trans, fldfnxn& ref, fldval*& out, uchar forwrite) {
  out = nullptr;
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  if (!simple(ref, loc, fn, xn) || fn == kConstantFile || xn < 1) return false;
  if (fn == kEventFile) return evparms().getfvalp(xn, out);
  if (noinstance(loc, fn, xn)) {
    setrterror(kErrNoVariableInstance);
    return false;
  }
  crbtype* row = vtGetcrb(trans, loc, fn);
  if (!row) return false;
  row->getfvalp(xn, out, forwrite, &loc);
  return out != nullptr;
}

bool vtGetftyp(fldfnxn& ref, finfotype& info, strxxx* classname) {
  return vtGetftyp(threadDMvars::current().currtrans, ref, info, classname);
}

bool vtGetftyp(tqtrans* trans, fldfnxn& ref, finfotype& info, strxxx* classname) {
  if (classname) classname->clear();
  info = finfotype();
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  if (!simple(ref, loc, fn, xn) || xn < 1) return false;
  if (fn == kConstantFile) {
    info.type = kInteger;
    return true;
  }
  if (fn == kEventFile) {
    evparms().getftyp(xn, info);
    return true;
  }
  rdeftype* def = vtGetffmt(loc, fn, 0);
  if (!def || xn > def->fldcnt()) return false;
  crbtype* row = noinstance(loc, fn, xn) ? nullptr : vtGetcrb(trans, loc, fn);
  if (row) {
    if (ishashfile(fn) && fn != kHashFile && xn <= kNumberedLast) row->sethashdp(fn, xn);
    row->getftyp(loc, xn, info, 0);
  } else {
    def->getfinfo(xn, info);
  }
  if (classname && (info.type == kObject || info.type == fftObjectReference || info.type == kList ||
                    info.type == kRow))
    def->getclass(xn, *classname, 0);
  return true;
}

bool vtGetchain(fldfnxn& ref, fldfnxn& out, uchar follow) {
  return vtGetchain(threadDMvars::current().currtrans, ref, out, follow);
}

bool vtGetchain(tqtrans* trans, fldfnxn& ref, fldfnxn& out, uchar follow) {
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  if (!simple(ref, loc, fn, xn)) {
    out = ref;
    return false;
  }
  if (fn == kEventFile && xn >= 1 && evparms().getchain(xn, out)) return true;
  crbtype* row = noinstance(loc, fn, xn) || fn == kConstantFile ? nullptr : vtGetcrb(trans, loc, fn);
  if (!row || xn < 1 || !row->getchain(loc, xn, out, nullptr)) {
    out.set1(qnil);
    out.set(loc, fn, xn);
    out.chan = ref.chan;
    return false;
  }
  if (follow && chaindepthnow < kChainDepthMax) {
    chaindepthnow++;
    fldfnxn next;
    if (vtGetchain(trans, out, next, 1)) out = next;
    chaindepthnow--;
  }
  return true;
}

bool vtPutchain(fldfnxn& ref, const fldfnxn& target) {
  return vtPutchain(threadDMvars::current().currtrans, ref, target);
}

bool vtPutchain(tqtrans* trans, fldfnxn& ref, const fldfnxn& target) {
  locptype loc;
  int32_t fn = 0;
  int16_t xn = 0;
  if (!simple(ref, loc, fn, xn) || xn < 1 || fn == kConstantFile || noinstance(loc, fn, xn)) return false;
  crbtype* row = vtGetcrb(trans, loc, fn);
  return row && row->putchain(xn, target);
}

// ---------------------------------------------------------------------------
// File classes

bool vtSetfileno(const locptype& loc, int32_t fileno, const strxxx& name, rdeftype* def) {
  tablekey k;
  if (!isfileclass(fileno) || !def || !defkey(loc, fileno, k)) return false;
  short err = 0;
  rdeftype* copy = new (std::nothrow) rdeftype(def, err);
  if (!copy) merror();
  if (err) {
    delete copy;
    return false;
  }
  lockscope g;
  registry& r = reg();
  defentry* e = finddef(k);
  if (!e) {
    sweep();
    defentry& fresh = r.defs[k];
    fresh.def = copy;
    fresh.name = name;
    return true;
  }
  rdeftype* old = e->def;
  const bool samename = e->name.compare(name) == 0;
  e->def = copy;
  e->name = name;
  for (auto it = r.rows.begin(); it != r.rows.end();) {
    auto next = std::next(it);
    if (it->second.over == old) {
      if (samename) {
        it->second.row->changerdef(copy, 0, 0);
        it->second.over = copy;
        countover(old, -1);
        countover(copy, 1);
      } else {
        droprow(it);
      }
    }
    it = next;
  }
  delete old;
  return true;
}

void vtDelfileno(const locptype& loc, int32_t fileno) {
  // A class's variable definitions (the ones it holds in memory) go only
  // with the class itself: a class made later under the same number must
  // read its own. While the class is there they are its, and only the
  // method stacks' copies go.
  tablekey k;
  if (isgroupscope(fileno)) {
    tqappfile* lib = loc.app;
    if (!lib || !openlibs::isopen(lib) || libraries().holdsclass(lib, loc.cls - locptype::kClassBase)) return;
  } else if (!isfileclass(fileno)) {
    return;
  }
  if (!defkey(loc, fileno, k)) return;
  lockscope g;
  registry& r = reg();
  if (auto row = r.rows.find(k); row != r.rows.end()) droprow(row);
  auto it = r.defs.find(k);
  if (it != r.defs.end()) dropdef(it);
}

bool vtNextfile(const locptype& loc, int32_t& fileno) {
  if (!loc.app || !openlibs::isopen(loc.app)) return false;
  lockscope g;
  // The library's tables lie together; the least file class number above
  // fileno among them.
  tablekey from;
  from.kind = kOwnLibrary;
  from.owner = loc.app;
  from.ident = from.cls = from.fn = INT32_MIN;
  int32_t next = 0;
  for (auto it = reg().defs.lower_bound(from); it != reg().defs.end(); ++it) {
    const tablekey& k = it->first;
    if (k.kind != kOwnLibrary || k.owner != loc.app) break;
    if (k.fn > fileno && isfileclass(k.fn) && (next == 0 || k.fn < next)) next = k.fn;
  }
  if (next == 0) return false;
  fileno = next;
  return true;
}

bool vtGetfilename(const locptype& loc, int32_t fileno, strxxx& name) {
  name.clear();
  tablekey k;
  if (!isfileclass(fileno) || !defkey(loc, fileno, k)) return false;
  lockscope g;
  defentry* e = finddef(k);
  if (!e) return false;
  name = e->name;
  return true;
}

// ---------------------------------------------------------------------------
// Ends of owners

namespace {
template <typename P>
void dropwhere(P pred) {
  lockscope g;
  registry& r = reg();
  for (auto it = r.rows.begin(); it != r.rows.end();) {
    auto next = std::next(it);
    if (pred(it->first)) droprow(it);
    it = next;
  }
  for (auto it = r.defs.begin(); it != r.defs.end();) {
    auto next = std::next(it);
    if (pred(it->first)) dropdef(it);
    it = next;
  }
}

// Drops the tables of one owner: they lie together in key order. Its rows go
// first, so that its definitions have no rows over them left to look for.
void dropowner(int32_t kind, const void* owner) {
  lockscope g;
  registry& r = reg();
  tablekey from;
  from.kind = kind;
  from.owner = owner;
  from.ident = from.cls = from.fn = INT32_MIN;
  auto same = [&](const tablekey& k) { return k.kind == kind && k.owner == owner; };
  for (auto it = r.rows.lower_bound(from); it != r.rows.end() && same(it->first);) droprow(it++);
  for (auto it = r.defs.lower_bound(from); it != r.defs.end() && same(it->first);) dropdef(it++);
}
}  // namespace

void vtEndmethod(const tqcSeqn* run) {
  if (!run) return;
  // A run that is still live keeps its group; the groups of one already
  // gone are looked for among all of them.
  int32_t live = 0;
  tqclf** slot = nullptr;
  if (liverun(run, live, slot)) {
    vtEndlivemethod(slot ? *slot : nullptr);
    return;
  }
  dmEndgroups(dmAppLocal(), run, live, false);
}

void vtEndlivemethod(tqclf* group) {
  if (group) dmEndlocalgroup(group);
}

tqclf* vtKeeplivemethod(tqclf* group) { return group ? dmRenewlocalgroup(group) : nullptr; }

void vtGivelocals(tqclf* group, const tqcSeqn* run, int32_t seqnum, tqclf** slot, tqappfile* reqlib) {
  dmGivelocalgroup(group, run, seqnum, slot, reqlib);
}

void vtDroplocals(tqclf* group) { delete group; }

void vtEndinstance(const superinst* inst) {
  // Its instance and task variables: the groups it owns.
  if (!inst) return;
  const int32_t ident = instances().ident(inst);
  for (tqappfile* keylib : {dmAppInst(), dmAppTask()}) dmEndgroups(keylib, inst, ident, ident != 0);
}

void vtClosestack(const tqcSstack* stack) { dmDropbuiltins(stack, false); }

void vtCloseapp(const tqappfile* lib) {
  dropowner(kOwnLibrary, lib);
  dmDropsparegroups();
}

void vtReset() {
  dropwhere([](const tablekey&) { return true; });
  dmDropsparegroups();
  dmDropbuiltins(nullptr, true);
}
