// The print engine's slots of the plug-in callback table: a plug-in's calls
// through them reach the engine (conversions, error texts, bad jobs, page
// setups), and slots the engine does not serve stay empty.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "platform/tests/tempdir.h"
#include "plugins/cbtables.h"
#include "platform/fonts.h"
#include "print/pagesetup.h"
#include "print/pridriver.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/pristore.h"
#include "sdk/extcomp.h"

namespace {

template <class F>
F slotof(int n) {
  return reinterpret_cast<F>(cbtable(cbgroup::pri)[n]);
}

TEST(PrintSlots, APluginReachesTheEngine) {
  initCallbacks();
  using namespace extslot;
  double inches = 0;
  slotof<PriConvToCMorINCH>(kPriConvToCMorINCH)(1500, inches);
  int32_t back = 0;
  slotof<PriConvFromCMorINCH>(kPriConvFromCMorINCH)(inches, back);
  EXPECT_EQ(back, 1500);

  // A job the engine never made is refused, not followed.
  int bogus = 0;
  EXPECT_NE(slotof<PriJob>(kPriEndJob)(&bogus), 0u);
  EXPECT_EQ(slotof<PriJob>(kPriGetError)(&bogus), 1u);

  str255 viaslot, direct;
  slotof<PriGetErrorText>(kPriGetErrorText)(1, &viaslot);
  PRIgetErrorText(1, direct);
  EXPECT_FALSE(viaslot.empty());
  EXPECT_EQ(std::string(viaslot.view()), std::string(direct.view()));

  void* setup = nullptr;
  ASSERT_EQ(slotof<PriGetPageSetup>(kPriGetPageSetup)(nullptr, setup), 0);
  ASSERT_NE(setup, nullptr);
  const int32_t before = slotof<PriGetPageSetupItem>(kPriGetPageSetupItem1)(setup, 1);
  EXPECT_EQ(before, PRIgetPageSetupItem(static_cast<PRIpageSetup*>(setup), 1));
  // A copy needs the print interface open, and is a setup of its own.
  auto copy = slotof<PriGetPageSetup>(kPriCopyPageSetup);
  void* made = &bogus;
  ASSERT_FALSE(ixPRIisOpen());
  EXPECT_EQ(copy(setup, made), 21);
  EXPECT_EQ(made, nullptr);
  PRIopen();
  auto setitem = slotof<PriSetPageSetupItem>(kPriSetPageSetupItem1);
  auto getitem = slotof<PriGetPageSetupItem>(kPriGetPageSetupItem1);
  ASSERT_EQ(setitem(setup, kPageCopies, 3), 1);
  ASSERT_EQ(copy(setup, made), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(getitem(made, kPageCopies), 3);
  ASSERT_EQ(setitem(made, kPageCopies, 5), 1);
  EXPECT_EQ(getitem(setup, kPageCopies), 3);
  slotof<PriDestroyPageSetup>(kPriDestroyPageSetup)(made);
  PRIclose();
  slotof<PriDestroyPageSetup>(kPriDestroyPageSetup)(setup);
  EXPECT_EQ(slotof<PriExtended>(kPriExtended)(), 0u);

  // A device's record: availability, icon and title are taken, an empty
  // name keeps the title, an icon without a number is 0.
  auto getinfo = slotof<PriDeviceInfo>(kPriGetDeviceInfo);
  auto setinfo = slotof<PriDeviceInfo>(kPriSetDeviceInfo);
  PRIdeviceInfoStruct kept, info;
  ASSERT_EQ(getinfo(kDevTextFile, &kept), 0);
  info = kept;
  info.mName.set("Plain text", kCsetNative);
  info.mIconId = 0x30000000;
  info.mFlags2 = 0;
  ASSERT_EQ(setinfo(kDevTextFile, &info), 0);
  EXPECT_EQ(info.mIconId, 0);
  PRIdeviceInfoStruct now;
  ASSERT_EQ(getinfo(kDevTextFile, &now), 0);
  EXPECT_EQ(std::string(now.mName.view()), "Plain text");
  EXPECT_EQ(now.mIconId, 0);
  EXPECT_EQ(now.mFlags2 & PRIdeviceInfoStruct::kAvailable, 0);
  now.mName.setlen(0);
  now.mIconId = kept.mIconId;
  now.mFlags2 = kept.mFlags2;
  ASSERT_EQ(setinfo(kDevTextFile, &now), 0);
  ASSERT_EQ(getinfo(kDevTextFile, &now), 0);
  EXPECT_EQ(std::string(now.mName.view()), "Plain text") << "an empty name keeps the title";
  EXPECT_EQ(now.mFlags2, kept.mFlags2);
  ASSERT_EQ(setinfo(kDevTextFile, &kept), 0);
  EXPECT_EQ(setinfo(kDevLast + 1, &kept), 2);

  EXPECT_EQ(cbtable(cbgroup::pri)[65], nullptr);
}

// A procedure object that answers every message.
class quietproc final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct*, uint32_t, uintptr_t, void*) override { return 0; }
};

