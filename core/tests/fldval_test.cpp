#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"

namespace {

std::string bytes(fldval& v) {
  uchar* p;
  int32_t n;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

TEST(Fldval, FreshValue) {
  fldval v;
  EXPECT_EQ(v.gettype(), fftNone);
  EXPECT_EQ(v.getsubtype(), 255);
  EXPECT_EQ(v.getkind(), fvEmpty);
  EXPECT_FALSE(v.isext());
  exfldval e;
  EXPECT_TRUE(e.isext());
  EXPECT_FALSE(e.hasexstr());
  EXPECT_FALSE(e.hasdfstr());
}

TEST(Fldval, ScalarSettersAndSubtypes) {
  fldval v;
  v.setnum(1.5, 255);
  EXPECT_EQ(v.gettype(), kNumber);
  EXPECT_EQ(v.getsubtype(), 24);
  v.setnum(1.5, 37);
  EXPECT_EQ(v.getsubtype(), 5);  // only the low five bits
  EXPECT_EQ(v.getbinlen(), 8);

  datestamptype d{};
  d.year = 2004;
  d.month = 5;
  d.day = 3;
  d.hasdate = 1;
  v.setdate(d, 255);
  EXPECT_EQ(v.gettype(), kDate);
  EXPECT_EQ(v.getsubtype(), 4);
  EXPECT_EQ(v.getbinlen(), 12);
  EXPECT_EQ(v.inldate().year, 2004);

  v.setbool(2, 255);
  EXPECT_EQ(v.getsubtype(), 0);
  EXPECT_EQ(v.getbool(), 2);
  EXPECT_EQ(v.getbinlen(), 2);

  v.setlong(-7);
  EXPECT_EQ(v.getlong(), -7);
  EXPECT_EQ(v.getbinlen(), 4);
  v.setconstant(12);
  EXPECT_EQ(v.gettype(), fftConstant);
  EXPECT_EQ(v.getbinlen(), 4);

  v.setempty(fftAnyChar, 9);
  EXPECT_EQ(v.gettype(), kCharacter);
  EXPECT_EQ(v.getsubtype(), 0);
  v.setnull(kInteger, 255);
  EXPECT_TRUE(v.isnull());
  EXPECT_EQ(v.getsubtype(), 255);
  EXPECT_EQ(v.getlong(), 0);
  v.setdefault(kInteger, 0, 0x02);
  EXPECT_TRUE(v.isnull());
  v.setdefault(kInteger, 0, 0x01);
  EXPECT_EQ(v.getkind(), fvEmpty);
}

TEST(Fldval, ChoosingStorageForText) {
  exfldval e;
  std::string t255(255, 'a'), t256(256, 'b');
  e.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(t255.data()), 255, 0);
  EXPECT_EQ(e.getkind(), fvExstr);
  EXPECT_TRUE(e.hasexstr());
  EXPECT_EQ(e.getcset(), kCsetPlatform);
  EXPECT_EQ(bytes(e), t255);
  e.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(t256.data()), 256, 0);
  EXPECT_EQ(e.getkind(), fvHandle);
  EXPECT_FALSE(e.hasexstr());
  EXPECT_EQ(bytes(e), t256);
  EXPECT_TRUE(e.islongchar());

  fldval v;
  v.setchar(str255("short", kCsetNative), 0);
  EXPECT_EQ(v.getkind(), fvString);
  EXPECT_TRUE(v.ismine());
  EXPECT_EQ(bytes(v), "short");
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(t256.data()), 256, 0);
  EXPECT_EQ(v.getkind(), fvHandle);
  handle h = v.gethan(0);
  EXPECT_GE(h.size(), 256 + 20);  // room to grow without reallocating
  // A shorter text reuses the owned handle.
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>("xy"), 2, 0);
  EXPECT_EQ(v.gethan(0).data(), h.data());
  EXPECT_EQ(bytes(v), "xy");

  v.setchar(qnil, 0);
  EXPECT_EQ(v.getkind(), fvEmpty);
  EXPECT_EQ(v.getcset(), kCsetUnset);
  v.setbinary(kBinary, static_cast<const uchar*>(nullptr), 0, 255);
  EXPECT_EQ(v.getkind(), fvEmpty);
}

