#pragma once
// The parse tree of one SQL statement: small records in the parse memory
// (parsemem.h), each field at a fixed byte offset, little-endian, with
// 4-byte references (sqlptr numbers) and 2-byte alignment, so that modules
// built apart read the same tree. Lists run through offset 0 of their
// nodes, newest first: the head is the item written last. Operator chains
// are left-deep. Bytes no field names are zero.
//
// Node sizes and offsets, as the builders and readers use them:
//   SQL_STMT 46: 0 kind; 2 alter, 6 createIndex, 10 createTable, 14 delete,
//     18 dropIndex (name), 22 dropTable (name), 26 insert, 30 select,
//     34 update, 38 updatePosn, 42 execute
//   SEL_STMT 24: 0 quantifier (1 ALL, 2 DISTINCT); 2 select list; 6 FROM;
//     10 WHERE; 14 GROUP BY; 18 ORDER BY; 22 FOR UPDATE
//   INS_STMT 18: 0 table; 4 columns; 8 values; 12 query flag; 14 query
//   UPD_STMT 12 / UPD_POSN_STMT 12: 0 table; 4 SET list; 8 WHERE / cursor
//   DEL_STMT 8: 0 table; 4 WHERE
//   CREATE_TBL_STMT 12: 0 table; 4 elements; 8 CONNECTIONS
//   CREATE_IDX_STMT 14: 0 case sensitive; 1 unique; 2 name; 6 table; 10 columns
//   ALTER_TBL_STMT 10: 0 table; 4 single column; 6 columns
//   EXEC_STMT 12: 0 procedure; 4 arguments; 8 return column
//   SELECTION 14: 0 next; 4 expression; 8 star; 10 qualifier
//   TABLE_REF 12: 0 next; 4 table; 8 alias ("" when none)
//   GROUP_BY_CLAUSE 8: 0 columns; 4 HAVING
//   COL_PLUS 10: 0 next; 4 column; 8 direction (1 ASC, 2 DESC)
//   TEXT_LIST 8: 0 next; 4 text
//   ASSIGNMENT 12: 0 next; 4 column; 8 value
//   IDX_COL 10: 0 next; 4 column; 8 ASC written
//   TBL_ELEMENT 12: 0 next; 4 column definition; 8 UNIQUE list
//   COL_DEF 10: 0 zero; 4 column; 8 null option (1 NULL, 2 NOT NULL,
//     3 NULL WITH DEFAULT, 4 NOT NULL WITH DEFAULT)
//   COL_NAME_TYPE 12: 0 next; 4 name; 8 data type
//   DATA_TYPE 8: 0 code; 2 length (32 bits); 6 decimals (16 bits)
//   LITERAL 18: 0 next; 4 text; 8 number (double); 16 kind (1 number,
//     2 string, 3 column, 6 NULL, 8 bind marker)
//   SRCH_COND 10: 0 term; 4 OR; 6 left.  BOOL_TERM 10: 0 factor; 4 AND; 6 left
//   BOOL_FACT 6: 0 primary; 4 NOT.  BOOL_PRIM 10: 0 kind (1 predicate,
//     0 parenthesised); 2 predicate; 6 condition
//   PREDICATE 24: 0 comparison, 4 between, 8 in, 12 like, 16 null, 20 relation
//   COMPARISON_PRED 10: 0 left; 4 operator (1 <, 2 >, 3 =, 4 <>, 5 >=,
//     6 <=, 7 *=, 8 =*); 6 right
//   BETWEEN_PRED 14: 0 tested; 4 NOT; 6 low; 10 high
//   IN_PRED 10: 0 tested; 4 NOT; 6 values.  LIKE_PRED 10: 0 column; 4 NOT;
//     6 pattern.  NULL_PRED 6: 0 column; 4 IS NOT.  REL_PRED 6: 0 CHILD OF;
//     1 NOT; 2 table
//   SCALAR_EXP 14: 0 next; 4 term; 8 operator (1 +, 2 -); 9 NULL; 10 left
//   TERM 10: 0 factor; 4 operator (1 *, 2 /); 6 left
//   FACTOR 6: 0 sign (1 +, 2 -); 2 primary
//   PRIMARY 14: 0 literal; 4 kind (1 number, 2 string, 3 column, 4 call,
//     7 parenthesised, 8 bind marker); 6 inner; 10 call
//   FUNC_PARMS 10: 0 name; 4 kind (1 scalar, 2 COUNT(*), 3 DISTINCT,
//     4 aggregate); 5 aggregate (1 AVG 2 MAX 3 MIN 4 SUM 5 COUNT); 6 arguments

