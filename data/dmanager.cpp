// The data manager (tqdmanager): its block cache (lists, lookup, replacement,
// reads with read-ahead, ordered writes of a transaction's blocks), its
// clients and open data files, and dmConnect/dmDisconnect.

#include "data/dmanager.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <random>
#include <type_traits>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define DM_SUMVECTORS 1
#include <immintrin.h>
#endif

#include "core/data/dfcodes.h"
#include "core/iface/calcsvc.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/journal.h"
#include "platform/errors.h"
#include "platform/scratchlist.h"

tqdmanager* gman = nullptr;
const uchar uv0[6] = {9, 0x99, 0x99, 0x99, 0x99, 0x99};

const filevref_struct vrefSearch{0, kVolSearch};
const filevref_struct vrefTemp{0, kVolTemp};
const filevref_struct vrefPref{0, kVolPref};

static_assert(sizeof(blktype) * kCacheBlocks <= static_cast<std::size_t>(kCacheBudget),
              "the pool fits its budget");

namespace {
// The files being read in order: where the last run read ahead of each
// ended and how long it was. A read that starts where one ended continues
// it. Only touched by the stack that holds the execution turn (see
// threadCritical).
struct readstream {
  const qfile* file = nullptr;
  int32_t next = -1;
  short run = 0;
};
constexpr int kStreams = 8;
readstream sStreams[kStreams];
int sStreamNext = 0;

// Forgets the reads in order of a file whose blocks are dropped (it is
// being closed, and its object may come back for another file).
void forgetstreams(const qfile* file) {
  for (readstream& s : sStreams)
    if (s.file == file) s = readstream{};
}

// The stream a read of block of file continues, or null: a read that
// starts where a run ended, or a little past it (the blocks in between were
// in the cache: a file read in order meets the blocks it read before).
readstream* streamat(const qfile* file, int32_t block) {
  // block - next, taken unsigned, is below run only for a block from next
  // on: one comparison for both bounds.
  for (readstream& s : sStreams)
    if (static_cast<uint32_t>(block) - static_cast<uint32_t>(s.next) < static_cast<uint32_t>(s.run) &&
        s.file == file)
      return &s;
  return nullptr;
}

bool started(tqtrans* tr) { return tr && tr->started(); }

void seterr(tqtrans* tr, short code) {
  if (tr) tr->seterr(code, 0);
}

// The transaction's error code is put back as it was (the steps that may
// fail without it counting clear what they recorded).
struct keeperr {
  explicit keeperr(tqtrans* t) : tr(t), saved(t ? t->geterr() : 0) {}
  void restore() {
    if (tr) tr->seterr(saved, 1);
  }
  tqtrans* tr;
  short saved;
};

int32_t byteof(int32_t block) { return block * kBlockSize; }
}  // namespace

// ---------------------------------------------------------------------------
// Construction

tqdmanager::tqdmanager(short& error) {
  error = 0;
  // The date format codes are read from the resources on first use; reading
  // one now fills the table.
  (void)dfcode(1);
  if (!initblk(kCacheBudget)) {
    error = kErrDmNoMemory;
    return;
  }
  error = initcalc();
}

tqdmanager::~tqdmanager() {
  while (mClients) delclient(mClients);
  while (mDbases) deldbase(mDbases, 0);
  termblk();
  termcalc();
  // A manager made by hand and made the process's current one must not stay
  // current once gone: the next dmStart would work on freed memory.
  if (gman == this) gman = nullptr;
}

short tqdmanager::initcalc() { return calcsvc::initcalc(); }

void tqdmanager::termcalc() { calcsvc::termcalc(); }

// The pool's entries and marks are made by zeroed allocations (initblk).
static_assert(std::is_aggregate_v<blktype> && std::is_trivially_destructible_v<blktype>);
static_assert(std::is_aggregate_v<blkmark> && std::is_trivially_destructible_v<blkmark>);

bool tqdmanager::initblk(int32_t bytes) {
  termblk();
  const int32_t fit = bytes / static_cast<int32_t>(sizeof(blktype));
  const short count = fit < kCacheBlocks ? static_cast<short>(fit) : kCacheBlocks;
  if (count < 1) return false;
  // All-zero bytes are an empty entry (blktype{}, zero data), and the
  // entries are plain aggregates: the allocation's zero bytes make them.
  // calloc takes memory the system gives zeroed as it is, page by page as
  // entries are first taken (takeable links them into the use list then):
  // a program that reads a few blocks never has the whole pool resident.
  mBlockMem = std::calloc(static_cast<std::size_t>(count) + 1, sizeof(blktype));
  if (!mBlockMem) return false;
  const auto raw = reinterpret_cast<std::uintptr_t>(mBlockMem);
  const std::uintptr_t aligned = (raw + alignof(blktype) - 1) & ~(std::uintptr_t{alignof(blktype)} - 1);
  mBlocks = reinterpret_cast<blktype*>(aligned);
  mBlockCount = count;
  mTaken = 0;
  // Without room for the marks every block read is checked.
  mMarks = static_cast<blkmark*>(std::calloc(kMarkPlaces, sizeof(blkmark)));
  return true;
}

void tqdmanager::termblk() {
  std::free(mBlockMem);
  mBlockMem = nullptr;
  mBlocks = nullptr;
  std::free(mMarks);
  mMarks = nullptr;
  mBlockCount = 0;
  mTaken = 0;
  mMru = mLru = nullptr;
  mFound = nullptr;
  for (auto& b : mBuckets) b = nullptr;
}

// ---------------------------------------------------------------------------
// Clients and data files

short tqdmanager::addclient(tqclient*& client) {
  client = new (std::nothrow) tqclient(this);
  if (!client) return kErrDmNoMemory;
  client->mNext = mClients;
  mClients = client;
  return 0;
}

short tqdmanager::adoptclient(tqclient* client) {
  if (!client || client->mManager == this) return 0;
  if (tqdmanager* old = client->mManager) {
    // A client leaves another data manager only with nothing open there.
    if (client->mChans) return kErrDmClientBusy;
    for (tqclient** p = &old->mClients; *p; p = &(*p)->mNext) {
      if (*p == client) {
        *p = client->mNext;
        break;
      }
    }
  }
  client->mManager = this;
  client->mNext = mClients;
  mClients = client;
  return 0;
}

