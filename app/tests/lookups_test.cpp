// Lookups opened by methods written as text over real data files, read by
// the lookup() function, and closed by command, by the end of the method,
// by a second opening under the same name and with their library.

#include "app/lookups.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "data/tqclf.h"
#include "data/tqslot.h"
#include "engine/method/dispatch.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace flowtest;
using namespace methodtext;

enum : short { kCode = 1, kName = 2, kPrice = 3, kNote = 4 };

class Lookups : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    folder = maketempdir("lookups");
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(dmConnect(connection), 0);
    threadDMvars::current().currtrans = mainStack->dmvars->currtrans;
    makefile("a.df", "items", {{1, "one", 1.5, "x"}, {2, "two", 2.5, "y"}, {3, "three", 3.5, "z"}});
    makefile("b.df", "items", {{1, "uno", 10, "p"}, {2, "dos", 20, "q"}});
  }

  void TearDown() override {
    gLookups().closelookups(nullptr);
    if (connection) dmDisconnect(connection);
    FlowFixture::TearDown();
    const std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }

  struct row {
    int32_t code;
    const char* name;
    double price;
    const char* note;
  };

  // A data file with one file class: code (indexed), name, price, note.
  void makefile(const std::string& file, const char* cls, const std::vector<row>& rows) {
    const str255 path((folder + "/" + file).c_str(), kCsetPlatform);
    ASSERT_EQ(dmCreateDbase(&dmclient, path, filevref_struct{}, 0, 0, nullptr), 0);
    tqchan* chan = nullptr;
    ASSERT_EQ(dmcOpen(chan, path, filevref_struct{}, 1, 0, 0, nullptr), 0);
    short err = 0;
    rdeftype def(err);
    addfield(def, kCode, "code", ftype(kInteger));
    addfield(def, kName, "name", ftype(kCharacter, 20));
    finfotype money = ftype(kNumber);
    money.subtype = 2;  // two decimal places
    addfield(def, kPrice, "price", money);
    addfield(def, kNote, "note", ftype(kCharacter, 20));
    def.setind(1, kCode, 0, 0, 0, 0, 0);
    def.buildnameind();
    tqtrans t(gman, &dmclient, nullptr, nullptr);
    ASSERT_EQ(t.start(1), 0);
    str255 name(cls, kCsetNative);
    tqslot* slot = chan->dbase()->newslot(&t, name, &def, 0, 0);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(t.finish(1, 0, 0), 0);
    ASSERT_EQ(t.start(1), 0);
    {
      crbtype r(&t, slot, err, nullptr);
      ASSERT_EQ(err, 0);
      r.setrowkind(0);
      for (const row& x : rows) {
        r.recset(0);
        r.setlong(kCode, x.code);
        puttext(r, kName, x.name);
        fldval p;
        p.setnum(x.price, 2);
        r.putfval(kPrice, p);
        puttext(r, kNote, x.note);
        ASSERT_EQ(slot->insert(&t, &r, 1, 0), 0);
      }
    }
    ASSERT_EQ(t.finish(1, 0, 0), 0);
    dmcClose(chan);
  }

  std::string open(const std::string& spec) { return cmdname(167) + " {" + spec + "}"; }
  std::string path(const std::string& file) { return folder + "/" + file; }

  int32_t runtext(const std::string& text, bool fast = false) {
    EXPECT_EQ(storetext(1, text), "") << text;
    return run(1, fast);
  }

  std::string folder;
  tqclient* connection = nullptr;
};

TEST_F(Lookups, CommandsBelongToTheLookups) {
  EXPECT_EQ(sqchandlerof(167), sqcLookupCommand);
  EXPECT_EQ(sqchandlerof(168), sqcLookupCommand);
}

