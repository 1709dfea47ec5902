// The parse memory: the process-wide table of numbered blocks and the
// current list of the running parse.

#include "sql/engine/parsemem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct block {
  uint8_t* data = nullptr;
  int32_t pos = -1;
};

// Every block by number - 1; numbers of freed blocks are reused.
std::mutex gTableLock;
std::vector<block> gBlocks;
std::vector<sqlptr> gFree;
size_t gAlive = 0;

// The current list: guarded by the parser's lock (one parse at a time).
sqlmemlist gCurrent;

void releaseblock(sqlptr p) {
  std::lock_guard<std::mutex> g(gTableLock);
  if (p == 0 || p > gBlocks.size() || !gBlocks[p - 1].data) return;
  std::free(gBlocks[p - 1].data);
  gBlocks[p - 1] = block{};
  gFree.push_back(p);
  --gAlive;
}

}  // namespace

uint8_t* sqlmem(sqlptr p) {
  std::lock_guard<std::mutex> g(gTableLock);
  return p == 0 || p > gBlocks.size() ? nullptr : gBlocks[p - 1].data;
}

const char* sqltext(sqlptr p) {
  const uint8_t* b = sqlmem(p);
  return b ? reinterpret_cast<const char*>(b) : "";
}

int32_t sqlmempos(sqlptr p) {
  std::lock_guard<std::mutex> g(gTableLock);
  return p == 0 || p > gBlocks.size() ? -1 : gBlocks[p - 1].pos;
}

void setsqlmempos(sqlptr p, int32_t pos) {
  std::lock_guard<std::mutex> g(gTableLock);
  if (p != 0 && p <= gBlocks.size()) gBlocks[p - 1].pos = pos;
}

sqlptr sqlalloca(size_t size) {
  auto* data = static_cast<uint8_t*>(std::calloc(1, size ? size : 1));
  if (!data) return 0;
  sqlptr p = 0;
  {
    std::lock_guard<std::mutex> g(gTableLock);
    if (!gFree.empty()) {
      p = gFree.back();
      gFree.pop_back();
    } else {
      gBlocks.emplace_back();
      p = static_cast<sqlptr>(gBlocks.size());
    }
    gBlocks[p - 1] = block{data, -1};
    ++gAlive;
  }
  gCurrent.blocks.push_back(p);
  return p;
}

void sqlfreea(sqlptr p) {
  auto& v = gCurrent.blocks;
  auto it = std::find(v.rbegin(), v.rend(), p);
  if (p == 0 || it == v.rend()) return;
  v.erase(std::next(it).base());
  releaseblock(p);
}

void sqldisposea() {
  for (sqlptr p : gCurrent.blocks) releaseblock(p);
  gCurrent.blocks.clear();
}

sqlmemlist* getparsememlist() {
  auto* out = new sqlmemlist(std::move(gCurrent));
  gCurrent.blocks.clear();
  return out;
}

void disposeparsemem(sqlmemlist* list) {
  if (!list) return;
  for (sqlptr p : list->blocks) releaseblock(p);
  delete list;
}

sqlptr sqlstrdup(const char* s, size_t n) {
  sqlptr p = sqlalloca(n + 1);
  if (p && n) std::memcpy(sqlmem(p), s, n);
  return p;
}

sqlptr strcat_alloc(sqlptr a, sqlptr b, bool freeb) {
  const size_t la = std::strlen(sqltext(a)), lb = std::strlen(sqltext(b));
  sqlptr out = sqlalloca(la + lb + 1);
  if (!out) return 0;
  uint8_t* d = sqlmem(out);
  std::memcpy(d, sqltext(a), la);
  std::memcpy(d + la, sqltext(b), lb);
  setsqlmempos(out, a ? sqlmempos(a) : sqlmempos(b));
  if (a) sqlfreea(a);
  if (freeb && b) sqlfreea(b);
  return out;
}

size_t sqlblocksalive() {
  std::lock_guard<std::mutex> g(gTableLock);
  return gAlive;
}