short tqdmanager::delclient(tqclient* client) {
  if (!client) return 0;
  client->destruct();
  for (tqclient** p = &mClients; *p; p = &(*p)->mNext) {
    if (*p == client) {
      *p = client->mNext;
      break;
    }
  }
  client->mNext = nullptr;
  // The program's client outlives every data manager: it only leaves.
  if (client == &dmclient) {
    client->mManager = nullptr;
    return 0;
  }
  delete client;
  return 0;
}

bool tqdmanager::idle() const {
  for (tqclient* c = mClients; c; c = c->mNext)
    if (c != &dmclient || c->mChans) return false;
  return true;
}

short tqdmanager::adddbase(tqdbase* db) {
  db->mPrev = nullptr;
  db->mNext = mDbases;
  if (mDbases) mDbases->mPrev = db;
  mDbases = db;
  return 0;
}

short tqdmanager::deldbase(tqdbase* db, uchar keep) {
  if (!db) return 0;
  if (db->mPrev) db->mPrev->mNext = db->mNext;
  else if (mDbases == db) mDbases = db->mNext;
  if (db->mNext) db->mNext->mPrev = db->mPrev;
  db->mNext = db->mPrev = nullptr;
  // A segment 1 the caller supplied is the data file's own descriptor of
  // the caller's file: it closes with the data file, the caller's stays
  // open whether kept or not.
  (void)keep;
  delete db;
  return 0;
}

// ---------------------------------------------------------------------------
// Lists

void tqdmanager::useunlink(blktype* e) {
  if (e->uprev) e->uprev->unext = e->unext;
  else mMru = e->unext;
  if (e->unext) e->unext->uprev = e->uprev;
  else mLru = e->uprev;
  e->unext = e->uprev = nullptr;
}

namespace {
// Links e at one end of the use list: end is that end, other the other
// one, toward the link from e into the list and away the one past e.
void linkend(blktype* e, blktype*& end, blktype*& other, blktype* blktype::*toward, blktype* blktype::*away) {
  e->*away = nullptr;
  e->*toward = end;
  if (end) end->*away = e;
  else other = e;
  end = e;
}
}  // namespace

void tqdmanager::uselinkhead(blktype* e) { linkend(e, mMru, mLru, &blktype::unext, &blktype::uprev); }

void tqdmanager::uselinktail(blktype* e) { linkend(e, mLru, mMru, &blktype::uprev, &blktype::unext); }

void tqdmanager::hashunlink(blktype* e) {
  if (e->hprev) {
    e->hprev->hnext = e->hnext;
  } else {
    blktype*& head = mBuckets[bucketof(e->file, e->blockno)];
    if (head == e) head = e->hnext;
  }
  if (e->hnext) e->hnext->hprev = e->hprev;
  e->hnext = e->hprev = nullptr;
}

void tqdmanager::transunlink(blktype* e) {
  if (!e->owner) return;
  if (e->tprev) e->tprev->tnext = e->tnext;
  else if (e->owner->blocks() == e) e->owner->blocks() = e->tnext;
  if (e->tnext) e->tnext->tprev = e->tprev;
  e->tnext = e->tprev = nullptr;
  e->owner = nullptr;
}

// A transaction's list holds its newest block first; it is written in that
// order, so that a block handed out later is on disk before an older block
// that comes to point at it.
void tqdmanager::translink(blktype* e, tqtrans* tr) {
  // A dirty block may be one the next ordered write-out has to write.
  if (e->dirty) tr->orderowed() = 1;
  e->owner = tr;
  e->tprev = nullptr;
  e->tnext = tr->blocks();
  if (e->tnext) e->tnext->tprev = e;
  tr->blocks() = e;
}

void tqdmanager::noteowed(const blktype* e) {
  if (!e->db || e->db->lockholder() != e->owner) e->owner->orderowed() = 1;
}

void tqdmanager::setblktrans(blktype* e, tqtrans* tr) {
  transunlink(e);
  if (tr) translink(e, tr);
}

void tqdmanager::notinpool() { gerror(kErrNoCacheEntry); }

void tqdmanager::nowriteblk(void* data) {
  mustentry(data)->dirty = 0;
  ++mChanges;
}

void tqdmanager::unallocblk(void* data) {
  blktype* e = mustentry(data);
  e->headof = nullptr;
  e->partial = 0;
  e->checked = 0;
  e->summark = 0;
}

void tqdmanager::setblkhead(void* data, tqdbase* db) { mustentry(data)->headof = db; }

void tqdmanager::clearblk(void* data) {
  blktype* e = mustentry(data);
  std::memset(e->data, 0, kBlockSize);
  e->partial = 0;
  e->validstart = 0;
  e->validlen = kBlockSize;
  e->checked = 0;
  writeentry(e);
}

// ---------------------------------------------------------------------------
// Marks of blocks no longer cached

namespace {
// Only touched by the stack that holds the execution turn (see
// threadCritical), as every data manager is.
uint32_t sMarkEpoch = 1;

// A key for each 8 bytes of a block, so that bytes moved within the block
// change its sum: the steps of a 64-bit mixing sequence started from a
// seed. The seed is drawn once per process, so that the keys cannot be
// known in advance and bytes cannot be made to have the sum of a block
// found sound.
struct sumkeys {
  alignas(32) uint64_t k[kBlockSize / 8];
  explicit sumkeys(uint64_t seed) : k() {
    uint64_t x = 0x243F6A8885A308D3ull ^ seed;
    for (auto& v : k) {
      x += 0x9E3779B97F4A7C15ull;
      uint64_t z = x;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      v = z ^ (z >> 31);
    }
  }
};

uint64_t drawseed() {
  // The clock and an address besides, should the system's source of
  // randomness be missing or fixed.
  uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(&seed));
  try {
    std::random_device source;
    seed ^= static_cast<uint64_t>(source()) << 32 ^ source();
  } catch (...) {
  }
  return seed;
}

// Made before main: no block is read before then.
const uint64_t kSumSeed = drawseed();
const sumkeys kSumKeys(kSumSeed);

// Eight lanes, lane j taking the 8-byte words j, j + 8, ...: each word is
// added, and the two halves of the word with its key multiplied. Lanes j
// and j + 4 are added (the second with its halves exchanged), and the four
// sums are mixed into one.
uint64_t swaphalves(uint64_t x) { return x << 32 | x >> 32; }

uint64_t foldlanes(const uint64_t lane[4]) {
  uint64_t h = 0x84222325CBF29CE4ull;
  for (int j = 0; j < 4; ++j) h = (h ^ lane[j]) * 0x9E3779B97F4A7C15ull + (h >> 29);
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 32);
}

