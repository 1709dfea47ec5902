#pragma once
// What the client layer's own files share (data/dmclient.cpp, dmtrans.cpp,
// dmfield.cpp, dmfind.cpp, dmcfuncs.cpp) and no caller needs: the per-stack
// instance tables and the sentinel libraries.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/iface/libview.h"
#include "core/iface/locptype.h"
#include "core/iface/openlibs.h"

class crbtype;
class rdeftype;
struct filptr;
class tqappfile;
struct locptype;
class tqclf;
class tqclient;
class tqcSeqn;
class tqcSstack;
class tqtrans;

// The instance table of one method stack: bucket = file number & 63.
struct clftable {
  tqclf* b[64] = {};
};

// How many instances exist: field access skips the instance lookup while
// there are none. Raised and lowered by dmclient.cpp as instances are made
// and destroyed; atomic, so any thread may read it.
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
// The data mode of a file number as the transaction (null: the main
// stack's instances) sees it: its instance's, else the file's default.
void dmdof(tqtrans* trans, const locptype& loc, int32_t fileno, dmdtype& mode, uchar keepdefault);
// Whether file (slot) names of a library are compared without regard to
// case: unless its case-sensitive file names preference is on.
inline bool ignfilecaseof(tqappfile* lib) { return !libraries().casesensitivefiles(lib); }

// The buffer that holds the hash variables a transaction reads (its stack's,
// or the stack the location names), made with the stack's instance when
// missing; null without memory.
crbtype* dmHashcrb(tqtrans* trans, const locptype& loc);
// The definition of the constants (123) or event parameters (119) from
// their instance on the main stack; null for another number.
rdeftype* dmBuiltinffmt(int32_t fileno);

// The instance of a variable group on the main stack: key library (a
// sentinel library for local, instance and task variables, the library for
// class variables), identity (of the method run, instance level or class),
// the file number asked for (121, 125, 126, 127) and, for instance and task
// variables, the class slot; made when missing with create (memory only,
// one buffer, owned by owner when one is given). Null when none.
tqclf* dmGroupclf(tqappfile* keylib, int32_t ident, int32_t requested, tqappfile* reqlib, bool create,
                  int32_t cls = 0, const void* owner = nullptr);
// The group of the local variables of the live run at a location (asked for
// its library), kept by the run; with create, made when it has none: taken
// from the groups kept over the definition over (see dmEndlocalgroup) when
// one is, else new (memory only, one buffer, owned by the run). Null for a
// run that is not live or not the one the location was set from.
tqclf* dmLocalgroup(const locptype& loc, bool create,
                    const std::shared_ptr<const rdeftype>* over = nullptr);
// The making of such a group for a run found live, with its identity and
// the place where it keeps its group (empty), as liverun gave them.
tqclf* dmNewlocalgroup(const tqcSeqn* run, int32_t live, tqclf** slot, tqappfile* reqlib,
                       const std::shared_ptr<const rdeftype>* over);
// Ends the group of a run's local variables as the run ends: kept by the
// thread with its row renewed when it reads its method's shared definition
// and nothing else was asked of it, else deleted.
void dmEndlocalgroup(tqclf* group);
// The same, but the renewed group (no run, no identity) is answered to the
// caller instead of kept by the thread; null when it was deleted. It stays
// in the chain of groups of local variables, where every drop of groups
// passes over it, until it is given to a run or deleted.
tqclf* dmRenewlocalgroup(tqclf* group);
// Gives such a group to a run found live, as dmNewlocalgroup would.
void dmGivelocalgroup(tqclf* group, const tqcSeqn* run, int32_t live, tqclf** slot, tqappfile* reqlib);
// Deletes the kept groups (the tables are being dropped).
void dmDropsparegroups();
// The group of the class variables of a location: (library, class), the
// class slot as identity; null without a class or for a closed library.
// Inline: every line of a class method reads them.
inline tqclf* dmClassgroup(const locptype& loc, bool create) {
  if (loc.cls == 0 || (loc.app && !openlibs::isopen(loc.app))) return nullptr;
  return dmGroupclf(loc.app, loc.cls, 121, loc.app, create, 0, loc.app);
}
// The group of the class (121), task (125) or instance (126) variables seen
// from a location: (library, class), (appTask, the task of the location's
// instance) or (appInst, the level made for the location's class); made when missing
// with create. Null for another number, without a class or a live level,
// or for a closed library.
tqclf* dmVargroup(const locptype& loc, int32_t n, bool create);
// Moves the location of a task variable that a method names at its own
// instance to the instance's task (the task's level and class); a location
// in the task itself, or at an instance without a task, stays.
void dmTasklocation(locptype& loc);
// Deletes the variable groups of a key library whose owner is the given
// object (its identity, when known, finds it at once).
void dmEndgroups(tqappfile* keylib, const void* owner, int32_t ident, bool identknown);
// Deletes every variable group for which gone answers true.
void dmDropgroupsif(const std::function<bool(tqclf*)>& gone);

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
