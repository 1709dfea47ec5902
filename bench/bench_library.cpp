// The library store beside SQLite: a library of 1,000 classes and a SQLite
// database of the same classes, doing the same work in the same run.
// A file of its own because it is the only benchmark that pairs the whole
// class store (directory, class rows, methods) with a peer.
//
// The classes: 1,000 classes of six types (code, window, report, object,
// task, schema), named as a library names them ("wCustomerEdit"). Each holds
// the same 24 methods of 10 lines (240 lines) in group 0, the size of a
// middling code class: methods with a parameter and two local variables
// that test, loop and set three class variables. The lines are built once
// from text by the script builder. Native: one record per class in the
// library file, its class row (HA11) holding the methods and variables.
// SQLite: a table of classes (number, name, description, type, flags,
// dates, the class row without its methods) with an index on the name
// without regard to case, and a table of methods keyed by (class, group,
// method) with one row per method (name, flags, lines, local variables,
// description, order).
//
//   OpenList    Native: open the library and list every class's number,
//               name and type in name order through classdir::next, then
//               close it (the open's check of the name index reads each
//               class record once and keeps its number, name, type and
//               flags; the listing steps work from that). SQLite: open the database, set its pragmas,
//               SELECT number, name, type ORDER BY name through the name
//               index, close it. OpenOnly: the same without the listing.
//   FindName    Native: classdir::find of a name (no class loaded, so the
//               name index is searched; the index alone is read, each
//               class's name and type taken from what the open kept). SQLite: a prepared SELECT number,
//               type WHERE name = ? COLLATE NOCASE. The names in a shuffled
//               order, one per iteration.
//   FindNumber  Native: classdir::getname and getty of a number. SQLite: a
//               prepared SELECT name, type WHERE number = ?.
//   LoadClass   The class's 24 methods from the file into the method store
//               and each read out as a method record (getseqnrec1). Native:
//               release the class and drop its class row from the class
//               array, so that the load reads its record, decodes the class
//               row and fills the method store. SQLite: SELECT the class row
//               and decode it, SELECT the 24 method rows ordered by number
//               and fill a class of an in-memory library with them (the same
//               method store, the same variables), then the same 24
//               getseqnrec1. Both end with the same objects in memory.
//               LoadClass_NativeCachedRow: release only, so the class row
//               already in the class array is decoded again (no read).
//               ReadHeldClass: only the 24 getseqnrec1 of a class already
//               held, the part both sides share.
//   Paired*     OpenList and FindName timed turn about in one run, so that
//               both sides of their ratio see the same machine speed.
//   SaveClass   One method's lines changed in the method store (setseqnrec,
//               alternating between two versions), then written. Native:
//               tqappfileStd::save: the class row rebuilt from the method
//               store and written into the class record with its new date,
//               in one transaction of the data file engine. SQLite: in one
//               transaction, UPDATE the method's lines and the class row's
//               date.
//
// Durability and locking: the native library is opened single-user; each
// commit writes a rollback journal, syncs it and its folder, writes and
// syncs the data file, and empties and syncs the journal (four fsyncs).
// SQLite runs with locking_mode=EXCLUSIVE, journal_mode=DELETE (in
// exclusive mode SQLite keeps the journal file and zeroes its header
// instead of deleting it) and synchronous=FULL: it syncs the journal's
// records, then its header, then the database, then the zeroed journal
// (four fdatasyncs). An open and close write nothing to either file (the
// native open's check of the library only reads it). Both files lie in one
// new folder under the temporary folder (TMPDIR). Caches: the data file
// engine's 4,096 blocks of 512 bytes (2 MB) against SQLite's default
// 2,000 kB; both warm, except that an open starts with empty caches on both
// sides. The data manager that holds our cache is made once for the run, as
// the program makes it once (a closed library's blocks leave it); SQLite
// initialises itself once too.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/benchengine.h"
#include "bench/benchpair.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "data/dmanager.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"

#include <sqlite3.h>