uint64_t blocksumscalar(const uchar* d, const sumkeys& keys) {
  uint64_t lane[8] = {};
  for (int i = 0; i < kBlockSize / 8; ++i) {
    uint64_t w;
    std::memcpy(&w, d + i * 8, 8);
    const uint64_t x = w ^ keys.k[i];
    lane[i & 7] += w + (x & 0xFFFFFFFFull) * (x >> 32);
  }
  for (int j = 0; j < 4; ++j) lane[j] += swaphalves(lane[j + 4]);
  return foldlanes(lane);
}

#ifdef DM_SUMVECTORS
// The same sum four lanes at a time.
__attribute__((target("avx2"))) uint64_t blocksumvectors(const uchar* d, const sumkeys& keys) {
  __m256i a0 = _mm256_setzero_si256();
  __m256i a1 = _mm256_setzero_si256();
#pragma GCC unroll 2
  for (int i = 0; i < kBlockSize / 8; i += 8) {
    const __m256i w0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i * 8));
    const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i * 8 + 32));
    const __m256i x0 = _mm256_xor_si256(w0, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys.k + i)));
    const __m256i x1 = _mm256_xor_si256(w1, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys.k + i + 4)));
    a0 = _mm256_add_epi64(a0, _mm256_add_epi64(w0, _mm256_mul_epu32(x0, _mm256_srli_epi64(x0, 32))));
    a1 = _mm256_add_epi64(a1, _mm256_add_epi64(w1, _mm256_mul_epu32(x1, _mm256_srli_epi64(x1, 32))));
  }
  uint64_t lane[4];
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lane), _mm256_add_epi64(a0, _mm256_shuffle_epi32(a1, 0xB1)));
  return foldlanes(lane);
}

bool sumvectors() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

uint64_t blocksumwith(const uchar* data, const sumkeys& keys, bool vectors) {
#ifdef DM_SUMVECTORS
  if (vectors && sumvectors()) return blocksumvectors(data, keys);
#endif
  (void)vectors;
  return blocksumscalar(data, keys);
}
}  // namespace

uint32_t tqdmanager::markepoch() { return sMarkEpoch; }

void tqdmanager::forgetmarks() {
  // 0 is never an epoch: a place never kept holds none.
  if (++sMarkEpoch == 0) sMarkEpoch = 1;
}

uint64_t tqdmanager::blocksum(const uchar* data) { return blocksumwith(data, kSumKeys, true); }

uint64_t tqdmanager::sumseed() { return kSumSeed; }

uint64_t tqdmanager::blocksumseeded(const uchar* data, uint64_t seed, bool vectors) {
  return blocksumwith(data, sumkeys(seed), vectors);
}

namespace {
// The block's first 16 bytes folded into one word (see blkmark::lead).
uint32_t leadof(const uchar* data) {
  uint64_t a, b;
  std::memcpy(&a, data, 8);
  std::memcpy(&b, data + 8, 8);
  const uint64_t x = a ^ (b * 0x9E3779B97F4A7C15ull);
  return static_cast<uint32_t>(x ^ (x >> 32));
}
}  // namespace

int32_t tqdmanager::markplace(const qfile* file, int32_t block) {
  const auto f = static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(file) >> 4);
  return static_cast<int32_t>((static_cast<uint32_t>(block) + f * 0x9E3779B1u) & (kMarkPlaces - 1));
}

const blkmark* tqdmanager::keptmark(const qfile* file, int32_t block) const {
  if (!mMarks) return nullptr;
  const blkmark& m = mMarks[markplace(file, block)];
  return m.file == file && m.block == block && m.epoch == sMarkEpoch && m.mark > 0 ? &m : nullptr;
}

void tqdmanager::keepmark(const blktype* e) {
  // Only an index's mark is kept: a slot's check of a record block costs
  // about what two sums do.
  if (!mMarks || !e->inuse || e->partial || e->readerr) return;
  blkmark& m = mMarks[markplace(e->file, e->blockno)];
  // Bytes that came with a mark and have not been marked changed since
  // still have the sum they came with; the mark kept with it is true of
  // the bytes of that sum whatever became of the entry.
  if (e->summark > 0 && e->sumepoch == sMarkEpoch) {
    m = blkmark{e->file, e->sum, e->blockno, e->summark, sMarkEpoch, leadof(e->data)};
    return;
  }
  if (e->checked <= 0) return;
  m = blkmark{e->file, blocksum(e->data), e->blockno, e->checked, sMarkEpoch, leadof(e->data)};
}

void tqdmanager::prefetchmark(const qfile* file, int32_t block) const {
  if (mMarks) __builtin_prefetch(&mMarks[markplace(file, block)]);
}

void tqdmanager::recallmark(blktype* e) {
  const blkmark* kept = keptmark(e->file, e->blockno);
  if (!kept) return;
  const blkmark& m = *kept;
  // The mark belongs to the bytes, wherever they came from: the same bytes
  // are as sound as they were found (a block written since, by this
  // process or another, has other bytes and is checked again). Most marks
  // met belong to bytes the block no longer has (it was freed and handed
  // out again, or changed and written since): their first bytes tell most
  // of them apart without the sum.
  if (leadof(e->data) != m.lead || blocksum(e->data) != m.sum) return;
  e->checked = m.mark;
  e->sum = m.sum;
  e->summark = m.mark;
  e->sumepoch = m.epoch;
}

// ---------------------------------------------------------------------------
// Lookup and replacement

blktype* tqdmanager::takeable() {
  // The entries that cannot be taken (dirty, held or a header) passed at
  // the least recent end move to the most recent one: otherwise every
  // search would walk past the same dirty entries again. They move as one
  // run, in the order they had, which is where moving them one by one as
  // they are passed puts them too; the order of the takeable entries among
  // themselves stays as it was. With most of the pool dirty a search passes
  // dozens of entries. Every entry taken is in the use list once (each
  // step that unlinks one links it again), so the walk ends at the most
  // recent one without counting its steps. An entry never taken lies at the
  // least recent end: one joins the list when that end holds no empty
  // entry, as if all had been linked there from the start. An inner index
  // block passed since it was last met (keep) is passed once more, with the
  // others: it moves to the most recent end and loses the mark.
  if (mTaken < mBlockCount && (!mLru || mLru->inuse)) uselinktail(&mBlocks[mTaken++]);
  blktype* e = mLru;
  bool kept = false;
  for (; e; e = e->uprev) {
    if (!e->inuse) break;
    if (e->dirty || e->holds != 0 || e->headof) continue;
    if (!e->keep) break;
    e->keep = 0;
    kept = true;
  }
  // None found: every entry passed once, which leaves the order as it was;
  // an entry that was only kept can be taken on a second walk.
  if (kept) mKeptPassed = true;
  if (!e && kept) {
    for (e = mLru; e; e = e->uprev)
      if (!e->inuse || (!e->dirty && e->holds == 0 && !e->headof)) break;
  }
  if (!e) return nullptr;
  if (e != mLru) {
    // The run from the entry after e to the least recent goes to the front.
    blktype* first = e->unext;
    blktype* last = mLru;
    e->unext = nullptr;
    mLru = e;
    first->uprev = nullptr;
    last->unext = mMru;
    mMru->uprev = last;
    mMru = first;
  }
  return e;
}

