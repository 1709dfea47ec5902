// Fuzz target for the SQL scanner and parser: any bytes as statement text.
// The scanner must end (every token inside the text, at most one token too
// long), the parser must end with a tree or an error, a tree's statement
// kind must name its body, and a parse must leave no parse memory behind
// once its list is freed.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sql/engine/parsemem.h"
#include "sql/engine/sqlparse.h"
#include "sql/engine/sqlscan.h"
#include "sql/engine/sqltree.h"

namespace fuzzsqlparse {

// Bytes past this are not tried: longer texts only repeat what shorter
// ones reach, more slowly.
constexpr size_t kMaxInput = 1 << 16;

void scanall(const char* text, int32_t n) {
  sqlscanner sc(text, n);
  int32_t last = -1;
  for (;;) {
    const sqltoken t = sc.yylex();
    if (t.pos < last || t.pos > n || t.pos + t.len > n) abort();
    last = t.pos;
    if (t.kind == kTokEnd || t.kind == kTokTooLong) break;
  }
  disposea();
}

}  // namespace fuzzsqlparse

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzsqlparse;
  if (size > kMaxInput) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  const int32_t n = static_cast<int32_t>(size);
  const size_t before = sqlblocksalive();
  scanall(text, n);
  sqlptr tree = 0;
  sqlmemlist* mem = nullptr;
  int32_t pos = 0;
  const short rc = DoParse(text, n, &tree, &mem, nullptr, &pos);
  if (rc == 0) {
    const uint8_t kind = nget8(tree, 0);
    if (kind < sqlnode::kCreateTable || kind > sqlnode::kUpdatePosn) abort();
    if (!nptr(tree, sqlnode::kStmtField[kind])) abort();
  } else if (tree || mem || pos < 0 || pos > n) {
    abort();
  }
  disposeparsemem(mem);
  if (sqlblocksalive() != before) abort();
  return 0;
}