// Jobs a plug-in holds: their print parameters, their procedure objects
// (only ones handed out are taken back), saved jobs loaded, the paper, and
// driver information (none on this platform).
TEST(PrintSlots, JobsProceduresLoadingAndDriverInformation) {
  initCallbacks();
  using namespace extslot;
  PRIopen();
  const std::string dir = maketempdir("priplugin");
  PRIdestParmStruct d;
  PRIinitDestinationParms(&d);
  d.mDevice = kDevTextFile;
  d.mTextFile.set((dir + "/out.txt").c_str(), kCsetNative);
  quietproc proc;
  PRIparmStruct parms;
  parms.owner = &proc;
  parms.dest = &d;
  parms.clientvalue = 77;
  ASSERT_EQ(PRIstartJob(&parms), 0u);
  void* job = parms.job;
  auto getparms = slotof<PriGetParmStruct>(kPriGetParmStruct);
  EXPECT_EQ(getparms(nullptr), nullptr);
  int bogus = 0;
  EXPECT_EQ(getparms(&bogus), nullptr);
  auto* block = static_cast<PRIparmStruct*>(getparms(job));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->job, job);
  EXPECT_EQ(block->clientvalue, 77);
  EXPECT_EQ(block->owner, &proc);
  // A procedure object of the plug-in's own is refused; the job's own,
  // handed out, may be given back.
  auto select = slotof<PriSelectProc>(kPriSelectProc);
  EXPECT_EQ(select(job, &bogus), nullptr);
  void* own = slotof<PriGetProc>(kPriGetProc)(job);
  EXPECT_EQ(own, &proc);
  EXPECT_EQ(select(job, nullptr), &proc);
  EXPECT_EQ(select(job, own), nullptr);
  EXPECT_EQ(PRIgetProc(static_cast<PRIjobStruct*>(job)), &proc);
  // A page's paper through the job; a job the engine never made leaves the
  // rectangles as they were.
  const EXTpripage first{1, 1};
  EXTprirect jobpaper{}, jobprintable{};
  auto jobdims = slotof<PriJobPaperDimensions>(kPriGetPaperDimensions1);
  jobdims(job, &first, &jobpaper, &jobprintable);
  PRIpageStruct info;
  info.page = qpripage{1, 1};
  PRIgetPageInfo(static_cast<PRIjobStruct*>(job), &info);
  EXPECT_GT(jobpaper.right, 0);
  EXPECT_EQ(jobpaper.right, info.paper.right);
  EXPECT_EQ(jobprintable.bottom, info.printable.bottom);
  EXTprirect untouched{7, 7, 7, 7};
  jobdims(&bogus, &first, &untouched, nullptr);
  EXPECT_EQ(untouched.right, 7);
  // Text measured for the job: a text file prints in character cells.
  GDItextSpecStruct spec;
  spec.font.size = 12;
  spec.font.font = 1;
  uint8_t text[] = "hello";
  auto width = slotof<PriTextWidth>(kPriTextWidth);
  EXPECT_EQ(width(job, text, 5, &spec), 5 * d.mCharWidth);
  EXPECT_EQ(width(&bogus, text, 5, &spec), width(nullptr, text, 5, &spec)) << "an unknown job measures as none";
  EXPECT_EQ(width(job, text, 0, &spec), 0);
  EXPECT_EQ(slotof<PriTextHeight>(kPriTextHeight)(job, &spec.font), d.mLineHeight);
  EXPECT_EQ(slotof<PriChangePrinterDialog>(kPriOpenChangePrinterDialog)(), 0u);
  // A page's setup changes only while the page starts; a job the engine
  // never made is refused.
  auto change = slotof<PriChangeJobPageSetup>(kPriChangeJobPageSetup);
  PRIpageSetup landscape;
  landscape.orientation = 2;
  EXPECT_EQ(change(job, &landscape, &info), kPriErrSetupFixed);
  EXPECT_EQ(change(&bogus, &landscape, &info), kPriErrBadJob);
  EXPECT_EQ(PRIendJob(static_cast<PRIjobStruct*>(job)), 0u);
  EXPECT_EQ(getparms(job), nullptr) << "an ended job has no parameters";
  // Saved jobs: a missing name, and bytes that are no saved job.
  PRIparmStruct again;
  again.owner = &proc;
  again.dest = &d;
  str255 none;
  EXPECT_EQ(slotof<PriLoadJobFile>(kPriLoadJob1)(&again, &none), kPriErrNoValue);
  handle bytes;
  ASSERT_TRUE(bytes.alloc(16));
  bytes.setused(16);
  EXPECT_EQ(slotof<PriLoadJobHandle>(kPriLoadJob2)(&again, reinterpret_cast<qHandleInfo**>(bytes.phan())),
            kPriErrNotSavedJob);
  bytes.alloc(0);
  // The paper of the current setup, as the engine gives it.
  EXTprirect paper{}, printable{};
  ASSERT_EQ(slotof<PriPaperDimensions>(kPriGetPaperDimensions2)(nullptr, &paper, &printable), 0);
  int32_t p[4], q[4];
  xPRIgetPaperDimensions(nullptr, p, q);
  EXPECT_EQ(paper.right, p[2]);
  EXPECT_EQ(printable.left, q[0]);
  // The current setup's driver information in its stored form: into a
  // buffer of its size and back; a buffer too small, or bytes of no
  // driver information, are refused.
  int32_t signature = 0, size = -1;
  EXPECT_EQ(slotof<PriDriverLong>(kPriGetDriverSignature)(nullptr, &signature), 0);
  EXPECT_EQ(static_cast<uint32_t>(signature), kDrvCarb);
  EXPECT_EQ(slotof<PriDriverLong>(kPriGetFlatDriverInfoSize)(nullptr, &size), 0);
  ASSERT_GT(size, 12);
  std::vector<uint8_t> stored(static_cast<size_t>(size));
  EXPECT_EQ(slotof<PriDriverBytes>(kPriFlattenDriverInfoOld)(nullptr, stored.data(), size), 0u);
  EXPECT_EQ(std::string(stored.begin(), stored.begin() + 4), "CARB");
  EXPECT_EQ(slotof<PriDriverBytes>(kPriFlattenDriverInfoOld)(nullptr, stored.data(), 4), 9u) << "too small";
  PRIpageSetup target;
  target.copies = 7;
  EXPECT_EQ(slotof<PriDriverBytes>(kPriUnflattenDriverInfoOld)(&target, stored.data(), size), 0u);
  EXPECT_EQ(target.copies, 1) << "the current setup's copies";
  uint8_t junk[4] = {9, 9, 9, 9};
  EXPECT_EQ(slotof<PriDriverBytes>(kPriUnflattenDriverInfoOld)(&target, junk, 4), kPriErrBadDriver);
  if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
  std::remove((dir + "/out.txt").c_str());
  rmdir(dir.c_str());
  PRIclose();
}

}  // namespace