bool tqdmanager::newblk(blktype*& entry, tqtrans* tr, qfile& file, int32_t block) {
  entry = nullptr;
  if (mInNewblk) return false;
  struct guard {
    bool& flag;
    explicit guard(bool& f) : flag(f) { flag = true; }
    ~guard() { flag = false; }
  } g(mInNewblk);

  blktype* e = takeable();
  if (!e) {
    (void)writeoldest();
    e = takeable();
  }
  if (!e) {
    (void)twriteblk(nullptr);
    e = takeable();
  }
  if (!e) {
    seterr(tr, kErrNoCacheEntry);
    return false;
  }
  if (e->checked > 0) keepmark(e);
  // Taken from wherever it is in the use list straight to the most recent
  // end (freeblk would link it at the least recent end first).
  useunlink(e);
  clearentry(e);
  e->inuse = 1;
  e->file = &file;
  e->blockno = block;
  uselinkhead(e);
  blktype*& head = mBuckets[bucketof(&file, block)];
  e->hprev = nullptr;
  e->hnext = head;
  if (head) head->hprev = e;
  head = e;
  entry = e;
  return true;
}

void tqdmanager::freeblk(blktype* e) {
  if (!e || !e->inuse) return;
  useunlink(e);
  clearentry(e);
  // Last in the use list: the first to be taken again.
  uselinktail(e);
}

void tqdmanager::clearentry(blktype* e) {
  if (!e->inuse) return;
  if (e->dirty) ++mChanges;
  hashunlink(e);
  transunlink(e);
  e->inuse = e->dirty = e->partial = e->keep = 0;
  e->db = nullptr;
  e->file = nullptr;
  e->blockno = 0;
  e->readerr = 0;
  e->validstart = e->validlen = 0;
  e->holds = 0;
  e->headof = nullptr;
  e->generation = 0;
  e->checked = 0;
  e->summark = 0;
}

void tqdmanager::freeblk(qfile& file) {
  // The file may close and another take its place.
  ++mForgets;
  forgetmarks();
  for (short i = 0; i < mTaken; ++i)
    if (mBlocks[i].inuse && mBlocks[i].file == &file) freeblk(&mBlocks[i]);
  forgetstreams(&file);
}

// ---------------------------------------------------------------------------
// Reading

namespace {
// The segment file of a read, or the reason there is none: 1010 for a
// segment that is not open, 1207 for a block number no segment can hold (a
// damaged pointer), so that no read goes outside a segment.
int16_t checkblock(tqdbase* db, short segment, int32_t block, qfile*& file) {
  file = db ? db->segfile(segment) : nullptr;
  if (!file || !file->isopen()) return kErrSegNotOpen;
  if (block < 0 || block >= kMaxSegBlocks) return kErrEndOfFile;
  return 0;
}

int16_t readcode(int16_t code) { return code == kErrFileNotOpen ? kErrSegNotOpen : code; }
}  // namespace

void tqdmanager::owncheck(tqtrans* tr, tqdbase* db, blktype* e, bool& ok) {
  ok = true;
  if (!started(tr)) return;
  if (e->owner && e->owner != tr) {
    seterr(tr, kErrBlockOwned);
    ok = false;
    return;
  }
  if (!e->owner) translink(e, tr);
  // Its own changes are never thrown away as stale.
  else if (e->dirty) e->generation = db->generation();
}

namespace {
// An entry whose 512 bytes were just made what the file holds.
void setwhole(blktype* e, tqdbase* db) {
  e->db = db;
  e->generation = db->generation();
  e->checked = 0;
  e->summark = 0;
  e->partial = 0;
  e->dirty = 0;
  e->readerr = 0;
  e->validstart = 0;
  e->validlen = kBlockSize;
}
}  // namespace

bool tqdmanager::readwhole(tqtrans* tr, tqdbase* db, blktype* e, short) {
  if (e->dirty) ++mChanges;
  setwhole(e, db);
  const int16_t err = e->file->read(e->data, byteof(e->blockno), kBlockSize);
  if (err) {
    e->readerr = readcode(err);
    std::memset(e->data, 0, kBlockSize);
    seterr(tr, e->readerr);
    return false;
  }
  e->readerr = 0;
  return true;
}

namespace {
// A transaction's changed block that could not be written (or completed)
// keeps its bytes and its error until the transaction ends: read again from
// the disk, the change would be gone and the transaction could commit
// without it. True when e is one (the error given to tr). owned tells
// whether e was a transaction's before the read: a failed change of none
// that a started transaction's read has just taken is no change of the
// reader's, and is read again from the disk as before.
bool failedchange(tqtrans* tr, const blktype* e, bool owned) {
  if (!owned || !e->owner || !e->dirty || !e->readerr) return false;
  seterr(tr, e->readerr);
  return true;
}
}  // namespace

bool tqdmanager::read(tqtrans* tr, tqdbase* db, short segment, int32_t block, void*& data, uchar force) {
  data = nullptr;
  qfile* file = nullptr;
  if (int16_t err = checkblock(db, segment, block, file)) {
    seterr(tr, err);
    return false;
  }
  if (!db->settle(tr)) return false;
  blktype* e = nullptr;
  if (findblk(e, *file, block)) {
    data = e->data;
    const bool owned = e->owner != nullptr;
    bool ok;
    owncheck(tr, db, e, ok);
    if (!ok) {
      data = nullptr;
      return false;
    }
    if (!force && e->generation == db->generation() && !e->readerr && e->db == db) {
      if (!e->partial) return true;
      if (e->dirty) return read(tr, db, segment, block, 0, kBlockSize, data, force);
    }
    if (!force && failedchange(tr, e, owned)) {
      data = nullptr;
      return false;
    }
  } else {
    // The mark place recallmark reads below is fetched while the block's
    // bytes are read (a scan reads blocks of scattered numbers: the place
    // is seldom in the processor's caches).
    prefetchmark(file, block);
    writeahead();
    if (!newblk(e, tr, *file, block)) {
      if (tr && !tr->geterr()) seterr(tr, kErrNoCacheEntry);
      return false;
    }
    data = e->data;
    if (started(tr)) setblktrans(e, tr);
    // A block read into an entry just taken may carry the mark its bytes
    // had when they were last cached (a block read again in its entry is
    // checked again).
    if (!multiread(tr, db, segment, block, e) && !readwhole(tr, db, e, segment)) return false;
    recallmark(e);
    return true;
  }
  if (multiread(tr, db, segment, block, e)) return true;
  return readwhole(tr, db, e, segment);
}

