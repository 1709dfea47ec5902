// An old-style external loaded from the externals folder of a program
// folder and called by the external commands of method text: it reads its
// parameters and writes a variable through the jump table; its codes set
// the flag or end the method.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "app/qappn.h"
#include "library/tests/fileclass.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/iface/gmvars.h"
#include "engine/method/dispatch.h"
#include "engine/method/linerefs.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "platform/wndevents.h"
#include "plugins/compmanager.h"
#include "plugins/oldext.h"
#include "plugins/tests/extfolder.h"
#include "sdk/extcomp.h"

namespace {

class OldExternal : public roottest::rootfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugtest::externalsfolder>("oldext");
    rootfx::SetUp();
  }
  void TearDown() override {
    rootfx::TearDown();
    folder.reset();
  }
  std::unique_ptr<plugtest::externalsfolder> folder;
};

// Loaded by a method, called with a text and a variable, and let go when
// the method ends; its codes below 100 only set the flag.
TEST_F(OldExternal, AMethodLoadsCallsAndUnloadsIt) {
  const roottest::vars v = run(
      "load external sampleext\n"
      "set n to #F\n"
      "external call sampleext ('abc',msg)\n"
      "set code to #F\n"
      "external call sampleext ('no',s)\n"
      "set n to n*10+#F\n"
      "external call nosuch ('abc',s)\n"
      "set n to n*10+#F");
  EXPECT_EQ(v.msg, "ABC/2");
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.n, 100);
  ExtListItem* item = oldext::items().empty() ? nullptr : oldext::items()[0].get();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->name, "SAMPLEEXT");
  // Loaded, called twice, unloaded when the method ended.
  EXPECT_FALSE(item->loaded);
  EXPECT_EQ(item->kept, 4);
}

// A code of 100 or more ends the method with that error.
TEST_F(OldExternal, ALargeCodeEndsTheMethod) {
  const roottest::vars v = run(
      "set n to 1\n"
      "external call sampleext ('fail',s)\n"
      "set n to 2");
  EXPECT_EQ(v.n, 1);
}

// An external that asks to go is unloaded right after its call.
TEST_F(OldExternal, AnExternalMayAskToBeUnloaded) {
  run("external call sampleext ('bye',s)");
  ExtListItem* item = oldext::items().empty() ? nullptr : oldext::items()[0].get();
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->loaded);
  // Loaded for the call, called, and unloaded after it.
  EXPECT_EQ(item->kept, 3);
}

// The list callbacks: a column's figures (the smallest from the first
// line, not from 0), the column names, a line added and a cell written.
TEST_F(OldExternal, AnExternalWorksOnAList) {
  const roottest::vars v = run(
      "do lst.$define(n)\n"
      "for n from 2 to 6 step 2\n"
      "do lst.$add(n)\n"
      "end for\n"
      "external call sampleext ('stats',lst,n,msg)\n"
      "set code to #F\n"
      "set s to concat(lst.$linecount,'/',lst.4.n)");
  EXPECT_EQ(v.msg, "3/12/2/6/4/n");
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "4/10");
}

// A list defined by an external from a field list (a leading "!" asks for
// the command's option).
TEST_F(OldExternal, AnExternalDefinesAList) {
  const roottest::vars v = run(
      "external call sampleext ('define',lst,msg)\n"
      "set n to lst.$colcount");
  EXPECT_EQ(v.msg, "n,s");
  EXPECT_EQ(v.n, 2);
}

// The column names of a list as one text: at most the names asked for,
// the total counting every name, and each column's reference.
TEST_F(OldExternal, AnExternalReadsAListsColumnNames) {
  struct {
    int most;
    const char* expected;
  } const cases[] = {
      // No count with references asked for: no names, their lengths counted.
      {0, "0//8/2/1"},
      {2, "0/n,msg/9/2/1"},
      // One name: only the first in the text, both lengths and no comma counted.
      {1, "0/n/8/2/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.most);
    const roottest::vars v = run("do lst.$define(n,msg)\nset code to " + std::to_string(c.most) +
                                 "\nexternal call sampleext ('listinfo',lst,code,s)");
    EXPECT_EQ(v.s, c.expected);
  }
}

// Commands for an external: a method of the class called by name; a
// prepare mode and a message kind that do not exist run nothing.
TEST_F(OldExternal, AnExternalCallsAMethod) {
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 1, "$m", "set msg to 'called'");
  const roottest::vars v = runin(cls, "external call sampleext ('push','$m')\nset code to #F");
  EXPECT_EQ(v.msg, "called");
  EXPECT_EQ(v.code, 1);
}

