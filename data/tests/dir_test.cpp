// The slot directory and the index directory: the bootstrap of a new data
// file (golden images), slot creation, finding, iterating, describing,
// renaming, the unique-lock switch, deletion (with failing writes), dropping
// indexes, damaged directories, and a whole round trip through the file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/util/encodings.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/slotdir.h"
#include "data/tests/dir_golden.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/locale.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

// ---------------------------------------------------------------------------
// Files

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writefile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file's bytes as text: its size, then one line per 16-byte row that is
// not all zero ("block:offset" and the bytes in hex). Golden images are
// kept in this form.
std::string dump(const std::string& bytes) {
  std::string out = "size " + std::to_string(bytes.size()) + "\n";
  char line[80];
  for (size_t row = 0; row < bytes.size(); row += 16) {
    bool zero = true;
    for (size_t i = row; i < row + 16 && i < bytes.size(); ++i) zero = zero && bytes[i] == 0;
    if (zero) continue;
    std::snprintf(line, sizeof line, "%zu:%03zu", row / 512, row % 512);
    out += line;
    for (size_t i = row; i < row + 16 && i < bytes.size(); ++i) {
      std::snprintf(line, sizeof line, " %02x", static_cast<unsigned>(static_cast<uchar>(bytes[i])));
      out += line;
    }
    out += "\n";
  }
  return out;
}

// The bytes of a file kept in the form of dump().
std::string undump(const std::string& text) {
  std::istringstream in(text);
  std::string word;
  size_t size = 0;
  in >> word >> size;
  std::string out(size, '\0');
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    size_t block = 0, offset = 0;
    char colon = 0;
    std::istringstream row(line);
    if (!(row >> block >> colon >> offset)) continue;
    size_t at = block * 512 + offset;
    unsigned byte = 0;
    while (row >> std::hex >> byte && at < out.size()) out[at++] = static_cast<char>(byte);
  }
  return out;
}

// The fixed clock of every test: files written at the same time are the
// same bytes.
const systemtime kClock{2024, 5, 17, 9, 30, 15};

// ---------------------------------------------------------------------------
// The announcements

struct recorder : slotdirwatch {
  std::vector<std::string> calls;
  void callbrowser(const str255& method, fldval* p1, fldval* p2, fldval* p3, fldval*) override {
    std::string s(method.view());
    for (fldval* p : {p1, p2, p3}) {
      if (!p || p->gettype() == fftNone) continue;
      str255 t;
      p->getchar(t, 0);
      s += " " + std::string(t.view());
    }
    calls.push_back(s);
  }
  void newSlot(tqdbase*, int32_t slot) override { calls.push_back("newSlot " + std::to_string(slot)); }
  void setSlotName(tqdbase*, int32_t slot) override { calls.push_back("setSlotName " + std::to_string(slot)); }
  void setUniqueLock(tqdbase*, int32_t slot) override { calls.push_back("setUniqueLock " + std::to_string(slot)); }
  void deleteSlots(tqdbase*, int32_t* list) override {
    std::string s = "deleteSlots";
    for (int32_t i = 1; i <= list[0]; ++i) s += " " + std::to_string(list[i]);
    calls.push_back(s);
  }
};

// ---------------------------------------------------------------------------
// Record definitions

finfotype ftype(ffttype t, int32_t length = 0, short sub = 0) {
  finfotype f;
  f.type = t;
  f.subtype = sub;
  f.length = length;
  return f;
}

void addfield(rdeftype& d, short n, const char* name, const finfotype& f) {
  d.setname(n, str255(name, kCsetNative));
  d.setfinfo(n, f);
}

// customers: name (indexed), city; one index on name.
rdeftype* customersdef() {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  addfield(*d, 1, "name", ftype(kCharacter, 30));
  addfield(*d, 2, "city", ftype(kCharacter, 20));
  addfield(*d, 3, "code", ftype(kInteger));
  d->setind(1, 1, 0, 0, 0, 0, 0);
  d->setindname(1, str255("byname", kCsetNative));
  d->buildnameind();
  return d;
}

// orders: item, amount; connected to customers; one index on amount.
rdeftype* ordersdef() {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  addfield(*d, 1, "item", ftype(kCharacter, 40));
  addfield(*d, 2, "amount", ftype(kInteger));
  d->setind(1, 2, 0, 0, 0, 0, 0);
  d->setconnection(str255("customers", kCsetNative), 1);
  d->buildnameind();
  return d;
}

// wide: fields columns of long names, one index of a long name; its stored
// form is longer than a record keeps inline. The names go to names.
rdeftype* widedef(short fields, std::vector<std::string>& names) {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  names.clear();
  for (short n = 1; n <= fields; ++n) {
    names.push_back("a_rather_long_column_name_" + std::to_string(n));
    addfield(*d, n, names.back().c_str(), ftype(kCharacter, 40));
  }
  d->setind(1, 1, 0, 0, 0, 0, 0);
  d->setindname(1, str255("an_index_with_a_long_name_too", kCsetNative));
  d->buildnameind();
  return d;
}

// ---------------------------------------------------------------------------
// The fixture: a data file in a folder of its own

struct customer;

class DirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = maketempdir("dirtest");
    ASSERT_FALSE(folder.empty());
    path = folder + "/data.df";
    setSystemTimeOverride(&kClock);
    ASSERT_EQ(dmConnect(client), 0);
    previous = setslotdirwatch(&watch);
  }
  void TearDown() override {
    qfile::clearfault();
    close();
    delete tr;
    tr = nullptr;
    if (client) dmDisconnect(client);
    setslotdirwatch(previous);
    setSystemTimeOverride(nullptr);
    std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }

  str255 filename() const { return str255(path.c_str(), kCsetPlatform); }

  short create() { return dmCreateDbase(client, filename(), filevref_struct{}, 0, 0, nullptr); }

  short open(uchar readonly = 0) {
    short e = gman->adddbase(client, db, filename(), filevref_struct{}, 0, readonly, 0, nullptr);
    if (!e) {
      delete tr;
      tr = new tqtrans(gman, client, nullptr, nullptr);
    }
    return e;
  }

  void close() {
    if (db) gman->deldbase(db, 0);
    db = nullptr;
  }

  // A new file, open.
  void fresh() {
    ASSERT_EQ(create(), 0);
    ASSERT_EQ(open(), 0);
    ASSERT_NE(db, nullptr);
  }

  tqslot* make(const char* name, rdeftype* def, uchar ignorecase = 0, int32_t number = 0) {
    str255 n(name, kCsetNative);
    tqslot* s = db->newslot(tr, n, def, ignorecase, number);
    delete def;
    return s;
  }

  // Resolves a slot's connections (in a started transaction, which finds
  // the parent slots by name).
  void resolve(tqslot* s) {
    ASSERT_EQ(tr->start(1), 0);
    EXPECT_TRUE(s->checkconns(tr, locptype{}));
    EXPECT_EQ(tr->finish(1, 0, 0), 0);
  }

  // Runs a change on the file made anew from its bytes, opened, with write
  // n failing (and every later one when sticky): the change's answer.
  int16_t withfault(const std::string& bytes, int32_t n, uchar sticky, const std::function<int16_t()>& change) {
    writefile(path, bytes);
    if (const short e = open()) {
      ADD_FAILURE() << "the file does not open: " << e;
      return e;
    }
    qfilefault fault;
    fault.failat = n;
    fault.sticky = sticky;
    qfile::setfault(fault);
    const int16_t code = change();
    qfile::clearfault();
    return code;
  }

  // The writes a clean run of a change makes on the file made anew from its
  // bytes, opened; the file stays open for a look at what the change left.
  int32_t cleanwrites(const std::string& bytes, const std::function<int16_t()>& change) {
    writefile(path, bytes);
    if (const short e = open()) {
      ADD_FAILURE() << "the file does not open: " << e;
      return 0;
    }
    qfile::setfault(qfilefault{});
    EXPECT_EQ(change(), 0);
    const int32_t writes = qfile::writecount();
    qfile::clearfault();
    return writes;
  }

  // The change run by withfault for every write n of the writes a clean run
  // makes, failing once and then for good: each time the failure is
  // reported, and look(sticky) is shown the file as the change left it.
  void everyfault(const std::string& bytes, int32_t writes, const std::function<int16_t()>& change,
                  const std::function<void(uchar sticky)>& look) {
    ASSERT_GT(writes, 0);
    for (uchar sticky = 0; sticky <= 1; ++sticky)
      for (int32_t n = 1; n <= writes; ++n) {
        SCOPED_TRACE(testing::Message() << "write " << n << (sticky ? " and later" : "") << " of " << writes);
        EXPECT_NE(withfault(bytes, n, sticky, change), 0);
        ASSERT_NE(db, nullptr);
        tr->clearerr();
        look(sticky);
        close();
        if (HasFailure()) return;
      }
  }

  // The slot numbers nextslot gives, in order.
  std::vector<int32_t> walk() {
    std::vector<int32_t> out;
    int32_t n = 0;
    while (db->nextslot(tr, n) && out.size() < 100) out.push_back(n);
    EXPECT_EQ(n, 0);
    return out;
  }

  // The numbers of the index directory records that belong to a slot.
  std::vector<int32_t> indexrecords(int32_t slot) {
    std::vector<int32_t> out;
    int16_t r = db->hislot->find(0, tr, db->hicrb, kIndexIdxSeq, 1, nullptr, 0);
    while (r == 0 && out.size() < 1000) {
      if (db->hicrb->getlong(kHI2) == slot) out.push_back(db->hicrb->getsfval(-1));
      r = db->hislot->find(2, tr, db->hicrb, kIndexIdxSeq, 1, nullptr, 0);
    }
    return out;
  }

  // A new file, closed, whose first slot, customers (513), holds n records
  // (record i named "name" + (i * 37 mod n), with code i, in all), beside a
  // second slot of the definition given.
  void fillcustomers(int n, const char* other, rdeftype* otherdef, std::vector<customer>& all);

  std::string folder, path;
  tqclient* client = nullptr;
  tqdbase* db = nullptr;
  tqtrans* tr = nullptr;
  recorder watch;
  slotdirwatch* previous = nullptr;
};

