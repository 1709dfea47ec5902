// The grammar: statements, clauses, conditions, expressions and data types,
// each production building its node of the parse tree.

#include "sql/engine/sqlparse.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "sql/engine/sqlengine.h"
#include "sql/engine/sqlscan.h"
#include "sql/engine/sqltree.h"

using namespace sqlnode;

namespace {

// Held for the whole of DoParse, so one statement is parsed at a time in the process, from
// clearing the parse memory to handing over the finished list.
std::mutex gParseLock;

// A whole-number token (a length, a number of places) as the tree holds
// it: its value, or the most the tree's field takes when it is beyond that
// (the type's own limits then refuse it).
int32_t tokencount(double number, int32_t most) { return number >= most ? most : static_cast<int32_t>(number); }

// A failed production: unwinds to yyparse.
struct parsefail {};

// A recursive descent parser: each production takes its tokens from the front of mAhead and
// returns the node it built, and a mismatch throws parsefail straight out to yyparse. Node fields
// are written by byte offset, so an offset here has to match what the readers of the tree use. A
// parser serves one text; its position, depth and result are not reset.
class parser {
 public:
  parser(const char* text, int32_t len) : mScan(text, len) {}

  // The whole text as one statement: 0 with its root in result(), 1 on
  // any syntax or semantic error (its place in errpos()).
  short yyparse() {
    // Only parsefail is turned into the result 1; any other exception passes through to the
    // caller. After a failure mResult is still 0, since it is assigned only when statement()
    // returns.
    try {
      mResult = statement();
      return 0;
    } catch (const parsefail&) {
      return 1;
    }
  }
  sqlptr result() const { return mResult; }
  int32_t errpos() const { return mErrPos; }
  sqlptr statement();

 private:
  // --- tokens ---
  const sqltoken& peek(size_t k = 0) {
    while (mAhead.size() <= k) mAhead.push_back(mScan.yylex());
    // The reference points into mAhead, so a later peek further ahead (which may grow the vector)
    // or a take makes it stale. Callers read one field at once or copy the token.
    return mAhead[k];
  }
  sqltok kind(size_t k = 0) { return peek(k).kind; }
  sqltoken take() {
    // Copied before the erase, which destroys the element peek refers to.
    sqltoken t = peek();
    mAhead.erase(mAhead.begin());
    return t;
  }
  bool accept(sqltok k) {
    if (kind() != k) return false;
    take();
    return true;
  }
  sqltoken expect(sqltok k) {
    if (kind() != k) fail();
    return take();
  }
  [[noreturn]] void fail() {
    mErrPos = peek().pos;
    throw parsefail{};
  }
  // For errors noticed after the offending token has been taken or passed, where fail() would
  // report the position of a later one.
  [[noreturn]] void failat(int32_t pos) {
    mErrPos = pos;
    throw parsefail{};
  }
  // The node gets the position of the token that is next when it is made, which is why most
  // productions call this before taking their first token. Productions write only the fields that
  // apply, and barecolumn reads others as 0, so sqlalloca has to hand out zeroed memory. Running
  // out of memory ends the parse like a syntax error.
  sqlptr node(uint16_t size) {
    sqlptr n = sqlalloca(size);
    if (!n) fail();
    setsqlmempos(n, peek().pos);
    return n;
  }
  sqlptr text(const std::string& s, int32_t pos) {
    sqlptr t = sqlstrdup(s.data(), s.size());
    if (!t) fail();
    setsqlmempos(t, pos);
    return t;
  }
  // Bounds the recursion, and so the use of the machine stack, for input such as a long run of
  // opening parentheses. A guard stands wherever parentheses can lead back into scalar or
  // condition. When the constructor throws, its destructor does not run and mDepth stays raised,
  // which has no effect because the parse is over.
  struct nest {
    explicit nest(parser& p) : mP(p) {
      if (++mP.mDepth > kMaxNesting) mP.fail();
    }
    ~nest() { --mP.mDepth; }
    parser& mP;
  };

  // --- names ---
  sqlptr tablename();
  sqlptr simplename();
  sqlptr columnref();
  sqlptr namelist(sqlptr (parser::*item)());
  // --- statements ---
  sqlptr select();
  sqlptr insert();
  sqlptr update(uint8_t& kindout);
  sqlptr del();
  sqlptr createtable();
  sqlptr createindex();
  sqlptr altertable();
  sqlptr execute();
  // --- clauses ---
  sqlptr selectitem();
  sqlptr tableref();
  sqlptr orderitem();
  sqlptr assignment();
  sqlptr tableelement();
  sqlptr columnspec();
  sqlptr datatype();
  sqlptr insertvalue();
  sqlptr invalue();
  // --- conditions ---
  sqlptr condition(bool allowbare, sqlptr& bare);
  sqlptr boolterm(bool allowbare, sqlptr& bare);
  sqlptr boolfactor(bool allowbare, sqlptr& bare);
  sqlptr boolprimary(bool allowbare, sqlptr& bare);
  sqlptr predicate(sqlptr left, bool allowbare, sqlptr& bare);
  sqlptr searchcondition() {
    sqlptr bare = 0;
    return condition(false, bare);
  }
  // --- expressions ---
  sqlptr scalar(sqlptr firstfactor = 0);
  sqlptr term(sqlptr firstfactor);
  sqlptr factor();
  sqlptr primary();
  sqlptr call();
  static bool barecolumn(sqlptr exp);
  static sqlptr barecolumntext(sqlptr exp);

