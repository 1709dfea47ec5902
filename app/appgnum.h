#pragma once
// The application shell's service for the command numbers (see
// engine/method/gnum.h); the application object installs it.

#include <memory>

#include "engine/method/gnum.h"

class qappn;

std::unique_ptr<gnumservice> makeshellgnum(qappn& app);
