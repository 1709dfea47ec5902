#pragma once
// How the MySQL access module maps types both ways: the session's type
// mapping rows (program type to the server's column type text and field
// type), server columns to program types and C types, the constant numbers
// of program types, and 64-bit integers as text.

#include <cstdint>
#include <string>
#include <vector>

// One row of the type mapping table.
struct MySqlTypeMapping {
  int32_t type = 0;
  int16_t subtype = 0;
  int32_t length = 0;  // 0 or -1: any length
  std::string text;    // the server's type text; "$" stands for a number
  int32_t code = 0;    // the client library's field type
};

// What a server column becomes in the program.
struct MySqlColumnType {
  int32_t type = 0;
  int16_t subtype = 0;
  int32_t length = 0;
  int32_t ctype = 0;
};

// The field type that a type text names (resources decide the names).
int32_t getFieldTypeFromMySqlType(const std::string& text);
// The type text of a field type ("UNKNOWN" for an unknown code).
std::string getMySqlTypeFromFieldType(int32_t code);
// The 20 default rows of the bundle's resources.
std::vector<MySqlTypeMapping> mysqlDefaultMappings();
// The server type text and field type of a program type: false (text
// "UNKNOWN", code untouched) when no row serves.
bool mapZemraToMySql(const std::vector<MySqlTypeMapping>& rows, int32_t type, int16_t subtype, int32_t length,
                      std::string& text, int32_t& code);
// The program type of a server column of a field type, length, decimals
// and flag bits; lobChunk stands for an unknown length of a large value.
MySqlColumnType mapMySqlToZemra(int32_t fieldType, int64_t length, int32_t decimals, uint32_t flags,
                                  int32_t lobChunk);
// The constant numbers of a program type and subtype.
void getPreconstsForffttype(int32_t type, int16_t subtype, int32_t& typeConstant, int32_t& subtypeConstant);
// A 64-bit integer as decimal text, read as unsigned unless isSigned.
std::string longlongToStr(uint64_t value, bool isSigned);
