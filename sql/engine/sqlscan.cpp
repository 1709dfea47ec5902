// The scanner: keyword tables in rule order, the literal and name rules,
// and the decoding of escapes.

#include "sql/engine/sqlscan.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Splits statement text into tokens, one for each yylex call. A call steps over separators, then
// lets the rules offer match lengths at one position; keyword searches kKeywords for its offer and
// stringat measures literals. The winning offer goes to make, which fills the position and length
// and moves mPos, the only state that changes from call to call. Names and strings are then
// decoded, and tokens that need text get a copy in the parse memory. sqltokname reads the same
// keyword table backwards, from kind to words.
struct kwentry {
  const char* words;  // words separated by one space
  sqltok kind;
  // Weighs only between matches of equal length, where the lower number wins. Keyword rules stop
  // at 7 and names are rule 11, so SELECT is a keyword while SELECTED, being longer, is a name.
  int rule;
  // Null except on kTokFunc rows. yylex hands it on as the token's text, so SUBSTR and SUBSTRING
  // both reach the parser as "mid", and LOG arrives as "ln".
  const char* func = nullptr;  // the calculation function of a scalar function keyword
};

// Every keyword with the rule it belongs to (rules 1, 2, 4, 5, 6, 7).
const kwentry kKeywords[] = {
    {"WITH DEFAULT", kTokWithDefault, 1}, {"FOR UPDATE", kTokForUpdate, 1}, {"ALTER TABLE", kTokAlterTable, 1},
    {"WHERE CURRENT OF", kTokWhereCurrentOf, 1}, {"CASE SENSITIVE", kTokCaseSensitive, 1},
    {"ADD", kTokAdd, 2}, {"VARCHAR", kTokVarchar, 2}, {"NATIONAL", kTokNational, 2}, {"NCHAR", kTokNchar, 2},
    {"CHARACTER", kTokCharacter, 2}, {"CHAR", kTokChar, 2}, {"VARYING", kTokVarying, 2},
    {"TINYINT", kTokTinyint, 2}, {"SMALLINT", kTokSmallint, 2}, {"INT", kTokInteger, 2},
    {"INTEGER", kTokInteger, 2}, {"FLOAT", kTokFloatType, 2}, {"REAL", kTokReal, 2}, {"DEC", kTokDecimal, 2},
    {"DECIMAL", kTokDecimal, 2}, {"BIT", kTokBit, 2}, {"TIMESTAMP", kTokTimestamp, 2}, {"DATE", kTokDate, 2},
    {"TIME", kTokTime, 2}, {"PICTURE", kTokPicture, 2}, {"LIST", kTokList, 2}, {"VARBINARY", kTokVarbinary, 2},
    {"OBJECT", kTokObject, 2}, {"LONG", kTokLong, 2}, {"SEQUENCE", kTokSequence, 2},
    {"CONNECTIONS", kTokConnections, 4}, {"INDEX", kTokIndex, 4}, {"DELETE FROM", kTokDeleteFrom, 4},
    {"BETWEEN", kTokBetween, 4}, {"CREATE TABLE", kTokCreateTable, 4}, {"VALUES", kTokValues, 4},
    {"VALUE", kTokValue, 4}, {"WITH", kTokWith, 4}, {"RET", kTokReturn, 4}, {"RETURN", kTokReturn, 4},
    {"EXEC", kTokExecute, 4}, {"EXECUTE", kTokExecute, 4}, {"DROP INDEX", kTokDropIndex, 4},
    {"DROP TABLE", kTokDropTable, 4}, {"NOT NULL", kTokNotNull, 4}, {"NOT CHILD OF", kTokNotChildOf, 4},
    {"CHILD OF", kTokChildOf, 4}, {"NOT PARENT OF", kTokNotParentOf, 4}, {"PARENT OF", kTokParentOf, 4},
    {"GROUP BY", kTokGroupBy, 4}, {"HAVING", kTokHaving, 4}, {"NOT", kTokNot, 4}, {"AND", kTokAnd, 4},
    {"NULL", kTokNull, 4}, {"LIKE", kTokLike, 4}, {"IS", kTokIs, 4}, {"IN", kTokIn, 4}, {"OR", kTokOr, 4},
    {"WHERE", kTokWhere, 4}, {"INSERT INTO", kTokInsertInto, 4}, {"ORDER BY", kTokOrderBy, 4},
    {"CREATE", kTokCreate, 4}, {"SELECT", kTokSelect, 4}, {"UNIQUE", kTokUnique, 4},
    {"DISTINCT", kTokDistinct, 4}, {"FROM", kTokFrom, 4}, {"ALL", kTokAll, 4}, {"UPDATE", kTokUpdate, 4},
    {"SET", kTokSet, 4},
    {"CHARINDEX", kTokFunc, 5, "pos"}, {"CHR", kTokFunc, 5, "chr"}, {"INITCAP", kTokFunc, 5, "cap"},
    {"LENGTH", kTokFunc, 5, "len"}, {"LOWER", kTokFunc, 5, "low"}, {"SUBSTR", kTokFunc, 5, "mid"},
    {"SUBSTRING", kTokFunc, 5, "mid"}, {"STRING", kTokFunc, 5, "con"}, {"UPPER", kTokFunc, 5, "upp"},
    {"TODATE", kTokFunc, 5, "dat"}, {"DIM", kTokFunc, 5, "dim"}, {"DTCY", kTokFunc, 5, "dtcy"},
    {"DTD", kTokFunc, 5, "dtd"}, {"DTM", kTokFunc, 5, "dtm"}, {"DTW", kTokFunc, 5, "dtw"},
    {"DTY", kTokFunc, 5, "dty"}, {"ABS", kTokFunc, 5, "abs"}, {"ACOS", kTokFunc, 5, "acos"},
    {"ASCII", kTokFunc, 5, "asc"}, {"ASIN", kTokFunc, 5, "asin"}, {"ATAN", kTokFunc, 5, "atan"},
    {"ATN2", kTokFunc, 5, "atan2"}, {"COS", kTokFunc, 5, "cos"}, {"EXP", kTokFunc, 5, "exp"},
    {"LOG", kTokFunc, 5, "ln"}, {"LOG10", kTokFunc, 5, "log"}, {"MOD", kTokFunc, 5, "mod"},
    {"POWER", kTokFunc, 5, "pwr"}, {"ROUND", kTokFunc, 5, "rnd"}, {"SIN", kTokFunc, 5, "sin"},
    {"SQRT", kTokFunc, 5, "sqr"}, {"TAN", kTokFunc, 5, "tan"},
    {"AVG", kTokAvg, 6}, {"MAX", kTokMax, 6}, {"MIN", kTokMin, 6}, {"SUM", kTokSum, 6}, {"COUNT", kTokCount, 6},
    {"ON", kTokOn, 7}, {"AS", kTokAs, 7}, {"ASC", kTokAsc, 7}, {"DESC", kTokDesc, 7},
};