TEST(Fldval, SettingFromItsOwnBytes) {
  fldval v;
  std::string t(300, 'q');
  t[0] = 'A';
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(t.data()), 300, 0);
  uchar* p;
  int32_t n;
  hptrlock lock;
  v.getbinary(p, n, lock);
  v.setbinary(kBinary, p + 1, 600 - 301, 0);  // grows the handle it reads from
  EXPECT_EQ(bytes(v).substr(0, 10), std::string(10, 'q'));
}

// Short texts reuse the blocks the thread let go of: each holds only its
// own bytes and set, whatever the block held before, also for texts let go
// of and made on other threads, and on a thread that has ended.
TEST(Fldval, ShortTextsInLetGoBlocksHoldOnlyTheirOwnBytes) {
  const std::vector<std::pair<std::string, uchar>> texts = {
      {std::string(200, 'x'), kCsetPlatform}, {"ab", kCsetNative}, {"", kCsetNative},
      {std::string(255, 'y'), kCsetNative},   {"c", kCsetPlatform}, {"row 0000000000000042", kCsetNative}};
  auto roundtrip = [&] {
    for (int pass = 0; pass < 3; ++pass) {
      std::vector<fldval> held(texts.size());
      for (size_t k = 0; k < texts.size(); ++k) {
        const std::string& t = texts[k].first;
        held[k].setchar(texts[k].second, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
      }
      for (size_t k = 0; k < texts.size(); ++k) {
        EXPECT_EQ(bytes(held[k]), texts[k].first) << k;
        if (!texts[k].first.empty()) {
          EXPECT_EQ(held[k].getcset(), texts[k].second) << k;
        }
        fldval copy(held[k]);
        copy.makemine1();
        EXPECT_EQ(bytes(copy), texts[k].first) << k;
      }
    }
  };
  roundtrip();
  // Made on a thread and let go of here after it has ended, and the other
  // way round.
  std::vector<fldval> made(texts.size());
  fldval fromhere;
  fromhere.setchar(kCsetNative, reinterpret_cast<const uchar*>("kept here"), 9, 0);
  std::thread worker([&] {
    roundtrip();
    for (size_t k = 0; k < texts.size(); ++k) {
      const std::string& t = texts[k].first;
      made[k].setchar(kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
    }
    fromhere.setchar(kCsetNative, reinterpret_cast<const uchar*>("there"), 5, 0);
  });
  worker.join();
  EXPECT_EQ(bytes(fromhere), "there");
  for (size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(bytes(made[k]), texts[k].first) << k;
  made.clear();
  roundtrip();
}

TEST(Fldval, CalculationsUseSmallBlocks) {
  fldval v;
  std::string toks(256, 't');
  v.setbinary(fftCalculation, reinterpret_cast<const uchar*>(toks.data()), 256, 0);
  EXPECT_EQ(v.getkind(), fvSmallCalc);
  EXPECT_EQ(bytes(v), toks);
  std::string more(257, 'u');
  v.setbinary(fftCalculation, reinterpret_cast<const uchar*>(more.data()), 257, 0);
  EXPECT_EQ(v.getkind(), fvHandle);
  EXPECT_EQ(bytes(v), more);
}

TEST(Fldval, AssignmentBorrows) {
  fldval owner;
  owner.setchar(kCsetNative, reinterpret_cast<const uchar*>(std::string(400, 'z').data()), 400, 0);
  ASSERT_TRUE(owner.ismine());
  {
    fldval borrower;
    borrower = owner;
    EXPECT_FALSE(borrower.ismine());
    EXPECT_EQ(borrower.gethan(0).data(), owner.gethan(0).data());
    borrower = owner;  // the same handle: nothing happens
    EXPECT_FALSE(borrower.ismine());
  }  // releasing the borrower leaves the owner intact
  EXPECT_EQ(bytes(owner), std::string(400, 'z'));

  // Assigning a value to itself changes nothing.
  owner = owner;
  EXPECT_TRUE(owner.ismine());

  // A plain value cannot hold the extended string: the text is copied.
  exfldval e;
  e.setchar(str255("ext", kCsetPlatform), 0);
  fldval plain;
  plain = e;
  EXPECT_EQ(plain.getkind(), fvString);
  EXPECT_EQ(plain.getcset(), kCsetPlatform);
  EXPECT_EQ(bytes(plain), "ext");
}

TEST(Fldval, MakefromMovesOwnership) {
  fldval src;
  src.setchar(kCsetNative, reinterpret_cast<const uchar*>(std::string(300, 'm').data()), 300, 0);
  fldval dst;
  dst.makefrom(src);
  EXPECT_TRUE(dst.ismine());
  EXPECT_FALSE(src.ismine());
  EXPECT_EQ(src.gethan(0).data(), dst.gethan(0).data());  // the source now borrows

  // Neither owns: the destination makes its own copy.
  fldval a, b;
  a = dst;
  b.makefrom(a);
  EXPECT_TRUE(b.ismine());
  EXPECT_NE(b.gethan(0).data(), dst.gethan(0).data());

  // Scalars are copied.
  fldval n1, n2;
  n1.setnum(2.25, 2);
  n2.makefrom(n1);
  double x;
  short dp;
  n2.getnum(x, dp);
  EXPECT_EQ(x, 2.25);
}

// A text long enough to be held in a handle the value owns.
fldval ownedtext(char c) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(std::string(300, c).data()), 300, 0);
  return v;
}

TEST(Fldval, AValueAboutToGoHandsOverWhatItOwns) {
  // Assigned from a returned value, a value owns the data: borrowing it
  // would leave the value pointing at what the temporary freed.
  fldval kept;
  kept.setlong(1);
  kept = ownedtext('a');
  EXPECT_TRUE(kept.ismine());
  EXPECT_EQ(bytes(kept), std::string(300, 'a'));
  kept = ownedtext('b');  // again, over data it owns
  EXPECT_TRUE(kept.ismine());
  EXPECT_EQ(bytes(kept), std::string(300, 'b'));

  // Values moved as a container grows keep their data.
  std::vector<fldval> values;
  for (char c = 'a'; c <= 'p'; ++c) values.push_back(ownedtext(c));
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_TRUE(values[i].ismine()) << i;
    EXPECT_EQ(bytes(values[i]), std::string(300, static_cast<char>('a' + i))) << i;
  }

  // A moved-from owner goes on borrowing what it handed over.
  fldval from = ownedtext('m');
  fldval to = std::move(from);
  EXPECT_TRUE(to.ismine());
  EXPECT_FALSE(from.ismine());
  EXPECT_EQ(from.gethan(0).data(), to.gethan(0).data());

  // A temporary that only borrows hands over no ownership.
  fldval owner = ownedtext('o');
  fldval lent;
  {
    fldval borrower;
    borrower = owner;
    lent = std::move(borrower);
  }
  EXPECT_FALSE(lent.ismine());
  EXPECT_TRUE(owner.ismine());
  EXPECT_EQ(lent.gethan(0).data(), owner.gethan(0).data());
}

