// The destination dialog's state: the panes each device has, the numbers
// its fields show and store, the options that appear with their check
// boxes, OK and Cancel; and the port pane's speeds, ports, settings bits
// and profiles.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/tests/progfolder.h"
#include "platform/serialports.h"
#include "print/destdialog.h"
#include "print/destpane.h"
#include "engine/notation/devicesvc.h"
#include "print/prioutput.h"
#include "print/portlist.h"
#include "print/prirecords.h"

namespace {

using namespace destfld;

std::vector<xSerialPort> twoports() { return {{"ttyACM0", "/dev/ttyACM0"}, {"ttyUSB0", "/dev/ttyUSB0"}}; }

PRIdestParmStruct destination(int32_t device) {
  PRIdestParmStruct dest;
  PRIinitDestinationParms(&dest);
  dest.mDevice = device;
  return dest;
}

std::string text(const destpane& pane, int32_t n) { return pane.find(n) ? pane.find(n)->text : "(none)"; }

TEST(DestDialog, EachDeviceHasThePanesItsResourcesName) {
  const struct {
    int32_t device;
    bool parms, options;
  } rows[] = {
      {kDevMemory, false, false}, {kDevDisk, true, false},    {kDevClipboard, true, false},
      {kDevPort, true, true},     {kDevTextFile, true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.device);
    PRIdestParmStruct dest = destination(r.device);
    uchar ok = 9;
    PRItqfPickDest dialog(&dest, 0, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(dialog.shownPane(), PRItqfPickDest::kDevicesPane);
    EXPECT_TRUE(dialog.tabEnabled(PRItqfPickDest::kDevicesPane));
    EXPECT_EQ(dialog.tabEnabled(PRItqfPickDest::kParmsPane), r.parms);
    EXPECT_EQ(dialog.tabEnabled(PRItqfPickDest::kOptionsPane), r.options);
    EXPECT_EQ(dialog.showPane(PRItqfPickDest::kOptionsPane), r.options);
  }
  // Choosing another device changes the panes at once.
  PRIdestParmStruct dest = destination(kDevClipboard);
  PRItqfPickDest dialog(&dest, 0, nullptr);
  EXPECT_EQ(dialog.caption(PRItqfPickDest::kParmsPane), "Parameters");
  const auto& lines = dialog.devices();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[static_cast<size_t>(dialog.currentDevice() - 1)].device, kDevClipboard);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].device == kDevTextFile) dialog.chooseDevice(static_cast<int32_t>(i) + 1);
  EXPECT_EQ(dialog.work().mDevice, kDevTextFile);
  EXPECT_EQ(dialog.getRid(PRItqfPickDest::kParmsPane), 94);
  EXPECT_TRUE(dialog.tabEnabled(PRItqfPickDest::kOptionsPane));
  EXPECT_EQ(lines.front().icon, 1940 + lines.front().device);
}

TEST(DestDialog, SettingsOnlyOpenOnTheParametersAndKeepTheDevice) {
  PRIdestParmStruct dest = destination(kDevTextFile);
  PRItqfPickDest dialog(&dest, 1, nullptr);
  EXPECT_EQ(dialog.shownPane(), PRItqfPickDest::kParmsPane);
  EXPECT_FALSE(dialog.tabEnabled(PRItqfPickDest::kDevicesPane));
  EXPECT_FALSE(dialog.showPane(PRItqfPickDest::kDevicesPane));
  dialog.chooseDevice(1);
  EXPECT_EQ(dialog.work().mDevice, kDevTextFile);
  // A record handed in whole is taken as it is: a cell of 2000 (12.7 to
  // the inch) is not rounded through the pane's whole numbers.
  PRIdestParmStruct shown = dialog.work();
  shown.mDevice = kDevClipboard;
  shown.mCharWidth = 2000;
  dialog.setWork(shown);
  dialog.ok();
  EXPECT_EQ(dest.mDevice, kDevTextFile);
  EXPECT_EQ(dest.mCharWidth, 2000);
  // A device without settings shows an empty parameters pane; though not
  // in the list (not available), it stays the device. The memory device
  // refuses an OK without a value to hold the job: the dialog stays open.
  PRIdestParmStruct memory = destination(kDevMemory);
  uchar ok = 0;
  PRItqfPickDest none(&memory, 1, &ok);
  EXPECT_EQ(none.shownPane(), PRItqfPickDest::kParmsPane);
  EXPECT_TRUE(none.pane(PRItqfPickDest::kParmsPane).numbers().empty());
  none.ok();
  EXPECT_TRUE(none.isOpen());
  EXPECT_EQ(ok, 0);
  fldval target;
  PRIdestParmStruct held = none.work();
  held.mTarget = &target;
  none.setWork(held);
  none.ok();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(memory.mDevice, kDevMemory);
}