[[gnu::hot]] int tqdmanager::readcopy(tqtrans* tr, tqdbase* db, short segment, int32_t block, void* into) {
  qfile* file = nullptr;
  if (started(tr) || checkblock(db, segment, block, file) != 0 || !file->readsmapped()) return 0;
  if (!db->settle(tr)) return -1;
  if (lookup(file, block)) return 0;
  if (const int16_t err = file->read(into, byteof(block), kBlockSize)) {
    seterr(tr, readcode(err));
    return -1;
  }
  return 1;
}

[[gnu::hot]] void tqdmanager::prefetch(tqdbase* db, short segment, int32_t block) const {
  const qfile* file = db ? db->segfile(segment) : nullptr;
  if (!file || block < 0 || block >= kMaxSegBlocks) return;
  for (const blktype* e = mBuckets[bucketof(file, block)]; e; e = e->hnext)
    if (e->inuse && e->blockno == block && e->file == file) return;
  file->prefetch(byteof(block), kBlockSize);
}

void tqdmanager::passedby(tqdbase* db, short segment, int32_t block) {
  const qfile* file = db ? db->segfile(segment) : nullptr;
  if (!file || block < 0 || block >= kMaxSegBlocks) return;
  // (A pool with an unused entry takes that first.)
  if (!mLru || !mLru->inuse) return;
  blktype* e = lookup(file, block);
  if (!e || e == mLru || e->dirty || e->holds != 0 || e->headof) return;
  useunlink(e);
  uselinktail(e);
}

bool tqdmanager::multiread(tqtrans* tr, tqdbase* db, short segment, int32_t block, blktype* entry) {
  qfile* file = db->segfile(segment);
  // A read that continues a file read in order reads twice as far ahead as
  // the last one did, up to kReadAheadMax. Any other reads its block alone
  // and notes where it ended: a read of the next block starts a run of
  // kReadAheadBlocks. (Read ahead of a random find, its blocks took entries
  // and copies and were taken back before they were wanted.)
  readstream* stream = streamat(file, block);
  if (!stream) {
    stream = &sStreams[sStreamNext];
    sStreamNext = (sStreamNext + 1) % kStreams;
    *stream = readstream{file, block + 1, kReadAheadBlocks / 2};
    return false;
  }
  const short want = static_cast<short>(std::min<int>(stream->run * 2, kReadAheadMax));
  blktype* run[kReadAheadMax] = {entry};
  short n = 1;
  ++entry->holds;
  const int32_t size = db->segsize(segment);
  for (int32_t b = block + 1; b < size && n < want; ++b) {
    if (lookup(file, b)) break;
    // A read ahead takes only entries free to be taken: it never makes the
    // pool write its dirty blocks.
    if (!takeable()) break;
    blktype* x = nullptr;
    keeperr k(tr);
    if (!newblk(x, tr, *file, b)) {
      k.restore();
      break;
    }
    ++x->holds;
    run[n++] = x;
  }
  for (short i = 0; i < n; ++i) --run[i]->holds;
  if (n == 1) {
    stream->next = block + 1;
    return false;
  }
  // The run is read straight into its entries (the mark places their
  // recallmark reads fetched meanwhile).
  void* into[kReadAheadMax];
  for (short i = 0; i < n; ++i) {
    into[i] = run[i]->data;
    if (i > 0) prefetchmark(file, block + i);
  }
  if (file->readpieces(into, n, kBlockSize, byteof(block)) != 0) {
    for (short i = 1; i < n; ++i) freeblk(run[i]);
    return false;
  }
  stream->next = block + n;
  stream->run = want;
  for (short i = 0; i < n; ++i) {
    blktype* e = run[i];
    if (e->dirty) ++mChanges;
    setwhole(e, db);
    if (i > 0) recallmark(e);
  }
  return true;
}

bool tqdmanager::readzeros(tqtrans* tr, tqdbase* db, short segment, int32_t block, void*& data) {
  data = nullptr;
  qfile* file = nullptr;
  if (int16_t err = checkblock(db, segment, block, file)) {
    seterr(tr, err);
    return false;
  }
  if (!db->settle(tr)) return false;
  // A cached copy is what a read gives (it may differ from the zeros when
  // something wrote the block since).
  if (lookup(file, block)) return read(tr, db, segment, block, data, 0);
  blktype* e = nullptr;
  writeahead();
  if (!newblk(e, tr, *file, block)) {
    if (tr && !tr->geterr()) seterr(tr, kErrNoCacheEntry);
    return false;
  }
  if (started(tr)) setblktrans(e, tr);
  std::memset(e->data, 0, kBlockSize);
  setwhole(e, db);
  data = e->data;
  return true;
}