// ---------------------------------------------------------------------------
// The bootstrap

TEST_F(DirTest, NewFileHoldsBothDirectoriesAndTheirIndexes) {
  fresh();
  // Header pointers to the two directory records and to 0x4002's record.
  EXPECT_NE(db->hsptr().segment, 0);
  EXPECT_NE(db->hiptr().segment, 0);
  EXPECT_NE(db->hiindptr().segment, 0);
  ASSERT_NE(db->hsslot, nullptr);
  ASSERT_NE(db->hislot, nullptr);
  EXPECT_EQ(db->hsslot->number(), kSlotDirNumber);
  EXPECT_EQ(db->hislot->number(), kIndexDirNumber);
  EXPECT_TRUE(db->hsslot->issystem());
  EXPECT_EQ(db->hsslot->lastseq(), kSlotDirCounter);
  EXPECT_EQ(db->hislot->lastseq(), kIndexDirCounter);

  // The system indexes, each found through itself.
  std::vector<int32_t> hs, hi;
  for (tqindex* i = db->hsslot->indexes(); i; i = i->next()) hs.push_back(i->number());
  for (tqindex* i = db->hislot->indexes(); i; i = i->next()) hi.push_back(i->number());
  EXPECT_EQ(hs, (std::vector<int32_t>{kSlotIdxSeq, kSlotIdxName}));
  EXPECT_EQ(hi, (std::vector<int32_t>{kIndexIdxSeq, kIndexIdxSlot}));
  EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258}));
  EXPECT_EQ(indexrecords(kIndexDirNumber), (std::vector<int32_t>{kIndexIdxSeq, kIndexIdxSlot}));
  EXPECT_EQ(indexrecords(kSlotDirNumber), (std::vector<int32_t>{kSlotIdxSeq, kSlotIdxName}));

  str255 n1, n2;
  rstr(kResSlotDirName, n1, kCsetNative);
  db->getslotname(tr, 257, n2);
  EXPECT_EQ(n1.compare(n2), 0);
  EXPECT_TRUE(db->slotIssystem(tr, 258));
  int32_t number = 0;
  rstr(kResIndexDirName, n1, kCsetNative);
  EXPECT_TRUE(db->findslot(tr, n1, number));
  EXPECT_EQ(number, 258);
  EXPECT_EQ(tr->geterr(), 0);
}

TEST_F(DirTest, ReopenedFileFindsItsDirectories) {
  fresh();
  close();
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258}));
  EXPECT_EQ(db->hislot->lastseq(), kIndexDirCounter);
  EXPECT_EQ(db->hsslot->lastseq(), kSlotDirCounter);
  str255 name;
  db->getslotname(tr, 258, name);
  EXPECT_FALSE(name.empty());
}

// ---------------------------------------------------------------------------
// Creating and finding slots

TEST_F(DirTest, SlotsAndIndexesAreNumberedFromTheirFirstUserNumbers) {
  fresh();
  tqslot* c = make("customers", customersdef());
  ASSERT_NE(c, nullptr) << tr->geterr();
  EXPECT_EQ(c->number(), kFirstUserSlot);
  std::vector<int32_t> idx;
  for (tqindex* i = c->indexes(); i; i = i->next()) idx.push_back(i->number());
  // The sequence index first, then the definition's index on name.
  EXPECT_EQ(idx, (std::vector<int32_t>{kFirstUserIndex, kFirstUserIndex + 1}));
  tqslot* o = make("orders", ordersdef());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->number(), kFirstUserSlot + 1);
  idx.clear();
  for (tqindex* i = o->indexes(); i; i = i->next()) idx.push_back(i->number());
  // Sequence, the connection's index, the definition's index.
  EXPECT_EQ(idx, (std::vector<int32_t>{kFirstUserIndex + 2, kFirstUserIndex + 3, kFirstUserIndex + 4}));
  EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258, 513, 514}));
  EXPECT_EQ(indexrecords(513), (std::vector<int32_t>{16641, 16642}));
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"$v4_newslot", "newSlot 513", "$v4_newslot", "newSlot 514"}));
}

TEST_F(DirTest, AnExistingNameGivesTheExistingSlot) {
  fresh();
  tqslot* c = make("customers", customersdef());
  ASSERT_NE(c, nullptr);
  struct {
    const char* name;
    uchar ignorecase;
    bool same;
  } cases[] = {{"customers", 0, true}, {"CUSTOMERS", 1, true}, {"Customers", 0, false}};
  for (auto& k : cases) {
    watch.calls.clear();
    tqslot* again = make(k.name, customersdef(), k.ignorecase);
    ASSERT_NE(again, nullptr) << k.name;
    EXPECT_EQ(again == c, k.same) << k.name;
    // The announcements follow in either case.
    EXPECT_EQ(watch.calls.size(), 2u) << k.name;
  }
  EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258, 513, 514}));
  // The same lookups through the file, without slot objects in use.
  close();
  ASSERT_EQ(open(), 0);
  str255 name("CUSTOMERS", kCsetNative);
  tqslot* s = db->getslot(tr, name, 1, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->number(), 513);
  EXPECT_EQ(db->getslot(tr, name, 1, 0), nullptr);
  str255 other("Customers", kCsetNative);
  s = db->getslot(tr, other, 1, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->number(), 514);
  EXPECT_EQ(db->getslot(tr, 514, 0), s);  // in use now
  EXPECT_EQ(db->getslot(tr, 600, 1), nullptr);
}

TEST_F(DirTest, NamesThatShareTheIndexedPrefixAreTold) {
  // The name index holds 32 characters: names that differ only after them
  // lie side by side in it and each is still found.
  fresh();
  const std::string base(32, 'a');
  ASSERT_NE(make((base + "x").c_str(), customersdef()), nullptr);
  ASSERT_NE(make((base + "y").c_str(), customersdef()), nullptr);
  ASSERT_NE(make((base + "z").c_str(), customersdef()), nullptr);
  close();
  ASSERT_EQ(open(), 0);
  for (const char* tail : {"z", "y", "x"}) {
    str255 name((base + tail).c_str(), kCsetNative);
    int32_t number = 0;
    EXPECT_TRUE(db->findslot(tr, name, number)) << tail;
    tqslot* s = db->getslot(tr, name, 1, 0);
    ASSERT_NE(s, nullptr) << tail;
    EXPECT_EQ(s->number(), number);
  }
  EXPECT_EQ(walk().size(), 5u);
}

TEST_F(DirTest, CreatingWithAGivenNumberTakesIt) {
  fresh();
  tqslot* s = make("fixed", customersdef(), 0, 700);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->number(), 700);
  EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258, 700}));
}


TEST_F(DirTest, ARecordDefinitionStoredApartFromItsRecordSurvives) {
  // A definition whose stored form is longer than a record keeps inline
  // goes to a chain of its own, written through the directory row's
  // transaction (the open's is gone by then).
  fresh();
  std::vector<std::string> names;
  tqslot* s = make("wide", widedef(12, names));
  ASSERT_NE(s, nullptr) << tr->geterr();
  EXPECT_EQ(db->setslotname(tr, s->number(), str255("wider", kCsetNative)), 0);
  close();
  ASSERT_EQ(open(), 0);
  rdeftype* def = nullptr;
  db->getslotffmt(tr, kFirstUserSlot, def);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->fldcnt(), 12);
  for (short n = 1; n <= 12 && n <= def->fldcnt(); ++n) {
    str255 got;
    def->getname(n, got);
    EXPECT_EQ(std::string(got.view()), names[static_cast<size_t>(n - 1)]) << n;
  }
  delete def;
  str255 name("wider", kCsetNative);
  EXPECT_NE(db->getslot(tr, name, 1, 0), nullptr);
}

// A definition stored apart from its directory record (a long one, and the
// index directory's own) is kept by the bytes of its chain as one held
// inline is:
// the questions about its slot find it there instead of decoding it again,
// a changed definition is found by its new bytes, and a chain that cannot
// be read whole is left to the row, which answers as it ever did.
TEST_F(DirTest, ADefinitionStoredApartIsKeptByTheBytesOfItsChain) {
  fresh();
  std::vector<std::string> names;
  ASSERT_NE(make("wide", widedef(12, names)), nullptr);
  auto fieldsof = [&](int32_t n) {
    str255 name;
    int32_t fields = 0, records, average, maximum, blocks;
    uchar system, unique;
    db->getslotinfo(tr, n, name, fields, records, average, maximum, blocks, system, unique);
    return fields;
  };
  dropkeptslotdefs();
  // The index directory's own definition is stored apart, the slot
  // directory's is held in its record.
  struct asked {
    int32_t slot;
    int32_t fields;
    bool apart;
  };
  for (const asked& a : {asked{kFirstUserSlot, 12, true}, asked{kIndexDirNumber, kHIcount, true},
                         asked{kSlotDirNumber, kHScount, false}}) {
    const int32_t slot = a.slot, fields = a.fields;
    SCOPED_TRACE(slot);
    EXPECT_EQ(fieldsof(slot), fields);
    dfttype t = 0;
    ownedhandle bytes;
    EXPECT_EQ(db->hscrb->readapart(kHS6, t, bytes.h), a.apart);
    if (a.apart) {
      EXPECT_EQ(t, dftRecordDefinition);
    }
    rdeftype* kept = keptslotdef(db->hscrb);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->fldcnt(), fields);
    fieldsof(slot == kSlotDirNumber ? kIndexDirNumber : kSlotDirNumber);
    EXPECT_EQ(fieldsof(slot), fields);
    EXPECT_EQ(keptslotdef(db->hscrb), kept);
  }
  rdeftype* def = nullptr;
  db->getslotffmt(tr, kFirstUserSlot, def);
  ASSERT_NE(def, nullptr);
  str255 got;
  def->getname(12, got);
  EXPECT_EQ(std::string(got.view()), names[11]);
  delete def;

  // The definition stored anew, with a column more.
  {
    tqtrans w(gman, client, nullptr, nullptr);
    ASSERT_EQ(w.start(1), 0);
    ASSERT_EQ(fieldsof(kFirstUserSlot), 12);
    fldval v;
    v.setrdef(widedef(13, names), 1);
    db->hscrb->settrans(&w);
    db->hscrb->putfval(kHS6, v);
    ASSERT_EQ(db->hsslot->simpleupdate(&w, db->hscrb, 0), 0);
    ASSERT_EQ(w.finish(1, 0, 0), 0);
    db->hscrb->settrans(tr);
  }
  EXPECT_EQ(fieldsof(kFirstUserSlot), 13);
  ASSERT_NE(keptslotdef(db->hscrb), nullptr);
  EXPECT_EQ(keptslotdef(db->hscrb)->fldcnt(), 13);

  // The chain's first block zeroed: no definition is kept, the slot has no
  // fields, and the damage met is left pending.
  ASSERT_EQ(fieldsof(kFirstUserSlot), 13);
  const crbfld* f = db->hscrb->fld(kHS6);
  ASSERT_NE(f, nullptr);
  filptr chain;
  ctofptrC(db->wideptrs(), db->hscrb->recbytes() + f->itemoffset + 1, chain);
  ASSERT_GT(chain.block, 0);
  ASSERT_NE(chain.block, db->hscrb->currpos().block);  // the record itself stays readable
  close();
  std::string bytes = readfile(path);
  ASSERT_GT(bytes.size(), static_cast<size_t>(chain.block + 1) * 512);
  std::fill_n(bytes.begin() + chain.block * 512, 510, '\0');
  writefile(path, bytes);
  ASSERT_EQ(open(), 0);
  dropkeptslotdefs();
  EXPECT_EQ(fieldsof(kFirstUserSlot), 0);
  EXPECT_EQ(keptslotdef(db->hscrb), nullptr);
  EXPECT_NE(tr->geterr(), 0);
}

