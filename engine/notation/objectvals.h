#pragma once
// What an object reference answers where a variable or a list cell holds
// it: the instance it refers to deleted, a reference to a duplicate of that
// instance, and the object's own attributes. Both holders answer alike, so
// they share these.

class fldval;
class objectinst;
class superinst;
class tqitemref;
class valpasstype;

namespace objectvals {

inline constexpr short kDeleteRef = 1078;
inline constexpr short kDuplicateRef = 1082;
inline constexpr short kIsRef = 1083;

// The instance goes, or goes back to the pool that keeps it; result 1.
void deleteref(objectinst* inst, fldval& result);
// result: a new reference to a duplicate of the instance, or an empty
// reference when there is no instance or it cannot be duplicated.
void duplicateref(objectinst* inst, fldval& result);
// What an object reference answers by itself (deleting its instance, a
// reference to a duplicate, whether it refers to an instance), for the
// instance it refers to; false for any other attribute.
bool refattrib(objectinst* inst, short a, fldval& result);
// A request (a, b, c) of the holder item that the holder does not answer
// itself, given to the object it holds as through the object's own item: a
// class method named after a built-in attribute, or the object's built-in
// attributes. Only attributes past the common ones, which every item
// answers itself; false when the object does not take it.
bool objectattrib(superinst* inst, tqitemref* holder, short a, short b, short c, valpasstype& vp, fldval& result);
bool objectattrib(objectinst* inst, tqitemref* holder, short a, short b, short c, valpasstype& vp, fldval& result);
// The same request (attribute a itself, past the common ones) that an
// object instance took neither as a method nor as an attribute of its own:
// reported as a message no method takes, as any other name it lacks is.
// False (nothing done) for other requests and other instances.
bool untaken(superinst* inst, tqitemref* holder, short a, short b, short c, valpasstype& vp, fldval& result);

}  // namespace objectvals
