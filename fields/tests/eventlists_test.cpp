// The event lists of objects: the events of a field type by name, sorted,
// and with details each event's code, description and parameters; a menu
// line's events without the row parameter; the events of classes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/tests/qlists.h"
#include "core/text/csetclass.h"
#include "core/value/fldval.h"
#include "fields/tqfld.h"
#include "library/convrecords.h"

namespace {

constexpr short kWindowClass = 2, kMenuClass = 5, kRemoteTaskClass = 32;

using qlists::heldlist;

std::string cell(lsttype* list, int32_t line, short col) {
  fldval* v = nullptr;
  list->getcvalp(line, col, v, 0);
  str255 s;
  if (v) v->getchar(s, 0);
  return std::string(s.view());
}

std::string eventname(int32_t code) {
  str255 name;
  fldval::getpreconst(static_cast<short>(900 + code), name);
  return std::string(name.view());
}

std::vector<std::string> names(lsttype* list) {
  std::vector<std::string> out;
  for (int32_t line = 1; list && line <= list->linecnt(); line++) out.push_back(cell(list, line, 1));
  return out;
}

int32_t lineof(lsttype* list, const std::string& name) {
  for (int32_t line = 1; line <= list->linecnt(); line++)
    if (cell(list, line, 1) == name) return line;
  return 0;
}

class EventLists : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(csetclass::initialise(), 0); }
  void SetUp() override {
    short err = 0;
    record = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
  }
  std::unique_ptr<crbtype> record;
};

// A push button's events by name only: sorted, the button's own events in
// and a list field's scroll events out.
TEST_F(EventLists, AFieldTypesEventsAreNamesSorted) {
  ASSERT_FALSE(eventname(10).empty()) << "the click event has a name";
  record->setlong(2, 3);
  heldlist list;
  tqfld::getEventList(kWindowClass, record.get(), list, 0);
  ASSERT_TRUE(list.isvalid());
  EXPECT_EQ(list.colcnt(), 1);
  const std::vector<std::string> got = names(list.getlist());
  EXPECT_GT(got.size(), 10u);
  for (size_t i = 1; i < got.size(); i++)
    EXPECT_LE(str255(got[i - 1].c_str(), kCsetNative).compare(str255(got[i].c_str(), kCsetNative)), 0) << i;
  EXPECT_NE(lineof(list.getlist(), eventname(10)), 0);
  if (!eventname(20).empty()) {
    EXPECT_EQ(lineof(list.getlist(), eventname(20)), 0) << "no vertical scroll";
  }
  heldlist entry;
  record->setlong(2, 5);  // a list field scrolls
  tqfld::getEventList(kWindowClass, record.get(), entry, 0);
  EXPECT_EQ(entry.linecnt(), list.linecnt() + (eventname(19).empty() ? 0 : 1) + (eventname(20).empty() ? 0 : 1));
  heldlist none;
  record->setlong(2, 10);
  tqfld::getEventList(kWindowClass, record.get(), none, 0);
  EXPECT_EQ(none.linecnt(), 0) << "a field type without events";
}

// With details a click carries its code, description and the parameters
// of its code: the code first, then the mouse position and window, each
// with its name, type text and description.
TEST_F(EventLists, DetailsGiveEachEventsParameters) {
  record->setlong(2, 3);
  heldlist list;
  tqfld::getEventList(kWindowClass, record.get(), list, 1);
  ASSERT_EQ(list.colcnt(), 4);
  const int32_t line = lineof(list.getlist(), eventname(10));
  ASSERT_NE(line, 0);
  fldval code;
  list.getlist()->getcval(line, 2, kInteger, 0, code);
  int32_t value = 0;
  fldval::cfmpreconst(910, value);
  EXPECT_EQ(code.getlong(), value);
  str255 desc;
  fldval::getpreconstdesc(910, desc);
  EXPECT_EQ(cell(list.getlist(), line, 3), std::string(desc.view()));
  fldval* parms = nullptr;
  list.getlist()->getcvalp(line, 4, parms, 0);
  ASSERT_NE(parms, nullptr);
  lsttype* p = parms->getlist(0, 1, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(names(p), (std::vector<std::string>{"evcode", "evmousex", "evmousey", "evwindow"}));
  EXPECT_EQ(cell(p, 1, 2), "constant");
  EXPECT_EQ(cell(p, 2, 2), "integer");
  EXPECT_EQ(cell(p, 2, 3), "the horizontal position of the mouse in the window");
}

// A menu line's event leaves out the row and says what its value is; a
// line without text (a separator) has no event.
TEST_F(EventLists, AMenuLinesEventHasNoRow) {
  ASSERT_FALSE(eventname(5).empty());
  short err = 0;
  crbtype line(convrec::menulinedef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  heldlist separator;
  tqfld::getEventList(kMenuClass, &line, separator, 1);
  EXPECT_EQ(separator.linecnt(), 0);
  // The line's text, a calculation (only whether it is there counts).
  const std::string text = "'Open'";
  fldval calc;
  calc.setcalc(0, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()));
  line.putfval(convrec::kLineText, calc);
  heldlist list;
  tqfld::getEventList(kMenuClass, &line, list, 1);
  ASSERT_EQ(list.linecnt(), 1);
  fldval* parms = nullptr;
  list.getlist()->getcvalp(1, 4, parms, 0);
  lsttype* p = parms ? parms->getlist(0, 1, 0) : nullptr;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(names(p), (std::vector<std::string>{"evcode", "evline"}));
  EXPECT_EQ(cell(p, 2, 3), "the number of the menu line");
}

// The events of classes without an object: a remote task's four, and every
// named event for a kind that has no table of its own.
TEST_F(EventLists, ClassesHaveTheirOwnEvents) {
  heldlist task;
  tqfld::getEventList(kRemoteTaskClass, nullptr, task, 0);
  int named = 0;
  for (int32_t code : {75, 74, 76, 82}) named += eventname(code).empty() ? 0 : 1;
  EXPECT_EQ(task.linecnt(), named);
  heldlist every;
  tqfld::getEventList(7, nullptr, every, 0);
  EXPECT_GT(every.linecnt(), task.linecnt());
  heldlist nothing;
  tqfld::getEventList(3, nullptr, nothing, 0);
  EXPECT_EQ(nothing.linecnt(), 0);
}

}  // namespace
