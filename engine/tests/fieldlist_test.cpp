// Field lists: golden bytes of field list items, their errors, writing them
// back, and evaluating a stored list into the ordered references.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/data/lsttype.h"
#include "data/dfengine.h"
#include "engine/calc/fieldlist.h"
#include "engine/parmlist.h"
#include "engine/tests/tokfixture.h"

namespace {

// Declares two files, 5 and 6, whose field numbers are the one-based places in the declared name
// lists, so town is field 4 of file 5. Expected values throughout use these numbers, and
// reordering the names would change both the golden bytes and the evaluated results.
class FieldList : public TokFixture {
 protected:
  void SetUp() override {
    TokFixture::SetUp();
    // Field 2 of people has no name.
    declare(5, "people", {"name", "", "age", "town"});
    // A second file is needed for name..item, which must fail because a range may not cross files,
    // and for a list that mixes fields of both.
    declare(6, "orders", {"item", "qty"});
  }

  // The (file, field, qualifier) triples of an evaluated list.
  struct entry {
    int32_t fn;
    int16_t xn;
    // Taken from the line member of the evaluated reference; 0 when the item has no qualifier.
    int32_t qual;
    bool operator==(const entry& o) const { return fn == o.fn && xn == o.xn && qual == o.qual; }
  };
  // Tokenizes the text as the given kind, then evaluates the resulting bytes, so a failure can
  // come from either step. With unnamed set, fields without a name are kept; with dups set,
  // repeated fields keep their places. A null trans is enough unless the list holds a "^" item,
  // whose value has to be fetched.
  std::vector<entry> eval(short kind, const char* text, uchar unnamed = 0, uchar dups = 0, tqtrans* trans = nullptr) {
    const bytes list = tok(kind, text);
    fldlist out;
    evalfldlist(trans, loc, list.data(), static_cast<int32_t>(list.size()), out, unnamed, dups, 0, 0);
    std::vector<entry> got;
    for (auto& r : out) got.push_back({r.fn, r.xn, r.line});
    return got;
  }
};

// The first byte counts the items, and each item is 12, the length of the rest, then its content.
// In name..town the length 5 covers 24 and two references of two bytes each; an omitted range end
// is written as 0x80, 0.
TEST_F(FieldList, GoldenItems) {
  struct {
    short kind;
    const char* text;
    bytes list;
    const char* back;
  } cases[] = {
      {3, "name", B({1, 12, 3, 2, 0x85, 1}), "name"},
      {3, "people", B({1, 12, 8, 25, 6, 'p', 'e', 'o', 'p', 'l', 'e'}), "people"},
      {3, "-name", B({1, 12, 3, 22, 0x85, 1}), "-name"},
      {3, "^lst", B({1, 12, 3, 23, 0xFF, 6}), "^lst"},
      {3, "name..town", B({1, 12, 5, 24, 0x85, 1, 0x85, 4}), "name..town"},
      {3, "age..", B({1, 12, 5, 24, 0x85, 3, 0x80, 0}), "age.."},
      {3, "..age", B({1, 12, 5, 24, 0x80, 0, 0x85, 3}), "..age"},
      {3, "name /5", B({1, 12, 7, 0x24, 26, 0, 5, 2, 0x85, 1}), "name/5"},
      {61, "name/N, age/nn", B({2, 12, 5, 0x24, 29, 2, 0x85, 1, 12, 5, 0x24, 30, 2, 0x85, 3}), "name/N,age/NN"},
      {60, "name/q", B({1, 12, 5, 0x24, 31, 2, 0x85, 1}), "name/Q"},
      {10, "'not like', \"and\"",
       B({2, 12, 10, 27, 0x27, 'N', 'O', 'T', 'L', 'I', 'K', 'E', 0x27, 12, 6, 27, 0x27, 'A', 'N', 'D', 0x27}),
       "'NOTLIKE','AND'"},
      // "-" and "^" begin the next item without a separator.
      {3, "people-name", B({2, 12, 8, 25, 6, 'p', 'e', 'o', 'p', 'l', 'e', 12, 3, 22, 0x85, 1}), "people,-name"},
      {3, "a, ,b", B({3, 12, 3, 2, 0xFF, 1, 16, 0, 12, 3, 2, 0xFF, 2}), "a,,b"},
  };
  // The text is not returned as typed: spaces go, nn becomes NN and quoted words come back in
  // capitals without inner blanks. Hence the separate back column.
  for (auto& c : cases) {
    const bytes list = tok(c.kind, c.text);
    EXPECT_EQ(list, c.list) << c.text;
    EXPECT_EQ(untok(c.kind, list), c.back) << c.text;
  }
}

// Which qualifier is legal depends on the kind: 3 takes a number, 61 takes N or NN, 60 takes Q.
// The number must be above 0, and 70000 is already too large.
TEST_F(FieldList, ItemErrors) {
  struct {
    short kind;
    const char* text;
    int16_t code;
  } cases[] = {
      {3, "name/0", kErrTokQualifier},    {3, "name/70000", kErrTokQualifier}, {3, "name/x", kErrTokQualifier},
      {3, "name/", kErrTokQualifier},     {61, "name/Q", kErrTokQualLetter},  {3, "name/N", kErrTokQualLetter},
      {60, "name/N", kErrTokQualLetter},  {60, "name/5", kErrTokQualifier},  {10, "'xyz'", kErrTokQuotedWord},
      {3, "1+2", kErrTokFieldItem},       {3, "(name)", kErrTokFieldItem},  {3, "..", kErrTokRangeEnd},
      {3, "name..item", kErrTokRangeFiles}, {3, "'and'", kErrTokFieldItem}, {3, "nosuch", kErrTokNotFound},
  };
  for (auto& c : cases) EXPECT_EQ(fails(c.kind, c.text).code, c.code) << c.text;
  // The error range is zero-based with an exclusive end: in "age, name/Q" the slash is at 9 and Q
  // at 10, giving 9 to 11.
  const failure f = fails(61, "age, name/Q");
  EXPECT_EQ(f.start, 9);
  EXPECT_EQ(f.end, 11);
}

TEST_F(FieldList, FileClassAddsItsNamedFieldsInOrder) {
  EXPECT_EQ(eval(3, "people"), (std::vector<entry>{{5, 1, 0}, {5, 3, 0}, {5, 4, 0}}));
  EXPECT_EQ(eval(3, "people", 1), (std::vector<entry>{{5, 1, 0}, {5, 2, 0}, {5, 3, 0}, {5, 4, 0}}));
  // "-" after the whole file removes that one field.
  EXPECT_EQ(eval(3, "people, -age"), (std::vector<entry>{{5, 1, 0}, {5, 4, 0}}));
  // A qualifier on a whole file is copied to each field it adds.
  EXPECT_EQ(eval(3, "people/7"), (std::vector<entry>{{5, 1, 7}, {5, 3, 7}, {5, 4, 7}}));
}

// By default a repeat drops the earlier entry and appends the new one, so name, age, name ends as
// age, name. For people, name the file first gives 1, 3, 4, and field 1 then moves behind 4.
TEST_F(FieldList, DuplicatesMoveToTheEnd) {
  EXPECT_EQ(eval(3, "name, age, name"), (std::vector<entry>{{5, 3, 0}, {5, 1, 0}}));
  EXPECT_EQ(eval(3, "name, age, name", 0, 1), (std::vector<entry>{{5, 1, 0}, {5, 3, 0}, {5, 1, 0}}));
  EXPECT_EQ(eval(3, "people, name"), (std::vector<entry>{{5, 3, 0}, {5, 4, 0}, {5, 1, 0}}));
}

// Ranges leave out the unnamed field 2, as whole files do.
TEST_F(FieldList, Ranges) {
  EXPECT_EQ(eval(3, "name..town"), (std::vector<entry>{{5, 1, 0}, {5, 3, 0}, {5, 4, 0}}));
  // A range whose second end is omitted runs to the last field of the file.
  EXPECT_EQ(eval(3, "age.."), (std::vector<entry>{{5, 3, 0}, {5, 4, 0}}));
  EXPECT_EQ(eval(3, "..age"), (std::vector<entry>{{5, 1, 0}, {5, 3, 0}}));
  EXPECT_EQ(eval(3, "item..qty, name"), (std::vector<entry>{{6, 1, 0}, {6, 2, 0}, {5, 1, 0}}));
}

TEST_F(FieldList, QualifiersAndQuotedWords) {
  EXPECT_EQ(eval(61, "name/N, age/NN"), (std::vector<entry>{{5, 1, kQualN}, {5, 3, kQualNN}}));
  EXPECT_EQ(eval(60, "name/Q"), (std::vector<entry>{{5, 1, kQualQ}}));
  // The largest value the two qualifier bytes can hold; it must come back as 65535 and not as a
  // negative number.
  EXPECT_EQ(eval(3, "name/65535"), (std::vector<entry>{{5, 1, 65535}}));
  // A quoted word has no file, so fn holds kFnQuotedWords and xn the index of the word.
  EXPECT_EQ(eval(10, "name, 'or', '<>'"),
            (std::vector<entry>{{5, 1, 0}, {kFnQuotedWords, 2, 0}, {kFnQuotedWords, 4, 0}}));
  // Case and blanks, including doubled ones, do not matter in the lookup. The answer 0 means the
  // text is not one of the words.
  EXPECT_EQ(quotedwordindex(S(" not  Like ").data(), 11, kCsetNative), 10);
  EXPECT_EQ(quotedwordindex(S("nope").data(), 4, kCsetNative), 0);
}

// A transaction whose local "lst" holds a list of field names.
class ListTrans : public tqtrans {
 public:
  // Keeps only the pointer, so the list must outlive this object.
  explicit ListTrans(lsttype* list) : mList(list) {}
  using tqtrans::evalcalc;
  // Answers for the single reference that ^lst tokenizes to, local variable 6, and refuses others.
  int16_t getfval(fldfnxn& ref, ffttype, short, fldval& out) override {
    if (ref.fn != kFnLocalVar || ref.xn != 6) return kErrNotSupported;
    out.setlist(mList, 0, 0);
    return 0;
  }
  bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }

