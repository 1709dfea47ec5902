#pragma once
// Event recipients and outgoing events: the list of named recipients (the
// program itself first, protected), the current recipient that the sending
// commands address, the recipient dialog's model, the commands 152 to 159
// and 170, the Finder operations (done as file operations where they are
// safe, else refused with 3318) and the database events of command 157,
// which use another copy of the program as a database server through its
// scripting object model.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/aedesc.h"
#include "platform/types.h"

class sqctype;
class tqcSstack;
struct locptype;

namespace recipients {

struct recipient {
  std::string name;     // the key: upper case without blanks
  std::string appname;  // the program's name as the bus gives it
  std::string address;  // its bus name
  uchar speller = 0;
  uchar self = 0;
};

// The list, first to last.
const std::vector<recipient>& list();
// Adds a recipient (a namesake is replaced, keeping its speller flag);
// true when the name was new.
bool add(const recipient& r);
// Makes the recipient of that name current; false when there is none.
bool setcurrent(const std::string& name);
void setselfcurrent();
// Adds a recipient for a bus name and makes it current.
void addcurrent(const std::string& busname, const std::string& program);
// Removes the recipient of that name (the program's own stays); false when
// there is none. When it was current, the next (else the previous) becomes
// current.
bool remove(const std::string& name);
// Takes the recipient whose bus name is this out of the list (after a quit
// was sent to it); the program's own stays.
void cut(const std::string& address);
// The current recipient's bus name (empty: none).
std::string currentname();
const recipient* current();
// The recipient the quit event of command 139 goes to: application name
// equal to the text trimmed, or name or upper-cased application name equal
// to the text upper-cased; its bus name, empty when none.
std::string findforquit(const std::string& text);

// The recipient dialog: the programs of this user on the bus, one line
// each ("name", a tab, the program's path), and the choice of a line.
std::vector<std::string> loadProcesses();
// The program of a line: its bus name when it still runs; empty otherwise.
std::string getProcessDesc(const std::string& line);
// Who chooses in the dialog: given the lines, answers the line chosen, or
// false for Cancel. Without a chooser the dialog's window is shown on a
// real display (app/recipdialog.h); with neither it answers Cancel.
using chooser = std::function<bool(const std::vector<std::string>& lines, std::string& chosen)>;
chooser setchooser(chooser c);
// Runs the dialog: 0 and the chosen bus name and program, or -128 when
// cancelled.
int16_t GetTargetAddress(std::string& busname, std::string& program);

// The upper-cased, blank-free form of a recipient name.
std::string keyname(const std::string& text);

}  // namespace recipients

namespace aevents {
int16_t initRecipients();
void termRecipients();
void installAeventCommands();
int16_t sqcAevent2Command(sqctype& line, const locptype& loc, tqcSstack* stack);
// The database events of command 157: 0 or an error.
int16_t SendDatabaseEvent(int32_t number, sqctype& line, const locptype& loc);
}  // namespace aevents
