#pragma once
// A test a scan makes of the records it steps over on their bytes, before
// any row reads them.

#include <cstdint>
#include <functional>
#include <utility>

class crbtype;
struct xrecblk;

// The records a walk through the sequence index of a file deletes itself,
// where the sieve keeps them: set only for a walk whose sieve is the whole
// of what decides that a record goes, and which takes no record locks.
// Each such record is deleted where it stands, in the leaf and record
// block in hand (see tqindex::passover); any record it cannot delete there
// is the walk's next row, as ever.
struct recordsweep {
  int64_t deleted = 0;  // the records the walk deleted so far
};

// The records a walk through the sequence index of a file counts itself,
// where the sieve keeps them, instead of making each the walk's next row:
// set only for a walk whose sieve is the whole of what decides that a
// record counts (a COUNT(*) of one table with no more to its condition).
// Any record it cannot judge there is the walk's next row, as ever.
struct recordtally {
  int64_t counted = 0;  // the records the walk counted so far
};

// The integers a comparison with a number keeps: those from lo to hi, or
// (outside) those not from lo to hi.
struct keptints {
  int64_t lo = 1, hi = 0;
  bool outside = false;
  bool keeps(int32_t x) const { return (lo <= x && x <= hi) != outside; }
};

// The values of one integer field of a file's row for which a condition of
// the scan does not hold (it answers 1 with the row holding the record): a
// record whose item of the field holds such a value, as the row would read
// it (crbtype::itemnumberin), is one the scan would read only to refuse.
// They are those refuses answers true for or, when ranged, those kept does
// not keep (judged in line, with no call for each record).
struct recordsieve {
  recordsieve() = default;
  recordsieve(crbtype* r, short f, std::function<bool(int32_t)> test) : row(r), field(f), refuses(std::move(test)) {}
  recordsieve(crbtype* r, short f, const keptints& k) : row(r), field(f), ranged(true), kept(k) {}
  crbtype* row = nullptr;
  short field = 0;
  std::function<bool(int32_t)> refuses;
  bool ranged = false;
  keptints kept;
  recordsweep* sweep = nullptr;  // (ranged only: kept is the condition)
  recordtally* tally = nullptr;  // (ranged only, and never with a sweep)
  explicit operator bool() const { return row && field > 0 && (ranged || refuses); }
  bool refused(int32_t x) const { return ranged ? !kept.keeps(x) : refuses(x); }
};

// The entries of a leaf of the sequence index a pass judges (tqslot::
// sievedout): those at first, first + step, ... up to last in the leaf's
// bytes, each the record's sequence number (its key, keylen bytes) and then
// the pointer to the record, as ctofptrC reads it in form. An entry whose
// pointer has the offset child leads to a lower block: the pass ends there.
struct sievedrun {
  const unsigned char* leaf = nullptr;
  short first = 0;
  short last = -1;
  short step = 0;
  short keylen = 0;
  unsigned char form = 0;
  short child = 0;
};

// The record block a pass over a leaf's entries took last (tqslot::
// sievedout), read and checked once for every entry whose record it holds:
// the entries of a leaf made in a run mostly share their record blocks.
// Kept only within one pass, which reads and changes nothing between its
// entries.
struct sievedblock {
  short segment = 0;
  int32_t block = -1;
  unsigned char* data = nullptr;
  xrecblk* blk = nullptr;
  short n = 0;
};
