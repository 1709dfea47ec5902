// Printing through the private CUPS server of tools/cupsserver: its
// printers in the printer list, page setups that name it laid out within
// its medium's margins, and jobs whose pages arrive in its device's file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "platform/cupsdests.h"
#include "plugins/cbtables.h"
#include "print/pagesetup.h"
#include "print/pridest.h"
#include "print/pridoc.h"
#include "print/pridriver.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/prisetupdlg.h"
#include "print/tests/pdfcheck.h"
#include "sdk/extcomp.h"

namespace {

constexpr int32_t kInch = kPriUnitsPerInch;

using pdfcheck::run;

int32_t pdfPages(const std::string& path) {
  return pdfcheck::infoNumber(run("pdfinfo '" + path + "' 2>/dev/null"), "Pages:");
}

class quietOwner final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct*, uint32_t, uintptr_t, void*) override { return 0; }
};

class Cups : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* why = std::getenv("ZEMRA_CUPS_ERROR")) FAIL() << "the test CUPS server: " << why;
    const char* server = std::getenv("CUPS_SERVER");
    const char* name = std::getenv("ZEMRA_CUPS_PRINTER");
    const char* out = std::getenv("ZEMRA_CUPS_OUTPUT");
    if (server == nullptr || name == nullptr || out == nullptr) GTEST_SKIP() << "run under tools/cupsserver";
    printer = name;
    output = out;
    std::remove(output.c_str());
    PRIforgetPrinterMedia();
    PRIopen();
  }
  void TearDown() override {
    if (job != nullptr) PRIkillJob(job);
    PRIclose();
  }
  // A job of pages to the printer named, each with its text.
  uint32_t print(const std::string& name, int pages, int32_t copies = 1) {
    PRIpageSetup setup;
    setup.printer.set(name.c_str(), kCsetNative);
    setup.copies = copies;
    PRIdestParmStruct dest;
    PRIinitDestinationParms(&dest);
    dest.mDevice = kDevPrinter;
    dest.mPageSetup = &setup;
    str255 title;
    title.set("cups test", kCsetNative);
    PRIparmStruct parms;
    parms.dest = &dest;
    parms.title = &title;
    parms.owner = &owner;
    if (const uint32_t err = PRIstartJob(&parms)) return err;
    job = parms.job;
    for (int p = 1; p <= pages; ++p) {
      EXPECT_EQ(PRIstartPage(job), 0u);
      const std::string s = "printed page " + std::to_string(p);
      fldval v;
      v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
      PRIobjectStruct o;
      o.kind = kPriText;
      o.value = &v;
      o.pos = qpripos(kPosPrintable, qpripage{1, static_cast<int16_t>(p)}, qprirect(0, 0, 4 * kInch, kInch / 2));
      EXPECT_EQ(PRIaddObject(job, &o), 0u);
    }
    const uint32_t err = PRIendJob(job);
    job = nullptr;
    return err;
  }
  // Waits up to 30 seconds for the device's file to hold pages pages.
  int32_t arrivedPages(int32_t pages) {
    int32_t seen = -1;
    for (int i = 0; i < 300 && seen != pages; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      seen = pdfPages(output);
    }
    return seen;
  }
  // Spool files the printer device left in the temporary folder.
  static int32_t spoolFiles() {
    const char* tmp = std::getenv("TMPDIR");
    int32_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp != nullptr && *tmp ? tmp : "/tmp"))
      n += e.path().filename().string().rfind("zemra-print-", 0) == 0;
    return n;
  }

  std::string printer, output;
  PRIjobStruct* job = nullptr;
  quietOwner owner;
};

