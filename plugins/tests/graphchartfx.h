#pragma once
// The fixture of the chart library's control in a window: field 5 (chart)
// of window w1 at 20, 30, 160 by 100 pixels, its data name the list lv
// that the class method $fill fills with 1, 2 and 4; the window opened,
// filled and the chart drawn.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "fields/tqfextcomp.h"
#include "library/convrecords.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "windows/tests/windowsfx.h"

namespace plugintest {

class graphchartfx : public windowstest::fieldsfx {
 protected:
  static constexpr short kField = 5;
  static constexpr int32_t kLeft = 20, kTop = 30, kWidth = 160, kHeight = 100;
  // The chart's inset from its field's edges.
  static constexpr int32_t kInset = 4;
  inline static const std::string kChart = "$root.$windows.w1.$objs.chart";
  static constexpr const char* kFillList = "do lv.$cols.$add('n',kInteger,kLongint)\ndo lv.$add(1)\ndo lv.$add(2)\ndo lv.$add(4)";

  void SetUp() override {
    folder = std::make_unique<componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "graph.comp"}});
    fieldsfx::SetUp();
    addvar(host.get(), win, 121, "lv", kList);
    addclass();
    method(win, 0, "$fill", filltext());
    addfield(kField, "chart", "lv", 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [](crbtype* record) {
      componentrecord(record, kWidth, kHeight, "Graph", "Graph Control");
      record->setlong(convrec::kObjLeft, kLeft);
      record->setlong(convrec::kObjTop, kTop);
    });
    window = open("w1");
    ASSERT_NE(window, nullptr);
    run("do $root.$windows.w1.$fill()");
    run("do " + kChart + ".$redraw()");
  }
  void TearDown() override {
    if (window) run("set s to $root.$windows.w1.$close()");
    fieldsfx::TearDown();
    folder.reset();
  }
  // The class's further variables and methods, and what $fill does.
  virtual void addclass() {}
  virtual std::string filltext() const { return kFillList; }

  std::unique_ptr<componentfolder> folder;
  tqfWndopen* window = nullptr;
};

}  // namespace plugintest
