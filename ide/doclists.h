#pragma once
// The lists the documentation tools give methods: every method command
// with its group, as the method editor groups them (sys(199)), and every
// function of the catalogue with its group and description (sys(204)).

#include <cstdint>

class fldval;
class str255;
class strxxx;
class tqcommlist;

// What a walk over the grouped command list meets: a group opening (its
// heading's name without "..."), a command of the innermost open group,
// and a group's end. A false answer ends the walk.
class DGcommandVisitor {
 public:
  virtual ~DGcommandVisitor() = default;
  virtual bool group(const str255& heading) = 0;
  virtual bool command(const str255& group, int16_t entry) = 0;
  virtual bool groupend(const str255& heading) = 0;
};
// Walks the list as the method editor groups it (a heading inside a group
// opens a group of its own). A heading that is not a name ending in "..."
// (message 16804) or not followed by the opening entry (16805) is shown and
// ends the walk. False when the walk did not reach the list's end.
bool gWalkCommandList(const tqcommlist& commands, DGcommandVisitor& visitor);
// The name of an entry: a built-in command's, or an external command's
// from the externals list, blanks trimmed; false for the markers.
bool gCommandEntryName(int16_t entry, str255& name);
// The text of built-in function n as the documentation shows it: after the
// group's "~", lower case up to its first ")".
void gFunctionText(int32_t n, strxxx& text);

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
