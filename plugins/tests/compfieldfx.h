#pragma once
// The fixture of a component's tests as a field of an open window: the
// bundle copied into a component folder of its own, a field of one of its
// components in window class Win, the window w1 opened, and the field's
// notation, pixels and window messages at hand.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "fields/tqfextcomp.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "windows/tests/windowsfx.h"

namespace plugintest {

class compfieldfx : public windowstest::fieldsfx {
 protected:
  static constexpr short kField = 5;
  explicit compfieldfx(const char* bundle) : mBundle(bundle) {}
  void SetUp() override {
    folder = std::make_unique<componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, mBundle}});
    fieldsfx::SetUp();
  }
  void TearDown() override {
    run("set s to $root.$windows.w1.$close()");
    fieldsfx::TearDown();
    folder.reset();
  }
  // Field 5, named c, of the library's component at the size, with an
  // event method when one is given; the window opened.
  void place(const char* library, const char* component, int32_t width, int32_t height,
             const std::string& event = "") {
    addfield(kField, "c", nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [&](crbtype* record) {
      componentrecord(record, width, height, library, component);
    });
    if (!event.empty()) method(win, kField, "$event", event);
    tqfWndopen* w = open("w1");
    field = w ? dynamic_cast<tqfBaseExtcomp*>(w->fldfromnum(kField)) : nullptr;
    ASSERT_NE(field, nullptr);
  }
  std::string get(const std::string& property) { return run("set s to " + path + "." + property).s; }
  void set(const std::string& property, const std::string& value) {
    run("set " + path + "." + property + " to " + value);
  }
  void paint() { ASSERT_EQ(field->WndProc(15, 0, 0), 1); }
  uint32_t pixel(int32_t x, int32_t y) { return GDIgetPixel(field->paintdc(), x, y) & 0xFFFFFF; }
  intptr_t mouse(unsigned message, int32_t h, int32_t v) {
    return field->WndProc(static_cast<int32_t>(message), 0, static_cast<intptr_t>(WNDpackPoint(v, h)));
  }

  const std::string path = "$root.$windows.w1.$objs.c";
  std::unique_ptr<componentfolder> folder;
  tqfBaseExtcomp* field = nullptr;

 private:
  const char* mBundle;
};

}  // namespace plugintest
