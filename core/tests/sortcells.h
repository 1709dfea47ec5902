#pragma once
// Values and cells for the sort tests: dates, lists of given columns, and
// reading a cell back as a number or a text.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "app/workwind.h"
#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/lsttable.h"
#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/data/sortesc.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/text/natorder.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "fields/tqftable.h"
#include "platform/errors.h"
#include "platform/userbreak.h"

namespace sortcells {

struct colspec {
  ffttype type;
  short subtype;
  int32_t length;
  const char* name = nullptr;
};

inline finfotype info(ffttype t, short sub, int32_t len) {
  finfotype f;
  f.type = t;
  f.subtype = sub;
  f.length = len;
  return f;
}

// A list with the given columns; column 1 is always an integer id.
inline std::unique_ptr<lsttype> makelist(const std::vector<colspec>& cols, listtype kind = listVariable) {
  short err = 0;
  auto l = std::make_unique<lsttype>(kind, static_cast<crbtype*>(nullptr), err);
  EXPECT_EQ(err, 0);
  std::vector<colspec> all{{kInteger, 0, 0, "id"}};
  all.insert(all.end(), cols.begin(), cols.end());
  for (const colspec& c : all) {
    finfotype f = info(c.type, c.subtype, c.length);
    fldfnxn none;
    str255 name;
    if (c.name) name.set(c.name, kCsetNative);
    short col = 0;
    EXPECT_EQ(l->addcol(col, none, f, nullptr, c.name ? &name : nullptr, 0), 0);
  }
  return l;
}

inline fldval lng(int32_t x) {
  fldval v;
  v.setlong(x);
  return v;
}

inline fldval date(int y, int mo, int d, int h = -1, int mi = 0, int s = -1, int hu = -1, short sub = kDatetime) {
  datestamptype st{};
  if (y > 0) {
    st.year = static_cast<int16_t>(y);
    st.month = static_cast<int8_t>(mo);
    st.day = static_cast<int8_t>(d);
    st.hasdate = 1;
  }
  if (h >= 0) {
    st.hour = static_cast<int8_t>(h);
    st.minute = static_cast<int8_t>(mi);
    st.hastime = 1;
  }
  if (s >= 0) {
    st.second = static_cast<int8_t>(s);
    st.hasseconds = 1;
  }
  if (hu >= 0) {
    st.hundredths = static_cast<int8_t>(hu);
    st.hashundredths = 1;
  }
  fldval v;
  v.setdate(st, sub);
  return v;
}

// Copies of values that own their data (a copy of a value borrows, and the
// values given here are temporaries).
inline std::vector<fldval> own(std::initializer_list<fldval> in) {
  std::vector<fldval> out(in.begin(), in.end());
  for (fldval& v : out) v.makemine1();
  return out;
}

// Appends a line with an id and cell values for columns 2, 3, ...
inline int32_t addline(lsttype& l, int32_t id, std::vector<fldval> cells) {
  int32_t n = 0;
  EXPECT_EQ(l.insline(n), 0);
  fldval v = lng(id);
  l.putcval(n, 1, v);
  for (size_t k = 0; k < cells.size(); ++k) l.putcval(n, static_cast<short>(k + 2), cells[k]);
  return n;
}

inline int32_t idof(lsttype& l, int32_t line) {
  fldval v;
  l.getcval(line, 1, 127, 255, v);
  return v.getlong();
}

inline std::vector<int32_t> ids(lsttype& l) {
  std::vector<int32_t> out;
  for (int32_t k = 1; k <= l.linecnt(); ++k) out.push_back(idof(l, k));
  return out;
}

inline int32_t cellint(lsttype& l, int32_t line, short col) {
  fldval v;
  l.getcval(line, col, 127, 255, v);
  return v.getlong();
}

inline std::vector<int32_t> iota1(int32_t n) {
  std::vector<int32_t> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// The ids 0..n-1 in a scrambled order (fixed seed).
inline std::vector<int32_t> scrambled(int32_t n, unsigned seed = 7) {
  std::vector<int32_t> v = iota1(n);
  std::mt19937 rng(seed);
  std::shuffle(v.begin(), v.end(), rng);
  return v;
}

// Sort fields on columns (2-based column numbers of the list), each with
// its descending and case flags.
struct key {
  short col;
  uchar descending = 0;
  uchar upper = 0;
};

// A sort definition on list columns.
inline std::unique_ptr<cdeftype> defon(lsttype& l, const std::vector<key>& keys) {
  auto d = std::make_unique<cdeftype>();
  d->setnatorder(NATordering::getdefault());
  for (const key& k : keys) {
    finfotype f;
    l.getctyp(k.col, f);
    d->additem(nullptr, k.col, f, static_cast<short>(f.length > 0 && f.length < 255 ? f.length : 255), 0, k.upper,
               k.descending, 0);
  }
  return d;
}

}  // namespace sortcells