// An extended value moves as a plain one does: the very block it owned
// goes with it, with its text form, and the source no longer owns it.
TEST(Fldval, AnExtendedValueAboutToGoHandsOverWhatItOwns) {
  const auto owned = [](char c) {
    exfldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(std::string(300, c).data()), 300, 0);
    return v;
  };
  exfldval from = owned('m');
  const uchar* block = from.gethan(0).data();
  exfldval to(std::move(from));
  EXPECT_TRUE(to.ismine());
  EXPECT_FALSE(from.ismine());
  EXPECT_EQ(to.gethan(0).data(), block);
  EXPECT_EQ(bytes(to), std::string(300, 'm'));

  exfldval again;
  again.setlong(1);
  again = std::move(to);
  EXPECT_TRUE(again.ismine());
  EXPECT_FALSE(to.ismine());
  EXPECT_EQ(again.gethan(0).data(), block);

  exfldval number;
  number.setlong(7);
  number.setexstr(str80("seven", kCsetNative));
  const exfldval moved(std::move(number));
  ASSERT_TRUE(moved.hasexstr());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved.exstr().chars()),
                        static_cast<std::size_t>(moved.exstr().len())),
            "seven");

  // A growing container moves what it holds: each value keeps its block.
  std::vector<exfldval> values;
  std::vector<const uchar*> blocks;
  for (char c = 'a'; c <= 'p'; ++c) {
    exfldval v = owned(c);
    blocks.push_back(v.gethan(0).data());
    values.push_back(std::move(v));
  }
  for (size_t i = 0; i < values.size(); ++i) {
    EXPECT_TRUE(values[i].ismine()) << i;
    EXPECT_EQ(values[i].gethan(0).data(), blocks[i]) << i;
    EXPECT_EQ(bytes(values[i]), std::string(300, static_cast<char>('a' + i))) << i;
  }
}

