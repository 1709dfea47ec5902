#pragma once
// Variable and field name lookup: what a name in calculation text means at
// the place where the text belongs, and the reverse (the name, type and
// initial value of a reference), the names offered to the developer, and
// the creation of local variables.
//
// A lookup gives a field reference (fldfnxn): a location, a file number
// that says which table the field number indexes, and the field number.
//
//   file number   table                               field numbers
//   100           hash variables                      1-60 numbered (#1 .. #60), then by name
//   101-116       numbered hash variable with (fn - 101) decimal places (#nDm)
//   124           numbered hash variable as a floating number (#nF)
//   119           event parameters                    1-99
//   120           fields of the current class when it is a file class
//   121           class variables                     per class
//   122           quoted words of field lists         (not looked up by name here)
//   123           constants                           1-1767, then the library's
//   125           task variables                      per task class
//   126           instance variables                  per class
//   127           local variables                     per method
//   1-99, 256 ..  the fields of that file class of the library
//
// A simple name is searched in the scopes local, instance, class, the
// current class's file class fields, task, event parameters, the file
// class found last, every other file class of the library, and last the
// constants. Instance, class and task variables are also searched in
// superclasses, at most 10 classes up the chain.
//
// These are the data manager client's lookups; they live in the namespace
// tqclientnames beside the client object (data/client.h). The functions
// the value layer asks through core/iface/clientsvc.h are answered by the
// service that namesclientservice() gives.

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

class fldfnxn;
class fldval;
class lsttype;
class rdeftype;
class clientservice;
class dmcservice;
struct finfotype;
struct locptype;

// Errors of variable names and tables.
inline constexpr int16_t kErrBadVariableName = 1546;
inline constexpr int16_t kErrLocalTableFull = 2867;
inline constexpr int16_t kErrVariableTableFull = 2868;

// The most variables one table holds.
inline constexpr short kMaxVariables = 400;
// The most classes a walk up the superclass chain visits (the location's
// own class included).
inline constexpr int kSuperclassWalkLimit = 10;
// The numbered hash variables run from 1 to this.
inline constexpr short kNumberedHashLast = 60;
// The built-in constants run from 1 to this; the library's follow.
inline constexpr short kBuiltinConstantLast = 1767;
// The event parameters run from 1 to this.
inline constexpr short kEventParameterLast = 99;
// The resource of the first event parameter's "name:description" text is
// this plus 1.
inline constexpr int32_t kEventParameterTextBase = 29100;
// The text of a reference that names nothing.
inline constexpr const char* kUnknownName = "#???";
// The longest a created text variable may be.
inline constexpr int32_t kAutoTextLength = 100000000;

// While set, a name beginning "%" that is found nowhere creates a local
// variable of that name in the running method ("%%" a text variable).
// Only touched by the stack that holds the execution turn (see threadCritical).
extern uchar gDMRcanAutoCreateTempVariable;
// While set, file names written by getname are not passed through the
// notation name check. Only touched by the stack that holds the execution
// turn (see threadCritical).
extern uchar gDMRnoGoodCheck;

