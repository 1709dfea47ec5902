// List lines copied to and from the variables their columns name, through a
// transaction's variables.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/data/smlsttype.h"
#include "core/iface/clientsvc.h"
#include "core/tests/listcols.h"
#include "core/text/unicode.h"
#include "core/value/fldval.h"
#include "data/tests/qlist_fakes.h"
#include "engine/parmlist.h"

namespace {

using namespace listcols;

// A parameter list of calculations (kind 1) written as texts.
std::vector<uchar> calclist(const std::vector<std::string>& items) {
  std::vector<uchar> out{static_cast<uchar>(items.size())};
  for (const std::string& item : items) {
    if (item.empty()) {
      out.insert(out.end(), {kParmSkip, 0});
      continue;
    }
    out.push_back(1);
    out.push_back(static_cast<uchar>(item.size()));
    out.insert(out.end(), item.begin(), item.end());
  }
  return out;
}

// A parameter list of field reference tokens (kind 2) and skipped items.
std::vector<uchar> parmlist(const std::vector<int16_t>& items) {
  std::vector<uchar> out{static_cast<uchar>(items.size())};
  for (int16_t item : items) {
    if (item == 0) {
      out.insert(out.end(), {kParmSkip, 0});
      continue;
    }
    fldfnxn ref = hashref(item);
    uchar token[32];
    int32_t n = 0;
    EXPECT_TRUE(ref.gettoken(sizeof token, token, n));
    out.push_back(kParmFieldRef);
    out.push_back(static_cast<uchar>(n));
    out.insert(out.end(), token, token + n);
  }
  return out;
}

TEST(lstcols, LinesGoToAndComeFromTheVariablesTheColumnsName) {
  vartrans trans;
  listptr list = makelist();
  addcol(*list, kInteger, "a");
  addcol(*list, kCharacter, "b", 20);
  addcol(*list, kInteger, "c");  // names no variable
  fldfnxn r1 = hashref(1), r2 = hashref(2);
  list->setcol(1, r1, 0);
  list->setcol(2, r2, 0);
  lines(*list, 2);

  trans.var(kFnHash, 1).setlong(17);
  str255 text("seventeen", kCsetNative);
  trans.var(kFnHash, 2).setchar(text, 0);
  EXPECT_EQ(list->putlval(&trans, 2, nullptr, nullptr, 0, 2), 0);
  EXPECT_EQ(getint(*list, 2, 1), 17);
  EXPECT_EQ(gettext(*list, 2, 2), "seventeen");
  EXPECT_EQ(list->putlval(&trans, 3, nullptr, nullptr, 0, 2), 1);

  putint(*list, 1, 1, 99);
  EXPECT_EQ(list->getlval(&trans, 1, nullptr, nullptr, 0, 2), 0);
  EXPECT_EQ(trans.var(kFnHash, 1).getlong(), 99);
  EXPECT_EQ(list->getlval(&trans, 7, nullptr, nullptr, 0, 2), 1);  // empty values go out
  EXPECT_TRUE(trans.var(kFnHash, 1).isempty());

  // With a parameter list the items from `first` on name the variables;
  // other kinds of item are skipped.
  putint(*list, 1, 1, 5);
  putint(*list, 1, 3, 6);
  std::vector<uchar> params = parmlist({50, 31, 0, 33});
  trans.var(kFnHash, 32).setlong(-1);
  EXPECT_EQ(list->getlval(&trans, 1, nullptr, params.data(), static_cast<int32_t>(params.size()), 2), 0);
  EXPECT_EQ(trans.var(kFnHash, 31).getlong(), 5);
  EXPECT_EQ(trans.var(kFnHash, 32).getlong(), -1);
  EXPECT_EQ(trans.var(kFnHash, 33).getlong(), 6);
  EXPECT_FALSE(trans.has(kFnHash, 50));
  // A truncated parameter list ends the walk without reading past it.
  int before = trans.puts;
  EXPECT_EQ(list->getlval(&trans, 1, nullptr, params.data(), 5, 2), 0);
  EXPECT_EQ(trans.puts, before);

  // A line filled from calculations: skipped items, results of no type and
  // failed calculations leave their cells as they were.
  putint(*list, 2, 1, 1);
  putint(*list, 2, 3, 3);
  std::vector<uchar> calcs = calclist({"999", "41", "", "none"});
  EXPECT_EQ(list->putlval(&trans, 2, nullptr, calcs.data(), static_cast<int32_t>(calcs.size()), 2), 0);
  EXPECT_EQ(getint(*list, 2, 1), 41);
  EXPECT_EQ(gettext(*list, 2, 2), "seventeen");
  EXPECT_EQ(getint(*list, 2, 3), 3);
  trans.var(kFnHash, 1).setlong(99);
  trans.var(kFnHash, 2).setchar(text, 0);
  std::vector<uchar> one = calclist({"7"});
  // Fewer items than `first`: the list is ignored, the columns' variables fill the line.
  EXPECT_EQ(list->putlval(&trans, 2, nullptr, one.data(), static_cast<int32_t>(one.size()), 2), 0);
  EXPECT_EQ(getint(*list, 2, 1), 99);

  // A fast store beyond the count fills the new line from the variables.
  fldval v;
  v.setlong(5);
  EXPECT_EQ(list->QuickPutCVal(3, 3, v, &trans, nullptr, 1), 0);
  list->setcrbline(-1);
  EXPECT_EQ(list->linecnt(), 3);
  EXPECT_EQ(getint(*list, 3, 1), 99);
  EXPECT_EQ(gettext(*list, 3, 2), "seventeen");
  EXPECT_EQ(getint(*list, 3, 3), 5);
}

TEST(lstcols, ColumnsReadFromOutsideBytesWriteToNoVariable) {
  vartrans trans;
  qlist src;
  ASSERT_EQ(src.clear(listVariable), 0);
  addcol(*src.getlist(), kInteger, "a");
  fldfnxn r = hashref(12);
  src.getlist()->setcol(1, r, 0);
  ASSERT_EQ(src.insline(0, nullptr, 0), 1);
  putint(*src.getlist(), 1, 1, 123);
  std::vector<uchar> bytes(src.getdisklen());
  src.todisk(bytes.data());
  src = qnil;

  trans.var(kFnHash, 12).setlong(1);
  locptype loc;
  qlist back;
  ASSERT_EQ(back.fromdisk(loc, nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), nullptr, 0), 0);
  fldfnxn got;
  back.getcol(1, got);
  EXPECT_TRUE(got.isempty1());
  EXPECT_EQ(back.getlval(&trans, 1, nullptr, nullptr, 0), 0);
  EXPECT_EQ(trans.var(kFnHash, 12).getlong(), 1);
  back = qnil;
}

}  // namespace
