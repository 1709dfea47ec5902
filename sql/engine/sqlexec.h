#pragma once
// The query of one statement (SQLTransaction): its FROM tables bound to
// record buffers of their slots, its compiled expressions and conditions,
// the data manager's query table that joins, filters and sorts the rows,
// and, for grouped and aggregate queries, the finished result lines. The
// statement handlers of SELECT, UPDATE, DELETE and INSERT share it
// (sqlexec.cpp, sqlcompile.cpp, sqleval.cpp, sqldml.cpp).
//
// Expressions are compiled into nodes of the query (sqlexpr), never into
// calculation text: a literal, a bind value or a stored value is a value
// throughout and is never read as code. Conditions follow SQL's three
// values: a comparison with NULL is neither true nor false, so only IS NULL
// finds NULLs, and NOT of an unknown stays unknown.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/finfotype.h"
#include "core/value/fldval.h"
#include "sql/engine/sqlengine.h"
#include "sql/engine/sqltree.h"

class crbtype;
struct crbind;
class tqindex;
class tqslot;
class tqtable;
class tqtrans;
struct recordsieve;
struct recordtaker;
struct recordtally;

namespace sqlexec {

// --- error codes of the handlers ---
inline constexpr int16_t kSqlLocked = 1028;  // the record is locked elsewhere
inline constexpr int16_t kErrColumn = 8801;
inline constexpr int16_t kErrTable = 8802;
inline constexpr int16_t kErrColumnNotInFrom = 8803;
inline constexpr int16_t kErrValueCount = 8804;
inline constexpr int16_t kErrPrepare = 8805;
inline constexpr int16_t kErrPrimary = 8806;
inline constexpr int16_t kErrPredicate = 8807;
inline constexpr int16_t kErrTooManySort = 8808;
inline constexpr int16_t kErrSortColumn = 8809;
inline constexpr int16_t kErrInsertNotInTable = 8810;
inline constexpr int16_t kErrNullColumn = 8811;
inline constexpr int16_t kErrLikeColumn = 8812;
inline constexpr int16_t kErrInColumn = 8813;
inline constexpr int16_t kErrBetweenColumn = 8814;
inline constexpr int16_t kErrCompareColumn = 8815;
inline constexpr int16_t kErrExprColumn = 8816;
inline constexpr int16_t kErrInsertColumn = 8817;
inline constexpr int16_t kErrSetColumn = 8818;
inline constexpr int16_t kErrSortNotInFrom = 8819;
inline constexpr int16_t kErrNullNotInFrom = 8820;
inline constexpr int16_t kErrLikeNotInFrom = 8821;
inline constexpr int16_t kErrExprNotInFrom = 8825;
inline constexpr int16_t kErrSetNotInTable = 8826;
inline constexpr int16_t kErrIndexTable = 8828;
inline constexpr int16_t kErrIndexColumn = 8829;
inline constexpr int16_t kErrIndexOtherTable = 8830;
inline constexpr int16_t kErrIndexSame = 8831;
inline constexpr int16_t kErrIndexTooMany = 8832;
inline constexpr int16_t kErrIndexName = 8833;
inline constexpr int16_t kErrIndexMissing = 8834;
inline constexpr int16_t kErrIndexAmbiguous = 8835;
inline constexpr int16_t kErrTableExists = 8836;
inline constexpr int16_t kErrTableNotFileClass = 8837;
inline constexpr int16_t kErrDropMissing = 8838;
inline constexpr int16_t kErrConnections = 8839;
inline constexpr int16_t kErrPosnColumn = 8840;
inline constexpr int16_t kErrPosnTable = 8841;
inline constexpr int16_t kErrCursorName = 8842;
inline constexpr int16_t kErrCannotDelete = 8843;
inline constexpr int16_t kErrAggArgs = 8844;
inline constexpr int16_t kErrAggNested = 8845;
inline constexpr int16_t kErrNotGrouped = 8846;
inline constexpr int16_t kErrTwoDistinct = 8847;
inline constexpr int16_t kErrOuterJoin = 8848;
inline constexpr int16_t kErrDistinctGrouped = 8849;
inline constexpr int16_t kErrNotNull = 8852;
inline constexpr int16_t kErrDateText = 8854;
inline constexpr int16_t kErrTwoCorrelations = 8855;
inline constexpr int16_t kErrNoProcedure = 8921;
inline constexpr int16_t kErrProcNoFile = 8922;
inline constexpr int16_t kErrProcArgs = 1657;

inline constexpr int kMaxSortColumns = 9;

// Fetch modes.
inline constexpr short kFetchFirst = 0;
inline constexpr short kFetchLast = 1;
inline constexpr short kFetchNext = 2;
inline constexpr short kFetchPrevious = 3;

// A FROM table: its slot and a record buffer of its own (two FROM items of
// one table are two correlations with two buffers).
struct sqltable {
  std::string name;         // as written
  std::string corr;         // the correlation name: the alias, else the table's name
  bool aliased = false;
  tqslot* slot = nullptr;
  std::unique_ptr<crbtype> row;
  int fields = 0;
  std::vector<std::string> names;  // field names, from 1
  std::vector<finfotype> info;
  std::vector<uchar> nullok;       // the field allows NULL (its default mode is 0 or 2)
  bool valid(int n) const;
};

// Whether an insert may store a NULL in field n of the table: the field
// allows NULL, or it is a sequence field, which numbers itself. Every
// insert path asks this (an update asks nullok alone).
inline bool allownullins(const sqltable& t, short n) { return t.nullok[n] || t.info[n].type == kSequence; }

// A compiled expression or condition node.
struct sqlexpr {
  enum kind : uint8_t {
    kConst, kColumn, kNeg, kChain, kFunc, kAgg, kGroupCol,
    kAnd, kOr, kNot, kCompare, kBetween, kIn, kLike, kIsNull, kNoRecord, kChild,
  };
  kind k = kConst;
  uint8_t op = 0;            // comparison, sign
  uint8_t negate = 0;        // NOT BETWEEN, NOT IN, NOT LIKE, IS NOT NULL
  short file = -1;           // a column's FROM table
  short field = 0;           // a column's field
  int index = -1;            // an aggregate's or group column's number
  std::string name;          // a function's name
  fldval value;              // a constant
  std::vector<int> kids;     // operands (a chain's terms in text order)
  std::vector<uint8_t> ops;  // a chain's operators between kids: '+', '-', '*', '/'
  finfotype type;            // the result's type
};

// An aggregate call.
struct AggFunc {
  sqlnode::AggFuncID function = sqlnode::kAggAvg;
  uint8_t mode = 1;          // 1 all values, 2 distinct values, 3 every row (COUNT(*))
  int arg = -1;              // the argument's node
};

// The state of one aggregate in one group.
struct sqlaggstate {
  int64_t count = 0;
  double sum = 0;
  int64_t isum = 0;
  bool allint = true;
  bool started = false;
  fldval extreme;
  std::unique_ptr<std::unordered_map<std::string, char>> seen;  // DISTINCT values
};

// A result line of a grouped or aggregate query.
struct sqlgroupline {
  std::vector<fldval> keys;       // the GROUP BY values
  std::vector<sqlaggstate> aggs;
  std::vector<fldval> cells;      // the finished values
};

// A result column's description (call 10).
struct ResultNamesList {
  std::string name;
  finfotype type;
  short nulls = 0;
};

struct sqlkeyrange;

// A column whose value decides group breaks: (file, field).
using GroupCol = std::pair<short, short>;

class SQLTransaction {
 public:
  SQLTransaction(sqlbinds* binds, tqtrans* trans);
  ~SQLTransaction();
  SQLTransaction(const SQLTransaction&) = delete;
  SQLTransaction& operator=(const SQLTransaction&) = delete;

