// The root's groups of open libraries and data files as methods use them:
// finding, walking, opening and closing through notation written in method
// text, over real library and data files and the application shell.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/qrtime.h"
#include "app/tests/rootfixture.h"
#include "core/data/lsttype.h"
#include "core/util/resources.h"
#include "engine/method/datafiles.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/valpass.h"
#include "library/tqiappfmt.h"
#include "platform/qfile.h"
#include "server/taskinst.h"

namespace {

using RootGroups = roottest::rootfx;
using roottest::vars;

// Opening from a method: the error parameters, the internal name, the
// start-up task run unless the path starts with "!!!", and a second open of
// the same file refused with 1577 while the open library stays as it was.
TEST_F(RootGroups, LibrariesOpenFromMethodsWithTheirErrorParameters) {
  const std::string a = newlib("alpha.lbs", true);
  const std::string b = newlib("beta.lbs", true);
  vars v = run("set code to 99\nset msg to 'x'\nmake r refer to $root.$libs.$add(" + quoted(a) +
               ",0,'Alpha','',code,msg)\nset s to r.$name");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.msg, "");
  EXPECT_EQ(v.s, "Alpha");
  tqappfile* alpha = app->findapp(str255("alpha", kCsetNative));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(ran(alpha), 1);

  // "!!!" opens without the start-up task; 45 reads the path from
  // parameter 2.
  v = run("make r refer to $root.$libs.$addbefore(0," + quoted("!!!" + b) + ",0,'','',code)\nset s to r.$name");
  EXPECT_EQ(v.code, 0);
  tqappfile* beta = app->findapp(str255(v.s.c_str(), kCsetNative));
  ASSERT_NE(beta, nullptr) << v.s;
  EXPECT_EQ(ran(beta), 0);

  // The same file again: 1577 and its text, no member, nothing reopened.
  v = run("make r refer to $root.$libs.$add(" + quoted(a) + ",0,'Again','',code,msg)\nset s to r.$name");
  EXPECT_EQ(v.code, 1577);
  EXPECT_FALSE(v.msg.empty());
  EXPECT_NE(v.s, "Again");
  EXPECT_EQ(app->findapp(str255("alpha", kCsetNative)), alpha);
  EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", std::string(beta->getinternalname().view())}));

  // "@@@" is taken off only in the class browser's task: elsewhere it stays
  // part of the path, which names no file.
  v = run("make r refer to $root.$libs.$add(" + quoted("@@@" + a) + ",0,'','',code,msg)");
  EXPECT_NE(v.code, 0);
  EXPECT_NE(v.code, 1577);

  // No path: 1657; a missing file: the shell's code.
  v = run("make r refer to $root.$libs.$add('',0,'','',code,msg)");
  EXPECT_EQ(v.code, 1657);
  v = run("make r refer to $root.$libs.$add(" + quoted(path("none.lbs")) + ",0,'','',code,msg)\nset s to r.$name");
  EXPECT_NE(v.code, 0);
  EXPECT_FALSE(v.msg.empty());
  EXPECT_EQ(app->appcount(), 2);
}

// The same file by another spelling (a folder step back, a link) is the
// library already open: refused with 1577, where a second library was
// opened on the file and closing the two at the end waited for ever on the
// lock the other held.
TEST_F(RootGroups, AnotherSpellingOfAnOpenLibraryIsTheSameFile) {
  const std::string a = newlib("alpha.lbs", true);
  vars v = run("make r refer to $root.$libs.$add(" + quoted(a) + ",0,'Alpha','',code,msg)");
  ASSERT_EQ(v.code, 0);
  std::filesystem::create_directory(path("sub"));
  std::filesystem::create_symlink(a, path("link.lbs"));
  for (const std::string& other : {path("sub/../alpha.lbs"), path("link.lbs")}) {
    v = run("set code to 0\nmake r refer to $root.$libs.$add(" + quoted(other) + ",0,'Again','',code,msg)");
    EXPECT_EQ(v.code, 1577) << other;
    EXPECT_EQ(app->appcount(), 1) << other;
  }
  // A different file is no match.
  const std::string b = newlib("beta.lbs", true);
  v = run("set code to 0\nmake r refer to $root.$libs.$add(" + quoted(b) + ",0,'Beta','',code,msg)");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(app->appcount(), 2);
}

// A path is read whole: behind "!!!" a path that fits opens as it is, and
// a path longer than a path holds is refused (file not found) for
// libraries and data files, where it was cut to 255 characters and another
// file was made under the cut name.
TEST_F(RootGroups, PathsAreReadWholeAndOneThatDoesNotFitIsRefused) {
  // The name of a file in the test's folder whose path is length long.
  auto named = [&](size_t length, const std::string& end) {
    return std::string(length - path("x").size() + 1 - end.size(), 'q') + end;
  };
  // 254 characters: with "!!!" in front the text is longer than 255.
  const std::string fits = path(named(254, ".lbs"));
  ASSERT_EQ(fits.size(), 254u);
  make(named(254, ".lbs"))->close();
  ASSERT_TRUE(std::filesystem::exists(fits));
  vars v = run("set code to 99\nmake r refer to $root.$libs.$add(" + quoted("!!!" + fits) +
               ",0,'Fits','',code)\nset s to r.$name");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "Fits");
  const struct {
    const char* group;
    std::string end;
  } cases[] = {{"$libs", "a.lbs"}, {"$libs", "b.lbs"}, {"$datafiles", "a.df"}, {"$datafiles", "b.df"}};
  for (const auto& c : cases) {
    const std::string toolong = path(named(300, c.end));
    const std::string parms = std::string(c.group) == "$libs" ? ",1,'Long','',code,msg)" : ",1,'Long',code,msg)";
    v = run("set code to 99\nmake r refer to $root." + std::string(c.group) + ".$add(" + quoted(toolong) + parms);
    EXPECT_EQ(v.code, kErrFileNotFound) << c.group << " " << c.end;
    EXPECT_FALSE(v.msg.empty()) << c.group << " " << c.end;
  }
  EXPECT_EQ(app->findapp(str255("Long", kCsetNative)), nullptr);
  EXPECT_EQ(dfFind("Long"), nullptr);
  // Nothing was made under a cut name.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(path("")))
    files += e.path().filename().string().size() > 100;
  EXPECT_EQ(files, 1u);
}

