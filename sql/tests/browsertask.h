#pragma once
// A browser task as the development environment would run it, for the
// tests of what the SQL browser hears: it notes every method called, with
// its texts, and fails its method for a deleted session or cursor so that
// a test sees the other events still come.

#include <string>
#include <vector>

#include "sql/channels/sqlbrowser.h"

namespace chantest {

class browsertask : public sqlbrowserservice {
 public:
  bool running() override { return runs; }
  bool iscurrenttask() override { return current; }
  bool designmode() override { return design; }
  bool call(const std::string& method, const std::vector<std::string>& parameters) override {
    std::string line = method;
    for (const std::string& p : parameters) line += "|" + p;
    calls.push_back(line);
    return method != "$i_deleted_session_or_cursor";
  }
  bool runs = true, current = false, design = false;
  std::vector<std::string> calls;
};

}  // namespace chantest
