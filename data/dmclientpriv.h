#pragma once
// What the client layer's own files share (data/dmclient.cpp, dmtrans.cpp,
// dmfield.cpp, dmfind.cpp, dmcfuncs.cpp) and no caller needs: the per-stack
// instance tables and the sentinel libraries.

#include <atomic>
#include <cstdint>
#include <functional>

class tqappfile;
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
// case. Libraries keep no case-sensitive file names preference yet, so it
// is off and names are compared without case.
inline bool ignfilecaseof(tqappfile*) { return true; }

// Links a new transaction into its client's list; unlinks a transaction
// that ends, releasing the buffers it owns (defined in data/dmtrans.cpp,
// called by the transaction's constructor and destructor).
void dmLinktrans(tqtrans* t, tqclient* client);
void dmUnlinktrans(tqtrans* t);
