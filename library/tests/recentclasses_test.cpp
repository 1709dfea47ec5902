// The recent classes: newest first, at most nine with the ids of their menu
// lines, design and method entries apart, entries leaving with their class
// or library, what is never listed, the class commands that record a class,
// the lines' texts and the list the class browser reads.

#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "engine/notation/rootsvc.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/recentclasses.h"
#include "library/tests/libfixture.h"
#include "library/tests/listcells.h"

namespace libtest {
namespace {

// A development environment: the recent classes are kept.
class designshell : public rootshellservice {
 public:
  bool runtimeonly() override { return false; }
};

class RecentClasses : public libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    previous = setrootshellservice(&shell);
    setRecmenu(kRecReset, fmtref{});
    lib = make("recent.lbs");
    lib->setinternalname(nm("REC"));
    other = make("other.lbs");
  }
  void TearDown() override {
    setRecmenu(kRecReset, fmtref{});
    if (lib) lib->close();
    if (other) other->close();
    setrootshellservice(previous);
    libenginefx::TearDown();
  }
  fmtref add(tqappfileStd* in, const std::string& name, fmtty type = kFmtWindow) {
    int32_t n = 0;
    EXPECT_EQ(classdir(in).insert(nm(name), type, n), 0) << name;
    return fmtref{in, n};
  }
  // The entries as "name/id" (with "*" for a method entry), newest first.
  static std::vector<std::string> entries() {
    std::vector<std::string> out;
    for (const recentclass& e : recentclasses()) {
      str255 name;
      e.cls.app->getname(e.cls.cls, name);
      out.push_back(std::string(name.view()) + (e.method ? "*" : "") + "/" + std::to_string(e.id));
    }
    return out;
  }
  designshell shell;
  rootshellservice* previous = nullptr;
  std::unique_ptr<tqappfileStd> lib, other;
};

// The newest again changes nothing; one further down
// comes up with its id; a tenth distinct class puts out the oldest and
// takes its id; design and method entries are two.
TEST_F(RecentClasses, NewestFirstAtMostNineWithTheirIds) {
  std::vector<fmtref> c;
  for (int i = 1; i <= 10; i++) c.push_back(add(lib.get(), "w" + std::to_string(i)));
  setRecmenu(kRecDesign, c[0]);
  setRecmenu(kRecDesign, c[1]);
  setRecmenu(kRecDesign, c[1]);
  EXPECT_EQ(entries(), (std::vector<std::string>{"w2/2", "w1/1"}));
  setRecmenu(kRecDesign, c[0]);
  EXPECT_EQ(entries(), (std::vector<std::string>{"w1/1", "w2/2"}));
  setRecmenu(kRecMethods, c[0]);
  EXPECT_EQ(entries(), (std::vector<std::string>{"w1*/3", "w1/1", "w2/2"}));
  for (int i = 2; i < 8; i++) setRecmenu(kRecDesign, c[static_cast<size_t>(i)]);
  ASSERT_EQ(recentclasses().size(), 9u);
  EXPECT_EQ(entries().back(), "w2/2");
  setRecmenu(kRecDesign, c[8]);  // the tenth entry: w2 goes, its id comes back
  ASSERT_EQ(recentclasses().size(), 9u);
  EXPECT_EQ(entries().front(), "w9/2");
  EXPECT_EQ(entries().back(), "w1/1");
  setRecmenu(kRecDesign, c[9]);
  EXPECT_EQ(entries().front(), "w10/1");
  EXPECT_EQ(entries().back(), "w1*/3");
}

// A task, code or object class's editor is the method editor: its method
// entry is its design entry. Deleting a class takes both its entries out;
// a closed library takes all of its own; a reset takes everything.
TEST_F(RecentClasses, EntriesLeaveWithTheirClassAndLibrary) {
  const fmtref code = add(lib.get(), "code", kFmtCode);
  const fmtref win = add(lib.get(), "win");
  const fmtref far = add(other.get(), "far");
  setRecmenu(kRecMethods, code);
  setRecmenu(kRecDesign, code);
  EXPECT_EQ(entries(), (std::vector<std::string>{"code/1"}));
  setRecmenu(kRecDesign, win);
  setRecmenu(kRecMethods, win);
  setRecmenu(kRecDesign, far);
  EXPECT_EQ(entries().size(), 4u);
  setRecmenu(kRecDelete, win);
  EXPECT_EQ(entries(), (std::vector<std::string>{"far/4", "code/1"}));
  setRecmenu(kRecLibraryClosed, fmtref{lib.get(), 0});
  EXPECT_EQ(entries(), (std::vector<std::string>{"far/4"}));
  setRecmenu(kRecReset, fmtref{});
  EXPECT_TRUE(entries().empty());
}

