#pragma once
// What the debugger's tests share: the method editor's fixture with the
// debugger open for the whole test.

#include "engine/debugger.h"
#include "ide/tests/methfixture.h"

namespace methtest {

class dbgfx : public methfx {
 protected:
  void SetUp() override {
    methfx::SetUp();
    qdebugger::open();
  }
  void TearDown() override {
    qdebugger::close();
    methfx::TearDown();
  }
};

}  // namespace methtest
