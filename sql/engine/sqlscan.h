#pragma once
// The scanner of ZMSQL statement text: the next token at a time, by the
// longest match of its rules (an earlier rule wins a tie, so a keyword
// beats a name of the same letters and a run of digits is an integer).
// Keywords are matched without regard to case; a keyword of several words
// takes one or more spaces (0x20 only) between them. Bytes of 128 and more
// are written "@XX" (two upper-case hexadecimal digits) and an at sign that
// stands for itself "@@"; names and strings are decoded so.
//
// Unlike the older engine this scanner writes nothing to standard output
// and does not end the text silently at a token longer than kMaxToken: the
// token is reported (kTokTooLong) and the parse fails there.

#include <cstdint>
#include <string>

#include "sql/engine/parsemem.h"

// The longest token the scanner takes.
inline constexpr int32_t kMaxToken = 1022;

enum sqltok : uint8_t {
  kTokEnd = 0,
  kTokTooLong,
  kTokName,
  kTokHashName,
  kTokInt,
  kTokFloat,
  kTokString,
  kTokBind,
  kTokFunc,  // a scalar function keyword: text is the calculation function's name
  kTokDateRange,
  kTokLParen, kTokRParen, kTokComma, kTokPlus, kTokMinus, kTokStar, kTokSlash, kTokDot,
  kTokLt, kTokGt, kTokEq, kTokNe, kTokGe, kTokLe, kTokStarEq, kTokEqStar,
  // Keywords.
  kTokWithDefault, kTokForUpdate, kTokAlterTable, kTokWhereCurrentOf, kTokCaseSensitive,
  kTokAdd, kTokVarchar, kTokNational, kTokNchar, kTokCharacter, kTokChar, kTokVarying, kTokTinyint,
  kTokSmallint, kTokInteger, kTokFloatType, kTokReal, kTokDecimal, kTokBit, kTokTimestamp, kTokDate,
  kTokTime, kTokPicture, kTokList, kTokVarbinary, kTokObject, kTokLong, kTokSequence,
  kTokConnections, kTokIndex, kTokDeleteFrom, kTokBetween, kTokCreateTable, kTokValues, kTokValue,
  kTokWith, kTokReturn, kTokExecute, kTokDropIndex, kTokDropTable, kTokNotNull, kTokNotChildOf,
  kTokChildOf, kTokNotParentOf, kTokParentOf, kTokGroupBy, kTokHaving, kTokNot, kTokAnd, kTokNull,
  kTokLike, kTokIs, kTokIn, kTokOr, kTokWhere, kTokInsertInto, kTokOrderBy, kTokCreate, kTokSelect,
  kTokUnique, kTokDistinct, kTokFrom, kTokAll, kTokUpdate, kTokSet,
  kTokAvg, kTokMax, kTokMin, kTokSum, kTokCount,
  kTokOn, kTokAs, kTokAsc, kTokDesc,
};

struct sqltoken {
  sqltok kind = kTokEnd;
  int32_t pos = 0;      // offset of its first byte in the text
  int32_t len = 0;      // bytes of text it covers
  double number = 0;    // integer and decimal literals
  sqlptr text = 0;      // names, strings (with their quotes), NULL, function names, date ranges
};

class sqlscanner {
 public:
  sqlscanner(const char* text, int32_t length) : mText(text), mLen(length < 0 ? 0 : length) {}
  // The next token; its texts are allocated on the current parse memory list.
  sqltoken yylex();

 private:
  int32_t keyword(int32_t at, sqltok& kind, int& rule, const char*& func) const;
  int32_t stringat(int32_t at) const;
  sqltoken make(sqltok kind, int32_t at, int32_t len);

  const char* mText;
  int32_t mLen;
  int32_t mPos = 0;
};

// Decodes "@XX" and "@@" escapes.
std::string handle8bitchars(const char* s, size_t n);
// The text of a token kind, for messages and tests.
const char* sqltokname(sqltok kind);
