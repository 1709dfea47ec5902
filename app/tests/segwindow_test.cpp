// The segment window of a data file, through operation 31 of the modes
// item: sizes entered and checked, segments enlarged on OK, added in a
// folder and the empty last one deleted; a read-only file refused.

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/tqchan.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "ide/segwindow.h"
#include "core/util/keys.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/qfile.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/volumes.h"

namespace {

class SegmentWindow : public roottest::rootfx {
 protected:
  struct shown : appservice {
    void oktext(int32_t message, const strxxx&) override { texts.push_back(message); }
    std::vector<int32_t> texts;
  };
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    host->setidelibrary(1);
    before = setappservice(&svc);
    setsegwindowanswer([](tqfSdataexam& w) {
      if (act) act(w);
    });
  }
  void TearDown() override {
    setsegwindowanswer(nullptr);
    act = nullptr;
    setappservice(before);
    if (gstack) gstack->forceclear();
    rootfx::TearDown();
  }
  int32_t op31(const char* name) {
    fldval n, answer;
    n.setchar(str255(name, kCsetNative), 0);
    ideop(31, {n}, answer);
    return answer.isnull() ? -1 : answer.getlong();
  }
  static int32_t size(tqchan* chan, short segment) {
    int32_t blocks = 0;
    uchar deletable = 0;
    ttrans own;
    chan->dbase()->getsegmentinfo(own.trans(), segment, blocks, deletable);
    return blocks;
  }
  static short segments(tqchan* chan) {
    ttrans own;
    return chan->dbase()->countsegments(own.trans());
  }
  static inline std::function<void(tqfSdataexam&)> act;
  shown svc;
  appservice* before = nullptr;
};

TEST_F(SegmentWindow, ASizeIsCheckedWhenEnteredAndSetOnOk) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("segs.df"), "SEGS", 1, 0, chan), 0);
  const int32_t was = size(chan, 1);
  ASSERT_GT(was, 0);
  bool asked = false;
  act = [&](tqfSdataexam& w) {
    asked = true;
    EXPECT_EQ(w.count(), 1);
    EXPECT_EQ(w.current(), 1);
    EXPECT_EQ(w.wanted(1), was);
    EXPECT_EQ(w.lines()->linecnt(), 1);
    // Below the present size, not a number, beyond the largest: refused,
    // the wanted size as it was.
    for (const std::string& bad : {std::to_string(was - 1), std::string("12x"), std::string(""),
                                   std::to_string(tqfSdataexam::kMaxBlocks + 1)})
      EXPECT_FALSE(w.entersize(str255(bad.c_str(), kCsetNative))) << bad;
    EXPECT_EQ(w.wanted(1), was);
    EXPECT_TRUE(w.entersize(str255(std::to_string(was + 30).c_str(), kCsetNative)));
    EXPECT_EQ(w.wanted(1), was + 30);
    w.ok();
  };
  EXPECT_EQ(op31("SEGS"), 1);
  EXPECT_TRUE(asked);
  EXPECT_EQ(svc.texts, std::vector<int32_t>(4, 14009));
  EXPECT_EQ(size(chan, 1), was + 30);
  EXPECT_EQ(tqfSdataexam::find(), nullptr);
  // Nobody answers: the window closes as cancelled.
  act = nullptr;
  EXPECT_EQ(op31("SEGS"), 1);
  EXPECT_EQ(tqfSdataexam::find(), nullptr);
  EXPECT_EQ(size(chan, 1), was + 30);
  // No such file.
  EXPECT_EQ(op31("NONE"), 0);
  dfClose(chan);
}

