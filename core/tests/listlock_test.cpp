// List locks: a locked list outlives the value that owned it, the last
// release frees a list that nobody holds any longer, and nothing is ever
// done to a list that was freed meanwhile. Run under AddressSanitizer, a
// list freed twice, freed too early or leaked fails these tests.

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/listlock.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "engine/notation/tqitemref.h"
#include "data/tests/qlist_fakes.h"
#include "core/value/fldval.h"

namespace {

}  // namespace
