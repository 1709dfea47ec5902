// Importing a delimited file of a million rows beside SQLite's import of
// the same file. Ours: the import file opened, the delimited format's
// header, and the import of every line into a list of three text columns
// (what the import data command does). The peer: what the sqlite3 shell's
// CSV import does through the C API: the file read and cut into fields at
// commas and line ends (quotes honoured), each row bound as three texts to
// a prepared insert into a table of three text columns of an in-memory
// database, all in one transaction. Both read the same file, which the
// page cache holds after the first round; both end with a million rows in
// memory and free them. Paired turn about (benchpair.h).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchcsv.h"
#include "bench/benchpair.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "engine/impexp/impdev.h"
#include "engine/impexp/tqexport.h"
#include "platform/tests/tempdir.h"

namespace {

constexpr int32_t kRows = 1000000;
constexpr int kColumns = 3;
constexpr int kRounds = 4;


bool ours(const std::string& path) {
  if (gImportOpenDev(kImpFile, path, filevref_struct{}) != 0) return false;
  tqexport* imp = nullptr;
  if (tqexport::makeqexport(imp, kFmtDelimited, nullptr) != 0) return false;
  std::unique_ptr<tqexport> hold(imp);
  imp->set(kModeInsert, nullptr, nullptr);
  imp->setImportDevice(kImpFile, false);
  if (imp->impheader(nullptr) != 0) return false;
  short err = 0;
  std::unique_ptr<lsttype> list(new lsttype(listVariable, static_cast<crbtype*>(nullptr), err));
  finfotype text;
  text.type = kCharacter;
  text.length = 100;
  for (int c = 0; c < kColumns; ++c) list->addcol(0, text, nullptr);
  const int16_t r = imp->importdata(list.get());
  const bool ok = r == 0 && list->linecnt() == kRows;
  hold.reset();
  gImportCloseDev(kImpFile);
  return ok;
}

// The shell's reader, over a buffered file: one field at a time up to a
// comma or a line end; a field in double quotes may hold commas, and two
// quotes inside it stand for one.
class csvreader {
 public:
  explicit csvreader(FILE* f) : mFile(f) {}
  // The next row's fields; false at the end of the file.
  bool row(std::vector<std::string>& fields) {
    fields.clear();
    int c = get();
    if (c == EOF) return false;
    for (;;) {
      std::string field;
      if (c == '"') {
        for (c = get(); c != EOF; c = get()) {
          if (c == '"') {
            c = get();
            if (c != '"') break;
          }
          field += static_cast<char>(c);
        }
      } else {
        while (c != EOF && c != ',' && c != '\n' && c != '\r') {
          field += static_cast<char>(c);
          c = get();
        }
      }
      fields.push_back(std::move(field));
      if (c == ',') {
        c = get();
        continue;
      }
      if (c == '\r') {
        c = get();
        if (c != '\n' && c != EOF) unget();
      }
      return true;
    }
  }

 private:
  int get() {
    if (mAt == mEnd) {
      mEnd = std::fread(mBuf, 1, sizeof mBuf, mFile);
      mAt = 0;
      if (mEnd == 0) return EOF;
    }
    return static_cast<unsigned char>(mBuf[mAt++]);
  }
  void unget() { --mAt; }
  FILE* mFile;
  char mBuf[65536];
  size_t mAt = 0, mEnd = 0;
};

bool peer(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return false;
  bool ok = sqlite3_exec(db, "CREATE TABLE t(a TEXT, b TEXT, c TEXT)", nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* insert = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?,?,?)", -1, &insert, nullptr) == SQLITE_OK;
  FILE* f = ok ? std::fopen(path.c_str(), "rb") : nullptr;
  int32_t rows = 0;
  if (f != nullptr) {
    auto reader = std::make_unique<csvreader>(f);
    std::vector<std::string> fields;
    while (ok && reader->row(fields)) {
      for (int c = 0; c < kColumns; ++c) {
        const std::string& v = c < static_cast<int>(fields.size()) ? fields[static_cast<size_t>(c)] : std::string();
        sqlite3_bind_text(insert, c + 1, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
      }
      ok = sqlite3_step(insert) == SQLITE_DONE;
      sqlite3_reset(insert);
      ++rows;
    }
    std::fclose(f);
  }
  sqlite3_finalize(insert);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && rows == kRows;
  sqlite3_close(db);
  return ok;
}

void BM_PairedImportMillionRows(benchmark::State& state) {
  csetclass::initialise();
  imsep = ',';
  const std::string folder = maketempdir("benchimport");
  const std::string path = folder.empty() ? std::string() : benchcsv::makefile(folder, kRows);
  if (path.empty()) {
    state.SkipWithError("no file");
    return;
  }
  benchpair::alternate(state, kRounds, [&] { return ours(path); }, [&] { return peer(path); });
  std::remove(path.c_str());
  std::remove(folder.c_str());
}

BENCHMARK(BM_PairedImportMillionRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
