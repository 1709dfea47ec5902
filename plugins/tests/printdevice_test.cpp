// Output devices of plug-ins, through a real bundle: the test library
// registers a device through the print slots, answers the program's
// messages by handing them back, runs the job setup of the printer it
// replaces, names the texts of its own error codes and keeps parameters
// that methods read and set through its device item.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "app/tests/rootfixture.h"
#include "core/value/fldval.h"
#include "engine/tests/progfolder.h"
#include "platform/bundle.h"
#include "platform/gdi.h"
#include "platform/pixmap.h"
#include "platform/tests/tempdir.h"
#include "plugins/cbtables.h"
#include "plugins/compicons.h"
#include "plugins/tests/bundles.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutex.h"
#include "print/prioutput.h"
#include "print/prisetupdlg.h"
#include "print/pristore.h"
#include "sdk/extcomp.h"

namespace {

constexpr uint32_t kTestRegister = 0x7E0100, kTestFailOpen = 0x7E0102, kTestOwnSetup = 0x7E0103,
                   kTestForget = 0x7E0104, kTestContext = 0x7E0105, kTestIcon = 0x7E0106;

class owner final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct*, uint32_t, uintptr_t, void*) override { return 0; }
};

// The printdev library, loaded from a bundle of a program folder of the
// test's own; its messages are read back from the log. The devices it
// registered go when the test ends.
struct devicelib {
  void load() {
    initCallbacks();
    plugtest::makebundle(prog.dir, 0, "pd.comp", "printdev", nullptr);
    ASSERT_TRUE(bundle.create((prog.dir / "components" / "pd.comp").string()) && bundle.loadexecutable())
        << bundle.lasterror();
    entry = reinterpret_cast<EXTentryproc>(bundle.symbol("testentry"));
    ASSERT_NE(entry, nullptr);
  }
  void unregister() {
    for (int32_t n : registered) PRIunregisterOutput(n);
  }

  intptr_t call(uint32_t message, uintptr_t w, intptr_t l = 0) {
    EXTCompInfo info(nullptr, nullptr, nullptr, 0);
    return entry(nullptr, message, w, l, &info);
  }
  // Registers a device of the kind (under number asked, 0 for any): its
  // number or the error negated.
  intptr_t reg(int32_t kind, int32_t asked = 0) {
    const intptr_t n = call(kTestRegister, static_cast<uintptr_t>(kind), asked);
    if (n > 0) registered.push_back(static_cast<int32_t>(n));
    return n;
  }
  // The device messages logged since the last look, in hexadecimal.
  std::string messages() {
    std::string out;
    for (const std::string& line : log.of("printdev"))
      if (line.rfind("device ", 0) == 0) out += (out.empty() ? "" : " ") + line.substr(7);
    std::filesystem::remove(log.file);
    return out;
  }

  plugtest::messagelog log;
  enginetest::progfolder prog{"pridev"};
  qbundle bundle;
  EXTentryproc entry = nullptr;
  std::vector<int32_t> registered;
};

// A list of stored parameters with character columns.
lsttype* storedparms(fldval& parms, int columns) {
  lsttype* list = parms.getlist(0, 0, 0);
  finfotype column;
  column.type = kCharacter;
  column.length = 255;
  for (int i = 0; list != nullptr && i < columns; ++i) list->addcol(0, column, nullptr);
  return list;
}

class PrintDevice : public ::testing::Test, protected devicelib {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(load());
    PRIopen();
    dir = maketempdir("pridev");
  }
  void TearDown() override {
    unregister();
    PRIclose();
    std::filesystem::remove_all(dir);
  }

  uint32_t runjob(PRIdestParmStruct* dest, const char* text) {
    PRIparmStruct parms;
    parms.owner = &jobowner;
    parms.dest = dest;
    if (const uint32_t err = PRIstartJob(&parms)) return err;
    PRIjobStruct* job = parms.job;
    PRIstartPage(job);
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text), static_cast<int32_t>(std::strlen(text)), 0);
    PRIobjectStruct o;
    o.kind = kPriText;
    o.value = &v;
    o.pos = qpripos(kPosContent, qpripage{1, 1}, qprirect(0, 0, 20 * 2540 - 1, 4233 - 1));
    PRIaddObject(job, &o);
    return PRIendJob(job);
  }

  owner jobowner;
  std::string dir;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A device of the text file's kind that hands every message back writes
