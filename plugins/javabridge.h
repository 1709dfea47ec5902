#pragma once
// The program's Java bridge: the table of Java operations plug-ins call
// (slots 0 and 2 the program's own, the rest the Java core's), the start
// of the virtual machine and the Java session of each task. The Java core
// (javacore.h) runs a virtual machine of the machine's Java installation
// through JNI; without one every slot but 0 and 2 stays empty and the SDK
// answers its empty-slot values (-16 for codes, 0 or false otherwise).

#include <cstdint>

#include "plugins/cbfill.h"

namespace jpi {

// Whether the Java core filled its slots.
bool isJCoreLoaded();
// Whether the virtual machine runs.
bool isJVMrunning();
// Starts the virtual machine with the options of the configuration store
// and the program's Java folder ("java" in the program folder: every
// archive in it joins the class path); true when it runs afterwards. A
// method thread outside a critical block has the main method stack start
// it, and takes turns until it is done.
bool startJVM();
// The Java session of the calling thread's task, made on first use; 0
// without a Java core, a virtual machine or a task.
intptr_t getCurrentJavaSession();
// Disposes of the Java session a task holds (its handle becomes 0).
void disposeTaskSession(const void* task);

}  // namespace jpi
