#pragma once
// The application shell's services for the command numbers (see
// engine/method/gnum.h, libshell.h and taskshell.h), one object behind the
// three; the application object installs them.

#include <memory>

#include "engine/method/gnum.h"
#include "engine/method/libshell.h"
#include "engine/method/taskshell.h"

class qappn;

// The three services in place together.
struct gnumslots {
  gnumservice* gnums = nullptr;
  libshellservice* libraries = nullptr;
  taskshellservice* tasks = nullptr;
};

std::unique_ptr<gnumservice> makeshellgnum(qappn& app);
// Installs the three services of an object makeshellgnum made; answers the
// ones installed before.
gnumslots installgnums(gnumservice* services);
// Puts services back (the ones installgnums answered).
void restoregnums(const gnumslots& slots);