// the job's text as the text file does, under its own name and number;
// the device object of each job hears of its making, opening, pages,
// closing and end. One of the memory's kind saves the job as it does.
TEST_F(PrintDevice, HandedBackBuiltinKindsDoTheirDevicesWork) {
  const intptr_t n = reg(static_cast<int32_t>(kPriKindBuiltin) + kDevTextFile);
  ASSERT_EQ(n, 11);
  EXPECT_TRUE(PRIisCustomDevice(11));
  PRIdeviceInfoStruct info;
  ASSERT_EQ(PRIgetDeviceInfo(11, &info), 0);
  EXPECT_EQ(std::string(info.mName.view()), "Test device");
  EXPECT_EQ(info.mValue1, 41);
  EXPECT_EQ(info.mValue2, 42);
  EXPECT_TRUE(info.mFlags2 & PRIdeviceInfoStruct::kAvailable);
  EXPECT_EQ(info.mFlags & PRIdeviceInfoStruct::kOpen, 0) << "isDeviceOpen of a handed-back text file: closed";
  // The registered device heard of its making and was asked for its panes.
  EXPECT_EQ(messages(), "8001 8017 800a");

  PRIdestParmStruct d;
  PRIinitDestinationParms(&d);
  d.mDevice = 11;
  const std::string path = dir + "/out.txt";
  d.mTextFile.set(path.c_str(), kCsetNative);
  ASSERT_EQ(runjob(&d, "Through a plug-in"), 0u);
  EXPECT_EQ(slurp(path), "Through a plug-in\n");
  const std::string seen = messages();
  EXPECT_EQ(seen.rfind("800d", 0), 0u) << seen;  // validated on the table's device first
  // The last page is laid out as the inner device closes, with the
  // device's end of line.
  for (const char* m : {"8001 8017", "8003 8005", "8010", "8013 8012", "8006 801e 8004 8002"})
    EXPECT_NE(seen.find(m), std::string::npos) << m << " in " << seen;
  EXPECT_FALSE(PRIisDeviceOpen(kDevTextFile)) << "the inner file was closed with the job";

  // The memory kind saves the job into the destination's value, as the
  // memory device does its job's work at its opening and closing.
  ASSERT_EQ(reg(kPriKindBuiltin + static_cast<int32_t>(kDevMemory)), 12);
  fldval saved;
  d.mDevice = 12;
  d.mTarget = &saved;
  ASSERT_EQ(runjob(&d, "Into memory"), 0u);
  uchar* bytes = nullptr;
  int32_t length = 0;
  hptrlock lock;
  saved.getbinary(bytes, length, lock);
  ASSERT_GT(length, 0);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)).find("PRI2"),
            std::string::npos);
}

