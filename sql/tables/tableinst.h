#pragma once
// Table instances: the instance a list or row carries when it is defined
// from a schema, query or table class. It keeps which SQL class and server
// tables its columns stand for, builds SQL text from them (select, insert,
// update, where and create names and whole statements, values always as
// bind references), and runs that text through its SQL session object:
// select, fetch, single-row insert, update and delete, and the work of a
// smart list, which sends exactly the lines its history marks changed.

#include <functional>
#include <cstdint>
#include <memory>
#include <string>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "library/fmtref.h"
#include "library/instance.h"

class QRYschemaList;
class crbtype;
class lsttype;
class objectinst;
class rdeftype;
class schemafmt;
class smlsttype;
class tqappfile;
class tqitemref;
class valpasstype;

// The table flags of a list column that a table instance reads.
inline constexpr int32_t kTflSchemaLine = 0xFFFF;    // schema list line of the column's schema
inline constexpr int32_t kTflPrimaryKey = 0x10000;
inline constexpr int32_t kTflNoInsert = 0x20000;
inline constexpr int32_t kTflNoUpdate = 0x40000;
inline constexpr int32_t kTflCalculated = 0x80000;   // the server column name holds a calculation
inline constexpr int32_t kTflSequence = 0x100000;
inline constexpr int32_t kTflNoWhere = 0x200000;
inline constexpr int32_t kTflCalculatedColumn = 0x2E0000;

// Results of a fetch.
inline constexpr short kFetchResultMore = 800;
inline constexpr short kFetchResultEnd = 801;
inline constexpr short kFetchResultError = 802;

// Kinds of operation an error report names.
inline constexpr short kSqlOpSelect = 1;
inline constexpr short kSqlOpFetch = 2;
inline constexpr short kSqlOpInsert = 3;
inline constexpr short kSqlOpUpdate = 4;
inline constexpr short kSqlOpDelete = 5;
inline constexpr short kSqlOpGeneral = 6;

// Errors (texts in resources/core/tableinst.txt).
inline constexpr int16_t kErrNotTableInstance = 1061;
inline constexpr int16_t kErrNoSqlSession = 14252;
inline constexpr int16_t kErrSqlNotLoggedOn = 14254;

class tableinst : public appinst {
 public:
  // An instance for list of the table class cls whose columns come from
  // sqlcls (empty: the SQL class the table class names); item and vp are
  // the define call's, whose parameters 2 on name the schema columns to
  // take. With info (the instance information), the state is restored
  // from it.
  // With diskRow (the instance's stored row, read back with its list) the
  // list keeps the columns it was stored with and the instance its
  // variables.
  tableinst(lsttype* list, const fmtref& cls, const fmtref& sqlcls, tqitemref* item, valpasstype* vp,
            fldval* info, uchar forVariable, crbtype* diskRow = nullptr);
  // A copy for list of another table instance.
  tableinst(lsttype* list, tableinst* from);
  ~tableinst() override;
  tableinst(const tableinst&) = delete;
  tableinst& operator=(const tableinst&) = delete;

  // A schema or query class becomes the SQL class and the instance's class
  // the library's temporary table class; a table class stays.
  static void setFrefs(fmtref& cls, fmtref& sqlcls);
  // The schema or query class its columns come from.
  const fmtref& sqlclass() const { return mSqlClass; }
  // Adds the current column of a schema class to list as column name;
  // owner (may be null) counts primary keys.
  static void addCol(lsttype* list, schemafmt& schema, tqappfile* lib, const strxxx& name, tableinst* owner,
                     const strxxx* serverName, int32_t flags);

  // The eight-column line that stores the instance's state.
  void getInstanceInfo(fldval& value) override;
  bool construct(const locptype& loc, uchar* params, int32_t paramLen, fldval& result, uchar withFields) override;
  void setconstructparm(const fldval& value);
  bool attrib(tqitemref* item, short attnum, short op, short sub, valpasstype& block, fldval& result) override;
  // The table flag attributes of a list column (911, 912, 949).
  bool columnAttrib(short column, short attnum, short op, short sub, fldval& param, fldval& result);

