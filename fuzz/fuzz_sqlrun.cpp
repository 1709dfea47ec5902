// Fuzz target: SQL statements run, not only parsed, over a small data file
// of the run's own. The input is a short sequence of statements, one a
// line; each is parsed, run through the engine's call interface, and a
// SELECT's rows fetched to the end, as a program's SQL channel does. The
// file starts every input with the same two tables.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/workfolder.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dmanager.h"
#include "sql/engine/parsemem.h"
#include "sql/engine/sqlengine.h"
#include "sql/engine/sqlparse.h"

namespace fuzzsqlrun {

// Statements an input may run, and the rows a statement may give, past
// which the rest is not tried: more only repeat what fewer reach.
constexpr int kMostStatements = 8;
constexpr int kMostRows = 2000;
constexpr size_t kMaxInput = 4096;

const char* const kTables[] = {
    "CREATE TABLE fruit (id INTEGER, name CHAR(20), price FLOAT)",
    "CREATE TABLE stock (id INTEGER, fruit INTEGER, count INTEGER)",
    "INSERT INTO fruit VALUES (1, 'apple', 1.5)",
    "INSERT INTO fruit VALUES (2, 'pear', 2.25)",
    "INSERT INTO fruit VALUES (3, NULL, 0)",
    "INSERT INTO stock VALUES (1, 1, 30)",
    "INSERT INTO stock VALUES (2, 2, 5)",
};

std::string folder() { return fuzzwork::folder("sqlrun").string(); }

int16_t lasterror() {
  sqlErrRecord rec;
  CallBackSQL(kSqlGetErr, &rec);
  return rec.code;
}

// Parses and runs one statement, fetching a SELECT's rows.
void run(std::string_view sql) {
  sqlptr tree = 0;
  sqlmemlist* mem = nullptr;
  int32_t pos = -1;
  if (DoParse(sql.data(), static_cast<int32_t>(sql.size()), &tree, &mem, nullptr, &pos) != 0) {
    if (tree || mem || pos < 0 || pos > static_cast<int32_t>(sql.size())) __builtin_trap();
    return;
  }
  sqlbinds area;
  statementInfo info;
  info.tree = tree;
  info.zemraDA = sqlregister(&area);
  const bool ran = CallBackSQL(kSqlStatement, &info) == 0;
  if (!ran && lasterror() == 0) __builtin_trap();
  if (ran && info.handle) {
    sqlColCountRecord cc;
    cc.handle = info.handle;
    CallBackSQL(kSqlColCount, &cc);
    for (int c = 1; c <= cc.count; ++c) {
      ResultColCall rc;
      rc.type = c;
      rc.handle = info.handle;
      rc.tree = tree;
      CallBackSQL(kSqlColInfo, &rc);
    }
    sqlrowvars vars;
    sqlFetchRecord f;
    f.handle = info.handle;
    f.sqlda = sqlregister(&vars);
    short r = CallBackSQL(kSqlFetchFirst, &f);
    for (int rows = 0; r == 0 && rows < kMostRows; ++rows) {
      for (fldval* v : vars.vars) {
        str255 s;
        v->getchar(s, 0);
      }
      r = CallBackSQL(kSqlFetchNext, &f);
    }
    sqlunregister(f.sqlda);
    CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(info.handle)));
  }
  sqlunregister(info.zemraDA);
  disposeparsemem(mem);
}

}  // namespace fuzzsqlrun

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzsqlrun;
  if (size > kMaxInput) return 0;
  static const bool ready = csetclass::initialise() == 0;
  if (!ready) __builtin_trap();
  const std::string path = folder() + "/fuzz.df";
  std::filesystem::remove(path);
  tqclient* client = nullptr;
  if (dmConnect(client) != 0) __builtin_trap();
  if (dmCreateDbase(client, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr) != 0) __builtin_trap();
  dmDisconnect(client);
  {
    auto group = std::make_unique<sqlgroup>();
    group->channelname = "CHAN1";
    sqlsetgroup(group.get());
    if (CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())) != 0) __builtin_trap();
    for (const char* table : kTables) run(table);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int n = 0; n < kMostStatements && !text.empty(); ++n) {
      const size_t end = text.find('\n');
      run(text.substr(0, end));
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    CallBackSQL(kSqlLogoff, nullptr);
    sqlsetgroup(nullptr);
  }
  return 0;
}