 private:
  lsttype* mList;
};

TEST_F(FieldList, NamesHeldInAList) {
  short err = 0;
  lsttype names(listVariable, nullptr, err);
  fldfnxn none;
  finfotype type;
  type.type = kCharacter;
  type.length = 30;
  str255 colname = s255("n");
  short col = 0;
  ASSERT_EQ(names.addcol(col, none, type, nullptr, &colname, 0), 0);
  for (const char* n : {"town", "", "nosuch", "name"}) {
    int32_t line = 0;
    ASSERT_EQ(names.insline(line), 0);
    fldval v;
    v.setchar(s255(n), 0);
    names.putcval(line, 1, v);
  }
  ListTrans trans(&names);
  // The empty name and nosuch are passed over without an error. The two names found keep the order
  // of the list lines, and each takes the qualifier 4 of the ^lst item.
  EXPECT_EQ(eval(3, "^lst/4", 0, 0, &trans), (std::vector<entry>{{5, 4, 4}, {5, 1, 4}}));
}

TEST_F(FieldList, ReadingForeignBytes) {
  // The older form: the item code is the qualifier of a plain field.
  const bytes old = B({1, 12, 5, 26, 0, 9, 0x85, 1});
  // Reused below without being cleared: it still holds one entry when the loop starts, so the
  // empty results there also show that evalfldlist discards old content.
  fldlist out;
  evalfldlist(nullptr, loc, old.data(), static_cast<int32_t>(old.size()), out, 0, 0, 0, 0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].fn, 5);
  EXPECT_EQ(out[0].line, 9);
  EXPECT_EQ(untok(3, old), "name/9");
  EXPECT_TRUE(checktokens(loc, 3, old.data(), static_cast<int32_t>(old.size())));
  const bytes oldN = B({1, 12, 3, 29, 0x85, 1});
  EXPECT_EQ(untok(61, oldN), "name/N");
  EXPECT_TRUE(checktokens(loc, 61, oldN.data(), static_cast<int32_t>(oldN.size())));
  // The older form with a qualifier code but no field reference after it must be rejected.
  const bytes bare = B({1, 12, 1, 29});
  EXPECT_FALSE(checktokens(loc, 61, bare.data(), static_cast<int32_t>(bare.size())));
  // Items cut short or of another kind are skipped.
  for (const bytes& b : {B({1, 12, 2, 2, 0x85}), B({2, 1, 1, '1', 12, 1, 25}), B({1, 12, 3, 24, 0x85, 1}),
                         B({1, 12, 2, 0x24, 26}), B({3, 12, 0})}) {
    evalfldlist(nullptr, loc, b.data(), static_cast<int32_t>(b.size()), out, 0, 0, 0, 0);
    EXPECT_TRUE(out.empty());
    // The results are not compared; untok and examcalc only have to get through the damaged bytes.
    untok(3, b);
    handle map;
    examcalc(loc, 3, b.data(), static_cast<int32_t>(b.size()), map);
    map.alloc(0);
  }
}

TEST_F(FieldList, Examination) {
  // people,name/5: count, item headers, the file name, the qualifier, the code, the reference.
  const bytes list = tok(3, "people,name/5");
  // Asserted first because the expected examination below holds only for exactly these bytes.
  ASSERT_EQ(list, B({2, 12, 8, 25, 6, 'p', 'e', 'o', 'p', 'l', 'e', 12, 7, 0x24, 26, 0, 5, 2, 0x85, 1}));
  EXPECT_EQ(exam(3, list), B({13, 17, 10, 5, 0, 3, 0, 0, 0, 0, 0, 17, 10, 5, 0, 0, 0, 0, 2, 0, 21, 0, 0, 0}));
}

}  // namespace