namespace {

// A page setup kept in a record row goes there and back through the
// slots; the row's items are read and set as a plug-in reads and sets
// them, a value out of range unsetting its item; a row that is no live row
// is refused.
TEST(PrintSlots, PageSetupsKeptInRows) {
  initCallbacks();
  using namespace extslot;
  auto torow = slotof<PriPageSetupToRow>(kPriPageSetupToCRB);
  auto fromrow = slotof<PriPageSetupFromRow>(kPriPageSetupFromCRB);
  auto setitem = slotof<PriSetRowSetupItem>(kPriSetPageSetupItem2);
  auto getitem = slotof<PriGetRowSetupItem>(kPriGetPageSetupItem2);
  short err = 0;
  crbtype row(err);
  ASSERT_EQ(err, 0);

  PRIpageSetup setup;
  setup.orientation = 2;
  ASSERT_TRUE(PRIsetPageSetupItem(&setup, kPagePaper, 9));
  setup.copies = 3;
  ASSERT_TRUE(PRIsetPageSetupItem(&setup, kPageScale, 80));
  setup.output = 2;
  setup.outputfile.set("out.pdf", kCsetNative);
  ASSERT_EQ(torow(&row, &setup), 0);
  EXPECT_EQ(getitem(&row, kPageCopies), 3);
  EXPECT_EQ(getitem(&row, kPagePaper), 9);
  EXPECT_EQ(getitem(&row, kPageScale), 80);
  EXPECT_EQ(getitem(&row, 32), 80) << "the second scale";

  void* back = nullptr;
  ASSERT_EQ(fromrow(&row, back), 0);
  auto* read = static_cast<PRIpageSetup*>(back);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->orientation, 2);
  EXPECT_EQ(read->paper, 9);
  EXPECT_EQ(read->width, setup.width);
  EXPECT_EQ(read->height, setup.height);
  EXPECT_EQ(read->copies, 3);
  EXPECT_EQ(read->scale, 80);
  EXPECT_EQ(read->output, 2);
  EXPECT_EQ(std::string(read->outputfile.view()), "out.pdf");
  PRIdestroyPageSetup(read);
  // The driver list of field 1: one line of this platform's; a second
  // write keeps one line, and its resolution comes back.
  setup.drv.hres = setup.drv.vres = 300;
  ASSERT_EQ(torow(&row, &setup), 0);
  fldval drivers;
  row.getfval(1, kList, 0, drivers);
  lsttype* list = drivers.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 1);
  EXPECT_EQ(ixPRIfindBestDriver(list), 1);
  ASSERT_EQ(fromrow(&row, back), 0);
  read = static_cast<PRIpageSetup*>(back);
  EXPECT_EQ(read->drv.hres, 300);
  EXPECT_EQ(read->drv.signature, kDrvCarb);
  PRIdestroyPageSetup(read);

  // Items of the row: either scale sets both; a size of its own makes the
  // paper one of no table entry; out of range unsets the item, which then
  // reads 0 and is not taken into a setup.
  EXPECT_EQ(setitem(&row, 32, 150), 1);
  EXPECT_EQ(getitem(&row, kPageScale), 150);
  EXPECT_EQ(setitem(&row, kPageWidth, 9000), 1);
  EXPECT_EQ(getitem(&row, kPagePaper), kPaperOther);
  EXPECT_EQ(setitem(&row, kPageCopies, 0), 0);
  EXPECT_EQ(getitem(&row, kPageCopies), 0);
  EXPECT_EQ(setitem(&row, kPageOutput, 9), 1) << "an unknown output kind is the printer";
  EXPECT_EQ(getitem(&row, kPageOutput), 1);
  EXPECT_EQ(setitem(&row, 999, 1), 0);
  ASSERT_EQ(fromrow(&row, back), 0);
  read = static_cast<PRIpageSetup*>(back);
  PRIpageSetup* current = nullptr;
  PRIgetPageSetup(nullptr, current);
  EXPECT_EQ(read->copies, current->copies);
  EXPECT_EQ(read->width, 9000);
  EXPECT_EQ(read->paper, kPaperOther);
  PRIdestroyPageSetup(read);
  PRIdestroyPageSetup(current);

  // A row that is none: nothing read, nothing written.
  int bogus = 0;
  crbtype* none = reinterpret_cast<crbtype*>(&bogus);
  EXPECT_NE(torow(none, &setup), 0);
  EXPECT_NE(fromrow(none, back), 0);
  EXPECT_EQ(back, nullptr);
  EXPECT_EQ(setitem(none, kPageCopies, 2), 0);
  EXPECT_EQ(getitem(none, kPageCopies), 0);
  EXPECT_EQ(bogus, 0);
}

}  // namespace