// A copy made new keeps what it holds after its source is gone: kept in a
// container, a member or a capture, a copy that borrowed would read freed
// bytes. Each freed block is taken at once by a value of the same size with
// other bytes, so a copy still pointing at it reads those.
TEST(Fldval, ACopyReadsItsBytesAfterItsSourceIsGone) {
  struct testcase {
    const char* name;
    int32_t size;
    ffttype type;
    fvkind kind;
  };
  const testcase cases[] = {
      {"a long text", 300, kCharacter, fvHandle},
      {"a short text", 20, kCharacter, fvString},
      {"a calculation", 200, fftCalculation, fvSmallCalc},
      {"a binary", 270, kBinary, fvHandle},
  };
  const auto set = [](fldval& v, const testcase& c, char fill) {
    const std::string b(static_cast<std::size_t>(c.size), fill);
    const auto* p = reinterpret_cast<const uchar*>(b.data());
    if (c.type == kCharacter)
      v.setchar(kCsetNative, p, c.size, 0);
    else
      v.setbinary(c.type, p, c.size, 0);
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string want(static_cast<std::size_t>(c.size), 'a');
    auto source = std::make_unique<fldval>();
    set(*source, c, 'a');
    ASSERT_EQ(source->getkind(), c.kind);
    fldval copy(*source);
    auto exsource = std::make_unique<exfldval>();
    set(*exsource, c, 'a');
    exfldval excopy(*exsource);
    std::vector<fldval> sources(3);
    for (fldval& v : sources) set(v, c, 'a');
    std::vector<fldval> copies = sources;

    source.reset();
    exsource.reset();
    sources.clear();
    std::vector<fldval> reuse(5);
    for (fldval& v : reuse) set(v, c, 'z');

    EXPECT_TRUE(copy.ismine());
    EXPECT_EQ(bytes(copy), want);
    EXPECT_EQ(bytes(excopy), want);
    for (fldval& v : copies) EXPECT_EQ(bytes(v), want);
  }
}

