// The destination dialog's panes that a plug-in's device supplies: the
// window resource its bundle holds, the values the device gives each field
// and the fields' events it hears, by field kind.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "core/value/fvbytes.h"
#include "engine/notation/devicesvc.h"
#include "platform/bundle.h"
#include "platform/tests/tempdir.h"
#include "platform/wndresource.h"
#include "print/destdialog.h"
#include "print/destpane.h"
#include "print/destwindow.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "print/prioutex.h"
#include "print/prioutput.h"
#include "sdk/extcomp.h"

namespace {

namespace fs = std::filesystem;
using namespace destkind;

constexpr int32_t kPaneResource = 500;
constexpr const char* kIdentifier = "zemra.panetest";
constexpr int32_t kName = 201, kDuplex = 202, kTray1 = 203, kTray2 = 204, kTray3 = 205, kPaper = 206, kNote = 207;

void settext(fldval& v, const std::string& s) {
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

WNDresourceControl control(int16_t type, int32_t id, int32_t row, const std::string& title = {}) {
  WNDresourceControl c;
  c.type = type;
  c.id = id;
  c.bounds = qrect{row * 22, 10, row * 22 + 19, 200};
  c.title = title;
  return c;
}

// What the test device is asked and told.
struct devicelog {
  std::string description = std::string("500:") + kIdentifier;  // of the parameter pane
  std::vector<int32_t> asked;                                  // fields of 0x800B
  std::vector<std::string> events;                             // "message field value"
  int loads = 0;
};
devicelog* gLog = nullptr;

uint32_t paneDevice(void*, void*, uintptr_t, uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3) {
  switch (message) {
    case kPriDevPanes:
      *reinterpret_cast<int32_t*>(p1) = -1;
      *reinterpret_cast<int32_t*>(p2) = -1;
      return 0;
    case kPriDevParmPane:
      settext(*reinterpret_cast<fldval*>(p1), gLog->description);
      return 0;
    case kPriDevLoadParms:
      ++gLog->loads;
      return 0;
    case kPriDevGetParm: {
      gLog->asked.push_back(static_cast<int32_t>(p1));
      auto& value = *reinterpret_cast<fldval*>(p2);
      auto& lines = *reinterpret_cast<fldval*>(p3);
      if (p1 == kName) settext(value, "Alice");
      else if (p1 == kDuplex) value.setlong(1);
      else if (p1 == kTray1) value.setlong(2);  // the third tray
      else if (p1 == kPaper) {
        settext(lines, "A4\r\nLetter\nLegal");
        value.setlong(2);
      } else
        return kPriDevOwnCode1 | 1;  // the note keeps what it shows
      return 0;
    }
    case kPriDevFieldEvent4:
    case kPriDevFieldEvent5:
    case kPriDevFieldEvent6: {
      auto& value = *reinterpret_cast<fldval*>(p2);
      const std::string shown = value.isempty() ? "-" : textbytes(value, kCsetNative);
      gLog->events.push_back(std::to_string(message - kPriDevFieldEvent4 + 4) + " " + std::to_string(p1) + " " +
                             shown);
      return 0;
    }
    default:
      return 0;
  }
}

// A loaded bundle folder named by the identifier holding the pane's
// resource, and the device registered with the bundle's procedure.
class DevicePane : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog = &log;
    folder = fs::path(maketempdir("zemra-devpane-")) / kIdentifier;
    fs::create_directories(folder);
    fs::copy_file(fs::path(ZEMRA_TEST_COMPONENTS) / "print_panedevice.so", folder / "zemra.so");
    WNDresourceControl d = control(0, 0, 0, "Device");
    d.bounds = qrect{0, 0, 299, 399};
    d.children = {control(2023, kName, 0, "Name"),      control(2014, kDuplex, 1, "Both sides"),
                  control(2016, kTray1, 2, "Tray 1"),   control(2016, kTray2, 3, "Tray 2"),
                  control(2016, kTray3, 4, "Tray 3"),   control(2011, kPaper, 5, "Paper"),
                  control(2020, kNote, 6, "Note")};
    const std::vector<uint8_t> bytes = WNDwriteResource(d, 0, 0);
    std::ofstream(folder / ("DIALOG" + std::to_string(kPaneResource) + ".zwr"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(bundle.create(folder.string()));
    ASSERT_TRUE(bundle.loadexecutable()) << bundle.lasterror();
    // The bundle's procedure hands each message on to this test's.
    using forward = void (*)(PriDeviceProc);
    auto setforward = reinterpret_cast<forward>(bundle.symbol("panedeviceforward"));
    auto proc = reinterpret_cast<PriDeviceProc>(bundle.symbol("panedevice"));
    ASSERT_TRUE(setforward && proc);
    setforward(&paneDevice);
    PRIdeviceInfoStruct info;
    info.mFlags2 = PRIdeviceInfoStruct::kAvailable;
    info.mName.set("Pane device", kCsetNative);
    ASSERT_EQ(PRIregisterOutput(&info, kPriKindPlain, proc), 0u);
    device = info.mDevice;
    PRIinitDestinationParms(&dest);
    dest.mDevice = device;
    dest.mCustomParms = &parms;
  }
  void TearDown() override {
    PRIunregisterOutput(device);
    bundle.release();
    fs::remove_all(folder.parent_path());
    gLog = nullptr;
  }

  devicelog log;
  fs::path folder;
  qbundle bundle;
  int32_t device = 0;
  fldval parms;
  PRIdestParmStruct dest;
};

TEST_F(DevicePane, TheBundlesResourceMakesThePaneAndTheDeviceFillsIt) {
  EXPECT_EQ(qbundle::loadedfolder(kIdentifier), folder.string());
  EXPECT_EQ(qbundle::loadedfolder("zemra.notloaded"), "");
  PRItqfPickDest dialog(&dest, 1, nullptr);
  ASSERT_EQ(dialog.shownPane(), PRItqfPickDest::kParmsPane);
  EXPECT_TRUE(dialog.customShown());
  const destpane& pane = dialog.pane(PRItqfPickDest::kParmsPane);
  EXPECT_EQ(pane.numbers(), (std::vector<int32_t>{kName, kDuplex, kTray1, kTray2, kTray3, kPaper, kNote}));
  EXPECT_GE(log.loads, 1);
  // Only the first button of the radio group is asked for.
  EXPECT_EQ(log.asked, (std::vector<int32_t>{kName, kDuplex, kTray1, kPaper, kNote}));
  EXPECT_EQ(pane.find(kName)->kind, kEdit);
  EXPECT_EQ(pane.find(kName)->text, "Alice");
  EXPECT_EQ(pane.find(kName)->label, "Name");
  EXPECT_TRUE(pane.find(kDuplex)->checked);
  EXPECT_FALSE(pane.find(kTray1)->checked);
  EXPECT_TRUE(pane.find(kTray3)->checked);
  EXPECT_EQ(pane.find(kPaper)->lines, (std::vector<std::string>{"A4", "Letter", "Legal"}));
  EXPECT_EQ(pane.find(kPaper)->line, 2);
  EXPECT_TRUE(pane.find(kPaper)->ownlines);
  EXPECT_EQ(pane.find(kNote)->text, "");
}

TEST_F(DevicePane, FieldEventsReachTheDeviceWithTheirValues) {
  PRItqfPickDest dialog(&dest, 1, nullptr);
  destpane& pane = dialog.pane(PRItqfPickDest::kParmsPane);
  pane.find(kName)->text = "Bob";
  dialog.entered(kName);
  pane.checkradio(kTray2);
  dialog.click(kTray2);
  pane.find(kDuplex)->checked = false;
  dialog.click(kDuplex);
  dialog.doubleClick(kPaper);
  dialog.click(kNote);
  // Events in a device's pane are the device's: none closes the dialog.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"4 201 Bob", "5 204 1", "5 202 0", "6 206 2", "5 207 -"}));
  EXPECT_TRUE(dialog.isOpen());
}

TEST_F(DevicePane, ADescriptionWithoutALoadedBundleGivesAnEmptyPane) {
  for (const std::string description : {"", "500", ":zemra.panetest", "x5:zemra.panetest", "500:zemra.gone"}) {
    SCOPED_TRACE(description);
    log.description = description;
    log.asked.clear();
    PRItqfPickDest dialog(&dest, 1, nullptr);
    EXPECT_TRUE(dialog.pane(PRItqfPickDest::kParmsPane).numbers().empty());
    EXPECT_TRUE(log.asked.empty());
  }
  // The option pane's description is empty: an empty pane.
  log.description = std::string("500:") + kIdentifier;
  PRItqfPickDest dialog(&dest, 1, nullptr);
  ASSERT_TRUE(dialog.showPane(PRItqfPickDest::kOptionsPane));
  EXPECT_TRUE(dialog.pane(PRItqfPickDest::kOptionsPane).numbers().empty());
}

// A device sets a field of the open destination dialog (the file name its
// own browse chose, say): refused while no dialog is open or for a field
// no pane has.
TEST_F(DevicePane, TheDeviceSetsAFieldOfTheOpenDialog) {
  PRIoutputEx* custom = PRIcustomDevice(device);
  ASSERT_NE(custom, nullptr);
  fldval v;
  settext(v, "/tmp/chosen.txt");
  EXPECT_EQ(PRIdefCustomMessage(custom, kPriDevSetDialogField, kName, reinterpret_cast<uintptr_t>(&v), 0), 1001u);
  WND_init();
  PRItqfPickDest dialog(&dest, 1, nullptr);
  {
    PRIdestWindow window(dialog);
    ASSERT_NE(window.oswindow(), nullptr);
    EXPECT_EQ(PRIdefCustomMessage(custom, kPriDevSetDialogField, kName, reinterpret_cast<uintptr_t>(&v), 0), 0u);
    EXPECT_EQ(dialog.pane(PRItqfPickDest::kParmsPane).find(kName)->text, "/tmp/chosen.txt");
    // The pane drawn: each field by its kind with its resource's label.
    wndevents::updateWindows();
    EXPECT_TRUE(golden::matches(window.oswindow()->backbuffer(), "destdialog_devicepane", {32, 200}));
    EXPECT_EQ(PRIdefCustomMessage(custom, kPriDevSetDialogField, 999, reinterpret_cast<uintptr_t>(&v), 0), 1001u);
  }
  EXPECT_EQ(PRIdefCustomMessage(custom, kPriDevSetDialogField, kName, reinterpret_cast<uintptr_t>(&v), 0), 1001u);
}

// A radio value past the group checks the button asked about; a null value
// writes nothing; a field the pane lacks reads as an empty value.
TEST_F(DevicePane, OutOfRangeAndMissingValues) {
  PRItqfPickDest dialog(&dest, 1, nullptr);
  destpane& pane = dialog.pane(PRItqfPickDest::kParmsPane);
  fldval v;
  v.setlong(7);
  sSetFldData(pane, kTray1, &v, nullptr);
  EXPECT_TRUE(pane.find(kTray1)->checked);
  EXPECT_FALSE(pane.find(kTray3)->checked);
  sSetFldData(pane, kName, nullptr, nullptr);
  EXPECT_EQ(pane.find(kName)->text, "Alice");
  sGetFldData(pane, 999, v);
  EXPECT_TRUE(v.isempty());
  sGetFldData(pane, kTray3, v);
  EXPECT_EQ(v.getlong(nullptr), 0);
}

}  // namespace
