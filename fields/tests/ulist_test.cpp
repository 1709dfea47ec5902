// The user list field: fixed lines, the lines of the list variable it is
// bound to (fetched again before every access), its list attributes, and
// its field record written back as it was read, its own bits only.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/dmvars.h"
#include "core/iface/tqtrans.h"
#include "fields/tests/fieldrecordfx.h"
#include "fields/tests/textfieldfx.h"
#include "fields/tqfulist.h"
#include "library/convrecords.h"

namespace {

// Local variable 1 holds a list.
class listvariable : public tqtrans {
 public:
  // Makes itself the thread's current tqtrans so that a field bound to ref() finds its value here.
  // The one it displaces is kept in before, so these objects must be destroyed in the reverse
  // order of their making.
  listvariable() : before(threadDMvars::current().currtrans) {
    list.clear(listText);
    value.setlist(list.getlist(), 0, 0);
    threadDMvars::current().currtrans = this;
  }
  ~listvariable() override {
    threadDMvars::current().currtrans = before;
    list = qnil;
  }
  listvariable(const listvariable&) = delete;
  listvariable& operator=(const listvariable&) = delete;
  // Answers for local variable 1 alone; another reference sets out to null and returns false.
  bool getfvalp(fldfnxn& ref, fldval*& out, uchar, uchar, uchar) override {
    out = ref.fn == kFnLocalVar && ref.xn == 1 ? &value : nullptr;
    return out != nullptr;
  }
  void add(const std::string& text) {
    str255 t(text.c_str(), kCsetPlatform);
    list.insline(0, &t, 0);
  }
  static fldfnxn ref() {
    fldfnxn r;
    r.fn = kFnLocalVar;
    r.xn = 1;
    return r;
  }
  qlist list;
  fldval value;
  tqtrans* const before;
};

class UserList : public fieldtest::textfieldfx<220, 160> {
 protected:
  // Rectangles run top, left, bottom, right with both edges included: this one is 140 high and 200
  // wide.
  tqfUList* field(uint32_t style = kWSvScroll) { return made<tqfUList>(qrect{10, 10, 149, 209}, style); }
  void assign(tqfld* f, short attribute, int32_t n) { assigntext(f, attribute, std::to_string(n)); }
  // Line numbers count from 1, so the loop runs up to and including lineCnt().
  std::vector<int32_t> selected(tqfUList* f) {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= f->lineCnt(); i++)
      if (f->isLineSelected(i)) out.push_back(i);
    return out;
  }
};

TEST_F(UserList, FixedLinesAndTheBoundVariablesLines) {
  tqfUList* f = field();
  f->setListLines("Red+Green+Blue+");
  EXPECT_EQ(f->lineCnt(), 3);
  EXPECT_EQ(f->curLine(), 1);
  EXPECT_EQ(f->getLine(3), "Blue");
  // Each "+" ends a line, so this reads as A, B, an empty line, C. The empty one stops the reading
  // and C is lost.
  f->setListLines("A+B++C+");
  EXPECT_EQ(f->lineCnt(), 2) << "up to the first empty line";
  // Bound to a variable: its lines, as they are when asked.
  listvariable var;
  var.add("one");
  var.add("two");
  f->setdataname(listvariable::ref());
  EXPECT_EQ(f->lineCnt(), 2);
  EXPECT_EQ(f->getLine(2), "two");
  // Added after the binding and without a call to the field: the count of 3 below can only come
  // from reading the variable again.
  var.add("three");
  EXPECT_EQ(f->lineCnt(), 3);
  EXPECT_EQ(f->getLine(3), "three");
}

