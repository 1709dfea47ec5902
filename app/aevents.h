#pragma once
// Events between programs: the event layer's set-up over the session bus
// door (platform/busdoor.h), the events the program accepts (open
// application, open and print documents, reopen, quit; get data, set data
// and do script; the scripting object model's events), the acceptance
// flags, the method commands that send events and switch acceptance, and
// the conversions between field values and event data.

#include <cstdint>
#include <string>

#include "platform/aedesc.h"
#include "platform/busdoor.h"
#include "platform/types.h"

class fldfnxn;
class fldval;
class sqctype;
class tqappfile;
struct locptype;

namespace aevents {

// The platform offers events (the door opened; start-up and end, main thread).
extern uchar appleeventsok;
// Open application, open and print documents and quit are accepted: set
// when the first library opens, by command 150, cleared by 149 with its
// option (commands and notation on the turn's stack; the main loop runs the
// door's calls that read it). Off before the first library opens.
extern uchar coreeventsok;
// Get data, set data and do script are accepted: off until command 150 or
// the modes attribute turns them on (set off when the first library opens;
// touched as coreeventsok is).
extern uchar scripteventsok;

// Start-up: opens the door on the session bus (only when
// DBUS_SESSION_BUS_ADDRESS is set) and installs the command groups. 0, or
// 1109 without memory; a missing bus leaves the program without events.
int16_t initAppleEvents();
// The end: the door closes, the recipients go.
void AppleEventTerm();
// Runs the calls the door queued (the main loop, between pieces of work);
// true when any ran.
bool pump();
// The door (open or not).
busdoor& door();

// The event table: runs one event as the program's handlers do and fills
// the reply; the platform result.
int16_t dispatch(const aeevent& event, aereply& reply);
// Sends an event to a bus name (the program's own runs at once, with
// candoscript raised); timeout in milliseconds.
int16_t sendto(const std::string& target, const aeevent& event, aereply& reply, int timeoutms);

// The library opened (first: into an empty list) and closing.
void libraryopened(tqappfile* lib, bool first);
void libraryclosing(tqappfile* lib);

// The location of the default library (no class, method or instance),
// where every event finds its fields and variables.
locptype defaultloc();
// A value's characters in the platform's character set.
std::string platformtext(fldval& v);
// Item k (0 the event) of a sending command's parameter list, as text.
std::string itemtext(sqctype& line, const locptype& loc, short k);

// The named-cell specifier of a field or variable name (platform text).
aedesc cellspecifier(const std::string& name);
// A named-cell specifier's field or variable in the default library: 0
// and ref set when found; non-zero otherwise.
int16_t unpackobject(const locptype& loc, const aedesc& specifier, fldfnxn& ref);

// Field values and event data. A picture travels as "PICT" (the program's
// picture bytes), a list as text (cells joined by tab, lines ended by
// return), anything else as text in the platform's character set.
// short form: at most 255 bytes of text, 20 lines of a list.
int16_t fnxntohan(fldfnxn& ref, uchar shortform, std::string& data, uchar& picture, fldval* value);
// Stores a block into a field: a block of the wrong kind (a picture for a
// field that is not one, text for a picture field) empties the field.
int16_t hantofnxn(const std::string& data, uchar picture, fldfnxn& ref);
// The value of a descriptor ("PICT" a picture, else text).
void desctovalue(const aedesc& d, fldval& value);
int16_t fnxntoaevent(fldfnxn& ref, aedesc& desc, fldval* value);
int16_t aeventtofnxn(const aedesc* desc, fldfnxn& ref);

// Brings the program's front window before other programs' windows (the
// platform's front process): open application, documents opened.
void bringtofront();

// Results the commands use.
inline constexpr int16_t kErrBadTarget = 1275;
inline constexpr int16_t kErrBadEvent = 3300;
inline constexpr int16_t kErrTooFewParms = 3301;

}  // namespace aevents