bool tqdmanager::read(tqtrans* tr, tqdbase* db, short segment, int32_t block, short offset, short length,
                      void*& data, uchar force) {
  data = nullptr;
  qfile* file = nullptr;
  if (int16_t err = checkblock(db, segment, block, file)) {
    seterr(tr, err);
    return false;
  }
  if (!db->settle(tr)) return false;
  // A range outside the block (a damaged offset or length) is never read.
  if (offset < 0 || length < 0 || offset + length > kBlockSize) {
    seterr(tr, kErrEndOfFile);
    return false;
  }
  const int32_t at = byteof(block);
  blktype* e = nullptr;
  const bool found = findblk(e, *file, block);
  if (found) {
    const bool owned = e->owner != nullptr;
    bool ok;
    owncheck(tr, db, e, ok);
    if (!ok) return false;
    data = e->data;
    if (!force && failedchange(tr, e, owned)) {
      data = nullptr;
      return false;
    }
    const bool current = !force && e->generation == db->generation() && !e->readerr && e->db == db;
    if (current && !e->partial) return true;
    if (current) {
      int32_t vs = e->validstart;
      int32_t ve = vs + e->validlen;
      const int32_t ws = offset;
      const int32_t we = offset + length;
      if (ws <= ve && we >= vs) {
        // The ranges overlap or touch: read what is missing on either side.
        if (ws < vs) {
          if (int16_t err = file->read(e->data + ws, at + ws, vs - ws)) {
            e->readerr = readcode(err);
            seterr(tr, e->readerr);
            return false;
          }
          vs = ws;
        }
        if (we > ve) {
          if (int16_t err = file->read(e->data + ve, at + ve, we - ve)) {
            e->readerr = readcode(err);
            seterr(tr, e->readerr);
            return false;
          }
          ve = we;
        }
        e->validstart = static_cast<int16_t>(vs);
        e->validlen = static_cast<int16_t>(ve - vs);
        e->checked = 0;
        e->summark = 0;
        if (vs == 0 && ve == kBlockSize) e->partial = 0;
        return true;
      }
      if (e->dirty && !writeout(e)) return false;
    }
  } else {
    // The mark place recallmark reads below is fetched while the block's
    // bytes are read (a scan reads blocks of scattered numbers: the place
    // is seldom in the processor's caches).
    prefetchmark(file, block);
    writeahead();
    if (!newblk(e, tr, *file, block)) {
      if (tr && !tr->geterr()) seterr(tr, kErrNoCacheEntry);
      return false;
    }
    data = e->data;
    if (started(tr)) setblktrans(e, tr);
  }
  if (e->dirty) ++mChanges;
  e->db = db;
  e->generation = db->generation();
  e->checked = 0;
  e->summark = 0;
  e->dirty = 0;
  e->partial = (offset > 0 || length < kBlockSize) ? 1 : 0;
  e->validstart = offset;
  e->validlen = length;
  std::memset(e->data, 0, kBlockSize);
  if (int16_t err = file->read(e->data + offset, at + offset, length)) {
    e->readerr = readcode(err);
    std::memset(e->data, 0, kBlockSize);
    seterr(tr, e->readerr);
    return false;
  }
  e->readerr = 0;
  return true;
}

// ---------------------------------------------------------------------------
// Writing

namespace {
// The segment number of a cached block's file in its data file; 0 when none.
short segmentof(const blktype* e) {
  if (!e->db) return 0;
  for (short i = 1; i <= kMaxSegments; ++i)
    if (e->db->segfile(i) == e->file) return i;
  return 0;
}

// A block that cannot be written: its error is kept in the entry and given
// to its owner.
void failblock(blktype* e, int16_t err) {
  e->readerr = err;
  if (e->owner) e->owner->seterr(err, 0);
  // The fields it was to carry are still not on the disk.
  if (e->headof) e->headof->setheadchanged();
}
}  // namespace

namespace {
// Whether the original of a block of segment seg still has to go to its
// data file's journal before the block is written.
bool owed(const blktype* e, short seg) {
  if (!e->db || e->db->isreadonly()) return false;
  const tqjournal* journal = e->db->journal();
  return journal && !journal->covers(seg, e->blockno);
}

// The steps of writing a dirty block that come before its bytes go to the
// file: its original into its data file's journal when it is owed (as owed
// above tells), and a header block's fields copied into it. False when the
// block cannot be written (its error kept as for a failed write).
bool prepareout(blktype* e, short seg, bool original) {
  if (e->db && !e->db->isreadonly()) {
    tqjournal* journal = e->db->journal();
    if (!journal) {
      failblock(e, kErrDmNoMemory);
      return false;
    }
    if (original) {
      std::vector<tqjournal::block> one{{seg, e->blockno}};
      if (int16_t err = journal->add(one)) {
        failblock(e, err);
        return false;
      }
    }
  }
  return !e->headof || e->headof->savehead(e->owner, e->data);
}

// The bytes of a block that go to its file.
qfilepiece pieceof(blktype* e) {
  const int32_t at = e->blockno * kBlockSize;
  if (e->partial) return {e->file, e->data + e->validstart, at + e->validstart, e->validlen};
  return {e->file, e->data, at, kBlockSize};
}

// After the write of a block's bytes: the journal learns which segment was
// written, and the block is clean, or failed with err.
bool afterout(blktype* e, short seg, int16_t err) {
  if (e->db && !e->db->isreadonly())
    if (tqjournal* journal = e->db->journal()) journal->notewritten(seg);
  if (e->db) e->db->noteblockwritten(seg, e->blockno);
  if (err) {
    failblock(e, err);
    return false;
  }
  e->dirty = 0;
  if (e->db) e->db->writtensincecount() = 1;
  return true;
}
}  // namespace

bool writeout(blktype* e) {
  if (!e || !e->inuse || !e->dirty || e->readerr) return true;
  const short seg = segmentof(e);
  if (!prepareout(e, seg, owed(e, seg))) return false;
  const qfilepiece p = pieceof(e);
  return afterout(e, seg, e->file->write(p.data, p.pos, p.len));
}

namespace {
// Writes blocks as writeout would one after the other, stopping at the
// first that fails, but with the blocks that follow each other on a file
// written in one call. False when one failed.
bool writeoutall(const std::vector<blktype*>& blocks) {
  scratchlist<qfilepiece, 0> piecelist;
  scratchlist<short, 0> seglist;
  std::vector<qfilepiece>& pieces = *piecelist;
  std::vector<short>& segs = *seglist;
  pieces.reserve(blocks.size());
  segs.reserve(blocks.size());
  std::size_t from = 0;  // the first block not yet written
  // Writes the prepared blocks from..end; false when one failed.
  auto flush = [&](std::size_t end) {
    if (end == from) return true;
    int32_t written = 0;
    const int16_t err = qfile::writebatch(pieces.data() + from, static_cast<int32_t>(end - from), written);
    for (std::size_t i = from; i < from + static_cast<std::size_t>(written); ++i) afterout(blocks[i], segs[i], 0);
    from += static_cast<std::size_t>(written);
    if (!err) return true;
    afterout(blocks[from], segs[from], err);
    return false;
  };
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    blktype* e = blocks[i];
    const short seg = segmentof(e);
    // A block whose original still has to go to the journal waits for the
    // blocks before it, as it would one by one. (Writing blocks does not
    // change what the journal holds: what was owed before is owed after.)
    const bool original = owed(e, seg);
    if (original && !flush(i)) return false;
    if (!prepareout(e, seg, original)) return flush(i) && false;
    pieces.push_back(pieceof(e));
    segs.push_back(seg);
  }
  return flush(blocks.size());
}
}  // namespace

