#pragma once
// Attribute numbers and attribute tables. The program never stores or
// compares attribute names: every attribute and method of the notation has a
// number, and its name and description are the resource text 26000 + number
// in the form name:description. An item class declares the numbers its
// objects answer in an attribute table:
//
//   [0]            the count (0 until the table is first counted)
//   [1 .. count]   the attribute numbers, each once
//   [count + 1]    0, the terminator
//
// Every table of an item class starts with the 45 common numbers (answered
// by every item), followed by the class's own numbers. The program's tables
// are counted and sorted by name in place once in the process, each at the
// first item or search that needs it (or all at once by initialise()), on
// any thread; after that they are only read, so findatt can search them by
// halving.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/types.h"

class bsfldval;
class fldval;
class qlist;
class strxxx;

class tqappfile;

namespace attnums {

// The number of common attributes, and the highest number of the common
// range (60 and above are class attributes).
inline constexpr short kCommonCount = 45;
inline constexpr short kLastCommon = 59;
// The largest attribute number the program knows.
inline constexpr short kLargestAnum = 1178;
// The first resource number of the attribute texts.
inline constexpr int32_t kAnumTextBase = 26000;

// The common attributes and group methods (each one's name and description
// are the resource text 26000 + number). The operations asked of an
// attribute are numbered as its common attributes are: 0 reads it, kAssign
// assigns it, kCanAssign and kCanDo ask whether it can be assigned or run.
// Attribute 0 asks an item for itself: its value, or for an object a
// reference to the same item.
inline constexpr short kOwnValue = 0;
inline constexpr short kName = 1;
inline constexpr short kDesc = 2;
inline constexpr short kFullname = 3;
inline constexpr short kType = 4;
inline constexpr short kSubtype = 5;
inline constexpr short kLength = 6;
inline constexpr short kMinparms = 7;
inline constexpr short kMaxparms = 8;
inline constexpr short kAssign = 9;
inline constexpr short kCanAssign = 10;
inline constexpr short kCanDo = 11;
inline constexpr short kCanOmit = 12;
inline constexpr short kRef = 13;
inline constexpr short kAttCount = 14;
inline constexpr short kAttAt = 15;
inline constexpr short kItself = 17;
inline constexpr short kCmethod = 18;
inline constexpr short kContainer = 19;
inline constexpr short kCclass = 20;
inline constexpr short kClib = 21;
inline constexpr short kCfile = 22;
inline constexpr short kCwind = 23;
inline constexpr short kGroup = 24;  // the group the object is a member of
inline constexpr short kIdent = 25;
inline constexpr short kBuiltin = 26;
inline constexpr short kAttribs = 27;
inline constexpr short kCinst = 28;
inline constexpr short kInherited = 31;
inline constexpr short kFindname = 40;
inline constexpr short kFindident = 41;
inline constexpr short kFirst = 42;
inline constexpr short kAdd = 44;
inline constexpr short kAddbefore = 45;
inline constexpr short kAddafter = 46;
inline constexpr short kNext = 47;
inline constexpr short kRemove = 49;
inline constexpr short kMakelist = 50;
inline constexpr short kAppendlist = 51;
inline constexpr short kInsertlist = 52;
inline constexpr short kCount = 53;
inline constexpr short kSendall = 54;
inline constexpr short kInsertlines = 55;
inline constexpr short kDeletelines = 56;
inline constexpr short kSendallref = 57;
// Attributes of many item classes.
inline constexpr short kHeight = 403;
inline constexpr short kWidth = 404;

// The tasks the root names: the thread's current task, the active task and
// the built-in task. Each is the item of whichever task it is when a path
// runs, so a chain through one is never kept, and the item stands for the
// task itself.
inline constexpr short kCurrentTask = 79;
inline constexpr short kActiveTask = 80;
inline constexpr short kBuiltinTask = 83;
inline constexpr bool isroottask(short anum) { return anum == kCurrentTask || anum == kActiveTask || anum == kBuiltinTask; }

// The common numbers in their stored order.
extern const short kCommonAnums[kCommonCount];
// An attribute table of an item class: the count slot, the common
// numbers, the class's own numbers and the terminator (kept by the caller,
// usually in a function-local static).
std::vector<short> classtable(std::initializer_list<short> own);

// The item base's own tables (count slot, numbers, terminator). Each is
// counted and sorted once, by the first ensureCounted or findatt of it (or
// by initialise()), then only read, by any thread.
extern short attnum0[];            // the common table
extern short attnumObjsextra[];    // common + 55, 56
extern short attnumReportpos[];    // common + the report position numbers
extern short attnumReporttotal[];  // common + the report total numbers
extern short attnumHistory[];      // common + 620
extern short attnumAppfile[];      // common + a library's class groups
extern short attnumDatafile[];     // common + whether the user may close the data file
extern short attnumall0[];         // every attribute an object reached through a context attribute may answer

// The table for an item made with an attribute number and no table.
short* getanumattnum(short anum);

// Sorts the entries up to the terminator by name ignoring case (equal
// names keep their stored order), then writes their count into slot 0.
// For a table of the caller's own; the program's tables are sorted by
// ensureCounted at their first use.
void countAndSortAnums(short* table);
// Fills the table of an item class (room for the count slot, the common
// numbers, its own count numbers and the closing 0): the common numbers,
// then its own, then counts and sorts it.
void filltable(short* table, const short* own, int count);
// A new table of that form for the given numbers, built and never freed:
// for an item class's table that items of every thread read.
short* newtable(const short* own, int count);
// Makes sure the table is counted and sorted (waiting while another thread
// sorts it): one of the program's tables, an item class's (which every
// thread sees) or the caller's own is sorted once, under a lock, its count
// written last, so that a thread which finds it counted finds it sorted.
void ensureCounted(short* table);
// Once the localised texts are available: counts and sorts every table of
// the program (the ones above and the root's) not sorted yet, for a tool
// that reads them all; later calls, from any thread, do nothing more.
void initialise();

// The number of entries of a counted table (0 when never counted).
inline short tablecount(const short* table) { return table ? table[0] : 0; }

// The name of attribute n: the resource text up to its first colon (the
// whole text when it has none or begins with one). Empty when missing.
void getanumtext(short n, strxxx& name);
// The description of attribute n: the text after the first colon (the whole
// text when it has none), every "~" replaced by the parameter separator.
void getanumdesc(short n, strxxx& desc);
inline void getdescstr(short n, strxxx& desc) { getanumdesc(n, desc); }

// The attribute number whose name equals the text (case ignored) in a
// counted and sorted table; 0 when none, when the text is empty or when it
// does not begin with "$".
short findatt(uchar cset, const uchar* text, int32_t len, const short* table);
short findatt(fldval& name, const short* table);
short findatt(bsfldval& name, const short* table);

// A new empty one-column list of character values in names, for the
// lists of names the property editors offer; false when none can be made,
// and then names is nil and list an empty list.
bool newnamelist(qlist& names, fldval& list);
// Adds a name as the last line of names; false when no line can be added.
bool addname(qlist& names, const strxxx& name);

// A one-column list of the names of the predefined constants first ..
// last, in number order, leaving out constants without a name (for the
// property editors of attributes whose value is one of a range of
// constants). An empty list when no list can be made.
void doPropList(fldval& list, short first, short last);
// A one-column list of the names given, in their order.
void doPropListNames(fldval& list, const std::vector<std::string>& names);
// A one-column list of the names of the classes of a kind (class type) in
// a library, in the library's order; an empty list when lib is not an open
// library. kind2 (not 0): classes of that type are listed too; leaveout
// (not 0): that class is left out.
void doPropList(fldval& list, tqappfile* lib, short kind, short kind2 = 0, int32_t leaveout = 0);
// A one-column list of the names of the open libraries that stand before
// lib in the list of open libraries (every one when lib is not open).
void doPropListLibsBefore(fldval& list, const tqappfile* lib);
// The choices for the class of a row or list variable of kind fn (121, 125,
// 126 or 127) in lib: an empty first line, then the schema, table and query
// classes of lib by name and of every other open library by full name. For
// another kind or without a library, the empty line alone.
inline constexpr short kSqlSchemaClass = 9;
inline constexpr short kSqlTableClass = 10;
inline constexpr short kSqlQueryClass = 12;
void doPropListSqlClasses(fldval& list, tqappfile* lib, int32_t fn);
// The choices for the subtype of a value of data type type: the constants
// of the character, number, integer or date subtypes, the SQL classes of
// doPropListSqlClasses for lists and rows, an empty object value for
// objects, and an empty list for any other type.
void doPropListSubtypes(fldval& list, int32_t type, tqappfile* lib, int32_t fn);

}  // namespace attnums