// The user name is always checked: a library with passwords opens only for
// a name that logs on (upper-cased), never with no user.
TEST_F(RootGroups, OpeningALibraryChecksTheUserName) {
  const std::string file = newlib("guarded.lbs");
  {
    tqappfileStd lib;
    ASSERT_EQ(openlib(lib, "guarded.lbs"), 0);
    ASSERT_EQ(lib.setuname(3, str255("CLERK", kCsetNative)), 0);
    ASSERT_EQ(lib.close(), 0);
  }
  struct row {
    const char* user;
    double code;
  };
  for (const row& r : {row{"", 25203}, row{"nobody", 25203}, row{"clerk", 0}}) {
    const vars v =
        run("make r refer to $root.$libs.$add(" + quoted(file) + ",0,'G','" + r.user + "',code)\nset s to r.$name");
    EXPECT_EQ(v.code, r.code) << r.user;
    EXPECT_EQ(v.s == "G", r.code == 0) << r.user;
    EXPECT_EQ(app->appcount(), r.code == 0 ? 1 : 0) << r.user;
  }
  EXPECT_EQ(app->getusr(app->findapp(str255("G", kCsetNative)), nullptr), 3);
}

// Find by name ignores case; first and next walk in opening order; a
// library private to another task is neither found nor walked nor counted;
// close answers 1 only for an open library.
TEST_F(RootGroups, LibrariesAreFoundWalkedAndClosedWithPrivateOnesHidden) {
  for (const char* name : {"one.lbs", "two.lbs", "three.lbs"}) {
    tqappfile* lib = nullptr;
    ASSERT_EQ(app->openapp(lib, libtest::nm(newlib(name)), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  }
  const std::string walk =
      "set s to ''\nset n to 0\nmake r refer to $root.$libs.$first()\nwhile n<4\nset s to concat(s,r.$name,'/')\n"
      "make r refer to $root.$libs.$next(r)\nset n to n+1\nend while\nset n to $root.$libs.$count()\n";
  vars v = run(walk + "set msg to $root.$libs.$findname('TWO').$name");
  EXPECT_EQ(v.s, "one/two/three/#\?\?\?/");  // an empty reference after the last
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.msg, "two");

  appinst other;
  app->findapp(str255("two", kCsetNative))->setprivate(&other);
  v = run(walk + "set msg to $root.$libs.$findname('two').$name");
  EXPECT_EQ(v.s, "one/three/#\?\?\?/#\?\?\?/");
  EXPECT_EQ(v.n, 2);
  EXPECT_NE(v.msg, "two");
  // The owning task sees it.
  threadGMvars::current().curtask = &other;
  v = run(walk);
  EXPECT_EQ(v.n, 3);
  threadGMvars::current().curtask = nullptr;

  // The web-service server task sees every library; nothing else turns the
  // filter off.
  struct webservice : rootshellservice {
    superinst* task = nullptr;
    superinst* webservicetask() override { return task; }
  } fake;
  appinst server;
  fake.task = &server;
  rootshellservice* previous = setrootshellservice(&fake);
  threadGMvars::current().curtask = &server;
  v = run(walk);
  EXPECT_EQ(v.n, 3);
  appinst stranger;
  threadGMvars::current().curtask = &stranger;
  v = run(walk);
  EXPECT_EQ(v.n, 2);
  threadGMvars::current().curtask = nullptr;
  setrootshellservice(previous);

  v = run("make r refer to $root.$libs.$findname('three')\nset n to $root.$libs.$remove(r)\nset code to "
          "$root.$libs.$remove(r)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  app->sweepclosed(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"one", "two"}));
  app->findapp(str255("two", kCsetNative), 1, &other)->setprivate(nullptr);
}

// A library names the library whose icons it uses through the notation:
// the name is stored in its header (item 47, read again when the library
// reopens) and the library looks its icon library up by the new name at
// once; the choices are the libraries opened before it.
TEST_F(RootGroups, ALibraryNamesItsIconLibrary) {
  for (const char* name : {"one.lbs", "two.lbs", "three.lbs"}) {
    tqappfile* lib = nullptr;
    ASSERT_EQ(app->openapp(lib, libtest::nm(newlib(name)), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  }
  tqappfile* three = app->findapp(str255("three", kCsetNative));
  tqappfile* one = app->findapp(str255("one", kCsetNative));
  ASSERT_NE(three, nullptr);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(three->getIconApp(), nullptr);
  vars v = run("set n to $root.$libs.three.$iconlib.$canassign\nset code to $root.$libs.three.$iconlib.$assign('one')\n"
               "set s to $root.$libs.three.$iconlib");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "one");
  EXPECT_EQ(three->getIconApp(), one);
  fldval stored;
  three->getmisc(47, stored);
  str255 text;
  stored.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "one");
  v = run("set code to $root.$libs.three.$iconlib.$assign('')\nset s to $root.$libs.three.$iconlib");
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "");
  EXPECT_EQ(three->getIconApp(), nullptr);

  // The choices: the names of the libraries opened before it.
  tqiAppfile* item = tqiAppfile::make(locptype{}, three, nullptr, 0);
  fldval holder;
  holder.setitemref(item, 1);
  valpasstype vp(item, locptype{}, nullptr, 0);
  fldval choices;
  ASSERT_TRUE(item->value1(962, 29, 0, vp, choices));
  lsttype* list = choices.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 2);
  std::vector<std::string> names;
  for (int32_t line = 1; line <= 2; ++line) {
    fldval cell;
    list->getcval(line, 1, kCharacter, 0, cell);
    str255 name;
    cell.getchar(name, 0);
    names.emplace_back(name.view());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
}

// The can-do answers and parameter counts of the open methods.
TEST_F(RootGroups, OpenMethodsAnswerTheirQuestions) {
  const vars v = run(
      "set n to $root.$libs.$add.$cando*100+$root.$libs.$addafter.$cando*10+$root.$datafiles.$add.$cando\n"
      "set code to $root.$libs.$add.$maxparms*10+$root.$datafiles.$add.$maxparms");
  EXPECT_EQ(v.n, 101);
  EXPECT_EQ(v.code, 65);
}

// Data files: created and opened under an internal name, found and walked,
// a failed open puts its code and text and gives no member, close answers
// 1 once the file is closed.
TEST_F(RootGroups, DataFilesOpenFindWalkAndClose) {
  const std::string one = path("one.df1"), two = path("two.df1");
  vars v = run("set code to 7\nmake r refer to $root.$datafiles.$add(" + quoted(one) +
               ",1,'First',code,msg)\nset s to r.$name\nmake r refer to $root.$datafiles.$add(" + quoted(two) +
               ",1,'Second')");
  EXPECT_EQ(v.s, "First");
  EXPECT_EQ(v.code, 7);  // left as it was after a successful open
  EXPECT_NE(dfFind("second"), nullptr);

  v = run(
      "set s to ''\nset n to 0\nmake r refer to $root.$datafiles.$first()\nwhile n<3\nset s to concat(s,r.$name,'/')\n"
      "make r refer to $root.$datafiles.$next(r)\nset n to n+1\nend while\nset msg to $root.$datafiles.$findname('SECOND').$name\n"
      "set n to $root.$datafiles.$count()");
  EXPECT_EQ(v.s, "First/Second/#\?\?\?/");
  EXPECT_EQ(v.msg, "Second");
  EXPECT_EQ(v.n, 2);

  v = run("make r refer to $root.$datafiles.$add(" + quoted(path("missing/none.df1")) +
          ",0,'',code,msg)\nset s to r.$name");
  EXPECT_NE(v.code, 0);
  EXPECT_FALSE(v.msg.empty());
  EXPECT_NE(v.s, "none");

  // A file that holds no data file of this program says so, not what the
  // list reader says under the same code.
  const std::string zeros = path("zeros.df1");
  std::ofstream(zeros, std::ios::binary) << std::string(4096, '\0');
  v = run("make r refer to $root.$datafiles.$add(" + quoted(zeros) + ",0,'',code,msg)\nset s to r.$name");
  EXPECT_EQ(v.code, 25228);
  EXPECT_NE(v.msg.find("not stored in a form this program reads"), std::string::npos) << v.msg;

  // A file the user may not close stays, and says so.
  v = run("make r refer to $root.$datafiles.$findname('first')\nset code to r.$usercanclose.$assign(0)\n"
          "set n to $root.$datafiles.$remove(r)\nset s to r.$name");
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.s, "First");
  v = run("make r refer to $root.$datafiles.$findname('first')\nset n to r.$usercanclose.$assign(1)\nset n to $root.$datafiles.$remove(r)\n"
          "set code to $root.$datafiles.$remove(r)\nset s to $root.$datafiles.$first().$name");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "Second");
  EXPECT_EQ(dfFind("first"), nullptr);
}

}  // namespace