TEST(DestDialog, AnUnavailableDeviceOpensOnTheFirstOfTheList) {
  PRIdeviceInfoStruct info;
  ASSERT_EQ(PRIgetDeviceInfo(kDevPort, &info), 0);
  const uchar flags = info.mFlags2;
  info.mFlags2 = flags & ~PRIdeviceInfoStruct::kAvailable;
  ASSERT_EQ(PRIsetDeviceInfo(kDevPort, &info), 0);
  PRIdestParmStruct dest = destination(kDevPort);
  PRItqfPickDest dialog(&dest, 0, nullptr);
  ASSERT_FALSE(dialog.devices().empty());
  for (const auto& line : dialog.devices()) EXPECT_NE(line.device, kDevPort);
  EXPECT_EQ(dialog.currentDevice(), 1);
  EXPECT_EQ(dialog.work().mDevice, dialog.devices().front().device);
  info.mFlags2 = flags;
  PRIsetDeviceInfo(kDevPort, &info);
}

// Characters and lines to the inch, as typed, become the character cell;
// none or 0 stand for ten characters and six lines; a negative time-out
// is 0.
TEST(DestDialog, TheTypedMetricsBecomeTheCharacterCell) {
  const struct {
    const char *cpi, *lpi;
    int32_t width, height;
  } rows[] = {{"12", "8", 2116, 3175}, {"0", "0", 2540, 4233}, {"", "-3", 2540, 4233}, {"10", "6", 2540, 4233}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.cpi);
    PRIdestParmStruct dest = destination(kDevTextFile);
    uchar ok = 0;
    PRItqfPickDest dialog(&dest, 1, &ok);
    destpane& pane = dialog.pane(PRItqfPickDest::kParmsPane);
    EXPECT_EQ(text(pane, kCharsPerInch), "10");
    EXPECT_EQ(text(pane, kLinesPerInch), "6");
    pane.find(kCharsPerInch)->text = r.cpi;
    pane.find(kLinesPerInch)->text = r.lpi;
    pane.find(kFileName)->text = "out.txt";
    dialog.ok();
    EXPECT_FALSE(dialog.isOpen());
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(dest.mCharWidth, r.width);
    EXPECT_EQ(dest.mLineHeight, r.height);
    EXPECT_EQ(dest.mTextFile.view(), "out.txt");
  }
  ::setserialportlister(twoports);
  PRIdestParmStruct dest = destination(kDevPort);
  PRItqfPickDest dialog(&dest, 1, nullptr);
  dialog.pane(PRItqfPickDest::kParmsPane).find(kTimeout)->text = "-5";
  dest.mPortTimeout = 7;
  dialog.ok();
  EXPECT_EQ(dest.mPortTimeout, 0);
  ::setserialportlister(nullptr);
}