#include <cstdint>
#include <cstring>

#include "sql/engine/parsemem.h"

namespace sqlnode {

// Sizes of the nodes.
enum : uint16_t {
  kStmt = 46, kSel = 24, kIns = 18, kUpd = 12, kDel = 8, kCreateTbl = 12, kCreateIdx = 14, kAlter = 10,
  kExec = 12, kSelection = 14, kTableRef = 12, kGroupBy = 8, kColPlus = 10, kTextList = 8, kAssign = 12,
  kIdxCol = 10, kTblElement = 12, kColDef = 10, kColNameType = 12, kDataType = 8, kLiteral = 18,
  kSrchCond = 10, kBoolTerm = 10, kBoolFact = 6, kBoolPrim = 10, kPredicate = 24, kComparison = 10,
  kBetween = 14, kIn = 10, kLike = 10, kNullPred = 6, kRelPred = 6, kScalar = 14, kTerm = 10, kFactor = 6,
  kPrimary = 14, kFuncParms = 10,
};

// Statement kinds (SQL_STMT offset 0).
enum : uint8_t {
  kCreateTable = 1, kCreateIndex = 2, kDelete = 3, kDropIndex = 4, kDropTable = 5, kInsert = 6, kSelect = 7,
  kUpdate = 8, kAlterTable = 9, kExecute = 10, kUpdatePosn = 11,
};
// Offsets of the statement fields in SQL_STMT, by kind.
inline constexpr uint16_t kStmtField[12] = {0, 10, 6, 14, 18, 22, 26, 30, 34, 2, 42, 38};

// Value kinds of LITERAL and PRIMARY.
enum : uint8_t { kLitNumber = 1, kLitString = 2, kLitColumn = 3, kLitCall = 4, kLitParen = 7, kLitNull = 6,
                 kLitBind = 8 };
// FUNC_PARMS kinds and aggregates.
enum : uint8_t { kFuncScalar = 1, kFuncCountStar = 2, kFuncDistinct = 3, kFuncAggregate = 4 };
enum AggFuncID : uint8_t { kAggAvg = 1, kAggMax = 2, kAggMin = 3, kAggSum = 4, kAggCount = 5 };
// Comparison operators.
enum : uint8_t { kOpLt = 1, kOpGt = 2, kOpEq = 3, kOpNe = 4, kOpGe = 5, kOpLe = 6, kOpOuterLeft = 7,
                 kOpOuterRight = 8 };

}  // namespace sqlnode

// Field access of a node (all little-endian, whatever the machine).
inline uint8_t nget8(sqlptr n, uint16_t off) { const uint8_t* b = sqlmem(n); return b ? b[off] : 0; }
inline uint16_t nget16(sqlptr n, uint16_t off) {
  const uint8_t* b = sqlmem(n);
  return b ? static_cast<uint16_t>(b[off] | (b[off + 1] << 8)) : 0;
}
inline uint32_t nget32(sqlptr n, uint16_t off) {
  const uint8_t* b = sqlmem(n);
  return b ? static_cast<uint32_t>(b[off]) | (static_cast<uint32_t>(b[off + 1]) << 8) |
                 (static_cast<uint32_t>(b[off + 2]) << 16) | (static_cast<uint32_t>(b[off + 3]) << 24)
           : 0;
}
inline sqlptr nptr(sqlptr n, uint16_t off) { return nget32(n, off); }
inline double ngetd(sqlptr n, uint16_t off) {
  uint64_t u = static_cast<uint64_t>(nget32(n, off)) | (static_cast<uint64_t>(nget32(n, off + 4)) << 32);
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}
inline void nput8(sqlptr n, uint16_t off, uint8_t v) { if (uint8_t* b = sqlmem(n)) b[off] = v; }
inline void nput16(sqlptr n, uint16_t off, uint16_t v) {
  if (uint8_t* b = sqlmem(n)) { b[off] = static_cast<uint8_t>(v); b[off + 1] = static_cast<uint8_t>(v >> 8); }
}
inline void nput32(sqlptr n, uint16_t off, uint32_t v) {
  if (uint8_t* b = sqlmem(n))
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void nputd(sqlptr n, uint16_t off, double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  nput32(n, off, static_cast<uint32_t>(u));
  nput32(n, off + 4, static_cast<uint32_t>(u >> 32));
}
