#pragma once
// A program folder whose externals folder holds the build's sample
// old-style external, for the tests that load it; the externals are read
// again when it is made and when it goes.

#include "plugins/tests/xfolder.h"

namespace plugtest {

class externalsfolder : public exttest::xfolder {
 public:
  explicit externalsfolder(const char* name) : exttest::xfolder(name, {"sampleext"}) {}
};

}  // namespace plugtest