TEST(DestDialog, TheOptionsFollowTheirCheckBoxes) {
  PRIdestParmStruct dest = destination(kDevTextFile);
  dest.mFlags = PRIdestParmStruct::kPaged | PRIdestParmStruct::kFormFeed;
  dest.mLinesPerPage = 60;
  dest.mCharsPerLine = 72;
  PRItqfPickDest dialog(&dest, 0, nullptr);
  ASSERT_TRUE(dialog.showPane(PRItqfPickDest::kOptionsPane));
  destpane& pane = dialog.pane(PRItqfPickDest::kOptionsPane);
  for (int32_t n : {kFormFeed, kLinesPerPage, kPageText}) EXPECT_TRUE(pane.find(n)->visible) << n;
  for (int32_t n : {kCharsPerLine, kLineText}) EXPECT_FALSE(pane.find(n)->visible) << n;
  EXPECT_EQ(text(pane, kLinesPerPage), "60");
  // Unchecking "paged" hides its fields at once; checking the limit shows
  // its own.
  pane.find(kPaged)->checked = false;
  dialog.click(kPaged);
  for (int32_t n : {kFormFeed, kLinesPerPage, kPageText}) EXPECT_FALSE(pane.find(n)->visible) << n;
  pane.find(kLimitLine)->checked = true;
  dialog.click(kLimitLine);
  EXPECT_TRUE(pane.find(kCharsPerLine)->visible);
  pane.find(kCharsPerLine)->text = "40";
  // Going to the devices pane keeps what the options pane holds.
  ASSERT_TRUE(dialog.showPane(PRItqfPickDest::kDevicesPane));
  EXPECT_EQ(dest.mFlags, PRIdestParmStruct::kPaged | PRIdestParmStruct::kFormFeed);
  dialog.ok();
  EXPECT_EQ(dest.mFlags & (PRIdestParmStruct::kPaged | PRIdestParmStruct::kLimitLine), PRIdestParmStruct::kLimitLine);
  EXPECT_EQ(dest.mCharsPerLine, 40);
}

TEST(DestDialog, CancelLeavesTheRecordAndADoubleClickConfirms) {
  PRIdestParmStruct dest = destination(kDevScreen);
  uchar ok = 9;
  {
    PRItqfPickDest dialog(&dest, 0, &ok);
    dialog.chooseDevice(1);
    dialog.cancel();
    EXPECT_FALSE(dialog.isOpen());
    dialog.ok();  // closed: nothing more happens
  }
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(dest.mDevice, kDevScreen);
  PRItqfPickDest dialog(&dest, 0, &ok);
  dialog.chooseDevice(1);
  const int32_t first = dialog.work().mDevice;
  dialog.doubleClick(kDevices);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(dest.mDevice, first);
}

// The stored parameters of plug-in devices are the dialog's own copy:
// Cancel leaves the record's list as it was, OK copies them into it.
TEST(DestDialog, StoredParametersReachTheRecordOnlyOnOk) {
  fldval parms;
  ASSERT_NE(parms.getlist(0, 0, 0), nullptr);
  int32_t line = 0;
  ASSERT_EQ(parms.getlist(0, 0, 0)->insline(line), 0);
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    PRIdestParmStruct dest = destination(kDevScreen);
    dest.mCustomParms = &parms;
    PRItqfPickDest dialog(&dest, 0, nullptr);
    lsttype* own = dialog.work().mCustomParms->getlist(0, 0, 0);
    ASSERT_NE(own, parms.getlist(0, 0, 0));
    ASSERT_EQ(own->linecnt(), 1);
    for (int i = 0; i < 2; ++i) ASSERT_EQ(own->insline(line), 0);
    confirm ? dialog.ok() : dialog.cancel();
    EXPECT_EQ(dest.mCustomParms, &parms);
    EXPECT_EQ(parms.getlist(0, 0, 0)->linecnt(), confirm ? 3 : 1);
  }
}

// The speed shown is the record's, else the one just below it; none below
// the first or above the last, and then the record's speed stays. The settings bits go to the radio groups
// and back; bits of their own stay.
// A port pane loaded from a record.
destpane loaded(const PRIportParmStruct& port) {
  destpane pane(93);
  ixPRIloadPortParms(pane, port);
  return pane;
}