// Values by name relative to a reference: a name that does not resolve
// reads as empty.
TEST_F(OldExternal, AnExternalReadsAndWritesByName) {
  const roottest::vars v = run(
      "do lst.$define(n)\n"
      "do lst.$add(5)\n"
      "do lst.$add(6)\n"
      "external call sampleext ('named',lst,msg)\n"
      "set s to lst.1.n");
  EXPECT_EQ(v.msg, "2/");
  EXPECT_EQ(v.s, "77");
}

// Information callbacks: a calculation evaluated into a variable, an atom
// made, read and deleted (a second delete finds none), field information
// by version and by name.
TEST_F(OldExternal, AnExternalAsksForInformation) {
  const roottest::vars v = run("external call sampleext ('info',n,msg)");
  EXPECT_EQ(v.n, 42);
  EXPECT_EQ(v.msg, "1/5/1/0/1/0/21/0");
  int32_t value = 0;
  EXPECT_EQ(oldext::getExtAtom(str255("ATOM", kCsetPlatform), value), 1);
}

// Field information by name and of a localisation item, an object's
// format name, and mapping that needs an SQL channel.
TEST_F(OldExternal, AnExternalAsksForFieldsFormatsAndMapping) {
  const roottest::vars v = run("external call sampleext ('fields',msg)");
  // msg: found, character (old code 0), a reference; item 9 is "ok" with
  // no success; no object gives 1, one with a name 0; no channel: -2.
  EXPECT_EQ(v.msg, "1/0/1/0/ok/1/0/4/-2");
}

// A method called at once: its effect is seen before the external goes
// on; method text that builds runs (0), text that does not gives -1 and
// the builder's message.
TEST_F(OldExternal, AnExternalRunsAMethodAndMethodTextAtOnce) {
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 1, "$m", "set msg to 'called'");
  const roottest::vars v = runin(cls, "set #1 to 0\nexternal call sampleext ('now','$m',msg)\nset n to #1");
  EXPECT_EQ(v.msg, "called/0/-1/1");
  EXPECT_EQ(v.n, 9);
}

// Data-file commands for an external on the main file: two records
// inserted, found first and next in index order (a next past the last
// clears the flag), the first edited and then deleted; an operation that
// does not exist runs nothing. The method sees what the external left.
TEST_F(OldExternal, AnExternalFindsEditsAndDeletesRecords) {
  // A library of one file class of one indexed field, opened by the shell
  // after its data file so that the class's names are known; its worker
  // class runs the method.
  {
    auto made = make("stock.lbs");
    ASSERT_NE(libtest::addfileclass(made.get(), "things", {{"t_name", kCharacter, 20, true}}), 0);
    made->close();
  }
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, libtest::nm(path("stock.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0),
            0);
  tqchan* chan = nullptr;
  ASSERT_EQ(app->opendata(chan, libtest::nm(path("things.df")), 1, 1, 0, nullptr), 0);
  int32_t worker = 0;
  ASSERT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255("worker", kCsetNative), kFmtObject, worker), 0);
  addvar(lib, worker, 121, "msg", kCharacter);
  addvar(lib, worker, 121, "s", kCharacter);
  addvar(lib, worker, 121, "n", kNumber);
  storetext(lib, worker, 0, 0, "$construct",
            "use main file {things}\n"
            "external call sampleext ('records',t_name,msg)\n"
            "find first t_name\n"
            "set s to t_name\n"
            "next record t_name\n"
            "set n to #F");
  appinst* inst = new appinst(fmtref{lib, worker}, nullptr, nullptr, 0, nullptr);
  fldval result;
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  inst->forceclose(0);
  crbtype* row = vtGetcrb(classloc(lib, worker), 121);
  ASSERT_NE(row, nullptr);
  fldval msg, s, n;
  row->getfval(1, 127, 255, msg);
  row->getfval(2, 127, 255, s);
  row->getfval(3, 127, 255, n);
  // Inserted twice; first "bolt", next "nut", no third; the edit saved;
  // the first is then "axle" and goes; the unknown operation answers 0.
  EXPECT_EQ(libtest::textval(msg), "1/1/1:bolt/1:nut/0/1/1:axle/1/0/");
  EXPECT_EQ(libtest::textval(s), "nut") << "only the record not deleted is left";
  EXPECT_EQ(n.getlong(), 0);
  app->closedata(chan);
}

