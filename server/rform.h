#pragma once
// Remote form instances: the server side of the forms web clients show,
// instances of remote form classes (class type 33). Here yet: their lookup
// by name and their walk, which the root's group 951 uses; the rest of the
// remote form layer grows here.

#include <cstdint>

#include "library/instance.h"
#include "platform/types.h"

class rforminst {
 public:
  // The remote form instance of that name that the current task may look
  // for at loc (its own first); with byNotation, then the instance the text
  // names as notation. Null when none.
  static appinst* find(const locptype& loc, const strxxx& name, uchar byNotation);
  // From null the oldest remote form instance, else the next one; false
  // (and null) at the end. Each step is taken under the critical region. (Forms shown
  // in a subform field of another form and forms a desktop window hosts
  // will be passed over; neither exists yet.)
  static bool next(appinst*& cursor);
};
