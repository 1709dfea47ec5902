// The sample components as the program itself loads them: at start-up
// from the component folder of the program folder, described, and let go
// at quit, when their modules leave the process.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "app/qappn.h"
#include "app/tests/rootfixture.h"
#include "core/iface/gmvars.h"
#include "engine/stacks.h"
#include "engine/tests/progfolder.h"
#include "library/instance.h"
#include "plugins/compmanager.h"
#include "server/commserver.h"

namespace {

namespace fs = std::filesystem;

// Whether the process has a module of that file name mapped.
bool mapped(const std::string& module) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.size() >= module.size() && line.compare(line.size() - module.size(), module.size(), module) == 0)
      return true;
  return false;
}

using Startup = roottest::rootfx;

TEST_F(Startup, TheSamplesLoadAtStartAndLeaveAtQuit) {
  enginetest::progfolder folder("compstartup");
  fs::create_directories(folder.dir / "components");
  for (const char* bundle : {"sampleobjects.comp", "samplegauge.comp"})
    fs::copy(fs::path(ZEMRA_SAMPLE_COMPONENTS) / bundle, folder.dir / "components" / bundle,
             fs::copy_options::recursive);
  const std::string objects = "/components/sampleobjects.comp/sampleobjects.so";
  {
    qappn starter;
    starter.setrequiredreader([](int32_t, strxxx& s) { s.clear(); });
    StartParms parms;
    ASSERT_EQ(starter.Start(parms), 0);
    ASSERT_NE(gEXTCompManager, nullptr);
    EXTCompItem* counter = gEXTCompManager->find("SampleObjects", 1, 1, 0);
    EXTCompItem* gauge = gEXTCompManager->find("SampleGauge", 1, 0, 0);
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(gauge, nullptr);
    int32_t id = 0;
    EXPECT_TRUE(gauge->getCompId("Gauge", id));
    // Described and let go again; loaded while in use.
    EXPECT_FALSE(mapped(objects));
    ASSERT_TRUE(counter->load());
    EXPECT_TRUE(mapped(folder.dir.string() + objects));
    COMMstopServer();
    gstack->forceclear();
  }
  // The quit let every library go.
  EXPECT_EQ(gEXTCompManager, nullptr);
  EXPECT_FALSE(mapped(folder.dir.string() + objects));
}

}  // namespace
