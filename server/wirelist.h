#pragma once
// The protocol's parameter lists are made and read by the value layer's
// wire lists, which the web client shares with the server.
#include "core/data/wirelist.h"