  // --- compiling ---
  int16_t BuildFromFormats(sqlptr from);
  int16_t SetGroups(sqlptr names);
  int16_t BuildFromFields(sqlptr selection);
  // One select expression as a result column with its description;
  // aggregate: the query has aggregates.
  int16_t BuildFromSingleFields(sqlptr scalar, bool aggregate);
  // A select expression that is not a column standing alone, compiled as
  // a computed column: its node, or the error (a column of it that cannot
  // be found is 8816, one outside FROM 8825).
  int16_t GetCalcColumn(sqlptr scalar, int& node);
  int16_t SetOrderBy(sqlptr items);
  int16_t SetSrch(sqlptr where, sqlptr having);
  // The whole SELECT; sortall fixes the rows before any change (DML).
  int16_t select(sqlptr sel, uchar sortall);
  // Its two steps: compiling the statement, and reading its rows.
  int16_t compileselect(sqlptr sel);
  int16_t runselect(uchar sortall);
  // --- a compiled query run again ---
  // Whether the query, compiled before, can run again in transaction tr
  // with the bind values of b: every table it reads is the slot it was
  // compiled for, unchanged since, and each bind value it takes is of the
  // type, and as NULL or not, as the value it was compiled with. When so,
  // the bind values take the markers' places and tr the transaction's.
  bool reusable(tqdbase* db, tqtrans* tr, sqlbinds* b);
  void rebind(tqtrans* tr, sqlbinds* b);
  // Forgets what the last run read (its query table, lines, sorted rows),
  // leaving the compiled statement, with no transaction.
  void endrun();
  // Builds the query table (joins, conditions, order).
  int16_t BuildSelectTable(uchar sortOption);
  int16_t BuildResultList();