TEST_F(Lookups, FunctionReadsFieldsByKey) {
  // The name is upper-cased on both sides; one argument uses the oldest
  // lookup, a third argument outside 1 to 400 gives field 2.
  const std::string text = open("items," + path("a.df") + ",items") + "\n" +
                           "set a to 0\nif flag true\nset a to 1\nend if\n"
                           "set s to concat(lookup('Items',2),'|',lookup('ITEMS',3,3),'|',lookup(1),'|',"
                           "lookup('items',2,401),'|',lookup('items',2,0),'|',lookup('items',9),'|',"
                           "lookup('items',1,4),'|',lookup('items',1,50))";
  // The stored lines and their fast form.
  for (bool fast : {false, true}) {
    resetvars();
    EXPECT_EQ(runtext(text, fast), 0) << std::string(lasttext.view());
    EXPECT_EQ(num("a"), 1) << fast;
    EXPECT_EQ(this->text("s"), "two|3.50|one|two|two||x|") << fast;
    // The lookup closed with the method that opened it.
    EXPECT_TRUE(gLookups().lookups().empty()) << fast;
  }
}

// A lookup of a name no lookup has is an error of the method, not an empty
// value that looks like a key no record holds: with one lookup open under
// another name, after the lookup closed, and with none open at all.
TEST_F(Lookups, FunctionOnANameNotOpenFails) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"another name", open("items," + path("a.df") + ",items") + "\nset s to lookup('other',1)"},
      {"closed", open("one," + path("a.df") + ",items") + "\n" + cmdname(168) + " {one}\nset s to lookup('one',1)"},
      {"none open", "set s to lookup(1)"},
  };
  for (const auto& c : cases)
    for (bool fast : {false, true}) {
      resetvars();
      EXPECT_EQ(runtext(c.text, fast), kErrLookupNotOpen) << c.name << " " << fast;
      EXPECT_TRUE(gLookups().lookups().empty()) << c.name;
    }
}

TEST_F(Lookups, ReopeningANameReplacesTheLookup) {
  // With the first still open, the oldest lookup (one argument) would be it.
  const std::string text = open("items," + path("a.df") + ",items") + "\n" + open("ITEMS," + path("b.df") + ",items, 001") +
                           "\nset s to concat(lookup('items',2),'|',lookup(1))";
  EXPECT_EQ(runtext(text), 0) << std::string(lasttext.view());
  EXPECT_EQ(this->text("s"), "dos|uno");
}

TEST_F(Lookups, BadOpeningsLeaveNoLookup) {
  struct bad {
    std::string spec;
    int32_t code;   // the method's error
    double flag;    // #F after the line (when no error)
  };
  const std::vector<bad> cases = {
      {"k," + path("a.df") + ",items,401", 2890, 0},
      {"k," + path("a.df") + ",items,0", 2890, 0},
      {"k," + path("a.df") + ",items,two", 2890, 0},
      {"k," + path("a.df") + ",items,-1", 2890, 0},
      {"k," + path("a.df") + ",items,0000000000000000001", 2890, 0},  // cut to 15 characters: 0
      {"k," + path("a.df") + ",items,4", 2890, 0},  // note is not indexed
      {"k,,items,1", 2887, 0},
      {"k," + path("missing.df") + ",items,1", 0, 0},
      {"k," + path("a.df") + ",nothing,1", 0, 0},
  };
  for (const bad& c : cases) {
    setnum("a", 7);
    EXPECT_EQ(runtext(open(c.spec) + "\nset a to 0\nif flag true\nset a to 1\nend if"), c.code) << c.spec;
    if (c.code == 0) {
      EXPECT_EQ(num("a"), c.flag) << c.spec;
    }
    EXPECT_TRUE(gLookups().lookups().empty()) << c.spec;
  }
}

