// The task a library's methods run for, as the engine's task check of every
// call finds it: the check keeps the library's answer, and every change of
// the answer reaches the next call.

#include <gtest/gtest.h>

#include <new>

#include "engine/tqcseqn.h"
#include "library/appstore.h"
#include "library/instance.h"

namespace {

// The task the check gives a method of lib that no instance runs.
superinst* taskofmethods(const tqappfile* lib) {
  superinst* at = nullptr;
  tqcSeqn::taskcurrent(at, lib);
  return at;
}

// Setting and clearing the start-up task, and a library deleted with one
// set and another made at its address (which has none), are each seen.
TEST(LibraryTask, TheTaskCheckSeesEveryChangeOfALibrarysStartupTask) {
  appinst task;
  void* const place = ::operator new(sizeof(tqappfileStd));
  auto* lib = new (place) tqappfileStd;
  superinst* const builtin = taskofmethods(lib);
  superinst* const startup = &task;
  ASSERT_NE(builtin, startup);

  lib->setstartuptask(&task);
  EXPECT_EQ(taskofmethods(lib), startup);
  lib->setstartuptask(nullptr);
  EXPECT_EQ(taskofmethods(lib), builtin);
  lib->setstartuptask(&task);
  EXPECT_EQ(taskofmethods(lib), startup);

  lib->~tqappfileStd();
  lib = new (place) tqappfileStd;
  EXPECT_EQ(taskofmethods(lib), builtin);
  lib->~tqappfileStd();
  ::operator delete(place);
}

}  // namespace
