// The SQL type names and the field types they stand for, both ways, and
// the field types CREATE TABLE gives the types of the grammar.

#include <gtest/gtest.h>

#include "core/value/fldval.h"
#include "sql/engine/sqltypes.h"

namespace {

// Going to a field type and back need not give the name started from: NUMBER becomes kNumber with
// subtype 24, which reads back as FLOAT, and char reads back as VARCHAR. Names match in either
// case, as the lower-case rows show.
TEST(SqlTypes, NamesAndFieldTypesTranslateBothWays) {
  struct row {
    const char* name;
    // The value the lookup returns. It is -1 for an unknown name, whose field type is still filled
    // in, as character of length 100000000.
    int16_t offset;
    ffttype type;
    short sub;
    int32_t length;
  } rows[] = {
      {"char", 0, kCharacter, 0, 100000000}, {"NATIONAL CHARACTER", 1, kCharacter, 1, 100000000},
      {"NUMBER", 2, kNumber, 24, 0},          {"bit", 3, kBoolean, 0, 0},
      {"DATE", 4, kDate, 1, 0},               {"TIME", 5, kDate, 6, 0},
      {"SEQUENCE", 6, kSequence, 0, 0},       {"TIMESTAMP", 9, kDate, 4, 0},
      {"TINYINT", 14, kInteger, 32, 0},       {"SMALLINT", 15, kNumber, 32, 0},
      {"INTEGER", 16, kInteger, 0, 0},        {"FLOAT", 17, kNumber, 24, 0},
      {"VARCHAR", 18, kCharacter, 0, 100000000}, {"OBJECT", 22, kObject, 0, 0},
      {"NO SUCH TYPE", -1, kCharacter, 0, 100000000},
  };
  for (const row& r : rows) {
    finfotype f;
    // This call fills f, so it has to come before the checks of its members.
    EXPECT_EQ(GetFinfoForSQLType(r.name, f), r.offset) << r.name;
    EXPECT_EQ(f.type, r.type) << r.name;
    EXPECT_EQ(f.subtype, r.sub) << r.name;
    EXPECT_EQ(f.length, r.length) << r.name;
  }
  // Several subtypes of one type need rows of their own, since the subtype picks the name: kNumber
  // gives SMALLINT for 32, FLOAT for 24 and NUMBER for 2.
  struct back {
    ffttype type;
    short sub;
    const char* name;
  } backs[] = {{kCharacter, 0, "VARCHAR"}, {kCharacter, 1, "NATIONAL CHARACTER"}, {kDate, 1, "DATE"},
               {kDate, 6, "TIME"},       {kDate, 4, "TIMESTAMP"},              {kNumber, 32, "SMALLINT"},
               {kNumber, 24, "FLOAT"},   {kNumber, 2, "NUMBER"},                {kInteger, 32, "TINYINT"},
               {kInteger, 0, "INTEGER"}, {kBoolean, 0, "BIT"}};
  for (const back& b : backs) {
    finfotype f;
    f.type = b.type;
    f.subtype = b.sub;
    EXPECT_EQ(GetSQLTypeForFinfo(f), b.name);
  }
  // A fractional length comes back whole, 12.6 as 13, while a negative or too large one gives 0
  // instead of the nearest limit.
  EXPECT_EQ(GetLengthForSQLCharType("12.6"), 13);
  EXPECT_EQ(GetLengthForSQLCharType("-1"), 0);
  EXPECT_EQ(GetLengthForSQLCharType("200000000"), 0);
}

TEST(SqlTypes, ColumnsOfTheGrammarGetTheirFieldTypes) {
  struct row {
    uint8_t code;
    int32_t length;
    // Matters for code 9 here: 2 decimals become subtype 2, but 7 and 24 both give subtype 24.
    int16_t decimals;
    ffttype type;
    short sub;
    // Character codes 0 and 5 keep the declared length; the unknown code 99 falls back to
    // character of length 100000000.
    int32_t flen;
  } rows[] = {
      {0, 10, 0, kCharacter, 0, 10},  {5, 4, 0, kCharacter, 1, 4}, {1, 0, 0, kInteger, 0, 0},
      {9, 0, 2, kNumber, 2, 0},       {9, 0, 7, kNumber, 24, 0},   {9, 0, 24, kNumber, 24, 0},
      {10, 0, 0, kNumber, 32, 0},     {12, 0, 0, kInteger, 32, 0}, {7, 0, 0, kDate, 1, 0},
      {6, 0, 0, kDate, 6, 0},         {17, 0, 0, kDate, 4, 0},     {2, 0, 0, kBoolean, 0, 0},
      {24, 0, 0, kSequence, 0, 0},    {99, 0, 0, kCharacter, 0, 100000000},
  };
  for (const row& r : rows) {
    const finfotype f = sqlcolumntype(r.code, r.length, r.decimals);
    // The cast makes a failure print the code as a number, since a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(f.type, r.type) << int(r.code);
    EXPECT_EQ(f.subtype, r.sub) << int(r.code);
    EXPECT_EQ(f.length, r.flen) << int(r.code);
  }
}

}  // namespace
