#pragma once
// The lists the documentation tools give methods: every method command
// with its group, as the method editor groups them (sys(199)), and every
// function of the catalogue with its group and description (sys(204)).

class fldval;
class tqcommlist;

// Sets result to a new list of the grouped commands: columns group and
// command, a line for each command in the order of the command list. A
// group heading that is not a name ending in "..." (message 16804) or not
// followed by the opening entry (16805) is shown and ends the walk; the
// lines collected until then are the list. A null list value when the list
// cannot be made.
void gBuildSys199CommandList(fldval& result);
// The same walk over a given command list.
void gBuildSys199CommandList(const tqcommlist& commands, fldval& result);
// Sets result to a new list of the catalogue's functions: columns group,
// name and description, group by group in catalogue order and in each
// group in its item list's order. A null list value when the list cannot
// be made.
void gBuildSys204FunctionList(fldval& result);
