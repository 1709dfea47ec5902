// Searches of a list's lines by a calculation: find from the start or from
// the current line, and selecting lines.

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

namespace {

struct colspec {
  ffttype type;
  short subtype;
  int32_t length;
  const char* name = nullptr;
};

finfotype info(ffttype t, short sub, int32_t len) {
  finfotype f;
  f.type = t;
  f.subtype = sub;
  f.length = len;
  return f;
}

// A list with the given columns; column 1 is always an integer id.
std::unique_ptr<lsttype> makelist(const std::vector<colspec>& cols, listtype kind = listVariable) {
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

fldval lng(int32_t x) {
  fldval v;
  v.setlong(x);
  return v;
}

// Appends a line with an id and cell values for columns 2, 3, ...
int32_t addline(lsttype& l, int32_t id, std::vector<fldval> cells) {
  int32_t n = 0;
  EXPECT_EQ(l.insline(n), 0);
  fldval v = lng(id);
  l.putcval(n, 1, v);
  for (size_t k = 0; k < cells.size(); ++k) l.putcval(n, static_cast<short>(k + 2), cells[k]);
  return n;
}

int32_t cellint(lsttype& l, int32_t line, short col) {
  fldval v;
  l.getcval(line, col, 127, 255, v);
  return v.getlong();
}

// A transaction whose search matches lines whose column 2 is even, and whose
// calculations give column 2 negated.
class evenstrans : public tqtrans {
 public:
  int16_t testwithsearch(handle&) override {
    ++tests;
    lsttype* l = shadowlst();
    if (!l || shadowln() < 1) return 1;
    if (failAt && tests == failAt) return 1234;
    return cellint(*l, shadowln(), 2) % 2 == 0 ? 0 : 1;
  }
  int16_t evalcalc(const locptype&, short, const uchar*, int32_t, fldval*& out) override {
    lsttype* l = shadowlst();
    if (!l) return kErrNoMemory;
    if (calc) {
      calc(*l, shadowln(), result);
    } else {
      result.setlong(-cellint(*l, shadowln(), 2));
    }
    out = &result;
    return 0;
  }
  int tests = 0;
  int failAt = 0;
  fldval result;
  std::function<void(lsttype&, int32_t, fldval&)> calc;
};

struct transscope {
  explicit transscope(tqtrans* t) : old(threadDMvars::current().currtrans) { threadDMvars::current().currtrans = t; }
  ~transscope() { threadDMvars::current().currtrans = old; }
  tqtrans* old;
};

handle somesearch() {
  handle h;
  h.alloc(4);
  h.setused(4);
  return h;
}

TEST(SearchLines, FindModeFromStartAndFromTheCurrentLine) {
  evenstrans trans;
  transscope scope(&trans);
  auto l = makelist({{kInteger, 0, 0}});
  for (int32_t v : {1, 3, 4, 5, 6}) addline(*l, v, {lng(v)});
  l->setcurline(2);
  handle s = somesearch();
  int32_t found = -1;
  ASSERT_EQ(l->search(s, 1, 0, 0, 0, found), 0);
  EXPECT_EQ(found, 3);
  EXPECT_EQ(l->curline(), 3);
  ASSERT_EQ(l->search(s, 0, 0, 0, 0, found), 0);
  EXPECT_EQ(found, 5);
  ASSERT_EQ(l->search(s, 0, 0, 0, 0, found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(l->curline(), 5) << "no match leaves the current line";

  auto odd = makelist({{kInteger, 0, 0}});
  for (int32_t v : {1, 3}) addline(*odd, v, {lng(v)});
  odd->setcurline(1);
  ASSERT_EQ(odd->search(s, 1, 0, 0, 0, found), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(odd->curline(), 1);
  s.alloc(0);
}

TEST(SearchLines, SelectAndDeselect) {
  evenstrans trans;
  transscope scope(&trans);
  auto l = makelist({{kInteger, 0, 0}});
  for (int32_t v : {1, 2, 3, 4, 5, 6}) addline(*l, v, {lng(v)});
  l->selline(1, 1, 0);
  l->selline(2, 1, 0);
  handle s = somesearch();
  int32_t found = 0;
  ASSERT_EQ(l->search(s, 1, 0, 1, 0, found), 0);
  EXPECT_EQ(found, 4) << "the first line changed";
  std::vector<bool> sel;
  for (int32_t k = 1; k <= 6; ++k) sel.push_back(l->islinesel(k, 0));
  EXPECT_EQ(sel, (std::vector<bool>{true, true, false, true, false, true}));
  ASSERT_EQ(l->search(s, 1, 0, 1, 1, found), 0);
  EXPECT_EQ(found, 1);
  sel.clear();
  for (int32_t k = 1; k <= 6; ++k) sel.push_back(l->islinesel(k, 0));
  EXPECT_EQ(sel, (std::vector<bool>{false, true, false, true, false, true}));
  // Selecting matches among selected lines only: the limits exclude each
  // other, nothing is tested.
  const int before = trans.tests;
  ASSERT_EQ(l->search(s, 1, 1, 1, 0, found), 0);
  EXPECT_EQ(trans.tests, before);
  // A failed search result ends the search with the data manager's error.
  trans.failAt = trans.tests + 2;
  EXPECT_EQ(l->search(s, 1, 0, 0, 1, found), 1234);
  s.alloc(0);
  l->setrow(1);
  EXPECT_EQ(l->search(s, 1, 0, 0, 0, found), kErrListBadArg);
}

}  // namespace