  // --- fetching ---
  // Makes a row current (modes 0 first, 2 next) and fills the values of
  // the result columns; 0, 22 at the end, or an error. A grouped or
  // aggregate query's rows are the lines of its result list
  // (FetchFromList, which also steps to the last or the previous line).
  int16_t Fetch(short mode);
  int16_t FetchFromList(short mode);
  const std::vector<fldval>& current() const { return mCurrent; }
  // The same values for a caller that consumes them (the next fetch fills
  // them afresh).
  std::vector<fldval>& takecurrent() { return mCurrent; }
  // Releases the record a FOR UPDATE fetch locked.
  void DoUnlock();
  int resultColumnCount() const { return static_cast<int>(mSelect.size()); }
  // Result column c read as it stands from a FROM table's current row: that
  // row and field, for a plain column of a query whose fetch reads its rows
  // one by one (neither sorted, grouped nor DISTINCT); false otherwise.
  bool columnof(int c, crbtype*& row, short& field) const;
  // The result columns marked in cols are left out of the values fetch
  // fills: the caller reads them itself after each fetch (columnof, or
  // evalcolumn where a read from the row is refused).
  void readitself(std::vector<uchar> cols) { mReadItself = std::move(cols); }
  // For a caller that reads every column itself, of a query whose rows are
  // the records of one table as a plain scan reads them (nothing tested,
  // joined, sorted, grouped, locked or DISTINCT): the records the next
  // fetches step over go to taker first, on their bytes, and each one it
  // takes is no row the query makes current (tqqtable::handrecords); null
  // takes it away. False, nothing changed, for any other query.
  bool handrecords(recordtaker* taker);
  // For a query of COUNT(*) alone over one table with no GROUP BY, whose
  // condition is the walk's sieve alone: the walk counts the records the
  // sieve keeps in tally instead of making them rows (tqqtable::
  // tallyrecords); null takes it away. False, nothing changed, otherwise.
  bool tallyrecords(recordtally* tally);
  int16_t evalcolumn(int c, fldval& out) { return eval(mSelect[static_cast<size_t>(c)], out); }
  const std::vector<ResultNamesList>& descriptions() const { return resultNames; }
  // The description of result column rec.type (from 1): its type, length,
  // subtype and nulls flag into rec and its name into name; false, nothing
  // changed, for a column there is none of. 8801 when a select item reads
  // a bind marker (no column has a description then).
  int16_t GetColRetinf(ResultColCall& rec, std::string& name, bool& found) const;
  // Whether a table named so is the first FROM table, the one a positioned
  // update writes (by its correlation name, or its own name in any case).
  bool IsRightTable(const std::string& table) const;
  // Whether a select item reads a bind marker: the columns have no
  // descriptions then.
  bool describable() const { return !mDescBind; }

