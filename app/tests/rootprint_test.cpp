// The root's groups of the print engine as methods use them: the output
// devices of its table, through notation written in method text over a
// real library and the application shell.

#include <string>

#include "app/tests/rootfixture.h"
#include "print/prioutput.h"

namespace {

using RootPrint = roottest::rootfx;
using roottest::vars;

// The table holds the devices whose class is built: of the built-in ones
// only the base device (9). The walk starts at device 1 whatever the table
// holds and then passes over the empty entries; find by ident tests the
// table, find by name ignores case and falls back on a constant whose
// value is a device.
TEST_F(RootPrint, DevicesAreWalkedAndFoundInTheTable) {
  // (r.$ident would be the class variable's own number: idents are asked
  // of the group's answers directly.)
  vars v = run("make r refer to $root.$devices.$first()\nset n to $root.$devices.$first().$ident\n"
               "set s to concat('[',$root.$devices.$first().$name,']')\nset code to $root.$devices.$next(r).$ident\n"
               "make r refer to $root.$devices.$next(r)\nset s to concat(s,r.$name)\n"
               "set msg to concat('[',$root.$devices.$next(r).$ident,']')");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 9);
  EXPECT_EQ(v.s, "[]base");
  EXPECT_EQ(v.msg, "[0]");

  v = run("set n to $root.$devices.$findident(9).$ident\nset code to $root.$devices.$count()\n"
          "set s to concat('[',$root.$devices.$findident(1).$ident,'][',$root.$devices.$findident(33).$ident,']')");
  EXPECT_EQ(v.n, 9);
  EXPECT_EQ(v.code, 2);
  EXPECT_EQ(v.s, "[0][0]");

  // kPopupList is a constant of value 9; kFalse's value 0 is no device.
  v = run("set n to $root.$devices.$findname('BaSe').$ident\nset code to $root.$devices.$findname('kPopupList').$ident\n"
          "set s to concat('[',$root.$devices.$findname('printer').$ident,'][',"
          "$root.$devices.$findname('kFalse').$ident,']')\nset msg to $root.$devices.$findname('base').$name");
  EXPECT_EQ(v.n, 9);
  EXPECT_EQ(v.code, 9);
  EXPECT_EQ(v.s, "[0][0]");
  EXPECT_EQ(v.msg, "base");
}

// The information of the table's devices, as the engine gives it: the base
// device is closed, offers nothing and carries its resource name; a number
// with an empty entry or out of range has none.
// The information of the table's devices, as the engine gives it: the base
// device is closed, offers nothing and carries its resource name; a number
// with an empty entry or out of range has none.
TEST_F(RootPrint, TheTableGivesTheInformationOfItsDevices) {
  PRIdeviceInfoStruct info;
  info.mFlags = 0xFF;
  ASSERT_EQ(PRIgetDeviceInfo(kDevBase, &info), 0);
  EXPECT_EQ(info.mDevice, kDevBase);
  EXPECT_EQ(info.mFlags, 0);
  EXPECT_EQ(info.mFlags2, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(info.mName.chars()), info.mName.len()), "base");
  for (const int32_t n : {int32_t{0}, int32_t{kDevPrinter}, int32_t{kDevTextFile}, int32_t{10}, int32_t{11}, int32_t{32}, int32_t{33}}) {
    PRIdeviceInfoStruct none;
    EXPECT_EQ(PRIgetDeviceInfo(n, &none), kPriErrNoDevice) << n;
    str255 name("x", kCsetNative);
    EXPECT_EQ(PRIgetDeviceName(n, name), kPriErrNoDevice) << n;
    EXPECT_EQ(name.len(), 0) << n;
  }
}

}  // namespace

