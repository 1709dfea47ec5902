// Record definitions: field items, names and the name index, parameter
// numbering, index definitions, connections, merging, and the stored form
// byte for byte in both directions, including damaged and forged forms.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/ramindex.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "core/util/interror.h"
#include "core/util/linktab.h"
#include "library/appfile.h"

namespace {

using bytes = std::vector<uchar>;

// The error variable starts at 99, so the check for 0 proves that the constructor wrote its result
// and did not just leave the variable alone.
std::unique_ptr<rdeftype> newdef() {
  short err = 99;
  auto d = std::make_unique<rdeftype>(err);
  EXPECT_EQ(err, 0);
  return d;
}

// The buffer is sized by getdisklen and filled with 0xCD before todisk runs. A byte that todisk
// skips, or a length that is too large, then shows up as 0xCD in the byte comparisons instead of
// passing as a zero.
bytes stored(rdeftype& d) {
  bytes b(static_cast<std::size_t>(d.getdisklen()), 0xCD);
  d.todisk(b.data());
  return b;
}

// The error is handed back unchecked because the damage tests expect a failure. The object exists
// either way, so a caller can still inspect the definition after error 1.
std::unique_ptr<rdeftype> fromstored(const bytes& b, short& err) {
  return std::make_unique<rdeftype>(b.data(), static_cast<int32_t>(b.size()), err);
}

std::string nameof(rdeftype& d, short n) {
  str255 s;
  d.getname(n, s);
  return std::string(s.view());
}

void setname(rdeftype& d, short n, const char* name) { d.setname(n, str255(name, kCsetNative)); }

// Folds the answer and the field number into one value: a hit gives the number, and a miss gives
// the negated n. A miss that set n to 0 reads as 0, while a miss that left n alone reads as 7, so
// a test comparing with 0 checks both the false answer and the reset.
short find(rdeftype& d, const char* name, uchar ignorecase) {
  short n = -7;
  return d.findname(str255(name, kCsetNative), n, ignorecase) ? n : static_cast<short>(-n);
}

finfotype info(ffttype t, short sub, int32_t len) {
  finfotype f;
  f.type = t;
  f.subtype = sub;
  f.length = len;
  return f;
}

// Stores the value with its high byte first, the order the stored form uses: 77 becomes 0, 0, 0,
// 77. The cast to unsigned keeps the shifts well defined for -1, which the damage tests write. The
// vector must already hold four bytes from the given position, since nothing is appended.
void put32(bytes& b, std::size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uchar>(static_cast<uint32_t>(v) >> (24 - 8 * i));
}

bytes cat(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---------------------------------------------------------------- basics

TEST(Rdef, NewDefinitionAnswersDefaults) {
  auto d = newdef();
  EXPECT_EQ(d->fldcnt(), 0);
  EXPECT_EQ(d->indcnt(), 0);
  EXPECT_EQ(d->changed, 0);
  EXPECT_EQ(nameof(*d, 1), "");
  // All three members start with values that differ from the expected answer, so a getfinfo that
  // returned early for a missing field would be noticed.
  finfotype f = info(kInteger, 5, 5);
  d->getfinfo(1, f);
  EXPECT_EQ(f.type, kBinary);
  EXPECT_EQ(f.subtype, 0);
  EXPECT_EQ(f.length, 0);
  fdmtype mode = 0;
  d->getdefmode(1, mode);
  EXPECT_EQ(mode, 1);
  short flags = 9;
  EXPECT_EQ(d->getparmno(1, flags), 0);
  EXPECT_EQ(flags, 0);
  EXPECT_TRUE(d->isempty(1));
  EXPECT_TRUE(d->isindempty(1));
  // A field line that exists but was never typed reads as character, length 0.
  d->setdesc(2, str255("x", kCsetNative));
  EXPECT_EQ(d->fldcnt(), 2);
  d->getfinfo(1, f);
  // The same call for field 1 answered binary before the line existed. The type therefore tells a
  // field beyond the count (binary) from an existing field without type information (character).
  EXPECT_EQ(f.type, kCharacter);
  EXPECT_EQ(f.length, 0);
  EXPECT_EQ(d->changed, 1);
}

TEST(Rdef, MetaDefinitions) {
  // The definition itself is not used further. Constructing it is what fills the shared pointers
  // rdfldef and rdildef, which the ASSERT lines need before anything is read through them.
  auto d = newdef();  // makes them when they do not exist yet
  ASSERT_NE(rdfldef, nullptr);
  ASSERT_NE(rdildef, nullptr);
  EXPECT_EQ(rdfldef->fldcnt(), kRdfColumns);
  EXPECT_EQ(rdildef->fldcnt(), kRdiColumns);
  EXPECT_EQ(nameof(*rdfldef, 5), "RDF5");
  EXPECT_EQ(nameof(*rdfldef, 13), "RDF13");
  EXPECT_EQ(nameof(*rdildef, 2), "RDI2");
  EXPECT_EQ(nameof(*rdfldef, 14), "");
  struct row {
    rdeftype* def;
    short n;
    ffttype type;
    short sub;
    int32_t len;
  };
  // The last row of the first group asks for field 14, one past the 13 columns, and gets the
  // binary default of a missing field.
  const row rows[] = {
      {rdfldef, 1, kInteger, 0, 0},  {rdfldef, 2, kCharacter, 0, 255}, {rdfldef, 3, kCharacter, 0, 255},
      {rdfldef, 4, kInteger, 32, 0}, {rdfldef, 5, kBinary, 0, 0},      {rdfldef, 6, kInteger, 0, 0},
      {rdfldef, 12, kInteger, 0, 0}, {rdfldef, 13, kBinary, 0, 0},     {rdfldef, 14, kBinary, 0, 0},
      {rdildef, 1, kBinary, 0, 0},   {rdildef, 2, kCharacter, 0, 255}, {rdildef, 3, kCharacter, 0, 255},
  };
  for (const row& r : rows) {
    finfotype f;
    r.def->getfinfo(r.n, f);
    EXPECT_EQ(f.type, r.type) << r.n;
    EXPECT_EQ(f.subtype, r.sub) << r.n;
    EXPECT_EQ(f.length, r.len) << r.n;
  }
  fdmtype mode = 0;
  rdfldef->getdefmode(2, mode);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(rdfldef->getfieldaccessmask(1), 0);
  EXPECT_TRUE(rdfldef->isempty(2));
  short n = 0;
  // Lookup works on the shared definitions too, and ignoring case lets the lower-case text find
  // RDF12.
  EXPECT_TRUE(rdfldef->findname(str255("rdf12", kCsetNative), n, 1));
  EXPECT_EQ(n, 12);
  // The shared meta definitions do not take changes.
  rdfldef->setfinfo(20, info(kCharacter, 0, 5));
  // Field 1 exists here, while the call before it aimed at field 20, beyond the count. Between
  // them they cover both a change in place and a change that would add lines; the checks below
  // show that neither took effect.
  setname(*rdildef, 1, "X");
  EXPECT_EQ(rdfldef->fldcnt(), kRdfColumns);
  EXPECT_EQ(nameof(*rdildef, 1), "RDI1");
}

TEST(Rdef, PackedTypeInformation) {
  auto d = newdef();
  struct row {
    finfotype in;
    finfotype out;
  };
  // Length is kept in 16 bits, and 65535 is read back as the maximum of the type and subtype. So
  // 70000 is first cut to 65535 and then answers kMaxVarLength for binary, maxfln() for character
  // subtype 1, and 0 for an integer. A negative length becomes 0, and subtype 0x1FF keeps its low
  // eight bits, 0xFF.
  const row rows[] = {
      {info(kBinary, 0, 70000), info(kBinary, 0, finfotype::kMaxVarLength)},  // clamped to 65535
      {info(kCharacter, 1, 70000), info(kCharacter, 1, info(kCharacter, 1, 0).maxfln())},
      {info(kBinary, 0, 65535), info(kBinary, 0, finfotype::kMaxVarLength)},
      {info(kInteger, 32, 65535), info(kInteger, 32, 0)},  // fixed type: maximum 0
      {info(kNumber, 24, 8), info(kNumber, 24, 8)},
      {info(kCharacter, 0, -5), info(kCharacter, 0, 0)},
      {info(kDate, 0x1FF, 4), info(kDate, 0xFF, 4)},  // 8-bit subtype
  };
  // Every row gets a field of its own, so a value left over from the previous row cannot satisfy
  // the checks, and the number labels a failure.
  short n = 1;
  for (const row& r : rows) {
    d->setfinfo(n, r.in);
    finfotype f;
    d->getfinfo(n, f);
    EXPECT_EQ(f.type, r.out.type) << n;
    EXPECT_EQ(f.subtype, r.out.subtype) << n;
    EXPECT_EQ(f.length, r.out.length) << n;
    ++n;
  }
}

// ---------------------------------------------------------------- names

TEST(Rdef, NameLookupUsesKeysThenFullNames) {
  auto d = newdef();
  setname(*d, 1, "Customer1");
  setname(*d, 2, "customer10");
  setname(*d, 3, "Cut");
  setname(*d, 4, "Amount");
  // The first name is a prefix of the second and has the lower field number. The answer 2 shows
  // that the whole name decides, not the first entry with a similar beginning.
  EXPECT_EQ(find(*d, "CUSTOMER10", 1), 2);
  EXPECT_EQ(find(*d, "customer1", 1), 1);
  EXPECT_EQ(find(*d, "customer1", 0), 0);  // neither, n set to 0
  EXPECT_EQ(find(*d, "Customer1", 0), 1);
  EXPECT_EQ(find(*d, "Custom", 1), 0);  // same key, no full match
  // An empty name answers false and leaves n alone.
  short n = 42;
  EXPECT_FALSE(d->findname(str255(), n, 1));
  EXPECT_EQ(n, 42);
  // The lowest field number wins among equal names.
  setname(*d, 5, "Amount");
  EXPECT_EQ(find(*d, "amount", 1), 4);
  // A name set in the platform set is kept in the native set.
  d->setname(6, str255("Total", kCsetPlatform));
  str255 s;
  d->getname(6, s);
  EXPECT_EQ(s.cset(), kCsetNative);
  EXPECT_EQ(find(*d, "TOTAL", 1), 6);
}

// The walk visits fields by number, not alphabetically, so the expected lists rise even though the
// names are unsorted.
TEST(Rdef, NextnameWalksPrefixesInFieldOrder) {
  auto d = newdef();
  const char* names[] = {"CUST", "Amount", "cur", "Cu", "", "CUTE"};
  for (short i = 0; i < 6; ++i)
    if (*names[i]) setname(*d, static_cast<short>(i + 1), names[i]);
  // Field 5 has a description but no name. It takes part in the walk for an empty prefix and must
  // stay out of the others.
  d->setdesc(5, str255("unnamed", kCsetNative));
  // The position is the cursor: it starts at 0, holds the field just found, and goes back in
  // unchanged for the next step. When nothing is left, nextname returns false and resets it to 0,
  // so the same variable can start a new walk.
  auto walk = [&](const char* text, uchar nocase, uchar exact) {
    std::vector<short> hits;
    short pos = 0;
    while (d->nextname(str255(text, kCsetNative), pos, nocase, exact)) hits.push_back(pos);
    EXPECT_EQ(pos, 0);
    return hits;
  };
  EXPECT_EQ(walk("CU", 1, 0), (std::vector<short>{1, 3, 4, 6}));
  // With case respected, "cur" and "Cu" drop out, because the second letter of "Cu" is a
  // lower-case u.
  EXPECT_EQ(walk("CU", 0, 0), (std::vector<short>{1, 6}));
  EXPECT_EQ(walk("CU", 1, 1), (std::vector<short>{4}));
  EXPECT_EQ(walk("", 0, 0), (std::vector<short>{1, 2, 3, 4, 5, 6}));
  // An exact walk for the empty text finds nothing, not even field 5 whose name is empty.
  EXPECT_TRUE(walk("", 0, 1).empty());
}

TEST(Rdef, NamesStayFindableAcrossLineChanges) {
  auto d = newdef();
  const char* names[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
  for (short i = 0; i < 5; ++i) setname(*d, static_cast<short>(i + 1), names[i]);
  // Deleting a line moves the later fields down by one: delta goes from 4 to 3 and epsilon from 5
  // to 4. The name index has to follow both the removal and the new numbers.
  d->deleet(3);
  EXPECT_EQ(d->fldcnt(), 4);
  EXPECT_EQ(find(*d, "gamma", 1), 0);
  EXPECT_EQ(find(*d, "delta", 1), 3);
  EXPECT_EQ(find(*d, "epsilon", 1), 4);
  EXPECT_EQ(find(*d, "beta", 1), 2);
  // Unlike deleet, clear keeps the line, so the count stays 4 and the fields behind it keep their
  // numbers.
  d->clear(1);
  EXPECT_TRUE(d->isempty(1));
  EXPECT_EQ(find(*d, "alpha", 1), 0);
  EXPECT_EQ(d->fldcnt(), 4);
  // Renaming replaces the old entry; the character item path does the same.
  setname(*d, 2, "betamax");
  EXPECT_EQ(find(*d, "beta", 1), 0);
  d->setcharitem(2, kRdfName, str255("bravo", kCsetNative));
  EXPECT_EQ(find(*d, "betamax", 1), 0);
  EXPECT_EQ(find(*d, "bravo", 1), 2);
  // copyfld carries the name and moves its entry.
  auto o = newdef();
  setname(*o, 1, "zulu");
  o->setfinfo(1, info(kInteger, 0, 0));
  // Field 3 was delta. Its old entry must go as the new one arrives, otherwise a lookup of "delta"
  // would still lead to a field now called "zulu".
  d->copyfld(3, o.get(), 1);
  EXPECT_EQ(find(*d, "delta", 1), 0);
  EXPECT_EQ(find(*d, "zulu", 1), 3);
  finfotype f;
  d->getfinfo(3, f);
  EXPECT_EQ(f.type, kInteger);
  d->copyfld(4, o.get(), 9);  // no field 9: clears field 4
  EXPECT_TRUE(d->isempty(4));
  EXPECT_EQ(find(*d, "epsilon", 1), 0);
  // reorderflds drops the index; the next lookup rebuilds it.
  short map[] = {0, 3, 2, 7};
  // The map is read by new number: entry n names the old field that becomes field n, and entry 0
  // is filler because numbers start at 1. New field 1 is old 3 (zulu), new 2 is old 2 (bravo), and
  // new 3 asks for old 7, which does not exist and so comes out empty. Old field 1 is named
  // nowhere and is lost.
  d->reorderflds(3, map);
  EXPECT_EQ(d->fldcnt(), 3);
  EXPECT_EQ(find(*d, "zulu", 1), 1);
  EXPECT_EQ(find(*d, "bravo", 1), 2);
  EXPECT_TRUE(d->isempty(3));
}

TEST(Rdef, LongNamesAreCutTo255) {
  auto d = newdef();
  std::string longname(300, 'n');
  str255 s(longname.c_str(), kCsetNative);
  d->setname(1, s);
  EXPECT_EQ(nameof(*d, 1).size(), 255u);
  d->setdesc(1, s);
  str255 desc;
  d->getdesc(1, desc);
  EXPECT_EQ(desc.len(), 255);
  str15 small;
  // The length of the receiving string limits the copy as well: the 255 stored characters arrive
  // as 15 in a str15.
  d->getname(1, small);
  EXPECT_EQ(small.len(), 15);
}

// ---------------------------------------------------------------- items

TEST(Rdef, OtherItems) {
  auto d = newdef();
  d->setfinfo(1, info(kCharacter, 0, 20));
  d->setfinfo(2, info(kList, 3, 0));
  // Access mask: complemented in the cell, all bits when never set.
  EXPECT_EQ(d->getfieldaccessmask(1), -1);
  d->setfieldaccessmask(1, 0x00F0);
  EXPECT_EQ(d->getfieldaccessmask(1), 0x00F0);
  EXPECT_FALSE(d->hasfieldaccessmask(2));
  EXPECT_EQ(d->getfieldaccessmask(2), 0);
  // Number 0 is no field, and asking for it answers 0 instead of touching a line.
  EXPECT_EQ(d->getfieldaccessmask(0), 0);
  // Default mode, table flags, class and server column names.
  d->setdefmode(1, 3);
  fdmtype mode = 0;
  d->getdefmode(1, mode);
  EXPECT_EQ(mode, 3);
  d->settableflags(1, 0x110000);
  EXPECT_EQ(d->gettableflags(1), 0x110000);
  d->setclass(2, str255("lib.class", kCsetNative));
  str255 s;
  d->getclass(2, s, 0);
  EXPECT_EQ(std::string(s.view()), "lib.class");
  // The literal is four characters long: a, two backslashes, b. With the last argument of getclass
  // at 0 such a name reads as empty; with 1 it comes back as stored. An ordinary name like
  // "lib.class" passes with 0.
  d->setclass(2, str255("a\\\\b", kCsetNative));
  d->getclass(2, s, 0);
  EXPECT_TRUE(s.empty());
  d->getclass(2, s, 1);
  EXPECT_EQ(std::string(s.view()), "a\\\\b");
  d->setservercolumnname(1, str255("COL_A", kCsetNative));
  d->getservercolumnname(1, s);
  EXPECT_EQ(std::string(s.view()), "COL_A");
  // User information: owned copies both ways; field numbers below 1 ignored.
  fldval u;
  u.setlong(1234);
  d->setuserinfo(1, u);
  // The value set for field 0 must be dropped without disturbing field 1, which is read back next.
  d->setuserinfo(0, u);
  fldval back;
  d->getuserinfo(1, back);
  EXPECT_EQ(back.getlong(), 1234);
  // convtov4 clears the subtype of list fields only.
  d->convtov4();
  finfotype f;
  d->getfinfo(2, f);
  EXPECT_EQ(f.type, kList);
  EXPECT_EQ(f.subtype, 0);
}

TEST(Rdef, Calculations) {
  auto d = newdef();
  const uchar tokens[] = {1, 2, 3, 4};
  d->setsrchcalc(1, tokens, 4, 7);
  short kind = 0;
  uchar* p = nullptr;
  int32_t len = 0;
  hptrlock lock;
  d->getsrchcalc(1, kind, p, len, lock);
  EXPECT_EQ(kind, 7);
  ASSERT_EQ(len, 4);
  EXPECT_EQ(bytes(p, p + len), bytes(tokens, tokens + 4));
  // The pointer and length still hold the results for field 1, so null and 0 prove that the call
  // resets both for a field without a calculation.
  d->getsrchcalc(2, kind, p, len, lock);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(len, 0);

  d->setinitval(1, tokens, 3, 5);
  fldval v;
  // The same initial value can be read in two ways: as a fldval of calculation type, or through
  // the overload below as kind, bytes and length.
  d->getinitval(1, v);
  EXPECT_EQ(v.gettype(), fftCalculation);
  d->getinitval(1, kind, p, len, lock);
  EXPECT_EQ(kind, 5);
  EXPECT_EQ(len, 3);
  // Not for field references; an empty calculation beyond the count.
  d->setfinfo(2, info(kFieldreference, 0, 0));
  // The type was set before the initial value, and that order matters: setinitval looks at the
  // type and stores nothing for a field reference, so the length reads 0.
  d->setinitval(2, tokens, 3, 5);
  d->getinitval(2, kind, p, len, lock);
  EXPECT_EQ(len, 0);
  d->getinitval(9, v);
  EXPECT_EQ(v.gettype(), fftCalculation);
  EXPECT_TRUE(v.isempty());
}

// The data manager's names: field 5 of file 7 is called "custno".
struct fakenames : clientservice {
  bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar) override {
    if (std::string(name.view()) != "custno") {
      ref.set1(qnil);
      return false;
    }
    // The location of the caller is passed through, and only the file and field numbers are fixed.
    // The other fake answers exactly this pair, so a name survives the trip in both directions.
    ref.set(loc, 7, 5);
    return true;
  }
};
struct fakedmc : dmcservice {
  bool dmcGetname(fldfnxn& ref, uchar, strxxx& name) override {
    if (ref.fn != 7 || ref.xn != 5) return false;
    name.set("custno", kCsetNative);
    return true;
  }
};

TEST(Rdef, SourceFieldReferencesGoByName) {
  fakenames names;
  fakedmc dmc;
  // Both services are shared pointers to objects on this test's stack, so the previous ones are
  // kept and put back at the end. Without that, a later test could call through a pointer to a
  // destroyed object. The checks between are EXPECT, which do not leave the function on failure,
  // so the restore still runs.
  clientservice* oldc = setclientservice(&names);
  dmcservice* oldd = setdmcservice(&dmc);
  auto d = newdef();
  locptype loc;
  fldfnxn ref;
  ref.set(loc, 7, 5);
  // The numbers 7 and 5 are turned into a name through the data manager service here. The
  // character item read next shows that the name is what the cell holds.
  d->setcolfnxn(1, ref);
  str255 s;
  d->getcharitem(1, kRdfColfnxn, s);
  EXPECT_EQ(std::string(s.view()), "custno");
  fldfnxn out;
  // Reading goes the other way: the stored name is given to the client service, which answers with
  // the numbers. A field that is renumbered but keeps its name would therefore still be found.
  EXPECT_TRUE(d->getcolfnxn(loc, 1, out));
  EXPECT_EQ(out.fn, 7);
  EXPECT_EQ(out.xn, 5);
  // An empty reference stores an empty name, which finds nothing.
  fldfnxn none;
  d->setcolfnxn(1, none);
  EXPECT_FALSE(d->getcolfnxn(loc, 1, out));
  // The variable held 7 and 5 from the successful lookup, so 0 shows that a failed lookup clears
  // the reference.
  EXPECT_EQ(out.fn, 0);
  EXPECT_FALSE(d->getcolfnxn(loc, 9, out));
  setclientservice(oldc);
  setdmcservice(oldd);
}

TEST(Rdef, ChangedFlag) {
  auto d = newdef();
  EXPECT_EQ(d->changed, 0);
  struct step {
    const char* what;
    void (*op)(rdeftype&);
  };
  // The steps share one definition and build on each other: deleetallind needs the index made by
  // setind, and deleet needs field 1 from the first step. Reordering them could leave a step with
  // nothing to change.
  const step steps[] = {
      {"setfinfo", [](rdeftype& r) { r.setfinfo(1, info(kInteger, 0, 0)); }},
      {"setname", [](rdeftype& r) { setname(r, 1, "n"); }},
      {"setparmno", [](rdeftype& r) { r.setparmno(1, 1, 0); }},
      {"setind", [](rdeftype& r) { r.setind(1, 1, 0, 0, 0, 0, 0); }},
      {"deleetallind", [](rdeftype& r) { r.deleetallind(); }},
      {"setconnection", [](rdeftype& r) { r.setconnection(str255("c", kCsetNative), 1); }},
      {"deleet", [](rdeftype& r) { r.deleet(1); }},
      {"empty", [](rdeftype& r) { r.empty(); }},
  };
  for (const step& st : steps) {
    // The flag is cleared before each step because nothing in the steps clears it; otherwise the
    // first change would hide a later one that fails to set it.
    d->changed = 0;
    st.op(*d);
    EXPECT_EQ(d->changed, 1) << st.what;
  }
  // Reading the stored form with its name index leaves the flag clear, and
  // a lookup then needs no rebuild.
  setname(*d, 1, "n");
  short err = 0;
  auto r = fromstored(stored(*d), err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(r->changed, 0);
  EXPECT_EQ(find(*r, "n", 0), 1);
  // The second check follows a lookup. Together with the one before it, this shows that neither
  // reading the stored form nor searching by name marks the definition as changed.
  EXPECT_EQ(r->changed, 0);
}

TEST(Rdef, ConvertToUnicodeKeepsNamesFindable) {
  auto d = newdef();
  const uchar native[] = {'K', 'a', 0x8A, 's', 'e'};  // a-umlaut in the native set
  str255 name(5, native, kCsetNative);
  d->setname(1, name);
  d->setdesc(1, name);
  d->setindname(1, name);
  // The fields' user information is the class's data, which no class
  // converts here.
  struct nouserinfo final : rdeftype::userinfoconverter {
    // Answering 0 reports success without touching the value, so the conversion goes on with the
    // names and descriptions under test.
    short convert(crbtype*, short) override { return 0; }
  } none;
  locptype loc;
  EXPECT_EQ(d->convertToUnicode(loc, none), 0);
  str255 s;
  d->getname(1, s);
  EXPECT_GT(s.len(), 5);  // the a-umlaut takes more than one byte now
  d->getinddesc(1, s);
  short n = 0;
  str255 conv;
  d->getname(1, conv);
  // Searching with the converted name, case respected, checks that the name index was brought in
  // line with the new bytes. An index still built on the old bytes could miss it.
  EXPECT_TRUE(d->findname(conv, n, 0));
  EXPECT_EQ(n, 1);
  str255 ind;
  d->getindname(1, ind);
  EXPECT_EQ(std::string(ind.view()), std::string(conv.view()));
}

// ---------------------------------------------------------------- parameters

TEST(Rdef, ParameterRenumbering) {
  auto d = newdef();
  d->setparmno(1, 1, 0);
  d->setparmno(2, 2, 0);
  d->setparmno(3, 3, 0);
  d->setparmno(4, 7, 2);  // outside the automatic numbering
  // This is a field number, the highest field that is a parameter, and not a count of parameters
  // or the highest parameter number, which is 7 here.
  EXPECT_EQ(d->getparmfcnt(), 4);
  // Giving number 0 removes the parameter and closes the gap: field 3 drops from 2 to 1 above it.
  // Field 4 carries flag 2 and keeps its 7.
  d->setparmno(2, 0, 0);
  short flags = 0;
  EXPECT_EQ(d->getparmno(3, flags), 2);
  EXPECT_EQ(d->getparmno(4, flags), 7);
  EXPECT_EQ(flags, 2);
  EXPECT_EQ(d->getparmno(2, flags), 0);
  EXPECT_EQ(d->getparmfcnt(), 4);  // the highest field other than 2
  // Automatic: the next number above the others lacking flag 2.
  d->setparmno(5, -1, 0x10);
  // Fields 1 and 3 hold numbers 1 and 2, and the 7 of field 4 is left out because of its flag, so
  // the next number is 3 and not 8.
  EXPECT_EQ(d->getparmno(5, flags), 3);
  EXPECT_EQ(flags, 0x10);
  d->setparmno(5, -1, 0x20);  // already numbered: only the flags change
  EXPECT_EQ(d->getparmno(5, flags), 3);
  EXPECT_EQ(flags, 0x20);
  // Removing a manual parameter renumbers nothing.
  d->setparmno(4, 0, 0);
  EXPECT_EQ(d->getparmno(3, flags), 2);
  EXPECT_EQ(d->getparmno(5, flags), 3);
  // A wrong value is planted so that checkparmfcnt has to work it out from the fields. Fields 1, 3
  // and 5 are parameters, which gives 5.
  d->setparmfcnt(0);
  d->checkparmfcnt();
  EXPECT_EQ(d->getparmfcnt(), 5);
  // The count-of-parameters number is kept as it is.
  d->setparmno(6, kParmCount, 0);
  EXPECT_EQ(d->getparmno(6, flags), kParmCount);
}

// ---------------------------------------------------------------- indexes

TEST(Rdef, IndexLevels) {
  auto d = newdef();
  // The arguments after the index number are field, length, start, unique, upper and nonull. They
  // describe level 1, apart from unique, which belongs to the index as a whole.
  d->setind(1, 4, 10, 2, 1, 1, 0);
  EXPECT_EQ(d->indcnt(), 1);
  EXPECT_EQ(d->getindlev(1), 1);
  // Setting level 3 of a one-level index creates level 2 on the way, filled with zeros, as the sum
  // below confirms.
  d->setindlev(1, 3, 7, 0, 0, 0, 1);
  EXPECT_EQ(d->getindlev(1), 3);
  short field, length, start;
  uchar unique, upper, nonull;
  d->getindlev(1, 2, field, length, start, upper, nonull);
  EXPECT_EQ(field + length + start + upper + nonull, 0);
  d->getindlev(1, 3, field, length, start, upper, nonull);
  EXPECT_EQ(field, 7);
  EXPECT_EQ(nonull, 1);
  d->getind(1, field, length, start, unique, upper, nonull);
  EXPECT_EQ(field, 4);
  EXPECT_EQ(length, 10);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(unique, 1);
  EXPECT_EQ(upper, 1);
  d->setindlev(1, 10, 1, 0, 0, 0, 0);  // beyond nine levels: nothing
  d->setindlev(1, 0, 1, 0, 0, 0, 0);
  EXPECT_EQ(d->getindlev(1), 3);
  // Six calls bring the levels from three to nine, the limit. The variable k serves here as the
  // field number of the new level, not as its position.
  for (short k = 4; k <= 9; ++k) d->addindlev(1, k, 0, 0, 0, 0);
  EXPECT_EQ(d->getindlev(1), 9);
  d->addindlev(1, 99, 0, 0, 0, 0);
  EXPECT_EQ(d->getindlev(1), 9);
  // The levels behind the deleted one move up, so level 1 is now the zero-filled former level 2,
  // and getind answers field 0.
  d->delindlev(1, 1);
  EXPECT_EQ(d->getindlev(1), 8);
  d->getind(1, field, length, start, unique, upper, nonull);
  EXPECT_EQ(field, 0);  // old level 2 moved up
  // Eight levels remain, so level 9 no longer exists and the call changes nothing.
  d->delindlev(1, 9);
  EXPECT_EQ(d->getindlev(1), 8);
  // A new, empty index gets one level with field 0 from setindunique.
  d->setindunique(3, 1);
  EXPECT_EQ(d->indcnt(), 3);
  EXPECT_EQ(d->getindlev(3), 1);
  EXPECT_EQ(d->getindunique(3), 1);
  EXPECT_TRUE(d->isindempty(2));
  EXPECT_EQ(d->getindunique(2), 0);
  d->setind(2, 5, 0, 0, 0, 0, 0);
  // The answer is an index number, with 0 meaning that no index was found for the field.
  EXPECT_EQ(d->getindforxn(5), 2);
  EXPECT_EQ(d->getindforxn(6), 0);
  d->clearind(2);
  EXPECT_TRUE(d->isindempty(2));
  d->setindname(3, str255("byname", kCsetNative));
  // Indexes 2 and 3 move down by one, and the name has to move with its definition: "byname" is
  // now read from index 2.
  d->deleetind(1);
  EXPECT_EQ(d->indcnt(), 2);
  str255 s;
  d->getindname(2, s);
  EXPECT_EQ(std::string(s.view()), "byname");
  d->deleetallind();
  EXPECT_EQ(d->indcnt(), 0);
}

TEST(Rdef, IndexDefinitionValues) {
  struct row {
    bytes in;
    uchar levels;
    int32_t outlen;
  };
  bytes longer(70, 0);
  longer[2] = 2;
  bytes many(58, 0);
  many[2] = 200;  // more levels than a definition holds
  // The third byte is the level count, and the written length is 4 bytes plus 6 per level: 4, 10,
  // 16 and 58 for 0, 1, 2 and 9 levels. The 70-byte value claims two levels, so its surplus is
  // dropped on writing. A claim of 200 levels is cut to 9, which keeps the reader within its level
  // array.
  const row rows[] = {
      {{0, 1, 1}, 0, 4},        // shorter than 4 bytes: empty
      {{1, 1, 1, 0, 0, 1}, 0, 4},  // format byte not 0: empty
      {{0, 1, 1, 0, 0, 5, 3, 0, 1, 0}, 1, 10},
      {longer, 2, 16},
      {many, 9, 58},
  };
  for (const row& r : rows) {
    fldval v;
    v.setbinary(kBinary, r.in.data(), static_cast<int32_t>(r.in.size()), 0);
    xindexinfo x(v);
    EXPECT_EQ(x.levels, r.levels);
    fldval out;
    x.setfval(out);
    EXPECT_EQ(out.gettype(), kBinary);
    EXPECT_EQ(out.getbinlen(), r.outlen);
  }
}

TEST(Rdef, IndexCompareDefinition) {
  auto d = newdef();
  d->setfinfo(1, info(kCharacter, 0, 30));
  d->setfinfo(2, info(kInteger, 0, 0));
  d->setind(1, 1, 10, 0, 1, 1, 0);
  d->addindlev(1, 2, 0, 0, 0, 1);
  cdeftype cdef;
  uchar unique = 0;
  d->getind(1, unique, cdef);
  EXPECT_EQ(unique, 1);
  // Two index levels give three items, because the sequence number is appended even though this
  // index is already unique.
  ASSERT_EQ(cdef.getitemcount(), 3);
  EXPECT_EQ(cdef.getmaxkeylen(), cdeftype::kMaxKeyIndexSeq);
  EXPECT_EQ(cdef.item(1).field, 1);
  EXPECT_EQ(cdef.item(1).upper, 1);
  EXPECT_EQ(cdef.item(2).field, 2);
  EXPECT_EQ(cdef.item(2).last, 1);
  EXPECT_EQ(cdef.item(3).field, -1);  // the sequence number makes keys unique
  EXPECT_EQ(cdef.item(3).fft, kSequence);
  // Nine levels leave no room for the sequence item (a known limit of the
  // stored index form, kept so that existing index files stay valid).
  for (short k = 3; k <= 9; ++k) d->addindlev(1, 2, 0, 0, 0, 1);
  d->getind(1, unique, cdef);
  EXPECT_EQ(cdef.getitemcount(), 9);
  EXPECT_NE(cdef.item(9).field, -1);
  // Beyond the index count: no items.
  d->getind(5, unique, cdef);
  EXPECT_EQ(cdef.getitemcount(), 0);
  EXPECT_EQ(unique, 0);
}

// ---------------------------------------------------------------- connections

TEST(Rdef, Connections) {
  auto d = newdef();
  // The size without connections is the yardstick: sizes are compared with it to see whether the
  // block exists and how long it is.
  const int32_t base = d->getdisklen();
  d->setconnection(str255(), 1);
  EXPECT_EQ(d->getdisklen(), base);
  d->setconnection(str255("ORDERS", kCsetNative), 1);
  d->setconnection(str255("CUST", kCsetNative), 1);
  // The repeated name must not be stored again. The list read back below has ORDERS once, in its
  // first place.
  d->setconnection(str255("ORDERS", kCsetNative), 1);
  d->setconnection(str255("ITEMS", kCsetPlatform), 1);
  EXPECT_TRUE(d->isconnected(str255("CUST", kCsetNative)));
  EXPECT_FALSE(d->isconnected(str255("cust", kCsetNative)));  // byte for byte
  std::vector<std::string> names;
  short pos = 0;
  str255 s;
  while (d->nextconnection(pos, s)) {
    names.push_back(std::string(s.view()));
    // After each successful step the position equals the ordinal of the name just returned,
    // counted from 1. It falls back to 0 at the end, as with nextname.
    EXPECT_EQ(static_cast<size_t>(pos), names.size());
  }
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(names, (std::vector<std::string>{"ORDERS", "CUST", "ITEMS"}));
  // The block costs 4 leading bytes plus a length byte and the characters of every name: 7 for
  // ORDERS, 5 for CUST and 6 for ITEMS, 22 in total.
  EXPECT_EQ(d->getdisklen(), base + 4 + 7 + 5 + 6);
  d->setconnection(str255("CUST", kCsetNative), 0);
  // Removing a name that is not in the list is harmless and leaves the others in place.
  d->setconnection(str255("NONE", kCsetNative), 0);
  EXPECT_FALSE(d->isconnected(str255("CUST", kCsetNative)));
  d->setconnection(str255("ORDERS", kCsetNative), 0);
  d->setconnection(str255("ITEMS", kCsetNative), 0);
  EXPECT_EQ(d->getdisklen(), base);  // the last removal frees the block
  d->changed = 0;
  d->setconnection(str255("A", kCsetNative), 1);
  EXPECT_EQ(d->changed, 1);
  d->changed = 0;
  d->deleetallconn();
  // Unlike setconnection, dropping all connections at once does not raise the flag. A caller that
  // relies on it has to set it on its own.
  EXPECT_EQ(d->changed, 0);
  EXPECT_EQ(d->getdisklen(), base);
}

// ---------------------------------------------------------------- merging

TEST(Rdef, MergeRenamesAndPlaces) {
  auto d = newdef();
  setname(*d, 1, "NAME");
  setname(*d, 2, "CITY");
  d->setparmno(2, 1, 0);
  auto o = newdef();
  setname(*o, 1, "name");
  setname(*o, 3, "ZIP");  // field 2 of o is empty: skipped
  o->setfinfo(3, info(kInteger, 0, 0));
  o->setparmno(3, 1, 0);
  linktabtype lt;
  // The first flag asks for clashing fields to be added under a new name. With the second at 1,
  // "name" clashes with "NAME" although the case differs. The table then maps fields of the merged
  // definition to their new places: 1 to 3, 3 to 4, and 0 for the empty field 2.
  EXPECT_TRUE(d->mergeflds(o.get(), lt, 1, 1, 0));
  EXPECT_EQ(d->fldcnt(), 4);
  EXPECT_EQ(nameof(*d, 3), "name1");  // the merged field's own name, numbered
  EXPECT_EQ(nameof(*d, 4), "ZIP");
  EXPECT_EQ(lt.get(1), 3);
  EXPECT_EQ(lt.get(2), 0);
  EXPECT_EQ(lt.get(3), 4);
  short flags;
  // ZIP was parameter 1 in its own definition, but CITY already holds 1 here, so it is numbered
  // anew.
  EXPECT_EQ(d->getparmno(4, flags), 2);  // numbered after CITY
  ASSERT_EQ(lt.newvars().size(), 2u);
  EXPECT_EQ(std::string(lt.newvars()[0].name.view()), "name1");
  EXPECT_EQ(lt.newvars()[0].number, 3);
  EXPECT_EQ(find(*d, "name1", 1), 3);

  // NAME1 to NAME9 taken: NAME10.
  auto e = newdef();
  setname(*e, 1, "NAME");
  // Fields 2 to 10 receive the nine numbered names, which puts the merged field at 11 and forces a
  // two-digit suffix.
  for (short k = 1; k <= 9; ++k) setname(*e, static_cast<short>(k + 1), ("NAME" + std::to_string(k)).c_str());
  auto one = newdef();
  setname(*one, 1, "NAME");
  linktabtype lt2;
  e->mergeflds(one.get(), lt2, 1, 0, 0);
  EXPECT_EQ(nameof(*e, 11), "NAME10");

  // A 255-character name gets its last characters replaced.
  auto f = newdef();
  std::string longname(255, 'q');
  setname(*f, 1, longname.c_str());
  auto g = newdef();
  setname(*g, 1, longname.c_str());
  linktabtype lt3;
  f->mergeflds(g.get(), lt3, 1, 0, 0);
  // The digit cannot be appended to a full name, so one q gives way: 254 letters plus "1" are
  // again 255 characters.
  EXPECT_EQ(nameof(*f, 2), longname.substr(0, 254) + "1");
}

TEST(Rdef, MergeReplaceAndKeep) {
  auto d = newdef();
  setname(*d, 1, "A");
  d->setfinfo(1, info(kCharacter, 0, 5));
  auto o = newdef();
  setname(*o, 1, "a");
  o->setfinfo(1, info(kNumber, 2, 0));
  linktabtype keep;
  // With the first flag at 0 a field of the same name is matched, not added. The table still
  // points at the existing field, and the result is false because the definition did not change.
  EXPECT_FALSE(d->mergeflds(o.get(), keep, 0, 1, 0));  // found, kept as it is
  EXPECT_EQ(keep.get(1), 1);
  finfotype fi;
  d->getfinfo(1, fi);
  EXPECT_EQ(fi.type, kCharacter);
  linktabtype repl;
  // The last flag at 1 overwrites the matched field, its name included. The spelling changes from
  // "A" to "a", which the case-sensitive lookup at the end checks against the name index.
  EXPECT_TRUE(d->mergeflds(o.get(), repl, 0, 1, 1));
  d->getfinfo(1, fi);
  EXPECT_EQ(fi.type, kNumber);
  EXPECT_EQ(nameof(*d, 1), "a");
  EXPECT_EQ(find(*d, "a", 0), 1);
}

TEST(Rdef, RemoveUnusedCompacts) {
  auto d = newdef();
  const char* names[] = {"a", "b", "", "c", "d"};
  for (short i = 0; i < 5; ++i)
    if (*names[i]) setname(*d, static_cast<short>(i + 1), names[i]);
  d->setdesc(3, str255("no name", kCsetNative));
  linktabtype lt;
  // The table goes in as a set of marks, nonzero for a field in use. Field 2 is left unmarked on
  // purpose, while field 3 is marked but has no name.
  lt.set(1, 1);
  lt.set(3, 1);
  lt.set(4, 1);
  lt.set(5, 1);
  uchar changed = 9, renumbered = 9;
  // With 0 as the second argument the unused field is emptied in place and no number changes, so
  // references held elsewhere stay valid.
  d->removeunused(lt, 0, changed, renumbered);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(renumbered, 0);
  EXPECT_EQ(d->fldcnt(), 5);
  EXPECT_TRUE(d->isempty(2));
  EXPECT_EQ(lt.get(3), 0);  // empty field
  d->removeunused(lt, 1, changed, renumbered);
  EXPECT_EQ(changed, 0);  // nothing more to clear: no compaction
  EXPECT_EQ(renumbered, 0);
  EXPECT_EQ(d->fldcnt(), 5);
  // Field 2 is filled again because compaction runs only when there is something to clear, as the
  // call before showed.
  setname(*d, 2, "b");
  // Fields 2 and 3 fall out, so old 4 becomes 2 and old 5 becomes 3. The same table now comes back
  // as a map from old to new numbers, with 0 for a field that is gone, and its mode of 1 goes with
  // that use.
  d->removeunused(lt, 1, changed, renumbered);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(renumbered, 1);
  EXPECT_EQ(lt.getmode(), 1);
  EXPECT_EQ(d->fldcnt(), 3);
  EXPECT_EQ(nameof(*d, 1), "a");
  EXPECT_EQ(nameof(*d, 2), "c");
  EXPECT_EQ(nameof(*d, 3), "d");
  EXPECT_EQ(lt.get(1), 1);
  EXPECT_EQ(lt.get(4), 2);
  EXPECT_EQ(lt.get(5), 3);
  EXPECT_EQ(lt.get(2), 0);
  EXPECT_EQ(find(*d, "d", 0), 3);
}

// ---------------------------------------------------------------- copies

TEST(Rdef, CopiesAndEmptying) {
  auto d = newdef();
  setname(*d, 1, "one");
  setname(*d, 2, "two");
  d->setind(1, 2, 0, 0, 1, 0, 0);
  d->setconnection(str255("F", kCsetNative), 1);
  d->accessmask = 0x55;
  d->setparmfcnt(2);
  short err = 9;
  rdeftype c(d.get(), err);
  EXPECT_EQ(err, 0);
  // Comparing the stored bytes covers the fields, index, connection, access mask and parameter
  // field in one check.
  EXPECT_EQ(stored(c), stored(*d));
  EXPECT_EQ(find(c, "two", 0), 2);
  setname(c, 1, "uno");  // the copy is independent
  EXPECT_EQ(nameof(*d, 1), "one");

  auto e = newdef();
  setname(*e, 1, "x");
  e->setind(1, 1, 0, 0, 0, 0, 0);
  // This lookup comes before dupflds on purpose: it makes sure the name index is in use, so that
  // an index left over from the old fields would be caught by the lookups afterwards.
  EXPECT_EQ(find(*e, "x", 0), 1);
  EXPECT_EQ(e->dupflds(d.get()), 0);
  EXPECT_EQ(e->fldcnt(), 2);
  EXPECT_EQ(e->indcnt(), 1);
  EXPECT_EQ(find(*e, "x", 0), 0);  // the name index follows the new fields
  EXPECT_EQ(find(*e, "two", 0), 2);

  d->empty();
  EXPECT_EQ(d->fldcnt(), 0);
  EXPECT_EQ(d->indcnt(), 0);
  EXPECT_FALSE(d->isconnected(str255("F", kCsetNative)));
  EXPECT_EQ(find(*d, "one", 0), 0);
}

// ---------------------------------------------------------------- stored form

TEST(RdefStored, EmptyDefinitionGolden) {
  auto d = newdef();
  d->accessmask = 0x01020304;
  d->setparmfcnt(3);
  // With no parts stored, every offset and the total equal the header length of 26. The parameter
  // field sits in bytes 16 and 17, before the name index offset, and the access mask fills the
  // last four bytes.
  const bytes golden = {0x81, 0, 0, 26,  0, 0, 0, 26, 0, 0, 0, 26, 0, 0, 0, 26,  //
                        0,    3, 0, 0,   0, 26, 1, 2, 3, 4};
  EXPECT_EQ(stored(*d), golden);
  short err = 9;
  auto r = fromstored(golden, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(r->fldcnt(), 0);
  EXPECT_EQ(r->accessmask, 0x01020304);
  EXPECT_EQ(r->getparmfcnt(), 3);
  EXPECT_EQ(stored(*r), golden);
}

// The field list of one field named "A", character of length 10: a list
// stored form without its definition (variable kind, one line).
bytes onefieldlist() {
  // The list is 51 bytes long, a length that the offsets in the tests below are built on. Its own
  // header repeats that length, so changing the bytes means changing both.
  return {0x82, 1,    0, 32,   0, 0, 0, 32,   0, 0, 0, 51,  0, 0, 0, 3,  //
          0,    0,    0, 1,    0x3B, 0x9A, 0xCA, 0,  0, 0, 0, 0,  0, 0, 0, 51,  //
          0,    0,    0, 0,                                   // reserved bytes
          1,    0,    0xE0,                                   // line 0
          2,    0,    12,  0x64, 0, 0x15, 0, 10, 0x81, 1, 'A', 0xE0};
}

TEST(RdefStored, FieldsIndexesConnectionsGolden) {
  auto d = newdef();
  d->setfinfo(1, info(kCharacter, 0, 10));
  setname(*d, 1, "A");
  const bytes namekeys = {0, 0, 0, 1, 0, 1, 0, 0, 'A', 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // The offsets follow from the sizes: 26 for the header plus 51 for the field list is 77, where
  // the index list, connections and name index would all begin. The first two are absent, so they
  // have no length, and the 18 bytes of the name index bring the total to 95.
  bytes header = {0x81, 0, 0, 26, 0, 0, 0, 77, 0, 0, 0, 77, 0, 0, 0, 95, 0, 0, 0, 0, 0, 77, 0, 0, 0, 0};
  const bytes golden = cat({header, onefieldlist(), namekeys});
  EXPECT_EQ(stored(*d), golden);

  short err = 9;
  auto r = fromstored(golden, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(nameof(*r, 1), "A");
  finfotype f;
  r->getfinfo(1, f);
  EXPECT_EQ(f.type, kCharacter);
  EXPECT_EQ(f.length, 10);
  EXPECT_EQ(find(*r, "a", 1), 1);
  EXPECT_EQ(r->changed, 0);
  EXPECT_EQ(stored(*r), golden);

  // An index and a connection follow the field list, before the name index.
  d->setind(1, 1, 0, 0, 1, 0, 0);
  d->setconnection(str255("CUST", kCsetNative), 1);
  const bytes indexlist = {0x82, 1,    0, 32,   0, 0, 0, 32,   0, 0, 0, 55,  0, 0, 0, 3,  //
                           0,    0,    0, 1,    0x3B, 0x9A, 0xCA, 0,  0, 0, 0, 0,  0, 0, 0, 55,  //
                           0,    0,    0, 0,    1, 0, 0xE0,                                     //
                           2,    0,    16, 0x8C, 10, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0xE0};
  const bytes conns = {0, 0, 0, 0, 4, 'C', 'U', 'S', 'T'};
  // The new parts move everything behind them: connections start at 77 + 55 = 132, the name index
  // at 132 + 9 = 141, and the total is 141 + 18 = 159. The total comes before the name index
  // offset in the header, although the name index is the last part.
  header = {0x81, 0, 0, 26, 0, 0, 0, 77, 0, 0, 0, 132, 0, 0, 0, 159, 0, 0, 0, 0, 0, 141, 0, 0, 0, 0};
  const bytes golden2 = cat({header, onefieldlist(), indexlist, conns, namekeys});
  EXPECT_EQ(stored(*d), golden2);
  r = fromstored(golden2, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(r->getindlev(1), 1);
  EXPECT_EQ(r->getindunique(1), 1);
  EXPECT_TRUE(r->isconnected(str255("CUST", kCsetNative)));
  EXPECT_EQ(stored(*r), golden2);
}

TEST(RdefStored, RoundTripOfEveryItem) {
  auto d = newdef();
  // Types, subtypes, lengths and modes vary with the field number, so data that ends up in the
  // wrong field changes the bytes or the spot checks below.
  for (short n = 1; n <= 40; ++n) {
    d->setfinfo(n, info(n % 2 ? kCharacter : kNumber, static_cast<short>(n % 3), n * 7));
    setname(*d, n, ("field" + std::to_string(n)).c_str());
    d->setdesc(n, str255(("about " + std::to_string(n)).c_str(), kCsetNative));
    d->setdefmode(n, static_cast<fdmtype>(n % 4));
    d->settableflags(n, n << 16);
    d->setfieldaccessmask(n, n);
  }
  d->setparmno(3, -1, 0);
  d->setparmno(9, -1, 0);
  const uchar tokens[] = {9, 8, 7};
  d->setinitval(5, tokens, 3, 2);
  fldval u;
  u.setchar(str255("info", kCsetNative), 0);
  d->setuserinfo(6, u);
  // Index 1 is skipped, so an empty index line has to survive the round trip as well.
  d->setind(2, 7, 3, 1, 0, 1, 1);
  d->setindname(2, str255("second", kCsetNative));
  d->accessmask = -1;
  const bytes b = stored(*d);
  short err = 9;
  auto r = fromstored(b, err);
  ASSERT_EQ(err, 0);
  // Writing the definition again and comparing bytes catches any item lost on reading. The single
  // checks that follow guard against reader and writer agreeing on a wrong meaning.
  EXPECT_EQ(stored(*r), b);
  EXPECT_EQ(r->fldcnt(), 40);
  EXPECT_EQ(find(*r, "FIELD33", 1), 33);
  short flags;
  // Fields 3 and 9 asked for automatic numbers in that order and got 1 and 2, while the highest
  // parameter field is 9.
  EXPECT_EQ(r->getparmno(9, flags), 2);
  EXPECT_EQ(r->getparmfcnt(), 9);
  EXPECT_EQ(r->getfieldaccessmask(12), 12);
  EXPECT_EQ(r->gettableflags(12), 12 << 16);
  str255 s;
  r->getdesc(40, s);
  EXPECT_EQ(std::string(s.view()), "about 40");
  fldval back;
  r->getuserinfo(6, back);
  str255 t;
  back.getchar(t, 0);
  EXPECT_EQ(std::string(t.view()), "info");
  short kind;
  uchar* p;
  int32_t len;
  hptrlock lock;
  r->getinitval(5, kind, p, len, lock);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(bytes(p, p + len), bytes(tokens, tokens + 3));
  r->getindname(2, s);
  EXPECT_EQ(std::string(s.view()), "second");
  EXPECT_EQ(r->accessmask, -1);
}

TEST(RdefStored, ShortHeadersAndDroppedNameIndex) {
  auto d = newdef();
  d->setfinfo(1, info(kCharacter, 0, 10));
  setname(*d, 1, "A");
  const bytes full = stored(*d);
  const bytes list = onefieldlist();
  // Header length 18: access mask from byte 1, no name index (its offset
  // counts as the total).
  bytes h18 = {0x81, 0x44, 0, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  // All three offsets are 18 + 51 = 69, the end of the field list, which states that there are
  // neither indexes nor connections.
  put32(h18, 4, 18 + 51);
  put32(h18, 8, 18 + 51);
  put32(h18, 12, 18 + 51);
  short err = 9;
  auto r = fromstored(cat({h18, list}), err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(r->accessmask, 0x44);
  EXPECT_EQ(r->getparmfcnt(), 1);
  EXPECT_EQ(nameof(*r, 1), "A");
  EXPECT_EQ(find(*r, "A", 0), 1);  // rebuilt on first use
  // The web-client form: 22-byte header, nothing after the field list.
  bytes h22 = {0x81, 7, 0, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put32(h22, 4, 22 + 51);
  put32(h22, 8, 22 + 51);
  put32(h22, 12, 22 + 51);
  // This header is long enough for the name index offset, so it must be filled in too, but it ends
  // before the four-byte access mask. The mask is therefore again taken from byte 1, here 7.
  put32(h22, 18, 22 + 51);
  r = fromstored(cat({h22, list}), err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(r->accessmask, 7);
  EXPECT_EQ(nameof(*r, 1), "A");
  // A name index of kind 2 is not taken; names are still found.
  bytes kind2 = full;
  // The name index begins at 26 + 51 = 77, and the low byte of its kind is five bytes further on.
  kind2[26 + 51 + 5] = 2;
  r = fromstored(kind2, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(find(*r, "a", 1), 1);
  // Nor one that names a field the definition has not, or is out of order.
  bytes badentry = full;
  // The last byte of the form is the field number of the single entry. Changing 1 to 9 makes it
  // point past the only field; the index is then dropped and rebuilt, and the form as a whole is
  // still accepted.
  badentry.back() = 9;
  r = fromstored(badentry, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(find(*r, "a", 1), 1);
}

TEST(RdefStored, DamagedFormsAnswerError1) {
  auto d = newdef();
  d->setfinfo(1, info(kCharacter, 0, 10));
  setname(*d, 1, "A");
  d->setconnection(str255("CUST", kCsetNative), 1);
  const bytes good = stored(*d);
  struct row {
    const char* what;
    bytes form;
    int32_t line;
    int32_t value;
  };
  // Every row starts from a fresh copy of the good form, so it carries one defect and the logged
  // number can be tied to it.
  auto with32 = [&](std::size_t at, int32_t v) {
    bytes b = good;
    put32(b, at, v);
    return b;
  };
  auto cut = [&](std::size_t n) { return bytes(good.begin(), good.begin() + static_cast<long>(n)); };
  bytes tag = good;
  tag[0] = 0x82;
  bytes bigheader = good;
  // Only the high byte of the header length changes: 26 becomes 0x7F1A, or 32538, far more than
  // the bytes supplied.
  bigheader[2] = 0x7F;
  // The two numbers in a row are what the error log must show. Number 1 goes with a form too short
  // to examine and logs its size, 2 goes with a wrong tag and logs the tag, and 3 goes with
  // lengths and offsets that do not fit and logs 0. The last row ends the field list at 60,
  // leaving 34 bytes for a list that needs 51.
  const std::vector<row> rows = {
      {"three bytes", {0x81, 0, 0}, 1, 3},
      {"wrong tag", tag, 2, 0x82},
      {"header longer than the bytes", bigheader, 3, 0},
      {"index offset inside the header", with32(4, 10), 3, 0},
      {"index offset beyond the bytes", with32(4, 100000), 3, 0},
      {"connections before the index list", with32(8, 30), 3, 0},
      {"name index before the connections", with32(18, 30), 3, 0},
      {"total beyond the bytes", with32(12, static_cast<int32_t>(good.size()) + 1), 3, 0},
      {"negative total", with32(12, -1), 3, 0},
      {"truncated", cut(good.size() - 1), 3, 0},
      {"field list cut short", with32(4, 60), 3, 0},
  };
  for (const row& r : rows) {
    // The log is shared and keeps growing, so it is emptied first; otherwise an entry of the
    // previous row could satisfy the checks.
    clearinterrorlog();
    short err = 0;
    auto def = fromstored(r.form, err);
    EXPECT_EQ(err, 1) << r.what;
    // Even after an error the field list exists, so callers can use the definition as an empty one
    // without testing the pointer.
    ASSERT_NE(def->getfldlist(), nullptr) << r.what;
    const auto log = interrorlog();
    ASSERT_FALSE(log.empty()) << r.what;
    EXPECT_EQ(log.back().source, "dmrecdef") << r.what;
    EXPECT_EQ(log.back().number, r.line) << r.what;
    EXPECT_EQ(log.back().value, r.value) << r.what;
  }
}

// A form found by fuzzing the reader: it must answer error 1 with an empty
// definition, never a fatal error or a read outside the bytes.
TEST(RdefStored, FuzzFoundHugeLineCount) {
  // A field list whose line count (0x40000001) cannot fit its 19 bytes of
  // line data.
  const bytes hugecount = {
      0x81, 0x00, 0x00, 0x1a, 0x00, 0x00, 0x00, 0x4d, 0x00, 0x00, 0x00, 0x4d, 0x00, 0x00, 0x00, 0x5f, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x4d, 0x00, 0x00, 0x00, 0x00, 0x82, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00,
      0x00, 0x33, 0x00, 0x00, 0x00, 0x03, 0x40, 0x00, 0x00, 0x01, 0x3b, 0x9a, 0xca, 0x00, 0x00, 0x00, 0x00, 0x27,
      0x00, 0x00, 0x00, 0x33, 0x00, 0x81, 0x00, 0x00, 0x1a, 0x00, 0x00, 0x00, 0x00, 0x01, 0x3b, 0x9a, 0xca, 0xbf,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x25, 0x00, 0x00, 0x5d, 0x00, 0x1e, 0x01, 0x00, 0xe0, 0x02, 0x1a,
      0x04, 0x41, 0x00, 0x00, 0x00, 0x93, 0x93, 0x93, 0x93, 0x93, 0x93, 0x93, 0x93, 0x93, 0x93, 0x93, 0x93, 0x93,
      0x93, 0x93, 0x00, 0x15, 0x00, 0x0a, 0x81, 0x01, 0x41, 0xe0, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00,
      0x41, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x01};
  // Starting at 0 means that the 1 below can come only from the reader.
  short err = 0;
  auto r = fromstored(hugecount, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(r->fldcnt(), 0);
}

TEST(RdefStored, ForeignFieldListKindsAreRefused) {
  // A field list of another kind than the variable kind the definition
  // writes (here the text kind), or a row, is refused.
  short err = 0;
  bytes textkind = cat({{0x81, 0, 0, 26, 0, 0, 0, 77, 0, 0, 0, 77, 0, 0, 0, 77, 0, 0, 0, 0, 0, 77, 0, 0, 0, 0},
                        onefieldlist()});
  // The kind is the second byte of the list, right after its tag. The lengths and offsets stay
  // correct, so the refusal is due to the kind alone.
  textkind[26 + 1] = 2;
  auto r = fromstored(textkind, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(r->fldcnt(), 0);
  bytes row = cat({{0x81, 0, 0, 26, 0, 0, 0, 77, 0, 0, 0, 77, 0, 0, 0, 77, 0, 0, 0, 0, 0, 77, 0, 0, 0, 0},
                   onefieldlist()});
  // The line maximum lies 20 bytes into the list, behind the 26 bytes of the definition header.
  put32(row, 26 + 20, -1);  // line maximum -1: a row
  r = fromstored(row, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(r->fldcnt(), 0);
}

TEST(RdefStored, DamagedConnectionsAreCut) {
  auto d = newdef();
  d->setconnection(str255("AB", kCsetNative), 1);
  d->setconnection(str255("CD", kCsetNative), 1);
  bytes b = stored(*d);  // 26 + 4 + 3 + 3
  ASSERT_EQ(b.size(), 36u);
  // The length byte of the second name is at 33. It now claims nine characters where two remain,
  // so reading stops there and keeps "AB". Unlike a bad offset in the header, this does not fail
  // the whole definition.
  b[26 + 4 + 3] = 9;  // second name runs past the block
  short err = 9;
  auto r = fromstored(b, err);
  ASSERT_EQ(err, 0);
  EXPECT_TRUE(r->isconnected(str255("AB", kCsetNative)));
  EXPECT_FALSE(r->isconnected(str255("CD", kCsetNative)));
  // A zero length ends the list before its first name. With no names left the block is not kept at
  // all, which is why the size below is the bare header of 26 bytes.
  b[26 + 4] = 0;  // zero length byte right after the 4 leading bytes
  r = fromstored(b, err);
  ASSERT_EQ(err, 0);
  short pos = 0;
  str255 s;
  EXPECT_FALSE(r->nextconnection(pos, s));
  EXPECT_EQ(r->getdisklen(), 26);
}

}  // namespace
