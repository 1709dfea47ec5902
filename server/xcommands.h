#pragma once
// The system commands of methods (the command group sqcXcommand): the
// printer to print on (50), launching a program with documents (59),
// whether a file opens (250), whether the program is in the background
// (252), and launching a program named by its desktop entry or its path
// (322 to 324); 71 and 251 clear the flag, the group's other numbers do
// nothing. Programs are started through the browser launcher (browser.h),
// never through a shell.

#include <string>
#include <vector>

class fldval;

// "the command needs the path of a file"
inline constexpr int16_t kErrNoFilePath = 8136;

// Launches a program with the documents a value holds: one document, or
// with several those separated by "/" (see launchdocuments). Each document
// must name a file or folder, and the program an executable; with quitAfter
// the quit command is queued on the current stack once the program has
// started. True when it started.
bool sys7launch(const std::string& program, fldval& documents, bool quitAfter, bool several);
bool sys7launch(const std::string& program, const std::string& documents, bool quitAfter, bool several);

// The documents of a launch text. Paths hold "/" on this system, so a "/"
// separates two documents only where the text before it names an existing
// file; with none such the rest is one document. Blanks around each go, and
// an empty document ends the list.
std::vector<std::string> launchdocuments(const std::string& text, bool several);

// The program of command 59's text and the documents after it: the longest
// text before a "/" that names an executable file (the whole text when it
// names one, or a program on the path when it has no "/"), the rest after
// that "/" the documents. False when no part of the text names a program.
bool splitlaunchtext(const std::string& text, std::string& program, std::string& documents);

// The group's handler, installed in the dispatch table when the program
// is loaded.
void installXcommands();