namespace {

// Task instances: opened from a task class name with construction
// parameters, found, walked, closed; a name that is no task class opens
// nothing.
TEST_F(RootGroups, TasksOpenFindWalkAndClose) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, cls), 0);
  addvar(host.get(), cls, 121, "got", kNumber);
  storetext(host.get(), cls, 0, 0, "$construct", "set got to p1", {{"p1", kNumber}});
  auto got = [&] { return classvalue(cls, 1).getlong(); };
  vars v = run("make r refer to $root.$tasks.$add('Worker','w1',41)\nset s to r.$name\n"
               "make r refer to $root.$tasks.$addafter(0,'Worker','w2',42)\nset msg to r.$name");
  EXPECT_EQ(v.s, "w1");
  EXPECT_EQ(v.msg, "w2");
  EXPECT_EQ(got(), 42);

  v = run("set s to ''\nset n to 0\nmake r refer to $root.$tasks.$first()\nwhile n<3\n"
          "set s to concat(s,r.$name,'/')\nmake r refer to $root.$tasks.$next(r)\nset n to n+1\nend while\n"
          "set n to $root.$tasks.$count()\nset msg to $root.$tasks.$findname('w2').$name");
  EXPECT_EQ(v.s, "w1/w2/#\?\?\?/");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.msg, "w2");

  // Not a task class, or no class at all: nothing opens.
  v = run("make r refer to $root.$tasks.$add('runner1','x')\nmake r refer to $root.$tasks.$add('Nothing','y')\n"
          "set n to $root.$tasks.$count()");
  EXPECT_EQ(v.n, 2);

  // A name an open task has opens no second task, and its construct does
  // not run.
  v = run("make r refer to $root.$tasks.$add('Worker','w1',43)\nset n to $root.$tasks.$count()\n"
          "set s to ''\nmake r refer to $root.$tasks.$first()\nwhile r\nset s to concat(s,r.$name,'/')\n"
          "make r refer to $root.$tasks.$next(r)\nend while");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, "w1/w2/");
  EXPECT_EQ(got(), 42);

  v = run("make r refer to $root.$tasks.$findname('w1')\nset n to $root.$tasks.$remove(r)\n"
          "set code to $root.$tasks.$count()");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  appinst::closeall(host.get(), 1, 0);
}

// The open instance of the class type with that name, or null.
appinst* instnamed(fmtty type, const char* name) {
  for (appinst* at = nullptr; appinst::next(at, type, 0);) {
    str255 text;
    at->getname(text);
    if (text.view() == name) return at;
  }
  return nullptr;
}

