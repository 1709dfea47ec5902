#pragma once
// Loading the code of an external's bundle, the same for old-style
// externals and for SQL externals.

#include <memory>
#include <string>

class qbundle;

// The bundle is made from path when it is null, its module loaded (once),
// and its entry answered: the export "main", else "sqlmain"; null when it
// has neither or its module does not load (the bundle's lasterror says
// why).
void* LoadViaCFBundle(const std::string& path, std::unique_ptr<qbundle>& bundle);