// Asked for full names, the list's column of a file class is named with
// its library in front; a variable's column keeps its own name.
TEST_F(OldExternal, AListsFullNamesPutTheLibraryBeforeAFileClassColumn) {
  {
    auto made = make("stock.lbs");
    ASSERT_NE(libtest::addfileclass(made.get(), "things", {{"t_name", kCharacter, 20, true}}), 0);
    made->close();
  }
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, libtest::nm(path("stock.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0),
            0);
  tqchan* chan = nullptr;
  ASSERT_EQ(app->opendata(chan, libtest::nm(path("things.df")), 1, 1, 0, nullptr), 0);
  int32_t worker = 0;
  ASSERT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255("worker", kCsetNative), kFmtObject, worker), 0);
  addvar(lib, worker, 121, "msg", kCharacter);
  addvar(lib, worker, 121, "s", kCharacter);
  addvar(lib, worker, 121, "lst", kList);
  storetext(lib, worker, 0, 0, "$construct",
            "do lst.$define(t_name,msg)\n"
            "set s to '2f'\n"
            "external call sampleext ('listinfo',lst,s,msg)");
  appinst* inst = new appinst(fmtref{lib, worker}, nullptr, nullptr, 0, nullptr);
  fldval result;
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  inst->forceclose(0);
  crbtype* row = vtGetcrb(classloc(lib, worker), 121);
  ASSERT_NE(row, nullptr);
  fldval msg;
  row->getfval(1, 127, 255, msg);
  const std::string full = "stock" + std::string(1, static_cast<char>(sepch)) + "things" +
                           std::string(1, static_cast<char>(sepch)) + "t_name";
  const std::string text = libtest::textval(msg);
  EXPECT_EQ(text.substr(0, text.find('/', 2)), "0/" + full + ",msg") << text;
  app->closedata(chan);
}

// The working message an external opens, advanced step by step; it goes
// with the method that opened it.
TEST_F(OldExternal, AnExternalAdvancesTheWorkingMessage) {
  struct working : appservice {
    void workwind(tqfld*, uchar, uchar, int32_t, strxxx* text, int32_t, uchar, strxxx*) override {
      shown = true;
      if (text) calls += "open " + std::string(text->view()) + ";";
    }
    bool isworkwind() override { return shown; }
    int32_t workinc(int32_t step, uchar add, uchar count) override {
      calls += "inc " + std::to_string(step) + (add ? "+" : "") + (count ? "#" : "") + ";";
      return 0;
    }
    void workclose() override {
      shown = false;
      calls += "close;";
    }
    bool shown = false;
    std::string calls;
  } shell;
  appservice* before = setappservice(&shell);
  run("external call sampleext ('work')");
  setappservice(before);
  // Opening counts one step, as the command does; then the external's
  // two advances, counted.
  EXPECT_EQ(shell.calls, "open busy;inc 1+#;inc 2+#;inc 3+#;close;");
}

// Called outside a call into an external (an external's own thread, or
// one that kept the table), the command and information slots run
// nothing and answer their failure values; so do operations, modes and
// kinds that do not exist, and the services this program does not offer.
// The record of a call stays where it is while the calls it makes push and
// pop records of their own: its lines run at the location it holds, read by
// reference (a record that moved left that location freed under them).
TEST(OldExternalSlots, ARecordStaysPutWhileInnerCallsComeAndGo) {
  ExtParmListRec outer;
  outer.function = 7;
  ASSERT_TRUE(oldext::push(nullptr, outer));
  ExtParmListRec* held = oldext::current();
  ASSERT_NE(held, nullptr);
  for (int16_t i = 0; i < kExtMaxNesting - 1; ++i) {
    ExtParmListRec inner;
    inner.function = i;
    ASSERT_TRUE(oldext::push(nullptr, inner));
  }
  for (int i = 0; i < kExtMaxNesting - 1; ++i) oldext::pop(nullptr);
  EXPECT_EQ(oldext::current(), held);
  EXPECT_EQ(held->function, 7);
  oldext::pop(nullptr);
  EXPECT_EQ(oldext::current(), nullptr);
}

