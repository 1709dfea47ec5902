// The root's groups of the print engine as methods use them: the output
// devices of its table, and the open report instances, through notation
// written in method text over a real library and the application shell.

#include <cstdlib>
#include <string>

#include "app/tests/rootfixture.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"
#include "print/repinst.h"

namespace {

using RootPrint = roottest::rootfx;
using roottest::vars;

// The table holds the nine built-in devices: the printer (1), the screen's
// two views (2, 3), the disk file (4), the memory device (5), the clipboard
// (6), the port (7), the text file (8) and the base device (9). The walk
// goes over them from the first, and every member is found by the name it
// shows; find by ident tests the table, find by name ignores case and falls
// back on a constant whose value is a device. Before, the printer, screen
// and port devices were missing: finding the printer by name found nothing.
TEST_F(RootPrint, DevicesAreWalkedAndFoundInTheTable) {
  // (r.$ident would be the class variable's own number: idents are asked
  // of the group's answers directly.)
  vars v = run("make r refer to $root.$devices.$first()\nset n to $root.$devices.$first().$ident\n"
               "set s to concat('[',$root.$devices.$first().$name,']')\nset code to $root.$devices.$next(r).$ident\n"
               "make r refer to $root.$devices.$next(r)\nset s to concat(s,r.$name)\n"
               "set msg to concat('[',$root.$devices.$next(r).$ident,']')");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 2);
  EXPECT_EQ(v.s, "[printer]preview");
  EXPECT_EQ(v.msg, "[3]");

  v = run("set lst to $root.$devices.$makelist($ref.$name)\nset s to ''\n"
          "for code from 1 to lst.$linecount step 1\n"
          "set s to concat(s,lst.[code].1,'=',$root.$devices.$findname(lst.[code].1).$ident,'/')\nend for");
  EXPECT_EQ(v.s, "printer=1/preview=2/screen=3/disk=4/memory=5/clipboard=6/port=7/textfile=8/base=9/");

  v = run("set n to $root.$devices.$findident(9).$ident\nset code to $root.$devices.$count()\n"
          "set s to concat('[',$root.$devices.$findident(1).$ident,'][',$root.$devices.$findident(33).$ident,']')");
  EXPECT_EQ(v.n, 9);
  EXPECT_EQ(v.code, 9);
  EXPECT_EQ(v.s, "[1][0]");

  // kPopupList is a constant of value 9; kFalse's value 0 is no device.
  v = run("set n to $root.$devices.$findname('BaSe').$ident\nset code to $root.$devices.$findname('kPopupList').$ident\n"
          "set s to concat('[',$root.$devices.$findname('printer').$ident,'][',"
          "$root.$devices.$findname('kFalse').$ident,']')\nset msg to $root.$devices.$findname('base').$name");
  EXPECT_EQ(v.n, 9);
  EXPECT_EQ(v.code, 9);
  EXPECT_EQ(v.s, "[1][0]");
  EXPECT_EQ(v.msg, "base");
}

