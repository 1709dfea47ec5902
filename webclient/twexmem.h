#pragma once
// The web client's memory services, as its GUI framework exports them to
// the framework, the executor and web component bundles: zero-filled plain
// blocks that never throw, tagged handle blocks on one chain of live blocks
// (head and count exported), the global-block functions over them, the
// value class that holds one such block, and the close-down walk.

#include <cstddef>
#include <cstdint>

// A tagged handle block: the header, then size data bytes and two spare.
struct hanstruct {
  uint32_t tag;  // kTWEXhandleTag while live, 0 just before it goes
  int32_t size;  // data capacity
  int32_t used;  // data bytes in use
  hanstruct* previous;
  hanstruct* next;
  unsigned char data[1];
};
inline constexpr uint32_t kTWEXhandleTag = 0x5648414E;   // 'VHAN'
inline constexpr uint32_t kTWEXpointerTag = 0x56505452;  // 'VPTR'
// The bytes asked for beyond the data: the header (its five words, the
// two links as wide as this machine's pointers) and two spare bytes.
inline constexpr int32_t kTWEXhandleExtra = static_cast<int32_t>(offsetof(hanstruct, data)) + 2;

extern "C" {
// The chains: the head (the most recently linked block) and the count.
extern hanstruct* GDIhanFst;
extern int32_t GDIhanCnt;
extern hanstruct* GDIptrFst;
extern int32_t GDIptrCnt;

// Plain blocks: zero-filled, null on failure, never a throw.
void* MEMmalloc(uint32_t size);
void* MEMcalloc(uint32_t size);
// Moves the contents into a new zero-filled block of size bytes; null on
// failure, the old block still valid.
void* MEMrealloc(void* block, uint32_t size);
void MEMfree(void* block);

// Tagged blocks by handle (the handle is the block).
hanstruct* MEMglobalAlloc(int32_t capacity, unsigned char zero);
hanstruct* MEMglobalReAlloc(hanstruct* h, int32_t capacity);
void* MEMglobalLock(hanstruct* h);
void MEMglobalUnlock(hanstruct* h);
int32_t MEMglobalSize(hanstruct* h);
void MEMglobalFree(hanstruct* h);
// The data length of a block of the pointer chain.
int32_t MEMdataLen(hanstruct* p);
}

// Disposes of every block left on both chains; always 1. Blocks that
// handle objects still hold are forgotten by them on their next use.
int32_t gCloseMemory();

namespace twexgui {

// One tagged block (or none). A block that is no longer live (freed by the
// close-down walk) is forgotten, never read.
class handle {
 public:
  handle() = default;
  ~handle() { alloc(0); }
  handle(const handle&) = delete;
  handle& operator=(const handle&) = delete;

  // Gives the object a block of capacity n (resizing its own, contents
  // kept up to the smaller size); n <= 0 releases it. 1, or 0 when the
  // memory cannot be had (the object keeps its block).
  int alloc(int32_t n);
  // As alloc, the bytes beyond the former capacity zeroed.
  int calloc(int32_t n);
  int dup(const handle& other);
  // n bytes of a plain block.
  int setfromphan(const void* source, int32_t n);
  // The data read as 32-bit characters into chars (at most capacity of
  // them, their count in length): 1 when all fitted.
  int tostr(char32_t* chars, uint8_t capacity, uint8_t& length, uint8_t& cset, uint8_t flag) const;

  hanstruct* block() const { return live() ? mBlock : nullptr; }
  int32_t size() const { return live() ? mBlock->size : 0; }
  int32_t used() const { return live() ? mBlock->used : 0; }
  void setused(int32_t n) {
    if (live()) mBlock->used = n;
  }
  unsigned char* data() const { return live() ? mBlock->data : nullptr; }

 private:
  bool live() const;
  hanstruct* mBlock = nullptr;
};

// Whether a block is a live tagged block of the chain (a registry asked,
// never the block's memory).
bool isLiveHandle(const hanstruct* h);

}  // namespace twexgui
