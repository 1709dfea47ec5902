#pragma once
// The parse memory of SQL statements: every block a parse allocates (token
// texts, tree nodes, joined names) is recorded on the current list, so that
// a statement's whole tree is freed in one step. A block is reached through
// a 32-bit number (sqlptr), never a pointer: the parse tree is a layout of
// 4-byte references shared with separately built modules, and a 64-bit
// address does not fit in it. Number 0 is the null reference.
//
// The current list belongs to the one parse that runs at a time (the
// parser's lock, sqlparse.h); a detached list belongs to whoever took it
// and may be freed on any thread. The table of blocks is guarded by its own
// mutex, but for the address of a block, which is read without it.

#include <cstddef>
#include <cstdint>
#include <vector>

using sqlptr = uint32_t;

// A detached parse memory list: the numbers of its blocks, newest last.
struct sqlmemlist {
  std::vector<sqlptr> blocks;
};

// The address of a block (null for 0 or a freed number).
uint8_t* sqlmem(sqlptr p);
// The text of a block holding a NUL-terminated string ("" for 0).
const char* sqltext(sqlptr p);
// The statement offset a block was made for (-1 when none was noted): the
// place an error about the node or text is reported at.
int32_t sqlmempos(sqlptr p);
void setsqlmempos(sqlptr p, int32_t pos);
// The block holding the text a statement's root was parsed from (0 when
// none was noted: a tree built another way).
sqlptr sqlmemsource(sqlptr root);
void setsqlmemsource(sqlptr root, sqlptr text);

// Allocates a zero-filled block of size bytes on the current list (never
// from the stack); 0 when no memory could be had.
sqlptr sqlalloca(size_t size);
// The same on a list of the caller's own, which no parse touches: the
// engine builds the nodes a statement needs beyond its tree there (freed
// with the list's blocks, not left on the current list).
sqlptr sqlallocin(sqlmemlist& list, size_t size);
// Frees one block of the current list; a number the list does not hold is
// ignored.
void sqlfreea(sqlptr p);
// Frees every block of the current list.
void disposea();
// Frees every block of a list, which is left empty.
void sqlfreeall(sqlmemlist& list);
// A list of the caller's own whose blocks go with it.
struct sqlownlist : sqlmemlist {
  sqlownlist() = default;
  ~sqlownlist() { sqlfreeall(*this); }
  sqlownlist(const sqlownlist&) = delete;
  sqlownlist& operator=(const sqlownlist&) = delete;
};
// Takes the current list, which is left empty.
sqlmemlist* getparsememlist();
// Frees a detached list (the current list is not touched).
void disposeparsemem(sqlmemlist* list);
// A new block holding a followed by b; frees a (when not 0) and, with
// freeb, b (when not 0).
sqlptr strcat_alloc(sqlptr a, sqlptr b, bool freeb);
// A new block holding a copy of n bytes and a terminating zero.
sqlptr sqlstrdup(const char* s, size_t n);
sqlptr sqlstrdupin(sqlmemlist& list, const char* s, size_t n);
// Blocks alive in all lists (for tests of the freeing).
size_t sqlblocksalive();
