// The tables' sort buffer on its own: keys of a memory row sorted by
// compare definitions whose parts do and do not order as plain bytes,
// compared with a stable sort of the same values; keys given up when the
// buffer is small and built again from the payload; the full buffer.

#include "data/dmtablesort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"

namespace {

enum : short { kReal = 1, kWhole = 2 };

struct value {
  double real;
  int32_t whole;
};

class SortBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    short err = 0;
    def = new rdeftype(err);
    finfotype r;
    r.type = kNumber;
    r.subtype = kFloatdp;
    def->setname(kReal, str255("real", kCsetNative));
    def->setfinfo(kReal, r);
    finfotype w;
    w.type = kInteger;
    def->setname(kWhole, str255("whole", kCsetNative));
    def->setfinfo(kWhole, w);
    row = std::make_unique<crbtype>(def, 1, 0, err);
    ASSERT_EQ(err, 0);
    std::mt19937 rng(5);
    for (int i = 0; i < 3000; ++i)
      values.push_back({static_cast<double>(static_cast<int>(rng() % 200) - 100) / 4.0,
                        static_cast<int32_t>(rng() % 40) - 20});
  }

  void setrow(int32_t n) {
    row->setnum(kReal, values[static_cast<size_t>(n)].real);
    row->setlong(kWhole, values[static_cast<size_t>(n)].whole);
  }
  // Sorts every value's key (payload: its number); the numbers in sorted
  // order, or the sort's answer in r.
  std::vector<int32_t> sort(cdeftype& key, int64_t limit, int16_t& r, int32_t* dropped = nullptr) {
    dmsortbuf buf;
    std::vector<int32_t> out;
    r = buf.alloc(key.getkeylen(), 4, static_cast<int64_t>(values.size()), limit);
    for (int32_t n = 0; !r && n < static_cast<int32_t>(values.size()); ++n) {
      uchar* at = nullptr;
      r = buf.add(reinterpret_cast<const uchar*>(&n), at);
      if (!r && at) {
        setrow(n);
        key.loadbuf(row.get(), at, 0, 0);
      }
    }
    if (r) return out;
    r = buf.sort(
        key,
        [&](const uchar* p, uchar* k) -> int16_t {
          int32_t n;
          std::memcpy(&n, p, 4);
          setrow(n);
          key.loadbuf(row.get(), k, 0, 0);
          return 0;
        },
        0);
    if (dropped) *dropped = buf.keysdropped();
    for (int32_t i = 1; i <= buf.count(); ++i) {
      int32_t n;
      std::memcpy(&n, buf.payload(i), 4);
      out.push_back(n);
    }
    return out;
  }
  std::vector<int32_t> expected(uchar realfirst, uchar realdesc, uchar wholedesc) {
    std::vector<int32_t> idx(values.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int32_t>(i);
    auto cmp = [](auto x, auto y, uchar desc) { return x == y ? 0 : ((x < y) != (desc != 0) ? -1 : 1); };
    std::stable_sort(idx.begin(), idx.end(), [&](int32_t a, int32_t b) {
      const value& x = values[static_cast<size_t>(a)];
      const value& y = values[static_cast<size_t>(b)];
      const int r1 = cmp(x.real, y.real, realdesc), w1 = cmp(x.whole, y.whole, wholedesc);
      const int r = realfirst ? (r1 ? r1 : w1) : (w1 ? w1 : r1);
      return r < 0;
    });
    return idx;
  }

  rdeftype* def = nullptr;
  std::unique_ptr<crbtype> row;
  std::vector<value> values;
};

TEST_F(SortBuffer, OrdersLikeAStableSortWithEveryKindOfPart) {
  struct order {
    uchar realfirst, realdesc, wholedesc;
  };
  // The integer parts alone order as bytes (flattened); with the real they
  // are compared part by part.
  for (const order& o : {order{0, 0, 0}, order{0, 0, 1}, order{1, 0, 0}, order{1, 1, 0}, order{0, 1, 1}}) {
    SCOPED_TRACE(int(o.realfirst) * 100 + o.realdesc * 10 + o.wholedesc);
    cdeftype key;
    finfotype r, w;
    row->getftyp(locptype{}, kReal, r, 1);
    row->getftyp(locptype{}, kWhole, w, 1);
    if (o.realfirst) key.additem(row.get(), kReal, r, 0, 0, 0, o.realdesc, 0);
    key.additem(row.get(), kWhole, w, 0, 0, 0, o.wholedesc, 0);
    if (!o.realfirst) key.additem(row.get(), kReal, r, 0, 0, 0, o.realdesc, 0);
    const std::vector<int32_t> want = expected(o.realfirst, o.realdesc, o.wholedesc);
    int16_t res = 0;
    EXPECT_EQ(sort(key, kTabBufferMax, res), want);
    EXPECT_EQ(res, 0);
    // Room for every entry and 50 keys: the keys given up, and those never
    // stored, are built again while sorting.
    int32_t dropped = 0;
    const int64_t small = 12 * static_cast<int64_t>(values.size()) + 50 * key.getkeylen();
    EXPECT_EQ(sort(key, small, res, &dropped), want);
    EXPECT_EQ(res, 0);
    EXPECT_GT(dropped, 0);
  }
}

TEST_F(SortBuffer, ABufferWithoutRoomForTheEntriesIsFull) {
  cdeftype key;
  finfotype w, f;
  row->getftyp(locptype{}, kWhole, w, 1);
  row->getftyp(locptype{}, kReal, f, 1);
  key.additem(row.get(), kWhole, w, 0, 0, 0, 0, 0);
  key.additem(row.get(), kReal, f, 0, 0, 0, 0, 0);
  int16_t r = 0;
  EXPECT_TRUE(sort(key, 12 * 1000, r).empty());
  EXPECT_EQ(r, kErrTabFull);
  // Exactly room for every entry: no key is left, but the sort is whole.
  int32_t dropped = 0;
  EXPECT_EQ(sort(key, 12 * static_cast<int64_t>(values.size()), r, &dropped), expected(0, 0, 0));
  EXPECT_EQ(r, 0);
}

}  // namespace
