// Table instances beside the SQL channels, the same SQL on the same data
// file through the built-in engine (two tables of 100,000 and 10,000 rows:
// a whole number n, the primary key, and a text s of 40 characters):
//   Fetch    100,000 rows into a list, 3 rounds per side. Ours: a list
//            defined from a schema class, with a ZMSQLDAM session object,
//            runs $select (the SELECT it builds from the schema's columns,
//            prepared and executed by its statement object) and one $fetch
//            of all rows. Channels: the same SELECT text run on a channel
//            of the engine's own SQL external and retrieved into a list.
//   Work     10,000 changed rows sent as UPDATEs, 5 rounds per side. Ours:
//            $dowork of a smart list whose 10,000 lines were all changed
//            (fetched, made smart and changed, untimed): one UPDATE built
//            and prepared once, executed per line with the line's new and
//            old values bound, each history line given its outcome and the
//            history committed. Channels: the same UPDATE text prepared
//            once on a channel and executed per row, the row's values set
//            into the bind variables from the same list's lines.
// Both sides run on the main method stack; each statement is a
// transaction of its own. Row counts and sums are checked before timing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchengine.h"
#include "bench/benchpair.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "data/client.h"
#include "data/dmanager.h"
#include "data/vartables.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/objectinst.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"
#include "plugins/compmanager.h"
#include "sql/channels/sqlchan.h"
#include "sql/schemafmt.h"

namespace {

namespace fs = std::filesystem;
constexpr int32_t kRows = 100000;
constexpr int32_t kWorkRows = 10000;
constexpr int kFetchRounds = 3;
constexpr int kWorkRounds = 5;
constexpr const char* kUpdate =
    "UPDATE u  SET n=@[workrow.n],s=@[workrow.s] WHERE u.n=@[oldrow.n]  ";

// The rows of a table: n from 0 to rows - 1, made by doubling one row.
std::string fill(const char* table, int32_t rows) {
  const std::string t = table;
  std::string out = "sql 478 {INSERT INTO " + t + " VALUES (0, 'a row')}\r";
  for (int32_t k = 1; k < rows; k *= 2)
    out += "sql 478 {INSERT INTO " + t + " SELECT n + " + std::to_string(k) + ", s FROM " + t + "}\r";
  out += "sql 478 {DELETE FROM " + t + " WHERE n >= " + std::to_string(rows) + "}\r";
  return out;
}

class sides {
 public:
  sides() : engine_({{"db", kObject}, {"lst", kList}, {"chan", kList}, {"n", kNumber}, {"r", kNumber},
                     {"workrow", kList}, {"oldrow", kList}, {"i", kNumber}}) {
    if (!engine_.ready) return;
    folder_ = maketempdir("zemra-bench-tableinst-");
    qfile::setProgramFolder(fs::path(ZEMRA_DAMS).parent_path().string());
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
    path_ = folder_ + "/t.df";
    tqclient* c = nullptr;
    if (dmConnect(c) || dmCreateDbase(c, str255(path_.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr))
      { fail("data file"); return; }
    dmDisconnect(c);
    if (!schemas()) { fail("schemas"); return; }
    short err = 0;
    objectinst* session = objectinst::make(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative), nullptr, err);
    if (!session) { fail("session object"); return; }
    fldval v;
    v.setobject(session, 1);
    vtGetcrb(engine_.cloc, 121)->putfval(xn("db"), v);
    if (!method("sql start {ZMSQL}\rsql host {" + path_ + "}\rsql logon\r"
                "sql 478 {CREATE TABLE r (n INTEGER, s CHAR(40))}\rsql 478 {CREATE TABLE u (n INTEGER, s CHAR(40))}\r" +
                fill("r", kRows) + fill("u", kWorkRows)))
      { fail("tables"); return; }
    if (!method("set r to db.$logon('" + path_ + "','','','')\rdo lst.$definefromclass('" + libname_ +
                    ".r')\rset lst.$sessionobject to db",
                false))
      { fail("table instance"); return; }
    if (!makechannellist()) { fail("channel list"); return; }
    ready_ = true;
  }
  ~sides() {
    termremote();
    if (schemalib_) schemalib_->close();
    fs::remove_all(folder_);
  }
  bool ready() const { return ready_; }

  bool fetchours() {
    return method("set n to lst.$select()\rset r to lst.$fetch(" + std::to_string(kRows) + ")", false) &&
           number("n") == 1;
  }
  bool fetchpeer() { return method("sql 478 {SELECT r.n,r.s FROM r  }\rsql retrieve to list {chan} (replace)"); }

