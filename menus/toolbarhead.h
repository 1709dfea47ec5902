#pragma once
// The head attributes of a toolbar class record: its title, whether the
// user may drag and resize the group, the toolbar it docks in first and
// the levels that may use it. One answer serves the library's class
// (through the class item) and an open toolbar's own copy of its class.

class appfmt;
class fldval;
class tqitemref;
struct fmtref;
class valpasstype;

// Request b of head attribute a of the record fmt of class cls, for item;
// false for an attribute or request it does not answer. An assignment
// answers 1 and marks the head altered; it is not saved here.
bool toolbarhead(appfmt& fmt, const fmtref& cls, tqitemref& item, short a, short b, valpasstype& vp, fldval& result);

// Request b of attribute a of tool n of the record fmt of class cls: its
// name, ident, text, tooltip, icon, width, type, enabled and checked
// states and the levels that may use it; false for what is not a tool's
// property. A tool that is not there answers 0 to an assignment, which
// marks the tools altered; nothing is saved here.
bool toolproperty(appfmt& fmt, const fmtref& cls, short n, short a, short b, tqitemref& item, valpasstype& vp,
                  fldval& result);
