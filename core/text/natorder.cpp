// NATordering: the default weights, built from the Unicode decomposition of
// each native character or from the localised groups (natinit), comparing
// texts by weight, and the stored form.

#include "core/text/natorder.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/text/locdata.h"
#include "core/text/strxxx.h"
#include "core/text/unicode.h"
#include "core/util/resources.h"

namespace {

// Where a character sorts: its group (the capital of its letter, or the
// character's own code point), then its marks, then small after capital,
// then the code itself so that every character has a weight of its own.
struct place {
  uint32_t group;
  std::array<uint32_t, 4> marks;  // code points of the marks, 0 when none
  uint32_t small;
  uint32_t code;

  bool operator<(const place& o) const {
    if (group != o.group) return group < o.group;
    if (marks != o.marks) return marks < o.marks;
    if (small != o.small) return small < o.small;
    return code < o.code;
  }
};

// Letters that have no decomposition but belong with a plain letter. They
// sort after every marked form of it.
struct extraletter {
  uint32_t cp;
  char base;
  bool small;
};
constexpr extraletter kExtra[] = {
    {0x00C6, 'A', false}, {0x00E6, 'A', true},   // ae
    {0x00D8, 'O', false}, {0x00F8, 'O', true},   // o with stroke
    {0x0152, 'O', false}, {0x0153, 'O', true},   // oe
    {0x00DF, 'S', true},                         // sharp s
    {0x0131, 'I', true},                         // dotless i
    {0x00D0, 'D', false}, {0x00F0, 'D', true},   // eth
    {0xFB01, 'F', true},  {0xFB02, 'F', true},   // fi, fl
};
constexpr uint32_t kAfterMarks = 0x10FFFF;

place placeof(uint32_t code, uint32_t cp) {
  place p{cp < 128 ? cp : 0x100 + cp, {0, 0, 0, 0}, 0, code};
  for (const extraletter& e : kExtra) {
    if (e.cp == cp) {
      p.group = static_cast<uint32_t>(e.base);
      p.marks = {kAfterMarks, cp, 0, 0};
      p.small = e.small ? 1 : 0;
      return p;
    }
  }
  gunichar parts[8] = {};
  const gsize n = g_unichar_fully_decompose(static_cast<gunichar>(cp), FALSE, parts, 8);
  if (n == 0) return p;
  const gunichar base = parts[0];
  if (base < 128 && g_ascii_isalpha(static_cast<gchar>(base))) {
    p.group = static_cast<uint32_t>(g_ascii_toupper(static_cast<gchar>(base)));
    p.small = g_ascii_islower(static_cast<gchar>(base)) ? 1 : 0;
    for (gsize k = 1; k < n && k <= 4; ++k) p.marks[k - 1] = parts[k];
  }
  return p;
}

}  // namespace

namespace {
// The default weights, worked out once: working them out decomposes every
// character, and every open data file starts from them.
const std::array<uchar, 256>& defaultweights() {
  static const std::array<uchar, 256> weights = [] {
    std::array<place, 256> places{};
    for (int c = 0; c < 256; ++c) places[c] = placeof(static_cast<uint32_t>(c), sZemraToUnicodeMap[c]);
    std::sort(places.begin(), places.end());
    std::array<uchar, 256> w{};
    for (int i = 0; i < 256; ++i) w[places[i].code] = static_cast<uchar>(i);
    return w;
  }();
  return weights;
}
}  // namespace

void natinit(uchar* ordering, natreader read) {
  std::vector<uchar> table;
  for (int c = 1; c < 256; ++c) table.push_back(static_cast<uchar>(c));
  str255 group;
  for (int32_t n = kResOrderingGroups;; ++n) {
    if (read) read(n, group);
    else rstr(n, group);
    if (group.len() == 0) break;
    std::vector<uchar> taken;
    ptrdiff_t first = -1;
    for (int32_t k = 1; k <= group.len(); ++k) {
      const auto at = std::find(table.begin(), table.end(), group[static_cast<short>(k)]);
      if (at == table.end()) continue;
      const ptrdiff_t i = at - table.begin();
      // Where the first of them stood, as the ones before it go.
      if (first < 0) first = i;
      else if (i < first) --first;
      taken.push_back(*at);
      table.erase(at);
    }
    if (first >= 0) table.insert(table.begin() + first, taken.begin(), taken.end());
  }
  ordering[0] = 0;
  std::copy(table.begin(), table.end(), ordering + 1);
}

NATordering::NATordering() { setDefaultOrdering(); }

void NATordering::setDefaultOrdering() {
  static const bool localised = [] {
    str255 first;
    rstr(kResOrderingGroups, first);
    return first.len() > 0;
  }();
  if (localised) {
    natinit(mOrdering);
  } else {
    const std::array<uchar, 256>& w = defaultweights();
    for (int c = 0; c < 256; ++c) mOrdering[w[c]] = static_cast<uchar>(c);
  }
  createReverseOrdering();
}

// The first place 0 to 254 of each character; 255 for one in none of them
// (so the character in place 255 ranks 255 too).
void NATordering::createReverseOrdering() {
  std::memset(mWeights, 255, sizeof mWeights);
  for (int i = 254; i >= 0; --i) mWeights[mOrdering[i]] = static_cast<uchar>(i);
}

bool NATordering::operator==(const NATordering& o) const {
  return std::memcmp(mOrdering, o.mOrdering, sizeof mOrdering) == 0 &&
         std::memcmp(mWeights, o.mWeights, sizeof mWeights) == 0;
}

int16_t NATordering::compare(const uchar* a, int32_t na, const uchar* b, int32_t nb) const {
  const int32_t n = std::min(na, nb);
  for (int32_t k = 0; k < n; ++k) {
    const uchar ra = mWeights[a[k]];
    const uchar rb = mWeights[b[k]];
    if (ra != rb) return ra < rb ? -1 : 1;
  }
  return na == nb ? 0 : (na < nb ? -1 : 1);
}

NATordering* NATordering::getdefault() {
  static NATordering ordering;
  return &ordering;
}

// The language data carries no ordering of its own yet: the default one.
NATordering* LOCdata::readNationalOrdering() const { return mOrdering ? mOrdering : NATordering::getdefault(); }

// The stored form is the ordering itself: position i holds the character
// that sorts in place i.
void NATordering::diskOrderingValue(uchar* out) const { std::memcpy(out, mOrdering, sizeof mOrdering); }

// The ranks are always recomputed from a stored ordering, never taken as
// they stand: a character missing from places 0 to 254 sorts last, so a
// damaged block can only make characters sort alike, never out of range.
void NATordering::setFromDiskOrderingValue(const uchar* in) {
  std::memcpy(mOrdering, in, sizeof mOrdering);
  createReverseOrdering();
}
