// The repair log window: one at a time, its repair of the open data files
// the log lists (asked first), clearing, deleting selected lines, closing.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "data/dbcheck.h"
#include "data/repairlog.h"
#include "data/tqchan.h"
#include "ide/repairlog.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"

namespace {

class RepairWindow : public roottest::rootfx {
 protected:
  struct shown : appservice {
    void oktext(int32_t message, const strxxx&) override { texts.push_back(message); }
    bool noyestext(int32_t message, const strxxx&, uchar) override {
      asked.push_back(message);
      return yes;
    }
    std::vector<int32_t> texts, asked;
    bool yes = false;
  };
  void SetUp() override {
    rootfx::SetUp();
    tqfRepairlog::clearlog();
    before = setappservice(&svc);
  }
  void TearDown() override {
    setappservice(before);
    delete tqfRepairlog::find();
    tqfRepairlog::clearlog();
    rootfx::TearDown();
  }
  // The states of the log's entries of a data file, in order.
  static std::vector<int32_t> states(tqdbase* db) {
    std::vector<int32_t> out;
    addlogtype e(db, kLogEnd);
    int32_t position = 0;
    while (addlogtype::next(position, e)) out.push_back(e.state);
    return out;
  }
  shown svc;
  appservice* before = nullptr;
};

TEST_F(RepairWindow, OneWindowShowsTheLogAndRepairsWhatItListsWhenAsked) {
  EXPECT_EQ(tqfRepairlog::find(), nullptr);
  EXPECT_EQ(openRepairlog(), 0);
  tqfRepairlog* window = tqfRepairlog::find();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(openRepairlog(), 0);
  EXPECT_EQ(tqfRepairlog::find(), window);
  int count = 0;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) count += w->wfld && w->wfld->fldkind() == tqfRepairlog::kKind ? 1 : 0;
  EXPECT_EQ(count, 1);

  // Nothing to repair: said so, nothing asked.
  window->click(tqfRepairlog::kRepairButton);
  EXPECT_EQ(svc.texts, std::vector<int32_t>{12506});
  EXPECT_TRUE(svc.asked.empty());

  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("logged.df"), "LOGGED", 1, 0, chan), 0);
  addlogtype(chan->dbase(), kLogFreeLists).addlog();
  ASSERT_EQ(dmcTestlog(chan), 0);
  // Declined: the entry still needs its repair.
  window->click(tqfRepairlog::kRepairButton);
  EXPECT_EQ(svc.asked, std::vector<int32_t>{12520});
  EXPECT_EQ(states(chan->dbase()), (std::vector<int32_t>{kLogInfo, kLogNeedsRepair}));
  EXPECT_EQ(svc.texts.size(), 1u);
  // Agreed: repaired, and said that nothing needs repair any more.
  svc.yes = true;
  window->click(tqfRepairlog::kRepairButton);
  EXPECT_EQ(svc.asked.size(), 2u);
  EXPECT_EQ(states(chan->dbase()), (std::vector<int32_t>{kLogInfo, kLogRepaired}));
  EXPECT_EQ(dmcTestlog(chan), 1);
  EXPECT_EQ(svc.texts, (std::vector<int32_t>{12506, 12507}));
  // Single-user mode ended with the repair.
  EXPECT_EQ(chan->client()->setoneuser(chan), 0);
  chan->client()->clearoneuser(chan, 0);
  dfClose(chan);
}

