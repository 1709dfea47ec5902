// The web client's memory services: plain zero-filled blocks from the C
// runtime, tagged handle blocks linked at the head of one chain, and the
// close-down walk. Which blocks are live is kept in a registry as well as
// in their tags, so that no block is read after it was disposed of.

#include "webclient/twexmem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <unordered_set>

hanstruct* GDIhanFst = nullptr;
int32_t GDIhanCnt = 0;
hanstruct* GDIptrFst = nullptr;
int32_t GDIptrCnt = 0;

namespace {

constexpr size_t kHeader = offsetof(hanstruct, data);

std::unordered_set<const hanstruct*>& liveBlocks() {
  static std::unordered_set<const hanstruct*> all;
  return all;
}

// Creates (h null), resizes or (total 0) disposes of a block of total
// bytes; null on failure, h then unchanged. A linked block that moves
// keeps its place in the chain and in the registry.
hanstruct* setsize(hanstruct* h, int32_t total) {
  if (total <= 0) {
    std::free(h);
    return nullptr;
  }
  const size_t bytes = std::max(static_cast<size_t>(total), kHeader + 2);
  if (!h) return static_cast<hanstruct*>(std::malloc(bytes));
  // A new block takes the contents up to the smaller size, and the old
  // one's place in the chain.
  auto* now = static_cast<hanstruct*>(std::malloc(bytes));
  if (!now) return nullptr;
  std::memcpy(now, h, std::min(bytes, malloc_usable_size(h)));
  if (liveBlocks().erase(h)) {
    liveBlocks().insert(now);
    if (now->previous) now->previous->next = now;
    if (now->next) now->next->previous = now;
    if (GDIhanFst == h) GDIhanFst = now;
  }
  std::free(h);
  return now;
}

void link(hanstruct* h) {
  h->tag = kTWEXhandleTag;
  h->previous = nullptr;
  h->next = GDIhanFst;
  if (GDIhanFst) GDIhanFst->previous = h;
  GDIhanFst = h;
  ++GDIhanCnt;
  liveBlocks().insert(h);
}

void unlink(hanstruct* h) {
  if (h->next) h->next->previous = h->previous;
  if (h->previous) h->previous->next = h->next;
  if (GDIhanFst == h) GDIhanFst = h->next;
  --GDIhanCnt;
  liveBlocks().erase(h);
  h->tag = 0;
}

int32_t totalFor(int32_t capacity) { return capacity + kTWEXhandleExtra; }
static_assert(kTWEXhandleExtra == kHeader + 2, "the header and two spare bytes");

}  // namespace

extern "C" {

void* MEMmalloc(uint32_t size) { return std::calloc(1, size ? size : 1); }
void* MEMcalloc(uint32_t size) { return std::calloc(1, size ? size : 1); }

void* MEMrealloc(void* block, uint32_t size) {
  void* fresh = std::calloc(1, size ? size : 1);
  if (!fresh) return nullptr;
  if (block) {
    std::memcpy(fresh, block, std::min<size_t>(malloc_usable_size(block), size));
    std::free(block);
  }
  return fresh;
}

void MEMfree(void* block) { std::free(block); }

hanstruct* MEMglobalAlloc(int32_t capacity, unsigned char zero) {
  if (capacity < 0) return nullptr;
  hanstruct* h = setsize(nullptr, totalFor(capacity));
  if (!h) return nullptr;
  if (zero) std::memset(h->data, 0, static_cast<size_t>(capacity));
  link(h);
  h->size = capacity;
  h->used = 0;
  return h;
}

hanstruct* MEMglobalReAlloc(hanstruct* h, int32_t capacity) {
  if (!twexgui::isLiveHandle(h) || capacity < 0) return nullptr;
  hanstruct* now = setsize(h, totalFor(capacity));
  if (!now) return nullptr;
  now->size = capacity;
  return now;
}

void* MEMglobalLock(hanstruct* h) { return twexgui::isLiveHandle(h) ? h->data : nullptr; }
void MEMglobalUnlock(hanstruct*) {}
int32_t MEMglobalSize(hanstruct* h) { return twexgui::isLiveHandle(h) ? h->size : 0; }

void MEMglobalFree(hanstruct* h) {
  if (!twexgui::isLiveHandle(h)) return;
  unlink(h);
  setsize(h, 0);
}

int32_t MEMdataLen(hanstruct* p) {
  return p ? static_cast<int32_t>(malloc_usable_size(p)) - static_cast<int32_t>(kHeader) : 0;
}

}  // extern "C"

int32_t gCloseMemory() {
  while (GDIhanCnt != 0) {
    hanstruct* h = GDIhanFst;
    if (!h) break;
    GDIhanFst = h->next;
    if (twexgui::isLiveHandle(h)) {
      liveBlocks().erase(h);
      h->tag = 0;
      std::free(h);
    }
    --GDIhanCnt;
  }
  if (!GDIhanFst) GDIhanCnt = 0;
  while (GDIptrCnt != 0) {
    hanstruct* p = GDIptrFst;
    if (!p) break;
    GDIptrFst = p->next;
    if (p->tag == kTWEXpointerTag) {
      p->tag = 0;
      std::free(p);
    }
    --GDIptrCnt;
  }
  return 1;
}

namespace twexgui {

bool isLiveHandle(const hanstruct* h) { return h && liveBlocks().count(h) && h->tag == kTWEXhandleTag; }

bool handle::live() const { return isLiveHandle(mBlock); }

int handle::alloc(int32_t n) {
  if (mBlock && !live()) mBlock = nullptr;  // gone with the close-down walk
  if (n >= 1) {
    if (mBlock && mBlock->size == n) return 1;
    const int32_t former = mBlock ? mBlock->size : 0;
    hanstruct* now = setsize(mBlock, totalFor(n));
    if (!now) return 0;
    if (!mBlock) link(now);
    now->size = n;
    if (former == 0) now->used = 0;
    mBlock = now;
    return 1;
  }
  if (mBlock) {
    unlink(mBlock);
    setsize(mBlock, 0);
    mBlock = nullptr;
  }
  return 1;
}

int handle::calloc(int32_t n) {
  const int32_t former = size();
  if (!alloc(n)) return 0;
  if (n > former) std::memset(mBlock->data + former, 0, static_cast<size_t>(n - former));
  return 1;
}

int handle::dup(const handle& other) {
  alloc(0);
  if (!other.live() || other.size() < 1) return 1;
  if (!alloc(other.size())) return 0;
  std::memcpy(mBlock->data, other.mBlock->data, static_cast<size_t>(other.size()));
  mBlock->used = other.used();
  return 1;
}

int handle::setfromphan(const void* source, int32_t n) {
  if (!alloc(n)) return 0;
  if (n > 0 && source) std::memcpy(mBlock->data, source, static_cast<size_t>(n));
  setused(std::max(n, 0));
  return 1;
}

int handle::tostr(char32_t* chars, uint8_t capacity, uint8_t& length, uint8_t& cset, uint8_t flag) const {
  if (!live()) {
    length = 0;
    return 1;
  }
  cset = flag;
  const int32_t count = mBlock->used / 4;
  length = static_cast<uint8_t>(std::min<int32_t>(capacity, count));
  std::memcpy(chars, mBlock->data, static_cast<size_t>(length) * 4);
  return count <= capacity ? 1 : 0;
}

}  // namespace twexgui
