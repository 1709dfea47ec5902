#pragma once
// An application service for tests that shows nothing: it notes the
// messages told and the questions asked, and answers them as set.

#include <cstdint>
#include <vector>

#include "core/iface/appsvc.h"

namespace roottest {

struct quietshell : appservice {
  void oktext(int32_t message, const strxxx&) override { told.push_back(message); }
  bool noyes(int32_t message, uchar) override {
    asked.push_back(message);
    return answer;
  }
  bool noyestext(int32_t message, const strxxx&, uchar) override { return noyes(message, 1); }
  std::vector<int32_t> told;
  static inline std::vector<int32_t> asked;
  static inline bool answer = true;
};

}  // namespace roottest
