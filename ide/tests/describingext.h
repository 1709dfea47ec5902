#pragma once
// A stand-in for the externals host in the method editor's tests: it
// describes its external command 7001 with a second operand (information
// message 4) and edits the command's design data (message 5): the bytes
// reversed and 0xFF added; told to answer long, it claims 200 bytes.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/calc/funcnames.h"
#include "engine/method/sqcinfo.h"

namespace methtest {

class describingexternal : public DMRexternallist {
 public:
  static constexpr int32_t kCommand = 7001;
  static constexpr int32_t kOp2Label = 2726;
  static constexpr uint8_t kMostData = 64;
  bool CommandInfo(const locptype&, int32_t id, short message, void* block) override {
    if (id != kCommand) return false;
    if (message == 4) {
      static_cast<int32_t*>(block)[1 + sqcinfo::kPlaceOp2] = kOp2Label;
      return true;
    }
    if (message != 5) return false;
    auto* data = static_cast<uint8_t*>(block);
    given.assign(data + 1, data + 1 + data[0]);
    std::reverse(data + 1, data + 1 + data[0]);
    if (data[0] < kMostData) data[1 + data[0]++] = 0xFF;
    if (answerlong) data[0] = 200;
    return true;
  }
  std::vector<uint8_t> given;
  bool answerlong = false;
};

}  // namespace methtest