TEST_F(UserList, TheListAttributesSelectAndSpace) {
  tqfUList* f = field();
  std::string lines;
  for (int i = 1; i <= 10; i++) lines += "line " + std::to_string(i) + "+";
  f->setListLines(lines);
  assign(f, 463, 1);
  EXPECT_EQ(getlong(f, 463), 1);
  f->selectLine(2, 1);
  f->selectLine(7, 1);
  assign(f, 501, 4);
  EXPECT_EQ(selected(f), (std::vector<int32_t>{4, 7}));
  // Setting the end does fill the range: every line from the start, 4, to 8 is selected.
  assign(f, 502, 8);
  EXPECT_EQ(selected(f), (std::vector<int32_t>{4, 5, 6, 7, 8}));
  EXPECT_EQ(getlong(f, 501), 4);
  EXPECT_EQ(getlong(f, 502), 8);
  EXPECT_EQ(getlong(f, 503), 1);
  // Four pixels more a line.
  const int32_t h = f->lineheight();
  assign(f, 1085, 4);
  EXPECT_EQ(f->lineheight(), h + 4);
  EXPECT_EQ(getlong(f, 1085), 4);
  // A field without its window shows no lines.
  FLDcreateStruct c = place(qrect{0, 0, 19, 19}, 0);
  // setup() is not called, so this field has no window.
  tqfUList unset(&c);
  EXPECT_EQ(getlong(&unset, 503), 0);
  EXPECT_EQ(getlong(&unset, 504), 0);
}

TEST_F(UserList, ItsRecordWritesBackItsOwnBitsAndKeepsTheOthers) {
  constexpr uint32_t kOther = 0x00000100, kOther2 = 0x00000010;
  auto record = fieldtest::fieldrecord();
  record->setlong(convrec::kObjType, tqfUList::kFieldType);
  // 80 agrees with the rectangle below, rows 10 to 89.
  record->setlong(convrec::kObjHeight, 80);
  record->setlong(convrec::kObjFlags, static_cast<int32_t>(tqfUList::kRecVScroll | tqfUList::kRecMultiple | kOther));
  record->setlong(13, static_cast<int32_t>(tqfUList::kRecStyled | kOther2));
  FLDcreateStruct c = place(qrect{10, 10, 89, 109}, 0);
  tqfUList* f = tqfUList::makefld(record.get(), c, locptype{});
  ASSERT_TRUE(f->setup(&c));
  f->applyrecord(record.get(), nullptr, locptype{}, nullptr);
  EXPECT_TRUE(f->multiple());
  EXPECT_TRUE(f->options() & tqfUList::kStyledText);
  // The field was placed with style 0, so the scroll bar comes from the record's kRecVScroll.
  EXPECT_TRUE(WNDgetWindowLong(f->hwnd(), kLongStyle) & kWSvScroll);
  // Starts with only the foreign bits set, so the save must add the list's own bits and leave
  // these standing.
  auto once = fieldtest::fieldrecord();
  once->setlong(convrec::kObjFlags, static_cast<int32_t>(kOther));
  once->setlong(13, static_cast<int32_t>(kOther2));
  f->udSaveField(once.get());
  EXPECT_EQ(once->getlong(convrec::kObjType), tqfUList::kFieldType);
  EXPECT_EQ(static_cast<uint32_t>(once->getlong(convrec::kObjFlags)),
            tqfUList::kRecVScroll | tqfUList::kRecMultiple | kOther);
  // Column 13 also holds the bits every field writes.
  EXPECT_EQ(static_cast<uint32_t>(once->getlong(13)) & (tqfUList::kRecStyled | tqfUList::kRecDropOn | kOther2),
            tqfUList::kRecStyled | kOther2);
  // Made again and written again over its record: the same bytes.
  FLDcreateStruct c2 = place(qrect{10, 10, 89, 109}, 0);
  tqfUList* again = tqfUList::makefld(once.get(), c2, locptype{});
  ASSERT_TRUE(again->setup(&c2));
  again->applyrecord(once.get(), nullptr, locptype{}, nullptr);
  auto twice = fieldtest::fieldrecord();
  // Starts as a copy of the first result, so a byte the second save changes shows up below.
  ASSERT_TRUE(twice->setrec(once->recbytes(), once->getreclen(), 0));
  again->udSaveField(twice.get());
  ASSERT_EQ(once->getreclen(), twice->getreclen());
  // Built with an explicit length, the strings compare past zero bytes, where a plain C string
  // would end.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(once->recbytes()), static_cast<size_t>(once->getreclen())),
            std::string(reinterpret_cast<const char*>(twice->recbytes()), static_cast<size_t>(twice->getreclen())));
}

}  // namespace
