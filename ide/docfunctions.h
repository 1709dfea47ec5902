#pragma once
// The documentation's function pages (a page per function of the
// catalogue, grouped as the catalogue groups them) and hash-variable pages.

#include <string>

#include "ide/docfolders.h"
#include "ide/doctables.h"

// Writes the function section into its folder; false when it stopped early.
bool sBuildFunctionPages(const std::string& folder);
// Writes the hash variables' pages into a folder below the root notation
// folder and finishes the parent page with links to them; false when a
// folder or page could not be made.
bool sBuildHashVarPages(long depth, const std::string& folder, const std::string& parentPage, bool alternative,
                        const std::string& path, const DGparentFiles& parents, DGjumpLinkInfo& jump);