// ---------------------------------------------------------------------------
// Descriptions

TEST_F(DirTest, SlotInfoDescribesTheSlot) {
  fresh();
  tqslot* c = make("customers", customersdef());
  ASSERT_NE(c, nullptr);
  str255 name;
  int32_t fields, records, average, maximum, blocks;
  uchar system, unique;
  db->getslotinfo(tr, 513, name, fields, records, average, maximum, blocks, system, unique);
  EXPECT_EQ(std::string(name.view()), "customers");
  EXPECT_EQ(fields, 3);
  EXPECT_EQ(records, 0);
  EXPECT_EQ(system, 0);
  EXPECT_EQ(unique, 0);
  EXPECT_GE(blocks, 2);  // the index roots

  db->getslotinfo(tr, 999, name, fields, records, average, maximum, blocks, system, unique);
  EXPECT_TRUE(name.empty());
  EXPECT_EQ(fields + records + average + maximum + blocks + system + unique, 0);

  db->getslotinfo(tr, 257, name, fields, records, average, maximum, blocks, system, unique);
  EXPECT_EQ(system, 1);
  EXPECT_EQ(fields, kHScount);
  EXPECT_EQ(records, 3);  // 257, 258 and 513
  EXPECT_GE(maximum, average);

  rdeftype* def = nullptr;
  db->getslotffmt(tr, 513, def);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->fldcnt(), 3);
  delete def;
  db->getslotffmt(tr, 999, def);
  EXPECT_EQ(def, nullptr);

  // The definitions the questions keep by their bytes, dropped, are
  // decoded again for the next question, which answers as before.
  dropkeptslotdefs();
  db->getslotinfo(tr, 513, name, fields, records, average, maximum, blocks, system, unique);
  EXPECT_EQ(std::string(name.view()), "customers");
  EXPECT_EQ(fields, 3);
  db->getslotffmt(tr, 513, def);
  ASSERT_NE(def, nullptr);
  str255 field;
  def->getname(1, field);
  EXPECT_EQ(std::string(field.view()), "name");
  delete def;
}

// The block count a slot's information answers adds the slot's stored count,
// its lock block and each index's stored count: counts a damaged record
// holds at any value add up to at most the largest count, never past it.
TEST_F(DirTest, SlotInfoBlocksStopAtTheLargestCount) {
  fresh();
  tqslot* c = make("customers", customersdef());
  ASSERT_NE(c, nullptr);
  str255 name;
  int32_t fields, records, average, maximum, blocks;
  uchar system, unique;
  // The stored count and lock block of the slot's directory record.
  auto store = [&](int32_t count, bool lockblock) {
    tqtrans w(gman, client, nullptr, nullptr);
    ASSERT_EQ(w.start(1), 0);
    ASSERT_TRUE(c->readslot(&w, 1, 1));
    crbtype* hs = db->hscrb;
    fldval v;
    hs->getfval(kHS5, 127, 255, v);
    xslotinfo info;
    info.fromval(v);
    info.setlong(xslotinfo::kBlocks, count);
    const filptr at = lockblock ? filptr{1, 0, 3} : filptr{};
    uchar* p = info.b + xslotinfo::kLockBlock;
    cfmfptrC(db->wideptrs(), at, p);
    info.toval(v);
    hs->putfval(kHS5, v);
    ASSERT_EQ(db->hsslot->simpleupdate(&w, hs, 0), 0);
    ASSERT_EQ(w.finish(1, 0, 0), 0);
  };
  store(0, false);
  db->getslotinfo(tr, 513, name, fields, records, average, maximum, blocks, system, unique);
  const int32_t indexes = blocks;
  ASSERT_GE(indexes, 2);  // the index roots
  struct stored {
    int32_t count;
    bool lockblock;
    int32_t answer;
  };
  for (const stored& s : {stored{10, false, 10 + indexes}, stored{10, true, 11 + indexes},
                          stored{INT32_MAX - indexes, false, INT32_MAX}, stored{INT32_MAX - 1, false, INT32_MAX},
                          stored{INT32_MAX, true, INT32_MAX}}) {
    SCOPED_TRACE(testing::Message() << s.count << (s.lockblock ? " and a lock block" : ""));
    store(s.count, s.lockblock);
    db->getslotinfo(tr, 513, name, fields, records, average, maximum, blocks, system, unique);
    EXPECT_EQ(blocks, s.answer);
    EXPECT_EQ(std::string(name.view()), "customers");
  }
}

// Definitions held over the drops stay where they are, found by their bytes;
// the definitions of other bytes pass through the other places, and with
// every place held they are read from their records. Every question answers
// as without the holds.
TEST_F(DirTest, HeldDefinitionsOutlastTheDropsAndLeaveTheOtherPlacesToOtherBytes) {
  fresh();
  // Slot 513 + k has k + 1 columns: six definitions of different bytes.
  for (short k = 0; k < 6; ++k) {
    short err = 0;
    rdeftype* d = new rdeftype(err);
    for (short c = 1; c <= k + 1; ++c) addfield(*d, c, ("c" + std::to_string(c)).c_str(), ftype(kCharacter, 10));
    ASSERT_NE(make(("s" + std::to_string(k)).c_str(), d), nullptr);
  }
  auto fieldsof = [&](int32_t n) {
    str255 name;
    int32_t fields = 0, records, average, maximum, blocks;
    uchar system, unique;
    db->getslotinfo(tr, n, name, fields, records, average, maximum, blocks, system, unique);
    return fields;
  };
  // The definition kept for a slot's directory record, which the question
  // leaves the row on.
  auto keptof = [&](int32_t n) {
    fieldsof(n);
    return keptslotdef(db->hscrb);
  };
  dropkeptslotdefs();
  rdeftype* first = keptof(513);
  rdeftype* second = keptof(514);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  holdkeptslotdefs();
  dropkeptslotdefs();
  EXPECT_EQ(keptof(513), first);
  for (int32_t n = 515; n <= 518; ++n) EXPECT_EQ(fieldsof(n), n - 512) << n;
  EXPECT_EQ(keptof(513), first);
  EXPECT_EQ(keptof(514), second);
  EXPECT_EQ(fieldsof(513), 1);
  EXPECT_EQ(fieldsof(514), 2);

  fieldsof(515);
  fieldsof(516);
  holdkeptslotdefs();
  EXPECT_EQ(keptof(517), nullptr);
  EXPECT_EQ(fieldsof(517), 5);
  EXPECT_EQ(keptof(516)->fldcnt(), 4);

  // Once the holds end, a drop frees them with the rest.
  holdkeptslotdefs(false);
  dropkeptslotdefs();
  for (int32_t n = 513; n <= 518; ++n) EXPECT_EQ(fieldsof(n), n - 512) << n;
  EXPECT_NE(keptof(518), nullptr);
  dropkeptslotdefs();
}

// A question about a slot finds its directory record, and a walk finds the
// record it stands on again before each step; a find that would end where
// the row already stands is not made again. The walk and every question
// between its steps answer as on a row that was never left there.
TEST_F(DirTest, QuestionsBetweenTheStepsOfAWalkLeaveTheWalkAsItWas) {
  fresh();
  ASSERT_NE(make("customers", customersdef()), nullptr);
  ASSERT_NE(make("orders", ordersdef()), nullptr);
  ASSERT_NE(make("notes", customersdef()), nullptr);
  const std::map<int32_t, std::string> names{{257, ""}, {258, ""}, {513, "customers"}, {514, "orders"},
                                             {515, "notes"}};
  str255 slotdir, indexdir;
  db->getslotname(tr, 257, slotdir);
  db->getslotname(tr, 258, indexdir);
  ASSERT_FALSE(slotdir.empty());
  ASSERT_FALSE(indexdir.empty());
  auto nameof = [&](int32_t n) {
    str255 name;
    db->getslotname(tr, n, name);
    return std::string(name.view());
  };
  const struct {
    const char* what;
    std::function<void(int32_t)> ask;  // asked after the walk reached n
  } between[] = {
      {"nothing", [](int32_t) {}},
      {"the same slot's name twice", [&](int32_t n) {
         if (n > 258) {
           EXPECT_EQ(nameof(n), names.at(n));
         }
         if (n > 258) {
           EXPECT_EQ(nameof(n), names.at(n));
         }
       }},
      {"the same slot's information", [&](int32_t n) {
         str255 name;
         int32_t fields, records, average, maximum, blocks;
         uchar system, unique;
         db->getslotinfo(tr, n, name, fields, records, average, maximum, blocks, system, unique);
         EXPECT_EQ(system, n < 513 ? 1 : 0) << n;
         if (n > 258) {
           EXPECT_EQ(std::string(name.view()), names.at(n));
         }
       }},
      {"the next slot, then this one again", [&](int32_t n) {
         const auto next = names.upper_bound(n);
         if (next != names.end() && next->first > 258) {
           EXPECT_EQ(nameof(next->first), next->second);
         }
         if (n > 258) {
           EXPECT_EQ(nameof(n), names.at(n));
         }
       }},
      {"the first slot by name", [&](int32_t) {
         int32_t number = 0;
         EXPECT_TRUE(db->findslot(tr, str255("customers", kCsetNative), number));
         EXPECT_EQ(number, 513);
       }},
      {"a slot that does not exist", [&](int32_t) { EXPECT_EQ(nameof(600), ""); }},
      {"the index names", [&](int32_t) {
         str255 text;
         db->getindexname(tr, kFirstUserIndex, text);
         EXPECT_FALSE(text.empty());
       }},
  };
  for (const auto& b : between) {
    SCOPED_TRACE(b.what);
    std::vector<int32_t> got;
    int32_t n = 0;
    while (db->nextslot(tr, n) && got.size() < 20) {
      got.push_back(n);
      b.ask(n);
    }
    EXPECT_EQ(got, (std::vector<int32_t>{257, 258, 513, 514, 515}));
    EXPECT_EQ(tr->geterr(), 0);
  }
}

