// Smart lists filtered by search calculations, and the filter texts of their
// stored form.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/tests/smartmodel.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/search.h"
#include "engine/notation/tqitemref.h"
#include "library/appfile.h"
#include "platform/errors.h"

namespace {

using namespace smartmodel;

// Tokenises a calculation as its text behind a marker byte, and back.
class fakecalc : public dmcservice {
 public:
  int16_t dmcTokcalc(const locptype&, short, uchar, const uchar* text, int32_t n, handle& tokens, int32_t& es,
                     int32_t& el) override {
    es = el = 0;
    if (n > 0 && text[0] == '!') return 1;  // does not tokenise
    if (!tokens.alloc(n + 1)) return 1109;
    tokens.data()[0] = 0xEE;
    std::memcpy(tokens.data() + 1, text, static_cast<size_t>(n));
    tokens.setused(n + 1);
    // Counted only once the tokens are complete, so a refused text or a failed allocation leaves
    // the count as it was.
    ++tokenised;
    return 0;
  }
  int16_t dmcUntokcalc(const locptype&, short, const uchar* tokens, int32_t n, handle& text, uchar& cset) override {
    // The marker byte is required, so at least one byte must be there. A lone marker is valid and
    // gives an empty text.
    if (n < 1 || tokens[0] != 0xEE) return 1;
    if (!text.alloc(n - 1)) return 1109;
    if (n > 1) std::memcpy(text.data(), tokens + 1, static_cast<size_t>(n - 1));
    text.setused(n - 1);
    cset = kCsetNative;
    return 0;
  }
  int tokenised = 0;
};

// Builds by hand the tokens that dmcTokcalc would make, without raising its count: "id > 10"
// becomes 8 bytes, the marker and 7 characters. The closing zero of the C string is not part of
// them.
handle calcof(const char* text) {
  handle h;
  const int32_t n = static_cast<int32_t>(std::strlen(text));
  EXPECT_TRUE(h.alloc(n + 1));
  h.data()[0] = 0xEE;
  std::memcpy(h.data() + 1, text, static_cast<size_t>(n));
  h.setused(n + 1);
  return h;
}

std::string calctext(smlsttype* s, short level) {
  locptype loc;
  short kind = 0;
  handle calc;
  uchar own = 0;
  if (!s->getfilter(level, loc, kind, calc, own) || calc.isnull()) return "<none>";
  return std::string(reinterpret_cast<char*>(calc.data()) + 1, static_cast<size_t>(calc.used() - 1));
}

// A transaction whose searches are a digit m: a line matches unless its id
// is a multiple of m. "x" stands for a search that fails with an error. It
// evaluates nothing, so each filter stays one calculation item of the search.
class filtertrans : public tqtrans {
 public:
  using tqtrans::evalcalc;
  int16_t evalcalc(const locptype&, short, const uchar*, int32_t, ffttype, short, fldval&) override {
    return kErrNotSupported;
  }
  // Answers 0 for a line that stays, 1 for one to take out and another number for an error. The id
  // is read from the line currently shadowed on this transaction, so the caller must shadow a line
  // before each test. The digit is the divisor and must be 1 to 9.
  int16_t testwithsearch(handle& search) override {
    ++tests;
    // The current item is read by swapping in null, and the next call puts it back. Without that
    // second call the following line's test would find null and overwrite the recorded item with
    // it.
    item = tqitemref::setparmrefitem(nullptr);
    tqitemref::setparmrefitem(item);
    // Cleared for each test, so the list describes the search of the last line tested only.
    kinds.clear();
    std::string calc;
    for (int32_t off = srchFirst(search); off; off = srchNext(search, off)) {
      srchitem* it = srchAt(search, off);
      // Packs both values into one number: kind 42 without a calculation gives 420, kind 31 with
      // one gives 311.
      kinds.push_back(it->kind * 10 + it->iscalc);
      if (it->kind == 31) calc.assign(reinterpret_cast<const char*>(it->data()), static_cast<size_t>(it->datalen));
    }
    if (calc == "x") return 1234;
    if (calc.size() != 1) return 2;
    const int32_t id = getid(shadowlst(), shadowln());
    return id % (calc[0] - '0') == 0 ? 1 : 0;
  }
  int tests = 0;
  tqitemref* item = nullptr;
  std::vector<int> kinds;
};

// No marker byte here, unlike calcof: testwithsearch takes the item's data as the digit itself.
handle plaincalc(const char* text) {
  handle h;
  const int32_t n = static_cast<int32_t>(std::strlen(text));
  EXPECT_TRUE(h.alloc(n));
  std::memcpy(h.data(), text, static_cast<size_t>(n));
  h.setused(n);
  return h;
}

TEST(SmartFilter, FiltersTakeOutTheLinesThatFailTheirSearch) {
  filtertrans trans;
  tqtrans* before = threadDMvars::current().currtrans;
  threadDMvars::current().currtrans = &trans;
  tqappfile lib;
  locptype loc;
  loc.app = &lib;
  model m;
  lsttype* l = makesmart(listVariable, m, 6);  // ids 10 to 60
  smlsttype* s = l->getsmart();

  handle three = plaincalc("3");
  ASSERT_EQ(s->addfilter(loc, 1, three, 1), 1);
  tqitemref caller;
  // Zeroed first so that the 1 expected further down can only come from applyfilter.
  threadGMvars::current().srchmark2 = 0;
  int32_t count = 0;
  EXPECT_EQ(s->applyfilter(1, &caller, count), 0);
  // Ids 30 and 60 are the multiples of 3.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(trans.tests, 6);
  EXPECT_EQ(trans.item, &caller);
  EXPECT_EQ(tqitemref::setparmrefitem(nullptr), nullptr);  // put back afterwards
  EXPECT_EQ(trans.kinds, (std::vector<int>{420, 311}));  // the root group and the calculation
  EXPECT_EQ(threadGMvars::current().srchmark2, 1);
  ASSERT_EQ(s->buildnormal(1), 0);
  m.filters = 1;
  m.hide(m.line(3), 1);
  m.hide(m.line(6), 1);
  check(l, m, "first filter");

  handle four = plaincalc("4");
  ASSERT_EQ(s->addfilter(loc, 1, four, 0), 2);
  // Added with a last argument of 0, the handle is still the caller's to release. The filter has
  // to work afterwards without it.
  four.alloc(0);
  EXPECT_EQ(s->applyfilter(2, nullptr, count), 0);
  // Ids 20 and 40. 60 is a multiple of 4 too, but the first filter already took it out, so it is
  // not counted again.
  EXPECT_EQ(count, 2);
  ASSERT_EQ(s->buildnormal(1), 0);
  m.filters = 2;
  m.hide(m.line(2), 2);
  m.hide(m.line(4), 2);
  check(l, m, "second filter");

  // A search that fails answers its error.
  handle bad = plaincalc("x");
  ASSERT_EQ(s->addfilter(loc, 1, bad, 1), 3);
  EXPECT_EQ(s->applyfilter(3, nullptr, count), 1234);
  // A filter whose location is gone cannot be used.
  locptype gone;
  handle five = plaincalc("5");
  ASSERT_EQ(s->addfilter(gone, 1, five, 1), 4);
  EXPECT_EQ(s->applyfilter(4, nullptr, count), 1);
  EXPECT_EQ(count, 0);

  delete l;
  // The transaction is local to this test, so the thread must not keep pointing to it.
  threadDMvars::current().currtrans = before;
}

TEST(SmartStored, FilterTextsComeBackOnlyWhenTheReaderTrustsTheBytes) {
  fakecalc svc;
  dmcservice* before = setdmcservice(&svc);
  tqappfile lib;
  locptype loc;
  loc.app = &lib;
  model m;
  lsttype* l = makesmart(listVariable, m, 3);
  smlsttype* s = l->getsmart();
  handle a = calcof("id > 10");
  // Untokenising does not mind the "!", so this text does get stored; it is refused only when a
  // reader tokenises it again.
  handle b = calcof("!bad");
  locptype nowhere;
  handle c = calcof("kept nowhere");
  EXPECT_EQ(s->addfilter(loc, 2, a, 1), 1);
  EXPECT_EQ(s->addfilter(loc, 1, b, 1), 2);
  EXPECT_EQ(s->addfilter(nowhere, 1, c, 1),
            3);  // no valid location: stored as an empty line
  const std::vector<uchar> bytes = stored(l);

  short err = 0;
  locptype* at = &loc;
  lsttype* trusted =
      new lsttype(nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), err, 0, at, kListTrustBindColumns);
  ASSERT_EQ(err, 0);
  smlsttype* t = trusted->getsmart();
  ASSERT_NE(t, nullptr);
  // Filters that lose their calculation still count, so the later ones keep their level numbers.
  ASSERT_EQ(t->filtercount(), 3);
  EXPECT_EQ(calctext(t, 1), "id > 10");
  EXPECT_EQ(calctext(t, 2), "<none>");  // its text does not tokenise
  EXPECT_EQ(calctext(t, 3), "<none>");
  locptype got;
  short kind = 0;
  handle calc;
  uchar own = 0;
  ASSERT_TRUE(t->getfilter(1, got, kind, calc, own));
  // Added as kind 2, the filter comes back as kind 1, and its location is the one handed to the
  // reader.
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(got.app, &lib);

  // Without trust no text is tokenised: the filters stay, without calculations.
  svc.tokenised = 0;
  // The same bytes and location as before; only the trust argument is left out.
  lsttype* untrusted = new lsttype(nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), err, 0, &loc);
  ASSERT_EQ(err, 0);
  ASSERT_NE(untrusted->getsmart(), nullptr);
  EXPECT_EQ(untrusted->getsmart()->filtercount(), 3);
  EXPECT_EQ(calctext(untrusted->getsmart(), 1), "<none>");
  EXPECT_EQ(svc.tokenised, 0);

  delete untrusted;
  delete trusted;
  delete l;
  setdmcservice(before);
}

}  // namespace