// A calculation assigned to a value that keeps it (a tab's tip, a default)
// holds its tokens after the value it was taken from is gone, in the small
// block and in a handle; other bytes assigned go on borrowing.
TEST(Fldval, AnAssignedCalculationOutlivesItsSource) {
  const int32_t sizes[] = {40, 256, 300};
  for (const int32_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string want(static_cast<std::size_t>(size), 'c');
    fldval kept;
    exfldval exkept;
    {
      fldval source;
      source.setbinary(fftCalculation, reinterpret_cast<const uchar*>(want.data()), size, 0);
      ASSERT_TRUE(source.ismine());
      kept = source;
      exkept = source;
      EXPECT_TRUE(kept.ismine());
    }
    std::vector<fldval> reuse(5);
    const std::string other(static_cast<std::size_t>(size), 'z');
    for (fldval& v : reuse) v.setbinary(fftCalculation, reinterpret_cast<const uchar*>(other.data()), size, 0);
    EXPECT_EQ(kept.gettype(), fftCalculation);
    EXPECT_EQ(bytes(kept), want);
    EXPECT_EQ(bytes(exkept), want);

    // A calculation moved in is held once: the source keeps what it owned.
    fldval source;
    source.setbinary(fftCalculation, reinterpret_cast<const uchar*>(want.data()), size, 0);
    fldval moved;
    moved = std::move(source);
    EXPECT_TRUE(moved.ismine());
    EXPECT_EQ(bytes(moved), want);
  }
}