  // --- SQL text (each result a character value) ---
  void doSelectnames(fldval& out);
  void doWherenames(fldval& out, const std::string& comparison, const std::string* prefix);
  void doInsertnames(fldval& out, const std::string* prefix);
  void doUpdatenames(fldval& out, const std::string* wherePrefix, const std::string* setPrefix, bool noWhere);
  void doCreatenames(fldval& out);
  // The number of columns of the current result set.
  int32_t doColsinset();
  // appended: the select call's parameters (null when it has none).
  std::string selectStatement(bool distinct, const std::string* appended);
  // False when the schema list holds more than one schema.
  bool buildInsertStatement(std::string& out, const std::string* prefix);
  bool buildUpdateStatement(std::string& out, const std::string* prefix, bool noWhere);
  bool buildDeleteStatement(std::string& out, const std::string* prefix, bool noWhere);

  // The open window of the window instance in whose variable the list
  // lives (the variable the list was defined through); null otherwise.
  appinst* getCwind() override;
  // The component object of the session object: the session object itself
  // when it is one, else the one its class chain is bound to; null without
  // a session object.
  objectinst* getMainInst() const;

  // Assigning the session object: empty releases both objects; a
  // reference's object is duplicated; a SQL session object the value owns
  // is taken over, one it borrows duplicated. False, nothing changed, for
  // anything else.
  bool setsession(fldval& value);
  // Releases the statement object, then the session object.
  void deleteSessionObj();
  // Assigning the statement object: empty clears it; else the value must
  // hold an object of a database access module, of which the instance
  // takes a copy of its own.
  bool setstatement(fldval& value);

  lsttype* list() const { return mList; }
  QRYschemaList* schemalist() const { return mSchemas.get(); }
  objectinst* session() const;
  // The statement object; with make, one is made from the session object
  // when there is none.
  objectinst* statementobject(bool make) { return statement(make); }
  bool useprimarykeys() const { return mUsePrimaryKeys != 0; }
  void setuseprimarykeys(bool on) { mUsePrimaryKeys = on ? 1 : 0; }
  int32_t rowsprocessed() const { return mRowsProcessed; }
  int32_t rowsfetched() const { return mRowsFetched; }
  // The default bind prefix: the name of the current-instance item.
  static std::string defaultprefix();
  // The names of the old-row and work-row variables.
  static std::string oldrowname();
  static std::string workrowname();

 private:
  void buildcolumns(const fmtref& sqlcls, tqitemref* item, valpasstype* vp);
  void restore(fldval& info);
  void addSchemaColumns(const fmtref& schema, tqitemref* item, valpasstype* vp);
  void addQueryColumns(const fmtref& query);
  void addCalculatedCol(const strxxx& name, const strxxx& calc, int32_t flags);
  bool getTempVariable(const std::string& name, short& number);
  void ensurevariables();

  // --- the text pieces ---
  rdeftype* def() const;
  short sqlcolumns() const;
  std::string columnname(short n) const;
  std::string listname(short n) const;
  std::string qualifier(short n) const;
  int32_t flags(short n) const;
  // Appends "@[prefix.column]" (the default prefix the current instance's).
  void addBindVariableReference(std::string& text, short n, const std::string* prefix) const;
  std::string replaceSchemaNamesWithTableNames(const std::string& text) const;
  void addExtraQueryText(std::string& text) const;
  void addWhereClause(std::string& text, const std::string& comparison, const std::string* prefix) const;
  std::string insertnames(const std::string* prefix) const;
  std::string updatenames(const std::string* wherePrefix, const std::string* setPrefix, bool noWhere) const;
  std::string tablenames() const;
  std::string table1() const;

  // --- running statements ---
  locptype runloc();
  bool call(objectinst* obj, const char* name, fldval** params, short count, fldval& result);
  long callnumber(objectinst* obj, const char* name);
  objectinst* statement(bool make);
  // A new statement object of the session object, kept as the instance's
  // (null without a session object or when it makes none).
  objectinst* newStatementObj();
  // Makes the instance's SQL channel current (its session name's channel,
  // else the current one): true when SQL can run, else the reason is
  // reported. restoreSqlChannel makes the channel current before the
  // switch current again. Only the outermost of nested switches switches.
  bool setSqlChannel();
  void restoreSqlChannel();
  // setSqlChannel for as long as it lives.
  struct channelscope {
    explicit channelscope(tableinst& inst) : mInst(inst), ready(inst.setSqlChannel()) {}
    ~channelscope() { mInst.restoreSqlChannel(); }
    channelscope(const channelscope&) = delete;
    channelscope& operator=(const channelscope&) = delete;

   private:
    tableinst& mInst;

