// Compiling a SELECT: its expressions, the select list, GROUP BY and
// ORDER BY, and the conditions of WHERE and HAVING.

#include "sql/engine/sqlexec.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/text/dates.h"
#include "core/text/locdata.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/calc/fnpriv.h"
#include "data/dbase.h"
#include "data/dmqtable.h"
#include "data/dmtable.h"
#include "data/recordsieve.h"
#include "data/recordtaker.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "sql/engine/sqlhandlers.h"
#include "sql/engine/sqlvalues.h"

using namespace sqlnode;

namespace sqlexec {

namespace {

finfotype fieldtypeof(ffttype t, short sub = 0, int32_t len = 0) {
  finfotype f;
  f.type = t;
  f.subtype = sub;
  f.length = len;
  return f;
}

// The length described for character constants and character function results, whatever their
// text: the constant 'ab' is described with 32000 too.
constexpr int32_t kTextLength = 32000;
constexpr short kFloating = 24;
// The lists of scalar functions by result type.
constexpr int32_t kResDateFuncs = 8790, kResNumberFuncs = 8791, kResCharFuncs = 8792;

// The result type of a scalar function by its calculation name: resources
// 8790 (dates), 8791 (numbers) and 8792 (characters) list the names, tried
// in that order, the last that names it winning; a name none lists gives
// characters. A name counts only as a whole word of a list, so that a name
// inside a longer one (TAN in ATAN) does not take that one's type.
finfotype scalarresulttype(const std::string& name) {
  struct kind {
    int32_t resource;
    finfotype type;
  };
  static const kind kinds[] = {{kResDateFuncs, fieldtypeof(kDate, 1)},
                               {kResNumberFuncs, fieldtypeof(kNumber, kFloating)},
                               {kResCharFuncs, fieldtypeof(kCharacter, 0, kTextLength)}};
  finfotype type = fieldtypeof(kCharacter, 0, kTextLength);
  for (const kind& k : kinds) {
    str255 list;
    rstr(k.resource, list, kCsetNative);
    const std::string text(list.view());
    // Cuts the list at single blanks. In "SIN ATAN" the words run from 0 to 3 and from 4 to 8, and
    // the start then moves to 9, which ends the loop. Two blanks in a row give an empty word,
    // which is skipped.
    for (size_t at = 0; at < text.size();) {
      const size_t end = std::min(text.find(' ', at), text.size());
      // There is no break after a match, because a later list must be able to replace the type an
      // earlier one gave.
      if (end > at && sameword(text.substr(at, end - at), name)) type = k.type;
      at = end + 1;
    }
  }
  return type;
}

}  // namespace

// --- expressions ---

int32_t SQLTransaction::bindform(const sqlbinds* b, int index) {
  // Packs the type of a bind value and whether it is null into one number, so two values have the
  // same form only when both agree. A marker without a value gets -1.
  constexpr int32_t kNoValue = -1;
  constexpr int32_t kNullForm = 0x10000;
  if (!b || index < 0 || index >= static_cast<int>(b->vars.size())) return kNoValue;
  const fldval& v = b->vars[static_cast<size_t>(index)];
  return static_cast<int32_t>(v.gettype()) | (v.isnull() ? kNullForm : 0);
}

// A bind marker's node takes the next bind value; the node is noted so
// that a run of the compiled statement with other values puts them there.
int16_t SQLTransaction::bindvalue(int node) {
  fldval& v = mNodes[static_cast<size_t>(node)].value;
  // A marker without a value still compiles, as empty text, and its place is still noted with the
  // form -1. The index is not moved on, since no value was taken.
  if (!dataAccess || bindIndex < 0 || bindIndex >= static_cast<int>(dataAccess->vars.size())) {
    settext(v, "");
    mBindPlaces.push_back({node, bindIndex, bindform(dataAccess, bindIndex)});
    return 0;
  }
  v = dataAccess->vars[static_cast<size_t>(bindIndex)];
  v.makemine1();
  mBindPlaces.push_back({node, bindIndex, bindform(dataAccess, bindIndex)});
  ++bindIndex;
  return 0;
}

int16_t SQLTransaction::literalvalue(sqlptr lit, int node) {
  fldval& v = mNodes[static_cast<size_t>(node)].value;
  switch (nget16(lit, 16)) {
    case kLitNumber: {
      const double x = ngetd(lit, 8);
      // Whole numbers within 2147483647 either way are kept as integers, so 3.0 becomes the
      // integer 3, while 2.5 and 3000000000 stay numbers. EvalPrimary reads the type of this value
      // to describe the node.
      if (x == std::floor(x) && std::fabs(x) <= 2147483647.0) v.setlong(static_cast<int32_t>(x));
      else v.setnum(x, 255);
      return 0;
    }
    case kLitString: {
      std::string s = sqltext(nptr(lit, 4));
      // The token text still has its quotes: 'ab' is 4 characters long, and the 2 from position 1
      // are kept.
      if (s.size() >= 2) s = s.substr(1, s.size() - 2);
      settext(v, s);
      return 0;
    }
    case kLitNull:
      v.setnull(kCharacter, 0);
      return 0;
    case kLitBind:
      return bindvalue(node);
    default:
      return kErrPrimary;
  }
}

// Compiles a sum or difference into a node and gives its number in out. In the tree the term is at
// offset 4, its operator at 8 and the link to the term before it at 10. columnerror is handed down
// unchanged to the column names below, so that each caller gets its own error for an unknown
// column.
int16_t SQLTransaction::EvalScalarExp(sqlptr scalar, int& out, int16_t columnerror) {
  if (!scalar) return kErrPrimary;
  if (nget8(scalar, 9)) {  // the NULL of a SET item
    out = newnode(sqlexpr::kConst);
    mNodes[out].value.setnull(kCharacter, 0);
    mNodes[out].type = fieldtypeof(kCharacter, 0, kTextLength);
    return 0;
  }
  // A single term is no chain (most expressions are one column or value).
  if (!nptr(scalar, 10)) return EvalTerm(nptr(scalar, 4), out, columnerror);
  // The chain a - b + c, walked from its last term back to the first.
  std::vector<std::pair<sqlptr, uint8_t>> terms;
  for (sqlptr e = scalar; e; e = nptr(e, 10)) terms.emplace_back(nptr(e, 4), nget8(e, 8));
  std::reverse(terms.begin(), terms.end());
  std::vector<int> kids;
  for (auto& [t, op] : terms) {
    int k = -1;
    if (int16_t e = EvalTerm(t, k, columnerror)) return e;
    kids.push_back(k);
  }
  if (kids.size() == 1) {
    out = kids[0];
    return 0;
  }
  out = newnode(sqlexpr::kChain);
  sqlexpr& c = mNodes[out];
  c.kids = kids;
  // An operator is stored with the term on its right, so the first term's is not read and ops is
  // one shorter than kids: a - b + c gives the kids a, b, c and the operators - and +.
  for (size_t i = 1; i < terms.size(); ++i) c.ops.push_back(terms[i].second == 1 ? '+' : '-');
  typeofnode(out);
  return 0;
}

// The same walk as EvalScalarExp one level down, for * and /, with the link to the factor before
// at offset 6. As each term becomes one node before the sum is built, a + b * c multiplies first.
int16_t SQLTransaction::EvalTerm(sqlptr term, int& out, int16_t columnerror) {
  if (term && !nptr(term, 6)) return EvalFactor(nptr(term, 0), out, columnerror);
  std::vector<std::pair<sqlptr, uint8_t>> factors;
  for (sqlptr t = term; t; t = nptr(t, 6)) factors.emplace_back(nptr(t, 0), nget8(t, 4));
  std::reverse(factors.begin(), factors.end());
  std::vector<int> kids;
  for (auto& [f, op] : factors) {
    int k = -1;
    if (int16_t e = EvalFactor(f, k, columnerror)) return e;
    kids.push_back(k);
  }
  if (kids.size() == 1) {
    out = kids[0];
    return 0;
  }
  out = newnode(sqlexpr::kChain);
  mNodes[out].kids = kids;
  for (size_t i = 1; i < factors.size(); ++i) mNodes[out].ops.push_back(factors[i].second == 1 ? '*' : '/');
  typeofnode(out);
  return 0;
}

int16_t SQLTransaction::EvalFactor(sqlptr factor, int& out, int16_t columnerror) {
  int p = -1;
  if (int16_t e = EvalPrimary(nptr(factor, 2), p, columnerror)) return e;
  // Only sign 2, the minus, makes a node. A plus leaves the primary as it is.
  if (nget8(factor, 0) != 2) {
    out = p;
    return 0;
  }
  out = newnode(sqlexpr::kNeg);
  mNodes[out].kids = {p};
  // The type is copied from the operand here, because typeofnode sets one only for chains and
  // functions.
  mNodes[out].type = mNodes[p].type;
  return 0;
}

int16_t SQLTransaction::EvalPrimary(sqlptr prim, int& out, int16_t columnerror) {
  if (!prim) return kErrPrimary;
  const uint8_t kind = nget8(prim, 4);
  switch (kind) {
    case kLitParen:
      // Parentheses leave no node of their own: in (a + b) * c the inner chain simply becomes the
      // first kid of the outer one, which keeps the grouping.
      if (!nptr(prim, 6)) return kErrPrimary;
      return EvalScalarExp(nptr(prim, 6), out, columnerror);
    case kLitCall:
      return compilecall(nptr(prim, 10), out, columnerror);
    case kLitBind:
      out = newnode(sqlexpr::kConst);
      bindvalue(out);
      // The type follows the value bound at this compile, so the same statement may get other node
      // types with other values. This is why bindvalue notes the form of each value.
      mNodes[out].type = fieldtypeof(mNodes[out].value.gettype(), 0,
                                mNodes[out].value.gettype() == kCharacter ? kTextLength : 0);
      return 0;
    case kLitColumn: {
      sqlptr lit = nptr(prim, 0);
      // Two of the column errors have a partner for a column whose table is not in FROM. Any other
      // error a caller passes stands for both cases.
      const int16_t notinfrom = columnerror == kErrExprColumn ? kErrExprNotInFrom
                                : columnerror == kErrColumn    ? kErrColumnNotInFrom
                                                               : columnerror;
      return columnnode(sqltext(nptr(lit, 4)), out, columnerror, notinfrom, sqlmempos(nptr(lit, 4)));
    }
    case kLitNumber:
    case kLitString: {
      out = newnode(sqlexpr::kConst);
      sqlptr lit = nptr(prim, 0);
      if (int16_t e = literalvalue(lit, out)) return e;
      mNodes[out].type = kind == kLitString ? fieldtypeof(kCharacter, 0, kTextLength) : fieldtypeof(kNumber, kFloating);
      // literalvalue has already decided between integer and number, and the type must agree with
      // it: 5 is described as an integer, 5.5 as a floating number.
      if (kind == kLitNumber && mNodes[out].value.gettype() == kInteger) mNodes[out].type = fieldtypeof(kInteger);
      return 0;
    }
    default:
      return kErrPrimary;
  }
}

int16_t SQLTransaction::compilecall(sqlptr call, int& out, int16_t columnerror) {
  const uint8_t kind = nget8(call, 4);
  if (kind == kFuncScalar) {
    std::vector<sqlptr> args;
    // Arguments are linked newest first. They are reversed so that the kids stand in the order
    // written, which a function of several arguments depends on.
    for (sqlptr a = nptr(call, 6); a; a = nptr(a, 0)) args.push_back(a);
    std::reverse(args.begin(), args.end());
    std::vector<int> kids;
    for (sqlptr a : args) {
      int k = -1;
      if (int16_t e = EvalScalarExp(a, k, columnerror)) return e;
      kids.push_back(k);
    }
    out = newnode(sqlexpr::kFunc);
    mNodes[out].name = sqltext(nptr(call, 0));
    mNodes[out].kids = kids;
    // Must come after the name is set, since the type of a function is looked up by its name
    // alone.
    typeofnode(out);
    return 0;
  }
  return SetAggFunc(call, out, columnerror);
}

int16_t SQLTransaction::SetAggFunc(sqlptr call, int& out, int16_t columnerror) {
  const uint8_t kind = nget8(call, 4);
  // The flag is up only while an argument is being compiled, so SUM(1 + MAX(a)) comes back here
  // with it set and is refused, while SUM(a) + MAX(a) passes.
  if (inAggregate) return kErrAggNested;
  // WHERE picks rows before there are groups, so it can't test an aggregate. HAVING can, and
  // SetSrch marks the two apart with these flags.
  if (inSearch && !mInHaving) return kErrNotGrouped;
  if (kind == kFuncDistinct) {
    // One DISTINCT aggregate per statement, and none in a grouped one.
    if (!groupColumns.empty()) return kErrDistinctGrouped;
    if (distinctAggregate) return kErrTwoDistinct;
    distinctAggregate = true;
  }
  AggFunc a;
  a.function = static_cast<sqlnode::AggFuncID>(nget8(call, 5));
  // The mode is 3 for COUNT(*), 2 for a DISTINCT aggregate and 1 for a plain one. Only mode 3 has
  // no argument to compile.
  a.mode = kind == kFuncCountStar ? 3 : kind == kFuncDistinct ? 2 : 1;
  if (kind != kFuncCountStar) {
    inAggregate = true;
    const int16_t e = EvalScalarExp(nptr(call, 6), a.arg, columnerror);
    // Lowered before the error is looked at, so a failed argument does not leave later aggregates
    // refused as nested.
    inAggregate = false;
    if (e) return e;
  }
  aggregates.push_back(a);
  out = newnode(sqlexpr::kAgg);
  // The node holds only the place of its aggregate in the list, so entries must not be moved or
  // removed once a node refers to them.
  mNodes[out].index = static_cast<int>(aggregates.size()) - 1;
  mNodes[out].op = a.function;
  // Result types: COUNT an integer, AVG a number, the others the argument's
  // (a sum of integers stays an integer).
  if (a.function == kAggCount) mNodes[out].type = fieldtypeof(kInteger, 0, 8);
  else if (a.function == kAggAvg) mNodes[out].type = fieldtypeof(kNumber, kFloating);
  else mNodes[out].type = mNodes[a.arg].type;
  // A sum is numeric whatever it adds up: over a character column the argument's type is replaced
  // by a floating number.
  if (a.function == kAggSum && !isnumeric(mNodes[out].type.type)) mNodes[out].type = fieldtypeof(kNumber, kFloating);
  return 0;
}

// The type of a chain, a negation or a function: the wider of the
// operands (integer only when every operand is), a number for division.
void SQLTransaction::typeofnode(int node) {
  // The kids must have their types before this is called, as it reads them and does not go further
  // down.
  sqlexpr& e = mNodes[node];
  if (e.k == sqlexpr::kChain) {
    bool allint = true;
    for (int k : e.kids) {
      const ffttype t = mNodes[k].type.type;
      // Sequences and booleans count as integers here. So 1 + 2 is an integer and 1 + 2.5 a
      // number, and 4 / 2 is a number too because of its operator.
      if (t != kInteger && t != kSequence && t != kBoolean) allint = false;
    }
    for (uint8_t op : e.ops)
      if (op == '/') allint = false;
    e.type = allint ? fieldtypeof(kInteger) : fieldtypeof(kNumber, kFloating);
    return;
  }
  if (e.k == sqlexpr::kFunc) e.type = scalarresulttype(e.name);
}

// --- the select list ---

int16_t SQLTransaction::EvalOneTablesColumns(short file) {
  const sqltable& t = mTables[static_cast<size_t>(file)];
  // Fields are numbered from 1, and numbers that are not valid are passed over, so the result
  // columns can be fewer than t.fields.
  for (int n = 1; n <= t.fields; ++n) {
    if (!t.valid(n)) continue;
    if (grouped || !aggregates.empty()) return kErrNotGrouped;
    int c = newnode(sqlexpr::kColumn);
    mNodes[c].file = file;
    mNodes[c].field = static_cast<short>(n);
    mNodes[c].type = t.info[n];
    ResultNamesList d;
    d.name = t.names[n];
    d.type = t.info[n];
    d.nulls = t.nullok[n];
    AddDynamicfnxn(c, std::move(d));
  }
  return 0;
}

int SQLTransaction::AddDynamicfnxn(int node, ResultNamesList description) {
  mSelect.push_back(node);
  resultNames.push_back(std::move(description));
  // The two lists grow together, so an expression and its description share an index. The value
  // returned is the new column's number counted from 1.
  return static_cast<int>(mSelect.size());
}

// Expands * or a qualified name.* into the columns of its tables, in the order of the FROM list.
// An empty qualifier takes every table.
int16_t SQLTransaction::EvalRange(sqlptr item) {
  const std::string qual = sqltext(nptr(item, 10));
  bool any = false;
  for (size_t k = 0; k < mTables.size(); ++k) {
    sqltable& t = mTables[k];
    if (!qual.empty()) {
      std::string q = qual;
      // Only the part after the last dot is compared with the table's correlation name, so both
      // lib.t and t find the table t.
      if (const size_t d = q.rfind('.'); d != std::string::npos) q = q.substr(d + 1);
      if (!sameword(q, t.corr)) continue;
    }
    any = true;
    if (int16_t e = EvalOneTablesColumns(static_cast<short>(k))) return e;
  }
  if (!any) {
    errpos = sqlmempos(nptr(item, 10));
    return UnMangleTableAlias(qual) ? kErrColumn : kErrTable;
  }
  return 0;
}

namespace {

// The primary of a scalar expression that is one primary alone (no
// operator, no sign); null otherwise.
sqlptr loneprimary(sqlptr scalar) {
  // A link to an earlier term or factor means there is an operator, so a + b and a * b give 0, and
  // so does -a. A plus sign passes, since it changes nothing.
  if (!scalar || nptr(scalar, 10)) return 0;
  sqlptr term = nptr(scalar, 4);
  if (!term || nptr(term, 6)) return 0;
  sqlptr factor = nptr(term, 0);
  if (!factor || nget8(factor, 0) == 2) return 0;
  return nptr(factor, 2);
}

bool barecolumn(sqlptr scalar) {
  sqlptr p = loneprimary(scalar);
  // A column in parentheses is a primary of another kind, so (a) is not a bare column and gets the
  // errors of an expression.
  return p && nget8(p, 4) == kLitColumn;
}

}  // namespace

int16_t SQLTransaction::BuildFromSingleFields(sqlptr scalar, bool aggregate) {
  int node = -1;
  // Without GROUP BY, columns outside aggregates are refused once the
  // query has aggregates.
  const bool wasgrouped = grouped;
  if (aggregate && !grouped) {
    grouped = true;  // no GROUP BY columns: every outside column is refused
  }
  // A column standing alone that cannot be found is 8801 (8803 outside
  // FROM); one inside an expression is the expression's, 8816 (8825).
  const int16_t e = barecolumn(scalar) ? EvalScalarExp(scalar, node, kErrColumn) : GetCalcColumn(scalar, node);
  // Put back before the error is checked, so that the forced grouping lasts for this one item even
  // when it fails.
  grouped = wasgrouped;
  if (e) return e;
  // A bind marker has no description to give (call 10 answers 8801).
  std::vector<int> todo{node};
  // Walks down from the item's node through its kids and stops as soon as a bind marker is found,
  // so a + ? is marked just as ? alone is. Once set, the mark stays for the whole select list.
  while (!todo.empty() && !mDescBind) {
    const int n = todo.back();
    todo.pop_back();
    for (const bindplace& b : mBindPlaces) mDescBind = mDescBind || b.node == n;
    for (int k : mNodes[static_cast<size_t>(n)].kids) todo.push_back(k);
  }
  ResultNamesList d;
  d.name = EvalSelCol(scalar);
  d.type = mNodes[node].type;
  // Only a plain column can take over its field's null setting. A computed item such as a + 1 gets
  // 0.
  d.nulls = mNodes[node].k == sqlexpr::kColumn ? mTables[mNodes[node].file].nullok[mNodes[node].field] : 0;
  AddDynamicfnxn(node, std::move(d));
  return 0;
}

int16_t SQLTransaction::GetCalcColumn(sqlptr scalar, int& node) { return EvalScalarExp(scalar, node, kErrExprColumn); }

int16_t SQLTransaction::BuildFromFields(sqlptr selection) {
  std::vector<sqlptr> items;
  for (sqlptr s = selection; s; s = nptr(s, 0)) items.push_back(s);
  std::reverse(items.begin(), items.end());
  // An aggregate anywhere in the list makes the query an aggregate query,
  // whatever the order of the items.
  int aggregateCount = 0;
  // The whole list is counted before anything is compiled: in a, COUNT(*) the column a comes
  // first, yet it must already be refused because of what follows it.
  if (int16_t e = CheckForAggregates(items, aggregateCount)) return e;
  const bool aggregate = aggregateCount > 0;
  const bool grouping = grouped || aggregate;
  for (sqlptr it : items) {
    if (nget8(it, 8)) {
      if (grouping) return kErrNotGrouped;
      if (int16_t e = EvalRange(it)) return e;
      continue;
    }
    if (int16_t e = BuildFromSingleFields(nptr(it, 4), aggregate)) return e;
  }
  // SetOrderBy reads this mark to limit sorting to GROUP BY columns, so the select list and HAVING
  // have to be compiled before ORDER BY.
  if (grouping) mListed = true;
  return 0;
}

int16_t SQLTransaction::CheckForAggregates(const std::vector<sqlptr>& items, int& count) {
  count = 0;
  for (sqlptr it : items) {
    if (nget8(it, 8)) continue;  // a range item holds no expression
    if (int16_t e = CheckScalarAggregates(nptr(it, 4), count, false)) return e;
  }
  return 0;
}

// Counts the aggregate calls of an expression, level by level down the
// tree; an aggregate inside an aggregate's argument is 8845.
int16_t SQLTransaction::CheckScalarAggregates(sqlptr scalar, int& count, bool inside) {
  // The list is walked newest first without reversing it, because a count does not depend on the
  // order. No nodes are made here.
  for (sqlptr x = scalar; x; x = nptr(x, 10))
    if (int16_t e = CheckTermAggregates(nptr(x, 4), count, inside)) return e;
  return 0;
}

int16_t SQLTransaction::CheckTermAggregates(sqlptr term, int& count, bool inside) {
  for (sqlptr t = term; t; t = nptr(t, 6))
    if (int16_t e = CheckFactorAggregates(nptr(t, 0), count, inside)) return e;
  return 0;
}

int16_t SQLTransaction::CheckFactorAggregates(sqlptr factor, int& count, bool inside) {
  return CheckPrimaryAggregates(nptr(factor, 2), count, inside);
}

int16_t SQLTransaction::CheckPrimaryAggregates(sqlptr primary, int& count, bool inside) {
  // Parentheses and scalar functions hand inside on unchanged, so SUM(ABS(MAX(a))) is still seen
  // as nested, while ABS(MAX(a)) counts as one aggregate.
  if (nget8(primary, 4) == kLitParen) return CheckScalarAggregates(nptr(primary, 6), count, inside);
  if (nget8(primary, 4) != kLitCall) return 0;
  sqlptr c = nptr(primary, 10);
  if (nget8(c, 4) == kFuncScalar) {
    for (sqlptr a = nptr(c, 6); a; a = nptr(a, 0))
      if (int16_t e = CheckScalarAggregates(a, count, inside)) return e;
    return 0;
  }
  if (inside) return kErrAggNested;
  ++count;
  // The argument is searched with inside set, where one more aggregate is an error and not a
  // count. COUNT(*) has no argument and ends here. MAX(a) + ABS(MIN(b)) gives 2.
  return nptr(c, 6) ? CheckScalarAggregates(nptr(c, 6), count, true) : 0;
}

// The name of a select expression: its text as the tree gives it.
std::string SQLTransaction::EvalSelCol(sqlptr scalar) {
  std::string out;
  struct walker {
    SQLTransaction& t;
    std::string& o;
    int depth = 0;
    void EvalScalarColName(sqlptr e) {
      if (nget8(e, 9)) return;
      std::vector<std::pair<sqlptr, uint8_t>> terms;
      for (sqlptr x = e; x; x = nptr(x, 10)) terms.emplace_back(nptr(x, 4), nget8(x, 8));
      for (size_t i = terms.size(); i-- > 0;) {
        EvalTermColName(terms[i].first);
        // The list is newest first, so the entry at i - 1 is written next and carries the operator
        // that stands before it: for a - b the list is b with its minus, then a, and the text
        // comes out as a-b.
        if (i > 0) o += terms[i - 1].second == 1 ? "+" : "-";
      }
    }
    void EvalTermColName(sqlptr tm) {
      std::vector<std::pair<sqlptr, uint8_t>> fs;
      for (sqlptr x = tm; x; x = nptr(x, 6)) fs.emplace_back(nptr(x, 0), nget8(x, 4));
      for (size_t i = fs.size(); i-- > 0;) {
        EvalFactorColName(fs[i].first);
        if (i > 0) o += fs[i - 1].second == 1 ? "*" : "/";
      }
    }
    void EvalFactorColName(sqlptr f) {
      if (nget8(f, 0) == 1) o += "+";
      if (nget8(f, 0) == 2) o += "-";
      EvalPrimaryColName(nptr(f, 2));
    }
    void EvalPrimaryColName(sqlptr p) {
      if (++depth > 64) return;
      switch (nget8(p, 4)) {
        case kLitNumber: {
          char buf[64];
          // Numbers are written from their value, not as they were typed, so 2.50 appears in the
          // name as 2.5.
          std::snprintf(buf, sizeof buf, "%.15g", ngetd(nptr(p, 0), 8));
          o += buf;
          break;
        }
        case kLitString:
        // The token text is used as it stands, so a string keeps in the name the quotes that
        // literalvalue takes off its value.
        case kLitColumn: o += sqltext(nptr(nptr(p, 0), 4)); break;
        case kLitBind: o += "[][]"; break;
        case kLitParen: o += "("; EvalScalarColName(nptr(p, 6)); o += ")"; break;
        case kLitCall: {
          sqlptr c = nptr(p, 10);
          static const char* const kAggNames[] = {"", "AVG", "MAX", "MIN", "SUM", "COUNT"};
          if (nget8(c, 4) == kFuncScalar) {
            o += sqltext(nptr(c, 0));
            o += "(";
            std::vector<sqlptr> args;
            for (sqlptr a = nptr(c, 6); a; a = nptr(a, 0)) args.push_back(a);
            for (size_t i = args.size(); i-- > 0;) {
              EvalScalarColName(args[i]);
              if (i) o += ",";
            }
            o += ")";
          } else {
            // The names stand in the order of the function codes 1 to 5. A code above 5 falls back
            // to the empty name and so does not read past the table.
            o += kAggNames[nget8(c, 5) <= 5 ? nget8(c, 5) : 0];
            o += "(";
            if (nget8(c, 4) == kFuncCountStar) o += "*";
            else EvalScalarColName(nptr(c, 6));
            o += ")";
          }
          break;
        }
        default: break;
      }
      --depth;
    }
  } w{*this, out};
  w.EvalScalarColName(scalar);
  return out;
}

// --- GROUP BY and ORDER BY ---

int16_t SQLTransaction::SetGroups(sqlptr names) {
  // Set before the names are resolved. BuildFromFields and EvalOneTablesColumns refuse * once it
  // is set.
  grouped = true;
  std::vector<sqlptr> items;
  for (sqlptr n = names; n; n = nptr(n, 0)) items.push_back(n);
  std::reverse(items.begin(), items.end());
  if (items.size() > static_cast<size_t>(kMaxSortColumns)) return kErrTooManySort;
  for (sqlptr n : items) {
    short file = -1, field = 0;
    if (int16_t e = resolve(sqltext(nptr(n, 4)), file, field, kErrSortColumn, kErrSortNotInFrom)) {
      errpos = sqlmempos(nptr(n, 4));
      return e;
    }
    groupColumns.emplace_back(file, field);
  }
  return 0;
}

// Gives the place of the column in the GROUP BY list counted from 0, or -1 when it is not there:
// with GROUP BY a, b the column b gives 1.
int SQLTransaction::FieldInGroupClause(short file, short field) const {
  const auto it = std::find(groupColumns.begin(), groupColumns.end(), std::make_pair(file, field));
  return it == groupColumns.end() ? -1 : static_cast<int>(it - groupColumns.begin());
}

int SQLTransaction::AddGroupCol(short file, short field) {
  const int out = newnode(sqlexpr::kGroupCol);
  // The index is -1 for a column outside GROUP BY, so a caller should have found the column with
  // FieldInGroupClause first.
  mNodes[out].index = FieldInGroupClause(file, field);
  mNodes[out].file = file;
  mNodes[out].field = field;
  mNodes[out].type = mTables[file].info[field];
  return out;
}

int16_t SQLTransaction::SetOrderBy(sqlptr list) {
  std::vector<sqlptr> items;
  for (sqlptr n = list; n; n = nptr(n, 0)) items.push_back(n);
  std::reverse(items.begin(), items.end());
  if (items.size() > static_cast<size_t>(kMaxSortColumns)) return kErrTooManySort;
  for (sqlptr n : items) {
    short file = -1, field = 0;
    if (int16_t e = resolve(sqltext(nptr(n, 4)), file, field, kErrSortColumn, kErrSortNotInFrom)) {
      errpos = sqlmempos(nptr(n, 4));
      return e;
    }
    if (mListed) {
      // A group has a single value only for the columns it was made by. With GROUP BY a, sorting
      // by b would have no one value to use, so it is refused.
      if (FieldInGroupClause(file, field) < 0) {
        errpos = sqlmempos(nptr(n, 4));
        return kErrNotGrouped;
      }
    }
    orderBy.emplace_back(file, field);
    // Kept in step with orderBy, one entry for each column. Only 2 means descending, so a column
    // without a stated direction sorts upward.
    orderByDesc.push_back(nget8(n, 8) == 2 ? 1 : 0);
  }
  return 0;
}

// --- conditions ---

int16_t SQLTransaction::SetSrch(sqlptr where, sqlptr having) {
  if (where) {
    inSearch = true;
    const int16_t e = CheckSearchCondition(where, mWhere);
    // Lowered before the error is returned, as it would otherwise make SetAggFunc refuse
    // aggregates compiled later.
    inSearch = false;
    if (e) return e;
    // Only WHERE is split into separate conditions. HAVING stays one tree in mHaving.
    splitconds(mWhere);
  }
  if (having) {
    // HAVING tests the groups: their aggregates and GROUP BY columns.
    mInHaving = true;
    const bool wasgrouped = grouped;
    // Forced on so that a HAVING without GROUP BY is held to the same rule, with the whole result
    // as one group.
    grouped = true;
    const int16_t e = CheckSearchCondition(having, mHaving);
    grouped = wasgrouped;
    mInHaving = false;
    if (e) return e;
    mListed = true;
  }
  return 0;
}

// A search condition is an OR chain of boolean terms, a term an AND chain
// of boolean factors, a factor a primary with its NOT; the chains are
// lists newest first, compiled in text order.
namespace {
std::vector<sqlptr> chainoftextorder(sqlptr head) {
  std::vector<sqlptr> items;
  // The byte at 4 tells whether the link at 6 is followed. When it is 0 the item is the last of
  // the chain, whatever the link holds.
  for (sqlptr c = head; c; c = nget8(c, 4) ? nptr(c, 6) : 0) items.push_back(nptr(c, 0));
  std::reverse(items.begin(), items.end());
  return items;
}
}  // namespace

// Compiles each item of an OR or AND chain with step and joins the results under one node of kind
// k. A chain of one item gives that item's own node, so a plain a = 1 ends up as a bare comparison
// without OR or AND nodes around it.
int16_t SQLTransaction::compilechain(sqlptr head, sqlexpr::kind k, int16_t (SQLTransaction::*step)(sqlptr, int&),
                                     int& out) {
  std::vector<int> kids;
  for (sqlptr item : chainoftextorder(head)) {
    int n = -1;
    if (int16_t e = (this->*step)(item, n)) return e;
    kids.push_back(n);
  }
  if (kids.size() == 1) {
    out = kids[0];
    return 0;
  }
  out = newnode(k);
  mNodes[out].kids = kids;
  return 0;
}

int16_t SQLTransaction::CheckSearchCondition(sqlptr cond, int& out) {
  return compilechain(cond, sqlexpr::kOr, &SQLTransaction::CheckBooleanTerm, out);
}

int16_t SQLTransaction::CheckBooleanTerm(sqlptr term, int& out) {
  return compilechain(term, sqlexpr::kAnd, &SQLTransaction::CheckBooleanFactor, out);
}

int16_t SQLTransaction::CheckBooleanFactor(sqlptr factor, int& out) {
  if (int16_t e = CheckBooleanPrimary(nptr(factor, 0), out)) return e;
  // Wraps the finished factor, so NOT applies to all of it, including a whole condition in
  // parentheses.
  if (nget8(factor, 4)) {
    const int n = newnode(sqlexpr::kNot);
    mNodes[n].kids = {out};
    out = n;
  }
  return 0;
}

int16_t SQLTransaction::CheckBooleanPrimary(sqlptr prim, int& out) {
  // Kind 0 is a condition in parentheses and starts again at the OR level. Any other kind holds a
  // predicate.
  if (nget8(prim, 0) == 0) return CheckSearchCondition(nptr(prim, 6), out);
  return CheckPredicate(nptr(prim, 2), out);
}

int16_t SQLTransaction::CheckComparisonPredicate(sqlptr cmp, int& out) {
  const uint8_t op = nget8(cmp, 4);
  int l = -1, r = -1;
  if (int16_t e = EvalScalarExp(nptr(cmp, 0), l, kErrCompareColumn)) return e == kErrExprNotInFrom ? kErrCompareColumn : e;
  if (int16_t e = EvalScalarExp(nptr(cmp, 6), r, kErrExprColumn)) return e;
  // An outer join becomes an ordinary OR: A.x *= B.y is compiled as A.x = B.y or no record in B. A
  // row of A without a partner thus still passes through the second half.
  if (op == kOpOuterLeft || op == kOpOuterRight) {
    // A *= B keeps every row of A's side: B's table is the optional one.
    const int outer = op == kOpOuterLeft ? r : l;
    // The optional side must be a plain column, since its table is taken from this node. An
    // expression could read several tables or none.
    if (mNodes[outer].k != sqlexpr::kColumn) return kErrOuterJoin;
    const short file = mNodes[outer].file;
    if (std::find(mOuterFiles.begin(), mOuterFiles.end(), file) == mOuterFiles.end()) mOuterFiles.push_back(file);
    // The optional table follows the kept side's tables in the join.
    std::vector<short> kept;
    readsof(op == kOpOuterLeft ? l : r, kept);
    // Each pair names the optional table first and then a table it must follow. A table is not
    // paired with itself, as it could never come after itself.
    for (short k : kept)
      if (k != file) mOuterAfter.emplace_back(file, k);
    int eq = newnode(sqlexpr::kCompare);
    mNodes[eq].op = kOpEq;
    mNodes[eq].kids = {l, r};
    int none = newnode(sqlexpr::kNoRecord);
    mNodes[none].file = file;
    out = newnode(sqlexpr::kOr);
    mNodes[out].kids = {eq, none};
    return 0;
  }
  // The date column may stand on either side, so both directions are tried. The call that does not
  // start from a date column returns 0 and changes nothing.
  if (int16_t e = dateconstants(l, {r})) return e;
  if (int16_t e = dateconstants(r, {l})) return e;
  out = newnode(sqlexpr::kCompare);
  mNodes[out].op = op;
  mNodes[out].kids = {l, r};
  return 0;
}

// Turns text constants compared with a date column into dates once, at compile time, using the
// column's date subtype. Nulls, values that are not text and nodes that are not constants are left
// alone.
int16_t SQLTransaction::dateconstants(int column, std::initializer_list<int> constants) {
  const sqlexpr& c = mNodes[static_cast<size_t>(column)];
  if (c.k != sqlexpr::kColumn || c.file < 0) return 0;
  const sqltable& t = mTables[static_cast<size_t>(c.file)];
  const finfotype& f = t.info[static_cast<size_t>(c.field)];
  if (f.type != kDate) return 0;
  for (int n : constants) {
    sqlexpr& k = mNodes[static_cast<size_t>(n)];
    if (k.k != sqlexpr::kConst || k.value.isnull() || k.value.gettype() != kCharacter) continue;
    str255 text;
    k.value.getchar(text, 0);
    str80 format;
    k.value.getdfstr(format, f.subtype);
    datestamptype d{};
    if (!checkdateexact(text, f.subtype, format, d)) {
      // The error is given two parts, the text that failed and the name of the column, in this
      // order.
      threadSQLvars::current().errparts = {std::string(text.view()), t.names[static_cast<size_t>(c.field)]};
      return kErrDateText;
    }
    k.value.setdate(d, f.subtype);
    for (const bindplace& p : mBindPlaces)
      if (p.node == n) mDateBinds = true;
  }
  return 0;
}

// A predicate has one slot for each kind, and the first that is filled decides. With none filled
// it is an error.
int16_t SQLTransaction::CheckPredicate(sqlptr pred, int& out) {
  if (sqlptr c = nptr(pred, 0)) return CheckComparisonPredicate(c, out);
  if (sqlptr b = nptr(pred, 4)) return CheckBetweenPredicate(b, out);
  if (sqlptr in = nptr(pred, 8)) return CheckInPredicate(in, out);
  if (sqlptr lk = nptr(pred, 12)) return CheckLikePredicate(lk, out);
  if (sqlptr np = nptr(pred, 16)) return CheckNullPredicate(np, out);
  if (sqlptr rel = nptr(pred, 20)) return CheckRelationalPredicate(rel, out);
  return kErrPredicate;
}

int16_t SQLTransaction::CheckBetweenPredicate(sqlptr b, int& out) {
  int t = -1, lo = -1, hi = -1;
  if (int16_t e = EvalScalarExp(nptr(b, 0), t, kErrBetweenColumn)) return e == kErrExprNotInFrom ? kErrBetweenColumn : e;
  if (int16_t e = EvalScalarExp(nptr(b, 6), lo)) return e;
  if (int16_t e = EvalScalarExp(nptr(b, 10), hi)) return e;
  if (int16_t e = dateconstants(t, {lo, hi})) return e;
  out = newnode(sqlexpr::kBetween);
  mNodes[out].negate = nget8(b, 4);
  // The tested value comes first, then the low and the high bound. NOT BETWEEN has the same kids
  // and differs only in negate.
  mNodes[out].kids = {t, lo, hi};
  return 0;
}

int16_t SQLTransaction::CheckInPredicate(sqlptr in, int& out) {
  int t = -1;
  if (int16_t e = EvalScalarExp(nptr(in, 0), t, kErrInColumn)) return e == kErrExprNotInFrom ? kErrInColumn : e;
  std::vector<sqlptr> values;
  for (sqlptr v = nptr(in, 6); v; v = nptr(v, 0)) values.push_back(v);
  std::reverse(values.begin(), values.end());
  out = newnode(sqlexpr::kIn);
  mNodes[out].negate = nget8(in, 4);
  mNodes[out].kids = {t};
  for (sqlptr v : values) {
    int c = newnode(sqlexpr::kConst);
    if (int16_t e = literalvalue(v, c)) return e;
    // Each value is converted on its own as it is added, so one bad date in the list fails the
    // whole predicate. The first kid is the tested expression and the values follow it: x IN (1,
    // 2) gives x, 1, 2.
    if (int16_t e = dateconstants(t, {c})) return e;
    mNodes[out].kids.push_back(c);
  }
  return 0;
}

int16_t SQLTransaction::CheckLikePredicate(sqlptr lk, int& out) {
  int col = -1;
  // LIKE takes a column name, not an expression, so the name is looked up directly with errors of
  // its own. The pattern must be a literal or a bind marker.
  if (int16_t e = columnnode(sqltext(nptr(lk, 0)), col, kErrLikeColumn, kErrLikeNotInFrom, sqlmempos(nptr(lk, 0))))
    return e;
  int pat = newnode(sqlexpr::kConst);
  if (int16_t e = literalvalue(nptr(lk, 6), pat)) return e;
  out = newnode(sqlexpr::kLike);
  mNodes[out].negate = nget8(lk, 4);
  mNodes[out].kids = {col, pat};
  return 0;
}

int16_t SQLTransaction::CheckNullPredicate(sqlptr np, int& out) {
  int col = -1;
  if (int16_t e = columnnode(sqltext(nptr(np, 0)), col, kErrNullColumn, kErrNullNotInFrom, sqlmempos(nptr(np, 0))))
    return e;
  out = newnode(sqlexpr::kIsNull);
  mNodes[out].negate = nget8(np, 4);
  mNodes[out].kids = {col};
  return 0;
}

// CHILD OF and PARENT OF a table of the FROM list.
int16_t SQLTransaction::CheckRelationalPredicate(sqlptr rel, int& out) {
  const std::string name = sqltext(nptr(rel, 2));
  for (size_t k = 0; k < mTables.size(); ++k)
    if (sameword(mTables[k].corr, name) || sameword(mTables[k].name, name)) {
      out = newnode(sqlexpr::kChild);
      mNodes[out].file = static_cast<short>(k);
      mNodes[out].op = nget8(rel, 0);
      mNodes[out].negate = nget8(rel, 1);
      return 0;
    }
  errpos = sqlmempos(nptr(rel, 2));
  return kErrTable;
}

void SQLTransaction::splitconds(int cond) {
  // Only the top AND is taken apart: a AND b AND c gives three conditions, while a AND (b AND c)
  // gives two, the second still an AND node. An OR at the top stays one condition.
  if (mNodes[cond].k == sqlexpr::kAnd) {
    for (int k : mNodes[cond].kids) mConjuncts.push_back(k);
  } else {
    mConjuncts.push_back(cond);
  }
}

void SQLTransaction::readsof(int node, std::vector<short>& files) const {
  std::vector<int> todo{node};
  while (!todo.empty()) {
    const int n = todo.back();
    todo.pop_back();
    const sqlexpr& e = mNodes[n];
    // Collects the tables a condition or expression depends on, each once. The missing-record and
    // CHILD OF or PARENT OF nodes count too, as they name a table without reading a column. Tables
    // already in files are kept, so several calls can add to one list.
    if ((e.k == sqlexpr::kColumn || e.k == sqlexpr::kNoRecord || e.k == sqlexpr::kChild) &&
        std::find(files.begin(), files.end(), e.file) == files.end())
      files.push_back(e.file);
    for (int k : e.kids) todo.push_back(k);
  }
}

}  // namespace sqlexec
