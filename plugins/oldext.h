#pragma once
// The host of old-style externals: bundles in the externals folder whose
// entry is a plain function ("main", or "sqlmain" for old-style DAMs) given
// a message, a kept 32-bit value and the program's jump table; the call
// records through which their callbacks find the call in progress (at most
// 50 nested on one stack), the external commands of methods, the atoms
// externals share, the block array, and the reference numbers that name
// fields, variables and the call's parameters.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"

class qbundle;
class sqctype;
class sqctype1;
class tqcSstack;
class strxxx;
class tqappfile;

// Kinds under which an external is entered.
enum : int16_t { kExtKindPlain = 0, kExtKindEvents = 1, kExtKindDesign = 2 };

// A command or function an external offers (its bundle's table
// "Externals.strings": lines "command <id> = <name>" and "function <id> =
// <name>(<parameters>)").
struct ExtCommand {
  bool function = false;
  int32_t id = 0;
  std::string name;  // upper case, without its parameters
};

// One installed external.
struct ExtListItem {
  std::string name;      // upper case
  std::string path;      // its bundle folder
  std::vector<ExtCommand> commands;
  std::unique_ptr<qbundle> bundle;
  void* entry = nullptr;
  int16_t kind = kExtKindPlain;
  int32_t kept = 0;
  bool loaded = false;
  bool extevcanc = false;  // asked for by the external (UnloadHandler)
  // The libraries whose methods loaded or called it since it was loaded: it
  // stays while one of them is open.
  std::vector<const tqappfile*> users;
  ~ExtListItem();
};

// The record of one call into an external.
struct ExtParmListRec {
  const uchar* data = nullptr;  // the calling line's parameter list
  int32_t length = 0;
  locptype loc;
  fldfnxn field;                // the line's field operand
  int16_t function = 0;
  ExtListItem* item = nullptr;
  sqctype* line = nullptr;
};

inline constexpr int kExtMaxNesting = 50;
// Codes an external answers: 1 not found or not loadable; 100 and above end
// the method with that code.
inline constexpr int32_t kExtNotFound = 1;
inline constexpr int32_t kExtFirstError = 100;

// The development environment's design-information calls (messages 3, 4
// and 5) to the external of a name, loaded already: the external reads or
// fills the design data block, which GetDesignPtr hands out while the call
// runs; function is the command or function the call is about (what
// GetPackageId answers). The external's result, kExtNotFound when it is
// not loaded.
int32_t callExtensionInfo(const locptype& loc, const strxxx& name, short message, void* data, int16_t function = 0);
// The common part: the call with a cleared record, entered as design kind.
int32_t callExtensionhandler(const locptype& loc, const strxxx& name, short message, int16_t function = 0);
// The design data block of the call in progress (null outside one).
void* extdesigndata();
// The library of loc closes (all: the program quits): the loaded externals
// but design ones are sent their unload message and let go, but for those
// another open library has used; with all, every loaded external goes. The
// event handlers' flag then says whether one is still loaded, and no
// external is left waiting to be unloaded after its call.
void closeExtcode(const locptype& loc, bool all);

// The trace of calls into externals: while component diagnostics are on,
// every message to an external but an event handler adds one line to the
// development environment's log, "  MODE=" and the message, "  EXTNAME="
// the external's name, "  FUNCNAME=" the command or function called (empty
// for none) and "  FILENAME=" its bundle's file name. The log sits above the
// plug-in host and installs its writer at start-up; without one nothing is
// written.
using extcalllogger = void (*)(const std::string& line);
extcalllogger setextcalllogger(extcalllogger logger);
void logexternalcall(int16_t mode, const ExtListItem& item, int16_t function);