// Rule 3.
const char* const kDateRanges[] = {"1900..1999", "1980..2079", "2000..2099"};

// The at sign counts as a name character so that an escape such as @E9 stays inside its name until
// handle8bitchars decodes it. The parameter is unsigned because isalnum is undefined for negative
// values.
bool isnamechar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '@'; }
bool isdigitc(unsigned char c) { return c >= '0' && c <= '9'; }

// Rule numbers of the non-keyword rules, for breaking ties.
enum : int { kRuleDate = 3, kRuleOp = 8, kRuleDecimal = 9, kRuleInteger = 10, kRuleName = 11, kRuleHash = 12,
             kRulePunct = 13, kRuleString = 14, kRuleArith = 15, kRuleBind = 16 };

// Lower-case digits give -1, so "@e9" is not an escape and its three characters are kept as
// written.
int hexval(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Works left to right and never reads its own output again: "@41" becomes "A", but "@@41" becomes
// "@41", as the pair is consumed before the digits are seen. An at sign that starts neither form,
// or stands too near the end, is copied unchanged. The result is never longer than the input, so
// one reserve is enough.
std::string handle8bitchars(const char* s, size_t n) {
  std::string out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (s[i] == '@' && i + 1 < n && s[i + 1] == '@') {
      out += '@';
      ++i;
    } else if (s[i] == '@' && i + 2 < n && hexval(s[i + 1]) >= 0 && hexval(s[i + 2]) >= 0) {
      out += static_cast<char>(hexval(s[i + 1]) * 16 + hexval(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Returns the length of the longest entry that matches at this offset, or 0 with kind, rule and
// func left untouched. It does not check what follows the match: INT matches the first three
// letters of INTEREST, and it is the longer name offer in yylex that overrules it.
int32_t sqlscanner::keyword(int32_t at, sqltok& kind, int& rule, const char*& func) const {
  int32_t best = 0;
  for (const kwentry& k : kKeywords) {
    int32_t i = at;
    const char* w = k.words;
    bool ok = true;
    while (*w && ok) {
      if (*w == ' ') {
        // One space in the table stands for a run of them in the text, so "NOT   NULL" matches
        // with length 10. A tab or newline here fails the entry, and NOT is then matched by its
        // own row.
        if (i >= mLen || mText[i] != ' ') { ok = false; break; }
        while (i < mLen && mText[i] == ' ') ++i;
        ++w;
        continue;
      }
      // Only the text is folded to upper case, so the words in kKeywords must be written in
      // capitals.
      if (i >= mLen || std::toupper(static_cast<unsigned char>(mText[i])) != *w) ok = false;
      ++i;
      ++w;
    }
    if (ok && i - at > best) {
      best = i - at;
      kind = k.kind;
      rule = k.rule;
      func = k.func;
    }
  }
  return best;
}

// The length of a complete string literal at the quote at `at` (0: none),
// joined with each literal that follows straight after its closing quote.
int32_t sqlscanner::stringat(int32_t at) const {
  int32_t i = at;
  int32_t total = 0;
  while (i < mLen && mText[i] == '\'') {
    int32_t j = i + 1;
    while (j < mLen && mText[j] != '\'' && mText[j] != '\n') ++j;
    // A piece without its closing quote on the same line adds nothing, but the pieces already
    // complete still count. For 'it''s' the first pass sets total to 4, and the second starts at
    // offset 4 and raises it to 7.
    if (j >= mLen || mText[j] != '\'') break;
    total = j + 1 - at;
    i = j + 1;
  }
  return total;
}

// Every token yylex returns is built here, so mPos always ends up just past the token handed out.
sqltoken sqlscanner::make(sqltok kind, int32_t at, int32_t len) {
  sqltoken t;
  t.kind = kind;
  t.pos = at;
  t.len = len;
  mPos = at + len;
  return t;
}

sqltoken sqlscanner::yylex() {
  for (;;) {
    // mPos is set to mLen again, so further calls after the end keep returning kTokEnd.
    if (mPos >= mLen) return make(kTokEnd, mLen, 0);
    const unsigned char c = static_cast<unsigned char>(mText[mPos]);
    // Rules 17, 18, 20 (and 19 below): skipped characters.
    if (c == ' ' || c == '\t' || c == ';' || c == '\n') {
      ++mPos;
      continue;
    }
    const int32_t at = mPos;
    int32_t best = 0;
    int bestrule = 99;
    sqltok kind = kTokEnd;
    const char* func = nullptr;
    // Since the longest offer wins whatever the order of the calls, the rules below can be tried
    // in any sequence. A length of 0 never wins, which lets stringat report failure by its plain
    // result.
    auto offer = [&](int32_t len, int rule, sqltok k) {
      if (len > best || (len == best && len > 0 && rule < bestrule)) {
        best = len;
        bestrule = rule;
        kind = k;
      }
    };
    {
      sqltok k = kTokEnd;
      int rule = 99;
      const char* f = nullptr;
      const int32_t n = keyword(at, k, rule, f);
      if (n) {
        offer(n, rule, k);
        // func is read later only if the final kind is still kTokFunc, so it does no harm when a
        // longer name takes over.
        if (kind == k) func = f;
      }
    }
    for (const char* r : kDateRanges) {
      const int32_t n = static_cast<int32_t>(std::strlen(r));
      // The length is tested first so that memcmp stays inside the text. At ten characters a range
      // beats the integer 1900, and the decimal rule does not apply because its dot is followed by
      // another dot.
      if (at + n <= mLen && std::memcmp(mText + at, r, static_cast<size_t>(n)) == 0) offer(n, kRuleDate, kTokDateRange);
    }
    // Rule 8: operators.
    auto two = [&](const char* op) { return at + 1 < mLen && mText[at] == op[0] && mText[at + 1] == op[1]; };
    if (two("<>") || two("!=")) offer(2, kRuleOp, kTokNe);
    else if (two(">=")) offer(2, kRuleOp, kTokGe);
    else if (two("<=")) offer(2, kRuleOp, kTokLe);
    else if (two("*=")) offer(2, kRuleOp, kTokStarEq);
    else if (two("=*")) offer(2, kRuleOp, kTokEqStar);
    if (c == '<') offer(1, kRuleOp, kTokLt);
    if (c == '>') offer(1, kRuleOp, kTokGt);
    if (c == '=') offer(1, kRuleOp, kTokEq);
    // Rules 9 and 10: numbers.
    int32_t d = at;
    while (d < mLen && isdigitc(static_cast<unsigned char>(mText[d]))) ++d;
    if (d > at) {
      offer(d - at, kRuleInteger, kTokInt);
      // A digit is required on both sides of the dot. "1.5" is one decimal, while "1." gives an
      // integer and a dot, and ".5" a dot and an integer.
      if (d + 1 < mLen && mText[d] == '.' && isdigitc(static_cast<unsigned char>(mText[d + 1]))) {
        int32_t e = d + 1;
        while (e < mLen && isdigitc(static_cast<unsigned char>(mText[e]))) ++e;
        offer(e - at, kRuleDecimal, kTokFloat);
      }
    }
    // Rules 11 and 12: names.
    int32_t n = at;
    while (n < mLen && isnamechar(static_cast<unsigned char>(mText[n]))) ++n;
    // A name may begin with a digit: "12AB" is offered as an integer of 2 and a name of 4, so the
    // name wins. For "12" both offer 2 and the lower integer rule wins.
    if (n > at) offer(n - at, kRuleName, kTokName);
    if (c == '#') {
      n = at + 1;
      while (n < mLen && isnamechar(static_cast<unsigned char>(mText[n]))) ++n;
      offer(n - at, kRuleHash, kTokHashName);
    }
    // Rules 13 to 16.
    if (c == '(') offer(1, kRulePunct, kTokLParen);
    if (c == ')') offer(1, kRulePunct, kTokRParen);
    if (c == ',') offer(1, kRulePunct, kTokComma);
    if (c == '\'') offer(stringat(at), kRuleString, kTokString);
    if (c == '+') offer(1, kRuleArith, kTokPlus);
    if (c == '-') offer(1, kRuleArith, kTokMinus);
    if (c == '*') offer(1, kRuleArith, kTokStar);
    if (c == '/') offer(1, kRuleArith, kTokSlash);
    if (c == '.') offer(1, kRuleArith, kTokDot);
    if (at + 3 < mLen && std::memcmp(mText + at, "[][]", 4) == 0) offer(4, kRuleBind, kTokBind);
    // Brackets outside the bind marker, a lone exclamation mark and a carriage return end up here
    // and separate tokens just as a space does.
    if (best == 0) {  // rule 19: any other character
      ++mPos;
      continue;
    }
    // The limit applies to the bytes as written, before escapes are decoded. The token carries no
    // text, but mPos has already moved past it.
    if (best > kMaxToken) return make(kTokTooLong, at, best);
    sqltoken t = make(kind, at, best);
    std::string value;
    switch (kind) {
      case kTokInt:
      case kTokFloat:
        // strtod needs a terminated string, and mText is bounded only by mLen, hence the copy. A
        // sign is a token of its own, so the number is never negative.
        t.number = std::strtod(std::string(mText + at, static_cast<size_t>(best)).c_str(), nullptr);
        return t;
      case kTokName:
      case kTokHashName:
        value = handle8bitchars(mText + at, static_cast<size_t>(best));
        break;
      case kTokString: {
        // Collapse the doubled quotes inside (the outer two stay).
        const std::string raw = handle8bitchars(mText + at, static_cast<size_t>(best));
        value = "'";
        for (size_t i = 1; i + 1 < raw.size(); ++i) {
          value += raw[i];
          // Keeps the first quote of a pair and steps over the second, so 'it''s' is stored as
          // 'it's'. The bound on i + 2 keeps the closing quote from being taken as half of a pair.
          if (raw[i] == '\'' && i + 2 < raw.size() && raw[i + 1] == '\'') ++i;
        }
        value += "'";
        break;
      }
      case kTokFunc:
        value = func;
        break;
      case kTokNull:
      case kTokDateRange:
        // Keeps the spelling of the statement, so a lower-case null stays lower-case.
        value.assign(mText + at, static_cast<size_t>(best));
        break;
      default:
        // Operators, punctuation, bind markers and the remaining keywords are told apart by kind
        // alone, and their text stays 0.
        return t;
    }
    t.text = sqlstrdup(value.data(), value.size());
    setsqlmempos(t.text, at);
    return t;
  }
}

const char* sqltokname(sqltok kind) {
  // The first row of a kind supplies its name, so kTokInteger gives "INT" and kTokExecute "EXEC";
  // reordering rows changes messages. Function keywords share one kind, so no single row could
  // name them and they come out as "symbol".
  for (const kwentry& k : kKeywords)
    if (k.kind == kind && k.kind != kTokFunc) return k.words;
  switch (kind) {
    case kTokEnd: return "end of text";
    case kTokName: return "name";
    case kTokString: return "string";
    case kTokInt: return "integer";
    case kTokFloat: return "decimal";
    default: return "symbol";
  }
}
