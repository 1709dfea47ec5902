#include "library/appfile.h"

namespace {
constexpr int32_t kDefaultCenturyStart = 1980;
}

int32_t tqappfile::getCenturyRange() const { return mCenturyRange > 0 ? mCenturyRange : kDefaultCenturyStart; }
