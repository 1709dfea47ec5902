// Link tables applied to numbers, field references, token streams with
// their length bytes, record definition initial values and method lines.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/util/linktab.h"
#include "engine/calc/tokens.h"
#include "engine/notation/linktab.h"
#include "engine/tests/flowfixture.h"

namespace {

using bytes = std::vector<uchar>;

// A null handle becomes an empty vector, so tests can compare results without checking for null
// first. The length comes from used(), the bytes filled in.
bytes tobytes(const handle& h) { return h.isnull() ? bytes{} : bytes(h.data(), h.data() + h.used()); }

// Short and long reference tokens.
bytes shortref(int fn, int xn) { return {static_cast<uchar>(0x80 + fn), static_cast<uchar>(xn)}; }
// The long form takes 7 bytes against the 2 of shortref: the lead byte 0x7F, the file number in
// four bytes and the field number in two, both high byte first. longref(300, 2) is 7F 00 00 01 2C
// 00 02, so a short reference turned into a long one grows its tokens by 5 bytes.
bytes longref(int32_t fn, int xn) {
  return {0x7F,
          static_cast<uchar>(fn >> 24),
          static_cast<uchar>(fn >> 16),
          static_cast<uchar>(fn >> 8),
          static_cast<uchar>(fn),
          static_cast<uchar>(xn >> 8),
          static_cast<uchar>(xn)};
}
// Joins the pieces in the order given, with nothing between them, so a test can spell out length
// bytes, references and operators one beside the other.
bytes cat(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The pairs run from old number to new. In mode 0 they are file class numbers and the tests pass 0
// as fn; in mode 1 they are field numbers of the file fn.
linktabtype table(short mode, int32_t fn, std::initializer_list<std::pair<int32_t, int32_t>> map) {
  linktabtype t(mode, fn);
  for (auto [a, b] : map) t.set(a, b);
  return t;
}

// Runs single file and field number pairs through one table per mode and checks the numbers, the
// changed flag and the location's inherited mark after each call.
TEST(LinktabPair, EachModeAsTheTableSays) {
  struct {
    const char* what;
    short mode;
    int32_t fn;
    int16_t xn;
    int32_t wantfn;
    int16_t wantxn;
    bool changed;
  } cases[] = {
      {"mode 0: a mapped file class", 0, 3, 2, 7, 2, true},
      {"mode 0: an unmapped file class becomes hash 240", 0, 4, 1, 100, 240, true},
      {"mode 0: a file class alone is left", 0, 4, 0, 4, 0, false},
      {"mode 0: a variable is no file class", 0, 121, 2, 121, 2, false},
      {"mode 1: a mapped field of the table's file", 1, 3, 2, 3, 5, true},
      {"mode 1: an unmapped field becomes 0", 1, 3, 4, 3, 0, true},
      {"mode 1: another file is left", 1, 8, 2, 8, 2, false},
      {"mode 6: an instance variable becomes a class variable", 6, 126, 5, 121, 5, true},
      {"mode 6: a class variable is left", 6, 121, 5, 121, 5, false},
      {"mode 7: a task variable is reported changed", 7, 125, 3, 125, 3, true},
      {"mode 8: nothing", 8, 3, 2, 3, 2, false},
  };
  for (const auto& c : cases) {
    // Mode 0 needs a table of file classes, here 3 to 7 and 8 to itself. The other modes share one
    // table of file 3 whose field 2 becomes 5, so the pair 3,2 gives 3,5 in mode 1 and stays 3,2
    // in mode 8.
    linktabtype t = c.mode == 0 ? table(0, 0, {{3, 7}, {8, 8}}) : table(c.mode, 3, {{2, 5}});
    locptype loc;
    int32_t fn = c.fn;
    int16_t xn = c.xn;
    // Starts at a nonzero value so that a call which never writes the flag fails the cases that
    // want no change.
    uchar changed = 9;
    applylinktab(loc, fn, xn, t, changed);
    EXPECT_EQ(fn, c.wantfn) << c.what;
    EXPECT_EQ(xn, c.wantxn) << c.what;
    // Compared as true or false, since the test does not fix which nonzero value stands for a
    // change.
    EXPECT_EQ(changed != 0, c.changed) << c.what;
    EXPECT_EQ(loc.inherited, 0) << c.what;
  }
}

// Modes 2 and 3 leave the numbers alone and record them in the table instead: mode 2 marks file
// classes, mode 3 the fields of the one file it was made for. The pair 5,0 still marks file 5,
// while 121,4 marks neither file 121 nor field 4 of file 3.
TEST(LinktabPair, CollectingModesMarkWhatIsUsed) {
  linktabtype files(2, 0);
  linktabtype fields(3, 3);
  const std::pair<int32_t, int16_t> refs[] = {{3, 2}, {300, 1}, {121, 4}, {3, 7}, {5, 0}};
  for (auto [f, x] : refs) {
    locptype loc;
    uchar changed = 0;
    int32_t fn = f;
    int16_t xn = x;
    applylinktab(loc, fn, xn, files, changed);
    EXPECT_FALSE(changed);
    // The numbers are passed by reference, so the pair is set afresh and the second table sees the
    // same input whatever the first call did.
    fn = f;
    xn = x;
    applylinktab(loc, fn, xn, fields, changed);
    EXPECT_FALSE(changed);
  }
  EXPECT_EQ(files.get(3), 1);
  EXPECT_EQ(files.get(300), 1);
  EXPECT_EQ(files.get(5), 1);
  EXPECT_EQ(files.get(121), 0);
  EXPECT_EQ(fields.get(2), 1);
  EXPECT_EQ(fields.get(7), 1);
  EXPECT_EQ(fields.get(4), 0);
}

// setretokenvar takes the old file and field and then the new ones. Mode 5 swaps the matching pair
// for the new one; mode 9 keeps the numbers and sets inherited in the location, so its last two
// arguments are 0 here.
TEST(LinktabPair, OneVariableIsReplacedOrMarkedInherited) {
  linktabtype replace(5, 0);
  replace.setretokenvar(121, 4, 126, 9);
  linktabtype inherit(9, 0);
  inherit.setretokenvar(121, 4, 0, 0);
  locptype loc;
  int32_t fn = 121;
  int16_t xn = 4;
  uchar changed = 0;
  applylinktab(loc, fn, xn, replace, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(fn, 126);
  EXPECT_EQ(xn, 9);
  // The pair is now 126,9, which no longer matches 121,4. The flag is still set from the call
  // before, so this also checks that a call without a match clears it.
  applylinktab(loc, fn, xn, replace, changed);
  EXPECT_FALSE(changed);

  fn = 121;
  xn = 4;
  applylinktab(loc, fn, xn, inherit, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(fn, 121);
  EXPECT_EQ(loc.inherited, 1);
  // A new location is needed because inherited is already 1 in loc. Field 5 is one past the
  // variable the table names and must not match.
  locptype other;
  xn = 5;
  applylinktab(other, fn, xn, inherit, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(other.inherited, 0);
}

// Without a field number there is no hash 240 to fall back on: the unmapped file 4 becomes 0,
// where the pair 4,1 in the same mode becomes 100,240. The variable scope 121 is left as it is.
TEST(LinktabNumber, AFileNumberAlone) {
  linktabtype t = table(0, 0, {{3, 7}});
  locptype loc;
  uchar changed = 0;
  int32_t fn = 3;
  applylinktab(loc, fn, t, changed);
  EXPECT_EQ(fn, 7);
  EXPECT_TRUE(changed);
  fn = 4;
  applylinktab(loc, fn, t, changed);
  EXPECT_EQ(fn, 0);
  EXPECT_TRUE(changed);
  fn = 121;
  applylinktab(loc, fn, t, changed);
  EXPECT_EQ(fn, 121);
  EXPECT_FALSE(changed);
  // The collecting mode works through this overload as well, marking the file and reporting no
  // change.
  linktabtype collect(2, 0);
  fn = 300;
  applylinktab(loc, fn, collect, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(collect.get(300), 1);
}

// ---------------------------------------------------------------- references and tokens

class LinktabTokens : public flowtest::FlowFixture {};

TEST_F(LinktabTokens, AReferenceTakesTheNewNumbersAndTheCallersLocation) {
  linktabtype t = table(0, 0, {{3, 7}});
  fldfnxn ref;
  // The reference starts with an empty location, so the later check on ref.loc.app shows that the
  // call put the caller's location in.
  ref.set(locptype(), 3, 2);
  uchar changed = 0;
  applylinktab(cloc, ref, t, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(ref.fn, 7);
  EXPECT_EQ(ref.xn, 2);
  EXPECT_EQ(ref.loc.app, &lib);
  // A field number below 1 leaves a reference alone.
  ref.set(cloc, 4, 0);
  // File 4 is not in the table and would become 100,240 if the field number were 1 or more. With
  // field 0 the reference stays, and the flag left set by the call before is cleared.
  applylinktab(cloc, ref, t, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(ref.fn, 4);
}

// Both references have file number 121, but one carries the caller's location and the other an
// empty one. Variable 2 is marked and variable 3 is not, so the location counts as well as the
// number.
TEST_F(LinktabTokens, CollectingFieldsOfAScopeLooksOnlyAtItsOwnVariables) {
  linktabtype t(3, 121);
  fldfnxn here, elsewhere;
  here.set(cloc, 121, 2);
  elsewhere.set(locptype(), 121, 3);
  uchar changed = 0;
  applylinktab(cloc, here, t, changed);
  applylinktab(cloc, elsewhere, t, changed);
  EXPECT_EQ(t.get(2), 1);
  EXPECT_EQ(t.get(3), 0);
}

// File 3 is mapped to 7 and file 4 is not mapped, so 83 02, the operator and 84 01 become 87 02,
// the operator and E4 F0, the last being the short form of 100,240. The operator byte between them
// is copied untouched.
TEST_F(LinktabTokens, ACalculationIsRewrittenAndUnchangedOnesGiveNothing) {
  const bytes calc = cat({shortref(3, 2), bytes{kOpAdd}, shortref(4, 1)});
  linktabtype t = table(0, 0, {{3, 7}});
  handle out;
  uchar changed = 0;
  applylinktab(cloc, 1, calc.data(), static_cast<int32_t>(calc.size()), t, changed, out);
  ASSERT_TRUE(changed);
  EXPECT_EQ(tobytes(out), cat({shortref(7, 2), bytes{kOpAdd}, shortref(100, 240)}));
  out.alloc(0);

  // Each file maps to itself here. An empty table would not do, since in mode 0 unmapped files are
  // turned into hash 240 and that counts as a change.
  linktabtype none = table(0, 0, {{3, 3}, {4, 4}});
  applylinktab(cloc, 1, calc.data(), static_cast<int32_t>(calc.size()), none, changed, out);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(out.isnull());
  // The table would change these tokens, but the length given is 0, so there is nothing to rewrite
  // and the output handle stays null.
  applylinktab(cloc, 1, calc.data(), 0, t, changed, out);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(out.isnull());
}

TEST_F(LinktabTokens, AParameterListItemThatGrowsGetsItsNewLength) {
  // Two items of kind 1: the second holds a reference that becomes a long
  // one (file 300); the first is left.
  const bytes list = cat({{2, 1, 2}, shortref(5, 1), {1, 2}, shortref(3, 2)});
  // File 5 is mapped to itself to keep the first item. In the second, 83 02 grows from 2 bytes to
  // 7, so the length byte before it must go from 2 to 7 or the list could no longer be split into
  // its items.
  linktabtype t = table(0, 0, {{3, 300}, {5, 5}});
  handle out;
  uchar changed = 0;
  applylinktab(cloc, 4, list.data(), static_cast<int32_t>(list.size()), t, changed, out);
  ASSERT_TRUE(changed);
  EXPECT_EQ(tobytes(out), cat({{2, 1, 2}, shortref(5, 1), {1, 7}, longref(300, 2)}));
  out.alloc(0);
}

// A classifier that answers a prepared map, to walk the length adjustments
// of nested structures.
class fixedexam : public clientservice {
 public:
  // Ignores the tokens and answers with the prepared map, cut to n entries when it is longer. The
  // old contents of the handle are dropped first, and 1109 is returned when the new block cannot
  // be had.
  int16_t examcalc(const locptype&, short, const uchar*, int32_t n, handle& types) override {
    types.alloc(0);
    if (!types.calloc(static_cast<int64_t>(n) + 4)) return 1109;
    for (size_t i = 0; i < map.size() && i < static_cast<size_t>(n); ++i) types.data()[i] = map[i];
    types.setused(n);
    return 0;
  }
  // One class per token byte, in token order. A test fills it before installing the object as the
  // client service.
  bytes map;
};

TEST_F(LinktabTokens, LengthBytesBeforeAGrownReferenceFollowIt) {
  // [9: 16-bit span length][10: 8-bit length][ref][13][10: length][ref]
  // Both references grow by 5 bytes (short to long).
  const bytes calc = cat({{0x00, 0x0A}, {0x02}, shortref(3, 1), {0x00}, {0x02}, shortref(3, 2)});
  // The outer 16-bit length spans both references and takes both growths: 10 + 5 + 5 = 20, or
  // 0x14. Each 8-bit length covers one reference and takes only that growth: 2 + 5 = 7.
  fixedexam exam;
  exam.map = {9, 0, 10, 2, 0, 13, 10, 2, 0};
  clientservice* before = setclientservice(&exam);
  linktabtype t = table(0, 0, {{3, 300}});
  handle out;
  uchar changed = 0;
  applylinktab(cloc, 1, calc.data(), static_cast<int32_t>(calc.size()), t, changed, out);
  // Put back before the first ASSERT, which leaves the test when it fails: exam is a local object,
  // and the service must not go on pointing at it.
  setclientservice(before);
  ASSERT_TRUE(changed);
  EXPECT_EQ(tobytes(out), cat({{0x00, 0x14}, {0x07}, longref(300, 1), {0x00}, {0x07}, longref(300, 2)}));
  out.alloc(0);
}

// The length byte is 0xFC, or 252, and the reference after it would grow by 5 to give 257, more
// than one byte holds. The whole rewrite is then given up: no output, and the flag, set to 1
// beforehand, is cleared.
TEST_F(LinktabTokens, AGrowthALengthByteCannotHoldLeavesTheTokens) {
  const bytes calc = cat({{0xFC}, shortref(3, 1)});
  fixedexam exam;
  exam.map = {10, 2, 0};
  clientservice* before = setclientservice(&exam);
  linktabtype t = table(0, 0, {{3, 300}});
  handle out;
  uchar changed = 1;
  applylinktab(cloc, 1, calc.data(), static_cast<int32_t>(calc.size()), t, changed, out);
  setclientservice(before);
  EXPECT_FALSE(changed);
  EXPECT_TRUE(out.isnull());
}

TEST_F(LinktabTokens, ReferencesInsideANotationReferenceAreMasked) {
  // The parameter b of the method call is a reference inside the notation
  // token; the b after it stands on its own.
  const std::string text = "$root.$libs.$findname(b)+b";
  handle tokens;
  int32_t es = 0, ee = 0;
  ASSERT_EQ(tokcalc(cloc, 1, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                    static_cast<int32_t>(text.size()), tokens, es, ee),
            0);
  const int32_t n = tokens.used();
  // The notation path is packed into one token that opens with this byte.
  ASSERT_EQ(tokens.data()[0], '~');
  handle types;
  ASSERT_EQ(tqclientsvc::examcalc(cloc, 1, tokens.data(), n, types), 0);
  // Lists the positions whose class is 2, the class that marks the first byte of a reference.
  auto refsat = [n](const uchar* ty) {
    std::vector<int32_t> at;
    for (int32_t i = 0; i < n; ++i)
      if (ty[i] == 2) at.push_back(i);
    return at;
  };
  // The reference after the notation token is classified on its own.
  const std::vector<int32_t> before = refsat(types.data());
  ASSERT_FALSE(before.empty());
  // The text ends in +b, so the last reference found is the one outside the notation token.
  const int32_t outer = before.back();
  EXPECT_EQ(tokens.data()[outer], 0x80 + 121);  // class variable b, short form
  // Works on the class map in place and leaves the tokens alone, which is why the same map can be
  // altered and passed in again further down.
  gCheckoverlaps(cloc, tokens.data(), n, 0, n, types.data());
  // Nothing inside the notation token is left for the walk; the outer
  // reference is.
  EXPECT_EQ(refsat(types.data()), std::vector<int32_t>{outer});
  EXPECT_EQ(types.data()[0], 12);
  // The bound stops short of the byte just before the outer reference, so the class of that byte
  // is not checked.
  for (int32_t i = 1; i < outer - 1; ++i) EXPECT_EQ(types.data()[i], 0) << i;
  // A reference a classifier marks inside the token is masked too.
  types.data()[5] = 2;
  gCheckoverlaps(cloc, tokens.data(), n, 0, n, types.data());
  EXPECT_EQ(types.data()[5], 0);
  types.alloc(0);

  // Renumbering b changes the reference outside and, through the item's own
  // work, the one in the method call's parameters.
  const int16_t nb = static_cast<int16_t>(varref(cloc, "b").xn), na = static_cast<int16_t>(varref(cloc, "a").xn);
  linktabtype t(5, 0);
  t.setretokenvar(121, nb, 121, na);
  handle out;
  uchar changed = 0;
  applylinktab(cloc, 1, tokens.data(), n, t, changed, out);
  ASSERT_TRUE(changed);
  handle back;
  uchar cs = 0;
  ASSERT_EQ(untokcalc(cloc, 1, out.data(), out.used(), back, cs), 0);
  const std::string shown(reinterpret_cast<const char*>(back.data()), back.used());
  EXPECT_EQ(shown, "$root.$libs.$findname(a)+a");
  back.alloc(0);
  out.alloc(0);
  tokens.alloc(0);
}

TEST_F(LinktabTokens, RecordDefinitionInitialValues) {
  short err = 0;
  rdeftype def(err);
  ASSERT_EQ(err, 0);
  finfotype info;
  info.type = kNumber;
  for (short n = 1; n <= 3; ++n) {
    def.setname(n, str255(n == 1 ? "a" : n == 2 ? "b" : "c", kCsetNative));
    def.setfinfo(n, info);
  }
  linktabtype t = table(0, 0, {{3, 7}});
  // Set beforehand to show that the call clears it. The result is 3 for this definition of three
  // fields whether or not anything changed.
  uchar changed = 1;
  // No initial values: left unchanged and reported unchanged.
  EXPECT_EQ(applylinktab(cloc, &def, t, changed), 3);
  EXPECT_FALSE(changed);
  const bytes init = cat({shortref(3, 2), bytes{kOpAdd}, shortref(5, 5)});
  def.setinitval(2, init.data(), static_cast<int32_t>(init.size()), 1);
  // File 5 needs its own entry, because with t alone the reference 5,5 would be unmapped and
  // become 100,240.
  linktabtype keep5 = table(0, 0, {{3, 7}, {5, 5}});
  EXPECT_EQ(applylinktab(cloc, &def, keep5, changed), 3);
  EXPECT_TRUE(changed);
  short kind = 0;
  uchar* p = nullptr;
  int32_t len = 0;
  // Declared here so that it lasts as long as the reads through p below.
  hptrlock lock;
  def.getinitval(2, kind, p, len, lock);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(bytes(p, p + len), cat({shortref(7, 2), bytes{kOpAdd}, shortref(5, 5)}));
}

// ---------------------------------------------------------------- method lines

TEST_F(LinktabTokens, MethodLinesFollowRenumberedClassVariables) {
  EXPECT_EQ(storetext(1, "set a to b+c\nset s to s"), "");
  instfmt cls(ref);
  seqnrec1 rec;
  ASSERT_TRUE(cls.getseqnrec1(0, 1, rec));
  const int32_t na = varref(cloc, "a").xn, nb = varref(cloc, "b").xn, nc = varref(cloc, "c").xn;
  // Swap a and b.
  linktabtype t(5, 0);
  // The table holds one direction only, b to a. The target of the first line is already a and
  // keeps its number, while b in the calculation takes it.
  t.setretokenvar(121, static_cast<short>(nb), 121, static_cast<short>(na));
  uchar changed = 0;
  rec.applylinktab(cloc, t, changed);
  EXPECT_TRUE(changed);
  sqctype1 line;
  // Lines are counted from 1; this is the first of the two stored above.
  rec.getsqc(1, line);
  fldfnxn target;
  line.sqfd(cloc, target);
  EXPECT_EQ(target.xn, na);
  // The calculation b+c now reads a+c.
  handle text;
  uchar cs = 0;
  ASSERT_EQ(line.untoksqs(0, cloc, 1, text, cs, 0, nullptr), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data()), text.used()), "a+c");
  text.alloc(0);
  (void)nc;
  // Collecting: every class variable the lines use is marked.
  linktabtype used(3, 121);
  // Runs on the lines as already renumbered, which now use a, c and s. The variable d occurs in
  // neither line and must stay unmarked.
  rec.applylinktab(cloc, used, changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(used.get(na), 1);
  EXPECT_EQ(used.get(nc), 1);
  EXPECT_EQ(used.get(varref(cloc, "s").xn), 1);
  EXPECT_EQ(used.get(varref(cloc, "d").xn), 0);
}

TEST_F(LinktabTokens, UnusedLocalVariablesAreRemovedAndTheRestRenumbered) {
  EXPECT_EQ(storetext(1, "set z to y+1", {{"x", kNumber, 0}, {"y", kNumber, 0}, {"z", kNumber, 0}}), "");
  instfmt cls(ref);
  seqnrec1 rec;
  ASSERT_TRUE(cls.getseqnrec1(0, 1, rec));
  ASSERT_NE(rec.locvars, nullptr);
  ASSERT_EQ(rec.locvars->fldcnt(), 3);
  // x is used by no line and is dropped, so y moves from 2 to 1 and z from 3 to 2. The stored line
  // must follow: its target z, local variable 3 before, is read back as 127,2.
  rec.checklocvar(cloc, 1);
  ASSERT_EQ(rec.locvars->fldcnt(), 2);
  str255 name;
  rec.locvars->getname(1, name);
  EXPECT_EQ(std::string(name.view()), "y");
  rec.locvars->getname(2, name);
  EXPECT_EQ(std::string(name.view()), "z");
  sqctype1 line;
  rec.getsqc(1, line);
  fldfnxn target;
  line.sqfd(cloc, target);
  EXPECT_EQ(target.fn, 127);
  EXPECT_EQ(target.xn, 2);
}

TEST_F(LinktabTokens, MergedLocalVariablesRenumberTheOtherLines) {
  EXPECT_EQ(storetext(1, "set p to 1", {{"p", kNumber, 0}}), "");
  EXPECT_EQ(storetext(2, "set q to p+1", {{"q", kNumber, 0}, {"p", kNumber, 0}}), "");
  instfmt cls(ref);
  seqnrec1 mine, other;
  ASSERT_TRUE(cls.getseqnrec1(0, 1, mine));
  ASSERT_TRUE(cls.getseqnrec1(0, 2, other));
  // The two lists number the names the other way round: q is 1 and p is 2 in other, but p is 1 and
  // q is 2 after the merge. Changing 1 to 2 and then 2 to 1 in separate passes would bring q back
  // to 1, which the check on the target would show.
  mine.mergelocvar(cloc, other, 1, 0);
  // p stays 1 here, q is added as 2; the other's lines follow.
  ASSERT_EQ(mine.locvars->fldcnt(), 2);
  str255 name;
  mine.locvars->getname(2, name);
  EXPECT_EQ(std::string(name.view()), "q");
  sqctype1 line;
  other.getsqc(1, line);
  fldfnxn target;
  line.sqfd(cloc, target);
  EXPECT_EQ(target.xn, 2);
  ASSERT_NE(other.locvars, nullptr);
  EXPECT_EQ(other.locvars->fldcnt(), 2);

  // A record without local variables takes a copy of the other's.
  seqnrec1 empty;
  empty.mergelocvar(cloc, other, 1, 0);
  ASSERT_NE(empty.locvars, nullptr);
  EXPECT_EQ(empty.locvars->fldcnt(), 2);
}

}  // namespace

namespace {

using namespace flowtest;

// Takes text through the whole path of tokens, link table and text again, so the tests can compare
// readable calculations instead of token bytes.
class LinktabPaths : public FlowFixture {
 protected:
  // Tokenises text, renumbers class variable `from` to `to` and gives the
  // new text (empty when nothing changed).
  std::string renumbered(const std::string& text, const char* from, const char* to) {
    handle tokens;
    int32_t es = 0, ee = 0;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns a string.
    EXPECT_EQ(tokcalc(cloc, 1, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                      static_cast<int32_t>(text.size()), tokens, es, ee),
              0)
        << text;
    linktabtype t(5, 0);
    t.setretokenvar(121, static_cast<short>(varref(cloc, from).xn), 121, static_cast<short>(varref(cloc, to).xn));
    handle out;
    uchar changed = 0;
    applylinktab(cloc, 1, tokens.data(), tokens.used(), t, changed, out);
    tokens.alloc(0);
    // An unchanged calculation gives no output tokens, so there is nothing to turn back into text.
    if (!changed) return "";
    handle back;
    uchar cs = 0;
    EXPECT_EQ(untokcalc(cloc, 1, out.data(), out.used(), back, cs), 0);
    // Copies the bytes out before the handle that holds them is emptied.
    std::string shown(reinterpret_cast<const char*>(back.data()), back.used());
    back.alloc(0);
    out.alloc(0);
    return shown;
  }
};

// The variable is found inside square brackets and inside a method's parameters, where c beside it
// is kept. The last text does not use b, so the empty string stands for no change.
TEST_F(LinktabPaths, CalculationsInsideSquareBracketsAndParameterLists) {
  EXPECT_EQ(renumbered("$root.$libs.[b].$name", "b", "a"), "$root.$libs.[a].$name");
  EXPECT_EQ(renumbered("$root.$libs.$findname(c+b)", "b", "d"), "$root.$libs.$findname(c+d)");
  EXPECT_EQ(renumbered("$root.$libs.$findname(c)", "b", "d"), "");
}

}  // namespace

namespace {

TEST_F(LinktabPaths, AReferenceHoldingANotationItemIsRenumberedThroughItsToken) {
  const std::string text = "$root.$libs.$findname(b)";
  fldfnxn r;
  int32_t ep = 0, el = 0;
  ASSERT_EQ(r.setfromname(cloc, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                          static_cast<int32_t>(text.size()), ep, el, 0),
            0);
  // Confirms that the name was stored as a notation item and not as a plain file and field pair,
  // since it is the item's token that has to be rewritten.
  ASSERT_TRUE(r.irefset());
  linktabtype t(5, 0);
  t.setretokenvar(121, static_cast<short>(varref(cloc, "b").xn), 121, static_cast<short>(varref(cloc, "a").xn));
  uchar changed = 0;
  applylinktab(cloc, r, t, changed);
  ASSERT_TRUE(changed);
  ASSERT_TRUE(r.irefset());
  uchar buf[256];
  int32_t len = 0;
  // Copies the item's token into buf, whose size is the limit, and sets len to the bytes written.
  // Turning that token into text shows whether the parameter inside it was changed.
  ASSERT_TRUE(r.gettoken(sizeof buf, buf, len));
  handle back;
  uchar cs = 0;
  ASSERT_EQ(untokcalc(cloc, 1, buf, len, back, cs), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.data()), back.used()), "$root.$libs.$findname(a)");
  back.alloc(0);
  // A table that names nothing in it leaves it unchanged.
  linktabtype none(5, 0);
  // By now the reference holds a, and this table names k, so there is no match and the flag left
  // set by the earlier call must be cleared.
  none.setretokenvar(121, static_cast<short>(varref(cloc, "k").xn), 121, 1);
  applylinktab(cloc, r, none, changed);
  EXPECT_FALSE(changed);
  // Re-tokenising counts every notation reference as changed.
  linktabtype retokenise(4, 0);
  // This table has no entries at all, yet the flag is set, so in mode 4 a change does not mean
  // that any number differs. The reference must still hold its notation item afterwards.
  applylinktab(cloc, r, retokenise, changed);
  EXPECT_TRUE(changed);
  EXPECT_TRUE(r.irefset());
}

}  // namespace
