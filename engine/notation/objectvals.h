#pragma once
// What an object reference answers where a variable or a list cell holds
// it: the instance it refers to deleted, a reference to a duplicate of that
// instance. Both holders answer alike, so they share these.

class fldval;
class objectinst;

namespace objectvals {

inline constexpr short kDeleteRef = 1078;
inline constexpr short kDuplicateRef = 1082;
inline constexpr short kIsRef = 1083;

// The instance goes, or goes back to the pool that keeps it; result 1.
void deleteref(objectinst* inst, fldval& result);
// result: a new reference to a duplicate of the instance, or an empty
// reference when there is no instance or it cannot be duplicated.
void duplicateref(objectinst* inst, fldval& result);

}  // namespace objectvals
