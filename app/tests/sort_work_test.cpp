// A long sort advances the working message as its break test runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "app/workwind.h"
#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/lsttable.h"
#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/data/sortesc.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/text/natorder.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "fields/tqftable.h"
#include "platform/errors.h"
#include "platform/userbreak.h"

namespace {

TEST(Sort, BreakTestAdvancesTheWorkingMessage) {
  workwind(nullptr, 1, 0, kMsgBuildingTable, nullptr, 0, 0, nullptr);
  short counter = 750;
  EXPECT_FALSE(sortesc(counter, 1, 1));
  EXPECT_EQ(counter, 50);
  EXPECT_EQ(workprogress(), 7);
  counter = 400;
  sortesc(counter, 1, 1);
  EXPECT_EQ(counter, 400);
  workclose();
  EXPECT_FALSE(isworkwind());
}

}  // namespace