TEST(OldExternalSlots, OutsideACallNothingRuns) {
  void* const* t = oldexttable();
  auto slot = [t](int n) { return t[n]; };
  using namespace oldslot;
  EXPECT_EQ(reinterpret_cast<uint8_t (*)(int16_t, int16_t, uint8_t, uint8_t, void* const*)>(slot(kOldDoFileOp))(
                0, 0, 0, 0, t),
            0);
  EXPECT_EQ(reinterpret_cast<DoPrepare>(slot(kOldDoPrepare))(0, t), 0);
  EXPECT_EQ(reinterpret_cast<TestFlag>(slot(kOldDoUpdate))(t), 0);
  EXPECT_EQ(reinterpret_cast<TestFlag>(slot(kOldDoDelete))(t), 0);
  uint8_t text[] = "\x02hi";
  EXPECT_EQ(reinterpret_cast<ShowMessage>(slot(kOldShowMessage))(0, 0, 0, 0, text, t), 0);
  EXPECT_EQ(reinterpret_cast<uint8_t (*)(uint8_t*, int16_t, void* const*)>(slot(kOldEvalCalcString))(text, 0, t), 0);
  char error[8] = "stale";
  EXPECT_EQ(reinterpret_cast<DoScript>(slot(kOldDoScript))(text, reinterpret_cast<uint8_t*>(error), nullptr, 0, t),
            -1);
  EXPECT_STREQ(error, "");
  uint8_t data[] = "abc";
  EXPECT_EQ(reinterpret_cast<MapData>(slot(kOldMapData))(data, 3, 1, t), -2) << "no SQL channel";
  EXTpbrec field;
  std::memcpy(field.name, "\x01n", 2);
  reinterpret_cast<GetFldInfo>(slot(kOldGetFldInfo))(&field, t);
  EXPECT_EQ(field.success, 0);
  EXPECT_EQ(field.type, -1);
  // No window field is found from here; the record says so.
  EXTpbrec window;
  window.operation = 4;
  window.success = 1;
  window.length = 7;
  reinterpret_cast<GetFldInfo>(slot(kOldWindowObjInfo))(&window, t);
  EXPECT_EQ(window.success, 0);
  EXPECT_EQ(window.length, -1);
  EXPECT_EQ(reinterpret_cast<int16_t (*)(uint8_t*, int16_t, void*, void* const*)>(slot(kOldZemraHelp))(text, 0,
                                                                                                        nullptr, t),
            -1);
  EXPECT_EQ(reinterpret_cast<void* (*)(int32_t, void* const*)>(slot(kOldGetBundleRef))(1, t), nullptr);
  EXPECT_EQ(reinterpret_cast<void* (*)(void* const*)>(slot(kOldGetDesignPtr))(t), nullptr);
  xobjRec none;
  uint8_t name[256] = {3, 'o', 'l', 'd'};
  EXPECT_EQ(reinterpret_cast<GetFormatFromObjectPtr>(slot(kOldGetFormatFromObjectPtr))(&none, name, t), 1);
  EXPECT_EQ(name[0], 0);
  // Nothing is tokenised without a location, and no external's entry is
  // being called.
  sqctype1 line(kSqcUseMainFile);
  EXPECT_EQ(oldext::makesqs(text, 0, line, nullptr), kExtNotFound);
  EXPECT_EQ(oldext::extroutineadd(), nullptr);
}

// An external function named in a calculation: found by its name in the
// external's table, given the calculation's values, its result the
// function's value; a name no external offers is no function.
TEST_F(OldExternal, AFunctionOfAnExternalAnswersInACalculation) {
  EXPECT_GT(oldext::commandid("SampleUpper", true), 0);
  EXPECT_EQ(oldext::commandid("sampleupper", false), 0) << "a function is not a command";
  const roottest::vars v = run("set s to sampleupper('abc')\nset msg to concat(sampleupper('x'),'-',sampleupper(''))");
  EXPECT_EQ(v.s, "ABC");
  EXPECT_EQ(v.msg, "X-");
}

// The external command by identifier (command 510, and 1811 beside it):
// the external of that command is loaded and called with the identifier
// as its function number; an identifier nobody offers clears the flag.
TEST_F(OldExternal, TheExternalCommandCallsByIdentifier) {
  const int32_t id = oldext::commandid("samplemark", false);
  ASSERT_GT(id, 0);
  locptype loc;
  for (uint16_t op : {uint16_t{510}, uint16_t{1811}}) {
    sqctype1 line(op);
    const std::string text = std::to_string(id) + "(1)";
    int32_t es = 0, ee = 0;
    ASSERT_EQ(line.toksqs(0, loc, kKindExtcomm, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                          static_cast<int32_t>(text.size()), es, ee),
              0);
    ASSERT_EQ(line.getextcommid(loc), id);
    EXPECT_EQ(sqchandlerof(op)(line, loc, nullptr), 0) << op;
  }
  ExtListItem* item = oldext::items()[0].get();
  EXPECT_TRUE(item->loaded);
  EXPECT_EQ(item->kept, 3) << "loaded once, called twice";
  sqctype1 none(510);
  const char* text = "4999(1)";
  int32_t es = 0, ee = 0;
  ASSERT_EQ(none.toksqs(0, loc, kKindExtcomm, kCsetNative, reinterpret_cast<const uchar*>(text), 7, es, ee), 0);
  EXPECT_EQ(sqchandlerof(510)(none, loc, nullptr), 0);
  EXPECT_FALSE(threadGMvars::current().flag);
  oldext::unloadall(true, true);
}

