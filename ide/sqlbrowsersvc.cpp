// The development environment's side of the SQL browser's notifications:
// whether the SQL browser tool task (tool kind 2) runs and is the current
// task, whether design mode holds the events back, and the call of the
// task's method of an event's name with the event's texts.

#include <memory>
#include <string>
#include <vector>

#include "core/iface/gmvars.h"
#include "core/value/fldval.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/stacks.h"
#include "library/instance.h"
#include "server/tqitaskopen.h"
#include "sql/channels/sqlbrowser.h"

namespace {

// The tool kind of the SQL browser.
constexpr short kSqlBrowserTool = 2;

appinst* browsertask() { return shellclasses().tooltask(kSqlBrowserTool); }

class sqlbrowseranswers final : public sqlbrowserservice {
 public:
  bool running() override { return browsertask() != nullptr; }
  bool iscurrenttask() override {
    appinst* task = browsertask();
    return task != nullptr && threadGMvars::current().curtask == task;
  }
  bool designmode() override { return gDesignMode != 0; }
  bool call(const std::string& method, const std::vector<std::string>& parameters) override {
    appinst* task = browsertask();
    if (task == nullptr) return false;
    std::vector<fldval> values(parameters.size());
    std::vector<fldval*> params;
    for (size_t i = 0; i < parameters.size(); ++i) {
      values[i].setchar(str255(parameters[i].c_str(), kCsetNative), 0);
      params.push_back(&values[i]);
    }
    fldval name;
    name.setchar(str255(method.c_str(), kCsetNative), 0);
    fldval result;
    // The method runs for the task's own instance item.
    std::unique_ptr<tqitemref> item(tqiTaskopen::make(task, nullptr, 0));
    return task->customattrib(item.get(), 0, &name, 0, &task->getloc(),
                              params.empty() ? nullptr : reinterpret_cast<uchar*>(params.data()),
                              -static_cast<int32_t>(params.size()), &result);
  }
};

const bool gInstalled = [] {
  static sqlbrowseranswers answers;
  setsqlbrowserservice(&answers);
  return true;
}();

}  // namespace