bool tqdmanager::headerfailed(tqdbase* db) const {
  if (!db) return false;
  // The header is block 0 of segment 1, the only block marked as a header:
  // it is looked up, not searched for among all the entries (every commit
  // asks).
  const blktype* e = lookup(db->segfile(1), 0);
  return e && e->inuse && e->headof == db && e->dirty && e->readerr;
}

bool tqdmanager::twriteblk(tqtrans* tr, uchar orderonly) {
  const bool ordered = tr && orderonly && tr->started();
  // The blocks this write-out writes: dirty, not failed, and not left for
  // the commit of the transaction that holds their data file's lock.
  auto writes = [&](const blktype* e) {
    if (!e->inuse || !e->dirty || e->readerr) return false;
    return !(ordered && e->db && e->db->lockholder() == tr);
  };
  // A transaction under its journal orders its writes once per record
  // change: with none of its blocks to write, its list (every block it
  // changed so far) is not walked each time. What can give it one (a block
  // turning dirty or joining its list, its data lock given up) sets
  // orderowed again.
  if (ordered && !tr->orderowed()) return true;
  if (ordered) tr->orderowed() = 0;
  scratchlist<blktype*, 0> outlist;
  std::vector<blktype*>& out = *outlist;
  if (tr) {
    for (blktype* e = tr->blocks(); e; e = e->tnext) {
      // A transaction with a change that failed to reach the disk (in a
      // write-out that made room, whose error its work may have cleared
      // since) writes nothing more: it cannot commit.
      if (e->inuse && failedchange(tr, e, true)) return false;
      if (writes(e)) out.push_back(e);
    }
  } else {
    for (short i = 0; i < mTaken; ++i)
      if (writes(&mBlocks[i])) out.push_back(&mBlocks[i]);
  }
  const bool ok = writeblocks(tr, out);
  // A block left unwritten (one after a failed write) is still owed.
  if (ordered)
    for (const blktype* e : out)
      if (e->owner == tr && writes(e)) tr->orderowed() = 1;
  return ok;
}

void tqdmanager::sortblockkeys(std::vector<uint64_t>& keys) {
  // A write-out sorts thousands of keys: a comparison sort of them cost
  // more than the rest of its bookkeeping, a pass per digit of the block
  // numbers costs a count and a move of each key. Each pass keeps the
  // order of keys whose digit is the same, so the places, rising as given,
  // stay in order beside equal block numbers.
  constexpr int kDigitBits = 11;
  constexpr uint32_t kDigits = uint32_t{1} << kDigitBits;
  constexpr int kBlockShift = 32;
  uint32_t used = 0;
  for (const uint64_t k : keys) used |= static_cast<uint32_t>(k >> kBlockShift);
  if (used == 0 || keys.size() < 2) return;
  // The lists of each write-out are kept for the next.
  scratchlist<uint64_t, 0> movedlist;
  scratchlist<uint32_t, 0> atlist;
  std::vector<uint64_t>& moved = *movedlist;
  std::vector<uint32_t>& at = *atlist;
  moved.resize(keys.size());
  for (int shift = kBlockShift; shift < 64 && (used >> (shift - kBlockShift)) != 0; shift += kDigitBits) {
    at.assign(kDigits, 0);
    for (const uint64_t k : keys) ++at[(k >> shift) & (kDigits - 1)];
    uint32_t start = 0;
    for (uint32_t& a : at) {
      const uint32_t n = a;
      a = start;
      start += n;
    }
    for (const uint64_t k : keys) moved[at[(k >> shift) & (kDigits - 1)]++] = k;
    keys.swap(moved);
  }
}

