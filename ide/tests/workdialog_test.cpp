// The working message dialog: a parameter text split into its values and
// made again, the checks of its icons, the style list with the caller's
// own entry, and OK giving the caller the text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "ide/workdialog.h"
#include "platform/hwnd.h"

namespace {

class told : public appservice {
 public:
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  std::vector<int32_t> shown;
};

class WorkDialog : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    // The earlier service is kept because svc dies with the fixture; TearDown must restore it
    // first, or the global setting would point at a destroyed object.
    before = setappservice(&svc);
    WND_init();
  }
  void TearDown() override {
    setappservice(before);
    rootfx::TearDown();
  }
  static str255 s(const char* t) { return str255(t, kCsetNative); }
  told svc;
  appservice* before = nullptr;
};

TEST_F(WorkDialog, AParameterTextIsSplitAndMadeAgain) {
  // Starts at 1 so that the 0 checked below can only come from the constructor.
  str255 caller("Saving/1763,1770;20;3;7", kCsetNative);
  uchar accepted = 1;
  tqfWorkDialog d(&caller, &accepted, host.get());
  EXPECT_EQ(accepted, 0);
  ASSERT_TRUE(d.customEntry()) << "the caller's own text comes first";
  EXPECT_EQ(std::string(d.message().view()), "Saving");
  EXPECT_EQ(d.icon(0), 1763);
  EXPECT_EQ(d.icon(1), 1770);
  EXPECT_EQ(d.number(0), 20);
  EXPECT_EQ(d.number(1), 3);
  EXPECT_EQ(d.number(2), 7);
  EXPECT_EQ(std::string(d.parametertext().view()), "Saving/1763,1770;20;3;7");
  // Without parameters: the whole text is the message.
  ASSERT_TRUE(d.setupfields(s("just a message")));
  EXPECT_EQ(d.icon(0), tqfWorkDialog::kFirstDefaultIcon);
  EXPECT_EQ(d.icon(1), tqfWorkDialog::kSecondDefaultIcon);
  EXPECT_EQ(d.number(0), 50);
  // The 7 is left over from the caller's text, so this check relies on reusing the same dialog.
  EXPECT_EQ(d.number(2), 7) << "the third number stays";
  // The checks, each with its message.
  const struct {
    const char* text;
    // Separate from message: "a/5,6[;1" is taken and still reports 2918.
    bool taken;
    int32_t message;
  } cases[] = {{"a/1763,1827;1;0;0", true, 0},
               {"a/1763,1828;1;0;0", false, 2916},
               {"a/5,0;1", false, 2915},
               {"a/5,6[;1", true, 2918}};
  for (const auto& c : cases) {
    // Numbers pile up across cases, so an old one could satisfy the search below.
    svc.shown.clear();
    EXPECT_EQ(d.setupfields(s(c.text)), c.taken) << c.text;
    if (c.message) {
      EXPECT_NE(std::find(svc.shown.begin(), svc.shown.end(), c.message), svc.shown.end()) << c.text;
    }
  }
  EXPECT_FALSE(d.setupfields(str255()));
}

TEST_F(WorkDialog, StylesReplaceTheValuesAndOkGivesTheText) {
  str255 caller;
  uchar accepted = 0;
  tqfWorkDialog d(&caller, &accepted, host.get());
  EXPECT_FALSE(d.customEntry()) << "no text of the caller's: no entry of its own";
  ASSERT_EQ(d.styles().size(), 2u);
  EXPECT_EQ(d.styles()[0], "Counting");
  EXPECT_EQ(std::string(d.message().view()), "Working...");
  // Not an index into styles(), whose last index here is 1.
  d.chooseStyle(2);
  EXPECT_EQ(std::string(d.message().view()), "Please wait");
  EXPECT_EQ(d.icon(0), 1765);
  EXPECT_EQ(d.number(0), 10);
  d.setMessage(s("Printing"));
  d.setNumber(1, s("4"));
  d.pickIcon(1, 0);
  EXPECT_FALSE(d.ok()) << "an icon is missing";
  EXPECT_EQ(accepted, 0);
  d.pickIcon(1, 1790);
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(accepted, 1);
  // 1765 and 10 come from the style, the rest of the edited values from the setters.
  EXPECT_EQ(std::string(caller.view()), "Printing/1765,1790;10;4;0");
}

}  // namespace
