// The user names a window keeps for its fields: a name put in at a field's
// number moves the later ones up, a name taken out moves them down and,
// outside design mode, renumbers the fields' user field numbers with them;
// a name moves to another number.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fields/tqfld.h"
#include "fields/tqwfld.h"

namespace {

// A window with fields 1 to 4 named a to d; field 4 lies inside field 3.
class UserNames : public ::testing::Test {
 protected:
  void SetUp() override {
    tqfld* after = nullptr;
    for (int32_t n = 1; n <= 3; ++n) after = field(&window, n, after);
    field(fields[2], 4, nullptr);
    for (tqfld* f : fields) {
      const std::string name(1, static_cast<char>('a' + f->fieldnumber() - 1));
      window.setUdName(f, str255(name.c_str(), kCsetNative));
    }
  }
  tqfld* field(tqfld* parent, int32_t number, tqfld* after) {
    FLDcreateStruct c;
    c.parent = parent;
    c.insertafter = after;
    c.fieldnumber = number;
    fields.push_back(new tqfld(&c));
    return fields.back();
  }
  // The names of numbers 1 to count, joined by ",".
  std::string names(short count) {
    std::string out;
    for (short n = 1; n <= count; ++n) {
      FLDcreateStruct c;
      c.fieldnumber = n;
      tqfld probe(&c);
      str255 name;
      window.getUdName(&probe, name);
      out += (n > 1 ? "," : "") + std::string(name.view());
    }
    return out;
  }
  std::vector<int32_t> numbers() {
    std::vector<int32_t> out;
    for (tqfld* f : fields) out.push_back(f->udnumber());
    return out;
  }
  tqwfld window{700};
  std::vector<tqfld*> fields;
};

TEST_F(UserNames, PutInBeforeTheLaterNamesOrPastTheLast) {
  FLDcreateStruct c;
  c.fieldnumber = 2;
  tqfld second(&c);
  EXPECT_TRUE(window.insUdName(&second, str255("new", kCsetNative)));
  EXPECT_EQ(names(5), "a,new,b,c,d");
  c.fieldnumber = 9;
  tqfld ninth(&c);
  EXPECT_TRUE(window.insUdName(&ninth, str255("far", kCsetNative)));
  EXPECT_EQ(window.findUdName(str255("FAR", kCsetNative)), 9);
  EXPECT_EQ(names(5), "a,new,b,c,d");
  c.fieldnumber = 0;
  tqfld none(&c);
  EXPECT_FALSE(window.insUdName(&none, str255("x", kCsetNative)));
}

// Room made for more names gives numbers without names that a name can
// move to; no more than the highest user field number is made.
TEST_F(UserNames, RoomIsMadeForTheNamesOfMoreFields) {
  EXPECT_FALSE(window.moveUdName(1, 6)) << "number 6 has no line yet";
  EXPECT_EQ(window.checkUdData(6), 0);
  EXPECT_EQ(names(6), "a,b,c,d,,");
  EXPECT_TRUE(window.moveUdName(1, 6));
  EXPECT_EQ(window.findUdName(str255("a", kCsetNative)), 6);
  EXPECT_EQ(window.checkUdData(3), 0);
  EXPECT_EQ(names(6), "b,c,d,,,a") << "never shrinks";
  EXPECT_EQ(window.checkUdData(tqwfld::kMostUdNumber + 50), 0);
  FLDcreateStruct c;
  c.fieldnumber = tqwfld::kMostUdNumber;
  tqfld last(&c);
  EXPECT_TRUE(window.delUdName(&last)) << "the last number has its line";
}

// Outside design mode the fields above the name taken out, those inside
// containers too, are renumbered; in design mode only the names move.
TEST_F(UserNames, TakenOutTheLaterOnesMoveDown) {
  EXPECT_TRUE(window.delUdName(fields[1]));
  EXPECT_EQ(names(3), "a,c,d");
  EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2, 2, 3}));
  EXPECT_EQ(fields[3]->fieldnumber(), 4) << "a field's own number stays";
  EXPECT_EQ(window.findUdName(str255("d", kCsetNative)), 3);

  window.state(2) |= tqfld::kState2Design;
  EXPECT_TRUE(window.delUdName(fields[0]));
  EXPECT_EQ(names(2), "c,d");
  EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2, 2, 3}));

  FLDcreateStruct c;
  c.fieldnumber = 7;
  tqfld unnamed(&c);
  EXPECT_FALSE(window.delUdName(&unnamed));
}

TEST_F(UserNames, MovesToAnotherNumber) {
  EXPECT_TRUE(window.moveUdName(1, 3));
  EXPECT_EQ(names(4), "b,c,a,d");
  EXPECT_TRUE(window.moveUdName(4, 1));
  EXPECT_EQ(names(4), "d,b,c,a");
  EXPECT_FALSE(window.moveUdName(0, 2));
  EXPECT_FALSE(window.moveUdName(2, 5));
  EXPECT_EQ(names(4), "d,b,c,a");
}

}  // namespace