// What another transaction changed and then threw away is gone for a
// question asked after it, also when the question before it was about the
// same slot and saw the change: the session answers what the file holds,
// as the file opened again does. (A deletion's steps reach the disk one by
// one, so the slot it deleted stays deleted.)
TEST_F(DirTest, AQuestionAfterAThrownAwayChangeAnswersWhatTheFileHolds) {
  auto nameof = [&](int32_t n) {
    str255 name;
    db->getslotname(tr, n, name);
    return std::string(name.view());
  };
  auto state = [&] {
    std::vector<std::string> out;
    int32_t n = 0;
    while (db->nextslot(tr, n) && out.size() < 20) out.push_back(std::to_string(n) + " " + nameof(n));
    out.push_back(nameof(513));
    out.push_back(nameof(514));
    return out;
  };
  int32_t list[] = {1, 514};
  const struct {
    const char* what;
    std::function<int16_t(tqtrans*)> change;
    std::string seen513, seen514;  // while the change is open
    std::string after514;
  } changes[] = {
      {"a rename", [&](tqtrans* t) { return db->setslotname(t, 513, str255("clients", kCsetNative)); }, "clients",
       "orders", "orders"},
      {"a deletion", [&](tqtrans* t) { return db->deleteslots(t, list); }, "customers", "", ""},
  };
  int file = 0;
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    path = folder + "/thrown" + std::to_string(++file) + ".df";
    fresh();
    ASSERT_NE(make("customers", customersdef()), nullptr);
    ASSERT_NE(make("orders", ordersdef()), nullptr);
    tqtrans other(gman, client, nullptr, nullptr);
    EXPECT_EQ(nameof(513), "customers");
    EXPECT_EQ(nameof(514), "orders");
    ASSERT_EQ(other.start(1), 0);
    ASSERT_EQ(c.change(&other), 0);
    EXPECT_EQ(nameof(513), c.seen513);
    EXPECT_EQ(nameof(514), c.seen514);
    EXPECT_EQ(nameof(513), c.seen513);
    other.seterr(kErrSlotMissing, 1);
    EXPECT_NE(other.finish(1, 0, 0), 0);
    EXPECT_EQ(nameof(513), "customers");
    EXPECT_EQ(nameof(514), c.after514);
    const auto session = state();
    close();
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(state(), session);
    close();
  }
}

TEST_F(DirTest, IndexNamesListTheirColumns) {
  fresh();
  ASSERT_NE(make("customers", customersdef()), nullptr);
  tqslot* o = make("orders", ordersdef());
  ASSERT_NE(o, nullptr);
  resolve(o);
  str255 seq, conn;
  rstr(kResSeqColumn, seq);
  rstr(kResConnColumn, conn);
  conn.insertstr(str255("customers", kCsetNative));
  struct {
    int32_t index;
    std::string text;
  } cases[] = {
      {16641, "(" + std::string(seq.view()) + ")"},   // the sequence alone
      {16642, "(name)"},                               // name, sequence: the sequence is not named
      {16644, "(" + std::string(conn.view()) + ")"},  // the connection to customers
      {16645, "(amount)"},
      {kSlotIdxName, "(HS2)"},
      {99999, ""},
  };
  for (auto& k : cases) {
    str255 text;
    db->getindexname(tr, k.index, text);
    EXPECT_EQ(std::string(text.view()), k.text) << k.index;
  }
}

// ---------------------------------------------------------------------------
// Renaming and the unique-lock switch

TEST_F(DirTest, RenamingChangesTheNameEverywhere) {
  fresh();
  tqslot* c = make("customers", customersdef());
  ASSERT_NE(c, nullptr);
  watch.calls.clear();
  EXPECT_EQ(db->setslotname(tr, 513, str255("clients", kCsetNative)), 0);
  EXPECT_EQ(std::string(c->name().view()), "clients");
  // Renaming to its own name changes nothing and is still announced.
  EXPECT_EQ(db->setslotname(tr, 513, str255("clients", kCsetNative)), 0);
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"$v4_slotnamechange 513 customers clients", "setSlotName 513",
                                                   "$v4_slotnamechange 513 clients clients", "setSlotName 513"}));
  struct {
    int32_t number;
    int16_t code;
  } refused[] = {{257, kErrSystemSlotChange}, {258, kErrSystemSlotChange}, {600, kErrSlotMissing}};
  for (auto& k : refused) EXPECT_EQ(db->setslotname(tr, k.number, str255("x", kCsetNative)), k.code) << k.number;
  close();
  ASSERT_EQ(open(), 0);
  str255 oldname("customers", kCsetNative), newname("clients", kCsetNative);
  EXPECT_EQ(db->getslot(tr, oldname, 1, 0), nullptr);
  tqslot* s = db->getslot(tr, newname, 1, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->number(), 513);
  close();
  ASSERT_EQ(open(1), 0);
  EXPECT_EQ(db->setslotname(tr, 513, oldname), kErrReadOnlyFile);
  EXPECT_EQ(db->setuniquelock(tr, 513, 1), kErrReadOnlyFile);
  EXPECT_EQ(db->dropindexes(tr, 513), kErrReadOnlyFile);
  int32_t list[] = {1, 513};
  EXPECT_EQ(db->deleteslots(tr, list), kErrReadOnlyFile);
  int32_t blocked = -1, blocking = -1;
  EXPECT_EQ(db->candeleteslots(tr, list, blocked, blocking), 0);  // nothing is checked
}

TEST_F(DirTest, TheUniqueLockModeIsKeptInTheSlotInformation) {
  fresh();
  tqslot* c = make("customers", customersdef());
  ASSERT_NE(c, nullptr);
  watch.calls.clear();
  EXPECT_EQ(db->setuniquelock(tr, 513, 7), 0);  // any non-zero mode is 1
  EXPECT_EQ(c->uniquelocks(), 1);
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"$v4_slotuniquechange 513 customers 1", "setUniqueLock 513"}));
  EXPECT_EQ(db->setuniquelock(tr, 257, 1), kErrSystemSlotChange);
  EXPECT_EQ(db->setuniquelock(tr, 600, 1), kErrSlotMissing);
  close();
  ASSERT_EQ(open(), 0);
  str255 name;
  int32_t fields, records, average, maximum, blocks;
  uchar system, unique;
  db->getslotinfo(tr, 513, name, fields, records, average, maximum, blocks, system, unique);
  EXPECT_EQ(unique, 1);
  EXPECT_EQ(db->setuniquelock(tr, 513, 0), 0);
  db->getslotinfo(tr, 513, name, fields, records, average, maximum, blocks, system, unique);
  EXPECT_EQ(unique, 0);
}

// ---------------------------------------------------------------------------
// Deleting slots

TEST_F(DirTest, DeletionChecksSystemSlotsUseAndConnections) {
  fresh();
  ASSERT_NE(make("customers", customersdef()), nullptr);
  tqslot* o = make("orders", ordersdef());
  ASSERT_NE(o, nullptr);
  // orders' connection is resolved when its connections are checked; until
  // then the entry is -1 and connects to nothing.
  resolve(o);
  int32_t blocked = 0, blocking = 0;
  int32_t system[] = {2, 513, 257};
  EXPECT_EQ(db->candeleteslots(tr, system, blocked, blocking), kErrSystemSlotDelete);
  int32_t parent[] = {1, 513};
  EXPECT_EQ(db->candeleteslots(tr, parent, blocked, blocking), kErrSlotConnected);
  EXPECT_EQ(blocked, 513);
  EXPECT_EQ(blocking, 514);
  int32_t both[] = {2, 513, 514};
  EXPECT_EQ(db->candeleteslots(tr, both, blocked, blocking), 0);
  EXPECT_EQ(blocked, 0);
  short err = 0;
  crbtype* row = new crbtype(tr, o, err, nullptr);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(db->candeleteslots(tr, both, blocked, blocking), kErrSlotInUse);
  // deleteslots refuses the same slots before it deletes anything.
  EXPECT_EQ(db->deleteslots(tr, both), kErrSlotInUse);
  delete row;
  EXPECT_EQ(db->deleteslots(tr, system), kErrSystemSlotDelete);
  EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258, 513, 514}));
}