// A device of the text-pages kind gets each page laid out as text, the
// last one when the job ends; the lines end with its end-of-line
// characters, which it hands back (a carriage return).
TEST_F(PrintDevice, TextPagesReachThePluginAsText) {
  ASSERT_EQ(reg(kPriKindTextPages), 11);
  PRIdestParmStruct d;
  PRIinitDestinationParms(&d);
  d.mDevice = 11;
  d.mLinesPerPage = 3;
  d.mFlags = PRIdestParmStruct::kPaged;
  ASSERT_EQ(runjob(&d, "first page"), 0u);
  std::vector<std::string> pages;
  for (const std::string& line : log.of("printdev"))
    if (line.rfind("page ", 0) == 0) pages.push_back(line.substr(5));
  EXPECT_EQ(pages, std::vector<std::string>{"first page|"});
  EXPECT_NE(messages().find("8014"), std::string::npos);

  // The stored parameters of a destination that holds them: the device's
  // line (the list grown to it) is current while the plug-in reads and
  // writes them around the validation.
  fldval parms;
  lsttype* list = storedparms(parms, 1);
  ASSERT_NE(list, nullptr);
  d.mCustomParms = &parms;
  EXPECT_EQ(PRIvalidateDest(&d), 0u);
  EXPECT_EQ(messages(), "800e 800d 800f");
  EXPECT_EQ(list->linecnt(), 11);
  EXPECT_EQ(list->curline(), 11);
}

// A white bitmap of a page's size at 72 dpi, drawn into through a context.
struct pagecanvas {
  static constexpr int32_t kWidth = 620, kHeight = 800;
  HBITMAP bm = GDIcreateBitmap(kWidth, kHeight, 32);
  HDCstruct* dc = nullptr;
  pagecanvas() {
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, bm);
    const qrect all{0, 0, kHeight - 1, kWidth - 1};
    GDIsetTextColor(dc, 0xFFFFFF);
    GDIfillRect(dc, &all, GDIgetStockBrush(0));
  }
  ~pagecanvas() {
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(bm);
  }
  int32_t blackdots() {
    int32_t n = 0;
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) n += GDIgetPixel(dc, x, y) == 0 ? 1 : 0;
    return n;
  }
};

// A device of the drawing kind draws each page into the context its
// plug-in hands over: the plug-in has the program draw the page it is
// given, and each object's placing and drawing reach it first (handed
// back). A plain device refuses the context and draws nothing.
TEST_F(PrintDevice, ADrawingDeviceDrawsIntoThePluginsContext) {
  pagecanvas canvas;
  call(kTestContext, reinterpret_cast<uintptr_t>(canvas.dc));
  auto job = [&](int32_t device) {
    PRIdestParmStruct d;
    PRIinitDestinationParms(&d);
    d.mDevice = device;
    PRIparmStruct parms;
    parms.owner = &jobowner;
    parms.dest = &d;
    if (const uint32_t err = PRIstartJob(&parms)) return err;
    PRIstartPage(parms.job);
    PRIobjectStruct o;
    o.kind = kPriRect;
    o.fillpattern = 0;  // the fill's foreground, black
    o.border.penpattern = 15;  // no frame
    o.pos = qpripos(kPosContent, qpripage{1, 1}, qprirect(2540, 2540, 2540 + 25400 - 1, 2540 + 6350 - 1));
    PRIaddObject(parms.job, &o);
    return PRIendJob(parms.job);
  };
  ASSERT_EQ(reg(kPriKindDrawing), 11);
  messages();
  ASSERT_EQ(job(11), 0u);
  EXPECT_EQ(canvas.blackdots(), 72 * 18) << "one inch by a quarter at 72 dpi";
  const std::vector<std::string> drawn = log.of("printdev");
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), "context 0"), drawn.end()) << "the context was taken";
  const std::string seen = messages();
  EXPECT_NE(seen.find("8010 8013 8012"), std::string::npos) << seen;

  pagecanvas plain;
  call(kTestContext, reinterpret_cast<uintptr_t>(plain.dc));
  ASSERT_EQ(reg(kPriKindPlain), 12);
  ASSERT_EQ(job(12), 0u);
  EXPECT_EQ(plain.blackdots(), 0);
  const std::vector<std::string> lines = log.of("printdev");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "context 2"), lines.end());
  call(kTestContext, 0);

  // The kinds that take a context: the drawing device, the printer and
  // the screen's two views; the others refuse it with 2.
  for (const int32_t kind : {100, 101, 102, 103, 104, 105, 106, 108, 110}) {
    const intptr_t n = reg(kind);
    ASSERT_GT(n, 0) << kind;
    const bool takes = kind == 101 || (kind >= 103 && kind <= 105);
    EXPECT_EQ(PRIdefCustomMessage(PRIcustomDevice(static_cast<int32_t>(n)), kPriDevSetContext,
                                  reinterpret_cast<uintptr_t>(canvas.dc), 0, 0),
              takes ? 0u : 2u)
        << kind;
    PRIunregisterOutput(static_cast<int32_t>(n));
    registered.pop_back();
  }
}