bool tqdmanager::writeoldest() {
  // Only the blocks of data files whose data lock a transaction holds may
  // go out a part at a time: their journal keeps the originals until that
  // transaction commits, so the disk never shows the part alone. The
  // blocks of any other file are committed as soon as they are written,
  // and must all go together.
  // A write-out costs a sync of the journal for the originals it adds, and
  // little more for the blocks whose originals are in it already: when
  // enough of the dirty blocks are of those, only they go (no sync at all);
  // otherwise every dirty block goes, so that the next sync comes as late
  // as the pool allows. (Index blocks, changed again and again, mostly come
  // back dirty soon after they went, by then with their originals kept.)
  std::vector<blktype*> out, covered;
  std::vector<tqdbase*> dbs;
  for (blktype* e = mLru; e; e = e->uprev) {
    if (!e->inuse || !e->dirty || e->readerr) continue;
    tqdbase* db = e->db;
    if (!db || db->isreadonly() || !db->lockholder() || !db->journal()) return twriteblk(nullptr);
    if (e->headof) continue;  // added below, with every header of the files written
    out.push_back(e);
    if (db->journal()->covers(segmentof(e), e->blockno)) covered.push_back(e);
  }
  if (static_cast<short>(covered.size()) >= kWriteOutBlocks / 2) out.swap(covered);
  for (const blktype* e : out)
    if (std::find(dbs.begin(), dbs.end(), e->db) == dbs.end()) dbs.push_back(e->db);
  if (out.empty()) return twriteblk(nullptr);
  // The header of a file hands out its blocks: it goes with them.
  for (short i = 0; i < mTaken; ++i) {
    blktype* e = &mBlocks[i];
    if (e->inuse && e->dirty && !e->readerr && e->headof && std::find(dbs.begin(), dbs.end(), e->db) != dbs.end())
      out.push_back(e);
  }
  // In file order, so that adjacent blocks go out in one call. Most
  // write-outs are of one file: its blocks are sorted by number alone, each
  // number beside its place in the list as one 64-bit key.
  const qfile* one = out.front()->file;
  const bool onefile =
      std::all_of(out.begin(), out.end(), [one](const blktype* e) { return e->file == one; });
  if (onefile) {
    std::vector<uint64_t> keys(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
      keys[i] = static_cast<uint64_t>(static_cast<uint32_t>(out[i]->blockno)) << 32 | i;
    sortblockkeys(keys);
    std::vector<blktype*> inorder(out.size());
    for (std::size_t i = 0; i < keys.size(); ++i) inorder[i] = out[static_cast<uint32_t>(keys[i])];
    out.swap(inorder);
  } else {
    std::sort(out.begin(), out.end(), [](const blktype* x, const blktype* y) {
      if (x->file != y->file) return std::less<qfile*>()(x->file, y->file);
      return x->blockno < y->blockno;
    });
  }
  return writeblocks(nullptr, out);
}

short tqdmanager::dirtycount(bool& partial) const {
  short n = 0;
  partial = true;
  for (short i = 0; i < mTaken; ++i) {
    const blktype& e = mBlocks[i];
    if (!e.inuse || !e.dirty) continue;
    ++n;
    if (e.readerr || !e.db || e.db->isreadonly() || !e.db->lockholder() || !e.db->journal()) partial = false;
  }
  return n;
}

void tqdmanager::writeaheadnow() {
  if (mInNewblk) return;
  bool partial = false;
  short n = dirtycount(partial);
  // Blocks of a file that commits what it writes, or that failed, wait for
  // the pool to run dry as before: writing them now would commit early.
  if (n >= kEarlyWriteBlocks && partial) {
    (void)writeoldest();
    n = dirtycount(partial);
  }
  mDirtied = static_cast<uint32_t>(n);
  // Still many dirty (the write-out was refused or failed): counted again
  // only after a run of further changes, not at every read.
  mDirtyCheck = static_cast<uint32_t>(std::max<int32_t>(kEarlyWriteBlocks, n + kCacheBlocks / 16));
}

bool tqdmanager::writeblocks(tqtrans* tr, const std::vector<blktype*>& out) {
  bool ok = true;
  if (out.empty()) return true;

  // The originals first, into each data file's journal: one append and one
  // sync per data file. A data file whose journal cannot take them writes
  // none of its blocks, and they are thrown away with their transaction.
  {
    // Most write-outs are of one data file: nothing to group then, and the
    // list is taken as it is.
    const auto bydb = [](const blktype* x, const blktype* y) { return std::less<tqdbase*>()(x->db, y->db); };
    scratchlist<blktype*, 1> grouped;
    const std::vector<blktype*>* bydata = &out;
    if (!std::is_sorted(out.begin(), out.end(), bydb)) {
      grouped->assign(out.begin(), out.end());
      std::stable_sort(grouped->begin(), grouped->end(), bydb);
      bydata = &*grouped;
    }
    const std::vector<blktype*>& sorted = *bydata;
    scratchlist<tqjournal::block, 0> originals;
    std::vector<tqjournal::block>& list = *originals;
    for (std::size_t i = 0; i < sorted.size();) {
      tqdbase* db = sorted[i]->db;
      std::size_t j = i;
      list.clear();
      for (; j < sorted.size() && sorted[j]->db == db; ++j) list.push_back({segmentof(sorted[j]), sorted[j]->blockno});
      if (db && !db->isreadonly()) {
        tqjournal* journal = db->journal();
        const bool hadjournal = journal && journal->hot();
        int16_t err = journal ? journal->add(list) : kErrDmNoMemory;
        // A shared file's count changes before its blocks do as well as
        // after: a process that reads without the data lock learns that the
        // file is being written (or was, by a process that died half-way,
        // whose journal the data lock then plays back). A journal made by
        // this append raised it already, once it was there.
        if (!err && db->ismultiuser() && (hadjournal || !journal->hot())) err = db->incwritecnt();
        if (err) {
          for (std::size_t k = i; k < j; ++k) failblock(sorted[k], err);
          if (tr) seterr(tr, err);
          ok = false;
        }
      }
      i = j;
    }
  }

  // The header blocks first: a block is handed out by the header, so the
  // header must be on disk before anything written into such a block.
  // The first failed write ends the write-out: the blocks after it stay
  // dirty (and a transaction's are thrown away when it finishes), so that
  // the disk holds the changes up to a point, never some of them with a
  // gap before them.
  // Whether a data file's header failed to be written; asked once per
  // data file and pass (headers are not written while the others are).
  scratchlist<std::pair<tqdbase*, bool>, 0> failedlist;
  std::vector<std::pair<tqdbase*, bool>>& failed = *failedlist;
  auto headerfailedof = [&](tqdbase* db) {
    for (const auto& f : failed)
      if (f.first == db) return f.second;
    failed.emplace_back(db, headerfailed(db));
    return failed.back().second;
  };
  // The blocks of a pass are written together (see writeoutall).
  scratchlist<blktype*, 2> batchlist;
  std::vector<blktype*>& batch = *batchlist;
  auto pass = [&](bool headers) {
    failed.clear();
    batch.clear();
    for (blktype* e : out) {
      if (!e->inuse || !e->dirty || e->readerr || (e->headof != nullptr) != headers) continue;
      if (!headers && headerfailedof(e->db)) {
        ok = false;
        break;
      }
      batch.push_back(e);
    }
    if (!writeoutall(batch)) ok = false;
  };
  if (ok) pass(true);
  if (ok) pass(false);
  for (tqdbase* db = mDbases; db; db = db->nextdbase()) {
    if (db->writtensincecount()) {
      // Other processes notice the writes only by the count: a count that
      // cannot be raised is a failed write-out, and it is tried again with
      // the next one.
      const int16_t err = db->ismultiuser() ? db->incwritecnt() : 0;
      if (err) {
        seterr(tr, err);
        ok = false;
      } else {
        db->writtensincecount() = 0;
      }
    }
    // What was written for a file whose data lock nobody holds is its own
    // transaction: it is committed now, or taken back when a write failed.
    if (db->journalhot() && !db->lockholder()) {
      if (int16_t err = ok ? db->commitjournal() : db->rollbackjournal()) {
        seterr(tr, err);
        ok = false;
      }
      if (db->journalhot()) (void)db->rollbackjournal();
    }
  }
  return ok;
}

void tqdmanager::finishblk(tqtrans* tr, uchar) {
  if (!tr) return;
  while (blktype* e = tr->blocks()) {
    if (e->readerr || e->dirty) {
      freeblk(e);
    } else {
      transunlink(e);
      e->headof = nullptr;
    }
  }
}

// ---------------------------------------------------------------------------
// Connection

short dmStart() {
  if (!gman) {
    short err = 0;
    auto* man = new (std::nothrow) tqdmanager(err);
    if (!man) return kErrDmNoMemory;
    if (err) {
      delete man;
      return err;
    }
    gman = man;
  }
  // The program's client joins the data manager of the process; one that
  // still has channels open on another data manager (made by hand, as tests
  // do) stays with it.
  if (dmclient.manager() != gman && !dmclient.chans()) return gman->adoptclient(&dmclient);
  return 0;
}

short dmConnect(tqclient*& client) {
  client = nullptr;
  if (const short err = dmStart()) return err;
  return gman->addclient(client);
}

short dmDisconnect(tqclient* client) {
  if (!gman) return 0;
  gman->delclient(client);
  if (gman->idle()) {
    delete gman;
    gman = nullptr;
  }
  return 0;
}
