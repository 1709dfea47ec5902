// The reorganisation the SQL engine asks for after CREATE INDEX or DROP
// INDEX changed a file class without a data file of its session: the same
// reorganisation command the file class editor pushes when a class is
// saved, queued on the global method stack so that it runs once the
// statement's method has finished.

#include <new>

#include "engine/stacks.h"
#include "ide/dfbreorg.h"
#include "sql/engine/sqlhandlers.h"

namespace {

void queuereorg(tqappfile* library, int32_t cls) {
  tqcStack* const stack = gstack ? gstack : mainStack;
  if (stack == nullptr) return;
  auto* cmd = new (std::nothrow) tqcReorg(library, cls);
  if (cmd != nullptr) stack->queue(cmd);
}

const bool kInstalled = (sqlexec::setsqlclassreorg(&queuereorg), true);

}  // namespace
