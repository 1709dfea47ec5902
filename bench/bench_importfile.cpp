// Importing a delimited file of a million rows into a table of a file on
// disk, beside the sqlite3 shell's ".import" of the same file:
//   Ours:  what the import data command does: the import file opened, the
//          delimited format's header, and every line stored as a new record
//          of a file class of three character fields in a new data file,
//          the whole import one update (prepared once, each record's
//          buffer cleared, its values put and the record stored, everything
//          written at the end; blocks the cache cannot hold are written
//          before, their originals journaled); the stack's setting "do not
//          flush data" (nothing synced).
//   Peer:  the sqlite3 program run on a new database file: a table of three
//          text columns made, then ".import --csv" of the file into it (the
//          shell reads the file and inserts every row through a prepared
//          statement inside one transaction); synchronous=OFF, nothing
//          synced. The program's start (a few milliseconds) is in its time.
// Both read the same file, which the page cache holds after the first
// round; each batch writes into new files, made and removed untimed. The
// record counts of both files are checked once before the timing.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/benchcsv.h"
#include "bench/benchpair.h"
#include "bench/benchpeople.h"
#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/iface/gmvars.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "data/tqclf.h"
#include "data/tqslot.h"
#include "engine/impexp/impdev.h"
#include "engine/impexp/tqexport.h"
#include "platform/tests/tempdir.h"

namespace {

constexpr int32_t kRows = 1000000;
constexpr short kColumns = 3;
constexpr int kRounds = 3;
constexpr int32_t kFile = 1;
constexpr int32_t kFieldLength = 20;


rdeftype* rowsdef() {
  short err = 0;
  auto* d = new rdeftype(err);
  const char* names[kColumns] = {"a", "b", "c"};
  for (short n = 1; n <= kColumns; ++n) {
    finfotype f;
    f.type = kCharacter;
    f.length = kFieldLength;
    d->setname(n, str255(names[n - 1], kCsetNative));
    d->setfinfo(n, f);
  }
  d->buildnameind();
  return d;
}

// A new data file on a channel with the rows file class declared on a
// stand-in main stack, its transaction current in this thread.
class nativefile : public benchpeople::nativechannel {
 public:
  explicit nativefile(const std::string& path) : nativechannel(path, kFile, "rows", rowsdef()) {}

  // The import data command's work: true when every row became a record.
  bool import(const std::string& path) {
    if (gImportOpenDev(kImpFile, path, filevref_struct{}) != 0) return false;
    tqexport* imp = nullptr;
    if (tqexport::makeqexport(imp, kFmtDelimited, nullptr) != 0) return false;
    std::unique_ptr<tqexport> hold(imp);
    exportlist fields;
    fields.mainfile.set(loc_, kFile, 0);
    fields.mainfile.chan = chan_;
    fields.count = kColumns;
    for (short n = 1; n <= kColumns; ++n) {
      fields.fields[n].set(loc_, kFile, n);
      fields.fields[n].chan = chan_;
    }
    imp->set(kModeInsert, &fields, nullptr);
    imp->setImportDevice(kImpFile, false);
    short status = 0;
    const int16_t r = imp->impheader(nullptr) == 0 ? imp->importall(status, false) : -1;
    hold.reset();
    gImportCloseDev(kImpFile);
    return (r == 0 || r == kImpNoRecord || r == kImpEnd) && status == 0;
  }
  int32_t count() {
    fldfnxn f = ref(1);
    crbtype* row = dmcGetcrb(f);
    tqslot* slot = row ? dynamic_cast<tqslot*>(row->getslot()) : nullptr;
    return slot ? slot->records() : -1;
  }
};

// The sqlite3 program's import into a new database file: true when it ran
// without error.
bool shellimport(const std::string& db, const std::string& csv) {
  const std::string cmd = "sqlite3 -batch -bail '" + db + "' 'PRAGMA synchronous=OFF' " +
                          "'CREATE TABLE t(a TEXT, b TEXT, c TEXT)' '.import --csv " + csv + " t'";
  return std::system(cmd.c_str()) == 0;
}

int32_t sqlitecount(const std::string& db) {
  sqlite3* h = nullptr;
  int32_t n = -1;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM t", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
    n = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  sqlite3_close(h);
  return n;
}

void BM_PairedImportMillionRowsIntoFiles(benchmark::State& state) {
  csetclass::initialise();
  imsep = ',';
  threadGMvars& gm = threadGMvars::current();
  const uchar setting = gm.flushdata;
  gm.flushdata = 0;
  const std::string folder = maketempdir("benchimportfile");
  const std::string csv = folder.empty() ? std::string() : benchcsv::makefile(folder, kRows);
  if (csv.empty()) {
    state.SkipWithError("no file");
    return;
  }
  const std::string ourpath = folder + "/rows.df", peerpath = folder + "/rows.db";
  std::unique_ptr<nativefile> ours;
  bool counted = false;
  const auto setup = [&](bool oursnow) {
    std::error_code ec;
    if (oursnow) {
      ours.reset();
      std::filesystem::remove(ourpath, ec);
      ours = std::make_unique<nativefile>(ourpath);
      return ours->ok();
    }
    std::filesystem::remove(peerpath, ec);
    return true;
  };
  const auto oursbatch = [&] {
    if (!ours->import(csv)) return false;
    if (!counted && ours->count() != kRows) return false;
    return true;
  };
  const auto peerbatch = [&] {
    if (!shellimport(peerpath, csv)) return false;
    if (!counted) {
      counted = true;
      return sqlitecount(peerpath) == kRows;
    }
    return true;
  };
  benchpair::alternate(state, kRounds, oursbatch, peerbatch, setup);
  ours.reset();
  gm.flushdata = setting;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

BENCHMARK(BM_PairedImportMillionRowsIntoFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