// Remote task instances (opened from a remote task class through the task
// group) and remote form instances: found by name, walked and counted by
// their own groups, as items of their own kinds, never those of the other
// group nor ordinary tasks; an instance private to another task is not a
// member, and a walk goes on only from a live member of the group.
TEST_F(RootGroups, RemoteTasksAndFormsAreFoundAndWalked) {
  int32_t remote = 0, local = 0, form = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Remote", kCsetNative), kFmtRemoteTask, remote), 0);
  ASSERT_EQ(classdir(host.get()).insert(str255("Local", kCsetNative), kFmtTask, local), 0);
  ASSERT_EQ(classdir(host.get()).insert(str255("Client", kCsetNative), kFmtRemoteForm, form), 0);
  run("make r refer to $root.$tasks.$add('Remote','rt1')\nmake r refer to $root.$tasks.$add('Local','t1')\n"
      "make r refer to $root.$tasks.$add('Remote','rt2')");
  ASSERT_NE(instnamed(kInstRemoteTask, "rt1"), nullptr);
  str255 fname("f1", kCsetNative);
  new appinst(fmtref{host.get(), form}, &fname, nullptr, kInstRemoteForm, nullptr);

  const std::string walk =
      "set s to ''\nset n to 0\nmake r refer to $root.$remotetasks.$first()\nwhile n<3\n"
      "set s to concat(s,r.$name,'/')\nmake r refer to $root.$remotetasks.$next(r)\nset n to n+1\nend while\n";
  vars v = run(walk +
               "set n to $root.$remotetasks.$count()\nset msg to $root.$remotetasks.$findname('rt2').$name\n"
               "set code to $root.$tasks.$count()");
  EXPECT_EQ(v.s, "rt1/rt2/#\?\?\?/");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.msg, "rt2");
  EXPECT_EQ(v.code, 1);  // the ordinary task only

  // An ordinary task is no remote task, nor a remote task a remote form;
  // the next of a member of another group is nothing (no name).
  v = run("set s to concat('[',$root.$remotetasks.$findname('t1').$name,'|',"
          "$root.$remoteforms.$findname('rt1').$name,']')\nset n to $root.$remoteforms.$count()");
  EXPECT_EQ(v.s, "[|]");
  EXPECT_EQ(v.n, 1);
  v = run("set s to concat('[',$root.$remotetasks.$next($root.$tasks.$findname('t1')).$name,'|',"
          "$root.$remotetasks.$next($root.$remoteforms.$first()).$name,']')");
  EXPECT_EQ(v.s, "[|]");
  v = run("set s to concat($root.$remoteforms.$first().$name,'/',$root.$remoteforms.$findname('f1').$name,'/',"
          "$root.$remoteforms.$next($root.$remoteforms.$first()).$name)");
  EXPECT_EQ(v.s, "f1/f1/");

  // The members are items of the remote task and remote form kinds.
  const locptype none;
  tqitemref* root = tqitemref::makeroot();
  fldval first = libtest::askitem(root, none, 950, 42, 0, {}, true, nullptr);
  ASSERT_NE(first.getliveitem(), nullptr);
  EXPECT_EQ(first.getliveitem()->kind(), tqitemref::kRemoteTaskopenItem);
  fldval formitem = libtest::askitem(root, none, 951, 42, 0, {}, true, nullptr);
  ASSERT_NE(formitem.getliveitem(), nullptr);
  EXPECT_EQ(formitem.getliveitem()->kind(), tqitemref::kRemoteFormopenItem);
  delete root;

  // Neither group opens anything: an open takes no parameters.
  EXPECT_NE(buildmessage("make r refer to $root.$remotetasks.$add('Remote','rt3')"), "");
  EXPECT_NE(buildmessage("make r refer to $root.$remoteforms.$add('Client','f2')"), "");

  // A remote task private to itself is hidden from the current task.
  instnamed(kInstRemoteTask, "rt1")->setprivate(true);
  v = run(walk + "set n to $root.$remotetasks.$count()\nset msg to $root.$remotetasks.$findname('rt1').$name");
  EXPECT_EQ(v.s, "rt2/#\?\?\?/#\?\?\?/");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.msg, "");

  // A walk does not go on from a member that has closed.
  instnamed(kInstRemoteTask, "rt1")->setprivate(false);
  root = tqitemref::makeroot();
  fldval name;
  name.setchar(str255("rt1", kCsetNative), 0);
  fldval rt1 = libtest::askitem(root, none, 950, 40, 0, {name}, true, nullptr);
  ASSERT_NE(rt1.getliveitem(), nullptr);
  fldval after = libtest::askitem(root, none, 950, 47, 0, {rt1}, true, nullptr);
  ASSERT_NE(after.getliveitem(), nullptr);
  EXPECT_EQ(after.getliveitem()->kind(), tqitemref::kRemoteTaskopenItem);
  instnamed(kInstRemoteTask, "rt1")->close(1, 0, 1);
  ASSERT_EQ(instnamed(kInstRemoteTask, "rt1"), nullptr);
  after = libtest::askitem(root, none, 950, 47, 0, {rt1}, true, nullptr);
  EXPECT_EQ(after.getliveitem(), nullptr);
  instnamed(kInstRemoteTask, "rt2")->close(1, 0, 1);
  EXPECT_EQ(run("set n to $root.$remotetasks.$count()").n, 0);
  delete root;
  appinst::closeall(host.get(), 1, 0);
}

}  // namespace