  sqlscanner mScan;
  // Tokens scanned but not yet taken, the current one at the front. It grows only as far as a
  // production looks ahead.
  std::vector<sqltoken> mAhead;
  int mDepth = 0;
  int32_t mErrPos = 0;
  sqlptr mResult = 0;
};

// --- names ---

sqlptr parser::tablename() {
  sqltoken a = expect(kTokName);
  // The dot is taken only when a name follows it, and at most two parts are joined. In "a.b.c" the
  // second dot is left for the caller, as it is in "t.*".
  if (kind() == kTokDot && kind(1) == kTokName) {
    take();
    sqltoken b = take();
    return strcat_alloc(strcat_alloc(a.text, text(".", a.pos), true), b.text, true);
  }
  return a.text;
}

sqlptr parser::simplename() {
  if (kind() == kTokName || kind() == kTokHashName) return take().text;
  fail();
}

sqlptr parser::columnref() {
  if (kind() == kTokHashName) return take().text;
  sqltoken a = expect(kTokName);
  sqlptr out = a.text;
  while (kind() == kTokDot) {
    take();
    // A hash name ends the reference: a dot after it is not taken here.
    if (kind() == kTokHashName) return strcat_alloc(strcat_alloc(out, text(".", a.pos), true), take().text, true);
    sqltoken b = expect(kTokName);
    out = strcat_alloc(strcat_alloc(out, text(".", a.pos), true), b.text, true);
  }
  return out;
}

// A comma-separated list of names as TEXT_LIST nodes, newest first.
sqlptr parser::namelist(sqlptr (parser::*item)()) {
  // Each new node links to the one before through field 0, so "a, b, c" comes back as c, b, a. The
  // other lists in this parser are built the same way, and a reader that needs the written order
  // has to turn them round.
  sqlptr head = 0;
  do {
    sqlptr n = node(kTextList);
    nput32(n, 4, (this->*item)());
    nput32(n, 0, head);
    head = n;
  } while (accept(kTokComma));
  return head;
}

// --- statements ---

sqlptr parser::statement() {
  // Made before the body is parsed, so the root carries the position of the statement's first
  // token.
  sqlptr root = node(kStmt);
  uint8_t k = 0;
  sqlptr body = 0;
  switch (kind()) {
    case kTokSelect: k = kSelect; body = select(); break;
    case kTokInsertInto: k = kInsert; body = insert(); break;
    case kTokUpdate: body = update(k); break;
    case kTokDeleteFrom: k = kDelete; body = del(); break;
    case kTokCreateTable: k = kCreateTable; body = createtable(); break;
    case kTokCreate: k = kCreateIndex; body = createindex(); break;
    case kTokAlterTable: k = kAlterTable; body = altertable(); break;
    case kTokDropIndex: take(); k = kDropIndex; body = expect(kTokName).text; break;
    case kTokDropTable: take(); k = kDropTable; body = tablename(); break;
    // The word EXECUTE may be left out, so a statement that begins with a plain name is taken as a
    // procedure call.
    case kTokExecute: case kTokName: k = kExecute; body = execute(); break;
    default: fail();
  }
  // A body stops at the first token it has no use for, so this check is what refuses trailing
  // text, such as a HAVING without GROUP BY.
  if (kind() != kTokEnd) fail();
  nput8(root, 0, k);
  // The kind decides which root field holds the body, so k must be final here; update() sets it
  // itself, as it only learns the kind at its WHERE.
  nput32(root, kStmtField[k], body);
  return root;
}

// Clauses are accepted in one fixed order, and one out of place is left over for statement() to
// refuse. Byte 0 stays 0 when neither ALL nor DISTINCT is written, so a reader can tell that from
// an explicit ALL (1). A clause that is absent leaves its field 0.
sqlptr parser::select() {
  sqlptr s = node(kSel);
  expect(kTokSelect);
  if (accept(kTokAll)) nput8(s, 0, 1);
  else if (accept(kTokDistinct)) nput8(s, 0, 2);
  sqlptr items = 0;
  do {
    sqlptr it = selectitem();
    nput32(it, 0, items);
    items = it;
  } while (accept(kTokComma));
  nput32(s, 2, items);
  expect(kTokFrom);
  sqlptr from = 0;
  do {
    sqlptr t = tableref();
    nput32(t, 0, from);
    from = t;
  } while (accept(kTokComma));
  nput32(s, 6, from);
  if (accept(kTokWhere)) nput32(s, 10, searchcondition());
  if (kind() == kTokGroupBy) {
    sqlptr g = node(kGroupBy);
    take();
    nput32(g, 0, namelist(&parser::columnref));
    if (accept(kTokHaving)) nput32(g, 4, searchcondition());
    nput32(s, 14, g);
  }
  if (accept(kTokOrderBy)) {
    sqlptr order = 0;
    do {
      sqlptr o = orderitem();
      nput32(o, 0, order);
      order = o;
    } while (accept(kTokComma));
    nput32(s, 18, order);
  }
  if (accept(kTokForUpdate)) nput8(s, 22, 1);
  return s;
}

sqlptr parser::insert() {
  sqlptr s = node(kIns);
  expect(kTokInsertInto);
  nput32(s, 0, tablename());
  if (accept(kTokLParen)) {
    nput32(s, 4, namelist(&parser::columnref));
    expect(kTokRParen);
  }
  if (kind() == kTokSelect) {
    // Byte 12 tells the two forms apart: 1 with the query in field 14, or 0 with the VALUES list
    // in field 8. The column list and the values are both newest first, so they can be walked in
    // step.
    nput8(s, 12, 1);
    nput32(s, 14, select());
    return s;
  }
  expect(kTokValues);
  expect(kTokLParen);
  sqlptr values = 0;
  do {
    sqlptr v = insertvalue();
    nput32(v, 0, values);
    values = v;
  } while (accept(kTokComma));
  expect(kTokRParen);
  nput32(s, 8, values);
  return s;
}

sqlptr parser::update(uint8_t& kindout) {
  sqlptr s = node(kUpd);
  expect(kTokUpdate);
  nput32(s, 0, tablename());
  expect(kTokSet);
  sqlptr set = 0;
  do {
    sqlptr a = assignment();
    nput32(a, 0, set);
    set = a;
  } while (accept(kTokComma));
  nput32(s, 4, set);
  kindout = kUpdate;
  // Field 8 has two meanings: the cursor's name as text for kUpdatePosn, a condition for kUpdate.
  // A reader has to go by the statement kind, and 0 with kUpdate means that no WHERE was given.
  if (accept(kTokWhereCurrentOf)) {
    kindout = kUpdatePosn;
    nput32(s, 8, expect(kTokName).text);
  } else if (accept(kTokWhere)) {
    nput32(s, 8, searchcondition());
  }
  return s;
}

sqlptr parser::del() {
  sqlptr s = node(kDel);
  expect(kTokDeleteFrom);
  nput32(s, 0, tablename());
  if (accept(kTokWhere)) nput32(s, 4, searchcondition());
  return s;
}

sqlptr parser::createtable() {
  sqlptr s = node(kCreateTbl);
  expect(kTokCreateTable);
  nput32(s, 0, expect(kTokName).text);
  expect(kTokLParen);
  sqlptr elems = 0;
  do {
    sqlptr e = tableelement();
    nput32(e, 0, elems);
    elems = e;
  } while (accept(kTokComma));
  expect(kTokRParen);
  nput32(s, 4, elems);
  if (accept(kTokConnections)) {
    expect(kTokLParen);
    nput32(s, 8, namelist(&parser::tablename));
    expect(kTokRParen);
  }
  return s;
}

sqlptr parser::createindex() {
  sqlptr s = node(kCreateIdx);
  expect(kTokCreate);
  // The order is fixed: CREATE, then case sensitivity, then UNIQUE, then INDEX. With the two
  // options swapped, the expect below fails.
  if (accept(kTokCaseSensitive)) nput8(s, 0, 1);
  if (accept(kTokUnique)) nput8(s, 1, 1);
  expect(kTokIndex);
  nput32(s, 2, expect(kTokName).text);
  expect(kTokOn);
  nput32(s, 6, tablename());
  expect(kTokLParen);
  sqlptr cols = 0;
  do {
    sqlptr c = node(kIdxCol);
    nput32(c, 4, simplename());
    // ASC only sets a mark. No other direction is accepted here, so any other word after the
    // column fails at the comma or parenthesis expected next.
    if (accept(kTokAsc)) nput8(c, 8, 1);
    nput32(c, 0, cols);
    cols = c;
  } while (accept(kTokComma));
  expect(kTokRParen);
  nput32(s, 10, cols);
  return s;
}

sqlptr parser::altertable() {
  sqlptr s = node(kAlter);
  expect(kTokAlterTable);
  nput32(s, 0, tablename());
  expect(kTokAdd);
  if (accept(kTokLParen)) {
    sqlptr cols = 0;
    do {
      sqlptr c = columnspec();
      nput32(c, 0, cols);
      cols = c;
    } while (accept(kTokComma));
    expect(kTokRParen);
    nput32(s, 6, cols);
  } else {
    // Byte 4 is 1 for a single column written without parentheses and 0 for a parenthesised list,
    // even a list of one. Either way field 6 leads to column nodes linked through field 0.
    nput8(s, 4, 1);
    nput32(s, 6, columnspec());
  }
  return s;
}

sqlptr parser::execute() {
  sqlptr s = node(kExec);
  // The result is ignored because the keyword is optional. The procedure is then named either
  // "a.b" or "a/12", and both end up as one text in field 0.
  accept(kTokExecute);
  sqltoken a = expect(kTokName);
  if (accept(kTokDot)) {
    sqltoken b = expect(kTokName);
    nput32(s, 0, strcat_alloc(strcat_alloc(a.text, text(".", a.pos), true), b.text, true));
  } else {
    expect(kTokSlash);
    sqltoken n = expect(kTokInt);
    char buf[32];
    // The token holds its number as a double; "%.0f" writes it in plain digits, without a fraction
    // or an exponent, so 12 gives "/12".
    std::snprintf(buf, sizeof buf, "/%.0f", n.number);
    nput32(s, 0, strcat_alloc(a.text, text(buf, n.pos), true));
  }
  if (accept(kTokLParen)) {
    nest guard(*this);
    sqlptr args = 0;
    // Parentheses need at least one argument: "a.b()" fails at the closing one, and a call without
    // arguments leaves them out.
    do {
      sqlptr e = scalar();
      nput32(e, 0, args);
      args = e;
    } while (accept(kTokComma));
    expect(kTokRParen);
    nput32(s, 4, args);
  }
  if (accept(kTokWith)) {
    expect(kTokReturn);
    expect(kTokValue);
    nput32(s, 8, columnref());
  }
  return s;
}

// --- clauses ---

sqlptr parser::selectitem() {
  sqlptr it = node(kSelection);
  if (accept(kTokStar)) {
    nput8(it, 8, 1);
    return it;
  }
  // Telling "t.*" and "a.b.*" from an expression takes up to five tokens of look-ahead, with
  // nothing taken until the form is certain. In "t.c * 2" the fourth token is the star and not a
  // dot, so the item goes to scalar() as a multiplication.
  if (kind() == kTokName && kind(1) == kTokDot) {
    if (kind(2) == kTokStar) {
      sqltoken a = take();
      take();
      take();
      nput8(it, 8, 1);
      nput32(it, 10, a.text);
      return it;
    }
    if (kind(2) == kTokName && kind(3) == kTokDot && kind(4) == kTokStar) {
      sqltoken a = take();
      take();
      sqltoken b = take();
      take();
      take();
      nput8(it, 8, 1);
      nput32(it, 10, strcat_alloc(strcat_alloc(a.text, text(".", a.pos), true), b.text, true));
      return it;
    }
  }
  nput32(it, 4, scalar());
  return it;
}

sqlptr parser::tableref() {
  sqlptr t = node(kTableRef);
  // Read before tablename() takes its tokens, so that the text made for a missing alias carries
  // the position of the table and not of what follows it.
  const int32_t pos = peek().pos;
  nput32(t, 4, tablename());
  accept(kTokAs);
  // A table without an alias still gets a text node, so field 8 is never 0.
  nput32(t, 8, kind() == kTokName ? take().text : text("", pos));
  return t;
}

sqlptr parser::orderitem() {
  sqlptr o = node(kColPlus);
  nput32(o, 4, columnref());
  if (accept(kTokAsc)) nput8(o, 8, 1);
  else if (accept(kTokDesc)) nput8(o, 8, 2);
  return o;
}

sqlptr parser::assignment() {
  sqlptr a = node(kAssign);
  nput32(a, 4, columnref());
  expect(kTokEq);
  // NULL is no operand of an expression (primary() does not accept it), so it is handled here as a
  // scalar with byte 9 set and no term. "SET a = NULL + 1" therefore fails at the plus sign.
  if (kind() == kTokNull) {
    sqlptr v = node(kScalar);
    take();
    nput8(v, 9, 1);
    nput32(a, 8, v);
  } else {
    nput32(a, 8, scalar());
  }
  return a;
}

sqlptr parser::tableelement() {
  sqlptr e = node(kTblElement);
  // An element is either a UNIQUE list in field 8 or a column definition in field 4; the one that
  // is 0 tells a reader which it is not.
  if (accept(kTokUnique)) {
    expect(kTokLParen);
    nput32(e, 8, namelist(&parser::simplename));
    expect(kTokRParen);
    return e;
  }
  sqlptr d = node(kColDef);
  nput32(d, 4, columnspec());
  // The options are 1 for NULL, 2 for NOT NULL, 3 for NULL WITH DEFAULT and 4 for NOT NULL WITH
  // DEFAULT. A column that states nothing gets 3, the same as NULL WITH DEFAULT.
  uint8_t option = 3;
  if (accept(kTokNull)) option = accept(kTokWithDefault) ? 3 : 1;
  else if (accept(kTokNotNull)) option = accept(kTokWithDefault) ? 4 : 2;
  nput8(d, 8, option);
  nput32(e, 4, d);
  return e;
}

sqlptr parser::columnspec() {
  sqlptr c = node(kColNameType);
  nput32(c, 4, simplename());
  nput32(c, 8, datatype());
  return c;
}

sqlptr parser::datatype() {
  sqlptr d = node(kDataType);
  // Shared by the character types, for which a length in parentheses is required. VARCHAR(30)
  // gives code 0 with 30 in field 2.
  auto length = [&]() {
    expect(kTokLParen);
    sqltoken n = expect(kTokInt);
    expect(kTokRParen);
    // Limited before the conversion, because turning a double beyond the integer's range into an
    // integer is undefined in C++.
    nput32(d, 2, static_cast<uint32_t>(tokencount(n.number, INT32_MAX)));
  };
  uint8_t code = 0;
  const sqltoken t = take();
  switch (t.kind) {
    case kTokVarchar: case kTokChar: code = 0; length(); break;
    case kTokNational:
      if (!accept(kTokCharacter)) expect(kTokChar);
      expect(kTokVarying);
      code = 5;
      length();
      break;
    case kTokNchar: expect(kTokVarying); code = 5; length(); break;
    case kTokBit: code = 2; break;
    case kTokDate:
      code = 7;
      if (accept(kTokLParen)) {
        sqltoken r = expect(kTokDateRange);
        const std::string range = sqltext(r.text);
        // DATE without a range and DATE with a range other than these two both end as code 7.
        code = range == "1900..1999" ? 3 : range == "2000..2099" ? 11 : 7;
        expect(kTokRParen);
      }
      break;
    case kTokTime: code = 6; break;
    case kTokTimestamp: code = 17; break;
    case kTokTinyint: code = 12; break;
    case kTokSmallint: code = 10; break;
    case kTokInteger: code = 1; break;
    case kTokDecimal: {
      // The first number must be there but is not kept; only the second goes into the tree.
      // DECIMAL(10,2) gives code 9 with 2 in field 6.
      code = 9;
      expect(kTokLParen);
      expect(kTokInt);
      expect(kTokComma);
      sqltoken sc = expect(kTokInt);
      expect(kTokRParen);
      nput16(d, 6, static_cast<uint16_t>(tokencount(sc.number, INT16_MAX)));
      break;
    }
    case kTokFloatType:
      // FLOAT may carry a number in parentheses, which is checked and dropped, so FLOAT(10), FLOAT
      // and REAL give the same node.
      if (accept(kTokLParen)) {
        expect(kTokInt);
        expect(kTokRParen);
      }
      [[fallthrough]];
    case kTokReal:
      code = 9;
      nput16(d, 6, 24);
      break;
    case kTokLong: expect(kTokVarbinary); code = 15; break;
    case kTokVarbinary: code = 15; break;
    case kTokSequence: code = 24; break;
    case kTokList: code = 16; break;
    case kTokPicture: code = 14; break;
    case kTokObject: code = 37; break;
    // The token has already been taken, so fail() would point behind the unknown type name.
    default: failat(t.pos);
  }
  nput8(d, 0, code);
  return d;
}

// A value of INSERT ... VALUES as a LITERAL.
sqlptr parser::insertvalue() {
  // VALUES takes NULL, a bind or a constant, but no expression: "VALUES (1 + 2)" fails at the plus
  // sign. The literal's field 16 says which form it has.
  if (kind() == kTokNull) {
    sqlptr l = node(kLiteral);
    nput32(l, 4, take().text);
    nput16(l, 16, kLitNull);
    return l;
  }
  if (kind() == kTokBind) {
    sqlptr l = node(kLiteral);
    take();
    nput16(l, 16, kLitBind);
    return l;
  }
  return invalue();
}

// A value of IN lists and LIKE: a string, or a number with an optional sign.
sqlptr parser::invalue() {
  sqlptr l = node(kLiteral);
  if (kind() == kTokString) {
    nput32(l, 4, take().text);
    nput16(l, 16, kLitString);
    return l;
  }
  // The sign is folded into the stored number, so "-5" becomes one literal of -5, while in an
  // expression factor() keeps the sign apart. A sign before a string is refused below.
  double sign = 1;
  if (accept(kTokMinus)) sign = -1;
  else accept(kTokPlus);
  if (kind() != kTokInt && kind() != kTokFloat) fail();
  nputd(l, 8, sign * take().number);
  nput16(l, 16, kLitNumber);
  return l;
}

// --- conditions ---

// With allowbare, a condition that turns out to be a bare expression (the
// inside of parentheses that belong to an expression) is handed back in
// bare instead, and the result is 0.
sqlptr parser::condition(bool allowbare, sqlptr& bare) {
  // Only the first operand may turn out bare; once an OR has been seen this is a condition, so the
  // right sides are parsed with false. Operators group to the left with the last operand at the
  // root: for "a = 1 OR b = 2" the root holds b = 2 in field 0, 1 in byte 4 and the node of a = 1
  // in field 6.
  sqlptr t = boolterm(allowbare, bare);
  if (bare) return 0;
  sqlptr c = node(kSrchCond);
  nput32(c, 0, t);
  while (kind() == kTokOr) {
    take();
    sqlptr none = 0;
    sqlptr right = boolterm(false, none);
    sqlptr n = node(kSrchCond);
    nput32(n, 0, right);
    nput8(n, 4, 1);
    nput32(n, 6, c);
    c = n;
  }
  return c;
}

sqlptr parser::boolterm(bool allowbare, sqlptr& bare) {
  sqlptr f = boolfactor(allowbare, bare);
  // A bare result is passed up at once. The nodes made on the way are simply not linked into the
  // tree.
  if (bare) return 0;
  sqlptr t = node(kBoolTerm);
  nput32(t, 0, f);
  // AND is gathered here, one level below OR, which makes it bind tighter: "x OR y AND z" has y
  // AND z as its right side.
  while (kind() == kTokAnd) {
    take();
    sqlptr none = 0;
    sqlptr right = boolfactor(false, none);
    sqlptr n = node(kBoolTerm);
    nput32(n, 0, right);
    nput8(n, 4, 1);
    nput32(n, 6, t);
    t = n;
  }
  return t;
}

sqlptr parser::boolfactor(bool allowbare, sqlptr& bare) {
  sqlptr f = node(kBoolFact);
  if (accept(kTokNot)) {
    nput8(f, 4, 1);
    // What follows NOT has to be a real condition, so "(NOT a)" cannot be handed back as an
    // expression.
    allowbare = false;
  }
  sqlptr p = boolprimary(allowbare, bare);
  if (bare) {
    if (kind() == kTokAnd || kind() == kTokOr) fail();
    return 0;
  }
  nput32(f, 0, p);
  return f;
}

sqlptr parser::boolprimary(bool allowbare, sqlptr& bare) {
  sqlptr p = node(kBoolPrim);
  // Relations.
  const sqltok k = kind();
  // A relation has no left operand, so it is recognised before any expression is read. Byte 0 is 1
  // for child and 0 for parent, byte 1 is 1 when negated.
  if (k == kTokChildOf || k == kTokParentOf || k == kTokNotChildOf || k == kTokNotParentOf) {
    take();
    sqlptr r = node(kRelPred);
    nput8(r, 0, k == kTokChildOf || k == kTokNotChildOf ? 1 : 0);
    nput8(r, 1, k == kTokNotChildOf || k == kTokNotParentOf ? 1 : 0);
    nput32(r, 2, tablename());
    sqlptr pred = node(kPredicate);
    nput32(pred, 20, r);
    nput8(p, 0, 1);
    nput32(p, 2, pred);
    return p;
  }
  sqlptr left = 0;
  // An opening parenthesis may start a condition, "(a = 1)", or an expression, "(a + 1) * 2 > 3",
  // and only its contents show which. The inside is parsed as a condition that may come back bare.
  // In the second example a + 1 comes back in inner, is wrapped as a parenthesised factor, and
  // scalar(f) goes on with "* 2" before predicate() meets the ">".
  if (kind() == kTokLParen) {
    nest guard(*this);
    take();
    sqlptr inner = 0;
    sqlptr c = condition(true, inner);
    expect(kTokRParen);
    if (!inner) {
      nput8(p, 0, 0);
      nput32(p, 6, c);
      return p;
    }
    // The parentheses belong to an expression: continue it.
    sqlptr prim = node(kPrimary);
    nput8(prim, 4, kLitParen);
    nput32(prim, 6, inner);
    sqlptr f = node(kFactor);
    nput32(f, 2, prim);
    left = scalar(f);
  } else {
    left = scalar();
  }
  // With allowbare this may come back bare again, which lets nested parentheses such as "((a)) =
  // 1" unwind level by level.
  sqlptr pred = predicate(left, allowbare, bare);
  if (bare) return 0;
  nput8(p, 0, 1);
  nput32(p, 2, pred);
  return p;
}

sqlptr parser::predicate(sqlptr left, bool allowbare, sqlptr& bare) {
  sqlptr pred = node(kPredicate);
  uint8_t op = 0;
  switch (kind()) {
    case kTokLt: op = kOpLt; break;
    case kTokGt: op = kOpGt; break;
    case kTokEq: op = kOpEq; break;
    case kTokNe: op = kOpNe; break;
    case kTokGe: op = kOpGe; break;
    case kTokLe: op = kOpLe; break;
    case kTokStarEq: op = kOpOuterLeft; break;
    case kTokEqStar: op = kOpOuterRight; break;
    default: break;
  }
  if (op) {
    take();
    sqlptr c = node(kComparison);
    nput32(c, 0, left);
    nput8(c, 4, op);
    nput32(c, 6, scalar());
    nput32(pred, 0, c);
    return pred;
  }
  // Taken before a NOT is consumed, so that an error about the left side of NOT LIKE is reported
  // at the NOT.
  const int32_t at = peek().pos;
  // NOT is taken only together with the word that follows it; a NOT before anything else is left
  // in place and fails the parse.
  const bool negated = kind() == kTokNot && (kind(1) == kTokBetween || kind(1) == kTokIn || kind(1) == kTokLike);
  if (negated) take();
  switch (kind()) {
    case kTokBetween: {
      take();
      sqlptr b = node(kBetween);
      nput32(b, 0, left);
      nput8(b, 4, negated);
      nput32(b, 6, scalar());
      // This AND belongs to BETWEEN and must be taken here, before boolterm() looks for its own.
      // In "a BETWEEN 1 AND 5 AND b = 2" only the second one joins two conditions.
      expect(kTokAnd);
      nput32(b, 10, scalar());
      nput32(pred, 4, b);
      return pred;
    }
    case kTokIn: {
      take();
      sqlptr in = node(kIn);
      nput32(in, 0, left);
      nput8(in, 4, negated);
      expect(kTokLParen);
      sqlptr values = 0;
      do {
        sqlptr v = invalue();
        nput32(v, 0, values);
        values = v;
      } while (accept(kTokComma));
      expect(kTokRParen);
      nput32(in, 6, values);
      nput32(pred, 8, in);
      return pred;
    }
    case kTokLike: {
      // LIKE and IS store the column's name and not an expression, so a left side like "a + 1" or
      // "(a)" has no place in their nodes and is refused.
      if (!barecolumn(left)) failat(at);
      take();
      sqlptr l = node(kLike);
      nput32(l, 0, barecolumntext(left));
      nput8(l, 4, negated);
      nput32(l, 6, invalue());
      nput32(pred, 12, l);
      return pred;
    }
    case kTokIs: {
      if (!barecolumn(left)) failat(at);
      take();
      sqlptr n = node(kNullPred);
      nput32(n, 0, barecolumntext(left));
      if (accept(kTokNotNull)) nput8(n, 4, 1);
      else expect(kTokNull);
      nput32(pred, 16, n);
      return pred;
    }
    default:
      break;
  }
  // No operator follows, so the left side is a complete expression. Inside parentheses it is
  // handed back in bare; elsewhere, as in "WHERE a", it is an error at the next token.
  if (!allowbare || negated) fail();
  bare = left;
  return 0;
}

// --- expressions ---

bool parser::barecolumn(sqlptr exp) {
  // Checks each level from scalar down to primary for anything besides one column: an earlier
  // operand, an operator, the NULL mark, a sign. A column in parentheses does not pass, as its
  // primary is of the kLitParen kind.
  if (!exp || nptr(exp, 10) || nget8(exp, 8) || nget8(exp, 9)) return false;
  sqlptr t = nptr(exp, 4);
  if (!t || nptr(t, 6) || nget8(t, 4)) return false;
  sqlptr f = nptr(t, 0);
  if (!f || nget8(f, 0)) return false;
  sqlptr p = nptr(f, 2);
  return p && nget8(p, 4) == kLitColumn;
}

// Follows scalar, term, factor, primary and literal to the name without testing a link, so it may
// be called only after barecolumn() has answered true.
sqlptr parser::barecolumntext(sqlptr exp) {
  return nptr(nptr(nptr(nptr(nptr(exp, 4), 0), 2), 0), 4);
}

// Builds a chain that groups to the left, the last operand at the root: "a - b + c" gives a node
// with c and plus, linked through field 10 to one with b and minus, then to a. firstfactor is a
// factor already parsed by boolprimary(); 0 means read one from the tokens.
sqlptr parser::scalar(sqlptr firstfactor) {
  sqlptr e = node(kScalar);
  nput32(e, 4, term(firstfactor));
  while (kind() == kTokPlus || kind() == kTokMinus) {
    const uint8_t op = take().kind == kTokPlus ? 1 : 2;
    sqlptr n = node(kScalar);
    nput32(n, 4, term(0));
    nput8(n, 8, op);
    nput32(n, 10, e);
    e = n;
  }
  return e;
}

// Same chain one level down, so that * and / bind tighter than + and -. Only the first factor can
// come ready-made.
sqlptr parser::term(sqlptr firstfactor) {
  sqlptr t = node(kTerm);
  nput32(t, 0, firstfactor ? firstfactor : factor());
  while (kind() == kTokStar || kind() == kTokSlash) {
    const uint8_t op = take().kind == kTokStar ? 1 : 2;
    sqlptr n = node(kTerm);
    nput32(n, 0, factor());
    nput8(n, 4, op);
    nput32(n, 6, t);
    t = n;
  }
  return t;
}

sqlptr parser::factor() {
  sqlptr f = node(kFactor);
  // One sign at most: in "- -1" the second minus reaches primary(), which refuses it.
  if (accept(kTokPlus)) nput8(f, 0, 1);
  else if (accept(kTokMinus)) nput8(f, 0, 2);
  nput32(f, 2, primary());
  return f;
}

sqlptr parser::primary() {
  sqlptr p = node(kPrimary);
  switch (kind()) {
    case kTokInt:
    case kTokFloat: {
      sqlptr l = node(kLiteral);
      nputd(l, 8, take().number);
      nput16(l, 16, kLitNumber);
      nput32(p, 0, l);
      nput8(p, 4, kLitNumber);
      return p;
    }
    case kTokString: {
      sqlptr l = node(kLiteral);
      nput32(l, 4, take().text);
      nput16(l, 16, kLitString);
      nput32(p, 0, l);
      nput8(p, 4, kLitString);
      return p;
    }
    case kTokName:
    case kTokHashName: {
      sqlptr l = node(kLiteral);
      nput32(l, 4, columnref());
      nput16(l, 16, kLitColumn);
      nput32(p, 0, l);
      nput8(p, 4, kLitColumn);
      return p;
    }
    case kTokBind:
      take();
      // A bind has no literal node here, only its kind, unlike the bind literal insertvalue()
      // makes.
      nput8(p, 4, kLitBind);
      return p;
    case kTokLParen: {
      nest guard(*this);
      take();
      nput32(p, 6, scalar());
      expect(kTokRParen);
      nput8(p, 4, kLitParen);
      return p;
    }
    case kTokFunc: case kTokAvg: case kTokMax: case kTokMin: case kTokSum: case kTokCount:
      nput32(p, 10, call());
      nput8(p, 4, kLitCall);
      return p;
    default:
      fail();
  }
}

sqlptr parser::call() {
  nest guard(*this);
  sqlptr f = node(kFuncParms);
  sqltoken name = take();
  expect(kTokLParen);
  if (name.kind == kTokFunc) {
    nput32(f, 0, name.text);
    nput8(f, 4, kFuncScalar);
    sqlptr args = 0;
    // A scalar function needs at least one argument, since scalar() fails on an immediate closing
    // parenthesis. The arguments are linked newest first through field 0 of their scalar nodes.
    do {
      sqlptr e = scalar();
      nput32(e, 0, args);
      args = e;
    } while (accept(kTokComma));
    expect(kTokRParen);
    nput32(f, 6, args);
    return f;
  }
  const uint8_t agg = name.kind == kTokAvg ? kAggAvg : name.kind == kTokMax ? kAggMax : name.kind == kTokMin ? kAggMin
                      : name.kind == kTokSum ? kAggSum : kAggCount;
  nput8(f, 5, agg);
  bool distinct = false;
  if (accept(kTokDistinct)) distinct = true;
  else accept(kTokAll);
  if (kind() == kTokStar) {
    // The star goes with COUNT alone and without DISTINCT; "SUM(*)" fails at the star, which has
    // not been taken yet.
    if (agg != kAggCount || distinct) fail();
    take();
    nput8(f, 4, kFuncCountStar);
  } else {
    const int32_t at = peek().pos;
    sqlptr e = scalar();
    // DISTINCT is limited to a plain column: "COUNT(DISTINCT a)" passes, "COUNT(DISTINCT a + 1)"
    // is reported at the start of the argument.
    if (distinct && !barecolumn(e)) failat(at);
    nput8(f, 4, distinct ? kFuncDistinct : kFuncAggregate);
    nput32(f, 6, e);
  }
  expect(kTokRParen);
  return f;
}

}  // namespace