// The current device is the device item of the thread's destination: it
// reads the device's name and number, and assigning another device of the
// table, by number or by its item, makes that the destination. A number
// or a text that is no device of the table is refused and changes nothing.
TEST_F(RootPrint, TheCurrentDeviceIsReadAndChosen) {
  gPriSetDest(kDevTextFile);
  vars v = run("set s to $root.$thisdevice.$name\nset n to $root.$thisdevice.$ident");
  EXPECT_EQ(v.s, "textfile");
  EXPECT_EQ(v.n, kDevTextFile);
  const struct {
    const char* value;
    double answer;
    int32_t device;  // the destination's device afterwards
  } cases[] = {
      {"4", 1, 4},
      {"$root.$devices.$findname('memory')", 1, 5},
      {"2", 1, 2},
      {"33", 0, 2},
      {"'disk'", 0, 2},
      {"$root.$devices.$findident(9)", 1, 9},
  };
  for (const auto& c : cases) {
    v = run(std::string("set n to $root.$thisdevice.$assign(") + c.value + ")\nset s to $root.$thisdevice.$ident");
    EXPECT_EQ(v.n, c.answer) << c.value;
    EXPECT_EQ(gPriCurDest().mDevice, c.device) << c.value;
    EXPECT_EQ(v.s, std::to_string(c.device)) << c.value;
  }
  // A device item of the group is no destination: assigning it leaves the
  // destination as it is.
  v = run("set n to $root.$devices.$findident(4).$assign(8)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(gPriCurDest().mDevice, kDevBase);
  gPriSetDest(kDevScreen);
}

// The information of the table's devices, as the engine gives it: the base
// device is closed, offers nothing and carries its resource name; a number
// with an empty entry or out of range has none.
TEST_F(RootPrint, TheTableGivesTheInformationOfItsDevices) {
  PRIdeviceInfoStruct info;
  info.mFlags = 0xFF;
  ASSERT_EQ(PRIgetDeviceInfo(kDevBase, &info), 0);
  EXPECT_EQ(info.mDevice, kDevBase);
  EXPECT_EQ(info.mFlags, 0);
  EXPECT_EQ(info.mFlags2, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.mName.chars()), info.mName.len()), "base");
  // The text file: a paged character device, opened on its own as well,
  // that takes text and data and is offered to users.
  ASSERT_EQ(PRIgetDeviceInfo(kDevTextFile, &info), 0);
  using rec = PRIdeviceInfoStruct;
  EXPECT_EQ(info.mFlags, rec::kCharDevice | rec::kCanOpen | rec::kMustBeOpen | rec::kAcceptsText | rec::kAcceptsData |
                             rec::kPaged);
  EXPECT_EQ(info.mFlags2, rec::kAvailable);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.mName.chars()), info.mName.len()), "textfile");
  // The printer, the screen's views and the port, with the flags their
  // classes give them; none is open.
  const struct {
    int32_t device;
    uchar flags;
    const char* name;
  } devices[] = {
      {kDevPrinter, rec::kCanOpen | rec::kAcceptsText | rec::kPaged, "printer"},
      {kDevPreview, rec::kPaged | rec::kKeepsPages, "preview"},
      {kDevScreen, rec::kPaged | rec::kKeepsPages, "screen"},
      {kDevPort, rec::kCharDevice | rec::kCanOpen | rec::kMustBeOpen | rec::kAcceptsText | rec::kAcceptsData |
                     rec::kPaged,
       "port"},
  };
  for (const auto& d : devices) {
    ASSERT_EQ(PRIgetDeviceInfo(d.device, &info), 0) << d.name;
    EXPECT_EQ(info.mFlags, d.flags) << d.name;
    EXPECT_EQ(info.mFlags2, rec::kAvailable) << d.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.mName.chars()), info.mName.len()), d.name);
  }
  for (const int32_t n : {int32_t{0}, int32_t{10}, int32_t{11}, int32_t{32}, int32_t{33}}) {
    PRIdeviceInfoStruct none;
    EXPECT_EQ(PRIgetDeviceInfo(n, &none), kPriErrNoDevice) << n;
    str255 name("x", kCsetNative);
    EXPECT_EQ(PRIgetDeviceName(n, name), kPriErrNoDevice) << n;
    EXPECT_EQ(name.len(), 0) << n;
  }
}

// Report instances: opened from a report class name with construction
// parameters, named uniquely, found, walked from the newest, and closed
// with their run; a name that is no report class opens nothing.
TEST_F(RootPrint, ReportsOpenFindWalkAndClose) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Sales", kCsetNative), kFmtReport, cls), 0);
  addvar(host.get(), cls, 121, "got", kNumber);
  addvar(host.get(), cls, 121, "gone", kNumber);
  storetext(host.get(), cls, 0, 0, "$construct", "set got to p1", {{"p1", kNumber}});
  storetext(host.get(), cls, 0, 1, "$destruct", "set gone to gone+1");
  auto value = [&](short n) { return classvalue(cls, n).getlong(); };
  vars v = run("make r refer to $root.$reports.$add('Sales','r1',41)\nset s to r.$name\n"
               "make r refer to $root.$reports.$addafter(0,'Sales','r2',42)\nset msg to r.$name");
  EXPECT_EQ(v.s, "r1");
  EXPECT_EQ(v.msg, "r2");
  EXPECT_EQ(value(1), 42);

  // The walk goes from the newest; a name in use opens nothing.
  v = run("set s to ''\nset n to 0\nmake r refer to $root.$reports.$first()\nwhile n<3\n"
          "set s to concat(s,r.$name,'/')\nmake r refer to $root.$reports.$next(r)\nset n to n+1\nend while\n"
          "make r refer to $root.$reports.$add('Sales','r1',43)\nset n to $root.$reports.$count()\n"
          "set msg to $root.$reports.$findname('r1').$name");
  EXPECT_EQ(v.s, "r2/r1/#\?\?\?/");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.msg, "r1");
  EXPECT_EQ(value(1), 42);

  // Not a report class, or no class at all; a task in the way is no member.
  v = run("make r refer to $root.$reports.$add('runner1','x')\nmake r refer to $root.$reports.$add('Nothing','y')\n"
          "make r refer to $root.$tasks.$add('Nothing','t')\nset n to $root.$reports.$count()");
  EXPECT_EQ(v.n, 2);

  // Closing ends the run: the instance's destruct method runs and it goes.
  v = run("make r refer to $root.$reports.$findname('r1')\nset n to $root.$reports.$remove(r)\n"
          "set code to $root.$reports.$count()\nset s to $root.$reports.$first().$name\n"
          "set msg to $root.$reports.$remove($root.$devices.$findident(9))");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "r2");
  EXPECT_EQ(v.msg, "0");
  EXPECT_EQ(value(2), 1);

  // The class item opens an instance of its own class through the group,
  // the name then being parameter 1.
  v = run("make r refer to $clib.$classes.Sales.$open('r3',44)\nset s to r.$name\n"
          "set n to $root.$reports.$count()\nset msg to $root.$reports.$first().$name");
  EXPECT_EQ(v.s, "r3");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.msg, "r3");
  EXPECT_EQ(value(1), 44);

  // Open-once gives the oldest open instance of the class, a member of the
  // group, and opens none; with none open it opens one.
  v = run("make r refer to $clib.$classes.Sales.$openonce('r4',45)\nset s to r.$name\n"
          "set n to $root.$reports.$count()\nset code to $root.$reports.$remove(r)");
  EXPECT_EQ(v.s, "r2");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(value(1), 44);
  v = run("make r refer to $root.$reports.$remove($root.$reports.$findname('r3'))\n"
          "make r refer to $clib.$classes.Sales.$openonce('r4',45)\nset s to r.$name\n"
          "set n to $root.$reports.$count()");
  EXPECT_EQ(v.s, "r4");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(value(1), 45);
}

