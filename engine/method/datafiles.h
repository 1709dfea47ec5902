#pragma once
// The data files the data commands opened, by internal name: opening and
// creating through the client's channels, finding, closing, and the
// parsing of "file name, internal name" texts. A file of its own because
// the application shell will take the list over when it is built; until
// then the commands keep it here.

#include <cstdint>
#include <string>

#include "platform/types.h"

class strxxx;
class tqchan;

// The internal name is already used by an open data file.
inline constexpr int16_t kErrInternalNameUsed = 25205;
// Making current a data file that is not open.
inline constexpr int16_t kErrDataFileNotOpen = 25213;

// Splits a text into a file name and an internal name: the text after the
// last list separator ("," or ";"; a slash belongs to paths) is the internal name, blanks
// stripped at both ends. A text without a delimiter is all file name.
void dfSplitname(const std::string& text, std::string& file, std::string& internal);
// The internal name a file name gets when none is given: its last path
// component without its extension.
std::string dfDefaultinternal(const std::string& file);

// Opens (create: creates first) a data file under an internal name (empty:
// the default one); closeothers closes every other data file first; with
// readonly nothing can be written to it through the channel. 0 and the
// channel, 25205 when the internal name is in use, or the error of the data
// manager.
int16_t dfOpen(const std::string& file, const std::string& internal, uchar create, uchar closeothers,
               tqchan*& chan, uchar readonly = 0);
// The channel of an internal name (compared without regard to case); null
// when none is open under it.
tqchan* dfFind(const std::string& internal);
// The channel open on the same file as the path (by any path to it); null
// when none.
tqchan* dfFindfile(const std::string& file);
// Closes one data file (null: all of them); files not open are passed over.
// With onlyclosable, a file marked as one the user may not close stays
// open.
void dfClose(tqchan* chan, uchar onlyclosable = 0);
// Whether the user may close an open data file (every file may when it
// opens; a method can take that away). False for a file not open.
bool dfClosable(const tqchan* chan);
// Marks an open data file as one the user may close or not; false when it
// is not open.
bool dfSetclosable(const tqchan* chan, bool closable);
// Gives an open data file a new internal name: 25205 when another open
// file has that name (compared without regard to case), 25213 when the
// file is not open, else 0.
int16_t dfRename(const tqchan* chan, const std::string& internal);
// True when any data file is open.
bool dfAnyopen();
// Steps cursor to the next open data file in opening order (from the first
// when null); false and null at the end or when cursor is no open file.
bool dfNext(tqchan*& cursor);
// The internal name of an open data file; false (name empty) when the
// channel is not one of them.
bool dfName(const tqchan* chan, std::string& name);

// What the application shell does when a data file opens (first: no other
// one was open) and after one closes (last: none is left open), installed
// by it; null: nothing.
using dfopenedhook = void (*)(tqchan* chan, const std::string& file, bool first);
using dfclosedhook = void (*)(bool last);
void setdatafilehooks(dfopenedhook opened, dfclosedhook closed);

// Makes an open data file (or none) the current one of the running
// thread: the file classes of every open library bound to the one before
// follow it unless they are fixed, and so does the main file; then the
// hook is told (the data file browser marks its line). Nothing when it is
// current already.
void dfSetcurrent(tqchan* chan);
using dfcurrenthook = void (*)(tqchan* chan);
void setcurrentdatahook(dfcurrenthook hook);