TEST_F(RepairWindow, SelectedLinesAreDeletedTheLogClearedAndTheWindowClosed) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("lines.df"), "LINES", 1, 0, chan), 0);
  for (int32_t kind : {kLogFreeLists, kLogFreeCount, kLogSequence}) addlogtype(chan->dbase(), kind).addlog();
  lsttype* log = tqfRepairlog::rlog();
  ASSERT_EQ(log->linecnt(), 4);  // the heading first
  openRepairlog();
  tqfRepairlog* window = tqfRepairlog::find();
  ASSERT_NE(window, nullptr);
  window->stdMess11(4, 0);
  EXPECT_EQ(window->current(), 4);
  window->stdMess11(0, 1);
  EXPECT_EQ(window->current(), 4);

  log->selline(2, 1, 0);
  log->selline(4, 1, 0);
  EXPECT_FALSE(window->editcommand(3));
  EXPECT_EQ(log->linecnt(), 4);
  EXPECT_TRUE(window->editcommand(2));
  ASSERT_EQ(log->linecnt(), 2);
  addlogtype e;
  ASSERT_TRUE(tqfRepairlog::entryof(1, e));
  EXPECT_EQ(e.type, kLogHeading);
  ASSERT_TRUE(tqfRepairlog::entryof(2, e));
  EXPECT_EQ(e.type, kLogFreeCount);
  EXPECT_LE(window->current(), 2);
  log->selline(1, 1, 0);
  EXPECT_TRUE(window->editcommand(5));
  EXPECT_EQ(log->linecnt(), 1);

  // Printing sends the log's lines to the current destination, here a
  // text file; nothing is shown.
  {
    PRIopen();
    const std::string out = path("printed.txt");
    const PRIdestParmStruct saved = gPriCurDest();
    PRIdestParmStruct& d = gPriCurDest();
    PRIinitDestinationParms(&d);
    d.mDevice = kDevTextFile;
    d.mTextFile.set(out.c_str(), kCsetNative);
    window->click(tqfRepairlog::kPrintButton);
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
    gPriCurDest() = saved;
    PRIclose();
    std::ifstream in(out, std::ios::binary);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    str255 heading;
    rstr(5180, heading);
    EXPECT_NE(printed.find(std::string(heading.view())), std::string::npos) << printed;
    EXPECT_TRUE(svc.texts.empty());
  }
  window->click(tqfRepairlog::kClearButton);
  EXPECT_EQ(log->linecnt(), 0);
  EXPECT_EQ(tqfRepairlog::find(), window);
  window->click(tqfRepairlog::kCloseButton);
  EXPECT_EQ(tqfRepairlog::find(), nullptr);
  // The log outlives its window; a line written becomes the window's
  // current line, and the lines of a data file that closes go.
  addlogtype(chan->dbase(), kLogFreeLists).addlog();
  openRepairlog();
  window = tqfRepairlog::find();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(tqfRepairlog::rlog()->linecnt(), 2);
  EXPECT_EQ(window->current(), 0);
  addlogtype(chan->dbase(), kLogFreeCount).addlog();
  EXPECT_EQ(window->current(), 3);
  dfClose(chan);
  EXPECT_EQ(tqfRepairlog::rlog()->linecnt(), 0);
  EXPECT_EQ(window->current(), 0);
}

TEST_F(RepairWindow, TheWindowDrawsTheLogAndRepairsAtAClick) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("drawn.df"), "DRAWN", 1, 0, chan), 0);
  addlogtype(chan->dbase(), kLogFreeLists).addlog();
  ASSERT_EQ(openRepairlog(), 0);
  tqfRepairlog* window = tqfRepairlog::find();
  ASSERT_NE(window, nullptr);
  tqfRepairlog::rlog()->doselop(selSelect, 2, 2, 0, 0);
  window->stdMess11(2, 0);
  window->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  // Below the log's first line, which names the data file's path (the
  // test's own temporary folder).
  cairo_surface_t* all = window->getwnd()->window()->backbuffer();
  const int width = cairo_image_surface_get_width(all), height = cairo_image_surface_get_height(all);
  cairo_surface_t* lower = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height - 48);
  cairo_t* cr = cairo_create(lower);
  cairo_set_source_surface(cr, all, 0, -48);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_TRUE(golden::matches(lower, "repair_log", golden::tolerance{8, 60}));
  cairo_surface_destroy(lower);
  // A click on Repair, agreed to, repairs what the log lists.
  svc.yes = true;
  qpoint repair{130, 44};
  repair.v = 300 - 10 - 12;
  repair.h = 520 - 10 - 3 * 104 - 48;
  window->mouse(window->hwnd(), kWMlButtonDown, nullptr, &repair, 0);
  EXPECT_EQ(svc.asked, std::vector<int32_t>{12520});
  EXPECT_EQ(dmcTestlog(chan), 1);
  dfClose(chan);
}

}  // namespace
