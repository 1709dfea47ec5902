#pragma once
// The Java core: a virtual machine of the machine's Java installation,
// loaded with dlopen and driven through JNI, behind the Java operation
// slots of the bridge table. Objects live in a handle table of global
// references; a method call packs its arguments (a list of value and type
// name rows) into one byte array, calls the bridge's dispatcher class and
// unpacks the reply into a value, so that every call crosses JNI once.

#include <string>

#include "plugins/cbfill.h"

namespace javacore {

// The virtual machine library the core would load ("" when the machine has
// none): $JAVA_HOME/lib/server/libjvm.so, else the one found when the
// program was built.
std::string jvmLibrary();
// Fills slots 1 and 4 to 31 of the Java table when a virtual machine
// library is there; false (the slots left empty) otherwise.
bool install(slotarray t);

}  // namespace javacore
