#pragma once
// The documentation generator: writes the HTML reference of the running
// program itself (its notation tree with every item's properties and
// methods, the constants, the hash variables, every function and every
// command) into a new numbered folder of the documentation base folder.

#include <string>

#include "platform/types.h"

// Runs the generator. infoPath names the information data file (empty: the
// run has none), book asks for book mode. The folder written, or empty
// when the run ended before it had one.
std::string gDocumentationGenerator(const std::string& infoPath, uchar book);
