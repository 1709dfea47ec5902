// Linear-time byte searches: the C library's memmem (a two-way search,
// linear in the worst case) forward, and over reversed copies backward.

#include "core/text/bytesearch.h"

#include <string.h>

#include <algorithm>
#include <vector>

int64_t findfirst(const uchar* hay, int64_t n, const uchar* needle, int64_t k) {
  if (k <= 0) return 0;
  if (!hay || !needle || k > n) return -1;
  // One byte is looked for with memchr, as memmem itself does. Callers find
  // every occurrence by calling again past the last one, and the address
  // checker's memmem checks the whole of the text each time (its memchr only
  // what was read): a byte in every place of a long text would take it
  // quadratic time.
  if (k == 1) {
    const void* hit = memchr(hay, needle[0], static_cast<size_t>(n));
    return hit ? static_cast<const uchar*>(hit) - hay : -1;
  }
  const void* hit = memmem(hay, static_cast<size_t>(n), needle, static_cast<size_t>(k));
  return hit ? static_cast<const uchar*>(hit) - hay : -1;
}

int64_t findlast(const uchar* hay, int64_t n, const uchar* needle, int64_t k) {
  if (k <= 0) return n < 0 ? 0 : n;
  if (!hay || !needle || k > n) return -1;
  // The first occurrence of the reversed needle in the reversed text is the
  // last occurrence read backwards.
  std::vector<uchar> rh(hay, hay + n), rn(needle, needle + k);
  std::reverse(rh.begin(), rh.end());
  std::reverse(rn.begin(), rn.end());
  const int64_t at = findfirst(rh.data(), n, rn.data(), k);
  return at < 0 ? -1 : n - at - k;
}