  // --- shared with the statement handlers ---
  // Resolves a column reference: 0 with the FROM table and field, or the
  // error given.
  int16_t resolve(const std::string& text, short& file, short& field, int16_t notfound, int16_t notinfrom);
  // Whether a column its qualifier names belongs to a FROM table: 0 when
  // the qualifier is a FROM table's correlation name, or the own name of
  // an aliased one (the column is then missing from it), 1 when it names a
  // table not in FROM.
  int16_t CheckValidXN(const std::string& qual) const;
  // 1 when name is the name of a FROM table that has an alias (which
  // alone names it then), else 0.
  int16_t UnMangleTableAlias(const std::string& name) const;
  int16_t EvalScalarExp(sqlptr scalar, int& out, int16_t columnerror = kErrExprColumn);
  int16_t eval(int node, fldval& out);
  // The number a constant or a column node holds inline, read without a
  // copy of the value (as eval then numof would give it); false for any
  // other node or value (a NULL among them): the caller evaluates it.
  bool inlinenumber(int node, double& x);
  // 0 false, 1 true, 2 unknown.
  int truth(int node);
  tqtrans* trans() const { return mTrans; }
  std::vector<sqltable>& tables() { return mTables; }
  tqtable* table() const { return queryTable; }
  const std::string& posnname() const { return mCursor; }
  void setposnname(const std::string& s) { mCursor = s; }
  uchar forUpdate = 0;                 // rows are locked as they are fetched
  sqlbinds* dataAccess = nullptr;       // the statement's bind variables
  int bindIndex = -1;        // the bind variable the next marker takes
  // An error's place in the statement text (-1: none).
  int32_t errpos = -1;