// The command that lists externals gives a line for the external and one
// for each of its commands and functions, into the columns the list has.
TEST_F(OldExternal, TheListOfExternalsNamesEachEntry) {
  const std::string define =
      "do lst.$cols.$add('file',kCharacter,kSimplechar,100)\n"
      "do lst.$cols.$add('name',kCharacter,kSimplechar,100)\n";
  const std::string collect =
      "use list lst\nlist externals\nset n to lst.$linecount*10+#F\nset msg to ''\n"
      "for lst.$line from 1 to lst.$linecount step 1\n"
      "set msg to concat(msg,lst.name,'/',lst.c3,'/',lst.c4,';')\nend for";
  roottest::vars v = run(define +
                         "do lst.$cols.$add('c3',kInteger,0)\n"
                         "do lst.$cols.$add('c4',kCharacter,kSimplechar,10)\n" +
                         collect);
  EXPECT_EQ(v.n, 31) << "three lines, the flag true";
  EXPECT_EQ(v.msg, "SAMPLEEXT/0/;SAMPLEUPPER/5001/7FNC;SAMPLEMARK/5002/7CMD;");
  // Two columns: the identifiers and kinds have nowhere to go; the file is
  // the external's bundle.
  v = run(define + "use list lst\nlist externals\nset n to lst.$linecount\nset s to lst.1.file");
  EXPECT_EQ(v.n, 3);
  EXPECT_NE(v.s.find("sampleext"), std::string::npos) << v.s;
}

// Events are shown to loaded event handlers, which take what they want;
// with none loaded an event clears the event handlers' flag.
TEST_F(OldExternal, EventHandlersAreShownEvents) {
  locptype loc;
  ExtParmListRec record;
  ASSERT_EQ(oldext::CallExtensionByName("SAMPLEEXT", kOldLoad, loc, record, true, kExtKindEvents), 0);
  const uint8_t taken[] = {3, 0}, passed[] = {4, 0};
  EXPECT_EQ(oldext::CallEventHandlers(taken, loc), 1);
  EXPECT_EQ(oldext::CallEventHandlers(passed, loc), 0);
  EXPECT_EQ(oldext::items()[0]->kept, 3);
  oldext::unloadall(false, true);
  EXPECT_EQ(oldext::CallEventHandlers(taken, loc), 0);
  EXPECT_FALSE(oldext::eventhandlers());
}

// The event layer offers its key and mouse events to the event handlers
// loaded by the load command: a key going down the sample takes never
// reaches the key code; one going up does.
TEST_F(OldExternal, TheEventLayerOffersEventsToEventHandlers) {
  static int keys = 0;
  keys = 0;
  const wndevents::keyproc before = wndevents::setkeyproc([](const SDL_KeyboardEvent&) { ++keys; });
  locptype loc;
  sqctype1 load(kSqcLoadEventExternal);
  int32_t es = 0, ee = 0;
  ASSERT_EQ(load.toksqs(0, loc, 0, kCsetNative, reinterpret_cast<const uchar*>("sampleext"), 9, es, ee), 0);
  ASSERT_EQ(sqchandlerof(kSqcLoadEventExternal)(load, loc, nullptr), 0);
  ASSERT_TRUE(oldext::eventhandlers());
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_a;
  wndevents::dispatch(e);
  EXPECT_EQ(keys, 0) << "the handler took the key going down";
  e.type = SDL_KEYUP;
  wndevents::dispatch(e);
  EXPECT_EQ(keys, 1);
  // Unloaded, every key reaches the key code again.
  oldext::unloadall(false, true);
  e.type = SDL_KEYDOWN;
  wndevents::dispatch(e);
  EXPECT_EQ(keys, 2);
  wndevents::setkeyproc(before);
}

}  // namespace