namespace {

// Constants: found by name and by number, and walked over every built-in
// constant with a text, numbers without one passed over.
TEST_F(RootGroups, ConstantsAreFoundAndWalked) {
  int32_t defined = 0;
  for (short n = 1; n <= 1767; ++n) defined += fldval::isvalidpreconst(n) ? 1 : 0;
  const vars v = run(
      "set n to $root.$constants.$count()\nset s to $root.$constants.$findname('kdocktop').$name\n"
      "set msg to $root.$constants.$findident(451).$name\nset code to $root.$constants.$findident(0).$cando");
  EXPECT_EQ(v.n, defined);
  EXPECT_EQ(v.s, "kDockTop");
  EXPECT_EQ(v.msg, "kDockBottom");
  // After kDockFloating (454) comes the next number that has a text; a
  // constant's item passes as a parameter only as an item reference (its
  // value is the constant's value), so the walk is asked directly.
  short next = 454;
  ASSERT_TRUE(fldval::nextpreconst(next));
  const locptype none;
  tqitemref* root = tqitemref::makeroot();
  fldval ident;
  ident.setlong(454);
  fldval member = libtest::askitem(root, none, 71, 41, 0, {ident}, true, nullptr);
  ASSERT_NE(member.getliveitem(), nullptr);
  fldval after = libtest::askitem(root, none, 71, 47, 0, {member}, true, nullptr);
  locptype at;
  int32_t fn = 0;
  int16_t xn = 0;
  ASSERT_NE(after.getliveitem(), nullptr);
  ASSERT_TRUE(after.getliveitem()->issimplefnxn(0, 0, 0, at, fn, xn));
  EXPECT_EQ(fn, 123);
  EXPECT_EQ(xn, next);
  // After the last built-in constant the walk ends.
  short last = 1767;
  while (!fldval::isvalidpreconst(last)) --last;
  ident.setlong(last);
  member = libtest::askitem(root, none, 71, 41, 0, {ident}, true, nullptr);
  after = libtest::askitem(root, none, 71, 47, 0, {member}, true, nullptr);
  EXPECT_EQ(after.getliveitem(), nullptr);
  delete root;
}

}  // namespace
namespace {

// A class of an open library stands under its library item in the root's
// library group: its path names the library.
TEST_F(RootGroups, AClassPathNamesItsLibrary) {
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, libtest::nm(newlib("p.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  int32_t cls = 0;
  ASSERT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255("Worker", kCsetNative), kFmtTask, cls), 0);
  locptype at;
  at.setfref(lib, 0);
  tqiAppfmt* item = tqiAppfmt::make(at, fmtref{lib, cls}, kFmtTask, nullptr, 0);
  fldval name;
  item->fullname(at, name, 0, 0, 1);
  EXPECT_EQ(libtest::textval(name), "$root.$libs.p.$taskclasses.Worker");
  delete item;
}

// So does a path through $clib: its full name names the library, where it
// read "$root.$libs.$clib...", a text that names nothing.
TEST_F(RootGroups, AFullNameThroughTheCurrentLibraryNamesIt) {
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, libtest::nm(newlib("q.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  tqappfileStd* store = tqappfileStd::openstore(lib);
  int32_t cls = 0;
  ASSERT_EQ(classdir(store).insert(str255("Probe", kCsetNative), kFmtObject, cls), 0);
  addvar(lib, cls, 121, "s", kCharacter);
  addvar(lib, cls, 121, "t", kCharacter);
  addvar(lib, cls, 121, "u", kCharacter);
  addvar(lib, cls, 121, "w", kCharacter);
  storetext(lib, cls, 0, 0, "$construct",
            "set s to $clib.$fullname\nset t to $clib.$objectclasses.$first().$fullname\n"
            "set u to $clib.$classes.$findname('Probe').$fullname\nset w to $clib.$name");
  appinst* inst = new appinst(fmtref{lib, cls}, nullptr, nullptr, 0, nullptr);
  fldval result;
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  inst->forceclose(0);
  crbtype* row = vtGetcrb(classloc(lib, cls), 121);
  ASSERT_NE(row, nullptr);
  std::vector<std::string> got;
  for (short n = 1; n <= 4; ++n) {
    fldval v;
    row->getfval(n, 127, 255, v);
    got.push_back(libtest::textval(v));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"$root.$libs.q", "$root.$libs.q.$objectclasses.Probe",
                                           "$root.$libs.q.$classes.Probe", "q"}));
}

}  // namespace

namespace {

// The current task is the task's own item: its name and its methods answer
// for the task that is current, whichever that is, as the current
// instance's name does for the instance.
TEST_F(RootGroups, TheCurrentTaskIsTheTaskThatIsCurrent) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, cls), 0);
  addvar(host.get(), cls, 121, "seen", kCharacter);
  storetext(host.get(), cls, 0, 0, "$construct", "set seen to concat(seen,$thistask.$name,':',$thisinst.$name,'/')");
  storetext(host.get(), cls, 0, 1, "$triple", "Return concat($thisinst.$name,'=',p*3)", {{"p", kNumber}});
  vars v = run("make r refer to $root.$tasks.$add('Worker','w1')\nmake r refer to $root.$tasks.$add('Worker','w2')");
  // Each task, constructed, was the current task and the current instance
  // of its own construct.
  fldval seen = classvalue(cls, 1);
  EXPECT_EQ(libtest::textval(seen), "w1:w1/w2:w2/");

  appinst* const w1 = taskof("w1");
  appinst* const w2 = taskof("w2");
  ASSERT_NE(w1, nullptr);
  ASSERT_NE(w2, nullptr);
  for (appinst* task : {w1, w2}) {
    str255 name;
    task->getname(name);
    SCOPED_TRACE(std::string(name.view()));
    threadGMvars::current().curtask = task;
    v = run("set s to $thistask.$name\ndo $thistask.$triple(7) into msg");
    EXPECT_EQ(v.s, name.view());
    EXPECT_EQ(v.msg, std::string(name.view()) + "=21");
  }

  // Lines built while one task is current, run again and again while
  // others are: each run answers for the task current then.
  int32_t asker = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Asker", kCsetNative), kFmtCode, asker), 0);
  addvar(host.get(), asker, 121, "got", kCharacter);
  threadGMvars::current().curtask = w1;
  storetext(host.get(), asker, 0, 0, "$construct", "set got to concat(got,$thistask.$name,'/')");
  for (appinst* task : {w2, w1, w2, w2}) {
    threadGMvars::current().curtask = task;
    auto* inst = new appinst(fmtref{host.get(), asker}, nullptr, nullptr, 0, nullptr);
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    inst->forceclose(0);
  }
  fldval got = classvalue(asker, 1);
  EXPECT_EQ(libtest::textval(got), "w2/w1/w2/w2/");

  threadGMvars::current().curtask = appinst::builtintask;
  // The built-in task is current: nothing of the last one is left.
  v = run("set s to $thistask.$name\ndo $thistask.$triple(7) into msg");
  EXPECT_EQ(v.s, "builtintask");
  EXPECT_EQ(v.msg, "");
  appinst::closeall(host.get(), 1, 0);
}

}  // namespace

