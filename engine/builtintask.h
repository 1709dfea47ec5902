#pragma once
// The built-in task: the task with no class that the shell makes at
// start-up and deletes at the end (server/taskinst.cpp; null outside that
// span), which the library names appinst::builtintask. The shell writes it
// on the main thread before and after the method stacks run; every stack
// reads it. Kept in the engine, whose method runs ask on every call
// whether it is the current task.

class appinst;

inline appinst* gBuiltinTask = nullptr;
