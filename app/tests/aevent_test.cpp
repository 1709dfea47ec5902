// Events between programs as another program sends them: gdbus, on a bus
// of the test's own, sets and reads a variable through the named-cell
// specifier and the object model, runs a script, opens a library and asks
// the program to quit; events refused while their acceptance is off; the
// commands that switch acceptance and send an event to the program itself.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/aerecipients.h"
#include "app/aevents.h"
#include "app/editions.h"
#include "app/firstlibs.h"
#include "app/qmain.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/stacks.h"
#include "engine/tests/methodtext.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/classdir.h"
#include "library/instance.h"
#include "library/tests/fileclass.h"
#include "library/tests/libfixture.h"
#include "app/tests/aefixture.h"
#include "app/tests/savedjob.h"
#include "ide/classbrowser.h"
#include "ide/compstore.h"
#include "print/pridevices.h"
#include "print/priscreen.h"
#include "platform/navigate.h"
#include "platform/qfile.h"
#include "platform/pixmap.h"
#include "platform/pngglue.h"
#include "platform/storedpict.h"
#include "platform/oswindow.h"
#include "platform/tests/privatebus.h"
#include "platform/tqwnd.h"

namespace {

using libtest::nm;

class AppleEvents : public aetest::shellfx {
 protected:
  // gdbus sends an event while the test's main loop runs the door's calls;
  // its answer as gdbus prints it.
  std::string gdbus(const std::string& evclass, const std::string& evid, const std::string& params) {
    const std::string cmd = "gdbus call --session --dest " + aevents::door().name() +
                            " --object-path /org/zemra/Zemra --method org.zemra.Events.Event " + evclass + " " +
                            evid + " \"" + params + "\"";
    return pumped(cmd);
  }
  // Runs the queued work, then whether a library of that internal name is
  // open (opened at once, or queued until the start-up was done).
  bool opened(const char* name) {
    eventloop(nullptr);
    while (queuedapps() > 0) doFirstappn(*app);
    for (tqappfile* l = gFirstApp(); l; l = l->getnextapp())
      if (l->getinternalname().view() == name) return true;
    return false;
  }
  // Runs a command while the test's main loop runs the door's calls (the
  // command may be another copy of the program calling this one).
  static std::string pumped(const std::string& cmd, int* status = nullptr) {
    std::atomic<bool> done{false};
    std::string out;
    std::thread caller([&] {
      out = runcommand(cmd, status);
      done = true;
    });
    while (!done) {
      aevents::pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    caller.join();
    return out;
  }
  static std::string cell(const std::string& name) {
    return "{'want': <('type', 'ccel')>, 'form': <('enum', 'name')>, 'seld': <'" + name + "'>}";
  }

};

TEST_F(AppleEvents, DataEventsAreRefusedUntilAcceptedThenSetAndRead) {
  aetest::put("#S1", "before");
  // Script events are off by default.
  EXPECT_EQ(gdbus("core", "setd", "{'----': <" + cell("#S1") + ">, 'data': <'hello'>}"),
            "(-1708, '', <('null', @ay [])>)\n");
  EXPECT_EQ(aetest::value("#S1"), "before");
  aevents::scripteventsok = 1;
  EXPECT_EQ(gdbus("core", "setd", "{'----': <" + cell("#S1") + ">, 'data': <'hello world'>}"),
            "(0, '', <('null', @ay [])>)\n");
  EXPECT_EQ(aetest::value("#S1"), "hello world");
  EXPECT_EQ(gdbus("core", "getd", "{'----': <" + cell("#S1") + ">}"), "(0, '', <'hello world'>)\n");
  // A name no field or variable has goes to the object model: no such cell.
  EXPECT_EQ(gdbus("core", "getd", "{'----': <" + cell("nosuchname") + ">}"),
            "(-1728, '', <('null', @ay [])>)\n");
  // The object model: the last character and the first word of the text.
  const std::string text1 = "{'want': <('type', 'ctxt')>, 'form': <('enum', 'indx')>, 'seld': <1>, 'from': <" +
                            cell("#S1") + ">}";
  EXPECT_EQ(gdbus("core", "getd",
                  "{'----': <{'want': <('type', 'cha ')>, 'form': <('enum', 'indx')>, 'seld': <-1>, 'from': <" +
                      text1 + ">}>}"),
            "(0, '', <'d'>)\n");
  EXPECT_EQ(gdbus("core", "getd",
                  "{'----': <{'want': <('type', 'cwor')>, 'form': <('enum', 'indx')>, 'seld': <1>, 'from': <" +
                      text1 + ">}>}"),
            "(0, '', <'hello'>)\n");
  EXPECT_EQ(gdbus("core", "getd",
                  "{'----': <{'want': <('type', 'cha ')>, 'form': <('enum', 'indx')>, 'seld': <12>, 'from': <" +
                      text1 + ">}>}"),
            "(-1728, '', <('null', @ay [])>)\n")
      << "character L + 1";
  // Setting a character replaces it.
  EXPECT_EQ(gdbus("core", "setd",
                  "{'----': <{'want': <('type', 'cha ')>, 'form': <('enum', 'indx')>, 'seld': <1>, 'from': <" +
                      text1 + ">}>, 'data': <'J'>}"),
            "(0, '', <('null', @ay [])>)\n");
  EXPECT_EQ(aetest::value("#S1"), "Jello world");
  EXPECT_EQ(gdbus("core", "doex", "{'----': <" + cell("#S1") + ">}"), "(0, '', <true>)\n");
  // The type of a variable.
  EXPECT_EQ(gdbus("core", "getd", "{'----': <" + cell("#S1") + ">, 'rtyp': <('prop', 'ptyp')>}"),
            "(0, '', <('type', [byte 0x54, 0x45, 0x58, 0x54])>)\n");
}

TEST_F(AppleEvents, AScriptRunsAndItsFaultsComeBackInTheReply) {
  make("script.lbs")->close();
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, nm(path("script.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  // Off until accepted, also with a library open.
  EXPECT_EQ(gdbus("misc", "dosc", "{'----': <'set #S2 to 1'>}"), "(-1708, '', <('null', @ay [])>)\n");
  aevents::scripteventsok = 1;
  aetest::put("#S2", "");
  EXPECT_EQ(gdbus("misc", "dosc", "{'----': <\\\"set #S2 to 'ran'\\\">}"), "(0, '', <('null', @ay [])>)\n");
  EXPECT_EQ(aetest::value("#S2"), "ran");
  const std::string bad = gdbus("misc", "dosc", "{'----': <'set #S2 to (('>}");
  EXPECT_EQ(bad.rfind("(-1, '", 0), 0u) << bad;
  EXPECT_EQ(aetest::value("#S2"), "ran");
  // A file reference: the file's lines are the script; a file that is
  // not there is refused.
  aetest::put("#S3", "");
  std::ofstream(path("script.txt"), std::ios::binary) << "set #S2 to 'read from the file'\nset #S3 to 'its second line'";
  EXPECT_EQ(gdbus("misc", "dosc", "{'----': <('fsrf', '" + path("script.txt") + "')>}"),
            "(0, '', <('null', @ay [])>)\n");
  EXPECT_EQ(aetest::value("#S2"), "read from the file");
  EXPECT_EQ(aetest::value("#S3"), "its second line");
  EXPECT_EQ(gdbus("misc", "dosc", "{'----': <('fsrf', '" + path("none.txt") + "')>}"),
            "(-1708, '', <('null', @ay [])>)\n");
  EXPECT_EQ(aetest::value("#S2"), "read from the file");
}

// The target of a library's events is a program's name, never a path: a
// name with a colon is error 1275, shown with a text about the name (not
// the file layer's about remote data files), and leaves the target as it
// was.
TEST_F(AppleEvents, ATargetNameWithAColonIsRefused) {
  int32_t cls = 0;
  tqappfile* lib = workerlib("colon.lbs", "app event 138 {a:b}", cls);
  ASSERT_NE(lib, nullptr);
  const std::string before = editionof(lib)->target();
  setrterror(0);
  aetest::construct(lib, cls);
  EXPECT_EQ(getrterror() % 100000, aevents::kErrBadTarget);
  EXPECT_EQ(std::string(threadGMvars::current().errtext.view()),
            "an event's target is a program's name, which has no colon");
  EXPECT_EQ(editionof(lib)->target(), before);
}

TEST_F(AppleEvents, CoreEventsOpenALibraryAndQueueTheQuit) {
  // The copy's start-up is not complete yet (an earlier run of the test
  // completed it), and is as it was afterwards.
  struct startupdone {
    const uchar was = firstappndone;
    ~startupdone() { firstappndone = was; }
  } keep;
  firstappndone = 0;
  const std::string lib = path("opened.lbs");
  make("opened.lbs")->close();
  // Before any library is open the core events are refused.
  EXPECT_EQ(gdbus("aevt", "odoc", "{'----': <['" + lib + "']>}"), "(-1708, '', <('null', @ay [])>)\n");
  EXPECT_EQ(gdbus("aevt", "quit", "{}"), "(-1708, '', <('null', @ay [])>)\n");
  make("first.lbs")->close();
  tqappfile* first = nullptr;
  ASSERT_EQ(app->openapp(first, nm(path("first.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(aevents::coreeventsok, 1) << "the first library turns core events on";
  EXPECT_EQ(aevents::scripteventsok, 0);
  EXPECT_EQ(gdbus("aevt", "odoc", "{'----': <['" + lib + "', '/tmp/notes.txt']>}"), "(0, '', <('null', @ay [])>)\n");
  // The handler only pushed the opening: the library opens when the stack runs.
  // The handler only pushed the opening; run, it queues the library to
  // open once the program's start-up is complete (the text file is no
  // document of the program's).
  const int32_t queued = queuedapps();
  EXPECT_FALSE(gstack->empty());
  eventloop(nullptr);
  ASSERT_EQ(queuedapps(), queued + 1);
  // The queued library opens as the first libraries do; the queue is as it
  // was before.
  while (queuedapps() > queued) doFirstappn(*app);
  std::vector<std::string> names;
  for (tqappfile* l = gFirstApp(); l; l = l->getnextapp()) names.emplace_back(l->getinternalname().view());
  EXPECT_EQ(names.size(), 2u);
  gstack->clear(nullptr, nullptr, 0, 0);
  mainStack->clear(nullptr, nullptr, 0, 0);
  EXPECT_EQ(gdbus("aevt", "quit", "{}"), "(0, '', <('null', @ay [])>)\n");
  EXPECT_FALSE(gstack->empty()) << "the quit waits in the queue";
  gstack->clear(nullptr, nullptr, 0, 0);
  // Reopen with no window open in the development environment opens a
  // library browser; with one open, nothing more.
  ASSERT_TRUE(OSvideo());
  ASSERT_EQ(tqwnd::topWindow(), nullptr);
  EXPECT_EQ(gdbus("aevt", "rapp", "{}"), "(0, '', <('null', @ay [])>)\n");
  EXPECT_EQ(tqwnd::topWindow(), nullptr) << "running the libraries alone, nothing opens";
  const uchar runtime = rtflag0;
  const int16_t mode = app->desktopmode;
  rtflag0 = 0;
  app->desktopmode = 4;
  EXPECT_EQ(gdbus("aevt", "rapp", "{}"), "(0, '', <('null', @ay [])>)\n");
  tqwnd* browser = tqwnd::topWindow();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->gnum, kGnumLibraryBrowser);
  const auto windows = [] {
    std::vector<tqwnd*> open;
    for (tqwnd* v = nullptr; tqwnd::nextWindow(v);) open.push_back(v);
    return open;
  };
  const std::vector<tqwnd*> opened = windows();
  EXPECT_EQ(gdbus("aevt", "rapp", "{}"), "(0, '', <('null', @ay [])>)\n");
  EXPECT_EQ(windows(), opened);
  // The browser, and the component store beside it, go as their fields go.
  while (tqfClassBrowser::smBrowserList) delete tqfClassBrowser::smBrowserList;
  while (tqwnd* store = tqwnd::findWindowOfgnum(tqfComponentStore::kKind)) delete store->wfld;
  EXPECT_TRUE(windows().empty());
  rtflag0 = runtime;
  app->desktopmode = mode;
  EXPECT_EQ(gdbus("zzzz", "none", "{}"), "(-1708, '', <('null', @ay [])>)\n");
  // Open application brings the program's front window forward with the
  // keys.
  auto* w = new tqwnd(nullptr, qrect{50, 50, 149, 249}, tqwnd::kKindDocument, 0);
  w->tofront(1, 1);
  const int32_t asked = w->window()->focusrequests();
  EXPECT_EQ(gdbus("aevt", "oapp", "{}"), "(0, '', <('null', @ay [])>)\n");
  EXPECT_EQ(w->window()->focusrequests(), asked + 1);
  delete w;
}

TEST_F(AppleEvents, CommandsSwitchAcceptanceAndSendToTheProgramItself) {
  // 150 accepts both kinds; 139 event 3 sets a variable of the program
  // itself (set data is taken while the program sends to itself); 148
  // event 1 reads it back.
  int32_t cls = 0;
  tqappfile* lib = workerlib("cmds.lbs",
                                     "allow script events\n"
                                     "send app event {3 ('#S3','sent')}\n"
                                     "set #S5 to #F\n"
                                     "ask app event {1 ('#S3')} into #S4\n"
                                     "refuse script events (core events too)\n"
                                     "set #S1 to sys(114)", cls);
  ASSERT_NE(lib, nullptr);
  aetest::put("#S3", "");
  aetest::put("#S4", "");
  aetest::put("#S5", "");
  aetest::put("#S1", "");
  aetest::construct(lib, cls);
  EXPECT_EQ(getrterror(), 0);
  EXPECT_EQ(aetest::value("#S1"), "1") << "events are there for the library while the door is open";
  EXPECT_EQ(aevents::scripteventsok, 0) << "149 refuses script events";
  EXPECT_EQ(aevents::coreeventsok, 0) << "and with its option core events";
  EXPECT_EQ(aetest::value("#S3"), "sent");
  EXPECT_EQ(aetest::value("#S4"), "sent") << "148 read it back";
  EXPECT_EQ(aetest::value("#S5"), "1") << "the flag of a send that was handled";
}

// A second copy of the program (the zemra program itself, run on the same
// bus) asks this one for a variable's value and sets another from it.
TEST_F(AppleEvents, ASecondCopySendsAnEventAndGetsTheReply) {
  const std::string program = aetest::program();
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  make("first.lbs")->close();
  tqappfile* first = nullptr;
  ASSERT_EQ(app->openapp(first, nm(path("first.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  aevents::scripteventsok = 1;
  aetest::put("#S1", "from the first copy");
  aetest::put("#S2", "");
  // The second copy's start-up task: make this copy the target, read its
  // #S1 into the second copy's own #S1 and set this copy's #S2 from that.
  startuplib("second.lbs", "app event 138 " + aevents::door().name() + "\n"
                           "ask app event {1 ('#S1')} into #S1\n"
                           "send app event {3 ('#S2',#S1)}");
  int status = -1;
  const std::string out = pumped("'" + program + "' '" + path("second.lbs") + "'", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(aetest::value("#S2"), "from the first copy") << "the value went there and back";
}

// Documents handed over are told apart by their file types first: a file
// typed as a library opens as one whatever its name (one printed says to
// print from its own menus); a class record file
// is another document, which needs an open library, and to print one the
// data file is asked for first, once, and the printing tried once more.
TEST_F(AppleEvents, DocumentsAreToldApartByTheirTypes) {
  make("first.lbs")->close();
  tqappfile* first = nullptr;
  ASSERT_EQ(app->openapp(first, nm(path("first.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  make("typed")->close();
  const auto settype = [](const std::string& file, uint32_t type) {
    qfile::FInfo info;
    info.fdType = type;
    return qfile::sSetFInfo(file, filevref_struct{}, info);
  };
  if (settype(path("typed"), getFinderType(62)) != 0) GTEST_SKIP() << "no extended attributes here";
  EXPECT_EQ(gdbus("aevt", "odoc", "{'----': <['" + path("typed") + "']>}"), "(0, '', <('null', @ay [])>)\n");
  EXPECT_TRUE(opened("typed")) << "opened as the library its type says";
  // A library to print opens, and the user is told to print from its menus.
  make("toprint.lbs")->close();
  testing::internal::CaptureStderr();
  EXPECT_EQ(gdbus("aevt", "pdoc", "{'----': <['" + path("toprint.lbs") + "']>}"), "(0, '', <('null', @ay [])>)\n");
  eventloop(nullptr);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("(24052)"), std::string::npos) << printed;
  EXPECT_TRUE(opened("toprint"));
  std::ofstream(path("order.rec"), std::ios::binary) << "class";
  ASSERT_EQ(settype(path("order.rec"), fourcc("Q2$R")), 0);
  // Printing it with no data file open: the data file dialog once.
  static int asked;
  asked = 0;
  setnavanswer([](const navshown&, std::vector<std::string>&) {
    ++asked;
    return false;
  });
  EXPECT_EQ(gdbus("aevt", "pdoc", "{'----': <['" + path("order.rec") + "']>}"), "(0, '', <('null', @ay [])>)\n");
  for (int k = 0; k < 5; ++k) eventloop(nullptr);
  EXPECT_EQ(asked, 1) << "the user who opens no data file is not asked again";
  EXPECT_TRUE(gstack->empty());
  setnavanswer(nullptr);
  // With no library open the document is refused with a message.
  app->closeallapp(1, 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(gdbus("aevt", "odoc", "{'----': <['" + path("order.rec") + "']>}"), "(0, '', <('null', @ay [])>)\n");
  eventloop(nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("(24054)"), std::string::npos) << said;
}

// Saved report files handed over: opened, the job goes to the screen and
// the program comes to the front; printed, it stays behind, and a file
// that holds no job is an error shown, not a job.
TEST_F(AppleEvents, ReportFilesHandedOverGoToTheScreenOrThePrinter) {
  ASSERT_TRUE(OSvideo());
  make("first.lbs")->close();
  tqappfile* first = nullptr;
  ASSERT_EQ(app->openapp(first, nm(path("first.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  const std::string saved = path("sales.rep"), broken = path("broken.REP");
  ASSERT_TRUE(savedjob::write(saved, "handed over"));
  std::ofstream(broken, std::ios::binary) << "not a job";
  auto* w = new tqwnd(nullptr, qrect{50, 50, 149, 249}, tqwnd::kKindDocument, 0);
  w->tofront(1, 1);
  const int32_t asked = w->window()->focusrequests();
  setrterror(0);
  EXPECT_EQ(gdbus("aevt", "pdoc", "{'----': <['" + broken + "']>}"), "(0, '', <('null', @ay [])>)\n");
  EXPECT_EQ(w->window()->focusrequests(), asked) << "a report being printed leaves the program behind";
  eventloop(nullptr);
  EXPECT_NE(getrterror(), 0) << "no job in the file";
  EXPECT_FALSE(PRIisDeviceOpen(kDevPrinter));
  setrterror(0);
  EXPECT_EQ(gdbus("aevt", "odoc", "{'----': <['" + saved + "']>}"), "(0, '', <('null', @ay [])>)\n");
  EXPECT_EQ(w->window()->focusrequests(), asked + 1);
  eventloop(nullptr);
  EXPECT_EQ(getrterror(), 0);
  // The job is on the screen: a window more, the preview's.
  std::vector<tqwnd*> made;
  for (tqwnd* v = nullptr; tqwnd::nextWindow(v);)
    if (v != w) made.push_back(v);
  ASSERT_EQ(made.size(), 1u);
  auto* preview = dynamic_cast<PRItqfScreen*>(made.front()->wfld);
  ASSERT_NE(preview, nullptr);
  // Its device closing takes the preview and the job with it.
  PRIoutputScreen* screen = preview->device();
  ASSERT_NE(screen, nullptr);
  screen->close();
  delete screen;
  EXPECT_FALSE(tqwnd::isValid(made.front()));
  delete w;
}

// A second copy hands a library to this one with an open-documents event:
// it says so on its error stream, naming the library and the copy that
// took it, and this copy queues the library to open.
TEST_F(AppleEvents, ACopyThatHandsALibraryToAnotherSaysSo) {
  const std::string program = aetest::program();
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  make("first.lbs")->close();
  make("handed.lbs")->close();
  tqappfile* first = nullptr;
  ASSERT_EQ(app->openapp(first, nm(path("first.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  startuplib("giver.lbs", "app event 138 " + aevents::door().name() + "\n"
                          "send app event {5 ('" + path("handed.lbs") + "')}\n"
                          "app event 138\n"
                          "send app event {5 ('" + path("handed.lbs") + "')}");
  int status = -1;
  const std::string errors = path("giver.err");
  const std::string out = pumped("( '" + program + "' '" + path("giver.lbs") + "' 2>'" + errors + "' )", &status);
  EXPECT_EQ(status, 0) << out;
  std::ifstream in(errors);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(said, "zemra: handed " + path("handed.lbs") + " to " + aevents::door().name() + " to open\n")
      << "once, on the error stream; nothing for the same event it sent itself";
  EXPECT_EQ(out.find("handed"), std::string::npos) << out;
  EXPECT_TRUE(opened("handed")) << "this copy took the library";
}

}  // namespace

namespace {

// The database events of command 157 with the program itself as server:
// a field's existence, type, size, value set and read.
TEST_F(AppleEvents, DatabaseEventsAskTheServersFields) {
  int32_t cls = 0;
  tqappfile* lib = workerlib("db.lbs",
                                     "send database event {1 ('#S1')}\n"
                                     "set #1 to #F\n"
                                     "send database event {1 ('nosuchfield')}\n"
                                     "set #2 to #F\n"
                                     "send database event {4 ('#S1','stored there')}\n"
                                     "send database event {5 ('#S1','#S2')}\n"
                                     "send database event {2 ('#3','#S3')}", cls);
  ASSERT_NE(lib, nullptr);
  aevents::scripteventsok = 1;
  for (const char* v : {"#S1", "#S2", "#S3", "#1", "#2"}) aetest::put(v, "");
  aetest::construct(lib, cls);
  EXPECT_EQ(getrterror(), 0);
  EXPECT_EQ(aetest::value("#1"), "1");
  EXPECT_EQ(aetest::value("#2"), "0");
  EXPECT_EQ(aetest::value("#S1"), "stored there");
  EXPECT_EQ(aetest::value("#S2"), "stored there");
  str255 number;
  rstr(8770, number);
  EXPECT_EQ(aetest::value("#S3"), std::string(number.view())) << "the type name of a number";
}

}  // namespace

namespace {

// Rows through the object model: a client defines its field, uses a table
// of the server (the program itself here), inserts two rows, reads them
// back one after the other, and meets the end of the table.
TEST_F(AppleEvents, DatabaseEventsInsertAndStepThroughRows) {
  auto made = make("rows.lbs");
  libtest::addfileclass(made.get(), "things", {{"t_name", kCharacter, 20, true}});
  int32_t cls = 0;
  ASSERT_EQ(classdir(made.get()).insert(str255("worker", kCsetNative), kFmtObject, cls), 0);
  storetext(made.get(), cls, 0, 0, "$construct",
            "send database event {8 ('#S1')}\n"
            "send database event {6 ('things')}\n"
            "set #1 to #F\n"
            "send database event {7 ('things')}\n"
            "set #S1 to 'apple'\n"
            "send database event {11}\n"
            "set #S1 to 'pear'\n"
            "send database event {11}\n"
            "set #S1 to ''\n"
            "send database event {9}\n"
            "set #S2 to #S1\n"
            "send database event {9}\n"
            "set #S3 to #S1\n"
            "send database event {9}\n"
            "set #2 to #F\n"
            "set #S1 to 'plum'\n"
            "send database event {13}\n"
            "send database event {7 ('things')}\n"
            "send database event {9}\n"
            "send database event {12}\n"
            "send database event {9}\n"
            "set #S4 to #S1\n"
            "send database event {7 ('nothings')}\n"
            "set #3 to 1");
  made->close();
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, nm(path("rows.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  tqchan* chan = nullptr;
  const str255 name("rows", kCsetNative);
  ASSERT_EQ(app->opendata(chan, nm(path("rows.df1")), 1, 0, 0, &name), 0);
  aevents::scripteventsok = 1;
  for (const char* v : {"#S1", "#S2", "#S3", "#S4", "#1", "#2"}) aetest::put(v, "");
  aetest::put("#3", "0");
  aetest::construct(lib, cls);
  EXPECT_EQ(getrterror() % 100000, 3308) << "no such table stops the method";
  EXPECT_EQ(aetest::value("#3"), "0");
  // The last row read (pear) was updated; the first row, deleted after it
  // was read, leaves the updated one next.
  EXPECT_EQ(aetest::value("#S4"), "plum");
  // A delete right after use table names row 0, which the server refuses.
  storetext(lib, cls, 0, 0, "$construct", "send database event {7 ('things')}\nsend database event {12}");
  setrterror(0);
  aetest::construct(lib, cls);
  EXPECT_EQ(getrterror() % 100000, 3311);
  EXPECT_EQ(aetest::value("#1"), "1") << "the table exists";
  EXPECT_EQ(aetest::value("#S2"), "apple");
  EXPECT_EQ(aetest::value("#S3"), "pear");
  EXPECT_EQ(aetest::value("#2"), "0") << "after the last row the flag is false";
}

// Field values as data blocks: a list of no columns takes as many as the
// first line has cells (later extra cells dropped); the short form sends
// at most 255 bytes of a text and 20 lines of a list; a block of the wrong
// kind empties the field.
TEST_F(AppleEvents, FieldValuesBecomeBlocksAndBack) {
  const auto ref = [](const char* name) {
    fldfnxn r;
    EXPECT_TRUE(tqclientsvc::findname(locptype{}, str255(name, kCsetNative), r, 0)) << name;
    return r;
  };
  fldfnxn list = ref("#L1"), text = ref("#S1");
  fldval before;
  ASSERT_EQ(dmcGetfval(list, kList, 0, before), 0);
  ASSERT_EQ(before.getlist(0, 1, 0), nullptr) << "the list variable holds no list yet: no columns";
  ASSERT_EQ(aevents::hantofnxn("a\tb\rc\td\te\r", 0, list), 0);
  std::string data;
  uchar picture = 9;
  ASSERT_EQ(aevents::fnxntohan(list, 0, data, picture, nullptr), 0);
  EXPECT_EQ(picture, 0);
  EXPECT_EQ(data, "a\tb\rc\td\r") << "two columns; the third cell of line 2 dropped";
  // Thirty lines: the short form sends the first twenty.
  std::string lines, twenty;
  for (int k = 1; k <= 30; ++k) {
    const std::string line = std::to_string(k) + "\tx\r";
    lines += line;
    if (k <= 20) twenty += line;
  }
  ASSERT_EQ(aevents::hantofnxn(lines, 0, list), 0);
  ASSERT_EQ(aevents::fnxntohan(list, 1, data, picture, nullptr), 0);
  EXPECT_EQ(data, twenty);
  ASSERT_EQ(aevents::fnxntohan(list, 0, data, picture, nullptr), 0);
  EXPECT_EQ(data, lines) << "whole without the short form";
  // A 300-character text: 255 bytes in the short form.
  const std::string long300(300, 'q');
  ASSERT_EQ(aevents::hantofnxn(long300, 0, text), 0);
  ASSERT_EQ(aevents::fnxntohan(text, 1, data, picture, nullptr), 0);
  EXPECT_EQ(data, std::string(255, 'q'));
  ASSERT_EQ(aevents::fnxntohan(text, 0, data, picture, nullptr), 0);
  EXPECT_EQ(data, long300);
  // A picture block for a text field empties it.
  ASSERT_EQ(aevents::hantofnxn("\x89PNG", 1, text), 0);
  EXPECT_EQ(aetest::value("#S1"), "");
}

// Pictures travel as the platform's pictures (PNG): a picture field that
// never held one sends an empty 100 x 100 picture; a stored colour picture
// goes out as the PNG of its pixels and comes back a PNG picture of the
// same pixels; bytes that are no PNG are kept as a classic picture's.
TEST_F(AppleEvents, PicturesTravelAsPlatformPictures) {
  auto made = make("pict.lbs");
  libtest::addfileclass(made.get(), "pics", {{"p_pict", kPicture}});
  made->close();
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, nm(path("pict.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  locptype loc;
  loc.app = lib;
  fldfnxn pict;
  ASSERT_TRUE(tqclientsvc::findname(loc, str255("p_pict", kCsetNative), pict, 0));
  const auto size = [](const std::string& png, int32_t& w, int32_t& h) {
    int32_t depth = 0;
    return gPngToHPIXMAP(reinterpret_cast<const uint8_t*>(png.data()), png.size(), nullptr, &w, &h, &depth, false);
  };
  std::string data;
  uchar picture = 0;
  ASSERT_EQ(aevents::fnxntohan(pict, 0, data, picture, nullptr), 0);
  EXPECT_EQ(picture, 1);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(size(data, w, h)) << "a PNG";
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 100);
  HPIXMAP empty = GDIpixmapOfPicture(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size()), false);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GDIpixelAlpha(*empty, 0, 0), 0);
  EXPECT_EQ(GDIpixelAlpha(*empty, 99, 99), 0) << "nothing drawn";
  GDIdeleteHPIXMAP(empty);
  // A 3 x 2 colour picture (kind 5) of colours the 8-bit table holds.
  const uint32_t colours[2][3] = {{0x0000FF, 0xFFFFFF, 0x000000}, {0x00FF00, 0xFF0000, 0x0000FF}};
  HPIXMAP src = GDIcreateHPIXMAP(3, 2, 32);
  ASSERT_NE(src, nullptr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) GDIsetPixelColour(*src, x, y, colours[y][x]);
  std::vector<uint8_t> stored;
  ASSERT_TRUE(GDIpixmapToColorShared(src, stored, false, GDIgetMacColorTable(8)));
  GDIdeleteHPIXMAP(src);
  ASSERT_EQ(GDIpictKind(stored.data(), static_cast<int32_t>(stored.size())), kPictKindColour);
  fldval v;
  v.setbinary(kPicture, stored.data(), static_cast<int32_t>(stored.size()), 0);
  ASSERT_EQ(dmcPutfval(pict, v), 0);
  ASSERT_EQ(aevents::fnxntohan(pict, 0, data, picture, nullptr), 0);
  ASSERT_TRUE(size(data, w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  // Back into the field: a PNG picture of the same pixels.
  ASSERT_EQ(aevents::hantofnxn(data, 1, pict), 0);
  fldval back;
  ASSERT_EQ(dmcGetfval(pict, kPicture, 0, back), 0);
  const std::vector<uint8_t> bytes = appfmt::binaryof(&back);
  ASSERT_EQ(GDIpictKind(bytes.data(), static_cast<int32_t>(bytes.size())), kPictKindPng);
  HPIXMAP got = GDIpixmapOfPicture(bytes.data(), static_cast<int32_t>(bytes.size()), true);
  ASSERT_NE(got, nullptr);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GDIpixelColour(*got, x, y), colours[y][x]) << x << "," << y;
  GDIdeleteHPIXMAP(got);
  // Bytes that are no PNG: a classic picture holding them.
  ASSERT_EQ(aevents::hantofnxn("not a png", 1, pict), 0);
  ASSERT_EQ(dmcGetfval(pict, kPicture, 0, back), 0);
  const std::vector<uint8_t> classic = appfmt::binaryof(&back);
  ASSERT_EQ(GDIpictKind(classic.data(), static_cast<int32_t>(classic.size())), kPictKindPict);
  EXPECT_EQ(std::string(classic.begin() + 16, classic.end()), "not a png");
  ASSERT_EQ(aevents::fnxntohan(pict, 0, data, picture, nullptr), 0);
  EXPECT_EQ(data, "not a png") << "a classic picture goes out as it came";
}

}  // namespace