TEST_F(SegmentWindow, ASegmentIsAddedInAFolderAndTheEmptyLastOneDeleted) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("grown.df"), "GROWN", 1, 0, chan), 0);
  const filevref_struct here = qfile::getVrefFromPath(path(""));
  act = [&](tqfSdataexam& w) {
    // One segment: it cannot be deleted.
    EXPECT_FALSE(w.candelete());
    w.clickdelete();
    EXPECT_EQ(svc.texts, std::vector<int32_t>{14010});
    ASSERT_TRUE(w.canadd());
    EXPECT_EQ(w.addseg(here), 0);
    EXPECT_EQ(w.count(), 2);
    EXPECT_EQ(w.current(), 2);
    EXPECT_EQ(w.wanted(2), 20);
    EXPECT_EQ(w.lines()->linecnt(), 2);
    EXPECT_TRUE(w.candelete());
    // The add button asks for the folder in the volume window: the mounted
    // volumes of the mount table, the kernel's own left out, line 1
    // current. OK without a line does nothing; with one it adds the
    // segment at that volume and closes.
    const std::string table = path("mounts");
    std::ofstream(table) << "proc /proc proc rw 0 0\n"
                         << "/dev/sda1 " << path("") << " ext4 rw 0 0\n"
                         << "tmpfs /a\\040b tmpfs rw 0 0\n";
    setmounttable(table);
    static std::vector<std::string> listed;
    static int32_t firstline;
    static bool stayed;
    listed.clear();
    setvolwindowanswer([](tqfAdataexam& v) {
      firstline = v.current();
      for (int32_t line = 1; line <= v.volumes()->linecnt(); ++line) {
        fldval t;
        v.volumes()->getcval(line, 1, kCharacter, 0, t);
        listed.push_back(libtest::textval(t));
      }
      v.setcurrent(0);
      v.ok();
      stayed = tqfAdataexam::find() == &v;
      // A double click on the first line is OK on it.
      qpoint first{10 + 1 + 5, 40};
      v.mouse(v.hwnd(), kWMlButtonDown, nullptr, &first, 0);
      EXPECT_EQ(v.current(), 1);
      v.mouse(v.hwnd(), kWMlButtonDblClk, nullptr, &first, 0);
    });
    w.clickadd();
    setvolwindowanswer(nullptr);
    setmounttable("");
    EXPECT_EQ(listed, (std::vector<std::string>{path(""), "/a b"}));
    EXPECT_EQ(firstline, 1);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(tqfAdataexam::find(), nullptr);
    EXPECT_EQ(svc.texts, std::vector<int32_t>{14010});
    EXPECT_EQ(w.count(), 3);
    EXPECT_EQ(w.current(), 3);
    w.clickdelete();
    w.clickdelete();
    EXPECT_EQ(w.count(), 1);
    EXPECT_EQ(w.current(), 1);
    w.cancel();
  };
  EXPECT_EQ(op31("GROWN"), 1);
  EXPECT_EQ(segments(chan), 1);
  // Single-user mode ended with each button.
  EXPECT_EQ(chan->client()->setoneuser(chan), 0);
  chan->client()->clearoneuser(chan, 0);
  dfClose(chan);
}

TEST_F(SegmentWindow, ALinesPathAddsASegmentInItsFolderAndAPathOfNothingDoesNothing) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("paths.df"), "PATHS", 1, 0, chan), 0);
  static std::string folder, nothing;
  folder = path("segments");
  nothing = path("no such folder");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  act = [&](tqfSdataexam& w) {
    static int16_t missing, found, past;
    static short countafter;
    missing = found = past = -1;
    setvolwindowanswer([](tqfAdataexam& v) {
      short err = 0;
      lsttype lines(listVariable, static_cast<crbtype*>(nullptr), err);
      finfotype text;
      text.type = kCharacter;
      text.length = 255;
      lines.addcol(1, text, nullptr);
      for (const std::string& name : {nothing, folder}) {
        int32_t line = 0;
        lines.insline(line);
        fldval t;
        t.setchar(str255(name.c_str(), kCsetPlatform), 0);
        lines.putcval(line, 1, t);
      }
      v.xaddseg(missing, &lines, 1);
      v.xaddseg(past, &lines, 3);
      countafter = tqfSdataexam::find()->count();
      v.xaddseg(found, &lines, 2);
      v.cancel();
    });
    w.clickadd();
    setvolwindowanswer(nullptr);
    // Nothing resolved, nothing changed: the result as it was.
    EXPECT_EQ(missing, -1);
    EXPECT_EQ(past, -1);
    EXPECT_EQ(countafter, 1);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(w.count(), 2);
    w.cancel();
  };
  EXPECT_EQ(op31("PATHS"), 1);
  // The new segment's file is in the folder the line named.
  std::string file;
  {
    ttrans own;
    qfile seg;
    chan->dbase()->getsegmentqfile(own.trans(), 2, seg);
    file = seg.ospath();
  }
  EXPECT_EQ(file.rfind(folder + "/", 0), 0u) << file;
  dfClose(chan);
}