// Kinds out of 100 to 111 and a procedure of no bundle are refused and
// the plug-in hears nothing; a replacement of a built-in number takes its
// place until it goes, when the built-in device comes back with its name;
// the table's built-in devices cannot be unregistered; 22 devices fill
// numbers 11 to 32 and the 23rd is refused with 17.
TEST_F(PrintDevice, RegistrationTakesAndGivesBackNumbers) {
  EXPECT_EQ(reg(99), -2);
  EXPECT_EQ(reg(112), -2);
  EXPECT_EQ(messages(), "");
  PRIdeviceInfoStruct info;
  auto notbundle = [](void*, void*, uintptr_t, uint32_t, uintptr_t, uintptr_t, uintptr_t) -> uint32_t { return 0; };
  auto slot = reinterpret_cast<extslot::PriRegisterOutput>(cbtable(cbgroup::pri)[kPriRegisterOutput]);
  EXPECT_EQ(slot(&info, kPriKindPlain, notbundle), 2u);
  EXPECT_EQ(info.mDevice, 0);
  EXPECT_EQ(PRIunregisterOutput(kDevTextFile), 2u);
  EXPECT_EQ(PRIunregisterOutput(10), 2u);
  EXPECT_EQ(PRIunregisterOutput(33), 2u);

  str255 builtin, name;
  ASSERT_EQ(PRIgetDeviceName(kDevClipboard, builtin), 0);
  ASSERT_EQ(reg(kPriKindPlain, kDevClipboard), kDevClipboard);
  EXPECT_TRUE(PRIisCustomDevice(kDevClipboard));
  PRIgetDeviceName(kDevClipboard, name);
  EXPECT_EQ(std::string(name.view()), "Test device");
  ASSERT_EQ(PRIunregisterOutput(kDevClipboard), 0u);
  registered.clear();
  EXPECT_FALSE(PRIisCustomDevice(kDevClipboard));
  PRIgetDeviceName(kDevClipboard, name);
  EXPECT_EQ(std::string(name.view()), std::string(builtin.view()));

  for (int32_t n = 11; n <= 32; ++n) ASSERT_EQ(reg(kPriKindPlain), n);
  EXPECT_EQ(reg(kPriKindPlain), -17);
  EXPECT_EQ(PRIgetDeviceInfo(10, &info), 2);
}

