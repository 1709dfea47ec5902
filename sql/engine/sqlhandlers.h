#pragma once
// The statement handlers the engine call interface dispatches to (call 3),
// and the open statements (cursors) they leave behind. Internal to the
// engine: callers use CallBackSQL (sqlengine.h).

#include <cstdint>
#include <memory>
#include <string>

#include "sql/engine/sqlengine.h"
#include "sql/engine/sqlexec.h"

class rdeftype;
class tqappfile;
class tqappfileStd;
class tqtrans;
class tqdbase;
struct fmtref;

namespace sqlexec {

// A statement's transaction: its own, deleted with it, or the group's open
// work (automatic commit off), which the group keeps.
struct sqltransrelease {
  bool shared = false;
  void operator()(tqtrans* t) const;
};
using sqltransptr = std::unique_ptr<tqtrans, sqltransrelease>;

// An open statement: the SELECT's query and its data manager transaction.
struct openstatement {
  openstatement();
  ~openstatement();
  sqltransptr trans;
  std::unique_ptr<SQLTransaction> query;
  sqlptr tree = 0;
  std::vector<uint32_t> texts;  // the column names handed out by call 10
  // The text of a statement whose compiled query is kept when it ends
  // (empty: the query goes), the group and the generation it was
  // compiled in.
  std::string keeptext;
  const sqlgroup* group = nullptr;
  uint64_t generation = 0;
};

// The statement a number names (null when none).
openstatement* statementof(uint32_t handle);
uint32_t registerstatement(std::unique_ptr<openstatement> s);
void endstatement(uint32_t handle);

// The bind area a number names (null when none).
sqlbinds* sqlbindsof(uint32_t number);

// The data file the current group is logged on to (null when none).
tqdbase* currentdbase();
// A new transaction of the current group's client; with automatic commit
// off the group's open work, begun when none is open.
sqltransptr newtrans();
// Ends a writing transaction: commits when err is 0 (flushing when the
// group says so), else rolls back; the first error. The open work is not
// ended by a statement that succeeds, and is thrown away whole by one that
// fails: no statement can be taken back alone.
int16_t endtrans(tqtrans* tr, int16_t err);

int16_t DoSQLStatement(statementInfo& info);
int16_t DoSQLSelect(statementInfo& info, uchar sortall);
int16_t DoSQLInsert(statementInfo& info);
// The result columns INSERT ... SELECT has read straight from their items
// in the source records since start-up, rather than evaluated.
uint64_t directcolumnreads();
// The records INSERT ... SELECT has built as their items in one pass so far.
uint64_t directrecords();
// The records INSERT ... SELECT has taken as the items of their source
// records as they lie so far.
uint64_t copiedrecords();
// Of those, the records taken on their bytes as the source's scan stepped
// over them, never read into its row.
uint64_t handedrecords();
int16_t DoSQLUpdate(statementInfo& info);
int16_t DoSQLUpdatePosn(statementInfo& info);
int16_t DoSQLDelete(statementInfo& info);
// The records DELETE statements that succeeded have had their walks delete
// where they stood, never made rows, so far.
uint64_t sweptrecords();
// The records walks of COUNT(*) queries have counted themselves, in queries
// that succeeded (SQLTransaction::tallyrecords).
uint64_t talliedrecords();
// Library mode (no data file): the tables are the file classes of the
// library the statement runs in (tablelibrary, null: none) and of the other
// open libraries. findclass finds the class a table's SQL name names: a
// name whose prefix (up to its last ".") is the name of an open library, a
// class of that library; any other, a class of lib by the name's last part.
// fileclassof answers the file class (an empty reference for none or for a
// class of another kind); classdef a copy of a class's definition (null
// when it cannot be read).
tqappfileStd* tablelibrary();
bool findclass(tqappfileStd* lib, const std::string& name, fmtref& cls, short& type);  // type: the class type (fmtty)
fmtref fileclassof(tqappfileStd* lib, const std::string& name);
std::unique_ptr<rdeftype> classdef(const fmtref& cls);
// The reorganisation of a file class's data (the class's slot of the
// current data file) after CREATE INDEX or DROP INDEX changed the class in
// library mode: a command queued on the global method stack, which the
// development environment makes (ide/sqlreorgsvc.cpp). Without one nothing
// is queued. Answers the one installed before.
using sqlclassreorgproc = void (*)(tqappfile* library, int32_t cls);
sqlclassreorgproc setsqlclassreorg(sqlclassreorgproc proc);

int16_t DoSQLCreateTable(statementInfo& info);
int16_t DoSQLAlterTable(statementInfo& info);
int16_t DoSQLCreateIndex(statementInfo& info);
int16_t DoSQLDropIndex(statementInfo& info);
int16_t DoSQLDropTable(statementInfo& info);
int16_t DoSQLExecuteProcedure(statementInfo& info);

}  // namespace sqlexec