namespace {

// A closing library lets go of the externals only it used; one another
// open library has called stays loaded (an event handler keeps its flag),
// and once every user has closed it goes too.
TEST_F(OldExternal, AClosingLibraryLetsGoOfTheExternalsOnlyItUsed) {
  tqappfile* libs[3] = {};
  const char* names[3] = {"first.lbs", "second.lbs", "third.lbs"};
  for (int i = 0; i < 3; ++i) {
    make(names[i])->close();
    ASSERT_EQ(app->openapp(libs[i], libtest::nm(path(names[i])), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0,
                           0),
              0);
  }
  locptype a, b;
  a.app = libs[0];
  b.app = libs[1];
  ExtParmListRec record;
  ASSERT_EQ(oldext::CallExtensionByName("SAMPLEEXT", kOldLoad, a, record, true, kExtKindEvents), 0);
  ExtListItem& item = *oldext::items()[0];
  // A library that never used it closing leaves it alone.
  ASSERT_TRUE(app->closeapp(libs[2], 0));
  EXPECT_TRUE(item.loaded);
  // The second library uses it too: the first closing leaves it loaded.
  const uint8_t passed[] = {4, 0};
  oldext::CallEventHandlers(passed, b);
  ASSERT_TRUE(app->closeapp(libs[0], 0));
  EXPECT_TRUE(item.loaded);
  EXPECT_TRUE(oldext::eventhandlers());
  // The last user closing sends the unload message and lets the code go.
  ASSERT_TRUE(app->closeapp(libs[1], 0));
  EXPECT_FALSE(item.loaded);
  EXPECT_EQ(item.entry, nullptr);
  EXPECT_FALSE(oldext::eventhandlers());
}

// Quitting lets go of every loaded external, whoever used it.
TEST_F(OldExternal, QuittingLetsGoOfEveryExternal) {
  locptype a, b;
  a.app = host.get();
  ExtParmListRec record;
  ASSERT_EQ(oldext::CallExtensionByName("SAMPLEEXT", kOldLoad, a, record, true, kExtKindPlain), 0);
  ExtListItem& item = *oldext::items()[0];
  closeExtcode(b, false);
  EXPECT_TRUE(item.loaded);
  closeExtcode(b, true);
  EXPECT_FALSE(item.loaded);
  EXPECT_EQ(item.entry, nullptr);
}

// A design external stays loaded while libraries close; unloading the
// design externals lets it go, and unloads no other kind.
TEST_F(OldExternal, OnlyUnloadingTheDesignExternalsLetsGoOfOne) {
  locptype a, b;
  a.app = host.get();
  ExtParmListRec record;
  ASSERT_EQ(oldext::CallExtensionByName("SAMPLEEXT", kOldLoad, a, record, true, kExtKindPlain), 0);
  ExtListItem& item = *oldext::items()[0];
  oldext::unload_extensions(b);
  EXPECT_TRUE(item.loaded) << "a plain external is no design one";
  oldext::unloadall(true, true);
  ASSERT_FALSE(item.loaded);
  ASSERT_EQ(oldext::CallExtensionByName("SAMPLEEXT", kOldLoad, a, record, true, kExtKindDesign), 0);
  ASSERT_EQ(item.kind, kExtKindDesign);
  closeExtcode(b, false);
  EXPECT_TRUE(item.loaded);
  EXPECT_LT(oldext::unload_extensions(b), oldext::kUnloadStops);
  EXPECT_FALSE(item.loaded);
  EXPECT_EQ(item.entry, nullptr);
}

}  // namespace

namespace {
std::vector<std::string> gTraced;
void traceline(const std::string& line) { gTraced.push_back(line); }
}  // namespace

// While component diagnostics are on, each message to an external adds a
// line to the trace: the message, the external, the function called and
// the bundle's file; with them off nothing is traced.
TEST_F(OldExternal, CallsAreTracedWhileDiagnosticsAreOn) {
  gTraced.clear();
  const extcalllogger was = setextcalllogger(&traceline);
  EXTsetDiagnostics(1);
  run("set s to sampleupper('abc')");
  const std::vector<std::string> on = gTraced;
  EXTsetDiagnostics(0);
  gTraced.clear();
  run("set s to sampleupper('def')");
  setextcalllogger(was);
  const std::string file = "  FILENAME=sampleext.comp";
  EXPECT_NE(std::find(on.begin(), on.end(), "  MODE=1  EXTNAME=SAMPLEEXT  FUNCNAME=SAMPLEUPPER" + file), on.end())
      << (on.empty() ? std::string("nothing traced") : on[0]);
  EXPECT_TRUE(gTraced.empty()) << gTraced[0];
}
