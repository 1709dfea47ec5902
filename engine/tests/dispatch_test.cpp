// The command dispatch table: the command number to slot rule (never an
// index outside the 700 slots), which numbers do nothing, the debugger's
// commands in runtime mode, and dispatching stored lines.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "app/qrtime.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/handle.h"
#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"

namespace {

// The command numbers whose lines do nothing when run.
std::set<uint32_t> noops() {
  std::set<uint32_t> s = {0,   27,  40,  42,  43,  49,  79,  145, 147, 173, 188, 195, 319, 349,
                          350, 356, 395, 396, 409, 429, 438, 452, 467, 484, 485, 1810};
  auto range = [&](uint32_t a, uint32_t b) {
    for (uint32_t i = a; i <= b; ++i) s.insert(i);
  };
  range(331, 339);
  range(360, 364);
  range(366, 369);
  range(1815, 1823);
  range(1848, 1999);
  return s;
}

class Dispatch : public ::testing::Test {
 protected:
  void TearDown() override {
    termsqcExecarr();
    initsqcExecarr();
  }
};

}  // namespace

TEST_F(Dispatch, CommandNumbersMapToSlotsInsideTheTable) {
  struct row {
    uint32_t opcode;
    int slot;
  };
  const row rows[] = {
      {0, 0},       {1, 1},       {329, 329},   {499, 499},  {500, 329},  {699, 329},   {700, 329},
      {1000, 329},  {1799, 329},  {1800, 329},  {1801, 500}, {1811, 510}, {510, 510},  {1999, 698},  {2000, 329},
      {2001, 329},  {65535, 329},
  };
  for (const row& r : rows) EXPECT_EQ(sqcslot(static_cast<uint16_t>(r.opcode)), r.slot) << r.opcode;
  for (uint32_t op = 0; op <= 0xFFFF; ++op) {
    const int slot = sqcslot(static_cast<uint16_t>(op));
    ASSERT_GE(slot, 0) << op;
    ASSERT_LT(slot, kSqcSlots) << op;
  }
}

TEST_F(Dispatch, NumbersWithoutACommandGoToTheBadCommandHandler) {
  // 510 is the external command, which shares 1811's slot.
  for (uint32_t op = 500; op <= 1800; ++op) {
    if (op == kSqcExternalCommand) continue;
    EXPECT_EQ(sqchandlerof(static_cast<uint16_t>(op)), sqcBAD) << op;
  }
  EXPECT_EQ(sqchandlerof(kSqcExternalCommand), sqchandlerof(1811));
  for (uint32_t op = 2000; op <= 0xFFFF; ++op) ASSERT_EQ(sqchandlerof(static_cast<uint16_t>(op)), sqcBAD) << op;
  EXPECT_EQ(sqchandlerof(329), sqcBAD);
}

TEST_F(Dispatch, ExactlyTheListedNumbersDoNothing) {
  initsqcExecarr(true);
  const std::set<uint32_t> expected = noops();
  const std::set<uint32_t> debugOnly = {388, 389, 390, 392, 393};
  for (uint32_t op = 0; op <= 1999; ++op) {
    if (op >= 500 && op <= 1800) continue;
    const bool isnull = sqcisnull(static_cast<uint16_t>(op));
    const bool want = expected.count(op) != 0 || debugOnly.count(op) != 0;
    EXPECT_EQ(isnull, want) << op;
  }
}

