#pragma once
// The built-in SQL engine's one door: CallBackSQL(call, record), calls 0 to
// 17, with the records they read and write, the thread's error status, the
// current SQL group (a data file the engine is logged on to) and the
// numbered objects the records name.
//
// Records cross into separately built modules, so their layouts are fixed:
// little-endian, 2-byte alignment, and 4-byte references. A reference is a
// 32-bit number, never an address: a parse tree node (parsemem.h), an open
// statement, a bind area, a row's values, a text or a catalogue node is
// named by the number sqlhandles gives it, and resolved by the functions
// below. Number 0 is none.
//
// Results: 0 success, 101 with the text of the data manager's last error,
// other numbers message strings 8700 to 8999 (resources/sqlengine.txt); the
// calls that set the error status answer 0 or -1 and leave the code in the
// thread's status (call 7 reads it).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/value/fldval.h"
#include "sql/engine/parsemem.h"

class tqchan;
class tqclient;
class tqdbase;
class tqtrans;

// --- engine calls ---
enum : short {
  kSqlDispMem = 0, kSqlGetTables = 1, kSqlGetColumns = 2, kSqlStatement = 3, kSqlFetchFirst = 4,
  kSqlFetchNext = 5, kSqlEndStatement = 6, kSqlGetErr = 7, kSqlSetErr = 8, kSqlColCount = 9, kSqlColInfo = 10,
  kSqlGetKeys = 11, kSqlNothing = 12, kSqlLogon = 13, kSqlLogoff = 14, kSqlUnsupported1 = 15,
  kSqlUnsupported2 = 16, kSqlDispParseMem = 17,
};

// --- codes ---
inline constexpr int16_t kSqlErrText = 101;        // the data manager's text (errstring)
inline constexpr int16_t kSqlNoMemory = 1109;
inline constexpr int16_t kSqlNoRow = 22;
inline constexpr int16_t kSqlNoError = 8800;       // the text shown for code 0
inline constexpr int16_t kSqlNotSupported = 8851;
inline constexpr int16_t kSqlNoGroup = 8853;
inline constexpr int16_t kSqlWorkOpen = 8926;      // another session's open work holds the data file

#pragma pack(push, 2)
// Call 0.
struct sqlDispMemRecord {
  int16_t what = 0;  // 1, 2, 4: that block list of the thread; 3: the current parse memory list
};
// Call 3.
struct statementInfo {
  uint32_t tree = 0;        // the statement's SQL_STMT
  int32_t rows = 0;         // out: rows affected
  uint32_t handle = 0;      // out: the open statement of a SELECT; in: the cursor of WHERE CURRENT OF
  uint32_t zemraDA = 0;     // in: the bind area (sqlbinds) of the statement
  int32_t procResult = 0;   // out: the procedure result
};
// Calls 4 and 5.
struct sqlFetchRecord {
  uint32_t handle = 0;      // the statement
  uint8_t endOfData = 0;    // out: 1 when no row was left
  uint8_t pad = 0;
  uint32_t sqlda = 0;       // in: the sqlrowvars that receives the row
};
// Call 7.
struct sqlErrRecord {
  uint32_t text = 0;        // out: the error text (a text number, valid until the status changes)
  int16_t code = 0;         // out
};
// Call 8.
struct sqlSetErrRecord {
  int16_t code = 0;
};
// Call 9.
struct sqlColCountRecord {
  uint32_t handle = 0;
  int16_t count = 0;        // out
};
// Call 10.
struct ResultColCall {
  uint32_t name = 0;        // out: the column's name (a text number)
  int32_t type = 0;         // in: the column number from 1; out: the data type
  int32_t length = 0;       // out
  int32_t subtype = 0;      // out: subtype or decimals
  int16_t nulls = 0;        // out: 1 for a plain column whose field allows an empty value
  uint32_t handle = 0;      // in: the statement
  uint32_t tree = 0;        // in: its SQL_STMT
};
// Call 1.
struct sqlTablesRecord {
  uint32_t first = 0;       // out: the first table node
};
// Call 2.
struct sqlColumnsRecord {
  char table[256] = {};     // in: the table's name
  uint32_t first = 0;       // out: the first column node
};
// Call 11.
struct sqlKeysRecord {
  char table[128] = {};     // in
  uint8_t which = 2;        // in: 0 unique indexes only, 1 non-unique only, other all
  uint8_t pad = 0;
  uint32_t first = 0;       // out: the first key node
};
#pragma pack(pop)
static_assert(sizeof(statementInfo) == 20 && sizeof(sqlFetchRecord) == 10 && sizeof(ResultColCall) == 26 &&
              sizeof(sqlColumnsRecord) == 260 && sizeof(sqlKeysRecord) == 134);

