// File classes of a library file: fields, indexes, connections, file mode
// and estimate made through the file class record, read back after the
// library was closed; the disk usage estimate, the notation attributes and
// the type texts; and the data manager's hooks that find a file class by
// location and file number, by name, and its default data mode.

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/linktab.h"
#include "core/util/resources.h"
#include "data/vartables.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/classdir.h"
#include "library/filefmt.h"
#include "library/tests/libfixture.h"

namespace libtest {
namespace {

str255 s(const char* text) { return str255(text, kCsetNative); }
std::string text(const strxxx& t) { return std::string(t.view()); }
std::string res(int32_t n) {
  str255 t;
  rstr(n, t);
  return text(t);
}
// A resource text's parts before and after its backslash.
std::string before(int32_t n) {
  const std::string t = res(n);
  return t.substr(0, t.find('\\'));
}
std::string after(int32_t n) {
  const std::string t = res(n);
  const size_t at = t.find('\\');
  return at == std::string::npos ? std::string() : t.substr(at + 1);
}

finfotype typed(ffttype type, short subtype = 0, int32_t length = 0, uchar indexed = 0, short indexlength = 0) {
  finfotype f;
  f.type = type;
  f.subtype = subtype;
  f.length = length;
  f.indexed = indexed;
  f.indexlength = indexlength;
  return f;
}

class FileClasses : public libenginefx {
 protected:
  int32_t newclass(tqappfileStd* lib, const char* name, fmtty type = kFmtFile) {
    int32_t n = 0;
    EXPECT_EQ(classdir(lib).insert(s(name), type, n), 0) << name;
    return n;
  }
  std::vector<std::string> connnames(rdeftype* def) {
    std::vector<std::string> out;
    short pos = 0;
    str255 name;
    while (def && def->nextconnection(pos, name)) out.push_back(text(name));
    return out;
  }

};

// The first opening stamps the header row (estimate 1000, file mode 0) and
// saves the class; a later opening finds the stamp and changes nothing, so
// values set in between survive.
TEST_F(FileClasses, FirstOpeningInitialisesOnce) {
  short err = 0;
  auto lib = make("init.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t cls = newclass(lib.get(), "customers");
  {
    filefmt fmt(fmtref{lib.get(), cls}, &err);
    ASSERT_EQ(err, 0);
    int32_t estimate = 0;
    dmdtype mode = -1;
    fmt.getestcnt(estimate);
    fmt.getfilemode(mode);
    EXPECT_EQ(estimate, kFileInitialEstimate);
    EXPECT_EQ(mode, 0);
    EXPECT_FALSE(lib->isaltered(cls));  // saved at once
    fmt.setestcnt(250);
    fmt.setfilemode(1);
    EXPECT_EQ(fmt.save(1), 0);
  }
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(openlib(*lib, "init.lbs"), 0);
  filefmt again(fmtref{lib.get(), cls}, &err);
  ASSERT_EQ(err, 0);
  int32_t estimate = 0;
  dmdtype mode = -1;
  again.getestcnt(estimate);
  again.getfilemode(mode);
  EXPECT_EQ(estimate, 250);
  EXPECT_EQ(mode, 1);
  EXPECT_FALSE(lib->isaltered(cls));

  // A class first opened in a read-only library reads as stamped and
  // leaves nothing to save: the library closes cleanly.
  const int32_t fresh = newclass(lib.get(), "fresh");
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(openlib(*lib, "init.lbs", 0, 1), 0);
  {
    filefmt ro(fmtref{lib.get(), fresh}, &err);
    ASSERT_EQ(err, 0);
    ro.getestcnt(estimate);
    EXPECT_EQ(estimate, kFileInitialEstimate);
  }
  EXPECT_FALSE(lib->isaltered(fresh));
  EXPECT_EQ(lib->close(), 0);
}

// Fields and indexes made through the file class read back identical from
// the library file; trailing unnamed fields go when saving, an unnamed
// field before a named one stays.
TEST_F(FileClasses, FieldsAndIndexesReadBackFromTheFile) {
  short err = 0;
  auto lib = make("fields.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t cls = newclass(lib.get(), "customers");
  {
    filefmt fmt(fmtref{lib.get(), cls}, &err);
    ASSERT_EQ(err, 0);
    fmt.setnum(1);
    fmt.setname(s("cu_name"));
    fmt.setdesc(s("the customer's name"));
    fmt.setfinfo(typed(kCharacter, 1, 40, 1, 20));
    fmt.setinitnull(1, 1);
    fmt.setfieldaccessmask(0x0F);
    fmt.setnum(2);
    fmt.setname(s("cu_seq"));
    fmt.setfinfo(typed(kSequence, 0, 0, 1, 0));
    fmt.setnum(3);
    fmt.setname(s("cu_total"));
    fmt.setfinfo(typed(kNumber, 2));
    fmt.setinitnull(0, 0);
    fmt.setnum(5);
    fmt.setname(s("cu_note"));
    fmt.setfinfo(typed(kCharacter, 0, 200));
    fmt.setnum(7);  // two unnamed fields at the end
    EXPECT_EQ(fmt.getfcnt(), 7);
    // A second index with two levels, unique.
    fmt.setinum(2);
    fmt.setiname(s("by_total_and_a_long_name"));
    fmt.setiunique(1);
    fmt.setiinfo(1, 3, 0, 0, 0);
    fmt.setiinfo(2, 1, 10, 2, 1);
    fmt.setaccessmask(0x70);
    EXPECT_EQ(fmt.save(1), 0);
    EXPECT_EQ(fmt.getfcnt(), 5);
  }
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(openlib(*lib, "fields.lbs"), 0);

  filefmt fmt(fmtref{lib.get(), cls}, &err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(fmt.getfcnt(), 5);
  EXPECT_EQ(fmt.getaccessmask(), 0x70);
  str255 t;
  ASSERT_TRUE(fmt.findname(s("CU_NAME")));  // case ignored by default
  EXPECT_EQ(fmt.getnum(), 1);
  fmt.getname(t);
  EXPECT_EQ(text(t), "cu_name");
  fmt.getdesc(t);
  EXPECT_EQ(text(t), "the customer's name");
  finfotype info;
  fmt.getfinfo(info);
  EXPECT_EQ(info.type, kCharacter);
  EXPECT_EQ(info.subtype, 1);
  EXPECT_EQ(info.length, 40);
  EXPECT_EQ(info.indexed, 1);
  EXPECT_EQ(info.indexlength, 20);
  uchar initnull = 0, nullsok = 0;
  fmt.getinitnull(initnull, nullsok);
  EXPECT_EQ(initnull, 1);
  EXPECT_EQ(nullsok, 1);
  EXPECT_EQ(fmt.getfieldaccessmask(), 0x0F);
  // The sequence field reads as indexed with length 0 and has no index of
  // its own; the character field's index is the first one.
  fmt.setnum(2);
  fmt.getfinfo(info);
  EXPECT_EQ(info.type, kSequence);
  EXPECT_EQ(info.indexed, 1);
  EXPECT_EQ(info.indexlength, 0);
  EXPECT_EQ(fmt.getindfromxn(0), 0);
  EXPECT_EQ(fmt.getindfromxn(1), 1);
  fmt.setnum(3);
  fmt.getinitnull(initnull, nullsok);
  EXPECT_EQ(initnull, 0);
  EXPECT_EQ(nullsok, 0);
  fmt.setnum(4);
  fmt.getname(t);
  EXPECT_TRUE(t.empty());  // unnamed, before a named field: kept
  EXPECT_EQ(fmt.geticnt(), 2);
  fmt.setinum(2);
  fmt.getiname(t);
  EXPECT_EQ(text(t), "by_total_and_a_");  // index names hold 15 characters
  EXPECT_EQ(fmt.getiunique(), 1);
  EXPECT_EQ(fmt.getilev(), 2);
  short field = 0, length = 0, start = 0;
  uchar upper = 0;
  fmt.getiinfo(2, field, length, start, upper);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(length, 10);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(upper, 1);
  fmt.delindlev(1);
  EXPECT_EQ(fmt.getilev(), 1);
  fmt.getiinfo(1, field, length, start, upper);
  EXPECT_EQ(field, 1);
}

// The field and index cursors, the index that follows a field's indexed
// flag, and the default mode flags.
TEST_F(FileClasses, CursorsIndexFlagAndDefaultModes) {
  short err = 0;
  auto lib = make("cursors.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  filefmt fmt(fmtref{lib.get(), newclass(lib.get(), "things")}, &err);
  ASSERT_EQ(err, 0);
  for (short n = 1; n <= 3; ++n) {
    fmt.setnum(n);
    fmt.setname(s(("f" + std::to_string(n)).c_str()));
  }
  fmt.setnum(401);
  EXPECT_EQ(fmt.getnum(), 0);
  fmt.setnum(0);
  EXPECT_EQ(fmt.getnum(), 0);
  EXPECT_TRUE(fmt.prev());
  EXPECT_EQ(fmt.getnum(), 3);
  EXPECT_FALSE(fmt.next());
  EXPECT_EQ(fmt.getnum(), 0);
  fmt.setnum(1);
  EXPECT_FALSE(fmt.prev());
  EXPECT_FALSE(fmt.findname(s("nothing")));
  EXPECT_EQ(fmt.getnum(), 0);

  // Setting the indexed flag adds an index one above the count with one
  // level on the field; clearing it deletes that index.
  fmt.setinum(1);
  fmt.setiname(s("other"));
  fmt.setiinfo(1, 3, 0, 0, 0);
  fmt.setnum(2);
  fmt.setfinfo(typed(kCharacter, 0, 30, 1, 12));
  EXPECT_EQ(fmt.geticnt(), 2);
  EXPECT_EQ(fmt.getindfromxn(0), 2);
  fmt.setinum(2);
  short field = 0, length = 0, start = 0;
  uchar upper = 1;
  fmt.getiinfo(1, field, length, start, upper);
  EXPECT_EQ(field, 2);
  EXPECT_EQ(length, 12);
  EXPECT_EQ(upper, 0);
  EXPECT_EQ(fmt.getiunique(), 0);
  fmt.setfinfo(typed(kCharacter, 0, 30, 0, 0));
  EXPECT_EQ(fmt.geticnt(), 1);
  EXPECT_EQ(fmt.getindfromxn(2), 0);

  // Default modes: (initially null, nulls allowed) for each stored mode.
  struct modecase {
    fdmtype mode;
    uchar initnull, nullsok;
  };
  const modecase cases[] = {{0, 0, 1}, {1, 0, 0}, {2, 1, 1}, {3, 1, 0}};
  rdeftype* def = fmt.getrdef(0);
  for (const modecase& c : cases) {
    def->setdefmode(1, c.mode);
    fmt.setnum(1);
    uchar a = 9, b = 9;
    fmt.getinitnull(a, b);
    EXPECT_EQ(a, c.initnull) << int(c.mode);
    EXPECT_EQ(b, c.nullsok) << int(c.mode);
    fmt.setinitnull(c.initnull, c.nullsok);
    fdmtype back = 9;
    def->getdefmode(1, back);
    EXPECT_EQ(back, c.mode);
  }
}

// Connections are kept by class number in the class record and named in
// the record definition; a line whose number names no file class (100, 0)
// is skipped. A data file slot keeps 12 connections, and so does the list.
TEST_F(FileClasses, ConnectionsRebuiltByName) {
  short err = 0;
  auto lib = make("conns.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t customers = newclass(lib.get(), "customers");
  const int32_t items = newclass(lib.get(), "items");
  const int32_t orders = newclass(lib.get(), "orders");
  {
    filefmt fmt(fmtref{lib.get(), orders}, &err);
    ASSERT_EQ(err, 0);
    EXPECT_TRUE(fmt.setconnection(customers, 1));
    EXPECT_TRUE(fmt.setconnection(100, 1));
    EXPECT_TRUE(fmt.setconnection(items, 1));
    EXPECT_TRUE(fmt.setconnection(items, 1));  // already there: nothing
    EXPECT_EQ(fmt.save(1), 0);
  }
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(openlib(*lib, "conns.lbs"), 0);
  filefmt fmt(fmtref{lib.get(), orders}, &err);
  ASSERT_EQ(err, 0);
  std::vector<int32_t> numbers;
  short cursor = 0;
  int32_t n = 0;
  while (fmt.nextconnection(cursor, n)) numbers.push_back(n);
  EXPECT_EQ(cursor, 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(numbers, (std::vector<int32_t>{customers, 100, items}));
  EXPECT_TRUE(fmt.isconnected(items));
  EXPECT_FALSE(fmt.isconnected(orders));
  std::unique_ptr<rdeftype> def(fmt.getrdef(1));
  EXPECT_EQ(connnames(def.get()), (std::vector<std::string>{"customers", "items"}));
  // A renamed parent is named anew.
  ASSERT_EQ(classdir(lib.get()).setname(customers, s("clients")), 0);
  EXPECT_EQ(connnames(fmt.getrdef(0)), (std::vector<std::string>{"clients", "items"}));
  EXPECT_TRUE(fmt.setconnection(100, 0));
  EXPECT_FALSE(fmt.isconnected(100));

  // Up to 12 lines; a 13th is refused and the list stays as it was.
  for (int32_t k = 1; k <= 10; ++k) EXPECT_TRUE(fmt.setconnection(40 + k, 1)) << k;
  EXPECT_FALSE(fmt.setconnection(77, 1));
  EXPECT_FALSE(fmt.isconnected(77));
  numbers.clear();
  while (fmt.nextconnection(cursor, n)) numbers.push_back(n);
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kFileMaxConnections));
  // Removing still works on a full list.
  EXPECT_TRUE(fmt.setconnection(41, 0));
  EXPECT_TRUE(fmt.setconnection(77, 1));
}

// Renumbered classes: the connections follow the link table; a parent
// that is gone is dropped.
TEST_F(FileClasses, ConnectionsFollowALinkTable) {
  short err = 0;
  auto lib = make("linked.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t customers = newclass(lib.get(), "customers");
  const int32_t items = newclass(lib.get(), "items");
  const int32_t gone = newclass(lib.get(), "gone");
  filefmt fmt(fmtref{lib.get(), newclass(lib.get(), "orders")}, &err);
  ASSERT_EQ(err, 0);
  for (int32_t parent : {customers, items, gone}) ASSERT_TRUE(fmt.setconnection(parent, 1));
  linktabtype table(0);
  table.set(customers, 50);
  table.set(items, items);
  EXPECT_EQ(fmt.applylinktab(table, 0), 0);
  std::vector<int32_t> numbers;
  short cursor = 0;
  int32_t n = 0;
  while (fmt.nextconnection(cursor, n)) numbers.push_back(n);
  EXPECT_EQ(numbers, (std::vector<int32_t>{items, 50}));
}

// The disk estimate follows its formula: fixed bytes 5 plus each field's,
// 3 blocks plus the index blocks of n records (13n / ((510 / k) * 8) + 1).
TEST_F(FileClasses, DiskUsageEstimate) {
  short err = 0;
  auto lib = make("estimate.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  filefmt fmt(fmtref{lib.get(), newclass(lib.get(), "things")}, &err);
  ASSERT_EQ(err, 0);
  fmt.setnum(1);
  fmt.setname(s("name"));
  fmt.setfinfo(typed(kCharacter, 0, 30));
  // 1000 records of one character field of 30: fixed 6, variable 33;
  // blocks 3 + (13000 / 504 + 1) = 29.
  //   min: (29 * 0.9 + (1000 * 1.1 * 6 + 505) / 506) * 512 = 20552.4
  //   max: (29 * 1.1 + (1000 * 1.4 * 40 + 505) / 506) * 512 = 73507.8
  int32_t minb = 0, maxb = 0, minrec = 0, maxrec = 0;
  fmt.estusage(1000, minb, maxb, minrec, maxrec);
  EXPECT_EQ(minrec, 6);
  EXPECT_EQ(maxrec, 40);
  EXPECT_EQ(minb, 21000);
  EXPECT_EQ(maxb, 74000);
  // Split into its parts: the indexes' 29 * 1.1 * 512 = 16332.8 bytes,
  // the records the rest of the greatest estimate.
  filefmt::usageparts parts;
  fmt.estusage(1000, minb, maxb, minrec, maxrec, &parts);
  EXPECT_EQ(parts.indexbytes, 17000);
  EXPECT_EQ(parts.databytes, 57000);
  // Count 0 is the stored estimate (1000 for a new class).
  int32_t again[4] = {};
  fmt.estusage(0, again[0], again[1], again[2], again[3]);
  EXPECT_EQ(again[0], minb);
  EXPECT_EQ(again[1], maxb);
  // Indexed on 20 characters: keys of 28 bytes add 13000 / 144 + 1 = 91
  // blocks: min (120 * 0.9 + 14.0415) * 512 = 62485.2.
  fmt.setfinfo(typed(kCharacter, 0, 30, 1, 20));
  fmt.estusage(1000, minb, maxb, minrec, maxrec);
  EXPECT_EQ(minb, 63000);
  // A field longer than 64000 characters counts 64006 bytes.
  fmt.setfinfo(typed(kCharacter, 0, 70000));
  fmt.estusage(1000, minb, maxb, minrec, maxrec);
  EXPECT_EQ(minrec, 6);
  EXPECT_EQ(maxrec, 64012);
  // The estimate is capped at 1000000000 bytes.
  fmt.estusage(100000000, minb, maxb, minrec, maxrec);
  EXPECT_EQ(maxb, 1000000000);
}

// Attributes 246 and 580 of the notation of a file class.
TEST_F(FileClasses, AccessMaskAndFileModeAttributes) {
  short err = 0;
  auto lib = make("attribs.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  filefmt fmt(fmtref{lib.get(), newclass(lib.get(), "things")}, &err);
  ASSERT_EQ(err, 0);
  const locptype loc = classloc(lib.get(), fmt.getfref().cls);
  auto call = [&](short attnum, short op, fldval* parm, fldval& result, short flag = 0) {
    fldval* parms[1] = {parm};
    valpasstype vp(nullptr, loc, reinterpret_cast<uchar*>(parms), parm ? -1 : 0);
    return fmt.headattrib(nullptr, attnum, op, flag, vp, result);
  };
  fldval result;
  fldval v;
  v.setlong(0x1234);
  ASSERT_TRUE(call(kAttAccessMask, 9, &v, result));
  EXPECT_EQ(result.getlong(), 1);
  EXPECT_EQ(fmt.getaccessmask(), 0x1234);
  ASSERT_TRUE(call(kAttAccessMask, 0, nullptr, result));
  EXPECT_EQ(result.getlong(), 0x1234);

  // The file mode is given and taken as a data mode constant.
  v.setconstant(kConstDataModeFirst, kConstDataModeLast, 2);
  ASSERT_TRUE(call(kAttribFileMode, 9, &v, result));
  EXPECT_EQ(result.getlong(), 1);
  dmdtype mode = 0;
  fmt.getfilemode(mode);
  EXPECT_EQ(mode, 2);
  ASSERT_TRUE(call(kAttribFileMode, 0, nullptr, result));
  uchar ok = 0;
  EXPECT_EQ(result.getlong(kConstDataModeFirst, kConstDataModeLast, &ok), 2);
  EXPECT_TRUE(ok);
  // A constant of another group is refused and changes nothing.
  fldval other;
  other.setconstant(static_cast<short>(51));
  ASSERT_TRUE(call(kAttribFileMode, 9, &other, result));
  EXPECT_EQ(result.getlong(), 0);
  fmt.getfilemode(mode);
  EXPECT_EQ(mode, 2);

  ASSERT_TRUE(call(kAttribFileMode, 10, nullptr, result));
  EXPECT_EQ(result.getlong(), 1);
  // Another attribute, another operation or a flag: not handled, the
  // result untouched.
  result.setlong(77);
  EXPECT_FALSE(call(247, 0, nullptr, result));
  EXPECT_FALSE(call(kAttribFileMode, 11, nullptr, result));
  EXPECT_FALSE(call(kAttribFileMode, 0, nullptr, result, 1));
  EXPECT_EQ(result.getlong(), 77);
}

// A file class made without an error pointer that cannot be opened keeps
// its error for the caller and reads as empty; the program goes on.
TEST_F(FileClasses, UnopenableClassWithoutErrorPointerIsAnError) {
  short err = 0;
  auto lib = make("bad.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t code = newclass(lib.get(), "code", kFmtCode);
  for (int32_t cls : {code, 99999}) {
    filefmt fmt(fmtref{lib.get(), cls}, nullptr);
    EXPECT_NE(fmt.error(), 0) << cls;
    EXPECT_EQ(fmt.getfcnt(), 0);
    fmt.setnum(1);
    fmt.setname(s("x"));
    EXPECT_FALSE(fmt.setconnection(1, 1));
    EXPECT_EQ(fmt.getrdef(1), nullptr);
    int32_t estimate = -1;
    fmt.getestcnt(estimate);
    EXPECT_EQ(estimate, 0);
  }
  // Stored bytes too short to be a class record.
  handle junk;
  ASSERT_TRUE(junk.alloc(1));
  junk.setused(1);
  junk.data()[0] = 0xEE;
  filefmt damaged(junk, lib.get(), nullptr);
  EXPECT_EQ(damaged.error(), kErrClassRowDamaged);
  EXPECT_EQ(damaged.getfcnt(), 0);
  junk.alloc(0);
  // A library held only in memory, and a sentinel that is no library.
  tqappfile memory;
  filefmt none(fmtref{&memory, 3}, nullptr);
  EXPECT_NE(none.error(), 0);
  filefmt sentinel(fmtref{appLocal(), 3}, nullptr);
  EXPECT_NE(sentinel.error(), 0);
  EXPECT_EQ(dmrGetfileclass(appSQL(), 3, 0), nullptr);
}

// A file class record held as stored bytes, outside any library: a new
// one is stamped and takes fields; its bytes make a record that reads them
// back, and a second object over the same record shares its cursors' view.
TEST_F(FileClasses, StandAloneRecordRoundTrip) {
  handle bytes;
  short err = 1;
  std::vector<uchar> stored;
  {
    filefmt fmt(bytes, nullptr, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(fmt.getfmtty(), kFmtFile);
    int32_t estimate = 0;
    fmt.getestcnt(estimate);
    EXPECT_EQ(estimate, kFileInitialEstimate);
    fmt.setnum(1);
    fmt.setname(s("st_code"));
    fmt.setfinfo(typed(kCharacter, 0, 8, 1, 0));
    EXPECT_TRUE(fmt.setconnection(12, 1));
    fmt.setestcnt(42);
    filefmt view(fmt, 0, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(view.getfcnt(), 1);
    view.setnum(1);
    EXPECT_TRUE(view == fmt);
    handle out;
    ASSERT_TRUE(fmt.getfmthan(out));
    stored.assign(out.data(), out.data() + out.used());
    out.alloc(0);
  }
  bytes.alloc(0);
  handle again;
  ASSERT_TRUE(again.alloc(static_cast<int64_t>(stored.size())));
  again.setused(static_cast<int32_t>(stored.size()));
  std::copy(stored.begin(), stored.end(), again.data());
  filefmt back(again, nullptr, &err);
  ASSERT_EQ(err, 0);
  ASSERT_TRUE(back.findname(s("st_code")));
  finfotype info;
  back.getfinfo(info);
  EXPECT_EQ(info.length, 8);
  EXPECT_EQ(info.indexed, 1);
  EXPECT_TRUE(back.isconnected(12));
  int32_t estimate = 0;
  back.getestcnt(estimate);
  EXPECT_EQ(estimate, 42);
  again.alloc(0);
}

// The type texts: which text, and which part of it, each flag asks for.
TEST_F(FileClasses, TypeTexts) {
  struct textcase {
    finfotype info;
    uchar t, sub, len;
    int32_t number;
    std::string expected;
  };
  const textcase cases[] = {
      {typed(kCharacter, 1, 30), 1, 1, 1, 3015, res(3015) + "   30"},
      {typed(kCharacter, 1, 30), 0, 1, 1, 3015, "30"},
      {typed(kCharacter, 1, 30), 1, 0, 0, 3015, res(3015)},
      {typed(kNumber, 2), 0, 0, 0, 3046, res(3046)},  // all clear: the text as it is
      {typed(kBoolean), 0, 1, 1, 3012, ""},
      {typed(kBoolean), 1, 1, 1, 3012, res(3012)},
      {typed(kNumber, 2), 1, 1, 1, 3046, before(3046) + "   " + after(3046)},
      {typed(kNumber, 2), 1, 0, 0, 3046, before(3046)},
      {typed(kNumber, 10), 0, 1, 0, 3052, after(3052)},
      {typed(kNumber, 9), 0, 1, 0, 3043, after(3043)},
      {typed(kNumber, 24), 0, 1, 0, 3043, after(3043)},
      {typed(kNumber, 34), 0, 1, 0, 3042, after(3042)},
      {typed(kNumber, 32), 0, 1, 0, 3041, after(3041)},
      {typed(kNumber, 254), 1, 0, 0, 3011, res(3011)},
      {typed(kInteger, 32), 1, 0, 0, 3040, before(3040)},
      {typed(kInteger, 0), 0, 1, 0, 3055, after(3055)},
      {typed(kDate, 6), 0, 1, 0, 3016, after(3016)},
      {typed(kDate, 2), 0, 1, 0, 3021, after(3021)},
      {typed(kDate, 4), 0, 1, 0, 3065, after(3065)},
      {typed(kDate, 12), 0, 1, 0, 3064, after(3064)},  // no display format 1
      {typed(kList, 1), 1, 1, 1, 3033, before(3033) + "   " + after(3033)},
      {typed(kItemref), 1, 0, 0, 3029, res(3029)},
      {typed(kBinary, 0, 500), 1, 0, 0, 3025, res(3025)},
      {typed(kBinary, 0, 500), 1, 1, 1, 3025, res(3025) + "   500"},
      {typed(kBinary, 0, 0), 1, 1, 1, 3025, res(3025)},  // no length given: none shown
      {typed(99), 1, 0, 0, 3025, res(3025)},
      {typed(fftNone), 1, 1, 1, 0, ""},
  };
  for (const textcase& c : cases) {
    str255 out("junk", kCsetNative);
    EXPECT_EQ(ffttext(c.info, nullptr, out, c.t, c.sub, c.len, nullptr), c.number) << c.info.type << "/" << c.info.subtype;
    EXPECT_EQ(text(out), c.expected) << c.info.type << "/" << c.info.subtype;
  }
  // An object field's class name is its detail.
  str255 out;
  const str255 cls = s("myclass");
  ffttext(typed(kObject), nullptr, out, 1, 1, 0, &cls);
  EXPECT_EQ(text(out), res(3035) + "   myclass");

  // Index texts.
  fdxtext(typed(kCharacter, 0, 30, 1, 20), out);
  EXPECT_EQ(text(out), res(3023) + " 20");
  fdxtext(typed(kSequence), out);
  EXPECT_EQ(text(out), res(3023));
  fdxtext(typed(kCharacter, 0, 30, 0, 0), out);
  EXPECT_TRUE(out.empty());
  fdxtext(typed(kPicture, 0, 0, 1, 0), out);
  EXPECT_TRUE(out.empty());
}

// The data type enumerator walks every type once, headings first and
// their subtypes indented, then stops with type 20.
TEST_F(FileClasses, TypeEnumerator) {
  finfotype info;
  info.type = fftNone;
  short indented = 0;
  std::vector<std::pair<int32_t, int32_t>> seen;
  std::vector<short> indents;
  while (next(info, nullptr, indented)) {
    seen.emplace_back(info.type, info.subtype);
    indents.push_back(indented);
    ASSERT_LT(seen.size(), 100u);
  }
  EXPECT_EQ(info.type, fftNone);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), std::make_pair(kCharacter, 0));
  EXPECT_EQ(seen.back(), std::make_pair(fftObjectReference, 0));
  auto at = [&](int32_t t, int32_t sub) {
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i] == std::make_pair(t, sub)) return static_cast<int>(i);
    return -1;
  };
  const int heading = at(kNumber, 254);
  ASSERT_GE(heading, 0);
  EXPECT_EQ(indents[heading], 0);
  EXPECT_EQ(seen[heading + 1], std::make_pair(kInteger, 32));
  EXPECT_EQ(indents[heading + 1], 1);
  // The dates end with the default display form (8k + 4, k = 0) when the
  // library has no display formats, before the sequence type.
  const int time = at(kDate, 6);
  ASSERT_GE(time, 0);
  EXPECT_EQ(seen[time + 1], std::make_pair(kDate, 4));
  EXPECT_EQ(seen[time + 2], std::make_pair(kSequence, 0));
  for (const auto& [t, sub] : seen) EXPECT_NE(t, fftNone);
}

// The hooks give the data manager a file class by location and file
// number: its definition with connections named, its data mode, its name;
// and find it by name following the library's case rule.
TEST_F(FileClasses, HooksByLocationAndFileNumber) {
  short err = 0;
  auto lib = make("hooks.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t customers = newclass(lib.get(), "Customers");
  const int32_t orders = newclass(lib.get(), "orders");
  const int32_t code = newclass(lib.get(), "code", kFmtCode);
  {
    filefmt fmt(fmtref{lib.get(), orders}, &err);
    ASSERT_EQ(err, 0);
    fmt.setnum(1);
    fmt.setname(s("or_amount"));
    fmt.setfinfo(typed(kNumber, 2));
    fmt.setconnection(customers, 1);
    fmt.setfilemode(1);
    ASSERT_EQ(fmt.save(1), 0);
  }
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(openlib(*lib, "hooks.lbs"), 0);
  const locptype atcode = classloc(lib.get(), code);

  rdeftype* def = nullptr;
  uchar owned = 0;
  ASSERT_TRUE(dmrGetlibffmt(atcode, orders, 0, 0, def, owned));
  ASSERT_TRUE(owned);
  std::unique_ptr<rdeftype> held(def);
  str255 name;
  def->getname(1, name);
  EXPECT_EQ(text(name), "or_amount");
  EXPECT_EQ(connnames(def), (std::vector<std::string>{"Customers"}));
  // 120: the location's own class, when it is a file class.
  ASSERT_TRUE(dmrGetlibffmt(classloc(lib.get(), orders), 120, 0, 0, def, owned));
  held.reset(def);
  EXPECT_EQ(connnames(def), (std::vector<std::string>{"Customers"}));
  EXPECT_FALSE(dmrGetlibffmt(atcode, 120, 0, 0, def, owned));
  EXPECT_EQ(def, nullptr);
  EXPECT_FALSE(dmrGetlibffmt(atcode, code, 0, 0, def, owned));  // not a file class

  ASSERT_TRUE(dmrGetffmt(lib.get(), orders, def));
  held.reset(def);
  EXPECT_EQ(def->fldcnt(), 1);
  ASSERT_TRUE(dmrGetffmt(lib.get(), kDmrClassRecords, def));
  held.reset(def);
  EXPECT_EQ(def->fldcnt(), tqappfileStd::kColumns);
  EXPECT_FALSE(dmrGetffmt(appSQL(), 5, def));
  EXPECT_FALSE(dmrGetffmt(appPicLookup(), orders, def));
  EXPECT_FALSE(dmrGetffmt(nullptr, orders, def));

  // Default data modes: the file class's own, and the rules by number and
  // sentinel library.
  struct modecase {
    tqappfile* lib;
    int32_t fileno;
    dmdtype mode;
  };
  const modecase modes[] = {
      {lib.get(), orders, 1},          {lib.get(), customers, 0},      {appInst(), 5, 2},
      {appLocal(), 1073741823, 2},     {lib.get(), 100, 2},            {lib.get(), 119, 2},
      {lib.get(), 1073741825, 2},      {lib.get(), 1073737728, 1},     {lib.get(), 1073741822, 1},
      {lib.get(), 1073741823, 0},      {appSQL(), 7, 0},               {appDocGen(), 7, 1},
      {appWebServiceLog(), 7, 0},      {lib.get(), 98, 2},             {nullptr, 7, 2},
  };
  for (const modecase& m : modes) {
    dmdtype mode = -1;
    EXPECT_TRUE(dmrGetdmd(nullptr, m.lib, m.fileno, mode));
    EXPECT_EQ(mode, m.mode) << m.fileno;
  }

  // Names: file class names ignore case while the library's option says so.
  int32_t fileno = 0;
  EXPECT_TRUE(dmrFindfilename(lib.get(), s("CUSTOMERS"), fileno));
  EXPECT_EQ(fileno, customers);
  EXPECT_FALSE(dmrFindfilename(lib.get(), s("code"), fileno));
  EXPECT_EQ(fileno, 0);
  EXPECT_TRUE(dmrGetfilename(lib.get(), orders, name));
  EXPECT_EQ(text(name), "orders");
  EXPECT_FALSE(dmrGetfilename(lib.get(), code, name));
  // With the case-sensitive file names preference of the open library on,
  // only the name's own case finds it.
  lib->setCaseSensitiveFileNames(1);
  gSetFirstApp(lib.get());
  EXPECT_FALSE(dmrFindfilename(lib.get(), s("CUSTOMERS"), fileno));
  EXPECT_TRUE(dmrFindfilename(lib.get(), s("Customers"), fileno));
  EXPECT_EQ(fileno, customers);
  gSetFirstApp(nullptr);

  // Storing a changed definition through the hook reaches the class.
  std::unique_ptr<rdeftype> changed(nullptr);
  ASSERT_TRUE(dmrGetlibffmt(atcode, orders, 0, 0, def, owned));
  changed.reset(def);
  changed->setname(2, s("or_date"));
  changed->setfinfo(2, typed(kDate));
  EXPECT_TRUE(dmrPutlibffmt(atcode, orders, 0, 0, changed.get()));
  EXPECT_FALSE(dmrPutlibffmt(atcode, 100, 0, 0, changed.get()));
  EXPECT_FALSE(dmrPutlibffmt(atcode, 119, 0, 0, changed.get()));
  EXPECT_FALSE(dmrPutlibffmt(atcode, 127, -1, 0, changed.get()));
  ASSERT_TRUE(lib->saveall() == 0);
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(openlib(*lib, "hooks.lbs"), 0);
  filefmt back(fmtref{lib.get(), orders}, &err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(back.getfcnt(), 2);
  ASSERT_TRUE(back.findname(s("or_date")));
  EXPECT_TRUE(back.isconnected(customers));
}

// Class variables stored through the hook reach the class; a picture
// passes through the conversion hook unchanged.
TEST_F(FileClasses, VariableGroupsAndPictures) {
  short err = 0;
  auto lib = make("vars.lbs", 0, &err);
  ASSERT_EQ(err, 0);
  const int32_t code = newclass(lib.get(), "code", kFmtCode);
  short e = 0;
  rdeftype vars(e);
  vars.setname(1, s("cv_total"));
  vars.setfinfo(1, typed(kNumber, 2));
  EXPECT_TRUE(dmrPutlibffmt(classloc(lib.get(), code), 121, 0, 0, &vars));
  rdeftype* def = nullptr;
  uchar owned = 0;
  ASSERT_TRUE(dmrGetlibffmt(classloc(lib.get(), code), 121, 0, 0, def, owned));
  std::unique_ptr<rdeftype> held(owned ? def : nullptr);
  str255 name;
  def->getname(1, name);
  EXPECT_EQ(text(name), "cv_total");

  // A stored method's local variables: method 0 of the class's own
  // methods takes them; a method that does not exist takes nothing.
  {
    instfmt view(fmtref{lib.get(), code});
    ASSERT_EQ(view.insert(0, 0), 0);
    ASSERT_EQ(view.setseqnname(s("$run")), 0);
  }
  rdeftype locals(e);
  locals.setname(1, s("lv_count"));
  locals.setfinfo(1, typed(kInteger));
  EXPECT_TRUE(dmrPutlibffmt(classloc(lib.get(), code), 127, 0, 0, &locals));
  EXPECT_FALSE(dmrPutlibffmt(classloc(lib.get(), code), 127, 0, 5, &locals));
  ASSERT_TRUE(dmrGetlibffmt(classloc(lib.get(), code), 127, 0, 0, def, owned));
  std::unique_ptr<rdeftype> heldlocals(owned ? def : nullptr);
  def->getname(1, name);
  EXPECT_EQ(text(name), "lv_count");

  handle picture;
  const uchar bytes[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(picture.alloc(sizeof bytes));
  picture.setused(sizeof bytes);
  std::copy(bytes, bytes + sizeof bytes, picture.data());
  EXPECT_TRUE(dmrConvgpict(picture, 0));
  ASSERT_EQ(picture.used(), static_cast<int32_t>(sizeof bytes));
  EXPECT_TRUE(std::equal(bytes, bytes + sizeof bytes, picture.data()));
  picture.alloc(0);
}

// The hooks whose subsystems are not built say plainly that nothing is
// there: no current object, no class behind an item, no report position,
// no sys value, no lookup result.
TEST_F(FileClasses, HooksOfMissingSubsystemsAnswerNothing) {
  locptype loc;
  uchar owned = 1;
  EXPECT_EQ(dmrGetcobj(nullptr, 86, loc, owned), nullptr);
  EXPECT_EQ(owned, 0);
  fmtref ref{reinterpret_cast<tqappfile*>(&loc), 7};
  EXPECT_FALSE(dmrGetitemfref(loc, nullptr, ref, 1));
  EXPECT_EQ(ref.app, nullptr);
  EXPECT_EQ(ref.cls, 0);
  fldval result;
  result.setlong(5);
  EXPECT_FALSE(dmrEvalsys(loc, 11, result));
  str255 file("things", kCsetNative);
  fldval key;
  key.setlong(1);
  EXPECT_EQ(dmrLookup(file, key, 0, result), 2889);
  EXPECT_TRUE(result.isempty());
  valpasstype vp(nullptr, loc, nullptr, 0);
  EXPECT_FALSE(dmrReportpos(nullptr, 1, nullptr, 610, 0, 0, vp, result));
  EXPECT_FALSE(listcrbsizes());
  EXPECT_EQ(instvarschanged(loc, kDmrInstVars, 0), 1);
}

}  // namespace
}  // namespace libtest