TEST_F(Dispatch, HandlersOfSelectedNumbers) {
  initsqcExecarr(true);
  // The external and statement commands are the plug-in host's when it is
  // linked in.
  const sqchandler installed = installsqcgroup(sqcExtcode, nullptr);
  installsqcgroup(sqcExtcode, installed);
  const sqchandler extcode = installed ? installed : sqcExtcode;
  const sqchandler statements = installsqcgroup(sqcNvDAM, nullptr);
  installsqcgroup(sqcNvDAM, statements);
  const sqchandler nvdam = statements ? statements : sqcNvDAM;
  struct row {
    uint16_t opcode;
    sqchandler handler;
  };
  const row rows[] = {
      {1, sqcCalc},         {1827, sqcCalc},         {1811, extcode},        {51, extcode},
      {1810, sqcNull},      {10, sqcBeginrev},       {11, sqcEndrev},        {14, sqcUntil},
      {31, sqcUntil},       {20, sqcIf},             {38, sqcIf},            {26, sqcElse},
      {27, sqcNull},        {28, sqcRepeat},         {34, sqcWhile},         {35, sqcEndwhile},
      {36, sqcLeave},       {178, sqcLeave},         {37, sqcCycle},         {169, sqcFor},
      {171, sqcFor},        {172, sqcEndfor},        {174, sqcSwitch},       {176, sqcCase},
      {177, sqcEndSwitch},  {41, sqcQuit},           {77, sqcQuit},          {76, sqcCall},
      {497, sqcCall},       {1834, sqcCall},         {1846, sqcCall},        {496, sqcDomethod},
      {1847, sqcCancelAsync}, {468, sqcErrors},      {483, sqcErrors},       {226, sqcOptimize},
      {391, sqcDebug},      {486, sqcDebug},         {1845, sqcDebug},       {499, sqcImportdata},
      {1843, nvdam},
      {140, sqcMessage},    {365, sqcClearfmtvars},  {421, sqcSetref},       {257, sqcEventman},
  };
  for (const row& r : rows) EXPECT_EQ(sqchandlerof(r.opcode), r.handler) << r.opcode;
  // The SQL commands' group is served by the SQL layer's handler: the
  // cursor commands above 1800 go where its first command goes.
  for (uint16_t op : {1801, 1814}) EXPECT_EQ(sqchandlerof(op), sqchandlerof(231)) << op;
  // The menu and toolbar groups are served by the menus layer's handlers,
  // one for each group.
  for (uint16_t op : {1806, 1809}) EXPECT_EQ(sqchandlerof(op), sqchandlerof(1805)) << op;
  for (uint16_t op : {69, 180, 292, 490}) EXPECT_EQ(sqchandlerof(op), sqchandlerof(67)) << op;
}

TEST_F(Dispatch, DebuggerCommandsInRuntimeMode) {
  initsqcExecarr(true);
  EXPECT_EQ(sqchandlerof(391), sqcDebug);
  for (uint16_t op : {388, 389, 390, 392, 393}) EXPECT_EQ(sqchandlerof(op), sqcNull) << op;
  initsqcExecarr(false);
  for (uint16_t op : {388, 389, 390, 391, 392, 393}) EXPECT_EQ(sqchandlerof(op), sqcDebug) << op;
  // The table is built once: a second plain build keeps the choice.
  initsqcExecarr();
  EXPECT_EQ(sqchandlerof(388), sqcDebug);
  termsqcExecarr();
  EXPECT_EQ(sqcExecarr, nullptr);
  initsqcExecarr();
  EXPECT_EQ(sqchandlerof(388), qrtime::isdevelopment() ? sqcDebug : sqcNull);
}

TEST_F(Dispatch, StoredLinesDispatchByTheirCommandNumber) {
  termsqcExecarr();  // the first line builds the table
  // The plug-in host, when linked in, answers an external command that
  // names no external with the flag false; without it the command is not
  // available.
  const sqchandler installed = installsqcgroup(sqcExtcode, nullptr);
  installsqcgroup(sqcExtcode, installed);
  const int16_t external = installed ? 0 : kErrCmdUnavailable;
  struct row {
    uint16_t opcode;
    int16_t result;
  };
  const row rows[] = {
      {0, 0},                       // the empty line
      {27, 0},                      // End If does nothing when run
      {1810, 0},
      {2000, kErrBadCommand},
      {65535, kErrBadCommand},
      {700, kErrBadCommand},
      {329, kErrBadCommand},
      {300, 0},                     // inter-application messages fail in the flag alone
      {327, 0},
      {1811, external},
      {510, external},
  };
  handle h;
  ASSERT_TRUE(h.alloc(8));
  locptype loc;
  for (const row& r : rows) {
    uchar* p = h.data();
    p[0] = static_cast<uchar>(r.opcode >> 8);
    p[1] = static_cast<uchar>(r.opcode & 0xFF);
    p[2] = 0;
    sqctype line(hptr{h.phan(), 0});
    threadGMvars::current().flag = 1;
    EXPECT_EQ(line.exec(loc, nullptr), r.result) << r.opcode;
    if (r.opcode == 300 || r.opcode == 327) {
      EXPECT_EQ(threadGMvars::current().flag, 0) << r.opcode;
    }
    EXPECT_NE(sqcExecarr, nullptr);
  }
  h.alloc(0);
}
