#pragma once
// The notation's checks of a user info value, for the property inspector
// only (a call from anywhere else keeps any value): read, an empty or null
// value shows as an empty text and one that is neither text nor integer as
// the "not shown" text; assigned, only empty, text and integer values are
// taken.

class fldval;
class valpasstype;

void checkuserinfovalue(valpasstype& vp, fldval& value);
bool canassignuserinfovalue(valpasstype& vp, fldval& value);
