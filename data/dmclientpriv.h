#pragma once
// What the client layer's own files share (data/dmclient.cpp, dmtrans.cpp,
// dmfield.cpp, dmfind.cpp, dmcfuncs.cpp) and no caller needs: the per-stack
// instance tables and the sentinel libraries.

#include <atomic>
#include <cstdint>
#include <functional>

#include "core/iface/applist.h"

class crbtype;
class rdeftype;
struct filptr;
class tqappfile;
struct locptype;
class tqclf;
class tqclient;
class tqcSstack;
class tqtrans;

// The instance table of one method stack: bucket = file number & 63.
struct clftable {
  tqclf* b[64] = {};
};

// How many instances exist: field access skips the instance lookup while
// there are none.
extern std::atomic<int32_t> gClfCount;

// The sentinel libraries of the local, instance and task variable groups.
tqappfile* dmAppLocal();
tqappfile* dmAppInst();
tqappfile* dmAppTask();

bool ismainstack(const tqcSstack* stack);
// The table of a stack (null: the main stack), made when asked; null when
// none (or no memory).
clftable* clftableof(const tqcSstack* stack, bool create);
// Every table, the main stack's first.
void forEachtable(const std::function<void(clftable&, tqcSstack*)>& fn);
// The client of a transaction: its own, else the program's dmclient.
tqclient* clientof(tqtrans* trans);
// Whether file (slot) names of a library are compared without regard to
// case: unless its case-sensitive file names preference is on.
inline bool ignfilecaseof(tqappfile* lib) { return !gCaseSensitiveFileNames(lib); }

// The buffer that holds the hash variables a transaction reads (its stack's,
// or the stack the location names), made with the stack's instance when
// missing; null without memory.
crbtype* dmHashcrb(tqtrans* trans, const locptype& loc);
// The definition of the constants (123) or event parameters (119) from
// their instance on the main stack; null for another number.
rdeftype* dmBuiltinffmt(int32_t fileno);

// The instance of a variable group on the main stack: key library (a
// sentinel library for local, instance and task variables, the library for
// class variables), identity (of the method run, instance or class) and the
// file number asked for (121, 125, 126, 127); made when missing with create
// (memory only, one buffer). Null when none.
tqclf* dmGroupclf(tqappfile* keylib, int32_t ident, int32_t requested, tqappfile* reqlib, bool create);
// Deletes the variable groups of a key library whose owner is the given
// object (its identity, when known, finds it at once).
void dmEndgroups(tqappfile* keylib, const void* owner, int32_t ident, bool identknown);

// Deletes the built-in instances (hash variables) of a stack's table; with
// all, those of every table, constants and event parameters included, and
// every variable group.
void dmDropbuiltins(const tqcSstack* stack, bool all);

// Links a new transaction into its client's list; unlinks a transaction
// that ends, releasing the buffers it owns (defined in data/dmtrans.cpp,
// called by the transaction's constructor and destructor).
void dmLinktrans(tqtrans* t, tqclient* client);
void dmUnlinktrans(tqtrans* t);

// A private copy of another transaction's buffer copies its values but
// stands for no record: keeprecord gives it the record at (the copied
// buffer's), read again on the copy's next use. carrychanges then reads it
// at once when the copied buffer holds values changed since they were read,
// and puts those changes into the copy, so that they are neither lost nor
// written as a new record (defined in data/dmtrans.cpp).
void keeprecord(crbtype* copy, const filptr& at);
void carrychanges(tqtrans* trans, crbtype* from, crbtype* copy);
