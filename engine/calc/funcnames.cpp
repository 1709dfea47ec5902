// The built-in function name table (DMRfunctionLookup): its buckets built from
// the resource texts, name-to-number lookup with the externals as fallback,
// and the process-wide table, made once under a lock.

#include "engine/calc/funcnames.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "core/text/machine.h"
#include "core/text/number.h"
#include "core/util/resources.h"

// Turns a function name into its number and back, with the resource texts as the only source of
// names. The constructor sorts the resource numbers into buckets by first character; a lookup
// scans one bucket, rereading each text, then falls back to the installed external list and
// finally to the X form. sDMRinitialiseFunctionLookup must succeed before this pointer is
// non-null, and gDMRfreeFunctionLookup sets it back to null.
std::atomic<DMRfunctionLookup*> sDMRfunctionLookup{nullptr};

namespace {

// Character sets are not compared, so both texts must already be in the same one.
bool samebytes(const strxxx& a, const strxxx& b) {
  return a.len() == b.len() && std::memcmp(a.chars(), b.chars(), a.len()) == 0;
}

// The identifier written after the letter X: the decimal number the rest of
// the name reads as; when the rest is not wholly a number, the digits read
// before the first character that is not one. A negative number is no
// identifier.
int32_t xidentifier(const str255& name) {
  str255 rest;
  rest.copy(name, 2, static_cast<short>(name.len() - 1));
  int32_t id = 0;
  // "X-5" gives 0, which the lookup treats as not found.
  if (vali(rest, id)) return id < 0 ? 0 : id;
  int64_t v = 0;
  for (short i = 1; i <= rest.len(); i++) {
    const uchar c = rest[i];
    if (c < '0' || c > '9') break;
    v = v * 10 + (c - '0');
    // Tested after each digit, so v stays far below the 64-bit limit however long the digits run.
    if (v > INT32_MAX) return 0;
  }
  return static_cast<int32_t>(v);
}

// Allocated once and never deleted, so it stays usable while other static objects are being
// destroyed.
DMRexternallist& noexternals() {
  static DMRexternallist* s = new DMRexternallist;
  return *s;
}
std::atomic<DMRexternallist*> sExternals{nullptr};
DMRexternallist& externals() {
  DMRexternallist* l = sExternals.load(std::memory_order_acquire);
  return l ? *l : noexternals();
}

std::mutex& initlock() {
  static std::mutex* m = new std::mutex;
  return *m;
}

}  // namespace

// --- externals ---

int32_t DMRexternallist::GetCommandID(const strxxx&, short) { return 0; }

bool DMRexternallist::GetCommandNameFromID(int32_t, short, strxxx& name) {
  name.clear();
  return false;
}

bool DMRexternallist::CommandInfo(const locptype&, int32_t, short, void*) { return false; }

// Gives back the list installed before. Nothing here deletes either list, and null brings back the
// empty fallback.
DMRexternallist* DMRsetExternalList(DMRexternallist* list) {
  return sExternals.exchange(list, std::memory_order_acq_rel);
}

int32_t DMRexternalId(const strxxx& name, short kind) { return externals().GetCommandID(name, kind); }

bool DMRexternalName(int32_t id, short kind, strxxx& name) {
  return externals().GetCommandNameFromID(id, kind, name);
}

bool DMRexternalInfo(const locptype& loc, int32_t id, short message, void* block) {
  return externals().CommandInfo(loc, id, message, block);
}

// --- the table ---

void DMRfunctionLookup::cutToName(str255& text) {
  // The hint goes first: a "~" inside the hint is no group separator.
  const short paren = text.pos('(', text.cset());
  // "Group~name(a~b)" becomes "Group~name" here, then "name" below.
  if (paren > 0) text.setlen(static_cast<short>(paren - 1));
  const short tilde = text.pos('~', text.cset());
  if (tilde > 0) text.deleet(1, tilde);
}

void DMRfunctionLookup::getFunctionNameFromResource(short resourceNumber, str255& name, uchar keepCase) {
  name.clear();
  if (!rstr(resourceNumber, name, kCsetNative)) {
    name.clear();
    return;
  }
  cutToName(name);
  if (!keepCase) name.convcase(0);
}

