#pragma once
// The page setup a report class keeps for its reports (header column 14),
// as the class item reads and assigns it: the whole setup (134) and its
// items (165 to 179, 1119, 1120, 1152). The class's own setup is changed,
// never the user's current one.

class appfmt;
class fldval;
class valpasstype;

namespace wrpage {

// True when a is one of the page setup attributes and operation b was
// answered; window classes answer only whether they may be assigned (no).
// An accepted assignment marks the header changed; the caller saves.
bool headattrib(appfmt& fmt, short a, short b, valpasstype& vp, fldval& result);

}  // namespace wrpage