TEST_F(DirTest, AConnectionNotYetResolvedStillBlocksTheDeletionOfItsParent) {
  // orders names its parent by name only until its connections are first
  // checked; that check would find the parent by name, so the parent may
  // not go before then either. orders is made first (number 513), so the
  // walk meets it before the parent.
  fresh();
  ASSERT_NE(make("orders", ordersdef()), nullptr);
  ASSERT_NE(make("Customers", customersdef()), nullptr);  // found ignoring case
  ASSERT_NE(make("notes", customersdef()), nullptr);
  close();
  ASSERT_EQ(open(), 0);  // nothing in memory: the check reads the file
  struct {
    std::vector<int32_t> slots;
    int16_t code;
    int32_t blocked, blocking;
  } cases[] = {
      {{514}, kErrSlotConnected, 514, 513},
      {{515, 514}, kErrSlotConnected, 514, 513},
      {{514, 513}, 0, 0, 0},
      {{515}, 0, 0, 0},
      {{513}, 0, 0, 0},
  };
  for (auto& k : cases) {
    std::vector<int32_t> list{static_cast<int32_t>(k.slots.size())};
    list.insert(list.end(), k.slots.begin(), k.slots.end());
    int32_t blocked = -1, blocking = -1;
    EXPECT_EQ(db->candeleteslots(tr, list.data(), blocked, blocking), k.code) << k.slots[0];
    EXPECT_EQ(blocked, k.blocked) << k.slots[0];
    EXPECT_EQ(blocking, k.blocking) << k.slots[0];
  }
}

TEST_F(DirTest, DeletionRemovesTheDirectoryRecords) {
  fresh();
  ASSERT_NE(make("customers", customersdef()), nullptr);
  ASSERT_NE(make("orders", ordersdef()), nullptr);
  ASSERT_NE(make("notes", customersdef()), nullptr);
  watch.calls.clear();
  int32_t list[] = {2, 513, 515};
  EXPECT_EQ(db->deleteslots(tr, list), 0);
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"$v4_slotdeleted 513 customers", "$v4_slotdeleted 515 notes",
                                                   "deleteSlots 513 515"}));
  EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258, 514}));
  EXPECT_TRUE(indexrecords(513).empty());
  EXPECT_TRUE(indexrecords(515).empty());
  EXPECT_EQ(indexrecords(514).size(), 3u);
  EXPECT_EQ(db->getslot(tr, 513, 1), nullptr);
  close();
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258, 514}));
  EXPECT_TRUE(indexrecords(513).empty());
  str255 name("customers", kCsetNative);
  EXPECT_EQ(db->getslot(tr, name, 1, 0), nullptr);
  // A new slot of the old name is a new slot.
  tqslot* again = make("customers", customersdef());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->number(), 516);
}

TEST_F(DirTest, DroppingIndexesKeepsTheSequenceIndex) {
  fresh();
  tqslot* c = make("customers", customersdef());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(db->dropindexes(tr, 600), kErrNoSuchSlot);
  EXPECT_EQ(db->dropindexes(tr, 513), 0);
  for (tqindex* i = c->indexes(); i; i = i->next()) EXPECT_EQ(i->dropped(), i->firstfield() == -1 ? 0 : 1);
  close();
  ASSERT_EQ(open(), 0);
  c = db->getslot(tr, 513, 1);
  ASSERT_NE(c, nullptr);
  int n = 0;
  for (tqindex* i = c->indexes(); i; i = i->next(), ++n) EXPECT_EQ(i->dropped(), i->firstfield() == -1 ? 0 : 1);
  EXPECT_EQ(n, 2);
}

// ---------------------------------------------------------------------------
// Failures while deleting

// Every slot of a file and what the directories say of it: present with
// all its index records, or absent with none.
void checkconsistent(tqdbase* db, tqtrans* tr, const std::vector<int32_t>& slots,
                     const std::map<int32_t, size_t>& indexes) {
  for (int32_t n : slots) {
    str255 name;
    db->getslotname(tr, n, name);
    std::vector<int32_t> recs;
    int16_t r = db->hislot->find(0, tr, db->hicrb, kIndexIdxSeq, 1, nullptr, 0);
    while (r == 0 && recs.size() < 1000) {
      if (db->hicrb->getlong(kHI2) == n) recs.push_back(db->hicrb->getsfval(-1));
      r = db->hislot->find(2, tr, db->hicrb, kIndexIdxSeq, 1, nullptr, 0);
    }
    if (name.empty()) {
      EXPECT_TRUE(recs.empty()) << n << ": a slot gone leaves no index records";
      continue;
    }
    tqslot* s = db->getslot(tr, n, 1);
    ASSERT_NE(s, nullptr) << n;
    size_t count = 0;
    for (tqindex* i = s->indexes(); i; i = i->next()) ++count;
    EXPECT_EQ(count, indexes.at(n)) << n;
    EXPECT_EQ(recs.size(), indexes.at(n)) << n;
  }
}

TEST_F(DirTest, DeletionReportsAFailedWriteAndLeavesAFileThatOpens) {
  // A file of three slots is deleted from again and again, with write n
  // failing (once, or for good as in a crash): a failure is reported, and
  // the file opens afterwards with every slot either whole or gone.
  fresh();
  ASSERT_NE(make("customers", customersdef()), nullptr);
  ASSERT_NE(make("orders", ordersdef()), nullptr);
  ASSERT_NE(make("notes", customersdef()), nullptr);
  close();
  const std::string original = readfile(path);
  const std::map<int32_t, size_t> indexes{{513, 2}, {514, 3}, {515, 2}};

  int32_t list[] = {2, 513, 515};
  const auto deletion = [&] { return db->deleteslots(tr, list); };
  const int32_t writes = cleanwrites(original, deletion);
  close();
  everyfault(original, writes, deletion, [&](uchar) {
    close();
    ASSERT_EQ(open(), 0);
    checkconsistent(db, tr, {513, 514, 515}, indexes);
  });
}

// A slot added or renamed with write n failing (once, or for good as in a
// crash), for every n a clean change makes: the failure is reported, and
// the directory holds the slots as they were or as the change leaves them,
// whole (names found by name, every slot with all its index records), in
// the session and after a reopen.
TEST_F(DirTest, AnAddOrRenameWhoseWriteFailsLeavesTheDirectoryAsBeforeOrAfter) {
  fresh();
  ASSERT_NE(make("customers", customersdef()), nullptr);
  ASSERT_NE(make("orders", ordersdef()), nullptr);
  close();
  const std::string original = readfile(path);
  // Slot numbers with their names, and the index count of each slot.
  using state = std::map<int32_t, std::string>;
  const std::map<int32_t, size_t> indexes{{513, 2}, {514, 3}, {515, 2}};
  const state before{{513, "customers"}, {514, "orders"}};
  const struct change {
    const char* what;
    std::function<int16_t()> run;
    state after;
  } changes[] = {
      {"an add",
       [&]() -> int16_t {
         tr->clearerr();
         if (make("notes", customersdef())) return 0;
         return tr->geterr() ? tr->geterr() : -1;
       },
       {{513, "customers"}, {514, "orders"}, {515, "notes"}}},
      {"a rename", [&] { return db->setslotname(tr, 513, str255("clients", kCsetNative)); },
       {{513, "clients"}, {514, "orders"}}},
  };
  auto directory = [&] {
    state out;
    for (int32_t n : walk()) {
      if (n < 513) continue;  // the directories' own slots
      str255 name;
      db->getslotname(tr, n, name);
      out[n] = std::string(name.view());
    }
    return out;
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.what);
    const int32_t writes = cleanwrites(original, c.run);
    ASSERT_EQ(directory(), c.after);
    close();
    everyfault(original, writes, c.run, [&](uchar sticky) {
      // After a crash (every write from n on failing) only the next open
      // counts.
      for (const bool reopened : {false, true}) {
        if (!reopened && sticky) continue;
        SCOPED_TRACE(reopened ? "reopened" : "in the session");
        if (reopened) {
          close();
          ASSERT_EQ(open(), 0);
        }
        const state now = directory();
        EXPECT_TRUE(now == before || now == c.after) << now.size() << " slots";
        for (const auto& [number, name] : now) {
          int32_t found = 0;
          EXPECT_TRUE(db->findslot(tr, str255(name.c_str(), kCsetNative), found)) << name;
          EXPECT_EQ(found, number) << name;
        }
        checkconsistent(db, tr, {513, 514, 515}, indexes);
      }
    });
    if (HasFailure()) return;
  }
}

// A rename, a switch of the unique-lock mode or a deletion run in the
// caller's started transaction of a shared file that another user has just
// written (so that the change reads its blocks from the disk), with read n
// failing, for every n a clean change reads: a change that fails leaves its
// error pending for the caller, whose finish answers it. The caller's
// transaction then keeps none of a rename or a switch (neither on finishing
// nor after a reopen); a deletion, whose slot reaches the disk in one commit,
// leaves the slot whole or gone (a read that fails after the commit). A
// change that succeeds is kept whole.
TEST_F(DirTest, AChangeThatFailsInTheCallersTransactionIsNotCommittedByIt) {
  fresh();
  ASSERT_NE(make("customers", customersdef()), nullptr);
  ASSERT_NE(make("orders", ordersdef()), nullptr);
  close();
  const std::string original = readfile(path);
  // Each slot's name and unique-lock mode.
  auto directory = [&] {
    std::map<int32_t, std::string> out;
    for (int32_t n : walk()) {
      if (n < kFirstUserSlot) continue;
      str255 name;
      int32_t fields, records, average, maximum, blocks;
      uchar system = 0, unique = 0;
      db->getslotinfo(tr, n, name, fields, records, average, maximum, blocks, system, unique);
      out[n] = std::string(name.view()) + (unique ? " unique" : "");
    }
    return out;
  };
  // The file anew, opened shared, then written by another user: its write
  // count raised on the disk.
  auto openwritten = [&] {
    writefile(path, original);
    if (gman->adddbase(client, db, filename(), filevref_struct{}, 1, 0, 0, nullptr) || !db) return false;
    delete tr;
    tr = new tqtrans(gman, client, nullptr, nullptr);
    std::string bytes = readfile(path);
    uchar* count = reinterpret_cast<uchar*>(bytes.data()) + kHdrWriteCount;
    ctoxlongC(xlongat(count) + 1, count);
    writefile(path, bytes);
    return true;
  };
  using state = std::map<int32_t, std::string>;
  const state before{{513, "customers"}, {514, "orders"}};
  int32_t list[] = {1, 513};
  const state deleted{{514, "orders"}};
  const struct change {
    const char* what;
    std::function<int16_t()> run;
    state after;
    std::vector<state> failed;  // what a failed change may leave
  } changes[] = {
      {"a rename", [&] { return db->setslotname(tr, 513, str255("clients", kCsetNative)); },
       {{513, "clients"}, {514, "orders"}}, {before}},
      {"the unique-lock switch", [&] { return db->setuniquelock(tr, 514, 1); },
       {{513, "customers"}, {514, "orders unique"}}, {before}},
      {"a deletion", [&] { return db->deleteslots(tr, list); }, deleted, {before, deleted}},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(openwritten());
    ASSERT_EQ(tr->start(1), 0);
    qfile::setfault(qfilefault{});
    ASSERT_EQ(c.run(), 0);
    const int32_t reads = qfile::readcount();
    qfile::clearfault();
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
    ASSERT_EQ(directory(), c.after);
    close();
    ASSERT_GT(reads, 0);
    for (int32_t n = 1; n <= reads; ++n) {
      SCOPED_TRACE(testing::Message() << "read " << n << " of " << reads);
      ASSERT_TRUE(openwritten());
      ASSERT_EQ(tr->start(1), 0);
      qfilefault fault;
      fault.readfailat = n;
      qfile::setfault(fault);
      const int16_t code = c.run();
      qfile::clearfault();
      const int16_t finished = tr->finish(1, 0, 0);
      tr->clearerr();
      if (code) {
        EXPECT_NE(finished, 0) << "the change failed with " << code;
      }
      for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "reopened" : "in the session");
        if (reopened) {
          close();
          ASSERT_EQ(open(), 0);
        }
        const auto now = directory();
        if (code || finished)
          EXPECT_NE(std::find(c.failed.begin(), c.failed.end(), now), c.failed.end()) << now.size() << " slots";
        else
          EXPECT_EQ(now, c.after);
        checkconsistent(db, tr, {513, 514}, {{513, 2}, {514, 3}});
      }
      close();
      if (HasFailure()) return;
    }
  }
}