// The icon bitmap a device is registered with becomes the program's when
// the program made it for the plug-in: the plug-in can no longer free it,
// each job's device shows it without freeing it, and it goes with the
// registered device. An address the plug-in makes up is no icon; a
// refused registration leaves the bitmap the plug-in's.
TEST_F(PrintDevice, TheRegisteredDeviceOwnsTheIconTheProgramMade) {
  auto* icon = reinterpret_cast<HPIXMAPstruct*>(call(kTestIcon, 1));
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(EXTpixmapKnown(icon)) << "the plug-in's until it registers";
  ASSERT_EQ(reg(kPriKindPlain), 11);
  EXPECT_FALSE(EXTpixmapKnown(icon)) << "taken by the program";
  PRIdeviceInfoStruct info;
  ASSERT_EQ(PRIgetDeviceInfo(11, &info), 0);
  EXPECT_EQ(info.mIcon, icon);
  auto freebitmap = reinterpret_cast<extslot::DeleteBitmap>(cbtable(cbgroup::gdi)[kGdiDeleteBitmap]);
  freebitmap(icon);  // refused: no longer the plug-in's
  PRIdestParmStruct d;
  PRIinitDestinationParms(&d);
  d.mDevice = 11;
  EXPECT_EQ(runjob(&d, "with an icon"), 0u);
  ASSERT_EQ(PRIgetDeviceInfo(11, &info), 0);
  EXPECT_EQ(info.mIcon, icon) << "the job's device left it";
  HPIXMAPinfo size{};
  GDIgetHPIXMAPinfo(icon, &size);
  EXPECT_EQ(size.width, 16);

  ASSERT_NE(call(kTestIcon, 2), 0);
  ASSERT_EQ(reg(kPriKindPlain), 12);
  ASSERT_EQ(PRIgetDeviceInfo(12, &info), 0);
  EXPECT_EQ(info.mIcon, nullptr) << "a made-up address is not used";

  auto* kept = reinterpret_cast<HPIXMAPstruct*>(call(kTestIcon, 1));
  EXPECT_EQ(reg(99), -2);
  EXPECT_TRUE(EXTpixmapKnown(kept)) << "still the plug-in's";
  freebitmap(kept);
  EXPECT_FALSE(EXTpixmapKnown(kept));
  call(kTestIcon, 0);
}

// The job setup of a printer that a plug-in replaces is the plug-in's:
// it is handed the job and confirms. A code of the device's own reaches
// the job with the device's number, and its text is the device's.
TEST_F(PrintDevice, JobSetupAndOwnErrorsAreTheDevices) {
  ASSERT_EQ(reg(kPriKindPlain, kDevPrinter), kDevPrinter);
  PRIdestParmStruct d;
  PRIinitDestinationParms(&d);
  d.mDevice = kDevBase;
  PRIparmStruct parms;
  parms.owner = &jobowner;
  parms.dest = &d;
  ASSERT_EQ(PRIstartJob(&parms), 0u);
  messages();
  uchar accepted = 0;
  EXPECT_EQ(xPRIopenJobSetupDialog(parms.job, &accepted), 0u);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(messages(), "801f");
  // Asked for from its answer, the job setup is the program's dialog, not
  // the device's again: the user's range becomes the destination's.
  call(kTestOwnSetup, 1);
  const jobsetupanswer before = setjobsetupanswer([](PRIjobSetupShown& shown) {
    shown.first = 2;
    shown.last = 3;
    return true;
  });
  accepted = 0;
  EXPECT_EQ(xPRIopenJobSetupDialog(parms.job, &accepted), 0u);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(std::string(parms.job->dest->mPageRange.view()), "2-3");
  EXPECT_EQ(messages(), "801f");
  setjobsetupanswer(before);
  call(kTestOwnSetup, 0);
  PRIkillJob(parms.job);

  const intptr_t n = reg(kPriKindPlain);
  ASSERT_EQ(n, 11);
  call(kTestFailOpen, 1);
  d.mDevice = 11;
  const uint32_t err = runjob(&d, "refused");
  EXPECT_EQ(err, kPriDevOwnCode1 | (11u << 16) | 5u);
  str255 text;
  PRIgetErrorText(err, text);
  EXPECT_NE(std::string(text.view()).find("test device code 5"), std::string::npos) << text.view();
  call(kTestFailOpen, 0);
}

// A device the plug-in hands back is followed only when it is one of the
// program's; once the bundle is gone its devices are called no more.
TEST_F(PrintDevice, HandedBackPointersAndGoneBundlesAreNotFollowed) {
  auto def = reinterpret_cast<extslot::PriDefOutputProc>(cbtable(cbgroup::pri)[kPriDefOutputProc]);
  int bogus = 0;
  qpripage page{1, 1};
  EXPECT_EQ(def(nullptr, &bogus, kPriDevAddPage, reinterpret_cast<uintptr_t>(&page), 0, 0), 0u);
  EXPECT_EQ(def(nullptr, nullptr, kPriDevSetDialogField, 1, 0, 0), 1001u);
  ASSERT_EQ(reg(kPriKindPlain), 11);
  messages();
  bundle.release();
  EXPECT_FALSE(PRIisDeviceOpen(11));
  EXPECT_EQ(PRIunregisterOutput(11), 0u);
  registered.clear();
  EXPECT_EQ(messages(), "");
}