 private:
  int newnode(sqlexpr::kind k);
  int16_t EvalTerm(sqlptr term, int& out, int16_t columnerror);
  int16_t EvalFactor(sqlptr factor, int& out, int16_t columnerror);
  int16_t EvalPrimary(sqlptr primary, int& out, int16_t columnerror);
  int16_t compilecall(sqlptr call, int& out, int16_t columnerror);
  // An aggregate call compiled: its AggFunc and the node that reads it.
  int16_t SetAggFunc(sqlptr call, int& out, int16_t columnerror);
  // A chain (OR of terms, AND of factors) compiled item by item by step:
  // the one item's node alone, or a node of kind k over them all.
  int16_t compilechain(sqlptr head, sqlexpr::kind k, int16_t (SQLTransaction::*step)(sqlptr, int&), int& out);
  int16_t CheckSearchCondition(sqlptr cond, int& out);
  int16_t CheckBooleanTerm(sqlptr term, int& out);
  int16_t CheckBooleanFactor(sqlptr factor, int& out);
  int16_t CheckBooleanPrimary(sqlptr primary, int& out);
  int16_t CheckPredicate(sqlptr pred, int& out);
  int16_t CheckBetweenPredicate(sqlptr between, int& out);
  int16_t CheckInPredicate(sqlptr in, int& out);
  int16_t CheckLikePredicate(sqlptr like, int& out);
  int16_t CheckNullPredicate(sqlptr isnull, int& out);
  int16_t CheckRelationalPredicate(sqlptr relation, int& out);
  int16_t CheckComparisonPredicate(sqlptr cmp, int& out);
  // The text constants compared with a DATE column, read as dates
  // exactly (8854 names the text and the column when one cannot be).
  int16_t dateconstants(int column, std::initializer_list<int> constants);
  int16_t literalvalue(sqlptr literal, int node);
  int16_t bindvalue(int node);
  // The form of bind value index of b: its type, whether NULL, or none.
  static int32_t bindform(const sqlbinds* b, int index);
  int16_t columnnode(const std::string& text, int& out, int16_t notfound, int16_t notinfrom, int32_t pos);
  void typeofnode(int node);
  // Appends the columns of a range item (a star, or a table and a star).
  int16_t EvalRange(sqlptr item);
  // Every column of FROM table file as a result column.
  int16_t EvalOneTablesColumns(short file);
  // Appends a result column (its node and description): the number of
  // result columns then, from 1 the added one's.
  int AddDynamicfnxn(int node, ResultNamesList description);
  void splitconds(int cond);
  int16_t buildindexed(uchar sortall, bool& built);
  void setbounds(sqlkeyrange& r, tqindex* index, crbind* ib, short field, fldval* lo, fldval* hi);
  bool rangeof(int cond, short& field, fldval*& lo, fldval*& hi);
  bool provenbyrange(int cond, short field);
  void readsof(int node, std::vector<short>& files) const;
  // The test of a conjunct for the table's walk: 0 the row passes, 1 not.
  // A sieve given gets the values of an integer column the test refuses,
  // when it compares that column with a number.
  std::function<int16_t()> conditiontest(int cond, recordsieve* sieve = nullptr);
  void narrowwalks();
  int16_t evalchain(const sqlexpr& e, fldval& out);
  int16_t evalfunc(const sqlexpr& e, fldval& out);
  int compare(fldval& a, fldval& b, bool& unknown);
  // The groups met so far, found by the values of the GROUP BY columns.
  struct groupindex {
    bool numkey = false;  // one number column: found by the number
    std::unordered_map<std::string, size_t> bykey;
    std::unordered_map<double, size_t> bynumber;
    size_t nullline = SIZE_MAX;
  };
  // The line of resultList of the group of the current row, whose GROUP
  // BY values are keys (key their bytes, for a group found by them): a new
  // line when the row opens a new group.
  size_t CheckNewGroup(groupindex& groups, std::vector<fldval>& keys, const std::string& key);
  // The aggregates of a group's line with the current row, each value
  // added by AddNextAggVal (NULL, and DISTINCT values seen, left out).
  int16_t CalcAggregates(sqlgroupline& line);
  void AddNextAggVal(const AggFunc& a, sqlaggstate& s, fldval& v);
  void sortlines(const std::vector<std::pair<size_t, uchar>>& order);
  void uniquelines();
  int16_t sortrows();
  // The sort keys of an ordered query completed for DISTINCT.
  void DistinctOrder(std::vector<int>& keynodes, std::vector<uchar>& numeric, std::vector<uchar>& descs) const;
  // The place of a column among the GROUP BY columns (-1: not one).
  int FieldInGroupClause(short file, short field) const;
  // A node that reads a GROUP BY column's value of the group.
  int AddGroupCol(short file, short field);
  // A group's value of a GROUP BY column, and of an aggregate.
  int16_t GetGrp(const sqlexpr& e, fldval& out);
  int16_t GetAgg(const sqlexpr& e, fldval& out);
  // An aggregate query without GROUP BY has its one line also over no rows.
  void ZeroResultList();
  // The order of the groups: ORDER BY's columns, then GROUP BY's, by their
  // places among the GROUP BY columns, and whether descending.
  std::vector<std::pair<size_t, uchar>> GroupOrder() const;
  // The result cells of a finished group line.
  void MergeResults(sqlgroupline& line);
  // The name of a select expression: its text as the tree gives it.
  std::string EvalSelCol(sqlptr scalar);
  int16_t CheckScalarAggregates(sqlptr scalar, int& count, bool inside);
  int16_t CheckTermAggregates(sqlptr term, int& count, bool inside);
  int16_t CheckFactorAggregates(sqlptr factor, int& count, bool inside);
  int16_t CheckPrimaryAggregates(sqlptr primary, int& count, bool inside);
  // The aggregate calls of every expression of a select list (items in
  // text order), counted from 0; an aggregate inside another is 8845.
  int16_t CheckForAggregates(const std::vector<sqlptr>& items, int& count);