   public:
    const bool ready;
  };
  // The statement text made ready to run, into result: with a session
  // object (made when the instance has none) the text itself, kept for its
  // first execution, or, keepText off, prepared now (result an empty binary
  // value; *prepared tells a prepare was tried); without one the text,
  // which the instance's SQL channel runs. False when it cannot be.
  bool tokenizeSqlStatement(const std::string& text, fldval& result, bool keepText, bool* prepared = nullptr);
  void channelCreatenames(fldval& out);
  // The create names text of the columns of d (defined beside its callers).
  template <class Type, class Null>
  std::string createnamestext(rdeftype& d, Type type, Null null);
  bool executeSql(fldval& statement, short kind);
  // Without a session object: the statement text run on the current SQL
  // channel, and a fetch of its rows into the list.
  bool channelSql(const std::string& text, short kind);
  void channelFetch(fldval& result);
  void issueSelect(tqitemref* item, valpasstype& vp, fldval& result, bool distinct);
  void issueFetch(tqitemref* item, valpasstype& vp, fldval& result);
  // One statement of the instance's row (or of a caller's prefix): insert,
  // update (oldRow: the values the WHERE reads) and delete.
  bool issueInsert(const std::string* prefix);
  bool issueUpdate(const std::string* prefix, bool noWhere, fldval* oldRow);
  bool issueDelete(const std::string* prefix, bool noWhere);
  bool runrow(short kind, const std::string* prefix, fldval* oldRow, const std::function<bool(std::string&)>& build);
  // The smart list's inserted, updated or deleted rows sent one by one
  // through the per-row methods; doWork sends deletes, updates, inserts.
  bool doInserts();
  bool doUpdates(bool noWhere);
  bool doDeletes(bool noWhere);
  bool doWork(bool noWhere);
  bool smartstatement(short kind, bool noWhere);
  bool doSmartOperation(short status, short save, short kind);
  // The built-in per-row methods: the prepared statement with the row (and
  // for an update the old row) as the statement's row variables.
  bool doInsert(fldval& row);
  bool doUpdate(fldval& row, fldval& oldRow);
  bool doDelete(fldval& row);
  bool runprepared(short kind, fldval& row, fldval* oldRow);
  // Stores a row given to a method in the row variable of that name, made
  // when the instance has none: false when it cannot be made.
  bool copyArgument(const std::string& name, fldval& row);
  void clearvariable(const std::string& name);
  // Line of the smart list's history into the one-line row: the line's
  // current values, or with old its old values, column by column.
  void copyFromSmartToRow(smlsttype* sm, int32_t line, lsttype* row, bool old);
  // The smart list's history reverted: inserts, deletes, updates, or all.
  bool doUndo(short revert);
  bool undoInserts();
  bool undoDeletes();
  bool undoUpdates();
  bool undoWork();
  bool smartSaveRevert(smlsttype* sm, short op);
  void sqlError(short kind, long code, const std::string& text);
  // Calls the instance's method attnum: the table class's own method of
  // that name when it has one, else the built-in.
  bool callmethod(tqitemref* item, short attnum, valpasstype& vp, fldval& result);
  void reportGeneralError(long code);
  void getSqlErrorInfo(long& code, fldval& text, long& native, fldval& nativeText);
  bool method(tqitemref* item, short attnum, valpasstype& vp, fldval& result);
  bool property(tqitemref* item, short attnum, short op, valpasstype& vp, fldval& result);
  bool findcolumn(tqitemref* item, valpasstype& vp, fldval& result);

  int32_t mRowsProcessed = 0;
  int32_t mRowsFetched = 0;
  uchar mFetchFinished = 0;
  uchar mSmartBusy = 0;
  uchar mInSmart = 0;
  uchar mUsePrimaryKeys = 0;
  uchar mForVariable = 0;
  fldval mPrepared;  // a smart-list statement: its text until its first row, then empty binary
  int32_t mPrimaryKeys = 0;
  std::unique_ptr<fldval> mConstructParm;
  lsttype* mList = nullptr;  // not owned: the list owns the instance
  int32_t mClassColumns = 0;
  fmtref mSqlClass;
  str255 mSqlClassName;
  std::unique_ptr<QRYschemaList> mSchemas;
  str15 mSessionName;
  str15 mSavedChannel;      // the channel current before setSqlChannel switched
  int mChannelDepth = 0;    // setSqlChannel calls not yet restored
  bool mChannelSwitched = false;
  fldval mSession;    // the session object (an object value, owning it), or empty
  fldval mStatement;  // the statement object, or empty
  fldval mExtraText;
  fldval mFromText;
};

// The characters of a character value; setting one from characters.
std::string textof(const fldval& value);
void settext(fldval& out, const std::string& text);

// The table instance of a list, or null.
tableinst* tableof(lsttype* list);