namespace {

// The root names the built-in task and the active task as it names the
// current one, by the task's own item: the built-in task's name is that of
// its attribute without the "$". The built-in task is no member of the
// group of tasks, and it never closes.
TEST_F(RootGroups, TheRootNamesTheBuiltInAndTheActiveTask) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, cls), 0);
  run("make r refer to $root.$tasks.$add('Worker','w1')");
  appinst* w1 = taskof("w1");
  ASSERT_NE(w1, nullptr);
  const std::string ask =
      "set s to concat($root.$builtintask.$name,'/',$root.$activetask.$name)\n"
      "set n to $root.$tasks.$count()\nset msg to $root.$tasks.$first().$name";
  vars v = run(ask);
  EXPECT_EQ(v.s, "builtintask/builtintask");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.msg, "w1");
  ASSERT_EQ(taskinst::checkactivetask(w1, 1), 1);
  v = run(ask + "\nset code to $root.$builtintask.$canclose()*10+$root.$tasks.$first().$canclose()");
  EXPECT_EQ(v.s, "builtintask/w1");
  EXPECT_EQ(v.code, 1);
  EXPECT_TRUE(superinst::isvalid(appinst::builtintask));
  appinst::closeall(host.get(), 1, 0);
  EXPECT_EQ(appinst::activetask, appinst::builtintask);
}

// The root answers only its own attributes: a path that names the root
// does not reach the current task's through the groups a path may leave
// out, at run time (eval) as when the method is built. Left out after the
// hidden root, the same names still reach the task.
TEST_F(RootGroups, ARootPathAtRunTimeReachesNoAttributeOfTheCurrentTask) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, cls), 0);
  run("make r refer to $root.$tasks.$add('Worker','w1')");
  appinst* w1 = taskof("w1");
  ASSERT_NE(w1, nullptr);
  threadGMvars::current().curtask = w1;
  const bool wasprivate = w1->isprivate();
  const auto evalerror = [&](const std::string& text) {
    qrtime::seterrcode(0);
    vars v = run("set code to 1\nset n to eval('" + text + "')\nset code to #ERRCODE");
    const int32_t code = qrtime::geterrcode();
    qrtime::seterrcode(0);
    return std::make_pair(v, code);
  };
  const int32_t unreadable = evalerror("1+").second;
  ASSERT_NE(unreadable, 0);
  for (const char* path : {"$root.$private.$assign(1)", "$root.$close()", "$root.$construct()"}) {
    SCOPED_TRACE(path);
    // The text cannot be read: the method stops there with the error of
    // any unreadable text.
    const auto [v, code] = evalerror(path);
    EXPECT_EQ(code, unreadable);
    EXPECT_EQ(v.code, 1);
    EXPECT_EQ(v.n, 0);
    ASSERT_EQ(taskof("w1"), w1);
    EXPECT_EQ(w1->isprivate(), wasprivate);
  }
  // The root's own attributes and the task reached by name still answer.
  vars v = run("set s to concat(eval('$root.$thistask.$name'),'/',eval('$root.$name'))");
  EXPECT_EQ(v.s, "w1/$root");
  threadGMvars::current().curtask = appinst::builtintask;
  appinst::closeall(host.get(), 1, 0);
}

// Being no member of the group of tasks, the built-in task is not found by
// its name there either; a task of the group is.
TEST_F(RootGroups, TheGroupOfTasksFindsNoBuiltInTask) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, cls), 0);
  run("make r refer to $root.$tasks.$add('Worker','w1')");
  ASSERT_NE(taskof("w1"), nullptr);
  vars v = run(
      "set s to concat('[',$root.$tasks.$findname('builtintask').$name,']',$root.$tasks.$findname('w1').$name)");
  EXPECT_EQ(v.s, "[]w1");
  appinst::closeall(host.get(), 1, 0);
}

}  // namespace

namespace {

// A task that closes while it is the current task leaves the built-in task
// current: the thread kept pointing at it, and the next instance made where
// it was (here the runner) was then taken for the current task, its name
// answered for $thistask's.
TEST_F(RootGroups, ATaskClosedWhileCurrentLeavesTheBuiltInTaskCurrent) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, cls), 0);
  run("make r refer to $root.$tasks.$add('Worker','w1')");
  appinst* w1 = nullptr;
  for (appinst* at = nullptr; appinst::next(at, static_cast<fmtty>(kInstTask), 0);) w1 = at;
  ASSERT_NE(w1, nullptr);
  threadGMvars::current().curtask = w1;
  const int16_t changes = threadGMvars::current().taskchanges;
  w1->forceclose(0);
  EXPECT_EQ(threadGMvars::current().curtask, appinst::builtintask);
  EXPECT_NE(threadGMvars::current().taskchanges, changes);
  const vars v = run("set s to $thistask.$name\nset msg to $thisinst.$name");
  EXPECT_FALSE(v.msg.empty());
  EXPECT_NE(v.s, v.msg);
  EXPECT_EQ(threadGMvars::current().curtask, appinst::builtintask);
}

}  // namespace

namespace {

// The class, the library and the data file a method runs in are their own
// items: their attributes and groups answer for them, and asked as values
// they give items that name them.
TEST_F(RootGroups, TheRootNamesTheClassLibraryAndDataFileOfTheMethod) {
  vars v = run(
      "set s to concat($thisclass().$name,'/',$thisclass.$classtype,'/',$thislib().$classes.$findname('runner1').$name)\n"
      "set n to $thisclass.$methods.$count()\n"
      "set code to $thislib.$classes.$count()\n"
      "set msg to $thisclass().$fullname");
  EXPECT_EQ(v.s, "runner1/kCodeClass/runner1");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.msg, "$root.$libs.host.$codeclasses.runner1");  // the host library named after its file

  const std::string file = path("cur.df1");
  v = run("make r refer to $root.$datafiles.$add(" + quoted(file) + ",1,'Current')\nset s to $thisfile().$name");
  EXPECT_EQ(v.s, "Current");
}