  // The smart list of u, every line changed: untimed before each work batch.
  bool changeall() {
    return method("do lst.$definefromclass('" + libname_ + ".u')\rset lst.$sessionobject to db\r"
                  "set n to lst.$select()\rset n to lst.$fetch(" + std::to_string(kWorkRows) + ")\r"
                  "set lst.$smartlist to 1\r"
                  "for i from 1 to lst.$linecount step 1\rset lst.[i].s to concat('changed ',i,' " +
                      std::to_string(++round_) + "')\rend for",
                  false);
  }
  // Every line was changed: exactly those rows are sent.
  bool workours() {
    const bool ran = method("set n to lst.$dowork()\rset r to lst.$rowsprocessed", false);
    return ran && number("n") == 1 && number("r") == kWorkRows;
  }
  // The same statement on a channel, the bind values from the same lines.
  bool workpeer() {
    if (!method(std::string("sql reset\rsql perform {") + kUpdate + "}")) return false;
    lsttype* l = list("lst");
    if (!l) return false;
    SQLChannel::LockChan(1);
    sqlcommandstate::current().trans = threadDMvars::current().currtrans;
    bool good = gGroup != nullptr;
    crbtype* vars = vtGetcrb(engine_.cloc, 121);
    const short w = xn("workrow"), o = xn("oldrow");
    for (int32_t line = 1; good && line <= l->linecnt(); ++line) {
      fldval row;
      row.setlist(lineasrow(l, line), 1, 1);
      vars->putfval(w, row);
      vars->putfval(o, row);
      good = gGroup->SQLExecute() == 0;
    }
    SQLChannel::LockChan(0);
    return good;
  }
  bool rows(const char* name, int64_t& count, int64_t& sum) { return benchengine::listsum(list(name), count, sum); }

 private:
  void fail(const char* what) { std::fprintf(stderr, "setup: %s\n", what); }
  bool schemas() {
    schemalib_ = std::make_unique<tqappfileStd>();
    uchar converted = 0;
    const std::string libpath = folder_ + "/schemas.lbs";
    if (schemalib_->create(str255(libpath.c_str(), kCsetPlatform), filevref_struct{}, 0, converted) != 0) return false;
    str255 internal = schemalib_->getinternalname();
    internal.convcset(kCsetNative);
    libname_ = std::string(internal.view());
    if (libname_.empty()) libname_ = fs::path(libpath).stem().string();
    for (const char* table : {"r", "u"}) {
      int32_t cls = 0;
      if (classdir(schemalib_.get()).insert(str255(table, kCsetNative), kFmtSchema, cls) != 0) return false;
      short err = 0;
      schemafmt schema(fmtref{schemalib_.get(), cls}, &err);
      if (err) return false;
      schema.setServerTableName(str255(table, kCsetNative));
      schema.setColumnNumber(0);
      if (schema.insertColumn(str255("n", kCsetNative), kInteger, 0, str255("", kCsetNative), 1, 1, 0)) return false;
      schema.setColumnNumber(0);
      if (schema.insertColumn(str255("s", kCsetNative), kCharacter, 0, str255("", kCsetNative), 0, 0, 40)) return false;
      if (schema.save(1) != 0) return false;
    }
    return true;
  }
  // The channel's list: the columns n and s, as the schema gives them.
  bool makechannellist() {
    short err = 0;
    lsttype* l = benchengine::numbertextlist(err);
    if (err) {
      delete l;
      return false;
    }
    fldval v;
    v.setlist(l, 1, 0);
    vtGetcrb(engine_.cloc, 121)->putfval(xn("chan"), v);
    return true;
  }
  static lsttype* lineasrow(lsttype* l, int32_t line) {
    short err = 0;
    auto* row = new lsttype(listVariable, l->getrdef(), 0, 1, err);
    row->setrow(1);
    int32_t at = 0;
    row->insline(at);
    for (short c = 1; c <= l->colcnt(); ++c) {
      fldval v;
      l->getcval(line, c, 127, 255, v);
      row->putcval(1, c, v);
    }
    return row;
  }
  short xn(const char* name) {
    fldfnxn ref;
    tqclientnames::findname(engine_.cloc, str255(name, kCsetNative), ref, 0);
    return ref.xn;
  }
  lsttype* list(const char* name) {
    fldval* v = nullptr;
    vtGetcrb(engine_.cloc, 121)->getfvalp(xn(name), v, 0);
    return v ? v->getlist(0, 1, 0) : nullptr;
  }
  double number(const char* name) {
    fldval v;
    vtGetcrb(engine_.cloc, 121)->getfval(xn(name), 127, 255, v);
    return v.getlong();
  }
  bool method(const std::string& text, bool flag = true) { return benchengine::runtext(engine_, text, flag); }

  benchengine::engine engine_;
  std::unique_ptr<tqappfileStd> schemalib_;
  std::string folder_, path_, libname_;
  bool ready_ = false;
  int round_ = 0;
};

sides& both() {
  static sides* s = new sides;
  return *s;
}

void BM_SelectFetch(benchmark::State& state) {
  sides& s = both();
  if (!s.ready()) {
    state.SkipWithError("the sides could not be set up");
    return;
  }
  int64_t rows[2] = {}, sums[2] = {};
  const bool a = s.fetchours(), b = s.fetchpeer();
  s.rows("lst", rows[0], sums[0]);
  s.rows("chan", rows[1], sums[1]);
  if (!a || !b || rows[0] != kRows || rows[0] != rows[1] || sums[0] != sums[1]) {
    state.SkipWithError("the sides do not fetch the same rows");
    return;
  }
  benchpair::alternate(
      state, kFetchRounds, [&] { return s.fetchours(); }, [&] { return s.fetchpeer(); });
}
BENCHMARK(BM_SelectFetch)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DoWork(benchmark::State& state) {
  sides& s = both();
  if (!s.ready()) {
    state.SkipWithError("the sides could not be set up");
    return;
  }
  benchpair::alternate(
      state, kWorkRounds, [&] { return s.workours(); }, [&] { return s.workpeer(); },
      [&](bool) { return s.changeall(); });
}
BENCHMARK(BM_DoWork)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