// A method reads and sets a plug-in device's parameters through its device
// item: set takes number and value in pairs up to the first the device
// refuses, and leaves out an unpaired last one; both load the device's
// stored parameters from the thread's destination first, and set stores
// them back, so that a device that forgot them reads them again. Only a
// plug-in's device can run them; the built-in ones answer no such method.
class PrintDeviceItems : public roottest::rootfx, protected devicelib {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    ASSERT_NO_FATAL_FAILURE(load());
  }
  void TearDown() override {
    unregister();
    gPriCurDest().mCustomParms = nullptr;
    rootfx::TearDown();
  }
};

TEST_F(PrintDeviceItems, MethodsReadAndSetAPluginDevicesParameters) {
  ASSERT_EQ(reg(kPriKindPlain), 11);
  fldval parms;
  lsttype* list = storedparms(parms, 3);
  ASSERT_NE(list, nullptr);
  gPriCurDest().mCustomParms = &parms;
  messages();
  const std::string device = "$root.$devices.$findident(11)";
  roottest::vars v = run("set n to " + device + ".$setparam(1,'one',2,'two',3)\n"
                         "set s to concat(" + device + ".$getparam(1),'/'," + device + ".$getparam(2),'/',"
                         + device + ".$getparam(3),'/')\n"
                         "set code to " + device + ".$setparam(3,'three',9,'nine',1,'uno')\n"
                         "set msg to " + device + ".$getparam(1)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "one/two//") << "the unpaired 3 is left out";
  EXPECT_EQ(v.code, 0) << "parameter 9 is refused";
  EXPECT_EQ(v.msg, "one") << "nothing after the refused one is set";
  const std::string seen = messages();
  EXPECT_NE(seen.find("800e 800c 800c 800f"), std::string::npos) << seen;
  ASSERT_EQ(list->linecnt(), 11);
  fldval stored;
  list->getcval(11, 3, kCharacter, 0, stored);
  str255 text;
  stored.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "three");

  call(kTestForget, 0);
  v = run("set s to " + device + ".$getparam(2)\n"
          "set n to " + device + ".$getparam.$cando+$root.$devices.$findident(8).$setparam.$cando*10");
  EXPECT_EQ(v.s, "two") << "loaded again from the destination";
  EXPECT_EQ(v.n, 1);
}

// The stack's destination keeps the stored parameters itself: what a
// method sets is stored in the device's line of the destination's own list
// and read from it again after the device forgot it; a record put in the
// destination's place without a list gets the stack's one back.
TEST_F(PrintDeviceItems, TheStacksDestinationKeepsThePluginsStoredParameters) {
  ASSERT_EQ(reg(kPriKindPlain), 11);
  fldval* own = gPriCurDest().mCustomParms;
  ASSERT_NE(own, nullptr);
  const std::string device = "$root.$devices.$findident(11)";
  roottest::vars v = run("set n to " + device + ".$setparam(2,'kept')");
  EXPECT_EQ(v.n, 1);
  lsttype* list = own->getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 11);
  call(kTestForget, 0);
  v = run("set s to " + device + ".$getparam(2)");
  EXPECT_EQ(v.s, "kept");

  PRIdestParmStruct plain;
  PRIinitDestinationParms(&plain);
  gPriCurDest() = plain;
  EXPECT_EQ(gPriCurDest().mCustomParms, own);
  call(kTestForget, 0);
  v = run("set s to " + device + ".$getparam(2)");
  EXPECT_EQ(v.s, "kept") << "the same list again";
}

}  // namespace