short DoParse(const char* text, int32_t length, sqlptr* tree, sqlmemlist** memory, void* /*spare*/,
              int32_t* errorpos) {
  std::lock_guard<std::mutex> g(gParseLock);
  // The outputs are cleared first, so a caller finds no tree and no memory after an error. Each of
  // the output pointers may be null.
  if (tree) *tree = 0;
  if (memory) *memory = nullptr;
  disposea();
  parser p(text ? text : "", text ? length : 0);
  if (p.yyparse() != 0) {
    // Drops the nodes of the half-built tree before the error is recorded for the current thread.
    disposea();
    threadSQLvars::current().seterror(kErrSqlSyntax, p.errpos());
    if (errorpos) *errorpos = p.errpos();
    return 1;
  }
  const sqlptr root = p.result();
  // The text goes with the tree, so that the engine knows a statement
  // it has compiled before by its text (a text with a NUL in it is not
  // read whole as a string, so it goes without).
  const size_t n = text ? static_cast<size_t>(length) : 0;
  if (n && !std::memchr(text, 0, n)) setsqlmemsource(root, sqlstrdup(text, n));
  if (tree) *tree = root;
  // Ownership of the nodes passes to the caller with this list. Without a place to put it the list
  // is disposed of at once, so a caller that wants to use the tree has to pass memory as well.
  sqlmemlist* list = getparsememlist();
  if (memory) *memory = list;
  else disposeparsemem(list);
  // -1 stands for no error, because 0 is a valid position, that of the first character.
  if (errorpos) *errorpos = -1;
  return 0;
}