// The data file that contains an object: the one its path names, else the
// one the method works in.
TEST_F(RootGroups, TheContainingDataFileIsTheOneThePathNames) {
  vars v = run("make r refer to $root.$datafiles.$add(" + quoted(path("a.df1")) +
               ",1,'Afile')\nmake r refer to $root.$datafiles.$add(" + quoted(path("b.df1")) +
               ",1,'Bfile')\nset s to concat($cfile().$name,'/',$thisfile().$name)\n"
               "set msg to $root.$datafiles.Afile.$cfile().$name");
  EXPECT_EQ(v.s, "Bfile/Bfile");
  EXPECT_EQ(v.msg, "Afile");
}

}  // namespace

namespace {

// A send-to-all whose third parameter is true passes over the members that
// lack the custom attribute it asks for without an error; the walk after it
// reports them again.
TEST_F(RootGroups, ASendToAllCanPassOverMembersWithoutTheAttribute) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, cls), 0);
  vars v = run(
      "make r refer to $root.$tasks.$add('Worker','w1')\nmake r refer to $root.$tasks.$add('Worker','w2')\n"
      "set #ERRCODE to 0\nset n to $root.$tasks.$sendall($ref.$nosuch(),kTrue,kTrue)\nset code to #ERRCODE\n"
      "set s to $root.$tasks.$sendall($ref.$nosuch(),kTrue,kFalse)\nset msg to #ERRCODE");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "2");
  EXPECT_EQ(v.msg, "25207");
}

}  // namespace

namespace {

// The whole-group methods over real members: a list of the members made in
// the group's order and a message sent to each of them, over libraries
// (one private to another task, which neither holds), data files and tasks.
TEST_F(RootGroups, GroupsMakeListsOfAndSendToTheirVisibleMembers) {
  for (const char* name : {"one.lbs", "two.lbs", "three.lbs"}) {
    tqappfile* lib = nullptr;
    ASSERT_EQ(app->openapp(lib, libtest::nm(newlib(name)), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  }
  appinst other;
  app->findapp(str255("two", kCsetNative))->setprivate(&other);
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, cls), 0);
  run("make r refer to $root.$datafiles.$add(" + quoted(path("a.df1")) + ",1,'Alpha')\n"
      "make r refer to $root.$datafiles.$add(" + quoted(path("b.df1")) + ",1,'Beta')\n"
      "make r refer to $root.$tasks.$add('Worker','w1')\nmake r refer to $root.$tasks.$add('Worker','w2')");

  const struct {
    const char* group;
    const char* names;
    int count;
  } cases[] = {
      {"$libs", "one/three/", 2},
      {"$datafiles", "Alpha/Beta/", 2},
      {"$tasks", "w1/w2/", 2},
  };
  for (const auto& c : cases) {
    const std::string g = std::string("$root.") + c.group;
    const vars v = run("set lst to " + g + ".$makelist($ref.$name)\nset n to lst.$linecount\nset s to ''\n"
                       "for code from 1 to lst.$linecount step 1\nset s to concat(s,lst.[code].1,'/')\nend for\n"
                       "set code to " + g + ".$sendall($ref.$name)");
    EXPECT_EQ(v.s, c.names) << c.group;
    EXPECT_EQ(v.n, c.count) << c.group;
    EXPECT_EQ(v.code, c.count) << c.group;
  }
  app->findapp(str255("two", kCsetNative), 1, &other)->setprivate(nullptr);
}

// A list of a group's members is made of the members the group had when
// the call began: a calculation that adds a class for every member it runs
// on does not reach the classes it adds (a walk that did would not end
// while the calculation went on adding; this one stops adding at twenty).
TEST_F(RootGroups, AListOfMembersIsMadeOfTheGroupAsItStoodWhenTheCallBegan) {
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 1, "$grow",
            "if $clib.$codeclasses.$count()<20\n"
            "make r refer to $clib.$codeclasses.$add(concat('zz',$clib.$codeclasses.$count()))\nend if\nReturn 1");
  const vars v = runin(cls,
                       "set code to $clib.$codeclasses.$count()\n"
                       "set lst to $clib.$codeclasses.$makelist($cinst.$grow())\nset n to lst.$linecount\n"
                       "set s to $clib.$codeclasses.$count()");
  ASSERT_GT(v.code, 0);
  ASSERT_LT(v.code, 10);
  EXPECT_EQ(v.n, v.code);
  EXPECT_EQ(v.s, std::to_string(static_cast<int>(2 * v.code)));
}

// A class added through a group with a name longer than a class keeps is
// refused with the bad name error, not made under the name cut short.
TEST_F(RootGroups, AClassAddedWithANameTooLongIsRefused) {
  const std::string toolong = "concat('" + std::string(200, 'k') + "','" + std::string(56, 'k') + "')";
  const vars v = run("set n to $clib.$codeclasses.$count()\nset #ERRCODE to 0\n"
                     "set s to concat('[',$clib.$codeclasses.$add(" + toolong + ").$name,']')\nset code to #ERRCODE\n"
                     "set msg to $clib.$codeclasses.$count()");
  EXPECT_EQ(v.s, "[]");
  EXPECT_EQ(v.code, 1546);
  EXPECT_EQ(v.msg, std::to_string(static_cast<int>(v.n)));
}

// A library or data file whose name is too long for the system to keep
// (130 accented letters take 260 bytes in a file's name) is refused as a
// name too long, as the other name checks refuse one, not as a file that
// is not there; nothing is opened or made.
TEST_F(RootGroups, AFileNameTooLongToKeepIsRefusedAsTooLong) {
  const std::string name = path("") + std::string(130, '\x8E');
  str255 why;
  rstr(1546, why);
  for (const std::string& group : {"$root.$libs.$add('" + name + ".lbs',0,'','',code,msg)",
                                   "$root.$libs.$add('" + name + ".lbs',1,'','',code,msg)",
                                   "$root.$datafiles.$add('" + name + ".df1',1,'',code,msg)"}) {
    const vars v = run("set n to $root.$libs.$count()+$root.$datafiles.$count()\nset code to 0\nmake r refer to " + group +
                       "\nset n to $root.$libs.$count()+$root.$datafiles.$count()-n");
    EXPECT_EQ(v.code, 1546) << group;
    // Its text, as far as the variable holds it.
    ASSERT_FALSE(v.msg.empty()) << group;
    EXPECT_EQ(std::string(why.view()).rfind(v.msg, 0), 0u) << group;
    EXPECT_EQ(v.n, 0) << group;
  }
}