TEST(PortPane, SpeedsAndSettingsGoBetweenTheRecordAndTheFields) {
  const struct {
    int32_t speed;
    std::string shown;  // empty: no line
  } rows[] = {{9600, "9600"}, {10000, "9600"}, {300, "300"}, {299, ""}, {200000, ""}, {115200, "115200"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.speed);
    PRIportParmStruct port;
    port.mSpeed = r.speed;
    const destpane pane = loaded(port);
    const destfield& f = *pane.find(kSpeeds);
    const bool inlist = f.line >= 1 && f.line <= static_cast<int32_t>(f.lines.size());
    EXPECT_EQ(inlist ? f.lines[static_cast<size_t>(f.line - 1)] : "", r.shown);
    ixPRIsavePortParms(pane, port);
    // A speed that is not listed is kept.
    EXPECT_EQ(port.mSpeed, r.shown.empty() ? r.speed : std::stoi(r.shown));
  }
  // A handshake of 3 has no button: none is checked, and it saves as 0.
  const struct {
    uchar settings, saved;
  } bits[] = {{0x00, 0x00}, {0x2A, 0x2A}, {0x16, 0x16}, {0xC9, 0xC9}, {0x13, 0x10}};
  for (const auto& b : bits) {
    SCOPED_TRACE(b.settings);
    PRIportParmStruct port;
    port.mSettings = b.settings;
    const destpane pane = loaded(port);
    EXPECT_EQ(pane.checkedradio(31), (b.settings & 3) == 3 ? 0 : 31 + (b.settings & 3));
    port.mSettings = b.settings & 0xC0;
    ixPRIsavePortParms(pane, port);
    EXPECT_EQ(port.mSettings, b.saved);
  }
  destpane pane(93);
  ixPRIGrayPortParms(pane);
  for (int32_t n : {31, 33, 43, 54}) EXPECT_TRUE(pane.find(n)->greyed);
}

TEST(PortPane, ThePortIsTakenFromALineThatNumbersIt) {
  ::setserialportlister(twoports);
  PRIportParmStruct port;
  port.mPortName.set("4 (ttyUSB0)", kCsetNative);
  destpane pane(93);
  ixPRIloadPortParms(pane, port);
  destfield& f = *pane.find(kPorts);
  EXPECT_EQ(f.lines, (std::vector<std::string>{"3 (ttyACM0)", "4 (ttyUSB0)"}));
  EXPECT_EQ(f.line, 2);
  f.line = 1;
  ixPRIsavePortParms(pane, port);
  EXPECT_EQ(port.mPortNumber, 2);
  EXPECT_EQ(port.mPortName.view(), "3 (ttyACM0)");
  for (const char* line : {"no number", "0 (ttyS0)", "x (ttyS1)"}) {
    f.lines = {line};
    ixPRIsavePortParms(pane, port);
    EXPECT_EQ(port.mPortNumber, 2) << line;
    EXPECT_EQ(port.mPortName.view(), "3 (ttyACM0)") << line;
  }
  // A port the machine does not have leaves the first chosen.
  port.mPortName.set("9 (gone)", kCsetNative);
  ixPRIloadPortParms(pane, port);
  EXPECT_EQ(pane.find(kPorts)->line, 1);
  ::setserialportlister(nullptr);
}