// The command's text is read whole: a data file whose path, with the names
// around it, is longer than a short text opens as a lookup (the text was
// cut, and the file class name with it); a path longer than a path holds
// opens nothing.
TEST_F(Lookups, ALongPathIsReadWhole) {
  const std::string longname = std::string(250 - folder.size() - 4, 'l') + ".df";
  makefile(longname, "items", {{1, "one", 1.5, "x"}, {2, "two", 2.5, "y"}});
  const std::string flagged = "\nset a to 0\nif flag true\nset a to 1\nend if";
  ASSERT_GT(("items," + path(longname) + ",items,1").size(), 255u);
  resetvars();
  EXPECT_EQ(runtext(open("items," + path(longname) + ",items,1") + flagged + "\nset s to lookup('items',2,2)"), 0)
      << std::string(lasttext.view());
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(text("s"), "two");
  resetvars();
  setnum("a", 7);
  EXPECT_EQ(runtext(open("k," + folder + "/" + std::string(300, 'p') + ".df,items,1") + flagged), 0);
  EXPECT_EQ(num("a"), 0);
  EXPECT_TRUE(gLookups().lookups().empty());
}

TEST_F(Lookups, CloseCommandSetsTheFlag) {
  const std::string text = open("one," + path("a.df") + ",items") + "\n" + cmdname(168) + " {One}\nset a to 0\nif flag true\nset a to 1\nend if\n" +
                           cmdname(168) + " {one}\nset b to 1\nif flag false\nset b to 0\nend if";
  EXPECT_EQ(runtext(text), 0) << std::string(lasttext.view());
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(num("b"), 0);
}

TEST_F(Lookups, OnlyTheMainStackOpensOrCloses) {
  EXPECT_EQ(storetext(1, open("x," + path("a.df") + ",items")), "");
  instfmt view(ref);
  seqnrec1 rec;
  ASSERT_TRUE(view.getseqnrec1(0, 1, rec));
  sqctype line;
  rec.getsqc(1, line);
  otherstack other;
  EXPECT_EQ(sqcLookupCommand(line, cloc, &other), kErrNotMainStack);
  EXPECT_TRUE(gLookups().lookups().empty());
}

TEST_F(Lookups, ClosingALibraryClosesExactlyItsLookups) {
  tqappfile other;
  locptype here = cloc, there = cloc;
  there.app = &other;
  std::vector<tqchan*> chans;
  for (int i = 0; i < 3; ++i) {
    tqchan* c = nullptr;
    ASSERT_EQ(dmcOpen(c, str255(path("a.df").c_str(), kCsetPlatform), filevref_struct{}, 1, 0, 0, nullptr), 0);
    chans.push_back(c);
    int32_t fileno = 0;
    const std::string name = "L" + std::to_string(i);
    ASSERT_EQ(gLookups().openlookup(i == 1 ? there : here, str255(name.c_str(), kCsetNative), c, 1, fileno), 0);
    EXPECT_EQ(fileno, kLookupFirstFileno + i);
  }
  gLookups().closelookups(&lib);
  ASSERT_EQ(gLookups().lookups().size(), 1u);
  EXPECT_EQ(gLookups().lookups().front().name.view(), "L1");
  EXPECT_FALSE(dmcIsvalid(chans[0]));
  EXPECT_TRUE(dmcIsvalid(chans[1]));
  EXPECT_FALSE(dmcIsvalid(chans[2]));
}

TEST_F(Lookups, FileNumbersRunOutAndAreReused) {
  const int32_t count = kLookupLastFileno - kLookupFirstFileno + 1;
  int32_t fileno = 0;
  for (int32_t i = 0; i < count; ++i)
    ASSERT_EQ(gLookups().openlookup(cloc, str255("N", kCsetNative), nullptr, 1, fileno), 0) << i;
  EXPECT_EQ(fileno, kLookupLastFileno);
  EXPECT_EQ(gLookups().openlookup(cloc, str255("M", kCsetNative), nullptr, 1, fileno), kErrLookupNoNumber);
  EXPECT_EQ(fileno, 0);
  // The oldest "N" goes; its number is the one taken next.
  EXPECT_EQ(gLookups().closelookup(str255("N", kCsetNative)), 0);
  EXPECT_EQ(gLookups().openlookup(cloc, str255("M", kCsetNative), nullptr, 1, fileno), 0);
  EXPECT_EQ(fileno, kLookupFirstFileno);
}

}  // namespace