// The server's printers make the printer list, the default one current
// while the page setup names none; through the plug-ins' slot as well.
TEST_F(Cups, PrinterListComesFromTheServer) {
  const auto printers = CUPSlistPrinters();
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(printers[0].name, printer);
  EXPECT_TRUE(printers[0].isdefault);
  EXPECT_NE(printers[0].uri.find("file://"), std::string::npos);
  EXPECT_EQ(CUPSdefaultPrinter(), printer);

  initCallbacks();
  fldval value;
  using listslot = int32_t (*)(fldval*, uint8_t);
  const auto slot = reinterpret_cast<listslot>(cbtable(cbgroup::pri)[kPriBuildPrinterList]);
  EXPECT_EQ(slot(&value, 0), 1);
  lsttype* list = value.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 1);
  fldval line;
  list->getcval(1, 1, kCharacter, 0, line);
  str255 got;
  line.getchar(got, 0);
  EXPECT_EQ(got.view(), printer);
  // A page setup naming another printer: none of the lines is current.
  PRIpageSetup* current = nullptr;
  ASSERT_EQ(PRIgetPageSetup(nullptr, current), 0);
  PRIpageSetup saved = *current;
  str255 other;
  other.set("elsewhere", kCsetNative);
  ASSERT_TRUE(PRIsetPageSetupText(current, kPagePrinter, other));
  ASSERT_EQ(PRIsetPageSetup(current), 0);
  EXPECT_EQ(xPRIbuildPrinterList(&value, 0), 0);
  EXPECT_EQ(list->linecnt(), 2);
  ASSERT_EQ(PRIsetPageSetup(&saved), 0);
  PRIdestroyPageSetup(current);
  EXPECT_EQ(xPRIbuildPrinterList(nullptr, 0), 0);
}

// A page setup naming the printer lays out within its letter medium's
// margins; one naming no printer, or one the server does not know, keeps
// 1 cm.
TEST_F(Cups, PrintableAreaFromThePrintersMedium) {
  std::vector<CUPSmedia> media;
  ASSERT_TRUE(CUPSlistMedia(printer, media));
  const CUPSmedia* letter = nullptr;
  for (const CUPSmedia& m : media)
    if (letter == nullptr && std::abs(m.width - 21590) < 200 && std::abs(m.length - 27940) < 200) letter = &m;
  ASSERT_NE(letter, nullptr);
  PRIpageSetup setup;
  int32_t paper[4], printable[4];
  ASSERT_EQ(xPRIgetPaperDimensions(&setup, paper, printable), 0);
  EXPECT_EQ(printable[0], 10000);
  setup.printer.set(printer.c_str(), kCsetNative);
  ASSERT_EQ(xPRIgetPaperDimensions(&setup, paper, printable), 0);
  EXPECT_EQ(printable[0], letter->left * 10);
  EXPECT_EQ(printable[1], letter->top * 10);
  EXPECT_EQ(paper[2] - printable[2], letter->right * 10);
  EXPECT_EQ(paper[3] - printable[3], letter->bottom * 10);
  setup.printer.set("nosuchprinter", kCsetNative);
  ASSERT_EQ(xPRIgetPaperDimensions(&setup, paper, printable), 0);
  EXPECT_EQ(printable[0], 10000);
}

// A job of three pages printed on the printer arrives in its device's
// file with its three pages and texts; the spool file is gone.
TEST_F(Cups, JobPagesArriveAtThePrintersDevice) {
  const int32_t spooled = spoolFiles();
  ASSERT_EQ(print(printer, 3), 0u);
  ASSERT_EQ(arrivedPages(3), 3);
  const std::string text = run("pdftotext '" + output + "' -");
  for (int p = 1; p <= 3; ++p) EXPECT_NE(text.find("printed page " + std::to_string(p)), std::string::npos) << p;
  EXPECT_EQ(spoolFiles(), spooled);
  // The default printer when the setup names none.
  std::remove(output.c_str());
  ASSERT_EQ(print("", 1), 0u);
  EXPECT_EQ(arrivedPages(1), 1);
}

// The job goes with the setup's copies and the printer's finest resolution
// up to 600 dpi (the test printer offers 300, 600 and 1200).
TEST_F(Cups, JobsCarryCopiesAndTheChosenResolution) {
  PRIpageSetup setup;
  setup.printer.set(printer.c_str(), kCsetNative);
  ASSERT_EQ(ixPRInewDriverInfo(setup), 0u);
  EXPECT_EQ(setup.drv.hres, 600);
  EXPECT_EQ(setup.drv.vres, 600);
  ASSERT_EQ(print(printer, 1, 2), 0u);
  ASSERT_EQ(arrivedPages(2), 2) << "two copies of one page";
  const std::string last = run("lpstat -W all -o " + printer + " | sed 's/^" + printer +
                               "-\\([0-9]*\\).*/\\1/' | sort -n | tail -1");
  const std::string id = last.substr(0, last.find('\n'));
  ASSERT_FALSE(id.empty());
  const std::string attributes =
      run("ipptool -tv ipp://" + std::string(std::getenv("CUPS_SERVER")) + "/jobs/" + id + " get-job-attributes.test");
  EXPECT_NE(attributes.find("copies (integer) = 2"), std::string::npos) << attributes;
  EXPECT_NE(attributes.find("printer-resolution (resolution) = 600dpi"), std::string::npos) << attributes;
}