// Never listed: a protected class, a class of a library opened for one
// task, a class number the library does not have; nothing at all in the
// runtime-only configuration.
TEST_F(RecentClasses, WhatIsNeverListed) {
  const fmtref win = add(lib.get(), "win");
  const fmtref locked = add(lib.get(), "locked");
  ASSERT_EQ(lib->setflag(locked.cls, 0x1), 0);
  setRecmenu(kRecDesign, locked);
  setRecmenu(kRecDesign, fmtref{lib.get(), 99999});
  EXPECT_TRUE(entries().empty());
  rootshellservice runtime;  // the built-in answer: runtime only
  setrootshellservice(&runtime);
  setRecmenu(kRecDesign, win);
  EXPECT_TRUE(entries().empty());
  setrootshellservice(&shell);
  setRecmenu(kRecDesign, win);
  EXPECT_EQ(entries(), (std::vector<std::string>{"win/1"}));
}

// The class commands that record a class: a new class, the current search,
// a rename (the line shows the new name), a delete (the entry goes).
TEST_F(RecentClasses, ClassCommandsRecordTheirClass) {
  lib->setcuruser(0);
  fmtref made{lib.get(), 0};
  str255 name = nm("Fresh");
  ASSERT_EQ(made.dofcmd(102, &name), 0);  // a new window class
  fmtref search{lib.get(), 0};
  str255 sname = nm("Finder");
  ASSERT_EQ(search.dofcmd(104, &sname), 0);
  ASSERT_EQ(search.dofcmd(40, nullptr), 0);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Finder/2", "Fresh/1"}));
  str255 renamed = nm("Renamed");
  ASSERT_EQ(made.dofcmd(70, &renamed), 0);
  str255 text;
  ASSERT_TRUE(recentclasstext(kRecentClassLineBase + 1, text));
  str255 type;
  appfmt::gettyname(kFmtWindow, 0, 1, type);
  EXPECT_EQ(std::string(text.view()), std::string(type.view()) + " REC.Renamed");
  EXPECT_FALSE(recentclasstext(kRecentClassLineBase + 9, text));
  ASSERT_EQ(search.dofcmd(74, nullptr), 0);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Renamed/1"}));
  // A line that is not there runs nothing.
  EXPECT_EQ(doRecmenu(kRecentClassLineBase + 5, 0), 1);
}

// The class browser's list: the design entries in order, numbered from the
// number given, with the class and its library.
TEST_F(RecentClasses, TheListHoldsTheDesignEntries) {
  const fmtref a = add(lib.get(), "alpha");
  const fmtref b = add(lib.get(), "beta");
  setRecmenu(kRecDesign, a);
  setRecmenu(kRecMethods, b);  // a method entry: not in the list
  setRecmenu(kRecDesign, b);
  DMRcolumnDefn cols[] = {{kInteger, 0, 0, 0}, {kInteger, 0, 0, 0}, {kCharacter, 0, 255, 0},
                          {kCharacter, 0, 255, 0}, {kCharacter, 0, 255, 0}, {fftNone, 0, 0, 0}};
  std::unique_ptr<lsttype> list(lsttype::create(cols));
  gBuildRecentClassesList(list.get(), 7);
  ASSERT_EQ(list->linecnt(), 2);
  EXPECT_EQ(listcells::cell(list.get(), 1, 2), "7");
  EXPECT_EQ(listcells::cell(list.get(), 1, 3), "beta (REC)");
  EXPECT_EQ(listcells::cell(list.get(), 2, 2), "8");
  EXPECT_EQ(listcells::cell(list.get(), 2, 3), "alpha (REC)");
  EXPECT_EQ(listcells::cell(list.get(), 2, 5), "REC");
  EXPECT_NE(listcells::cell(list.get(), 2, 4).find("alpha"), std::string::npos);
}

}  // namespace
}  // namespace libtest
