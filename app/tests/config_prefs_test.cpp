// The preferences object over the configuration store's group zero.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/prefs.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/tests/configstore.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "platform/qfile.h"
#include "platform/screen.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace configstore;

TEST_F(ConfigStore, ThePreferencesObjectKeepsGroupZero) {
  initialise();
  CFGzemraPrefs prefs;
  prefs.setLong(1020, 0x55);  // "the current value": kept when absent
  prefs.load();
  for (const CFGprefItem& it : CFGprefItems) {
    if (it.capacity) {
      str255 s("x", kCsetNative);
      prefs.getString(it.item, s);
      EXPECT_TRUE(s.empty()) << it.item;
    } else if (it.hasDefault) {
      EXPECT_EQ(prefs.getLong(it.item), it.defaultValue) << it.item;
    }
  }
  EXPECT_EQ(prefs.getLong(1007), 3);
  EXPECT_EQ(prefs.getLong(1010), static_cast<int32_t>(0x80000026u));
  EXPECT_EQ(prefs.getLong(1041), 100);
  EXPECT_EQ(prefs.getLong(1020), 0x55);
  EXPECT_EQ(prefs.getLong(9999), 0);  // not an item of the catalogue

  prefs.setLong(1019, 8);
  prefs.setString(1008, str255("a screen aid text of more than 15", kCsetNative));
  prefs.setString(1037, str255("http://h/", kCsetNative));
  EXPECT_EQ(prefs.save(), 0);
  CFGterminate();

  initialise();
  CFGzemraPrefs again;
  again.load();
  EXPECT_EQ(again.getLong(1019), 8);
  str255 s;
  again.getString(1008, s);
  EXPECT_EQ(text(s), "a screen aid te");
  again.getString(1037, s);
  EXPECT_EQ(text(s), "http://h/");
  int32_t v = 0;
  CFGgetConfigLong(cfgPrefs, 1019, v, 5);
  EXPECT_EQ(v, 8);

  // Without a file the save is answered, and not shown: a store without
  // its file was reported with the file when it opened, and "file not
  // found" would say the file is missing when it may only be unreadable.
  CFGterminate();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(again.save(), kErrFileNotFound);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