// A report instance private to another task is found by no name and
// walked by no walk of the group.
TEST_F(RootPrint, AReportPrivateToAnotherTaskIsNoMember) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Sales", kCsetNative), kFmtReport, cls), 0);
  run("make r refer to $root.$reports.$add('Sales','r1')\nmake r refer to $root.$reports.$add('Sales','r2')");
  str255 other("other", kCsetNative);
  auto* task = new appinst(fmtref{}, &other, nullptr, kInstTask, nullptr);
  repinst* hidden = repinst::find(locptype(), str255("r2", kCsetNative), 0);
  ASSERT_NE(hidden, nullptr);
  hidden->settask(task, 0);
  hidden->setprivate(true);
  vars v = run("set s to concat($root.$reports.$first().$name,'/',$root.$reports.$findname('r2').$name)\n"
               "set n to $root.$reports.$count()\n"
               "set code to $root.$reports.$remove($root.$reports.$findname('r2'))");
  EXPECT_EQ(v.s, "r1/");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(repinst::find(locptype(), str255("r2", kCsetNative), 0), nullptr);
  hidden->setprivate(false);
  EXPECT_EQ(repinst::find(locptype(), str255("r2", kCsetNative), 0), hidden);
  hidden->forceclose(1);
  delete task;
}

// A destruct method that closes its own instance while the run is ending
// it leaves the run to end once: the method runs once and the close it
// asks for answers as the group's closes do.
TEST_F(RootPrint, AReportClosedByItsOwnDestructMethodEndsOnce) {
  int32_t cls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Sales", kCsetNative), kFmtReport, cls), 0);
  addvar(host.get(), cls, 121, "gone", kNumber);
  storetext(host.get(), cls, 0, 0, "$destruct",
            "set gone to gone+10*$root.$reports.$remove($root.$reports.$findname('r1'))+1");
  vars v = run("make r refer to $root.$reports.$add('Sales','r1')\n"
               "set n to $root.$reports.$remove($root.$reports.$findname('r1'))\n"
               "set code to $root.$reports.$count()");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(classvalue(cls, 1).getlong(), 11);
}

// The root's printer list fills the list variable it is given with the
// CUPS server's printers, adding a character column to a list without
// columns; the method itself answers 0. Before, the root left the request
// to the common handling and the list stayed empty.
TEST_F(RootPrint, ThePrinterListFillsAListVariable) {
  const char* printer = std::getenv("ZEMRA_CUPS_PRINTER");
  if (std::getenv("CUPS_SERVER") == nullptr || printer == nullptr) GTEST_SKIP() << "run under tools/cupsserver";
  vars v = run("do lst.$define()\nset code to $root.$printers(lst)\nset n to lst.$linecount*10+lst.$colcount\n"
               "set s to lst.1.1");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.n, 11);
  EXPECT_EQ(v.s, printer);
  // A second call adds the printers again, after what the list holds.
  v = run("do lst.$define()\ndo $root.$printers(lst)\ndo $root.$printers(lst)\nset n to lst.$linecount");
  EXPECT_EQ(v.n, 2);
}

}  // namespace