// ---------------------------------------------------------------------------
// Damaged directories

TEST_F(DirTest, ADamagedDirectoryIsAnErrorNotACrash) {
  fresh();
  ASSERT_NE(make("customers", customersdef()), nullptr);
  close();
  const std::string good = readfile(path);
  // Forgeries of the header pointers and of the directory blocks.
  auto header = [&](int offset, std::initializer_list<uchar> bytes) {
    std::string b = good;
    int i = 0;
    for (uchar c : bytes) b[static_cast<size_t>(offset + i++)] = static_cast<char>(c);
    return b;
  };
  filptr hs, hi, hix;
  ctofptrC(1, reinterpret_cast<const uchar*>(good.data()) + kHdrSlotDir, hs);
  ctofptrC(1, reinterpret_cast<const uchar*>(good.data()) + kHdrIndexDir, hi);
  ctofptrC(1, reinterpret_cast<const uchar*>(good.data()) + kHdrSlotIndex, hix);
  auto block = [&](int32_t n, uchar fill) {
    std::string b = good;
    for (size_t i = 12; i < 510; ++i) b[static_cast<size_t>(n) * 512 + i] = static_cast<char>(fill);
    return b;
  };
  std::vector<std::pair<std::string, std::string>> forged = {
      {"slot directory pointer to the header", header(kHdrSlotDir, {0, 0, 0, 1})},
      {"slot directory pointer to segment 9", header(kHdrSlotDir, {0, 3, 0, 9})},
      {"slot directory pointer past the file", header(kHdrSlotDir, {0x7f, 0xff, 0x00, 0x01})},
      {"index directory pointer to a bad slot", header(kHdrIndexDir, {0, 1, 0x0f, 0x81})},
      {"index 0x4002 pointer to the header", header(kHdrSlotIndex, {0, 0, 0, 1})},
      {"slot directory block filled", block(hs.block, 0xff)},
      {"slot directory block zeroed", block(hs.block, 0x00)},
      {"index directory block filled", block(hi.block, 0x5a)},
      {"index 0x4002 record block filled", block(hix.block, 0x01)},
  };
  for (auto& [what, bytes] : forged) {
    writefile(path, bytes);
    const short code = open();
    if (code == 0) {
      // What opens answers its questions without crashing.
      walk();
      str255 name("customers", kCsetNative);
      db->getslot(tr, name, 1, 0);
      int32_t f, r, a, m, b;
      uchar s, u;
      db->getslotinfo(tr, 513, name, f, r, a, m, b, s, u);
      db->getindexname(tr, 16642, name);
      close();
    } else {
      EXPECT_GT(code, 0) << what;
    }
  }
  // A directory whose slot directory record cannot be read at all does not
  // open.
  writefile(path, header(kHdrSlotDir, {0, 3, 0, 9}));
  EXPECT_NE(open(), 0);
}

// A walk of the slots that meets a directory record it cannot read tells
// the damage (pending in the transaction) and still gives every slot after
// it: a walk that ended there would hide the sound slots behind one broken
// record from whatever lists, checks or deletes them. The record block of
// the middle slot is forged three ways: its fragments overwritten (a broken
// record), its kind mark gone, and owned by another slot (an entry that
// leads to no record).
TEST_F(DirTest, AWalkPastARecordThatCannotBeReadReachesTheSlotsAfterIt) {
  fresh();
  ASSERT_NE(make("customers", customersdef()), nullptr);
  ASSERT_NE(make("orders", ordersdef()), nullptr);
  ASSERT_NE(make("parts", customersdef()), nullptr);
  str255 name;
  db->getslotname(tr, 514, name);
  ASSERT_EQ(std::string(name.view()), "orders");
  const filptr rec = db->hscrb->currpos();
  // The forgery must leave the other directory records alone.
  for (int32_t other : {257, 258, 513, 515}) {
    db->getslotname(tr, other, name);
    ASSERT_NE(db->hscrb->currpos().block, rec.block) << other;
  }
  close();
  const std::string good = readfile(path);
  const size_t at = static_cast<size_t>(rec.block) * 512;
  auto forge = [&](size_t from, size_t to, uchar fill) {
    std::string b = good;
    for (size_t i = from; i < to; ++i) b[at + i] = static_cast<char>(fill);
    return b;
  };
  const struct {
    const char* what;
    std::string bytes;
    short error;
  } forged[] = {
      {"fragments overwritten", forge(14, 510, 0xff), kErrRecordBroken},
      // The block's own damage (owner and second kind byte say it is the
      // directory's), not the index's that led to it.
      {"kind mark gone", forge(510, 511, 0x00), kErrRecordBroken},
      {"owned by another slot", forge(0, 4, 0x07), kErrIndexDamaged},
  };
  for (const auto& f : forged) {
    SCOPED_TRACE(f.what);
    writefile(path, f.bytes);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258, 513, 515}));
    EXPECT_EQ(tr->geterr(), f.error);
    // A walk started again meets the damage again and reaches as far.
    tr->clearerr();
    EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258, 513, 515}));
    EXPECT_NE(tr->geterr(), 0);
    tr->clearerr();
    close();
  }
}

// The slot directory is the slot of the number its own record holds: a
// header whose slot directory pointer names another slot's record (the
// index directory's, a user slot's) gives a slot directory of that number,
// which has no record definition of a slot directory to read its record
// with, and the open refuses the file as one whose directories cannot be
// set up.
TEST_F(DirTest, ASlotDirectoryPointerToAnotherSlotsRecordDoesNotOpen) {
  fresh();
  tqslot* customers = make("customers", customersdef());
  ASSERT_NE(customers, nullptr);
  const filptr user = customers->record();
  close();
  const std::string good = readfile(path);
  filptr hi;
  ctofptrC(1, reinterpret_cast<const uchar*>(good.data()) + kHdrIndexDir, hi);
  for (const auto& [what, at] : {std::pair{"the index directory's record", hi}, std::pair{"a user slot's record", user}}) {
    std::string bytes = good;
    uchar pointer[4];
    uchar* p = pointer;
    cfmfptrC(1, at, p);
    bytes.replace(kHdrSlotDir, 4, reinterpret_cast<const char*>(pointer), 4);
    writefile(path, bytes);
    EXPECT_EQ(open(), kErrDirBootstrap) << what;
    EXPECT_EQ(db, nullptr) << what;
    close();
  }
  // The sound bytes still open, with the user slot.
  writefile(path, good);
  ASSERT_EQ(open(), 0);
  int32_t number = 0;
  EXPECT_TRUE(db->findslot(tr, str255("customers", kCsetNative), number));
  EXPECT_EQ(number, 513);
}