namespace oldext {

// The externals of the externals folder of the program's folder (read on
// first use; a folder that is not there gives none).
std::vector<std::unique_ptr<ExtListItem>>& items();
// Reads the folder again (the loaded ones are unloaded first).
void rescan();
// Sends message to the external of that name (loading it when load is set
// and it is not loaded); the call's result, kExtNotFound when there is no
// such external or it cannot be loaded.
int32_t CallExtensionByName(const std::string& name, int16_t message, const locptype& loc, ExtParmListRec& record,
                            bool load, int16_t kind);
// Message 1 to the external that offers the command or function of that
// identifier (loading it first), with the identifier as the call's function
// number; kExtNotFound when none offers it or it cannot be loaded.
int32_t CallExtensionByID(int32_t id, bool function, const locptype& loc, ExtParmListRec& record);
// The command or function of a name (0: none) and the name of an
// identifier.
int32_t commandid(const std::string& name, bool function);
bool commandname(int32_t id, bool function, std::string& name);
// Shows an event record to every loaded event handler: the number that took
// it. Nothing loaded clears the event handlers' flag.
int32_t CallEventHandlers(const uint8_t* event, const locptype& loc);
// Message 2 to every loaded external of the kinds chosen, and their code
// released.
void unloadall(bool plain, bool events);
// Message 2 to every loaded design external, and its code released: 1, 0
// when one answered 0, or the first answer of kUnloadStops or more, which
// stops the round.
inline constexpr int32_t kUnloadStops = 100;
int32_t unload_extensions(const locptype& loc);
// Whether an event-handler external has been loaded (set by opcode 52).
bool eventhandlers();

// --- the call stack ---
bool push(tqcSstack* stack, const ExtParmListRec& record);
// A call of the method at loc while it sends a session command to an SQL
// external (the external's field calls find that method's fields), and its
// end.
void enterforsql(const locptype& loc);
void leaveforsql();
void pop(tqcSstack* stack);
// The call in progress on the running stack (null outside a call).
ExtParmListRec* current();
int depth(tqcSstack* stack);

// --- atoms ---
void newExtAtom(const strxxx& name, int32_t value);
int16_t getExtAtom(const strxxx& name, int32_t& value);
int16_t setExtAtom(const strxxx& name, int32_t value);
int16_t delExtAtom(const strxxx& name);

// --- reference numbers ---
// A field reference's number in a location: direct (group * 256 + field)
// when it can be, else minus the index of a new map entry (0 when the map
// is full: a number the externals cannot hold is never handed out).
int16_t xfref_set(fldfnxn& ref, const locptype& loc);
void xfref_get(int16_t number, fldfnxn& out, const locptype& loc);
// The reference of a number in the current call (follow: field-reference
// chains followed to their end).
void checkfldref(int16_t number, fldfnxn& out, bool follow);
void getparmval(int16_t number, fldval& value, int16_t code);
void putparmval(int16_t number, fldval& value);
// Tokenises a length-prefixed text of the platform set as parameter 0 of
// line, of the given kind, at loc or, without one, in the current call's
// location: 0, or the tokeniser's error; parameter 0 is left empty when
// the text does not tokenise or there is no location (kExtNotFound).
int16_t makesqs(const uchar* text, short kind, sqctype1& line, const locptype* loc);
// The entry of the external whose call is in progress (null outside one).
void* extroutineadd();
// Runs one method line in the current call's location on its stack: the
// command's code (kExtNotFound outside a call).
int32_t execsqc(sqctype& line);
// A notation name relative to the item a reference number names (with
// number 0, a name looked up in the location): false and an empty out when
// it does not resolve whole.
bool getnamedfnxn(const locptype& loc, int16_t number, const strxxx& name, fldfnxn& out);
// The name of a field with its library in front: for a field of a file
// class, the name of its library, the notation separator and the field's
// full name; for any other, or a library without a name, the full name
// alone (empty when the field cannot be named).
void getFullQualifiedName(fldfnxn ref, str255& out);
// Releases a map reference (other numbers are ignored).
void delmap(int16_t number);
// Live entries of the map.
int32_t mapcount();
// The externals host's start and stop: the field reference map is made
// (on first use too), and at the stop every entry left in it is freed with
// it, so that the numbers given out before name nothing afterwards.
void xtern_init();
void xtern_term();

}  // namespace oldext

// What the window layer tells externals of its open window instances
// (WindowObjInfo). It sits above the plug-in host and installs its answers
// at start-up; the built-in ones find no window.
struct ExtWindowField {
  fldfnxn data;               // what the field shows (none: empty)
  int16_t placement[4] = {};  // the field record's left, top, width, height
  int16_t kind = 0;           // the field's type
  int16_t font = 0, size = 0;
  int32_t window = 0;         // the window's unique number
};
class extwindowservice {
 public:
  virtual ~extwindowservice() = default;
  // The frontmost open window instance whose class is named cls (empty:
  // the frontmost of any) in a library named library (upper case; empty:
  // any library): the number of its class's fields. False when none.
  virtual bool fieldcount(const std::string& library, const std::string& cls, int16_t& count);
  // Of the same window, field number (above 1000: the field of that
  // ident). False when there is no such window or field.
  virtual bool field(const std::string& library, const std::string& cls, int16_t number, ExtWindowField& out);
};
extwindowservice* setextwindowservice(extwindowservice* service);
extwindowservice& extwindows();

// A growable array of fixed-size elements by 32-bit index (index 0 is never
// handed out; released indexes are reused, the most recent first).
class ExtArray {
 public:
  ExtArray(int16_t elementSize, int16_t perBlock);
  ~ExtArray();
  ExtArray(const ExtArray&) = delete;
  ExtArray& operator=(const ExtArray&) = delete;
  int32_t add(const void* element);
  void del(int32_t index);
  void* addressof(int32_t index) const;
  int16_t perBlock() const { return mPerBlock; }

 private:
  int16_t mSize;
  int16_t mPerBlock;
  int32_t mNext = 1;
  std::vector<uint8_t*> mBlocks;
  std::vector<int32_t> mFree;
};

// The jump table old-style externals are given.
void* const* oldexttable();
// Fills the table's list slots (plugins/oldextlst.cpp), its information
// slots (plugins/oldextinfo.cpp) and its command slots (oldextcmd.cpp).
void oldextfilllists(void** table);
void oldextfillinfo(void** table);
void oldextfillcommands(void** table);