// A value that handed its data over goes on borrowing it; once the new
// owner has let it go, the value is set again without touching it: a list
// filled with one value reused for every cell lets go of each line as the
// next one is stored. Touching the freed data reads and writes memory no
// longer the value's, which seldom changes what the checks below see: the
// fault shows under AddressSanitizer (the sanitizer build), as a
// use after free.
TEST(Fldval, ReusedAfterWhatItLentIsGone) {
  const std::string longtext(300, 't');
  const std::vector<uchar> blob(270, 0xb1);
  struct testcase {
    const char* name;
    void (*set)(fldval&, const std::string&);
  };
  const testcase setters[] = {
      {"a short text", [](fldval& v, const std::string&) { v.setchar(str255("next", kCsetNative), 0); }},
      {"a long text",
       [](fldval& v, const std::string& t) {
         v.setchar(kCsetNative, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
       }},
      {"a binary", [](fldval& v, const std::string& t) {
         v.setbinary(kBinary, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
       }},
  };
  for (const testcase& c : setters) {
    SCOPED_TRACE(c.name);
    fldval v;
    {
      v.setbinary(kBinary, blob.data(), static_cast<int32_t>(blob.size()), 0);
      fldval owner;
      owner.makefrom(v);
      ASSERT_FALSE(v.ismine());
    }  // the owner frees what v still borrows
    c.set(v, longtext);
    EXPECT_TRUE(v.ismine());
    fldval expect;
    c.set(expect, longtext);
    EXPECT_EQ(bytes(v), bytes(expect));

    // The same through a list: one value stored into a binary cell, the
    // line buffer let go, then the value set for the next cell.
    short err = 0;
    lsttype list(listVariable, static_cast<crbtype*>(nullptr), err);
    ASSERT_EQ(err, 0);
    for (ffttype t : {kBinary, kCharacter}) {
      finfotype type;
      type.type = t;
      list.addcol(0, type, nullptr);
    }
    int32_t line = 0;
    ASSERT_EQ(list.insline(line), 0);
    fldval reused;
    reused.setbinary(kBinary, blob.data(), static_cast<int32_t>(blob.size()), 0);
    list.putcval(line, 1, reused);
    list.setcrbline(-1);
    c.set(reused, longtext);
    list.putcval(line, 2, reused);
    list.setcrbline(-1);
    fldval cell;
    list.getcval(line, 2, 127, 255, cell);
    fldval text;
    c.set(text, longtext);
    text.conv(kCharacter, 0);
    EXPECT_EQ(bytes(cell), bytes(text));
  }
}

TEST(Fldval, MakemineCopiesBorrowedData) {
  str80 text("lent", kCsetPlatform);
  fldval v;
  v.setcharptr(text, 0);
  EXPECT_EQ(v.getkind(), fvString);
  EXPECT_FALSE(v.ismine());
  v.makemine1();
  EXPECT_TRUE(v.ismine());
  text.set("changed", kCsetPlatform);
  EXPECT_EQ(bytes(v), "lent");
  EXPECT_EQ(v.getcset(), kCsetPlatform);

  bsfldval deep1;
  deep1.setchar(kCsetNative, reinterpret_cast<const uchar*>(std::string(270, 'd').data()), 270, 0);
  bsfldval deep2;
  deep2 = deep1;
  EXPECT_TRUE(deep2.ismine());
  EXPECT_NE(deep2.gethan(0).data(), deep1.gethan(0).data());
}

TEST(Fldval, NilAndUnsetSlots) {
  fldval v;
  v.setlong(5);
  v = qnil;
  EXPECT_EQ(v.gettype(), fftNone);
  EXPECT_EQ(v.getsubtype(), 255);
  EXPECT_EQ(v.getkind(), fvEmpty);
}

TEST(Fldval, MakeinlineFromAHandle) {
  fldval v;
  const int32_t i = 0x01020304;
  v.setbinary(kInteger, reinterpret_cast<const uchar*>(&i), 4, 0);
  EXPECT_EQ(v.getkind(), fvHandle);
  v.makeinline();
  EXPECT_EQ(v.getkind(), fvInline);
  EXPECT_EQ(v.getlong(), 0x01020304);

  fldval e;
  e.setempty(kInteger, 0);
  e.makeinline();  // an empty value stays empty
  EXPECT_EQ(e.getkind(), fvEmpty);
}

TEST(Fldval, RawDataAccess) {
  fldval v;
  v.setchar(str255("abcdef", kCsetNative), 0);
  uchar out[4] = {};
  int32_t n = 0;
  v.getbinary(3, out, n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::memcmp(out, "abc", 3), 0);
  v.getbinary(0, nullptr, n);
  EXPECT_EQ(n, 6);

  handle h = v.gethan(1);  // the caller owns the duplicate
  EXPECT_EQ(v.getkind(), fvHandle);
  EXPECT_EQ(h.used(), 6);
  EXPECT_NE(h.data(), v.gethan(0).data());
  h.alloc(0);

  fldval b;
  b.concatBinary(reinterpret_cast<const uchar*>("12"), 2);
  EXPECT_EQ(b.gettype(), kBinary);
  b.concatBinary(reinterpret_cast<const uchar*>("34"), 2);
  EXPECT_EQ(bytes(b), "1234");
  b.concatBinary(b);
  EXPECT_EQ(bytes(b), "12341234");
}

TEST(Fldval, Utf8Text) {
  fldval v;
  EXPECT_TRUE(v.setUtf8Chars(reinterpret_cast<const uchar*>("caf\xc3\xa9"), 5));
  EXPECT_EQ(bytes(v), "caf\x8e");
  EXPECT_EQ(v.getcset(), kCsetNative);
  EXPECT_FALSE(v.setUtf8Chars(reinterpret_cast<const uchar*>("\xc0\xaf"), 2));
  EXPECT_EQ(v.getkind(), fvEmpty);
}

TEST(Pfldval, PacksAndRestores) {
  fldval n;
  n.setnum(3.5, 2);
  pfldval p;
  p = n;
  EXPECT_EQ(p.type(), kNumber);
  EXPECT_EQ(p.han().used(), 8);
  fldval back;
  back = p;
  double x;
  short dp;
  back.getnum(x, dp);
  EXPECT_EQ(x, 3.5);
  EXPECT_EQ(back.getsubtype(), 2);

  fldval c;
  c.setconstant(17);
  p = c;
  back = p;
  EXPECT_EQ(back.gettype(), kInteger);

  fldval none;
  none.setempty(kDate, 4);
  p = none;
  EXPECT_TRUE(p.han().isnull());
  back = p;
  EXPECT_EQ(back.gettype(), kDate);
  EXPECT_EQ(back.getkind(), fvEmpty);
  p = qnil;
  EXPECT_EQ(p.type(), fftNone);
}

}  // namespace
