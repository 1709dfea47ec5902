// The stack a run loop is running a command from. The loop takes a command
// off its stack before running it, so a command that must act on "its"
// stack while it runs asks here.
#pragma once

class tqcmd;
class tqcStack;

// The stack the innermost run loop of this thread took cmd from to run it;
// null when cmd is not the command that loop runs now (it was run directly).
tqcStack* runningfrom(const tqcmd* cmd);