bool DMRfunctionLookup::opcodeToFunctionName(short number, str255& name, uchar keepCase) {
  // A negative number wraps to a large one (-1 becomes 65535), so the single test rejects both
  // ends.
  const uint16_t n = static_cast<uint16_t>(number);
  if (n >= kFunctionCount) {
    name.clear();
    return false;
  }
  getFunctionNameFromResource(static_cast<short>(kFunctionNameBase + n), name, keepCase);
  return true;
}

DMRfunctionLookup::DMRfunctionLookup() {
  int16_t counts[kBuckets] = {};
  str255 name;
  for (short n = 0; n < kFunctionCount; n++) {
    getFunctionNameFromResource(static_cast<short>(kFunctionNameBase + n), name, 1);
    if (!name.empty()) counts[bucketof(name[1])]++;
  }
  for (int b = 0; b < kBuckets; b++) {
    // One extra element, because slot 0 holds the number of entries; the () zeroes it. A failed
    // allocation returns before mReady is set, and the initialiser then discards the table.
    mBuckets[b] = new (std::nothrow) int16_t[counts[b] + 1]();
    if (!mBuckets[b]) return;
  }
  for (short n = 0; n < kFunctionCount; n++) {
    const short res = static_cast<short>(kFunctionNameBase + n);
    getFunctionNameFromResource(res, name, 1);
    if (name.empty()) continue;
    int16_t* bucket = mBuckets[bucketof(name[1])];
    // A text that changed between the passes cannot overrun its bucket.
    if (bucket[0] >= counts[bucketof(name[1])]) continue;
    // Entries start at slot 1 and are resource numbers, not function numbers. They go in by
    // ascending number, so of two equal names the lower is found.
    bucket[++bucket[0]] = res;
  }
  mReady = 1;
}

DMRfunctionLookup::~DMRfunctionLookup() { release(); }

void DMRfunctionLookup::release() {
  for (int16_t*& b : mBuckets) {
    delete[] b;
    b = nullptr;
  }
  mReady = 0;
}

short DMRfunctionLookup::bucketcount(int b) const {
  if (b < 0 || b >= kBuckets || !mBuckets[b]) return 0;
  return mBuckets[b][0];
}

short DMRfunctionLookup::bucketentry(int b, short i) const {
  if (i < 1 || i > bucketcount(b)) return 0;
  return mBuckets[b][i];
}

// The match is case-sensitive. `name` may be converted in place; externalId is left untouched when
// a built-in matches, and number when nothing does.
bool DMRfunctionLookup::functionNameToOpcode(str255& name, short& number, int32_t& externalId) {
  if (name.empty()) return false;
  if (name.cset() != kCsetNative) name.convcset(kCsetNative);
  const int b = bucketof(name[1]);
  str255 candidate;
  for (short i = 1; i <= bucketcount(b); i++) {
    const short res = mBuckets[b][i];
    getFunctionNameFromResource(res, candidate, 1);
    if (samebytes(candidate, name)) {
      number = static_cast<short>(res - kFunctionNameBase);
      return true;
    }
  }
  externalId = DMRexternalId(name, kExternalFunctionKind);
  // Reached only when the external list answers 0: "X250" gives 250, while "X" alone or "X0"
  // fails.
  if (externalId == 0 && name[1] == 'X' && name.len() > 1) externalId = xidentifier(name);
  if (externalId == 0) return false;
  number = kFunctionExternal;
  return true;
}

bool sDMRinitialiseFunctionLookup() {
  std::lock_guard<std::mutex> g(initlock());
  // Relaxed is enough, since every store happens under the same lock.
  if (sDMRfunctionLookup.load(std::memory_order_relaxed)) return true;
  DMRfunctionLookup* table = new (std::nothrow) DMRfunctionLookup;
  if (!table) return false;
  if (!table->ready()) {
    delete table;
    return false;
  }
  // Published only once filled; the release order lets an acquiring reader see complete buckets.
  sDMRfunctionLookup.store(table, std::memory_order_release);
  return true;
}

// The lock excludes only initialisation, so no caller may still be using the table. A later
// initialise builds a new one.
void gDMRfreeFunctionLookup() {
  std::lock_guard<std::mutex> g(initlock());
  delete sDMRfunctionLookup.exchange(nullptr, std::memory_order_acq_rel);
}
