#pragma once
// The ways libraries get opened other than by the start-up sequence: the
// library commands of methods (open, prompt for, create, close), the queue
// of libraries handed to the program before it is ready and the command
// that opens them once start-up is done, save all, and cycling the class
// windows.

#include <cstdint>

#include "platform/types.h"

class qappn;
class str255;
class strxxx;
class sqctype;
struct locptype;
class tqcSstack;

// Set once the queue has been worked off; libraries queued later open at once.
// The main stack's first-libraries command sets it; the main thread reads it.
extern uchar firstappndone;
// A conversion option of the open-library commands, set for the time of
// one command by the stack that holds the execution turn: the conversion
// questions are not asked (option 4: the answer is yes).
extern uchar gDisableConversionPrompts;

// Opens the head of the queue (with its start-up task) and schedules itself
// again; with the queue empty sets firstappndone and queues event 50.
int16_t doFirstappn(qappn& app);
// The library commands 46, 56, 425 and 426 (installed in the dispatch table).
int16_t sqcAppnShell(sqctype& line, const locptype& loc, tqcSstack* stack);
// Stores every altered class of every open library.
int16_t doSaveall(qappn& app);
// Brings the next class design or method window behind the top window to
// the front, sending the top window to the back when it is one itself
// (previous: the hindmost such window comes to the front instead); nothing
// without one. 0.
int16_t doCyclefmt(uchar previous);
// The number of records waiting in the queue.
int32_t queuedapps();
// The number of queued libraries that failed to open, or whose start-up
// task could not be looked for, read or run, or whose user could not log on
// (each was reported).
int32_t failedqueuedapps();
// The conversion question: without asking yes while the questions are
// disabled; else the text of message with the file's full name in place of
// "$" (cut at its start behind "..." so that the text stays within 255
// characters), asked no/yes, and for 508 a yes asked again with 507.
bool askconvert(short message, const strxxx& fullname);
void convertquestion(short message, const strxxx& fullname, str255& text);
// The file layer's form of it (installed by the application object).
bool canconvertprompt(short message);
