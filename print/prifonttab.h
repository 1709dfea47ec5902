#pragma once
// A print job's font table: every font its text objects use, kept by what
// identifies it in the job's library (a field style, an entry of the
// report font table, a font number) with its form on each of the five
// platforms a saved job carries; resolving a font for this platform, and
// the table's portable stored form.

#include <cstdint>
#include <memory>
#include <vector>

#include "print/prijob.h"

class STYfieldstyles;
class lsttype;

// Bit 1 of a font record's flags (bit 0 is the theme bit): the font is known
// by its name, so a job keeps it as a font by name rather than by number.
// No stored record sets it, so records read as they always have.
inline constexpr uint8_t kQfntByName = 2;

class PRIfontTableClass {
 public:
  // Kinds of a row's key (kind x kKeyShift + number).
  static constexpr int32_t kKeyStyle = 1, kKeyTable = 2, kKeyNumber = 3, kKeyName = 4;
  static constexpr int32_t kKeyShift = 65536;

  // A handle on the job's table (not owned); a null job has no rows.
  explicit PRIfontTableClass(PRIjobStruct* job) : mJob(job) {}

  // The reference (-row) of a text's font: a style with bit 15 set is a
  // reference already; else the row of the same key, else a new row from
  // the library's field style, its report font table entry or the font, in
  // that order; 0 when none is given.
  int16_t addStyle(int16_t style, int16_t fontTable, const qfnt* font);
  // The row (1-based) with the key of a style, else of a table entry, else
  // of a font (by name when it carries kQfntByName, else by number),
  // searched from the last row; 0 when none has it.
  int32_t locateFont(int16_t style, int16_t fontTable, const qfnt* font) const;
  // New rows (their 1-based number; 0 when the library cannot give one):
  // the field style's items for this platform, the name of the report
  // font table's entry, a font's number and name.
  int32_t addFromStyle(int16_t style);
  int32_t addFromTable(int16_t entry);
  int32_t addFromFont(const qfnt& font);
  // The text style a reference gives: the standard font for 0 or
  // more, else the row's font (looked up by name once), size, style,
  // justification and colour where the row has them.
  void setSpec(int16_t ref, PRItextSpec& spec);
  // A row (1-based) and one of its platform forms (0 means this platform);
  // false, both null, outside the table or the five platforms. Every row
  // holds all five forms, so writing needs no extending.
  bool getCrbs(int32_t row, PRIfontRow*& rowOut, PRIfontPlatform*& platformOut, int platform = 0);

  // A copy of the table as a saved job stores it (a line a row: flags,
  // key, and a list of the five platforms' forms), made portable: font
  // numbers are dropped but for fonts known by name, a font that the
  // report font table names becomes that entry, and entries and field
  // styles bring their names on the other platforms the library knows. A
  // loaded job's table is stored as it came. Null without memory.
  std::unique_ptr<lsttype> toDisk() const;
  // The rows of a stored table, in that form or the older one that held
  // this platform's columns alone; no row keeps a font number of another
  // run. False for a list of neither form.
  static bool fromDisk(lsttype& list, std::vector<PRIfontRow>& rows);

  // The library table holding platform p's report fonts (1 to 5); null for
  // a platform that has none.
  static const char* getFontTableName(int platform);
  static constexpr int getPlatformRowNumber() { return PRIfontRow::kOwnPlatform; }

 private:
  int32_t append(const PRIfontRow& row);
  PRIjobStruct* mJob;
};

// Copies the text items a field style (its line of the style table) sets
// for a platform into that platform's form of a row; for this platform
// the row's flags say which it holds.
void PRIstyleIntoPlatform(STYfieldstyles& styles, int32_t line, int platform, PRIfontRow& row);