namespace {

namespace fs = std::filesystem;

constexpr int kClasses = 1000;
constexpr short kMethods = 24;
constexpr int kLinesPerMethod = 10;
constexpr short kChanged = 11;  // the method the save changes

// ---------------------------------------------------------------------------
// The classes, the same for both sides

struct classinfo {
  std::string name;
  fmtty type = 0;
  int32_t number = 0;  // in the library (and the database)
};

std::vector<classinfo> makeclasses() {
  static const char* const nouns[] = {
      "Customer", "Invoice", "Order",    "Product",  "Supplier", "Payment", "Account",  "Contact",  "Address",
      "Employee", "Project", "Task",     "Stock",    "Warehouse", "Shipment", "Quote",  "Ledger",   "Journal",
      "Budget",   "Report",  "Tax",      "Currency", "Discount", "Price",   "Category", "Region",   "User",
      "Session",  "Audit",   "Setting",  "Message",  "Document", "Calendar", "Booking"};
  static const char* const suffixes[] = {"", "List", "Edit", "Lookup", "Summary"};
  static const std::pair<char, fmtty> kinds[] = {{'c', kFmtCode},   {'w', kFmtWindow}, {'r', kFmtReport},
                                                 {'o', kFmtObject}, {'t', kFmtTask},   {'s', kFmtSchema}};
  std::vector<classinfo> all;
  for (const auto& [prefix, type] : kinds)
    for (const char* noun : nouns)
      for (const char* suffix : suffixes) all.push_back({std::string(1, prefix) + noun + suffix, type, 0});
  std::mt19937 rng(20261217);
  std::shuffle(all.begin(), all.end(), rng);
  all.resize(kClasses);
  return all;
}

const char* const kMethodNames[kMethods] = {
    "$construct", "$destruct", "$load",    "$save",     "$validate", "$refresh", "$print",   "$total",
    "$discount",  "$taxes",    "$convert", "$round",    "$select",   "$deselect", "$insert", "$update",
    "$delete",    "$find",     "$next",    "$previous", "$first",    "$last",     "$export", "$import"};

// Method i: a parameter pn and locals lt and li; k changes one constant
// (the second version the save writes).
std::string methodtext(int i, int k) {
  const std::string n = std::to_string(i);
  return "if pn>" + n + "\rset lt to pn*" + std::to_string(i + 2 + k) + "\relse\rset lt to cv_total-" + n +
         "\rend if\rfor li from 1 to pn step 1\rset cv_count to cv_count+li*" + std::to_string(i + 1) +
         "\rend for\rset cv_total to cv_total+lt\rreturn lt";
}

struct methodset {
  std::vector<instfmt::storedmethod> methods;
  std::vector<uchar> changed;  // the second version of method kChanged's lines
  std::unique_ptr<rdeftype> cvars;
  bool ok = false;
};

rdeftype* localsdef() {
  short err = 0;
  auto* d = new rdeftype(err);
  const char* const names[] = {"pn", "lt", "li"};
  for (short n = 1; n <= 3; ++n) {
    d->setname(n, str255(names[n - 1], kCsetNative));
    finfotype info;
    info.type = kNumber;
    d->setfinfo(n, info);
    d->setparmno(n, n == 1 ? 1 : 0, 0);
  }
  return d;
}

// Builds method text against the engine's class; false when it fails.
bool buildmethod(benchengine::engine& e, const std::string& text, seqnrec1& out) {
  seqnrec source;
  source.locvars = localsdef();
  fmtref temp;
  str255 message;
  if (instfmt::buildscript(&e.lib, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                           static_cast<int32_t>(text.size()), temp, message, &e.ref, &source, nullptr, 0, 0) != 0)
    return false;
  instfmt built(temp);
  const bool got = built.getseqnrec1(0, 0, out);
  instfmt::release(temp);
  return got && out.getccnt() == kLinesPerMethod;
}

const methodset& methods() {
  static const methodset set = [] {
    methodset s;
    static benchengine::engine e({{"cv_count", kNumber}, {"cv_total", kNumber}, {"cv_text", kCharacter}});
    if (!e.ready) return s;
    for (int i = 0; i < kMethods; ++i) {
      seqnrec1 rec;
      if (!buildmethod(e, methodtext(i, 0), rec)) return s;
      instfmt::storedmethod m;
      m.name.set(kMethodNames[i], kCsetNative);
      m.lines.assign(rec.bytes(), rec.bytes() + rec.getsize());
      short err = 0;
      m.locals = std::make_shared<rdeftype>(rec.locvars, err);
      if (err) return s;
      m.desc.set(("works on the class's " + std::string(kMethodNames[i] + 1)).c_str(), kCsetNative);
      s.methods.push_back(std::move(m));
      if (i == kChanged) {
        seqnrec1 other;
        if (!buildmethod(e, methodtext(i, 1), other)) return s;
        s.changed.assign(other.bytes(), other.bytes() + other.getsize());
      }
    }
    rdeftype* cv = instfmt(e.ref).getvardef(121);
    if (!cv) return s;
    short err = 0;
    s.cvars = std::make_unique<rdeftype>(cv, err);
    s.ok = err == 0 && s.changed != s.methods[kChanged].lines;
    return s;
  }();
  return set;
}

std::vector<uchar> rowbytes(crbtype* row) {
  handle h;
  std::vector<uchar> out;
  if (appfmt::getfmthan(row, h) && h.used() > 0) out.assign(h.data(), h.data() + h.used());
  return out;
}

// The class row without its methods: what the database keeps in the class
// table (the methods have a table of their own).
std::vector<uchar> rowwithoutmethods(crbtype* row) {
  const std::vector<uchar> bytes = rowbytes(row);
  crbtype* copy = nullptr;
  if (appfmt::fmtcrb(bytes.data(), static_cast<int32_t>(bytes.size()), copy) != 0) return {};
  std::unique_ptr<crbtype> owned(copy);
  short err = 0;
  appfmt fmt(copy, 0, nullptr, &err);
  fmt.getfvalp(kFmtColMethods, 1)->setempty(kList, 0);
  fmt.getfvalp(kFmtColMethodIndex, 1)->setempty(kBinary, 0);
  return rowbytes(copy);
}

// The size of a file in kilobytes (0 when it cannot be had).
double filekb(const std::string& path) {
  std::error_code ec;
  const auto n = fs::file_size(path, ec);
  return ec ? 0.0 : static_cast<double>(n) / 1024.0;
}

std::vector<uchar> rdefbytes(rdeftype* def) {
  std::vector<uchar> out;
  if (!def) return out;
  out.resize(static_cast<size_t>(def->getdisklen()));
  if (!out.empty()) def->todisk(out.data());
  return out;
}

// ---------------------------------------------------------------------------
// The files

struct files {
  std::string folder, library, database;
  std::vector<classinfo> classes;
  std::vector<std::vector<uchar>> sqlrows;  // per class: the row without methods
  size_t target = 0;                        // the code class loaded and saved
  bool ok = false;
};

bool makelibrary(files& f) {
  const methodset& ms = methods();
  tqappfileStd lib;
  uchar converted = 0;
  if (lib.create(str255(f.library.c_str(), kCsetPlatform), filevref_struct{}, 0, converted) != 0) return false;
  classdir dir(&lib);
  for (classinfo& c : f.classes) {
    if (dir.insert(str255(c.name.c_str(), kCsetNative), c.type, c.number) != 0) return false;
    const fmtref ref{&lib, c.number};
    instfmt view(ref);
    view.setgroup(0, ms.methods, {});
    // The name index is built as the class's first use by name builds it,
    // and stored with the class.
    if (view.fastfindname(0, ms.methods.back().name) != kMethods - 1) return false;
    if (view.setvardef(121, ms.cvars.get()) != 0) return false;
    if (lib.save(c.number, nullptr) != 0) return false;
    std::shared_ptr<crbtype> row;
    if (!aparr().findfmthan(&lib, c.number, &row) || !row) return false;
    f.sqlrows.push_back(rowwithoutmethods(row.get()));
    if (f.sqlrows.back().empty()) return false;
    lib.release(c.number);
    aparr().delfmthan(&lib, c.number, 0);
  }
  lib.close();
  return true;
}

bool sqlexec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The pragmas of every connection: exclusive, rollback journal, a sync at
// each commit.
bool sqlsetup(sqlite3* db) {
  return sqlexec(db, "PRAGMA locking_mode=EXCLUSIVE") && sqlexec(db, "PRAGMA journal_mode=DELETE") &&
         sqlexec(db, "PRAGMA synchronous=FULL");
}

bool makedatabase(files& f) {
  const methodset& ms = methods();
  sqlite3* db = nullptr;
  if (sqlite3_open(f.database.c_str(), &db) != SQLITE_OK) return false;
  bool ok = sqlsetup(db) &&
            sqlexec(db,
                    "CREATE TABLE classes(number INTEGER PRIMARY KEY, name TEXT NOT NULL, description TEXT,"
                    " type INTEGER, flags INTEGER, created INTEGER, changed INTEGER, superclass TEXT, row BLOB)") &&
            sqlexec(db, "CREATE INDEX classes_name ON classes(name COLLATE NOCASE)") &&
            sqlexec(db,
                    "CREATE TABLE methods(class INTEGER, grp INTEGER, method INTEGER, name TEXT, flags INTEGER,"
                    " lines BLOB, locals BLOB, description TEXT, ord INTEGER, PRIMARY KEY(class, grp, method))") &&
            sqlexec(db, "BEGIN");
  sqlite3_stmt* cls = nullptr;
  sqlite3_stmt* meth = nullptr;
  ok = ok &&
       sqlite3_prepare_v2(db, "INSERT INTO classes VALUES(?1, ?2, '', ?3, 0, ?4, ?4, NULL, ?5)", -1, &cls, nullptr) ==
           SQLITE_OK &&
       sqlite3_prepare_v2(db, "INSERT INTO methods VALUES(?1, 0, ?2, ?3, ?4, ?5, ?6, ?7, ?8)", -1, &meth, nullptr) ==
           SQLITE_OK;
  std::vector<std::vector<uchar>> locals;
  for (const auto& m : ms.methods) locals.push_back(rdefbytes(m.locals.get()));
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  for (size_t i = 0; ok && i < f.classes.size(); ++i) {
    const classinfo& c = f.classes[i];
    sqlite3_bind_int(cls, 1, c.number);
    sqlite3_bind_text(cls, 2, c.name.data(), static_cast<int>(c.name.size()), SQLITE_STATIC);
    sqlite3_bind_int(cls, 3, c.type);
    sqlite3_bind_int64(cls, 4, now);
    sqlite3_bind_blob(cls, 5, f.sqlrows[i].data(), static_cast<int>(f.sqlrows[i].size()), SQLITE_STATIC);
    ok = sqlite3_step(cls) == SQLITE_DONE;
    sqlite3_reset(cls);
    for (int k = 0; ok && k < kMethods; ++k) {
      const instfmt::storedmethod& m = ms.methods[static_cast<size_t>(k)];
      sqlite3_bind_int(meth, 1, c.number);
      sqlite3_bind_int(meth, 2, k);
      sqlite3_bind_text(meth, 3, m.name.view().data(), static_cast<int>(m.name.len()), SQLITE_STATIC);
      sqlite3_bind_int(meth, 4, m.flags);
      sqlite3_bind_blob(meth, 5, m.lines.data(), static_cast<int>(m.lines.size()), SQLITE_STATIC);
      const std::vector<uchar>& loc = locals[static_cast<size_t>(k)];
      sqlite3_bind_blob(meth, 6, loc.data(), static_cast<int>(loc.size()), SQLITE_STATIC);
      sqlite3_bind_text(meth, 7, m.desc.view().data(), static_cast<int>(m.desc.len()), SQLITE_STATIC);
      sqlite3_bind_int(meth, 8, m.order);
      ok = sqlite3_step(meth) == SQLITE_DONE;
      sqlite3_reset(meth);
    }
  }
  sqlite3_finalize(cls);
  sqlite3_finalize(meth);
  ok = ok && sqlexec(db, "COMMIT");
  sqlite3_close(db);
  return ok;
}

files& made() {
  static files f = [] {
    files out;
    if (!methods().ok) return out;
    std::string tmpl = (fs::temp_directory_path() / "bench-library-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return out;
    out.folder = tmpl;
    out.library = out.folder + "/classes.lbs";
    out.database = out.folder + "/classes.db";
    out.classes = makeclasses();
    if (!makelibrary(out)) return out;
    if (!makedatabase(out)) return out;
    // A code class from the middle of the numbers.
    out.target = kClasses / 2;
    while (out.target < out.classes.size() && out.classes[out.target].type != kFmtCode) ++out.target;
    out.ok = out.target < out.classes.size();
    return out;
  }();
  return f;
}

// ---------------------------------------------------------------------------
// The open library and database that the finds, loads and saves share (an
// open of either for itself closes them first: both are exclusive). Never
// destroyed by the program's end: the cleanup closes them first.

struct shared {
  std::unique_ptr<tqappfileStd> lib;
  sqlite3* db = nullptr;
};

shared& opened() {
  static shared* s = new shared;
  return *s;
}

void closeshared() {
  shared& s = opened();
  s.lib.reset();
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
}

// At the program's end: the shared files closed and the folder removed.
// Made after the files, so it goes before the engine it closes them with.
struct cleanup {
  std::string folder;
  ~cleanup() {
    closeshared();
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
  }
};

// The data manager for the whole run, as a running program has it (its
// startup library stays open): an open of a library makes no manager of
// its own, as an open of a database makes no SQLite library of its own
// (SQLite initialises itself once).
struct heldmanager {
  tqclient* client = nullptr;
  heldmanager() { dmConnect(client); }
  ~heldmanager() {
    if (client) dmDisconnect(client);
  }
  heldmanager(const heldmanager&) = delete;
  heldmanager& operator=(const heldmanager&) = delete;
};

files& ready() {
  files& f = made();
  // Made before the cleanup, so that it goes after the files are closed.
  static heldmanager manager;
  static cleanup atend{f.folder};
  return f;
}

tqappfileStd* sharedlib() {
  shared& s = opened();
  if (!s.lib && ready().ok) {
    auto lib = std::make_unique<tqappfileStd>();
    uchar converted = 0;
    if (lib->open(str255(ready().library.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, converted) == 0)
      s.lib = std::move(lib);
  }
  return s.lib.get();
}

// The lookup order: every class once, shuffled.
const std::vector<size_t>& lookuporder() {
  static const std::vector<size_t> order = [] {
    std::vector<size_t> o(kClasses);
    for (size_t i = 0; i < o.size(); ++i) o[i] = i;
    std::mt19937 rng(4242);
    std::shuffle(o.begin(), o.end(), rng);
    return o;
  }();
  return order;
}

std::string upper(std::string_view s, size_t n) {
  std::string out(s.substr(0, std::min(n, s.size())));
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// ---------------------------------------------------------------------------
// Native

void BM_OpenOnly_Native(benchmark::State& state) {
  if (!ready().ok) return state.SkipWithError("no library");
  closeshared();
  const str255 path(ready().library.c_str(), kCsetPlatform);
  for (auto _ : state) {
    tqappfileStd lib;
    uchar converted = 0;
    if (lib.open(path, filevref_struct{}, 0, 0, 0, converted) != 0) return state.SkipWithError("open failed");
    lib.close();
  }
}

// Opens the library, lists every class's number, name and type in name
// order and closes it; false when the open fails. listed and ordered tell
// what the listing found.
bool openlistnative(const str255& path, int& listed, bool& ordered) {
  tqappfileStd lib;
  uchar converted = 0;
  if (lib.open(path, filevref_struct{}, 0, 0, 0, converted) != 0) return false;
  classdir dir(&lib);
  int32_t number = 0;
  str255 name;
  fmtty type = 0;
  std::string last;
  listed = 0;
  int64_t sum = 0;
  while (dir.next(number, &name, type, 1, 0)) {
    ++listed;
    sum += number + type + name.len();
    // The name index orders by the first 12 characters in upper case.
    std::string key = upper(name.view(), 12);
    ordered = ordered && key >= last;
    last = std::move(key);
  }
  benchmark::DoNotOptimize(sum);
  lib.close();
  return true;
}

void BM_OpenList_Native(benchmark::State& state) {
  if (!ready().ok) return state.SkipWithError("no library");
  closeshared();
  const str255 path(ready().library.c_str(), kCsetPlatform);
  int listed = 0;
  bool ordered = true;
  for (auto _ : state)
    if (!openlistnative(path, listed, ordered)) return state.SkipWithError("open failed");
  if (listed != kClasses || !ordered)
    state.SkipWithError(("listed " + std::to_string(listed) + (ordered ? "" : " out of order")).c_str());
  state.counters["file_kB"] = filekb(ready().library);
  state.SetItemsProcessed(state.iterations() * kClasses);
}

// The names of the classes in the lookup order.
std::vector<str255> lookupnames() {
  std::vector<str255> names;
  for (size_t i : lookuporder()) names.emplace_back(ready().classes[i].name.c_str(), kCsetNative);
  return names;
}

// Finds the k-th name of the lookup order; false when it finds another class.
bool findnative(classdir& dir, const std::vector<str255>& names, size_t k) {
  int32_t number = 0;
  fmtty type = 0;
  const classinfo& c = ready().classes[lookuporder()[k]];
  return dir.find(names[k], number, type, 1, 0) && number == c.number && type == c.type;
}

void BM_FindName_Native(benchmark::State& state) {
  tqappfileStd* lib = sharedlib();
  if (!lib) return state.SkipWithError("no library");
  const std::vector<str255> names = lookupnames();
  classdir dir(lib);
  size_t i = 0;
  int wrong = 0;
  for (auto _ : state)
    if (!findnative(dir, names, i++ % names.size())) ++wrong;
  if (wrong) state.SkipWithError(("wrong finds: " + std::to_string(wrong)).c_str());
}

void BM_FindNumber_Native(benchmark::State& state) {
  tqappfileStd* lib = sharedlib();
  if (!lib) return state.SkipWithError("no library");
  const files& f = ready();
  classdir dir(lib);
  size_t i = 0;
  int wrong = 0;
  for (auto _ : state) {
    const classinfo& c = f.classes[lookuporder()[i++ % kClasses]];
    str255 name;
    fmtty type = 0;
    dir.getname(c.number, name);
    dir.getty(c.number, type);
    if (type != c.type || name.len() != c.name.size()) ++wrong;
  }
  if (wrong) state.SkipWithError(("wrong finds: " + std::to_string(wrong)).c_str());
}

// Reads every method of a class out of the method store as a method record;
// the total of their sizes and line counts.
int64_t readmethods(const fmtref& ref) {
  instfmt view(ref);
  int64_t sum = 0;
  for (short m = 0; m < kMethods; ++m) {
    seqnrec1 rec;
    if (view.getseqnrec1(0, m, rec)) sum += rec.getsize() + rec.getccnt();
  }
  return sum;
}

int64_t expectedsum() {
  int64_t sum = 0;
  for (const auto& m : methods().methods) sum += static_cast<int64_t>(m.lines.size()) + kLinesPerMethod;
  return sum;
}

void loadnative(benchmark::State& state, bool dropRow) {
  tqappfileStd* lib = sharedlib();
  if (!lib) return state.SkipWithError("no library");
  const int32_t n = ready().classes[ready().target].number;
  const fmtref ref{lib, n};
  const int64_t want = expectedsum();
  int64_t got = 0;
  for (auto _ : state) {
    lib->release(n);
    if (dropRow) aparr().delfmthan(lib, n, 0);
    got = readmethods(ref);
  }
  if (got != want) state.SkipWithError(("read " + std::to_string(got) + " of " + std::to_string(want)).c_str());
}

// The part of each load that is the same on both sides: the 24 methods read
// out of a class already held in the method store.
void BM_ReadHeldClass(benchmark::State& state) {
  tqappfileStd* lib = sharedlib();
  if (!lib) return state.SkipWithError("no library");
  const fmtref ref{lib, ready().classes[ready().target].number};
  const int64_t want = expectedsum();
  int64_t got = 0;
  for (auto _ : state) got = readmethods(ref);
  if (got != want) state.SkipWithError(("read " + std::to_string(got) + " of " + std::to_string(want)).c_str());
}

void BM_LoadClass_Native(benchmark::State& state) { loadnative(state, true); }
void BM_LoadClass_NativeCachedRow(benchmark::State& state) { loadnative(state, false); }

// Stores lines as method kChanged of a class held in the method store.
bool changemethod(const fmtref& ref, const std::vector<uchar>& lines) {
  instfmt view(ref);
  view.setsqnum(0, kChanged);
  seqnrec rec;
  if (!rec.setlines(lines.data(), static_cast<int32_t>(lines.size()))) return false;
  return view.setseqnrec(rec, 0) == 0;
}

std::vector<uchar> methodlines(const fmtref& ref, short m) {
  std::vector<instfmt::storedmethod> all;
  std::vector<uchar> index;
  instfmt(ref).getgroup(0, all, index);
  return m < static_cast<short>(all.size()) ? all[static_cast<size_t>(m)].lines : std::vector<uchar>{};
}

void BM_SaveClass_Native(benchmark::State& state) {
  tqappfileStd* lib = sharedlib();
  if (!lib) return state.SkipWithError("no library");
  const methodset& ms = methods();
  const int32_t n = ready().classes[ready().target].number;
  const fmtref ref{lib, n};
  int64_t round = 0;
  short err = 0;
  for (auto _ : state) {
    const std::vector<uchar>& lines = ++round % 2 ? ms.changed : ms.methods[kChanged].lines;
    if (!changemethod(ref, lines)) err = -1;
    if (!err) err = lib->save(n, nullptr);
    if (err) break;
  }
  if (err) return state.SkipWithError(("save failed: " + std::to_string(err)).c_str());
  // Read back from the file: the last lines written.
  lib->release(n);
  aparr().delfmthan(lib, n, 0);
  const std::vector<uchar>& last = round % 2 ? ms.changed : ms.methods[kChanged].lines;
  if (methodlines(ref, kChanged) != last) state.SkipWithError("the saved method does not read back");
  // Left as it was made.
  changemethod(ref, ms.methods[kChanged].lines);
  lib->save(n, nullptr);
}


// ---------------------------------------------------------------------------
// SQLite


sqlite3* shareddb() {
  shared& s = opened();
  if (!s.db && ready().ok) {
    sqlite3* db = nullptr;
    if (sqlite3_open(ready().database.c_str(), &db) == SQLITE_OK && sqlsetup(db))
      s.db = db;
    else
      sqlite3_close(db);
  }
  return s.db;
}

struct statement {
  sqlite3_stmt* s = nullptr;
  statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) s = nullptr;
  }
  ~statement() { sqlite3_finalize(s); }
  statement(const statement&) = delete;
  statement& operator=(const statement&) = delete;
  // Runs a statement that returns no rows; true when done.
  bool run() {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
  }
};

void BM_OpenOnly_SQLite(benchmark::State& state) {
  if (!ready().ok) return state.SkipWithError("no database");
  closeshared();
  for (auto _ : state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ready().database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK || !sqlsetup(db)) {
      sqlite3_close(db);
      return state.SkipWithError("open failed");
    }
    // The schema is read at the first statement: one that reads it.
    const bool schema = sqlexec(db, "SELECT 1 FROM classes LIMIT 0");
    sqlite3_close(db);
    if (!schema) return state.SkipWithError("no classes table");
  }
}

// Opens the database, sets its pragmas, lists every class's number, name
// and type in name order through the name index and closes it; false when
// the open fails.
bool openlistsqlite(int& listed, bool& ordered) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(ready().database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK || !sqlsetup(db)) {
    sqlite3_close(db);
    return false;
  }
  {
    statement list(db, "SELECT number, name, type FROM classes ORDER BY name COLLATE NOCASE");
    listed = 0;
    int64_t sum = 0;
    std::string last;
    while (list.s && sqlite3_step(list.s) == SQLITE_ROW) {
      ++listed;
      str255 name(static_cast<short>(sqlite3_column_bytes(list.s, 1)),
                  reinterpret_cast<const char*>(sqlite3_column_text(list.s, 1)), kCsetNative);
      sum += sqlite3_column_int(list.s, 0) + sqlite3_column_int(list.s, 2) + name.len();
      std::string key = upper(name.view(), 255);
      ordered = ordered && key >= last;
      last = std::move(key);
    }
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
  return true;
}

void BM_OpenList_SQLite(benchmark::State& state) {
  if (!ready().ok) return state.SkipWithError("no database");
  closeshared();
  int listed = 0;
  bool ordered = true;
  for (auto _ : state)
    if (!openlistsqlite(listed, ordered)) return state.SkipWithError("open failed");
  if (listed != kClasses || !ordered)
    state.SkipWithError(("listed " + std::to_string(listed) + (ordered ? "" : " out of order")).c_str());
  state.counters["file_kB"] = filekb(ready().database);
  state.SetItemsProcessed(state.iterations() * kClasses);
}

// Finds the k-th class of the lookup order by name; false when the row is
// not that class's.
bool findsqlite(sqlite3_stmt* find, size_t k) {
  const classinfo& c = ready().classes[lookuporder()[k]];
  sqlite3_bind_text(find, 1, c.name.data(), static_cast<int>(c.name.size()), SQLITE_STATIC);
  const bool ok = sqlite3_step(find) == SQLITE_ROW && sqlite3_column_int(find, 0) == c.number &&
                  sqlite3_column_int(find, 1) == c.type;
  sqlite3_reset(find);
  return ok;
}

constexpr const char* kFindNameSQL = "SELECT number, type FROM classes WHERE name = ?1 COLLATE NOCASE";

void BM_FindName_SQLite(benchmark::State& state) {
  sqlite3* db = shareddb();
  if (!db) return state.SkipWithError("no database");
  statement find(db, kFindNameSQL);
  size_t i = 0;
  int wrong = 0;
  for (auto _ : state)
    if (!findsqlite(find.s, i++ % kClasses)) ++wrong;
  if (wrong) state.SkipWithError(("wrong finds: " + std::to_string(wrong)).c_str());
}

void BM_FindNumber_SQLite(benchmark::State& state) {
  sqlite3* db = shareddb();
  if (!db) return state.SkipWithError("no database");
  const files& f = ready();
  statement find(db, "SELECT name, type FROM classes WHERE number = ?1");
  size_t i = 0;
  int wrong = 0;
  for (auto _ : state) {
    const classinfo& c = f.classes[lookuporder()[i++ % kClasses]];
    sqlite3_bind_int(find.s, 1, c.number);
    if (sqlite3_step(find.s) != SQLITE_ROW) {
      ++wrong;
    } else {
      str255 name(static_cast<short>(sqlite3_column_bytes(find.s, 0)),
                  reinterpret_cast<const char*>(sqlite3_column_text(find.s, 0)), kCsetNative);
      if (sqlite3_column_int(find.s, 1) != c.type || name.len() != c.name.size()) ++wrong;
    }
    sqlite3_reset(find.s);
  }
  if (wrong) state.SkipWithError(("wrong finds: " + std::to_string(wrong)).c_str());
}

// The class store's in-memory library that the database's classes are
// read into (the same method store the native library fills).
tqappfile& memorylibrary() {
  static tqappfile lib;
  return lib;
}

struct sqlloader {
  statement row, list;
  explicit sqlloader(sqlite3* db)
      : row(db, "SELECT name, type, row FROM classes WHERE number = ?1"),
        list(db,
             "SELECT method, name, flags, lines, locals, description, ord FROM methods"
             " WHERE class = ?1 AND grp = 0 ORDER BY method") {}
  bool ok() const { return row.s && list.s; }

