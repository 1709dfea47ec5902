#pragma once
// The component SDK as a plug-in includes it: the entry and its callback
// tables, the value and list wrappers, publishing and the parameter chain,
// the program's services, resources and texts, and the plug-in's own
// platform helpers.

#include "sdk/extcomp.h"
#include "sdk/extfval.h"
#include "sdk/extqlist.h"
#include "sdk/hostcalls.h"
#include "sdk/publish.h"
#include "sdk/sdkmem.h"
#include "sdk/sdkplat.h"
#include "sdk/sdkres.h"
#include "sdk/sdkstr.h"
#include "sdk/xcomp.h"
