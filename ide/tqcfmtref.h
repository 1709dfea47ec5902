#pragma once
// The class-editor command (command kind 6): opens the editor of a class by
// its number (a window kind of the class editors), the method editor, or
// an instance of the class, when it runs on a method stack. Also the
// development environment's answers to what the class commands ask of the
// editors (library/classeditors.h), and closing the editor windows of a
// library that closes.

#include <cstdint>

#include "engine/tqcmd.h"
#include "library/fmtref.h"

class tqappfile;

class tqcFmtref : public tqcmd {
 public:
  tqcFmtref(int32_t number, const fmtref& cls);
  tqcFmtref(int32_t number, const fmtref& cls, int32_t printdest);

  // Runs the number, shows an answer of 100 up as a message or sounds the
  // bell for a number that names nothing, then deletes the command.
  void exec() override;
  tqcmd* dup() const override;

  // Runs the number: 0, an error code (101: the message is in the error
  // string), or -1 for a number that names nothing.
  int16_t run();

  int32_t number;
  fmtref cref;
  int32_t printdest = 0;  // the print destination of 900 (0: none)
};

// What run answers for a number that names no class-editor command.
inline constexpr int16_t kFmtrefBeep = -1;

// Opens the editor of the class of the front-most open window instance
// (the remote form editor for a remote form class, else the window class
// editor): its answer; 1 when no window instance is open, 0 without an
// editor for a class of a library the class browser does not list.
int16_t doTopwndmod();

// Closes every class-editor window, method editor, method manager,
// variable list and format table window that shows a class (or the
// variables, fields or tables) of lib (every library's for null), without
// asking.
void closeLibraryEditors(tqappfile* lib);
