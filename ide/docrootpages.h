#pragma once
// The documentation's pages that no item of the walk reaches by itself:
// the common pages (the members many objects contain, described once from
// a class and an open window of the documentation library) and the root's
// unattached pages (the general page, the sample variable pages and the
// external objects), with the root page's links to them.

#include <string>

#include "ide/docfolders.h"

class DGfile;
class tqitemref;

// The common pages of a class's objects, methods, variables and of an
// open window's objects, in the standard folder. True, writing nothing,
// when the library has no common class; false when a page failed or no
// window of the library is open (said in a message), which ends the run.
bool sBuildCommonPages(long depth, const std::string& notationFolder, DGparentFiles& parents);
// The general page, the sample variable pages and the external objects'
// pages, then the root page's section of links to them (outside book
// mode). False when a page could not be written.
bool sBuildUnattachedRootNotationPages(long depth, DGfile& rootPage, tqitemref* root,
                                       const std::string& notationFolder, DGparentFiles& parents);