// A new page of a printer starts as its driver says: the test printer's
// default medium is US letter, portrait, at full size, one copy; the
// current setup takes those defaults from the printer it names. A printer
// the server does not know has no defaults: error 19, and driver
// information that holds nothing.
TEST_F(Cups, PageSetupDefaultsComeFromThePrintersDriver) {
  PRIpageSetup setup;
  setup.printer.set(printer.c_str(), kCsetNative);
  ASSERT_TRUE(PRIsetPageSetupItem(&setup, kPagePaper, 8));
  setup.orientation = 2;
  setup.scale = 50;
  setup.copies = 3;
  ASSERT_TRUE(PRIprinterDefaults(setup));
  EXPECT_EQ(setup.paper, 1);
  EXPECT_EQ(setup.width, 8500);
  EXPECT_EQ(setup.height, 11000);
  EXPECT_EQ(setup.orientation, 1);
  EXPECT_EQ(setup.scale, 100);
  EXPECT_EQ(setup.copies, 1);

  PRIpageSetup* kept = nullptr;
  ASSERT_EQ(PRIgetPageSetup(nullptr, kept), 0);
  PRIpageSetup a3 = *kept;
  a3.printer.set(printer.c_str(), kCsetNative);
  ASSERT_TRUE(PRIsetPageSetupItem(&a3, kPagePaper, 8));
  a3.drv.signature = 0;
  ASSERT_EQ(PRIsetPageSetup(&a3), 0);
  EXPECT_EQ(xPRIsetPageSetupDefaults(), 0);
  PRIpageSetup* now = nullptr;
  ASSERT_EQ(PRIgetPageSetup(nullptr, now), 0);
  EXPECT_EQ(now->paper, 1);
  EXPECT_EQ(now->drv.signature, kDrvCarb);
  EXPECT_EQ(now->drv.hres, 600);
  PRIdestroyPageSetup(now);

  PRIpageSetup unknown;
  unknown.printer.set("nosuchprinter", kCsetNative);
  ASSERT_TRUE(PRIsetPageSetupItem(&unknown, kPagePaper, 8));
  EXPECT_EQ(ixPRInewDriverInfo(unknown), kPriErrNoDefaults);
  EXPECT_FALSE(sPrSigOK(unknown.drv.signature));
  fldval stored;
  EXPECT_EQ(xPRIflattenDriverInfo(&unknown, &stored), static_cast<int16_t>(kPriErrBadDriver));
  EXPECT_FALSE(PRIprinterDefaults(unknown));
  EXPECT_EQ(unknown.paper, 8);
  // Nor does the current setup change when its printer is unknown.
  ASSERT_EQ(PRIsetPageSetup(&unknown), 0);
  EXPECT_EQ(xPRIsetPageSetupDefaults(), 0);
  ASSERT_EQ(PRIgetPageSetup(nullptr, now), 0);
  EXPECT_EQ(now->paper, 8);
  PRIdestroyPageSetup(now);
  ASSERT_EQ(PRIsetPageSetup(kept), 0);
  PRIdestroyPageSetup(kept);
}

// A printer the server does not know: the job ends with an
// operating-system error and leaves no spool file.
TEST_F(Cups, UnknownPrinterIsAnErrorAndLeavesNothing) {
  const int32_t spooled = spoolFiles();
  EXPECT_EQ(print("nosuchprinter", 1), iPRIsetSysError(EIO));
  EXPECT_EQ(spoolFiles(), spooled);
  EXPECT_FALSE(PRIisDeviceOpen(kDevPrinter));
}

}  // namespace