  // Reads class n into the in-memory library as class n: its class row
  // decoded, its class variables and its methods into the method store.
  bool load(int32_t n) {
    tqappfile& mem = memorylibrary();
    const fmtref ref{&mem, n};
    sqlite3_bind_int(row.s, 1, n);
    if (sqlite3_step(row.s) != SQLITE_ROW) {
      sqlite3_reset(row.s);
      return false;
    }
    const str255 name(static_cast<short>(sqlite3_column_bytes(row.s, 0)),
                      reinterpret_cast<const char*>(sqlite3_column_text(row.s, 0)), kCsetNative);
    const short type = static_cast<short>(sqlite3_column_int(row.s, 1));
    crbtype* decoded = nullptr;
    const short err = appfmt::fmtcrb(static_cast<const uchar*>(sqlite3_column_blob(row.s, 2)),
                                     sqlite3_column_bytes(row.s, 2), decoded);
    sqlite3_reset(row.s);
    if (err) return false;
    std::unique_ptr<crbtype> classrow(decoded);
    if (instfmt::newclass(&mem, n, type, name) != 0) return false;
    instfmt view(ref);
    short e = 0;
    appfmt fmt(classrow.get(), 0, &mem, &e);
    fldval* cv = fmt.getfvalp(kFmtColCvars, 0);
    rdeftype* def = cv == nullptr || cv->isnull() || cv->isempty() ? nullptr : cv->getrdef(0, 1);
    if (def != nullptr && def->fldcnt() > 0) view.setvardef(121, def);
    std::vector<instfmt::storedmethod> methods;
    methods.reserve(kMethods);
    sqlite3_bind_int(list.s, 1, n);
    while (sqlite3_step(list.s) == SQLITE_ROW) {
      instfmt::storedmethod& m = methods.emplace_back();
      m.name.set(reinterpret_cast<const char*>(sqlite3_column_text(list.s, 1)),
                 static_cast<short>(sqlite3_column_bytes(list.s, 1)), kCsetNative);
      m.flags = sqlite3_column_int(list.s, 2);
      const auto* lines = static_cast<const uchar*>(sqlite3_column_blob(list.s, 3));
      m.lines.assign(lines, lines + sqlite3_column_bytes(list.s, 3));
      if (const int len = sqlite3_column_bytes(list.s, 4); len > 0) {
        short le = 0;
        auto locals = std::make_shared<rdeftype>(static_cast<const uchar*>(sqlite3_column_blob(list.s, 4)), len, le);
        if (!le) m.locals = std::move(locals);
      }
      m.desc.set(reinterpret_cast<const char*>(sqlite3_column_text(list.s, 5)),
                 static_cast<short>(sqlite3_column_bytes(list.s, 5)), kCsetNative);
      m.order = sqlite3_column_int(list.s, 6);
    }
    sqlite3_reset(list.s);
    view.setgroup(0, std::move(methods), {});
    view.setaltered(false);
    return true;
  }
};

void BM_LoadClass_SQLite(benchmark::State& state) {
  sqlite3* db = shareddb();
  if (!db) return state.SkipWithError("no database");
  sqlloader loader(db);
  if (!loader.ok()) return state.SkipWithError("statements do not prepare");
  const int32_t n = ready().classes[ready().target].number;
  const fmtref ref{&memorylibrary(), n};
  const int64_t want = expectedsum();
  int64_t got = 0;
  bool failed = false;
  for (auto _ : state) {
    instfmt::release(ref);
    if (!loader.load(n)) failed = true;
    got = readmethods(ref);
  }
  if (failed || got != want)
    state.SkipWithError(("read " + std::to_string(got) + " of " + std::to_string(want)).c_str());
  instfmt::release(ref);
}

void BM_SaveClass_SQLite(benchmark::State& state) {
  sqlite3* db = shareddb();
  if (!db) return state.SkipWithError("no database");
  const methodset& ms = methods();
  sqlloader loader(db);
  const int32_t n = ready().classes[ready().target].number;
  const fmtref ref{&memorylibrary(), n};
  instfmt::release(ref);
  if (!loader.ok() || !loader.load(n)) return state.SkipWithError("the class does not load");
  statement begin(db, "BEGIN"), commit(db, "COMMIT"), rollback(db, "ROLLBACK");
  statement method(db, "UPDATE methods SET lines = ?1 WHERE class = ?2 AND grp = 0 AND method = ?3");
  statement date(db, "UPDATE classes SET changed = ?1 WHERE number = ?2");
  if (!begin.s || !commit.s || !method.s || !date.s) return state.SkipWithError("statements do not prepare");
  int64_t round = 0;
  bool failed = false;
  for (auto _ : state) {
    const std::vector<uchar>& lines = ++round % 2 ? ms.changed : ms.methods[kChanged].lines;
    if (!changemethod(ref, lines) || !begin.run()) {
      failed = true;
      break;
    }
    sqlite3_bind_blob(method.s, 1, lines.data(), static_cast<int>(lines.size()), SQLITE_STATIC);
    sqlite3_bind_int(method.s, 2, n);
    sqlite3_bind_int(method.s, 3, kChanged);
    sqlite3_bind_int64(date.s, 1, static_cast<int64_t>(std::time(nullptr)));
    sqlite3_bind_int(date.s, 2, n);
    if (!method.run() || sqlite3_changes(db) != 1 || !date.run() || !commit.run()) {
      rollback.run();
      failed = true;
      break;
    }
    instfmt(ref).setaltered(false);
  }
  if (failed) return state.SkipWithError("the update failed");
  // Read back from the database: the last lines written.
  instfmt::release(ref);
  const std::vector<uchar>& last = round % 2 ? ms.changed : ms.methods[kChanged].lines;
  if (!loader.load(n) || methodlines(ref, kChanged) != last)
    state.SkipWithError("the saved method does not read back");
  instfmt::release(ref);
}


// ---------------------------------------------------------------------------
// The pairs timed turn about in one run (bench/benchpair.h)

// Open and list: one batch opens, lists the 1,000 classes in name order and
// closes, on each side as BM_OpenList_Native and BM_OpenList_SQLite do
// (both start every batch with empty caches of their own; the files are in
// the system's page cache on both sides); 30 batches a side.
void BM_PairedOpenList(benchmark::State& state) {
  if (!ready().ok) return state.SkipWithError("no files");
  closeshared();
  const str255 path(ready().library.c_str(), kCsetPlatform);
  int ours = 0, theirs = 0;
  bool oursordered = true, theirsordered = true;
  if (benchpair::alternate(state, 30, [&] { return openlistnative(path, ours, oursordered); },
                           [&] { return openlistsqlite(theirs, theirsordered); }) &&
      (ours != kClasses || theirs != kClasses || !oursordered || !theirsordered))
    state.SkipWithError("a side listed wrongly");
}

// Find by name: one batch finds every class once by name in a shuffled
// order, in the open library (classdir::find, nothing loaded) and in the
// open database (the prepared SELECT through the name index); 50 batches
// a side, both warm.
void BM_PairedFindName(benchmark::State& state) {
  tqappfileStd* lib = sharedlib();
  sqlite3* db = shareddb();
  if (!lib || !db) return state.SkipWithError("no files");
  const std::vector<str255> names = lookupnames();
  classdir dir(lib);
  statement find(db, kFindNameSQL);
  const auto all = [&](auto&& one) {
    for (size_t k = 0; k < names.size(); ++k)
      if (!one(k)) return false;
    return true;
  };
  benchpair::alternate(state, 50, [&] { return all([&](size_t k) { return findnative(dir, names, k); }); },
                       [&] { return all([&](size_t k) { return findsqlite(find.s, k); }); });
}

// Each pair side by side, in an order in which the opens (which close the
// shared files) come first.
#define PAIR(native, sqlite, unit) \
  BENCHMARK(native)->Unit(unit);   \
  BENCHMARK(sqlite)->Unit(unit)
PAIR(BM_OpenOnly_Native, BM_OpenOnly_SQLite, benchmark::kMicrosecond);
PAIR(BM_OpenList_Native, BM_OpenList_SQLite, benchmark::kMicrosecond);
BENCHMARK(BM_PairedOpenList)->Unit(benchmark::kMillisecond)->Iterations(1);
PAIR(BM_FindName_Native, BM_FindName_SQLite, benchmark::kNanosecond);
BENCHMARK(BM_PairedFindName)->Unit(benchmark::kMillisecond)->Iterations(1);
PAIR(BM_FindNumber_Native, BM_FindNumber_SQLite, benchmark::kNanosecond);
BENCHMARK(BM_ReadHeldClass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadClass_NativeCachedRow)->Unit(benchmark::kMicrosecond);
PAIR(BM_LoadClass_Native, BM_LoadClass_SQLite, benchmark::kMicrosecond);
PAIR(BM_SaveClass_Native, BM_SaveClass_SQLite, benchmark::kMicrosecond);

}  // namespace