// The enumeration's steps: the folder's entries in name order, a file
// without the profile extension passed over, a profile's name cut at its
// first "." and one that does not read left out of the names.
TEST(PortProfiles, TheEnumerationWalksTheFolderEntryByEntry) {
  enginetest::progfolder folder("profilesteps");
  profilecatalogue pb;
  EXPECT_EQ(findFirstProfile(pb), 0);  // no folder yet: findFirstProfile makes none
  const std::filesystem::path dir = folder.dir / "profiles";
  std::filesystem::create_directories(dir);
  EXPECT_EQ(findFirstProfile(pb), 0);
  str255 name("stale", kCsetNative);
  EXPECT_EQ(findValidProfileName(name, 1), -14);
  EXPECT_TRUE(name.empty());

  const std::string dediv = "DeDIV" + std::string(27, 'x') + std::string(80, '\x01');
  for (const char* file : {"b.zpr", "a.notes", "c.old.zpr", "d.zpr"})
    std::ofstream(dir / file, std::ios::binary) << dediv;
  std::ofstream(dir / "d.zpr", std::ios::binary) << "short";  // does not read as a profile
  ASSERT_EQ(findFirstProfile(pb), 4);
  struct step {
    int16_t answer;
    const char* file;
  };
  const step steps[] = {{0, ""}, {1, "b.zpr"}, {1, "c.old.zpr"}, {1, "d.zpr"}, {2, ""}};
  int32_t index = 1;
  for (const step& s : steps) {
    EXPECT_EQ(findNextProfile(index, 4, pb), s.answer) << s.file;
    EXPECT_EQ(pb.current, s.file);
  }
  EXPECT_EQ(index, 6);
  // A count below the entries ends the walk early.
  index = 2;
  EXPECT_EQ(findNextProfile(index, 1, pb), 2);

  struct cut {
    const char* file;
    bool withExtension;
    const char* name;
  };
  for (const cut& c : {cut{"c.old.zpr", false, "c"}, cut{"c.old.zpr", true, "c.zpr"}, cut{"plain", false, "plain"},
                       cut{"plain", true, "plain.zpr"}}) {
    extractProfileName(name, c.file, c.withExtension);
    EXPECT_EQ(name.view(), c.name) << c.file;
  }

  std::vector<std::string> names;
  int16_t r = findValidProfileName(name, 1);
  for (; r == 0; r = findValidProfileName(name, 0))
    if (!name.empty()) names.push_back(std::string(name.view()));
  // c.old.zpr goes by the name c, and there is no c.zpr to read.
  EXPECT_EQ(r, 1);
  EXPECT_EQ(names, (std::vector<std::string>{"b"}));
}

TEST(PortPane, AChosenProfileLocksTheSettings) {
  enginetest::progfolder folder("destprofiles");
  const std::filesystem::path dir = folder.dir / "profiles";
  std::filesystem::create_directories(dir);
  const std::string dediv = "DeDIV" + std::string(27, 'x') + std::string(80, '\x01');
  for (const char* name : {"fast.zpr", "slow.zpr", "Use the settings below 2.zpr"})
    std::ofstream(dir / name, std::ios::binary) << dediv;

  PRIdestParmStruct dest = destination(kDevPort);
  dest.mPort.mProfile.set("slow", kCsetNative);
  destpane pane(93);
  ixPRIloadPortProfiles(pane, dest);
  destfield& f = *pane.find(kProfiles);
  EXPECT_EQ(f.lines, (std::vector<std::string>{"Use the settings below", "Use the settings below 2", "fast", "slow"}));
  EXPECT_EQ(f.line, 4);
  EXPECT_TRUE(pane.find(kSpeeds)->readonly);
  EXPECT_TRUE(pane.find(42)->readonly);
  f.line = 1;
  ixPRIuseOptionsBelow(pane);
  EXPECT_FALSE(pane.find(kSpeeds)->readonly);
  ixPRIsavePortProfile(pane, dest);
  EXPECT_TRUE(dest.mPort.mProfile.empty());
  // A profile whose name holds the entry's text is kept as it is named.
  f.line = 2;
  ixPRIsavePortProfile(pane, dest);
  EXPECT_EQ(dest.mPort.mProfile.view(), "Use the settings below 2");
  // A profile that is gone leaves the entry chosen, the settings editable.
  dest.mPort.mProfile.set("gone", kCsetNative);
  ixPRIloadPortProfiles(pane, dest);
  EXPECT_EQ(pane.find(kProfiles)->line, 1);
  EXPECT_FALSE(pane.find(kSpeeds)->readonly);
}

}  // namespace