// A key definition read from the index directory whose item names a field
// no record can have (past the largest definition, or past the
// directory's own fields) is damage: the index is refused as broken, and no
// row buffer grows to that field to build keys by it (a buffer keeps the
// size it grew to, and every later read of a record walks all of it).
TEST_F(DirTest, AnIndexWhoseKeyNamesAFieldPastTheRecordsIsRefused) {
  struct forgery {
    const char* what;
    int32_t slot;   // the slot whose index is forged
    int32_t index;  // the index
    int16_t field;  // the field its key is made to name
    bool refused;
  };
  const forgery cases[] = {
      {"a user index on field 30000", 513, kFirstUserIndex + 1, 30000, true},
      {"a user index past the largest definition", 513, kFirstUserIndex + 1, kRdefMaxFields + 1, true},
      {"a user index on the last field a definition may have", 513, kFirstUserIndex + 1, kRdefMaxFields, false},
      {"a user index on a connection past the twelfth", 513, kFirstUserIndex + 1, -14, true},
      {"the slot directory's name index on field 12", kSlotDirNumber, kSlotIdxName, kHScount + 1, true},
  };
  for (const forgery& f : cases) {
    SCOPED_TRACE(f.what);
    fresh();
    tqslot* c = make("customers", customersdef());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(tr->start(1), 0);
    // The index directory record of the index, its key definition's first
    // item made to name the field.
    int16_t r = db->hislot->find(0, tr, db->hicrb, kIndexIdxSeq, 1, nullptr, 0);
    while (r == 0 && !(db->hicrb->getlong(kHI2) == f.slot && db->hicrb->getlong(kHI1) == f.index))
      r = db->hislot->find(2, tr, db->hicrb, kIndexIdxSeq, 1, nullptr, 0);
    ASSERT_EQ(r, 0);
    fldval v;
    db->hicrb->getfval(kHI5, 127, 255, v);
    uchar def[cdeftype::kMaxXindp] = {};
    int32_t n = 0;
    v.getbinary(sizeof def, def, n);
    ASSERT_GE(n, 10);
    ctoxshortC(f.field, def + 2);
    v.setbinary(kBinary, def, n, 255);
    db->hicrb->putfval(kHI5, v);
    ASSERT_EQ(db->hislot->simpleupdate(tr, db->hicrb, 0), 0);
    ASSERT_EQ(tr->finish(1, 0, 1), 0);
    close();

    const short code = open();
    if (code != 0) {
      // The directory's own index is read by the open.
      EXPECT_TRUE(f.refused);
      EXPECT_GT(code, 0);
      continue;
    }
    if (f.slot == kSlotDirNumber) {
      // An index of the directories that cannot be read stands in empty
      // and damaged, so that the file opens for its repair: a find through
      // it answers that it is damaged, and the directory's other index
      // still finds the slot by number.
      tqindex* ix = db->hsslot->indexes();
      while (ix && ix->number() != f.index) ix = ix->next();
      ASSERT_NE(ix, nullptr);
      EXPECT_TRUE(ix->damaged());
      EXPECT_EQ(db->hsslot->find(0, tr, db->hscrb, f.index, 1, nullptr, 0), tqindex::kErrBroken);
      tr->seterr(0, 1);
      EXPECT_NE(db->getslot(tr, 513, 1), nullptr);
      EXPECT_EQ(db->hscrb->fcnt(), kHScount);
      close();
      std::remove(path.c_str());
      continue;
    }
    c = db->getslot(tr, 513, 1);
    if (f.refused) {
      // The slot is not given out with an index that cannot be used.
      EXPECT_EQ(c, nullptr);
      EXPECT_EQ(tr->geterr(), tqindex::kErrBroken);
      tr->seterr(0, 1);
    } else {
      ASSERT_NE(c, nullptr);
      short err = 0;
      crbtype* row = new crbtype(tr, c, err, nullptr);
      ASSERT_EQ(err, 0);
      EXPECT_LT(c->find(0, tr, row, kFirstUserIndex + 1, 1, nullptr, 0), 100);
      delete row;
    }
    // The directory rows never grew past their own fields to build keys.
    EXPECT_EQ(db->hscrb->fcnt(), kHScount);
    EXPECT_EQ(db->hicrb->fcnt(), kHIcount);
    close();
    std::remove(path.c_str());
  }
}

// ---------------------------------------------------------------------------
// A round trip through the file

// A record of customers.
struct customer {
  std::string name;
  int32_t code;
};

void putrow(crbtype* row, const customer& c) {
  fldval v;
  v.setchar(str255(c.name.c_str(), kCsetNative), 0);
  row->putfval(1, v);
  fldval city;
  city.setchar(str255("town", kCsetNative), 0);
  row->putfval(2, city);
  row->setlong(3, c.code);
}

customer getrow(crbtype* row) {
  fldval v;
  row->getfval(1, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  return {std::string(s.view()), row->getlong(3)};
}

void DirTest::fillcustomers(int n, const char* other, rdeftype* otherdef, std::vector<customer>& all) {
  fresh();
  tqslot* c = make("customers", customersdef());
  ASSERT_NE(c, nullptr);
  ASSERT_NE(make(other, otherdef), nullptr);
  short err = 0;
  crbtype* row = new crbtype(tr, c, err, nullptr);
  ASSERT_EQ(err, 0);
  for (int i = 0; i < n; ++i) {
    customer k{"name" + std::to_string((i * 37) % n), i};
    all.push_back(k);
    row->recset(0);
    putrow(row, k);
    ASSERT_EQ(c->insert(tr, row, 1, 0), 0) << i;
  }
  ASSERT_EQ(tr->finish(1, 0, 1), 0);
  delete row;
  close();
}

TEST_F(DirTest, SlotsRecordsAndIndexesSurviveCloseAndReopen) {
  std::vector<customer> all;
  fillcustomers(150, "orders", ordersdef(), all);
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258, 513, 514}));
  str255 name("customers", kCsetNative);
  tqslot* c = db->getslot(tr, name, 1, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c, db->getslot(tr, 513, 1));
  short err = 0;
  crbtype* row = new crbtype(tr, c, err, nullptr);
  ASSERT_EQ(err, 0);
  // By key: every name finds its record.
  for (const customer& k : all) {
    row->recset(0);
    putrow(row, k);
    ASSERT_EQ(c->find(4, tr, row, kFirstUserIndex + 1, 1, nullptr, 0), tqindex::kExact) << k.name;
    EXPECT_EQ(getrow(row).code, k.code) << k.name;
  }
  // By record number, through the sequence index.
  for (int32_t seq = 1; seq <= 150; ++seq) {
    uchar key[4];
    ctoxlongC(seq, key);
    ASSERT_EQ(c->find(4, tr, row, kFirstUserIndex, 1, key, 4), tqindex::kExact) << seq;
    EXPECT_EQ(getrow(row).code, seq - 1);
  }
  // In name order.
  std::vector<std::string> names;
  int16_t r = c->find(0, tr, row, kFirstUserIndex + 1, 1, nullptr, 0);
  while (r == 0 && names.size() < 1000) {
    names.push_back(getrow(row).name);
    r = c->find(2, tr, row, kFirstUserIndex + 1, 1, nullptr, 0);
  }
  std::vector<std::string> expected;
  for (const customer& k : all) expected.push_back(k.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  str255 info;
  int32_t fields, records, average, maximum, blocks;
  uchar system, unique;
  db->getslotinfo(tr, 513, info, fields, records, average, maximum, blocks, system, unique);
  EXPECT_EQ(records, 150);
  EXPECT_GT(blocks, 2);
  delete row;
}

