#pragma once
// What a retrieve of kind 27 does: builds a file class, or a schema class,
// from result rows that describe one column each (name, SQL type, length,
// subtype, null option, index flag, description), taken from the external
// or from the lines of a list; and how a finished value of a result column
// reaches the retrieve's target.

#include <cstdint>
#include <string>

class SQLChannel;

// The class commands that make a file class, make a schema class and
// delete a class (fmtref::dofcmd).
inline constexpr short kCmdNewFile = 101;
inline constexpr short kCmdNewSchema = 109;
inline constexpr short kCmdDelete = 75;

class fldval;
class filefmt;
struct fmtref;
struct locptype;

// Sets attribute `attribute` (1 name, 2 type, 3 length, 4 subtype, 5 null
// option, 6 index flag, 7 description) of column `column` of the class the
// running retrieve builds from a text: 0, -1 for a column out of range,
// -8747 for a name that another field has, or the class's error.
short BuildField(short column, short attribute, const std::string& text);
// The set-up of kind 27 (the class named by the text, made when missing,
// emptied when there); 0 or an error number.
short setupclass(SQLChannel& chan, fldval& text, const locptype& loc);
// The file class object for the rows (made or rebuilt).
short setUpMakeClass(SQLChannel& chan);
// One row of the catalogue list the set-up found: -5 beyond its last line.
short cataloguerow(SQLChannel& chan, int32_t line);
// Completes the file class f built as class cls: a name that a field
// before it has gets "X" appended until it is unique (a name of 255
// characters becomes "XXX" and a number from 1001); then saves it and
// tells every method stack. The save's result.
short FinishBuildFile(filefmt& f, const fmtref& classRef);
// After the loop: finishes (or, after 8747, removes) the class.
void finishclass(SQLChannel& chan, fldval& text, short& error);
// Stores a finished value of column `column` (from 0) into the retrieve's
// target by the channel's mode.
short storecolumn(SQLChannel& chan, int16_t column, fldval& value);