TEST_F(SegmentWindow, TheWindowDrawsItsSegmentsAndTakesClicks) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("drawn.df"), "DRAWN", 1, 0, chan), 0);
  const filevref_struct here = qfile::getVrefFromPath(path(""));
  bool drawn = false;
  act = [&](tqfSdataexam& w) {
    ASSERT_EQ(w.addseg(here), 0);
    ASSERT_EQ(w.count(), 2);
    // A click on the first line makes it current.
    qpoint first{10 + 1 + 5, 40};
    w.mouse(w.hwnd(), kWMlButtonDown, nullptr, &first, 0);
    EXPECT_EQ(w.current(), 1);
    w.getwnd()->tofront(1, 1);
    wndevents::updateWindows();
    EXPECT_TRUE(golden::matches(w.getwnd()->window()->backbuffer(), "segment_window", golden::tolerance{8, 60}));
    drawn = true;
    // Cancel's button closes the window.
    qpoint cancel{300 - 10 - 12, 420 - 10 - 60};
    w.mouse(w.hwnd(), kWMlButtonDown, nullptr, &cancel, 0);
  };
  EXPECT_EQ(op31("DRAWN"), 1);
  EXPECT_TRUE(drawn);
  EXPECT_EQ(tqfSdataexam::find(), nullptr);
  dfClose(chan);
}

// Opened with no one in the test's seat, the window waits in the event
// loop for the user: a size typed into its entry is entered with Return,
// one too small is refused when the arrow leaves the entry (the segment
// stays current), Escape cancels; typed and confirmed with OK, the
// segment grows.
TEST_F(SegmentWindow, TheWindowWaitsForTheSizeTheUserTypes) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("typed.df"), "TYPED", 1, 0, chan), 0);
  static int32_t was;
  was = size(chan, 1);
  static bool confirm, acted;
  setsegwindowanswer(nullptr);
  const auto press = [](tqfSdataexam& w, vchar v) {
    qkey k = makekey(v, 0, 0, 0);
    w.key(w.hwnd(), kWMkeyDown, &k, 1);
  };
  static void (*sPress)(tqfSdataexam&, vchar);
  sPress = +press;
  const eventpumpproc before = seteventpump([] {
    tqfSdataexam* w = tqfSdataexam::find();
    if (w == nullptr || acted) return false;
    acted = true;
    EXPECT_TRUE(w->getwnd()->stateFlags & tqwnd::kStateModal);
    EXPECT_EQ(w->sizetext(), std::to_string(was));
    const auto type = [&](const std::string& digits) {
      while (!w->sizetext().empty()) sPress(*w, vkBackspace);
      for (char c : digits) {
        qkey k = makekey(static_cast<uchar>(c), 0, 0, 0);
        w->key(w->hwnd(), kWMkeyDown, &k, 1);
      }
    };
    type("4x2");  // the letter is not a digit: not taken
    EXPECT_EQ(w->sizetext(), "42");
    type(std::to_string(was + 40));
    sPress(*w, vkReturn);
    EXPECT_EQ(w->wanted(1), was + 40);
    type("1");
    sPress(*w, vkDown);
    EXPECT_EQ(w->current(), 1);
    EXPECT_EQ(w->wanted(1), was + 40);
    if (confirm) {
      type(std::to_string(was + 40));
      w->ok();
    } else {
      sPress(*w, vkEscape);
    }
    return true;
  });
  confirm = false;
  acted = false;
  EXPECT_EQ(op31("TYPED"), 1);
  EXPECT_TRUE(acted);
  EXPECT_EQ(tqfSdataexam::find(), nullptr);
  EXPECT_EQ(size(chan, 1), was);
  EXPECT_EQ(svc.texts, std::vector<int32_t>{14009});
  confirm = true;
  acted = false;
  EXPECT_EQ(op31("TYPED"), 1);
  EXPECT_TRUE(acted);
  seteventpump(before);
  EXPECT_EQ(tqfSdataexam::find(), nullptr);
  EXPECT_EQ(size(chan, 1), was + 40);
  dfClose(chan);
}

TEST_F(SegmentWindow, AReadOnlyFileIsRefused) {
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("fixed.df"), "FIXED", 1, 0, chan), 0);
  dfClose(chan);
  ASSERT_EQ(dfOpen(path("fixed.df"), "FIXED", 0, 0, chan, 1), 0);
  bool asked = false;
  act = [&](tqfSdataexam&) { asked = true; };
  EXPECT_EQ(op31("FIXED"), 0);
  EXPECT_FALSE(asked);
  EXPECT_EQ(svc.texts, std::vector<int32_t>{1593});
  dfClose(chan);
}

}  // namespace