// A slot of 120 records emptied or deleted with write n failing (once, or
// for good as in a crash), or with read n failing, for every n a clean
// change makes: a failed write is reported, and in the session (but after a
// crash) and after a reopen the slot holds all its records, each found
// through both of its indexes and counted in its slot record, or none (a
// deleted slot is gone from both directories); never records that its
// indexes or its counts no longer know. The other slot stays as it was.
TEST_F(DirTest, ASlotEmptiedOrDeletedWhenAWriteFailsIsWholeOrEmpty) {
  constexpr int kRecords = 120;
  std::vector<customer> all;
  fillcustomers(kRecords, "notes", customersdef(), all);
  const std::string original = readfile(path);

  // The codes of slot 513's records in the order of one of its indexes.
  auto codes = [&](tqslot* s, crbtype* r, int32_t index) {
    std::vector<int32_t> out;
    r->recset(0);
    int16_t f = s->find(0, tr, r, index, 1, nullptr, 0);
    while (f == 0 && r->currpos().segment && out.size() < 1000) {
      out.push_back(getrow(r).code);
      f = s->find(2, tr, r, index, 1, nullptr, 0);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<int32_t> every;
  for (const customer& k : all) every.push_back(k.code);
  std::sort(every.begin(), every.end());
  // What the file holds of slot 513: -1 when it is gone from both
  // directories, else the number of its records, once its count and both
  // indexes are found to hold the same records.
  auto holds = [&]() -> int {
    EXPECT_EQ(walk().back(), 514) << "the other slot is still there";
    str255 name;
    db->getslotname(tr, 513, name);
    if (name.empty()) {
      EXPECT_TRUE(indexrecords(513).empty()) << "a deleted slot leaves no index records";
      return -1;
    }
    EXPECT_EQ(indexrecords(513).size(), 2u);
    tqslot* s = db->getslot(tr, 513, 1);
    if (!s) {
      ADD_FAILURE() << "the slot named is not there";
      return -2;
    }
    short e = 0;
    crbtype* r = new crbtype(tr, s, e, nullptr);
    const std::vector<int32_t> byseq = codes(s, r, kFirstUserIndex);
    const std::vector<int32_t> byname = codes(s, r, kFirstUserIndex + 1);
    delete r;
    EXPECT_EQ(byseq, byname) << "both indexes hold the same records";
    EXPECT_EQ(s->records(), static_cast<int32_t>(byseq.size())) << "the count is the records'";
    EXPECT_TRUE(byseq.empty() || byseq == every) << byseq.size() << " records";
    return static_cast<int>(byseq.size());
  };

  int32_t list[] = {1, 513};
  const struct change {
    const char* what;
    std::function<int16_t()> run;
    int after;  // what holds() gives after the clean change
  } changes[] = {
      {"emptying", [&] { return db->getslot(tr, 513, 1)->deleteall(tr); }, 0},
      {"a deletion", [&] { return db->deleteslots(tr, list); }, -1},
  };
  ASSERT_EQ(open(), 0);
  ASSERT_EQ(holds(), kRecords);
  close();
  for (const change& ch : changes) {
    SCOPED_TRACE(ch.what);
    const int32_t writes = cleanwrites(original, ch.run);
    EXPECT_EQ(holds(), ch.after);
    close();
    // What the change left, in the session too unless it ended in a crash
    // (then only the next open counts): whole, or as after the change.
    const auto whole = [&](bool insession) {
      for (const bool reopened : {false, true}) {
        if (!reopened && !insession) continue;
        SCOPED_TRACE(reopened ? "reopened" : "in the session");
        if (reopened) {
          close();
          ASSERT_EQ(open(), 0);
        }
        const int now = holds();
        EXPECT_TRUE(now == kRecords || now == ch.after) << now;
      }
    };
    everyfault(original, writes, ch.run, [&](uchar sticky) { whole(!sticky); });
    if (HasFailure()) return;
    // Read n failing once, for every n a clean change makes: the session
    // goes on with what the disk holds.
    writefile(path, original);
    ASSERT_EQ(open(), 0);
    qfile::setfault(qfilefault{});
    ASSERT_EQ(ch.run(), 0);
    const int32_t reads = qfile::readcount();
    qfile::clearfault();
    close();
    ASSERT_GT(reads, 0);
    for (int32_t n = 1; n <= reads; ++n) {
      SCOPED_TRACE(testing::Message() << "read " << n << " of " << reads);
      writefile(path, original);
      ASSERT_EQ(open(), 0);
      qfilefault fault;
      fault.readfailat = n;
      qfile::setfault(fault);
      (void)ch.run();
      qfile::clearfault();
      tr->clearerr();
      whole(true);
      close();
      if (HasFailure()) return;
    }
  }
}

// ---------------------------------------------------------------------------
// A random sequence of changes against a model

// Customers with an index on name and one on code (dirmodel), or with the
// sequence index alone.
rdeftype* modeldef(bool indexed) {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  addfield(*d, 1, "name", ftype(kCharacter, 30));
  addfield(*d, 2, "city", ftype(kCharacter, 20));
  addfield(*d, 3, "code", ftype(kInteger));
  if (indexed) {
    d->setind(1, 1, 0, 0, 0, 0, 0);
    d->setind(2, 3, 0, 0, 0, 0, 0);
  }
  d->buildnameind();
  return d;
}

class DirModel : public DirTest {
 protected:
  struct table {
    tqslot* slot = nullptr;
    crbtype* row = nullptr;
    int32_t seqindex = 0;   // the record sequence index
    int32_t nameindex = 0;  // 0 without indexes
    int32_t codeindex = 0;
    std::map<int32_t, customer> model;  // by sequence number
  };

  void bind(table& t, const char* name) {
    str255 n(name, kCsetNative);
    t.slot = db->getslot(tr, n, 1, 0);
    ASSERT_NE(t.slot, nullptr) << name;
    short err = 0;
    t.row = new crbtype(tr, t.slot, err, nullptr);
    ASSERT_EQ(err, 0);
    std::vector<int32_t> idx;
    for (tqindex* i = t.slot->indexes(); i; i = i->next()) idx.push_back(i->number());
    t.seqindex = idx[0];
    if (idx.size() == 3) {
      t.nameindex = idx[1];
      t.codeindex = idx[2];
    }
  }

  void unbind(table& t) {
    delete t.row;
    t.row = nullptr;
    t.slot = nullptr;
  }

  // Positions the table's row on a record by sequence number.
  bool seek(table& t, int32_t seq) {
    uchar key[4];
    ctoxlongC(seq, key);
    return t.slot->find(4, tr, t.row, t.seqindex, 1, key, 4) == tqindex::kExact && t.row->getsfval(-1) == seq;
  }

  // The sequence numbers in the order of an index.
  std::vector<int32_t> order(table& t, int32_t index) {
    std::vector<int32_t> out;
    int16_t r = t.slot->find(0, tr, t.row, index, 1, nullptr, 0);
    while (r == 0 && out.size() <= t.model.size() + 5) {
      out.push_back(t.row->getsfval(-1));
      r = t.slot->find(2, tr, t.row, index, 1, nullptr, 0);
    }
    return out;
  }

  void check(table& t, const std::string& when) {
    std::vector<int32_t> byseq;
    for (auto& [seq, c] : t.model) byseq.push_back(seq);
    EXPECT_EQ(order(t, t.seqindex), byseq) << when;
    for (auto& [seq, c] : t.model) {
      ASSERT_TRUE(seek(t, seq)) << when << " record " << seq;
      customer got = getrow(t.row);
      EXPECT_EQ(got.name, c.name) << when << " record " << seq;
      EXPECT_EQ(got.code, c.code) << when << " record " << seq;
    }
    if (t.nameindex) {
      std::vector<std::pair<std::string, int32_t>> names;
      std::vector<std::pair<int32_t, int32_t>> codes;
      for (auto& [seq, c] : t.model) {
        names.push_back({c.name, seq});
        codes.push_back({c.code, seq});
      }
      std::sort(names.begin(), names.end());
      std::sort(codes.begin(), codes.end());
      std::vector<int32_t> a, b;
      for (auto& n : names) a.push_back(n.second);
      for (auto& c : codes) b.push_back(c.second);
      EXPECT_EQ(order(t, t.nameindex), a) << when;
      EXPECT_EQ(order(t, t.codeindex), b) << when;
    }
    str255 name;
    int32_t fields, records, average, maximum, blocks;
    uchar system, unique;
    db->getslotinfo(tr, t.slot->number(), name, fields, records, average, maximum, blocks, system, unique);
    EXPECT_EQ(records, static_cast<int32_t>(t.model.size())) << when;
  }
};

TEST_F(DirModel, RandomChangesMatchTheModelThroughReopen) {
  fresh();
  ASSERT_NE(make("indexed", modeldef(true)), nullptr);
  ASSERT_NE(make("plain", modeldef(false)), nullptr);
  table tables[2];
  bind(tables[0], "indexed");
  bind(tables[1], "plain");
  ASSERT_NE(tables[0].nameindex, 0);
  ASSERT_EQ(tables[1].nameindex, 0);

  std::mt19937 rng(20240517);
  int32_t next[2] = {1, 1};
  for (int step = 0; step < 400; ++step) {
    table& t = tables[step % 2];
    int32_t& seqgen = next[step % 2];
    const int op = t.model.empty() ? 0 : static_cast<int>(rng() % 10);
    // Names from a small set (so that keys repeat), some long enough to
    // spread over fragments of the record.
    std::string nm = std::string(1, static_cast<char>('a' + rng() % 6)) + std::to_string(rng() % 4);
    if (rng() % 5 == 0) nm += std::string(25, 'x');
    const int32_t code = static_cast<int32_t>(rng() % 2001) - 1000;
    std::string what = "step " + std::to_string(step);
    if (op < 5) {
      t.row->recset(0);
      putrow(t.row, {nm, code});
      ASSERT_EQ(t.slot->insert(tr, t.row, 1, 0), 0) << what;
      t.model[seqgen++] = {nm, code};
    } else {
      auto it = t.model.begin();
      std::advance(it, static_cast<long>(rng() % t.model.size()));
      ASSERT_TRUE(seek(t, it->first)) << what;
      if (op < 8) {
        putrow(t.row, {nm, code});
        ASSERT_EQ(t.slot->update(tr, t.row, 1), 0) << what;
        it->second = {nm, code};
      } else {
        ASSERT_EQ(t.slot->deleet(tr, t.row, 1), 0) << what;
        t.model.erase(it);
      }
    }
    ASSERT_EQ(tr->finish(1, 0, 0), 0) << what;
    if (step % 25 == 24) {
      check(t, what);
      if (HasFatalFailure()) return;
    }
    if (step % 100 == 99) {
      // Close and reopen: what is on disk is the same.
      for (table& x : tables) unbind(x);
      close();
      ASSERT_EQ(open(), 0);
      bind(tables[0], "indexed");
      bind(tables[1], "plain");
      for (table& x : tables) check(x, what + " reopened");
      if (HasFatalFailure()) return;
    }
  }
  // The walk made slots of a good size, with records deleted along the way.
  EXPECT_GT(tables[0].model.size(), 30u);
  EXPECT_GT(next[0] - 1, static_cast<int32_t>(tables[0].model.size()));
  for (table& x : tables) unbind(x);
}


// ---------------------------------------------------------------------------
// Golden images: a new file, after creating a slot, after inserting records

TEST_F(DirTest, GoldenImagesAreWrittenByteForByteAndReadBack) {
  // Written: the file after each step is the golden image.
  fresh();
  close();
  EXPECT_EQ(dump(readfile(path)), dirgolden::kNewFile);
  ASSERT_EQ(open(), 0);
  ASSERT_NE(make("customers", customersdef()), nullptr);
  close();
  EXPECT_EQ(dump(readfile(path)), dirgolden::kWithSlot);
  ASSERT_EQ(open(), 0);
  {
    str255 name("customers", kCsetNative);
    tqslot* c = db->getslot(tr, name, 1, 0);
    ASSERT_NE(c, nullptr);
    short err = 0;
    crbtype* row = new crbtype(tr, c, err, nullptr);
    ASSERT_EQ(err, 0);
    for (int i = 0; i < 3; ++i) {
      row->recset(0);
      putrow(row, {"name" + std::to_string(3 - i), i * 10});
      ASSERT_EQ(c->insert(tr, row, 1, 0), 0) << i;
    }
    ASSERT_EQ(tr->finish(1, 0, 1), 0);
    delete row;
  }
  close();
  EXPECT_EQ(dump(readfile(path)), dirgolden::kWithRecords);

  // Read back: each image, put in place as the file, opens and answers.
  writefile(path, undump(dirgolden::kNewFile));
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258}));
  EXPECT_EQ(indexrecords(kSlotDirNumber), (std::vector<int32_t>{kSlotIdxSeq, kSlotIdxName}));
  close();

  writefile(path, undump(dirgolden::kWithSlot));
  ASSERT_EQ(open(), 0);
  EXPECT_EQ(walk(), (std::vector<int32_t>{257, 258, 513}));
  {
    str255 name("customers", kCsetNative);
    tqslot* c = db->getslot(tr, name, 1, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->number(), 513);
    std::vector<int32_t> idx;
    for (tqindex* i = c->indexes(); i; i = i->next()) idx.push_back(i->number());
    EXPECT_EQ(idx, (std::vector<int32_t>{kFirstUserIndex, kFirstUserIndex + 1}));
  }
  close();

  writefile(path, undump(dirgolden::kWithRecords));
  ASSERT_EQ(open(), 0);
  {
    str255 name("customers", kCsetNative);
    tqslot* c = db->getslot(tr, name, 1, 0);
    ASSERT_NE(c, nullptr);
    short err = 0;
    crbtype* row = new crbtype(tr, c, err, nullptr);
    ASSERT_EQ(err, 0);
    // In name order: name1 (inserted last) first.
    std::vector<std::pair<std::string, int32_t>> got;
    int16_t r = c->find(0, tr, row, kFirstUserIndex + 1, 1, nullptr, 0);
    while (r == 0 && got.size() < 10) {
      customer k = getrow(row);
      got.push_back({k.name, k.code});
      r = c->find(2, tr, row, kFirstUserIndex + 1, 1, nullptr, 0);
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int32_t>>{{"name1", 20}, {"name2", 10}, {"name3", 0}}));
    delete row;
  }
  close();
}

}  // namespace