namespace tqclientnames {

// --- finding names ---

// Finds a simple name (a variable, a field, a "file.field" pair, a hash
// variable form or a constant) at loc and sets ref; false (ref cleared)
// when not found. wantList asks for a list type when a "%" local is
// created; classItem lets a file class name stand for the class itself
// (answered only once notation items exist).
bool findsimplename(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar wantList, uchar classItem);
// A task variable of that name of the location's task (a live task
// instance first, else the class that holds its task variables, and up its
// superclasses); ref is set at the task's location.
bool findtaskvar(const locptype& loc, const strxxx& name, fldfnxn& ref);
// The numbered forms of hash variable names ("#n", "#nF", "#nDm"), read in
// a name already in upper case: fn the form's file number and xn the
// variable's number n (1 to 60); false for every other name.
bool hashname(const strxxx& upper, int32_t& fn, short& xn);
// findsimplename, else the name read as a notation path; ref cleared when
// neither finds it.
bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar wantList);
// Name completion: the next name after ref that equals (exact set) or
// begins with pattern; false at the end.
bool nextsimplename(const locptype& loc, const strxxx& pattern, fldfnxn& ref, uchar exact);
bool nextname(const locptype& loc, const strxxx& pattern, fldfnxn& ref, uchar exact);
// Name lookups of SQL text: file classes and their fields only (no
// variables), among the file classes open in the main method stack. False
// (reference cleared, file number 0) when not found.
bool findfilenameSQL(const locptype& loc, const strxxx& name, int32_t& fileNumber);
bool findsimplenameSQL(const locptype& loc, const strxxx& name, fldfnxn& reference);
bool nextsimplenameSQL(const locptype& loc, const strxxx& name, fldfnxn& reference, uchar exact);
// The file number of the open file class of that name in the location's
// library (internal files are never matched); false and 0 when none.
bool findfilename(const locptype& loc, const strxxx& name, int32_t& fileno);
// The same; owner receives the location the number belongs to.
bool findfilename(const locptype& loc, const strxxx& name, locptype& owner, int32_t& fileno);
// The name of the open file class fileno, empty when none.
void getfilename(const locptype& loc, int32_t fileno, strxxx& name);
// True for a non-empty text of name characters, "#" and "%".
bool canBeFieldName(const strxxx& name);

// --- tables and references ---

// The table behind a file number (100 to 117 and 124 all give the hash
// table). owned tells the caller to delete it; nocase, when given, receives
// whether its names are compared without regard to case. False when none.
bool gettokenffmt(const locptype& loc, int32_t fileno, rdeftype*& def, uchar& owned, uchar* nocase);
// The text of a reference: "#???" for one whose table or name is missing,
// empty for field number 0. withFile puts the file class name and the
// separator in front (when the file has a name); fullItem asks a notation
// item's full name.
bool getname(fldfnxn& ref, uchar withFile, uchar fullItem, strxxx& name);
// The type information of a reference; the class name (when asked) for
// object and object-reference types and for lists and rows of variables.
bool getfinfo(fldfnxn& ref, finfotype& info, strxxx* classname, uchar flags);
// The initial value calculation of a reference's field, else an empty
// calculation value (type 34).
void getinitval(fldfnxn& ref, fldval& value);
// True when the reference's table exists and its field number is 0 or
// within the table.
bool isvalid(fldfnxn& ref);

// --- lists of names ---

// Adds to list (one character column; a second with descriptions) the
// visible names that begin with prefix, for one file number or all (0),
// with or without event parameters, sorted or in table order.
void listnames(lsttype* list, const locptype& loc, strxxx& prefix, int32_t fileno, uchar ignorecase,
               uchar withEvents, uchar sorted);
// Adds the names of one table; a non-empty filename goes in front of each
// name with the separator.
void listnames(lsttype* list, strxxx& prefix, rdeftype* def, uchar ignorecase, uchar withDescriptions, uchar sorted,
               strxxx* filename);

// --- creating variables ---

// Adds or updates a variable of table fileno (121, 125, 126 or 127) at loc:
// its name, type information, preferred field number and whether it is a
// parameter. Gives its field number and whether its stored name changed.
// 0 or 1546 (bad name), 2867 (local table full), 2868 (other table full).
int16_t addlocvar(const locptype& loc, int32_t fileno, short preferred, uchar isParameter, strxxx& name,
                  finfotype& info, short& fieldno, uchar& renamed);
// Whether name can be the name of a new variable of table fileno at loc,
// as addlocvar checks it (blanks count as underscores); false answers 1546.
bool validvarname(const locptype& loc, int32_t fileno, const strxxx& name);

}  // namespace tqclientnames

// The client service that answers the value layer's questions
// (core/iface/clientsvc.h) from these lookups and the token examination
// (engine/calc/tokens.h); install it with setclientservice.
clientservice* namesclientservice();
// The data manager client's service (core/iface/dmc.h): definitions, names, types,
// values and chains of variables and declared file classes from the
// variable tables (data/vartables.h), and tokenising through the tokeniser;
// install it with setdmcservice.
dmcservice* namesdmcservice();
