// The parse memory: the process-wide table of numbered blocks and the
// current list of the running parse.

#include "sql/engine/parsemem.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

struct block {
  std::atomic<uint8_t*> data{nullptr};
  int32_t pos = -1;
  sqlptr source = 0;  // a root's statement text
};

// Blocks by number - 1, in chunks that are never moved nor freed: the
// address of a block is read without the table's lock (every node of a
// running statement is reached that way), while a parse on another thread
// may add blocks and chunks. The chunks cover every number an sqlptr holds.
constexpr int kChunkBits = 16;
constexpr size_t kChunkBlocks = size_t{1} << kChunkBits;
constexpr size_t kChunks = (size_t{UINT32_MAX} + 1) >> kChunkBits;
std::atomic<block*> gChunks[kChunks];

// The lock guards the numbers given out, the free numbers, every pos and
// every change of a block's address.
std::mutex gTableLock;
size_t gNumbers = 0;  // numbers given out so far (the highest is gNumbers)
std::vector<sqlptr> gFree;
size_t gAlive = 0;

// The current list: guarded by the parser's lock (one parse at a time).
sqlmemlist gCurrent;

// The block of a number given out, or null.
block* blockof(sqlptr p) {
  if (p == 0) return nullptr;
  const size_t at = p - 1;
  block* chunk = gChunks[at >> kChunkBits].load(std::memory_order_acquire);
  return chunk ? chunk + (at & (kChunkBlocks - 1)) : nullptr;
}

// A number for a new block (the lock held): a freed one, else the next,
// its chunk made when it is the chunk's first; 0 when none can be had.
sqlptr newnumber() {
  if (!gFree.empty()) {
    const sqlptr p = gFree.back();
    gFree.pop_back();
    return p;
  }
  if (gNumbers >= UINT32_MAX) return 0;
  const size_t at = gNumbers;
  std::atomic<block*>& chunk = gChunks[at >> kChunkBits];
  if (!chunk.load(std::memory_order_relaxed)) {
    block* made = new (std::nothrow) block[kChunkBlocks];
    if (!made) return 0;
    chunk.store(made, std::memory_order_release);
  }
  ++gNumbers;
  return static_cast<sqlptr>(at + 1);
}

void releaseblock(sqlptr p) {
  std::lock_guard<std::mutex> g(gTableLock);
  block* b = blockof(p);
  uint8_t* data = b ? b->data.load(std::memory_order_relaxed) : nullptr;
  if (!data) return;
  std::free(data);
  b->data.store(nullptr, std::memory_order_release);
  b->pos = -1;
  b->source = 0;
  gFree.push_back(p);
  --gAlive;
}

}  // namespace

uint8_t* sqlmem(sqlptr p) {
  const block* b = blockof(p);
  return b ? b->data.load(std::memory_order_acquire) : nullptr;
}

const char* sqltext(sqlptr p) {
  const uint8_t* b = sqlmem(p);
  return b ? reinterpret_cast<const char*>(b) : "";
}

int32_t sqlmempos(sqlptr p) {
  std::lock_guard<std::mutex> g(gTableLock);
  const block* b = blockof(p);
  return b && b->data.load(std::memory_order_relaxed) ? b->pos : -1;
}

void setsqlmempos(sqlptr p, int32_t pos) {
  std::lock_guard<std::mutex> g(gTableLock);
  block* b = blockof(p);
  if (b && b->data.load(std::memory_order_relaxed)) b->pos = pos;
}

sqlptr sqlmemsource(sqlptr root) {
  std::lock_guard<std::mutex> g(gTableLock);
  const block* b = blockof(root);
  return b && b->data.load(std::memory_order_relaxed) ? b->source : 0;
}

void setsqlmemsource(sqlptr root, sqlptr text) {
  std::lock_guard<std::mutex> g(gTableLock);
  block* b = blockof(root);
  if (b && b->data.load(std::memory_order_relaxed)) b->source = text;
}

sqlptr sqlallocin(sqlmemlist& list, size_t size) {
  auto* data = static_cast<uint8_t*>(std::calloc(1, size ? size : 1));
  if (!data) return 0;
  sqlptr p = 0;
  {
    std::lock_guard<std::mutex> g(gTableLock);
    p = newnumber();
    if (!p) {
      std::free(data);
      return 0;
    }
    block* b = blockof(p);
    assert(b && !b->data.load(std::memory_order_relaxed));
    b->pos = -1;
    b->data.store(data, std::memory_order_release);
    ++gAlive;
  }
  list.blocks.push_back(p);
  return p;
}

sqlptr sqlalloca(size_t size) { return sqlallocin(gCurrent, size); }

void sqlfreea(sqlptr p) {
  auto& v = gCurrent.blocks;
  auto it = std::find(v.rbegin(), v.rend(), p);
  if (p == 0 || it == v.rend()) return;
  v.erase(std::next(it).base());
  releaseblock(p);
}

void sqlfreeall(sqlmemlist& list) {
  for (sqlptr p : list.blocks) releaseblock(p);
  list.blocks.clear();
}

void disposea() { sqlfreeall(gCurrent); }

sqlmemlist* getparsememlist() {
  auto* out = new sqlmemlist(std::move(gCurrent));
  gCurrent.blocks.clear();
  return out;
}

void disposeparsemem(sqlmemlist* list) {
  if (!list) return;
  sqlfreeall(*list);
  delete list;
}

sqlptr sqlstrdupin(sqlmemlist& list, const char* s, size_t n) {
  sqlptr p = sqlallocin(list, n + 1);
  if (p && n) std::memcpy(sqlmem(p), s, n);
  return p;
}

sqlptr sqlstrdup(const char* s, size_t n) { return sqlstrdupin(gCurrent, s, n); }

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
