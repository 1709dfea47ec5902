#pragma once
// A new object instance handed to the notation call that asked for it:
// constructed at the call's location with the call's parameters, then given
// to the result by value or through a new object reference. Class items
// and the object classes of component libraries make their objects so.

class fldval;
class objectinst;
class valpasstype;

// False when construction destroyed the instance (the result untouched).
bool constructnewobject(objectinst* inst, bool asReference, valpasstype& vp, fldval& result);