// Catalogue node sizes and offsets (all begin with the next node's number).
//   table 260: 4 name (length byte, up to 255 characters)
//   column 532: 4 name; 260 type (2); 262 length (4); 266 subtype (4);
//     270 nulls allowed; 271 indexed; 272 description
//   key 262: 4 column name (NUL-terminated, 128); 132 index name (128);
//     260 position in the index from 1 (2)
inline constexpr int32_t kSqlTableNode = 260, kSqlColumnNode = 532, kSqlKeyNode = 262;

// The engine's one entry: the record's layout by call (above); the record
// of call 6 is the statement number itself, of call 13 a NUL-terminated
// name, of call 17 a parse memory list.
short CallBackSQL(short call, void* record);

// --- objects named by number ---
// A bind area (the ZemraDA of a statement): its values; the bind markers
// of a statement take them in the order the markers are written.
struct sqlbinds {
  std::vector<fldval> vars;
};
// Receives a fetched row: for each result column the address of its value
// in the current row, valid until the next fetch or the statement's end.
struct sqlrowvars {
  std::vector<fldval*> vars;
};
uint32_t sqlregister(sqlbinds* b);
uint32_t sqlregister(sqlrowvars* v);
void sqlunregister(uint32_t number);
// A text number's characters ("" for none).
const char* sqlhandletext(uint32_t number);
// The bytes of a catalogue node (null for none).
const uint8_t* sqlcatnode(uint32_t number);

// --- the current SQL group ---
// A data file the engine is logged on to (by call 13) and its tables: the
// slots of the file.
struct sqlgroup {
  sqlgroup();
  ~sqlgroup();
  sqlgroup(const sqlgroup&) = delete;
  sqlgroup& operator=(const sqlgroup&) = delete;
  std::string channelname;  // the working channel's name: positioned updates name it as their cursor
  tqclient* client = nullptr;
  tqchan* chan = nullptr;
  uchar flush = 0;          // commits flush the data file to disk (so do they when the stack's flush setting is on)
  uchar multiuser = 1;      // the data file is opened for several users (0: this program's alone)
  // Automatic commit: 1 (and 2) each statement commits when it ends; 0 the
  // statements share one transaction, the open work, until a commit or a
  // rollback ends it.
  uchar autocommit = 1;
  std::unique_ptr<tqtrans> work;  // the open work while automatic commit is off (null: none yet)
};
// Makes a group current (null: none, every call answers 8853).
void sqlsetgroup(sqlgroup* g);
sqlgroup* sqlcurrentgroup();
// Sets the current group's automatic commit mode (0 off, 1 or 2 on);
// turning it on commits the open work first: 0 or the commit's error.
int16_t sqlsetautocommit(uchar mode);
// Ends the current group's open work, writing it (commit) or throwing it
// away (rollback): 0 or the error. Nothing is open: 0.
int16_t sqlendwork(bool write);

// --- the engine's variables of a thread ---
struct threadSQLvars {
  static threadSQLvars& current();
  void seterror(int16_t code, int32_t pos = -1) {
    errcode = code;
    errpos = pos;
  }
  // Frees block list 1, 2 or 4.
  void DoDispMem(int16_t list);
  int16_t errcode = 0;
  int32_t errpos = -1;        // the statement offset the error was found at (-1: none)
  std::string errtext;
  std::vector<std::string> errparts;  // the texts of the message's "$" places, in order
  std::string servertable;    // the table name of the last CREATE TABLE
  int32_t procresult = 0;
  uint32_t errtextnumber = 0; // call 7's text
  std::vector<uint32_t> lists[5];  // catalogue nodes of lists 1, 2 and 4
};

// Clears the calling thread's error status: its code 0 and no place in
// the statement; the text stays until the next error replaces it.
void DoClearErrStatus();

// The message text of a code (resources/sqlengine.txt; a generic text for
// codes without one), its "$" places filled with parts in turn.
std::string sqlmessage(int16_t code, const std::vector<std::string>& parts = {});
