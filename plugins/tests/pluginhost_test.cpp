// The browser plug-in host as a field of an open window, hosting the
// tests' own plug-in: what the plug-in is given (the browser's table, its
// arguments, the window record) and which events reach it, read back from
// the plug-in's log.

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/npshim.h"
#include "core/data/crbtype.h"
#include "fields/tqfextcomp.h"
#include "platform/hwnd.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "windows/tests/windowsfx.h"

namespace {

constexpr short kField = 5;
constexpr int32_t kWidth = 160, kHeight = 100;
constexpr int32_t kLoadPlugin = 9217;

// The ten arguments the program passes, the folder of the plug-in last.
class arguments {
 public:
  explicit arguments(int count = 10, const std::string& folder = ZEMRA_TEST_PLUGIN_FOLDER) {
    const char* names[] = {"name", "src", "width", "height", "server", "form", "lib", "params", "cache", "folder"};
    const std::string values[] = {"client", "form.htm", "300", "200", "127.0.0.1", "rfMain", "lib", "", "c", folder};
    for (int i = 0; i < count; ++i) {
      n.push_back(strdup(names[i]));
      v.push_back(strdup(values[i].c_str()));
    }
    record = NPArguments{n.data(), v.data(), count};
  }
  ~arguments() {
    for (char* s : n) free(s);
    for (char* s : v) free(s);
  }
  NPArguments record{};

 private:
  std::vector<char*> n, v;
};

std::string takeLog() {
  const std::string path = std::string(ZEMRA_TEST_PLUGIN_FOLDER) + "/webclient.plugin";
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return "(not loaded)";
  auto log = reinterpret_cast<const char* (*)()>(dlsym(handle, "testplugin_log"));
  std::string out = log ? log() : "";
  dlclose(handle);
  return out;
}

class PluginHost : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "pluginhost.comp"}});
    fieldsfx::SetUp();
    addfield(kField, "p", nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [](crbtype* record) {
      plugintest::componentrecord(record, kWidth, kHeight, "NPAPI Library", "NPAPI Control");
    });
    takeLog();
  }
  void TearDown() override {
    for (const char* w : {"w1", "w2"}) run(std::string("set s to $root.$windows.") + w + ".$close()");
    fieldsfx::TearDown();
    folder.reset();
  }
  tqfBaseExtcomp* place(const char* name) {
    tqfWndopen* w = open(name);
    return w ? dynamic_cast<tqfBaseExtcomp*>(w->fldfromnum(kField)) : nullptr;
  }
  std::unique_ptr<plugintest::componentfolder> folder;
};

// Loaded by message 9217: the plug-in gets the browser's table (user agent
// "ZEMRA"), its ten arguments in embedded mode, the field's window as its
// drawable and the focus; then paints, idle ticks, clicks and size changes
// reach it as their events.
TEST_F(PluginHost, ThePluginIsLoadedAndGetsItsEvents) {
  tqfBaseExtcomp* f = place("w1");
  ASSERT_NE(f, nullptr);
  f->WndProc(kWMtimer, 1000, 0);
  EXPECT_EQ(f->WndProc(15, 0, 0), 1) << "the field's window is placed at its first paint";
  EXPECT_EQ(takeLog(), "(not loaded)") << "nothing before the plug-in is loaded";
  arguments args;
  f->WndProc(kLoadPlugin, 0, reinterpret_cast<intptr_t>(&args.record));
  EXPECT_EQ(takeLog(),
            "initialize\nentries\nnew mode 1 agent ZEMRA name=client src=form.htm width=300 height=200 "
            "server=127.0.0.1 form=rfMain lib=lib params= cache=c folder=" ZEMRA_TEST_PLUGIN_FOLDER "\n"
            "window 159x99 type 2 drawable\nevent 31\n");
  EXPECT_EQ(f->WndProc(15, 0, 0), 1);
  EXPECT_EQ(takeLog(), "event 6\n");
  f->WndProc(kWMtimer, 1000, 0);
  EXPECT_EQ(f->WndProc(kWMmouseMove, 0, 0), 1);
  f->WndProc(kWMlButtonDown, 0, 0);
  f->WndProc(kWMlButtonUp, 0, 0);
  EXPECT_EQ(takeLog(), "event 0\nevent 0\nevent 1\nevent 2\n");
  // A position record with a size 10 wider and 5 lower; then one with the
  // same size, which sends nothing.
  qrect client{};
  WNDgetClientRect(f->window(), &client);
  WNDwindowPosStruct pos;
  pos.cx = client.right - client.left + 1 + 10;
  pos.cy = client.bottom - client.top + 1 + 5;
  f->WndProc(70, 0, reinterpret_cast<intptr_t>(&pos));
  pos.cx -= 10;
  pos.cy -= 5;
  f->WndProc(70, 0, reinterpret_cast<intptr_t>(&pos));
  EXPECT_EQ(takeLog(), "event 57 10,5\n");
  // The minimum size is the arguments' height and width.
  WNDminMaxInfo minmax;
  EXPECT_EQ(f->WndProc(72, 0, reinterpret_cast<intptr_t>(&minmax)), 0);
  EXPECT_EQ(minmax.mintrackv, 200);
  EXPECT_EQ(minmax.mintrackh, 300);
  // The last field with the plug-in goes: its window record emptied, the
  // instance destroyed and the plug-in shut down.
  run("set s to $root.$windows.w1.$close()");
  EXPECT_EQ(takeLog(), "window 0x0 type 2 none\ndestroy\nshutdown\n");
}

// Fewer than ten arguments load nothing; with two fields the plug-in is
// shut down only when the second goes.
TEST_F(PluginHost, ShortArgumentsLoadNothingAndTheLastFieldShutsDown) {
  tqfBaseExtcomp* first = place("w1");
  tqfBaseExtcomp* second = place("w2");
  ASSERT_TRUE(first && second);
  takeLog();
  arguments shortArgs(9);
  second->WndProc(kLoadPlugin, 0, reinterpret_cast<intptr_t>(&shortArgs.record));
  second->WndProc(15, 0, 0);
  EXPECT_EQ(takeLog(), "");
  arguments args;
  first->WndProc(kLoadPlugin, 0, reinterpret_cast<intptr_t>(&args.record));
  second->WndProc(kLoadPlugin, 0, reinterpret_cast<intptr_t>(&args.record));
  takeLog();
  run("set s to $root.$windows.w1.$close()");
  EXPECT_EQ(takeLog(), "window 0x0 type 2 none\ndestroy\n");
  run("set s to $root.$windows.w2.$close()");
  EXPECT_EQ(takeLog(), "window 0x0 type 2 none\ndestroy\nshutdown\n");
}

}  // namespace
