// Editions as files: a field published by another copy of the program (the
// zemra program run on a library whose start-up publishes it) is written
// to the editions folder, and a subscribed field of this copy takes each
// new edition while subscriber updates are on; the switches' commands and
// their reversal; edition names that would leave the folder are refused.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/editionfmt.h"
#include "app/editions.h"
#include "app/qmain.h"
#include "app/qrtime.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "fields/tqfhlist.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/cursor.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/keyboard.h"
#include "library/appfile.h"
#include "library/classdir.h"
#include "library/systable.h"
#include "library/instance.h"
#include "library/tests/libfixture.h"
#include "menus/qmenu.h"
#include "app/tests/aefixture.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/privatebus.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

using libtest::nm;

class Editions : public aetest::withstartup<libtest::libenginefx> {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    app = std::make_unique<qmain>();
    threadGMvars::current().curtask = appinst::builtintask;
    const char* before = std::getenv("XDG_DATA_HOME");
    kept = before ? before : "";
    ::setenv("XDG_DATA_HOME", path("data").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    app->closeallapp(1, 1);
    app.reset();
    threadGMvars::current().curtask = nullptr;
    libenginefx::TearDown();
  }
  // A new library, opened in the program (null when it does not open).
  tqappfile* openlib(const std::string& name) {
    make(name)->close();
    tqappfile* lib = nullptr;
    EXPECT_EQ(app->openapp(lib, nm(path(name)), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
    return lib;
  }
  // What the edition file of a name holds (empty when there is none).
  std::string editionbytes(const std::string& name) {
    std::ifstream in(path("data") + "/zemra/editions/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The reference of a field or variable's name in a library.
  static fldfnxn named(tqappfile* lib, const char* name) {
    fldfnxn r;
    locptype loc;
    loc.app = lib;
    EXPECT_TRUE(tqclientsvc::findname(loc, str255(name, kCsetNative), r, 0)) << name;
    return r;
  }
  // Runs text as the construction of an object of a library open here.
  void run(tqappfile* lib, const std::string& text) {
    int32_t cls = 0;
    ASSERT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255(("runner" + std::to_string(++runs)).c_str(), kCsetNative),
                                                            kFmtObject, cls),
              0);
    storetext(lib, cls, 0, 0, "$construct", text);
    aetest::construct(lib, cls);
  }
  // Runs the zemra program (another copy) on a library.
  static int othercopy(const std::string& library) {
    const std::string program = aetest::program();
    int status = -1;
    const std::string out = runcommand("'" + program + "' '" + library + "'", &status);
    EXPECT_EQ(status, 0) << out;
    return status;
  }
  // Runs the main loop's edition passes and the stack until the variable
  // holds the text (at most three seconds).
  static bool waitfor(const char* name, const std::string& text) {
    for (int k = 0; k < 300; ++k) {
      editionspass();
      eventloop(nullptr);
      if (aetest::value(name) == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::unique_ptr<qmain> app;
  std::string kept;
  int runs = 0;
};

TEST_F(Editions, APublishedEditionReachesASubscriberInAnotherCopy) {
  tqappfile* lib = openlib("sub.lbs");
  ASSERT_NE(lib, nullptr);
  aetest::put("#S2", "nothing yet");
  run(lib, "edition 131 #S2 {prices}");
  ASSERT_EQ(getrterror(), 0);
  ASSERT_EQ(editionof(lib)->records().size(), 1u);
  EXPECT_EQ(editionof(lib)->records()[0]->subscriber, 1);
  // The other copy publishes its #S1 as "prices".
  othercopy(startuplib("pub1.lbs", "set #S1 to 'first price'\nedition 125 #S1 {prices}"));
  EXPECT_TRUE(std::filesystem::exists(path("data") + "/zemra/editions/prices"));
  EXPECT_TRUE(waitfor("#S2", "first price")) << aetest::value("#S2");
  // With subscriber updates off a new edition waits; on again, it arrives.
  run(lib, "subscriber updates off");
  EXPECT_EQ(grtime().subscriberupdates, 0);
  othercopy(startuplib("pub2.lbs", "set #S1 to 'second price'\nedition 125 #S1 {prices}"));
  for (int k = 0; k < 40; ++k) {
    editionspass();
    eventloop(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(aetest::value("#S2"), "first price");
  run(lib, "subscriber updates on");
  EXPECT_TRUE(waitfor("#S2", "second price")) << aetest::value("#S2");
}

// Records selected by kind; edition names that would leave the folder are
// refused and a missing name is made of the library's and the field's;
// the system functions say editions are there (events only with the bus).
TEST_F(Editions, SelectingRecordsAndNamesThatLeaveTheFolder) {
  tqappfile* lib = openlib("pub.lbs");
  ASSERT_NE(lib, nullptr);
  aetest::put("#S1", "text");
  aetest::put("#1", "");
  aetest::put("#2", "");
  // Nothing is selected without records.
  run(lib, "select publishers\nset #1 to #F");
  EXPECT_EQ(aetest::value("#1"), "0");
  run(lib, "edition 125 #S1 {notes}\nselect publishers\nset #2 to #F");
  EXPECT_EQ(aetest::value("#2"), "1");
  EXPECT_EQ(editionslines().size(), 1u);
  EXPECT_EQ(editionbytes("notes"), "ZEDNTtext");
  EXPECT_TRUE(editionpath("../escape").empty());
  EXPECT_TRUE(editionpath("..").empty());
  EXPECT_TRUE(editionpath("").empty());
  run(lib, "edition 125 #S1 {../escape}");
  EXPECT_EQ(getrterror() % 100000, kErrEditionName);
  EXPECT_FALSE(std::filesystem::exists(path("data") + "/zemra/escape"));
  setrterror(0);
  run(lib, "edition 125 #S1\nset #1 to sys(113)\nset #2 to sys(114)");
  ASSERT_EQ(getrterror(), 0);
  EXPECT_EQ(editionof(lib)->records().back()->edition, "pub.lbs-#S1");
  EXPECT_EQ(editionbytes("pub.lbs-#S1"), "ZEDNTtext");
  EXPECT_EQ(aetest::value("#1"), "1");
  EXPECT_EQ(aetest::value("#2"), "0") << "no bus here";
  EXPECT_EQ(defaultname(lib, kEdReport, fldfnxn()), "pub.lbs report");
  EXPECT_EQ(defaultname(lib, kEdNone, fldfnxn()), "");
  // Auto-publish: the switch and its reversal at the end of a reversible
  // block.
  run(lib, "auto publish off");
  EXPECT_EQ(grtime().autopublish, 0);
  run(lib, "auto publish on\nundoable block\nauto publish off\nend undoable block");
  EXPECT_EQ(grtime().autopublish, 1) << "put back when the block's method ended";
  // Subscriber updates the same way; the switch sets the flag.
  run(lib, "subscriber updates on\nundoable block\nsubscriber updates off\nend undoable block");
  EXPECT_EQ(grtime().subscriberupdates, 1) << "put back when the block's method ended";
  aetest::put("#1", "");
  aetest::put("#2", "");
  run(lib, "edition 128\nset #1 to #F\nsubscriber updates off\nset #2 to #F");
  EXPECT_EQ(aetest::value("#1"), "0") << "a command of the group that does nothing clears the flag";
  EXPECT_EQ(aetest::value("#2"), "1");
  EXPECT_EQ(grtime().subscriberupdates, 0) << "outside a block nothing puts it back";
  run(lib, "subscriber updates on");
}

// The two switches are the runtime's, on when it is made; they are the
// modes item's $publish and $subscribe, read and assigned by name.
TEST_F(Editions, TheSwitchesAreTheModesItemsPublishAndSubscribe) {
  EXPECT_EQ(grtime().autopublish, 1);
  EXPECT_EQ(grtime().subscriberupdates, 1);
  tqappfile* lib = openlib("modes.lbs");
  ASSERT_NE(lib, nullptr);
  for (const char* v : {"#1", "#2", "#3", "#4"}) aetest::put(v, "");
  setrterror(0);
  for (const char* line : {"auto publish off", "set #1 to $root.$modes.$publish", "set #2 to $root.$modes.$subscribe",
                           "set #3 to $root.$modes.$subscribe.$assign(0)"}) {
    run(lib, line);
    EXPECT_EQ(getrterror(), 0) << line;
  }
  EXPECT_EQ(aetest::value("#1"), "0");
  EXPECT_EQ(aetest::value("#2"), "1");
  EXPECT_EQ(aetest::value("#3"), "1");
  EXPECT_EQ(grtime().subscriberupdates, 0) << "assigned through the modes item";
  run(lib, "set #4 to $root.$modes.$publish.$assign(1)");
  EXPECT_EQ(grtime().autopublish, 1);
}

// A value written is published at once; one written while an import
// holds publishing off is not.
TEST_F(Editions, AnImportsValuesAreNotPublished) {
  tqappfile* lib = openlib("quiet.lbs");
  ASSERT_NE(lib, nullptr);
  aetest::put("#S1", "first");
  run(lib, "edition 125 #S1 {quiet}");
  ASSERT_EQ(getrterror(), 0);
  const auto edition = [&] { return editionbytes("quiet"); };
  EXPECT_EQ(edition(), "ZEDNTfirst");
  fldfnxn ref = named(nullptr, "#S1");
  const auto put = [&](const char* text) {
    fldval v;
    v.setchar(str255(text, kCsetNative), 0);
    ASSERT_EQ(dmcPutfval(ref, v), 0);
  };
  {
    noautopublish importing;
    put("imported");
  }
  EXPECT_EQ(edition(), "ZEDNTfirst");
  put("typed");
  EXPECT_EQ(edition(), "ZEDNTtyped");
}

// The records a library made are its edition table's lines when it opens
// again, and a subscriber then reads what its edition holds by then.
TEST_F(Editions, TheRecordsAreKeptInTheLibraryBetweenOpenings) {
  EXPECT_EQ(std::string(editiontablename().view()), "#EDITIONS");
  {
    // A library that made no records gets no table.
    tqappfile* none = openlib("none.lbs");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(app->closeapp(none, 0));
    tqappfileStd store;
    ASSERT_EQ(libenginefx::openlib(store, "none.lbs"), 0);
    int32_t number = 0;
    fmtty type = 0;
    EXPECT_FALSE(classdir(&store).find(editiontablename(), number, type, 1, 1));
    store.close();
  }
  tqappfile* lib = openlib("kept.lbs");
  ASSERT_NE(lib, nullptr);
  aetest::put("#S1", "kept text");
  aetest::put("#S2", "");
  aetest::put("#S3", "");
  run(lib, "edition 125 #S1 {kept-pub}\nedition 131 #S2 {kept-pub}");
  ASSERT_EQ(getrterror(), 0);
  const auto ref = [](const char* name) { return named(nullptr, name); };
  editionof(lib)->addsection(kEdField, 1, 1, ref("#S3"), "kept-other");
  EXPECT_TRUE(app->closeapp(lib, 0));
  {
    // The edition changes while the library is closed.
    std::ofstream out(path("data") + "/zemra/editions/kept-pub", std::ios::binary | std::ios::trunc);
    out << "ZEDNTnewer text";
  }
  ASSERT_EQ(app->openapp(lib, nm(path("kept.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  int32_t number = 0;
  fmtty type = 0;
  EXPECT_TRUE(classdir(tqappfileStd::openstore(lib)).find(str255("#EDITIONS", kCsetNative), number, type, 1, 1));
  EXPECT_EQ(type, kFmtSystemTable);
  tqedition* ed = editionof(lib);
  ASSERT_NE(ed, nullptr);
  ASSERT_EQ(ed->records().size(), 3u);
  const struct {
    const char* field;
    const char* edition;
    uchar subscriber, inactive;
  } rows[] = {{"#S1", "kept-pub", 0, 0}, {"#S2", "kept-pub", 1, 0}, {"#S3", "kept-other", 1, 1}};
  for (size_t k = 0; k < 3; ++k) {
    const tqeditionrec& r = *ed->records()[k];
    fldfnxn want = ref(rows[k].field), got(r.field);
    EXPECT_EQ(r.type, kEdField) << k;
    EXPECT_EQ(got.getfn1(), want.getfn1()) << k;
    EXPECT_EQ(got.getxn1(), want.getxn1()) << k;
    EXPECT_EQ(r.edition, rows[k].edition) << k;
    EXPECT_EQ(r.subscriber, rows[k].subscriber) << k;
    EXPECT_EQ(r.inactive, rows[k].inactive) << k;
  }
  EXPECT_EQ(ed->publishers(), 1);
  EXPECT_FALSE(ed->changed()) << "loading adds nothing to save";
  EXPECT_TRUE(waitfor("#S2", "newer text")) << aetest::value("#S2");
}

// The table's lines: items found by type, an item replaced closes its
// gap, lines beyond the limit select none, and what is saved reads back.
TEST_F(Editions, TheTablesLinesAndItems) {
  auto lib = make("items.lbs");
  int32_t number = 0;
  ASSERT_EQ(classdir(lib.get()).insert(editiontablename(), kFmtSystemTable, number), 0);
  const auto bytes = [](const std::string& s) { return std::vector<uchar>(s.begin(), s.end()); };
  {
    short err = 9;
    editionfmt table(fmtref{lib.get(), number}, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(table.count(), 0);
    table.setnum(kEditionTableLines + 1);
    EXPECT_EQ(table.line(), 0);
    table.setnum(2);
    EXPECT_EQ(table.count(), 2) << "grown to the line";
    fldfnxn field;
    field.set(locptype{}, kFnHash + 3, 0);
    table.setinfo(kEdField, 1, field);
    table.setitem(kEdItemName, reinterpret_cast<const uchar*>("first"), 5);
    table.setitem(kEdItemInactive, reinterpret_cast<const uchar*>("\1"), 1);
    table.setitem(kEdItemName, reinterpret_cast<const uchar*>("second"), 6);
    std::vector<uchar> data;
    EXPECT_TRUE(table.getitem(kEdItemName, data));
    EXPECT_EQ(data, bytes("second"));
    EXPECT_TRUE(table.getitem(kEdItemInactive, data));
    EXPECT_EQ(data, bytes("\1"));
    table.setnum(1);
    EXPECT_FALSE(table.getitem(kEdItemName, data)) << "line 1 holds no items";
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(table.save(), 0);
  }
  // The class held by the method store and saved again keeps its lines
  // (they are no field rows with methods).
  ASSERT_EQ(lib->loadclass(number), 0);
  lib->setaltered(number, 1);
  ASSERT_EQ(lib->save(number, nullptr), 0);
  short err = 9;
  editionfmt again(fmtref{lib.get(), number}, &err), other(fmtref{lib.get(), number}, &err);
  ASSERT_EQ(err, 0);
  EXPECT_TRUE(again == other);
  ASSERT_TRUE(again.next());
  EXPECT_FALSE(again == other) << "on another line";
  ASSERT_TRUE(again.next());
  uchar type = 0, subscriber = 0;
  fldfnxn field;
  locptype at;
  at.app = lib.get();
  ASSERT_TRUE(again.getinfo(at, type, subscriber, field));
  EXPECT_EQ(type, kEdField);
  EXPECT_EQ(subscriber, 1);
  EXPECT_EQ(field.getfn1(), kFnHash + 3);
  std::vector<uchar> data;
  EXPECT_TRUE(again.getitem(kEdItemName, data));
  EXPECT_EQ(data, bytes("second"));
  EXPECT_FALSE(again.next());
  EXPECT_EQ(again.line(), 0);
  again.clearformat();
  EXPECT_EQ(again.count(), 0);
}

// A class of another kind under the table's name is refused with 1212 and
// stays as it was; a read-only library is never written.
TEST_F(Editions, TheTablesNameHeldByAnotherClass) {
  auto made = make("taken.lbs");
  int32_t number = 0;
  ASSERT_EQ(classdir(made.get()).insert(editiontablename(), kFmtTask, number), 0);
  made->close();
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, nm(path("taken.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  ASSERT_NE(editionof(lib), nullptr);
  EXPECT_TRUE(editionof(lib)->records().empty());
  fldfnxn field;
  field.set(locptype{}, kFnHash + 1, 0);
  editionof(lib)->addsection(kEdField, 0, 0, field, "taken");
  EXPECT_EQ(editionof(lib)->saveeditions(), kErrNotSystemTable);
  int32_t found = 0;
  fmtty type = 0;
  EXPECT_TRUE(classdir(tqappfileStd::openstore(lib)).find(editiontablename(), found, type, 1, 1));
  EXPECT_EQ(type, kFmtTask);
}

// The edition menu items follow the record of the field that has the
// focus: no field or a field without a record, a publisher, a subscriber;
// the first two make a field a publisher or subscriber of the edition of
// its default name.
TEST_F(Editions, TheMenuItemsFollowTheCurrentFieldsRecord) {
  tqappfile* lib = openlib("menus.lbs");
  ASSERT_NE(lib, nullptr);
  aetest::put("#S1", "published");
  aetest::put("#S2", "");
  aetest::put("#S4", "fourth");
  run(lib, "edition 125 #S1 {menus-pub}\nedition 131 #S2 {menus-pub}");
  const auto ref = [&](const char* name) { return named(lib, name); };
  tqfld field(nullptr);
  tqfld::smCurField = &field;
  const struct {
    const char* name;  // the field's data name (empty: none)
    int32_t gnum;
    uchar disabled, subscriber;
    int16_t command;  // doEdition: 0, or 1 for the bell
  } rows[] = {
      {"", 130, 1, 0, 1},    {"", 132, 1, 0, 1},    {"#S1", 130, 0, 0, 0}, {"#S1", 131, 0, 0, 0},
      {"#S1", 132, 0, 0, 0}, {"#S1", 133, 0, 0, 1}, {"#S2", 132, 0, 1, 0}, {"#S2", 133, 0, 0, 0},
      {"#S3", 132, 1, 0, 1}, {"#S3", 133, 0, 0, 1}, {"#S3", 131, 0, 0, 0}, {"#S3", 133, 0, 0, 0},
      {"#S4", 130, 0, 0, 0}, {"#S4", 130, 0, 0, 0}, {"#S1", 134, 0, 0, 1},
  };
  for (const auto& r : rows) {
    if (*r.name) field.setdataname(ref(r.name));
    else field.setdataname(fldfnxn());
    uchar disabled = 9, subscriber = 9;
    editiontestgnum(r.gnum, disabled, subscriber);
    if (r.gnum <= 133) {
      EXPECT_EQ(disabled, r.disabled) << r.name << " " << r.gnum;
      EXPECT_EQ(subscriber, r.subscriber) << r.name << " " << r.gnum;
      EXPECT_EQ(gnumavailable(r.gnum), r.disabled == 0) << "the menu test asks the editions " << r.gnum;
    }
    EXPECT_EQ(doEdition(r.gnum), r.command) << r.name << " " << r.gnum;
  }
  // 131 made #S1 and #S3 subscribers of the editions of their default
  // names, 130 made #S4 a publisher of its own, once.
  const auto& recs = editionof(lib)->records();
  ASSERT_EQ(recs.size(), 5u);
  EXPECT_EQ(recs[2]->subscriber, 1);
  EXPECT_EQ(recs[2]->edition, "menus.lbs-#S1");
  EXPECT_EQ(recs[3]->subscriber, 1);
  EXPECT_EQ(recs[3]->edition, "menus.lbs-#S3");
  EXPECT_EQ(recs[4]->subscriber, 0);
  EXPECT_EQ(recs[4]->edition, "menus.lbs-#S4");
  EXPECT_EQ(editionbytes("menus.lbs-#S4"), "ZEDNTfourth");
  // 133 on the subscriber marks it to read its edition.
  field.setdataname(ref("#S2"));
  tqeditionrec* sub = editionof(lib)->records()[1].get();
  sub->needsupdate = 0;
  EXPECT_EQ(doEdition(133), 0);
  EXPECT_EQ(sub->needsupdate, 1);
  // Item 132 names the kind of record.
  field.setdataname(ref("#S1"));
  EXPECT_EQ(editionitemtext(), "Publisher Options...");
  field.setdataname(ref("#S2"));
  EXPECT_EQ(editionitemtext(), "Subscriber Options...");
  field.setdataname(ref("#S5"));
  EXPECT_EQ(editionitemtext(), "");
  tqfld::smCurField = nullptr;
}

// A click of the left button (with option down when asked) at a point of
// a field of the editions window, through the window's event queue.
void clickeditions(HWNDstruct* field, qpoint at, bool option) {
  WNDmapWindowPoint(field, kHWNDport, &at);
  setkeystate(kKeyOption, option);
  for (const uint32_t type : {uint32_t{SDL_MOUSEBUTTONDOWN}, uint32_t{SDL_MOUSEBUTTONUP}}) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.button.windowID = editionswindowof()->window()->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = at.h;
    e.button.y = at.v;
    SDL_PushEvent(&e);
  }
  wndevents::dispatchEvents(0);
  for (int k = 0; k < 3; ++k) eventloop(nullptr);
  setkeystate(kKeyOption, false);
}

// The editions window (command 1912) is a window of fields: a headed list
// (field 1) of the top library's records and two buttons; an empty list
// keeps working.
TEST_F(Editions, TheEditionsWindowListsTheRecords) {
  ASSERT_TRUE(OSvideo());
  tqappfile* lib = openlib("win.lbs");
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(tqcGnum(kGnumOpenEditions).run(), 0);
  ASSERT_NE(editionswindowof(), nullptr);
  EXPECT_EQ(editionswindowof()->gnum, 1912);
  tqfHList* list = editionslist();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->kind(), tqfHList::kKind);
  EXPECT_EQ(list->fieldnumber(), kEditionsList);
  EXPECT_TRUE(editionsshown().empty());
  EXPECT_EQ(editionscurrent(), -1);
  EXPECT_EQ(editionspress(kEditionsUpdate), 1) << "no record to act on";
  clickeditions(list->hwnd(), qpoint{40, 40}, false);
  clickeditions(editionsbutton(kEditionsRefresh)->hwnd(), qpoint{5, 5}, false);
  EXPECT_TRUE(editionsshown().empty());
  aetest::put("#S1", "one");
  aetest::put("#S2", "");
  run(lib, "edition 125 #S1 {win-a}\nedition 131 #S2 {win-b}");
  ASSERT_EQ(editionsshown().size(), 2u) << "the open window lists the records as they are made";
  EXPECT_EQ(editionsshown()[0], "Publisher\t#S1");
  EXPECT_EQ(editionsshown()[1], "Subscriber\t#S2");
  ASSERT_EQ(list->columnCount(), 2);
  EXPECT_EQ(list->columnat(0).name, "Edition");
  EXPECT_EQ(list->columnat(1).name, "Field");
  // The field's name starts where the first column's width in zeros puts
  // it: fifteen zeros at least, else the widest name, two zeros more.
  const int32_t zero = dlgdraw::textwidth("0");
  ASSERT_GT(zero, 0);
  EXPECT_EQ(editionsshownstop(), editionsnamestop({"#S1", "#S2"}));
  EXPECT_EQ(list->bound(1), editionsshownstop());
  EXPECT_EQ(editionsnamestop({}), 17 * zero);
  EXPECT_EQ(editionsnamestop({"#S1"}), 17 * zero);
  const std::string longname = "a field name far wider than fifteen zeros";
  const int32_t wide = dlgdraw::textwidth(longname);
  ASSERT_GT(wide, 15 * zero);
  EXPECT_EQ(editionsnamestop({"#S1", longname}), (wide + 2 * zero) / zero * zero);
  // Standard message 11 builds the list again from the records, keeping
  // the current line.
  list->setcline(2, 0, 0, 0);
  const std::string stale = "stale\tline";
  list->putLine(2, &stale, 1);
  ASSERT_EQ(editionsshown()[1], stale);
  tqfld::stdMessAll(tqfld::kStdObjectChanged, 0, 0);
  ASSERT_EQ(editionsshown().size(), 2u);
  EXPECT_EQ(editionsshown()[1], "Subscriber\t#S2");
  EXPECT_EQ(editionscurrent(), 1);
  list->setcline(1, 0, 0, 0);
  EXPECT_EQ(tqcGnum(kGnumOpenEditions).run(), 0) << "brought to the front, not opened twice";
  EXPECT_EQ(editionscurrent(), 0);
  EXPECT_TRUE(golden::matches(editionswindowof()->window()->backbuffer(), "editions_window", golden::tolerance{8, 60}));
  // The library closes: its records leave the window's list.
  ASSERT_TRUE(app->closeapp(lib, 0));
  EXPECT_TRUE(editionsshown().empty());
  EXPECT_EQ(editionscurrent(), -1);
  delete editionswindowof();
  EXPECT_EQ(editionswindowof(), nullptr);
}

// The buttons move with the window's right edge, the list grows with it.
TEST_F(Editions, TheEditionsWindowsFieldsFollowItsSize) {
  ASSERT_TRUE(OSvideo());
  ASSERT_NE(openlib("float.lbs"), nullptr);
  EXPECT_EQ(tqcGnum(kGnumOpenEditions).run(), 0);
  ASSERT_NE(editionswindowof(), nullptr);
  const auto placeof = [](HWNDstruct* h) {
    qrect r;
    WNDgetWindowRect(h, &r);
    return r;
  };
  tqfld* refresh = editionsbutton(kEditionsRefresh);
  tqfld* update = editionsbutton(kEditionsUpdate);
  ASSERT_NE(refresh, nullptr);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(refresh->fieldnumber(), kEditionsRefresh);
  EXPECT_EQ(update->fieldnumber(), kEditionsUpdate);
  EXPECT_EQ(WNDgetFloat(update->hwnd()), 3u);
  EXPECT_EQ(WNDgetFloat(refresh->hwnd()), 3u);
  EXPECT_TRUE(update->textspec().font == xFONTstandardFont(2)) << "the buttons take the second standard font";
  const qrect button = placeof(update->hwnd()), list = placeof(editionslist()->hwnd());
  qrect w;
  editionswindowof()->getwrect(w);
  w.right += 60;
  w.bottom += 40;
  editionswindowof()->setwrect(w, 1);
  const qrect movedbutton = placeof(update->hwnd()), grownlist = placeof(editionslist()->hwnd());
  EXPECT_EQ(movedbutton.left, button.left + 60);
  EXPECT_EQ(movedbutton.top, button.top);
  EXPECT_EQ(movedbutton.right - movedbutton.left, button.right - button.left);
  EXPECT_EQ(grownlist.left, list.left);
  EXPECT_EQ(grownlist.right, list.right + 60);
  EXPECT_EQ(grownlist.bottom, list.bottom + 40);
  delete editionswindowof();
}

// The editions window's buttons and clicks: Update now writes the
// current publisher's edition; a click on a subscriber's line reads its
// edition, but not with the option key down; Refresh looks at the files
// at once.
TEST_F(Editions, TheEditionsWindowsButtonsAndClicks) {
  ASSERT_TRUE(OSvideo());
  tqappfile* lib = openlib("buttons.lbs");
  ASSERT_NE(lib, nullptr);
  aetest::put("#S1", "first");
  aetest::put("#S2", "");
  run(lib, "edition 125 #S1 {btn-pub}\nedition 131 #S2 {btn-sub}");
  ASSERT_EQ(getrterror(), 0);
  EXPECT_EQ(tqcGnum(kGnumOpenEditions).run(), 0);
  ASSERT_NE(editionslist(), nullptr);
  const std::string folder = path("data") + "/zemra/editions/";
  const auto clickline = [&](int32_t line, bool option) {
    const qrect row = editionslist()->getLineRect(line + 1);
    clickeditions(editionslist()->hwnd(), qpoint{row.top + 3, row.left + 10}, option);
  };
  tqeditionrec* sub = editionof(lib)->records()[1].get();
  // Update now writes what the publisher's field holds now.
  grtime().autopublish = 0;
  aetest::put("#S1", "second");
  EXPECT_EQ(editionscurrent(), 0);
  HWNDstruct* update = editionsbutton(kEditionsUpdate)->hwnd();
  clickeditions(update, qpoint{5, 5}, false);
  EXPECT_EQ(editionbytes("btn-pub"), "ZEDNTsecond");
  {
    std::ofstream out(folder + "btn-sub", std::ios::binary);
    out << "ZEDNTfrom the file";
  }
  clickline(1, true);
  EXPECT_EQ(editionscurrent(), 1);
  EXPECT_EQ(sub->needsupdate, 0) << "the option key keeps a subscriber's click from reading";
  clickline(1, false);
  EXPECT_EQ(sub->needsupdate, 1);
  EXPECT_TRUE(waitfor("#S2", "from the file")) << aetest::value("#S2");
  // A click on the publisher's line writes its edition again.
  aetest::put("#S1", "third");
  clickline(0, true);
  EXPECT_EQ(editionscurrent(), 0);
  EXPECT_EQ(editionbytes("btn-pub"), "ZEDNTthird") << "option keeps only a subscriber from its update";
  // Refresh: a changed file marks its subscriber without waiting for the
  // main loop's look.
  {
    std::ofstream out(folder + "btn-sub", std::ios::binary | std::ios::trunc);
    out << "ZEDNTchanged again";
  }
  EXPECT_EQ(sub->needsupdate, 0);
  clickeditions(editionsbutton(kEditionsRefresh)->hwnd(), qpoint{5, 5}, false);
  EXPECT_EQ(sub->needsupdate, 1);
  EXPECT_EQ(doGetCursor(), kCursorArrow) << "the watch goes when the look is done";
  EXPECT_EQ(editionspress(kEditionsList), 1) << "only the two buttons are pressed";
  delete editionswindowof();
}

// The Edit menu's edition lines follow the current field: enabled by its
// record, line 132 named for a publisher or a subscriber.
TEST_F(Editions, TheEditMenusEditionLinesFollowTheCurrentField) {
  tqappfile* lib = openlib("editmenu.lbs");
  ASSERT_NE(lib, nullptr);
  aetest::put("#S1", "");
  aetest::put("#S2", "");
  run(lib, "edition 125 #S1 {menu-pub}\nedition 131 #S2 {menu-pub}");
  qmenu edit;
  ASSERT_TRUE(edit.open(kMenuEdit, int32_t{0}));
  // The standard Edit menu has the edition lines.
  for (const auto& [id, text] : {std::pair<int32_t, const char*>{130, "Create publisher..."},
                                 {131, "Subscribe to..."}, {132, "Publisher Options..."}, {133, "Get edition now"}}) {
    str255 t;
    edit.gettext(id, t);
    EXPECT_EQ(std::string(t.view()), text) << id;
  }
  tqfld field(nullptr);
  tqfld::smCurField = &field;
  const struct {
    const char* name;  // empty: no current field's name
    bool publish, subscribe, state;
    const char* text;  // of line 132 (null: as it was)
  } rows[] = {
      {"", false, false, false, nullptr},
      {"#S1", false, true, true, "Publisher Options..."},
      {"#S2", true, false, true, "Subscriber Options..."},
      {"#S3", true, true, false, "Subscriber Options..."},
  };
  for (const auto& r : rows) {
    field.setdataname(*r.name ? named(lib, r.name) : fldfnxn());
    editionsetmenu();
    EXPECT_EQ(edit.isenabled(130), r.publish) << r.name;
    EXPECT_EQ(edit.isenabled(131), r.subscribe) << r.name;
    EXPECT_EQ(edit.isenabled(132), r.state) << r.name;
    str255 text;
    edit.gettext(132, text);
    if (r.text) {
      EXPECT_EQ(std::string(text.view()), r.text) << r.name;
    }
  }
  tqfld::smCurField = nullptr;
  edit.close();
}

// A field named by an active edition record gets the edition border when
// it gets the focus: a publisher's pattern or a subscriber's, drawn around
// the field with a gap of the window's background; the first active
// record decides; a field without a record gets none.
TEST_F(Editions, AFieldWithARecordGetsTheEditionBorder) {
  ASSERT_TRUE(OSvideo());
  tqappfile* lib = openlib("border.lbs");
  ASSERT_NE(lib, nullptr);
  aetest::put("#S1", "");
  aetest::put("#S2", "");
  aetest::put("#S3", "");
  const auto ref = [&](const char* name) { return named(lib, name); };
  tqedition* ed = editionof(lib);
  ASSERT_NE(ed, nullptr);
  ed->addsection(kEdField, 1, 1, ref("#S1"), "border-a");  // inactive: skipped
  ed->addsection(kEdField, 0, 0, ref("#S1"), "border-a");
  ed->addsection(kEdField, 1, 0, ref("#S2"), "border-b");
  auto os = std::make_unique<OSwindow>(qrect{100, 100, 299, 399}, 0);
  tqwfld top(700);
  FLDcreateStruct c;
  c.port = os.get();
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{0, 0, 199, 299};
  ASSERT_TRUE(top.setup(&c));
  WNDshowTopLevel(os.get(), true);
  const struct {
    const char* name;
    bool bordered;
    int16_t pattern;
  } rows[] = {{"#S1", true, 18}, {"#S2", true, 30}, {"#S3", false, 0}};
  int32_t n = 0;
  std::vector<tqfld*> fields;
  for (const auto& r : rows) {
    FLDcreateStruct f;
    f.parent = &top;
    f.fieldnumber = ++n;
    f.rect = qrect{10 + 40 * n, 10, 29 + 40 * n, 109};
    auto* field = new tqfld(&f);
    fields.push_back(field);
    ASSERT_TRUE(field->setup(&f));
    field->setdataname(ref(r.name));
    tqfld::setCurField(field);
    tqfld::setFocusField(field);
    editionfocus();
    ASSERT_EQ(field->exborder() != nullptr, r.bordered) << r.name;
    if (r.bordered) {
      WNDborderStruct b;
      WNDgetBorderSpec(field->exborder(), &b);
      // The spec is packed: its members are read by value.
      EXPECT_EQ(int{b.style}, 1);
      EXPECT_EQ(int{b.pen.width}, 3);
      EXPECT_EQ(int{b.pen.pattern}, r.pattern) << r.name;
      EXPECT_TRUE(WNDisWindowVisible(field->exborder())) << "shown while the field has the focus";
    }
  }
  // Drawn: the border's pattern in a ring three wide around the field, a
  // gap of the window's background between them; the subscriber's
  // pattern is not the publisher's.
  top.setBackgroundFill(0, 0, 0x3060C0);
  const auto ring = [&](tqfld* field) {
    tqfld::setCurField(field);
    tqfld::setFocusField(field);
    editionfocus();
    WNDinvalidateRect(top.hwnd(), nullptr);
    WNDupdateWindow(top.hwnd());
    wndevents::updateWindows();
    cairo_surface_t* surface = os->backbuffer();
    cairo_surface_flush(surface);
    const auto at = [&](int32_t x, int32_t y) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                          y * cairo_image_surface_get_stride(surface));
      return row[x] & 0xFFFFFF;
    };
    qrect r{};
    field->getHwndRect(&r);
    const uint32_t back = at(250, 190);
    EXPECT_EQ(at(r.left - 1, r.top + 5), back) << "the gap";
    EXPECT_EQ(at(r.left - 3, r.top - 3), back) << "the gap's corner";
    EXPECT_EQ(at(r.left - 7, r.top + 5), back) << "outside the border";
    std::vector<uint32_t> drawn;
    for (int32_t x = r.left - 6; x <= r.right + 6; ++x)
      for (int32_t y = r.top - 6; y <= r.top - 4; ++y) drawn.push_back(at(x, y));
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), back), static_cast<long>(drawn.size())) << "the border shows";
    return drawn;
  };
  EXPECT_NE(ring(fields[0]), ring(fields[1])) << "a publisher's pattern and a subscriber's";
  // A record made for the focused field borders it at once.
  tqfld* last = tqfld::smCurField;
  ed->addsection(kEdField, 0, 0, ref("#S3"), "border-c");
  EXPECT_NE(last->exborder(), nullptr);
  tqfld::setCurField(nullptr);
  tqfld::setFocusField(nullptr);
  editionfocus();
  // The window goes with its fields still holding their borders.
  EXPECT_NE(fields.front()->exborder(), nullptr);
}

}  // namespace
