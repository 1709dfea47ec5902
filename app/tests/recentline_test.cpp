// The command numbers of the recent classes' lines: a line opens its class
// when shift is held, else its editor, a number with no line does nothing,
// and a refusal shows the message the class command prepared.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "library/recentclasses.h"

namespace {

class RecentLine : public roottest::rootfx {
 protected:
  // The recent classes are kept in the development environment only.
  void SetUp() override {
    rootfx::SetUp();
    app->rtonly = 0;
  }
  void TearDown() override {
    setRecmenu(kRecReset, fmtref{});
    rootfx::TearDown();
  }
  static int16_t line(int32_t number, bool shift) {
    tqcGnum g(number);
    if (shift) g.key.flags = qkey::kShift;
    return g.run();
  }
};

TEST_F(RecentLine, ALineOpensItsClassOrItsEditor) {
  int32_t task = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Tally", kCsetNative), kFmtTask, task), 0);
  addvar(host.get(), task, 121, "ran", kNumber);
  storetext(host.get(), task, 0, 0, "$construct", "set ran to ran+1");
  setRecmenu(kRecDesign, fmtref{host.get(), task});
  ASSERT_EQ(recentclasses().size(), 1u);
  const int32_t number = kRecentClassLineBase + recentclasses()[0].id;

  // Shift opens the class: the task runs its construction.
  EXPECT_EQ(line(number, true), 0);
  fldval v;
  crbtype* row = vtGetcrb(classloc(host.get(), task), 121);
  ASSERT_NE(row, nullptr);
  row->getfval(1, 127, 255, v);
  EXPECT_EQ(v.getlong(), 1);
  appinst::closeall(host.get(), 1, 0);

  // Without it the class's design command answers (its editor is not
  // there to open).
  fmtref cls{host.get(), task};
  const int16_t design = cls.dofcmd(60, nullptr);
  EXPECT_NE(design, 0);
  EXPECT_EQ(line(number, false), design);
  // Outside a design run the class is closed to design: the message the
  // class command prepared is the one shown, not the text of its code.
  struct shown : appservice {
    void oktext(int32_t, const strxxx& text) override { texts.emplace_back(text.view()); }
    std::vector<std::string> texts;
  } svc;
  appservice* before = setappservice(&svc);
  (new tqcGnum(number))->exec();
  setappservice(before);
  str255 closed;
  rstr(1551, closed);
  EXPECT_EQ(svc.texts, std::vector<std::string>{std::string(closed.view())});
  // A number with no line does nothing and answers no error.
  EXPECT_EQ(line(number + 1, true), 0);
}

}  // namespace