  tqtrans* mTrans = nullptr;
  std::vector<sqltable> mTables;
  std::vector<sqlexpr> mNodes;
  std::vector<int> mSelect;           // the result columns' nodes
  std::vector<ResultNamesList> resultNames;
  int mWhere = -1;
  int mHaving = -1;
  std::vector<int> mConjuncts;        // WHERE split at its top-level ANDs
  std::vector<GroupCol> groupColumns;  // the columns whose values decide group breaks
  bool grouped = false;
  bool inAggregate = false;
  bool inSearch = false;
  bool mInHaving = false;
  bool distinctAggregate = false;
  std::vector<AggFunc> aggregates;
  std::vector<std::pair<short, short>> orderBy;    // (file, field)
  std::vector<uchar> orderByDesc;
  uchar distinct = 0;
  std::vector<int> mOuterFiles;       // FROM tables on the optional side of an outer join
  std::vector<std::pair<short, short>> mOuterAfter;  // (optional table, a table of its kept side)
  tqtable* queryTable = nullptr;
  // The query table never joins the FROM files by their stored
  // connections: the statement's conditions alone join them.
  const uchar noAutoConnect = 1;
  // A grouped or aggregate query: its rows are the lines of resultList.
  bool mListed = false;
  bool mSortRows = false;             // ordered rows sorted here, not by the data manager
  // A value of a sorted row: a number held as it is, anything else by its
  // place in mSortOther.
  struct sortcell {
    uint8_t kind = 0;    // 0 NULL, 1 integer, 2 number, 3 other
    uint8_t type = 0;    // the type of a NULL
    int16_t sub = 0;     // a number's decimals
    uint32_t other = 0;
    double x = 0;
  };
  std::vector<sortcell> mSortCells;   // their values, a row of result columns after another
  std::vector<fldval> mSortOther;     // the values that are not numbers
  std::vector<fldval> mSortKeys;      // their sort keys that are not numbers, while sorting
  std::vector<uint32_t> mSortOrder;   // the rows in order
  size_t mSortPos = 0;                // the next row to fetch
  std::vector<sqlgroupline> resultList;
  size_t mLine = 0;
  sqlgroupline* mGroup = nullptr;     // the line group nodes read while finishing
  std::vector<fldval> mCurrent;
  std::vector<uchar> mReadItself;  // result columns the caller reads itself
  std::unordered_map<std::string, char> mSeenRows;  // DISTINCT rows delivered
  std::string mCursor;
  std::unique_ptr<sqlkeyrange> mRange;  // the index range a single table is read through
  tqtable* mIdleRange = nullptr;        // the last run's table of mRange, kept between runs
  // The constant nodes bind markers made: the node, the bind value it took
  // (-1: none was given) and that value's form.
  struct bindplace {
    int node = -1;
    int index = -1;
    int32_t form = 0;
  };
  std::vector<bindplace> mBindPlaces;
  // The tables' slots as they were compiled for.
  struct slotstamp {
    std::string name;
    tqslot* slot = nullptr;
    int32_t stamp = 0;
    int32_t indexes = 0;
    uint64_t definitions = 0;  // the database's definition count
  };
  std::vector<slotstamp> mStamps;
  size_t mCompiledNodes = 0;  // the nodes compiling made (a run adds its own)
  bool mDescBind = false;           // a bind marker is a select item: it has no description
  bool mDateBinds = false;          // a bound text was read as a date: the next run compiles again
  bool mCompiledWithBinds = false;  // a bind area was given when the markers were compiled
  // The generation of the kept statements when the query was made: its
  // tables go back to the pool only while no definition changed since.
  uint64_t mGeneration = 0;
};

// Compiled SELECT statements kept by their text for the current group,
// while no table definition changes: a query taken is the caller's until
// it is given back (keepcompiled), and is null when none can run with the
// binds b in transaction tr.
std::unique_ptr<SQLTransaction> takecompiled(const std::string& text, tqtrans* tr, sqlbinds* b);
// The generation of the kept statements: raised whenever they are all
// forgotten; a query compiled in an earlier generation is not kept.
uint64_t compiledgeneration();
// Keeps q for group g, the group it was compiled for.
void keepcompiled(const sqlgroup* g, const std::string& text, uint64_t generation, std::unique_ptr<SQLTransaction> q);
// The statements run from a kept compile since start-up.
uint64_t compiledreuses();
inline constexpr size_t kKeptStatements = 32;  // per group

// Forgets the record buffers a group keeps for its tables between
// statements (before its tables change or its data file closes).
void sqlforgettables(const sqlgroup* g);

// Keys of values for grouping and DISTINCT: equal keys for equal values.
void appendkey(fldval& v, std::string& key);

}  // namespace sqlexec