// Another library's classes as a method of the host library sees them
// through notation: only those marked always visible, until the host lets
// its code see the rest ($seeinternalclasses, kept in the host library);
// then every class but the internal ones is counted, found by name, made
// into an instance and has its methods called, and turning it off hides
// them again. The other library always sees all its own classes.
TEST_F(RootGroups, AnotherLibrarysClassesAreSeenWhenTheCallingLibraryAllowsIt) {
  int32_t obj = 0, open = 0, hidden = 0, win = 0, probe = 0, tools = 0;
  {
    auto lib = make("peer.lbs");
    classdir dir(lib.get());
    ASSERT_EQ(dir.insert(str255("Obj", kCsetNative), kFmtObject, obj), 0);
    ASSERT_EQ(dir.insert(str255("Open", kCsetNative), kFmtCode, open), 0);
    ASSERT_EQ(dir.insert(str255("Hidden", kCsetNative), kFmtCode, hidden), 0);
    ASSERT_EQ(dir.insert(str255("Win", kCsetNative), kFmtWindow, win), 0);
    ASSERT_EQ(dir.insert(str255("Probe", kCsetNative), kFmtCode, probe), 0);
    ASSERT_EQ(dir.insert(str255("Tools", kCsetNative), kFmtCode, tools), 0);
    ASSERT_EQ(dir.setflag(open, 2), 0);
    ASSERT_EQ(dir.setflag(hidden, 1), 0);
    storetext(lib.get(), obj, 0, 0, "$twice", "Return p*2", {{"p", kNumber}}, 1);
    for (const int32_t cls : {tools, open, hidden})
      storetext(lib.get(), cls, 0, 0, "$add1", "Return p+1", {{"p", kNumber}}, 1);
    addvar(lib.get(), probe, 121, "seen", kNumber);
    addvar(lib.get(), probe, 121, "own", kNumber);
    storetext(lib.get(), probe, 0, 0, "$construct",
              "set seen to $root.$libs.peer.$classes.$count()\ncall Hidden/$add1 (1) into own");
    lib->close();
  }
  vars v = run("make r refer to $root.$libs.$add(" + quoted(path("peer.lbs")) + ",0,'','',code)\nset s to r.$name");
  ASSERT_EQ(v.s, "peer");
  tqappfile* peer = app->findapp(str255("peer", kCsetNative));
  ASSERT_NE(peer, nullptr);

  const std::string look =
      "set n to $root.$libs.peer.$classes.$count()*10+$root.$libs.peer.$codeclasses.$count()\n"
      "set s to ''\nmake r refer to $root.$libs.peer.$classes.$first()\nwhile r.$name<>'#\?\?\?'\n"
      "set s to concat(s,r.$name,'/')\nmake r refer to $root.$libs.peer.$classes.$next(r)\nend while\n"
      "set msg to concat($root.$libs.peer.$classes.$findname('Obj').$name,'/',"
      "$root.$libs.peer.$objectclasses.$findname('Obj').$name,'/',$root.$libs.peer.$classes.$findname('Open').$name,"
      "'/',$root.$libs.peer.$classes.$findname('Hidden').$name)\n";
  v = run(look);
  EXPECT_EQ(v.n, 11);
  EXPECT_EQ(v.s, "Open/");
  EXPECT_EQ(v.msg, "//Open/");
  // A call names the other library's classes by the same rule.
  const auto calls = [&] {
    std::string seen;
    for (const char* cls : {"Open", "Tools", "Hidden"}) {
      const vars c = run(std::string("set n to 0\ncall peer.") + cls + "/$add1 (99) into n");
      seen += std::to_string(static_cast<int>(c.n)) + "/";
    }
    return seen;
  };
  EXPECT_EQ(calls(), "100/0/0/");

  v = run("set n to $clib.$seeinternalclasses.$canassign\nset $clib.$seeinternalclasses to kTrue\n"
          "set code to $clib.$seeinternalclasses*10+$root.$libs.peer.$seeinternalclasses");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 10);  // the host's flag; the other library's is its own
  v = run(look);
  EXPECT_EQ(v.n, 53);  // the internal class stays hidden
  EXPECT_EQ(v.s, "Obj/Open/Probe/Tools/Win/");
  EXPECT_EQ(v.msg, "Obj/Obj/Open/");
  EXPECT_EQ(calls(), "100/100/0/");

  // An instance of the other library's object class, and its method.
  v = run("set o to $root.$libs.peer.$objectclasses.Obj.$newref()\nset n to o.$twice(21)\n"
          "set code to $root.$libs.peer.$classes.Obj.$new().$twice(5)\ncall peer.Tools/$add1 (99) into msg",
          {{"o", fftObjectReference}});
  EXPECT_EQ(v.n, 42);
  EXPECT_EQ(v.code, 10);
  EXPECT_EQ(v.msg, "100");  // a class method of the other library

  // The other library's own code sees every one of its classes, the
  // internal one too, whatever the host allows.
  appinst* inst = new appinst(fmtref{peer, probe}, nullptr, nullptr, 0, nullptr);
  fldval result;
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  inst->forceclose(0);
  crbtype* row = vtGetcrb(classloc(peer, probe), 121);
  ASSERT_NE(row, nullptr);
  fldval seen;
  row->getfval(1, 127, 255, seen);
  EXPECT_EQ(seen.getlong(), 6);
  row->getfval(2, 127, 255, seen);
  EXPECT_EQ(seen.getlong(), 2);  // its own internal class answers its call

  v = run("set $clib.$seeinternalclasses to kFalse\n" + look);
  EXPECT_EQ(v.n, 11);
  EXPECT_EQ(v.msg, "//Open/");
  EXPECT_EQ(calls(), "100/0/0/");
}

}  // namespace
