#pragma once
// The documentation's pages of SQL sessions and their statements: sessions
// exist only while a session object lives, so sample objects held in the
// class variables of a class of the documentation library stand for them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ide/docfolders.h"
#include "ide/docnotation.h"
#include "ide/doctables.h"

class objectinst;
class tqitemref;

struct fmtref;

// The class of the documentation library a resource names ("library.class");
// false when there is none.
bool sDocumentationClass(int32_t resource, fmtref& cls);
// The objects the class variables of a class hold (the objects themselves,
// not copies), with the variables' names, in the variables' order.
std::vector<std::pair<std::string, objectinst*>> sObjectClassVariables(const fmtref& cls);
// What the module of an external object declares of it, properties or
// methods: each member's name and description, in name order. Empty for
// an object of no module.
DGmemberTexts sDeclaredMembers(objectinst* object, bool methods);

// Below the page of the root's sessions (page, whose notation path is
// path): for each session object among the class variables of the sample
// class, a session page and a statement page; for the chosen one also the
// standard pages of a module's sessions and statements. The sessions are
// registered for the pages only. False when a page could not be written
// or a session made no statement (which ends the walk).
bool sBuildSessionPages(long depth, const std::string& path, tqitemref* parent, const std::string& notationFolder,
                        const std::string& page, DGparentFiles& parents, DGjumpLinkInfo& jump);
