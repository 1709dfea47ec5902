#include "engine/notation/tqiroot.h"

tqiRoot* tqiRoot::make() { return nullptr; }
