// Class inheritance: the inheritable attributes of each class type, the
// inherited attribute list, values loaded from the nearest superclass that
// does not inherit them, combined fields in inherited order, rows of a
// combined view found by ident and name with levels, the design numbers of
// inherited fields, and report sections; over chains of two and three
// levels, a chain longer than ten levels and cycles.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/crbtype.h"
#include "engine/notation/valpass.h"
#include "platform/errors.h"
#include "library/tests/inhfixture.h"

namespace libtest {
namespace {

// Header values kept per class and attribute, as a class notation item
// would read and assign them; assigning marks the class row changed, as a
// real assignment to the header row does.
class valuestore : public inheritservice {
 public:
  bool itemget(appfmt& cls, fmtty, short attribute, fldval& value) override {
    auto it = values.find({cls.getfref().cls, attribute});
    if (it == values.end()) return false;
    value.setlong(it->second);
    return true;
  }
  bool itemassign(appfmt& cls, short attribute, fldval& value) override {
    if (failassign) merror();
    values[{cls.getfref().cls, attribute}] = value.getlong();
    assigned.push_back(attribute);
    cls.setalt(kFmtColHeader);
    return true;
  }
  void informswitched(const fmtref&, short attribute, bool on, bool fromInspector) override {
    switched.push_back({attribute, on ? (fromInspector ? 2 : 1) : 0});
  }
  bool copysection(appfmt&, const fmtref& superclass, short type, uchar, int32_t depth) override {
    copied.push_back({superclass.cls, type * 100 + depth});
    return type != failtype;
  }
  std::map<std::pair<int32_t, short>, int32_t> values;
  std::vector<short> assigned;
  std::vector<std::pair<short, int>> switched;
  std::vector<std::pair<int32_t, int32_t>> copied;
  short failtype = -1;
  bool failassign = false;  // assigning runs out of memory
};

class Inherit : public inhfx {
 protected:
  void SetUp() override {
    inhfx::SetUp();
    previous = setinheritservice(&store);
  }
  void TearDown() override {
    setinheritservice(previous);
    inhfx::TearDown();
  }
  int32_t value(int32_t cls, short attribute) {
    auto it = store.values.find({cls, attribute});
    return it == store.values.end() ? -1 : it->second;
  }
  // The title of a window class (400), which its own view answers: read
  // from a view, and assigned and saved through one.
  static std::string titleof(appfmt& cls) {
    fldval v;
    valpasstype none(nullptr, locptype{}, nullptr, valpasstype::kEmptyList);
    if (!cls.headattrib(nullptr, kTitle, 0, 0, none, v)) return "(none)";
    str255 text;
    v.getchar(text, 0);
    return std::string(text.view());
  }
  void settitle(int32_t cls, const char* text) {
    classholder held(ref(cls));
    ASSERT_NE(held.get(), nullptr);
    fldval v;
    v.setchar(str255(text, kCsetNative), 0);
    fldval* parms[] = {&v};
    valpasstype given(nullptr, locptype{}, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    ASSERT_TRUE(held->headattrib(nullptr, kTitle, kAssign, 0, given, result));
    ASSERT_EQ(result.getlong(), 1);
    ASSERT_EQ(lib->save(cls, nullptr), 0);
  }
  static constexpr short kTitle = 400, kAssign = 9;
  valuestore store;
  inheritservice* previous = nullptr;
};

std::vector<short> listof(const short* a) {
  std::vector<short> out;
  for (; *a; ++a) out.push_back(*a);
  return out;
}

TEST_F(Inherit, EachClassTypeHasItsInheritableAttributes) {
  const std::vector<short> window = listof(appfmt::inheritedAttributes(kFmtWindow));
  ASSERT_EQ(window.size(), 47u);
  EXPECT_EQ(window.front(), 160);
  EXPECT_EQ(window.back(), 1092);
  const std::vector<short> report = listof(appfmt::inheritedAttributes(kFmtReport));
  EXPECT_EQ(report.size(), 30u + 17u + 7u + 9u);
  struct {
    fmtty type;
    std::vector<short> list;
  } const exact[] = {
      {kFmtMenu, {160, 122, 400, 506, 575, 578, 759}},
      {kFmtToolbar, {160, 122, 400, 231, 236, 271, 575, 506, 759}},
      {kFmtTable, {160, 122, 371}},
      {kFmtCode, {160, 122}},
      {kFmtFile, {160, 122}},
  };
  for (const auto& e : exact) EXPECT_EQ(listof(appfmt::inheritedAttributes(e.type)), e.list) << e.type;
  EXPECT_EQ(listof(appfmt::inheritedAttributes(kFmtRemoteForm)).back(), 1134);
  // Section attributes name section types 1 to 17 and 18 to 24.
  EXPECT_EQ(sectiontypeof(213), 1);
  EXPECT_EQ(sectiontypeof(229), 17);
  EXPECT_EQ(sectiontypeof(237), 18);
  EXPECT_EQ(sectiontypeof(243), 24);
  EXPECT_EQ(sectiontypeof(230), 0);

  classholder w(ref(addclass("wOne", kFmtWindow)));
  ASSERT_NE(w.get(), nullptr);
  EXPECT_TRUE(w->canInherit(1095));
  EXPECT_FALSE(w->canInherit(520));
  EXPECT_FALSE(w->canInherit(0));
}

TEST_F(Inherit, TheInheritedListAddsRemovesAnd1095Drops212) {
  const int32_t base = addclass("wBase", kFmtWindow);
  const int32_t sub = addclass("wSub", kFmtWindow, "wBase");
  classholder w(ref(sub));
  ASSERT_NE(w.get(), nullptr);
  w->setInherited(212, 1, 0);
  w->setInherited(400, 1, 0);
  w->setInherited(160, 1, 0);
  EXPECT_EQ(w->getinherited(), (std::vector<short>{212, 400, 160}));
  // Column 18 holds them as big-endian 16-bit numbers in the order added.
  EXPECT_EQ(appfmt::binaryof(w->getfvalp(kFmtColInherited, 0)), (std::vector<uchar>{0, 212, 1, 144, 0, 160}));
  // Already there: unchanged, and the value is still loaded (a window
  // class's title by its own view, not through the notation).
  settitle(base, "\"seven\"");
  EXPECT_TRUE(w->setInherited(400, 1, 1));
  EXPECT_EQ(w->getinherited(), (std::vector<short>{212, 400, 160}));
  EXPECT_EQ(titleof(*w.get()), "\"seven\"");
  EXPECT_EQ(value(sub, 400), -1);
  w->setInherited(400, 0, 0);
  EXPECT_EQ(w->getinherited(), (std::vector<short>{212, 160}));
  EXPECT_FALSE(w->isInherited(400));
  // 1095 switched on or off takes 212 out.
  w->setInherited(1095, 1, 0);
  EXPECT_EQ(w->getinherited(), (std::vector<short>{160, 1095}));
  w->setInherited(212, 1, 0);
  w->setInherited(1095, 0, 0);
  EXPECT_EQ(w->getinherited(), (std::vector<short>{160}));
  w->clearInherited();
  EXPECT_TRUE(w->getinherited().empty());
}

// A fatal error while values load (memory running out) unwinds through
// the load to the main loop; the flag is down afterwards, or the property
// inspector and the class editors would stop following changes for good.
TEST_F(Inherit, AFatalErrorWhileLoadingLeavesTheFlagDown) {
  const int32_t a = addclass("wA", kFmtWindow);
  const int32_t b = addclass("wB", kFmtWindow, "wA");
  store.values[{a, 160}] = 1;
  classholder hb(ref(b));
  ASSERT_NE(hb.get(), nullptr);
  hb->setinherited({160});
  store.failassign = true;
  EXPECT_THROW(hb->loadInherited(0, 0), zmfatal);
  EXPECT_EQ(inLoadInherited, 0);
  store.failassign = false;
  hb->loadInherited(0, 0);
  EXPECT_EQ(value(b, 160), 1);
  EXPECT_EQ(inLoadInherited, 0);
}

// C < B < A: C inherits 160 and 122; B inherits 160 but keeps its own 122;
// A inherits nothing. C takes 160 from A and 122 from B.
TEST_F(Inherit, ValuesComeFromTheFirstLevelThatDoesNotInherit) {
  const int32_t a = addclass("wA", kFmtWindow);
  const int32_t b = addclass("wB", kFmtWindow, "wA");
  const int32_t c = addclass("wC", kFmtWindow, "wB");
  store.values[{a, 160}] = 1;
  store.values[{a, 122}] = 2;
  store.values[{b, 122}] = 22;
  store.values[{b, 160}] = 99;  // a stale copy: B inherits 160
  {
    classholder hb(ref(b));
    hb->setInherited(160, 1, 0);
  }
  ASSERT_EQ(lib->save(b, nullptr), 0);
  classholder hc(ref(c));
  ASSERT_NE(hc.get(), nullptr);
  hc->setinherited({160, 122});
  ASSERT_EQ(lib->save(c, nullptr), 0);
  ASSERT_FALSE(hc->row()->isaltered());
  hc->loadInherited(0, 0);
  EXPECT_EQ(value(c, 160), 1);
  EXPECT_EQ(value(c, 122), 22);
  // Loading never leaves the class marked changed, nor the flag set.
  EXPECT_FALSE(hc->row()->isaltered());
  EXPECT_EQ(inLoadInherited, 0);
  // One attribute at a time, only when the class inherits it.
  store.values[{a, 160}] = 5;
  store.values[{b, 122}] = 23;
  settitle(a, "\"eight\"");
  hc->loadInherited(160, 0);
  hc->loadInherited(400, 0);
  EXPECT_EQ(value(c, 160), 5);
  EXPECT_EQ(value(c, 122), 22);
  EXPECT_NE(titleof(*hc.get()), "\"eight\"");
  // A changed class stays changed.
  hc->setalt(kFmtColHeader);
  hc->loadInherited(0, 0);
  EXPECT_TRUE(hc->row()->isaltered());
  EXPECT_EQ(value(c, 122), 23);
  // The class reference loads them the same way.
  store.values[{a, 160}] = 6;
  ref(c).loadInherited();
  EXPECT_EQ(value(c, 160), 6);
  // A new subclass inherits everything of its type and loads it.
  classholder hn(ref(addclass("wNew", kFmtWindow, "wA")));
  hn->initInherited();
  EXPECT_EQ(hn->getinherited(), listof(appfmt::inheritedAttributes(kFmtWindow)));
  EXPECT_EQ(titleof(*hn.get()), "\"eight\"");
  // Without a superclass nothing is loaded.
  store.assigned.clear();
  classholder ha(ref(a));
  ha->setinherited({160});
  ha->loadInherited(0, 0);
  EXPECT_TRUE(store.assigned.empty());
}

// Twelve classes in a chain, each the superclass of the one before; only
// the last defines the value. The first class is 11 levels below it and
// keeps its own; the second, 10 levels below, takes it.
TEST_F(Inherit, LongChainsStopAfterTenLevelsAndCyclesEnd) {
  std::vector<int32_t> chain;
  for (int i = 0; i < 12; ++i) chain.push_back(addclass("wL" + std::to_string(i), kFmtWindow));
  for (int i = 0; i + 1 < 12; ++i) setsuper(chain[i], "wL" + std::to_string(i + 1));
  for (int i = 0; i + 1 < 12; ++i) {
    classholder h(ref(chain[i]));
    h->setinherited({160});
    ASSERT_EQ(lib->save(chain[i], nullptr), 0);
  }
  store.values[{chain[11], 160}] = 11;
  store.values[{chain[0], 160}] = 100;
  EXPECT_EQ(classchain(ref(chain[0]), kMaxInheritLevels).size(), 11u);
  {
    classholder h(ref(chain[0]));
    h->loadInherited(0, 0);
    classholder g(ref(chain[1]));
    g->loadInherited(0, 0);
  }
  EXPECT_EQ(value(chain[0], 160), 100);
  EXPECT_EQ(value(chain[1], 160), 11);

  // X < Y < X, both inheriting: the walk ends and X keeps its value.
  const int32_t x = addclass("wX", kFmtWindow, "wY");
  const int32_t y = addclass("wY", kFmtWindow, "wX");
  const int32_t self = addclass("wSelf", kFmtWindow, "wSelf");
  for (int32_t n : {x, y, self}) {
    classholder h(ref(n));
    h->setinherited({160});
  }
  store.values[{x, 160}] = 3;
  store.values[{y, 160}] = 4;
  store.values[{self, 160}] = 5;
  EXPECT_EQ(classchain(ref(x), kMaxInheritLevels).size(), 2u);
  EXPECT_EQ(classchain(ref(self), kMaxInheritLevels).size(), 1u);
  for (int32_t n : {x, self}) {
    classholder h(ref(n));
    h->loadInherited(0, 0);
  }
  EXPECT_EQ(value(x, 160), 3);
  EXPECT_EQ(value(self, 160), 5);
}

TEST_F(Inherit, TheInheritedStateThroughTheNotation) {
  addclass("wBase", kFmtWindow);
  const int32_t sub = addclass("wSub", kFmtWindow, "wBase");
  const int32_t root = addclass("wRoot", kFmtWindow);
  classholder w(ref(sub));
  classholder r(ref(root));
  locptype loc;
  loc.set(ref(sub));
  auto ask = [&](appfmt& f, short attribute, short op, short sub, int32_t parm, uchar inspector,
                 int32_t& out) -> bool {
    fldval p;
    p.setlong(parm);
    fldval* arg = &p;
    valpasstype vp(nullptr, loc, reinterpret_cast<uchar*>(&arg), -1);
    vp.frominspector = inspector;
    fldval result;
    const bool answered = f.inheritedHeadAttrib(nullptr, attribute, op, sub, vp, result);
    out = answered ? result.getlong() : -1;
    return answered;
  };
  int32_t out = 0;
  EXPECT_FALSE(ask(*w.get(), 400, 0, 0, 0, 0, out));   // not operation 31
  EXPECT_FALSE(ask(*w.get(), 400, 31, 5, 0, 0, out));  // no such sub-operation
  ASSERT_TRUE(ask(*w.get(), 400, 31, 9, 1, 1, out));
  EXPECT_EQ(out, 1);
  EXPECT_TRUE(w->isInherited(400));
  ASSERT_TRUE(ask(*w.get(), 400, 31, 0, 0, 0, out));
  EXPECT_EQ(out, 1);
  ASSERT_TRUE(ask(*w.get(), 400, 31, 9, 0, 0, out));
  EXPECT_FALSE(w->isInherited(400));
  EXPECT_EQ(store.switched, (std::vector<std::pair<short, int>>{{400, 2}, {400, 0}}));
  // Not inheritable by the type, or no superclass: refused.
  struct {
    appfmt* f;
    short attribute, sub;
    int32_t answer;
  } const cases[] = {
      {w.get(), 520, 9, 0}, {w.get(), 520, 10, 0}, {w.get(), 520, 11, 0}, {w.get(), 400, 10, 1},
      {w.get(), 400, 11, 1}, {r.get(), 400, 9, 0},  {r.get(), 400, 10, 0}, {r.get(), 400, 11, 1},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(ask(*c.f, c.attribute, 31, c.sub, 1, 0, out));
    EXPECT_EQ(out, c.answer) << c.attribute << " " << c.sub;
  }
  EXPECT_FALSE(r->isInherited(400));
  EXPECT_FALSE(w->isInherited(520));
}

// A (a1, a2) < B (b1) < C (c1).
TEST_F(Inherit, CombinedFieldsFollowTheInheritedOrder) {
  const int32_t c = addclass("wC", kFmtWindow);
  const int32_t b = addclass("wB", kFmtWindow, "wC");
  const int32_t a = addclass("wA", kFmtWindow, "wB");
  setfields(c, {"c1"});
  setfields(b, {"b1"});
  setfields(a, {"a1", "a2"});
  classholder ha(ref(a));
  std::unique_ptr<crbtype> row(ha->makeCombinedClass());
  EXPECT_EQ(names(row.get()), (std::vector<std::string>{"c1", "b1", "a1", "a2"}));
  EXPECT_EQ(words(row.get(), kFldColInherited), (std::vector<int32_t>{(2 << 16) + 1, (1 << 16) + 1, 0, 0}));
  EXPECT_EQ(words(row.get(), kFldColOwner), (std::vector<int32_t>{(2 << 16) + 1, (1 << 16) + 1, 1, 2}));
  EXPECT_EQ(words(row.get(), kFldColIdent), (std::vector<int32_t>{101, 101, 101, 102}));
  // The class itself is not changed by it.
  EXPECT_EQ(ha->getfldcnt(0), 2);

  struct {
    short orderA, orderB;
    std::vector<std::string> want;
  } const orders[] = {
      {2, 0, {"a1", "b1", "c1", "a2"}},  // B's order 0 below a level placed by order: after B's fields
      {1, 0, {"b1", "c1", "a1", "a2"}},
      {2, 1, {"a1", "c1", "b1", "a2"}},
      {3, 0, {"a1", "a2", "b1", "c1"}},  // past the last own field: after them all
      {9, 0, {"a1", "a2", "b1", "c1"}},
  };
  for (const auto& o : orders) {
    ha->setInheritedOrder(o.orderA);
    {
      classholder hb(ref(b));
      hb->setInheritedOrder(o.orderB);
    }
    row.reset(ha->makeCombinedClass());
    EXPECT_EQ(names(row.get()), o.want) << o.orderA << " " << o.orderB;
  }

  // As a temporary class of the library.
  ha->setInheritedOrder(0);
  fmtref temp;
  ASSERT_EQ(ha->makeCombinedClass(temp), 0);
  EXPECT_EQ(temp.app, lib.get());
  EXPECT_TRUE(tqappfile::istempnumber(temp.cls));
  classholder ht(temp);
  ASSERT_NE(ht.get(), nullptr);
  EXPECT_EQ(names(ht->row()), (std::vector<std::string>{"c1", "b1", "a1", "a2"}));
}

// Making a combined row keeps nothing of its work: the stored bytes of the
// class row it was read from were never freed.
TEST_F(Inherit, ACombinedRowKeepsNothingBehind) {
  const int32_t b = addclass("wB", kFmtWindow);
  const int32_t a = addclass("wA", kFmtWindow, "wB");
  setfields(b, {"b1"});
  setfields(a, {"a1", "a2"});
  classholder ha(ref(a));
  EXPECT_LT(retained([&] { std::unique_ptr<crbtype> row(ha->makeCombinedClass()); }), 8192);
}

TEST_F(Inherit, CombinedFieldsOfLongChainsAndCyclesEnd) {
  std::vector<int32_t> chain;
  for (int i = 0; i < 13; ++i) chain.push_back(addclass("wL" + std::to_string(i), kFmtWindow));
  for (int i = 0; i + 1 < 13; ++i) setsuper(chain[i], "wL" + std::to_string(i + 1));
  for (int i = 0; i < 13; ++i) setfields(chain[i], {"f" + std::to_string(i)});
  classholder h(ref(chain[0]));
  std::unique_ptr<crbtype> row(h->makeCombinedClass());
  // Levels 1 to 10 only, the deepest first.
  const std::vector<std::string> got = names(row.get());
  ASSERT_EQ(got.size(), 11u);
  EXPECT_EQ(got.front(), "f10");
  EXPECT_EQ(got.back(), "f0");

  const int32_t x = addclass("wX", kFmtWindow, "wY");
  const int32_t y = addclass("wY", kFmtWindow, "wX");
  const int32_t self = addclass("wSelf", kFmtWindow, "wSelf");
  setfields(x, {"x1"});
  setfields(y, {"y1"});
  setfields(self, {"s1"});
  classholder hx(ref(x));
  row.reset(hx->makeCombinedClass());
  EXPECT_EQ(names(row.get()), (std::vector<std::string>{"y1", "x1"}));
  classholder hs(ref(self));
  row.reset(hs->makeCombinedClass());
  EXPECT_EQ(names(row.get()), (std::vector<std::string>{"s1"}));
}

TEST_F(Inherit, RemoteFormsTakeTheBackgroundObjectsOfTheirSuperclasses) {
  const int32_t b = addclass("rfBase", kFmtRemoteForm);
  const int32_t a = addclass("rfSub", kFmtRemoteForm, "rfBase");
  setfields(b, {"x", "y"}, kFmtColBackground);
  setfields(a, {"z"}, kFmtColBackground);
  classholder ha(ref(a));
  std::unique_ptr<crbtype> row(ha->makeCombinedClass());
  EXPECT_EQ(words(row.get(), kFldColIdent, kFmtColBackground), (std::vector<int32_t>{201, 202, 201}));
  EXPECT_EQ(words(row.get(), kFldColInherited, kFmtColBackground),
            (std::vector<int32_t>{(1 << 16) + 1, (1 << 16) + 2, 0}));
  // By ident: negative idents are background objects.
  short err = 0;
  appfmt combined(row.get(), 0, lib.get(), &err);
  EXPECT_EQ(combined.findfldwithlevel(-201, 1), 1);
  EXPECT_EQ(combined.findfldwithlevel(-201, 0), 3);
  EXPECT_EQ(combined.findfldwithlevel(-202, 0), 0);
}

// A (a1 "same", a2 "mid") < B (b1 "same", b2 "") < C (c1 "same", c2 "mid").
TEST_F(Inherit, CombinedRowsAreFoundByLevelAndTheirDesignNumbers) {
  const int32_t c = addclass("wC", kFmtWindow);
  const int32_t b = addclass("wB", kFmtWindow, "wC");
  const int32_t a = addclass("wA", kFmtWindow, "wB");
  setfields(c, {"same", "cmid"});
  setfields(b, {"Same", ""});
  setfields(a, {"a1", "same"});
  classholder ha(ref(a));
  std::unique_ptr<crbtype> row(ha->makeCombinedClass());
  ASSERT_EQ(names(row.get()), (std::vector<std::string>{"same", "cmid", "Same", "", "a1", "same"}));
  short err = 0;
  appfmt combined(row.get(), 0, lib.get(), &err);
  struct {
    const char* name;
    short level;
    uchar nocase;
    short line;
  } const byname[] = {
      {"same", 0, 0, 6}, {"same", 2, 0, 1}, {"same", 1, 0, 1},  // level 1 has "Same": the level above wins
      {"same", 1, 1, 3}, {"cmid", 0, 0, 2}, {"SAME", 0, 0, 0},   {"SAME", 5, 1, 6},  // all below: the lowest level
      {"none", 0, 1, 0},
  };
  for (const auto& q : byname)
    EXPECT_EQ(combined.findfldwithlevel(nm(q.name), q.level, q.nocase), q.line) << q.name << " " << q.level;
  EXPECT_EQ(combined.findfldwithlevel(int32_t{102}, 2), 2);
  EXPECT_EQ(combined.findfldwithlevel(int32_t{102}, 0), 6);
  EXPECT_EQ(combined.findfldwithlevel(int32_t{102}, 3), 0);

  // The class that defines a line, and its number there.
  fmtref owner;
  short number = 0;
  uchar inherited = 0;
  ASSERT_TRUE(ha->getDesignFldno(combined, 2, owner, number, inherited));
  EXPECT_EQ(owner.cls, c);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(inherited, 1);
  ASSERT_TRUE(ha->getDesignFldno(combined, 3, owner, number, inherited));
  EXPECT_EQ(owner.cls, b);
  ASSERT_TRUE(ha->getDesignFldno(combined, 6, owner, number, inherited));
  EXPECT_EQ(owner.cls, a);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(inherited, 0);
  EXPECT_FALSE(ha->getDesignFldno(combined, 7, owner, number, inherited));

  // Method numbers: own fields keep theirs; an inherited field gets a line
  // of column 20 by its name, the same one every time.
  EXPECT_EQ(ha->getDesignSfldno(combined, 5, number), 0);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(ha->getDesignSfldno(combined, 2, number), 0);
  EXPECT_EQ(number, kFirstSuperField + 1);
  EXPECT_EQ(ha->getDesignSfldno(combined, 2, number), 0);
  EXPECT_EQ(number, kFirstSuperField + 1);
  EXPECT_EQ(ha->getfldcnt(1), 1);
  EXPECT_EQ(ha->getDesignSfldno(combined, 4, number), kErrSfldNoName);
  EXPECT_EQ(ha->getDesignSfldno(combined, 1, number), kErrSfldNotUnique);
  EXPECT_EQ(ha->getDesignSfldno(combined, 0, number), 1);
  EXPECT_EQ(ha->getDesignSfldno(combined, 7, number), 1);
  // An emptied line of column 20 is used again.
  EXPECT_EQ(ha->newInheritedSfldno(nm("other")), kFirstSuperField + 2);
  ha->setfldname(kFirstSuperField + 1, nm(""));
  EXPECT_EQ(ha->newInheritedSfldno(nm("again")), kFirstSuperField + 1);
  EXPECT_EQ(ha->findfld(nm("AGAIN"), 1, 1), kFirstSuperField + 1);
}

// R2 < R1 < R0: R2 inherits sections 1 and 18; R1 inherits section 1 too.
TEST_F(Inherit, InheritedReportSectionsComeFromTheLevelThatHasThem) {
  const int32_t r0 = addclass("rZero", kFmtReport);
  const int32_t r1 = addclass("rOne", kFmtReport, "rZero");
  const int32_t r2 = addclass("rTwo", kFmtReport, "rOne");
  {
    classholder h1(ref(r1));
    h1->setinherited({213});
  }
  classholder h2(ref(r2));
  h2->setinherited({237, 213, 400});
  EXPECT_TRUE(h2->loadInheritedSections(0));
  // Section 1 from R0 at depth 1, then section 18 from R1 at depth 0.
  EXPECT_EQ(store.copied, (std::vector<std::pair<int32_t, int32_t>>{{r0, 101}, {r1, 1800}}));
  // The first failure stops the work.
  store.copied.clear();
  store.failtype = 1;
  EXPECT_FALSE(h2->loadInheritedSections(0));
  EXPECT_EQ(store.copied.size(), 1u);
  // Other class types have no sections to load.
  classholder w(ref(addclass("wPlain", kFmtWindow, "wPlain")));
  EXPECT_TRUE(w->loadInheritedSections(0));
  // A cycle of reports that all inherit the section fails instead of looping.
  const int32_t p = addclass("rP", kFmtReport, "rQ");
  const int32_t q = addclass("rQ", kFmtReport, "rP");
  for (int32_t n : {p, q}) {
    classholder h(ref(n));
    h->setinherited({213});
  }
  store.copied.clear();
  classholder hp(ref(p));
  EXPECT_FALSE(hp->loadInheritedSections(0));
  EXPECT_TRUE(store.copied.empty());
}

}  // namespace
}  // namespace libtest
