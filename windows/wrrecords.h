#pragma once
// The object records of window and report classes as the class notation
// works on them: a record by its number, the class written back, lengths
// in the user's unit (centimetres or inches), the lines of a report class
// moved and cleared, and the attributes of report records beyond their
// identity (place and size, colours, font, pattern and pen, the options of
// their flag words, their data as text, section settings and total kind).

#include <cstdint>
#include <vector>

#include "platform/fonts.h"
#include "platform/screen.h"
#include "platform/types.h"

class appfmt;
class strxxx;
class tqappfile;
class crbtype;
class fldval;
struct locptype;
class tqitemref;
class valpasstype;
struct fmtref;

namespace wrrec {

// The object record of record number n (background objects from 16385).
// A reader finds none for a number the class does not hold; a writer's
// list is made long enough to hold it.
crbtype* recordof(appfmt& fmt, short n, uchar forChange);
// Puts record n into the group with id `id` (0: into none). The members of
// a group share its id; the class's header keeps the last id it gave out.
// A record joins a group the class has given out or the next one, which
// becomes the last id given out; a negative or later id is refused, so that
// a fresh id made later can never name a group already there.
bool setgroup(appfmt& fmt, short n, int64_t id);
// The same for a record the class holds: a writer too gets null for a
// number the class does not hold, so that writing adds no records.
crbtype* heldrecord(appfmt& fmt, short n, uchar forChange);
// Window field record `from` moves to place `to` in the tab order, the
// records between closing up behind it or making room before it; their
// methods and the links to them follow. False for a place the class does
// not hold.
bool movefield(appfmt& fmt, const fmtref& cls, short from, short to);
// The links of the field records (objects: of the background objects)
// into the places a to b follow a record moved from one end of them to
// the other: down (from a up to b) a link to its old place names b and
// one to any other place between names the place before it; up the
// mirror. The part of a link above the record number stays.
void checkObjLnks(appfmt& fmt, bool objects, short a, short b, bool down);
// The ident a new record takes: one above the last the class handed out
// and above every ident its records have (a class made without the
// counter has some), and at least 1001; the counter keeps it.
int32_t newident(appfmt& fmt);
// The kind of calculation a record of a type holds as its data (an entry
// field's depends on whether it is calculated; an external component's on
// the kind of element its component declares).
short getdataty(crbtype& record, int32_t type);
// The data kind of a component field by its element's kind code (its low
// six bits), or -1 for a component that is not installed.
short kindofelement(int32_t elementKind);
// What a record of a type reads more in its height or width (attribute
// 403 or 404) than it holds, and keeps less of an assigned one: 1 for a
// line object, whose lengths count its end point, else 0.
int32_t lineextent(int32_t type, short attribute);
// Empties the object data of a record.
void cleardata(crbtype& record);
// Fills a new window field or background-object record of a type with
// the values it starts with: its type, link, colours, pen, font, border,
// text, scroll bars and the properties its field class keeps in its row,
// and its bounds from rect (right and bottom inclusive; a line keeps them
// as its end point). With defaultSize the types that have a size of their
// own take it instead of rect's right and bottom. The text is tokenised
// at loc, whose library the font is one of.
void setDefaultFieldValues(crbtype& record, int32_t type, int32_t link, qrect rect, const locptype& loc,
                           bool defaultSize);
// The colour scheme of a record: old while second bit 4 is clear.
// Converting to the new scheme sets it, clears bit 1 of the first flag
// word for every type but entry fields, and leaves a complex grid's data
// an empty calculation of its kind.
bool isoldcolorfield(crbtype& record);
void setoldcolorfield(crbtype& record);
void converttonewcolorscheme(crbtype& record);
// Writes the class back to its library; false when that fails.
bool store(const fmtref& cls);

// Adds an object to a report class as its notation's $add does: a type,
// a section's kind (read only for sections), a line, and left, height and
// width in the user's unit. Its record number, 0 when refused.
short addreportobject(const fmtref& cls, int32_t type, short kind, int32_t line, double left, double height,
                      double width);

// How a copied record's field style goes with it: as it is (its number
// only), carried with it (a copy of from's style goes into the record), or
// taken back into to's library (a carried copy becomes to's style of that
// name, added when to has none).
enum class stylemode { kept, carried, takenback };

// Copies record n of class from into class to as a new last record, with
// an ident of its own and the name it had, or a default name when to has
// an object of that name, its field style as mode says: the new record's
// number, 0 when none was made. A background object (n from 16385 on)
// goes last among to's background objects.
short copyOneLine(appfmt& to, appfmt& from, short n, stylemode mode = stylemode::kept);

// Gives the groups of cls's fields (background, its background objects)
// fresh ids past the last one header's class gave out, a group at a time
// in the order its first member comes; header then keeps one past the
// last id given (one is skipped), and is marked changed. Nothing changes
// when no object is in a group.
void correctGroupIDs(appfmt& cls, appfmt& header, bool background);

// Whether a report class may take a margin (520 top, 521 left, 522
// bottom, 568 right) of a value in thousandths of an inch, as the report
// class editor open on it judges; the editor installs the check when the
// program starts. Without one every margin is taken.
using marginguard = bool (*)(const fmtref& cls, short attribute, int32_t value);
void setmarginguard(marginguard guard);
bool marginok(const fmtref& cls, short attribute, int32_t value);

// A stored length (thousandths of an inch) in the user's unit.
void ctomeas(int32_t stored, double& out);
// A length in the user's unit as thousandths of an inch, rounded; false
// (stored -1) outside 0 to 30000, or -30000 to 30000 with allowNegative.
bool cfmmeas(double value, int32_t& stored, bool allowNegative = false);

// Report lines run from 0 to 1000. insertline moves every record on line
// `line` or below one line down (those past the last line go, one on the
// last line stays); deletelines deletes the records on lines first to last
// and moves those below up by the lines deleted (nothing when last is
// below first). Both mark the fields changed; neither saves.
void insertline(appfmt& fmt, int32_t line);
void deletelines(appfmt& fmt, int32_t first, int32_t last);

// The line of report record n (column 5); relative: less the line of the
// nearest section at or above it in the list. An ad-hoc line's value
// (column 27; 0 for another record) and a section's type (column 22; 0
// for another record). The line operations below do nothing for window
// classes.
int32_t lineno(appfmt& fmt, short n, bool relative);
int32_t adhocline(crbtype* record);
int32_t getsectype(crbtype* record);

// The record types of a component: a field (14) and a background object
// (75).
inline constexpr int32_t kComponentType = 14, kBackComponentType = 75;

// Report sections: records of type 80 whose column 22 is the section
// kind (windows/wrsections.h). A positioned section may occur any number
// of times, every other kind once; an end marker ends those that count; a
// report needs a record section and a totals section. checksections gives
// 0 or the first fault (5061 a kind twice, 5062 no record section, 5063
// no totals section) and the last kind it saw; the class is not changed.
inline constexpr int16_t kErrSectionTwice = 5061, kErrNoRecordSection = 5062, kErrNoTotalSection = 5063;
int16_t checksections(appfmt& fmt, int32_t& last);
// Gives section record n the type that follows the section nearest above
// it (a record before it in the list on a line above its own; a
// positioned section does not count): none, a page header, a group start
// or an end marker give a record section, a record section gives totals,
// totals give an end marker, any other kind the next one.
void initsectyp(appfmt& fmt, short n);
// The section kind a notation parameter names (a constant of the section
// kinds or its number, 1 to 26); false for anything else.
bool sectionkindof(fldval& v, short& kind);

// Repairs and sorts a report class: each section takes a line of its own
// (the first free one below, else the nearest free one above, when its
// line is taken), a field or object on a section's line moves off it the
// same way (losing its floating offset), and the records are sorted by
// line, then sections first, then fields and text objects (every record
// with byPosition) by their left edge, other background objects keeping
// their order under the section above them. keep, a record number,
// follows its record. True when a line number changed.
bool checkfmt(appfmt& fmt, short& keep, bool byPosition);

// Moves the selected records (selected[line], from line 1) of the list
// that orders what is drawn (a report's objects, a window class's
// background objects; the first line is drawn first) to the front or the
// back: allTheWay gathers them at that end in their order, else each
// moves one place. keep, a record number, follows its record. True when
// anything moved.
bool bringtofrontback(appfmt& fmt, bool front, bool allTheWay, std::vector<bool> selected, short& keep);

// The attributes of report record number of report class cls that the
// identity attributes leave: place and size in the user's unit, the
// report line, attribute values, flag options, the object data as text,
// section settings and the total kind. False when not answered.
bool reportattrib(tqitemref* item, const fmtref& cls, short number, short a, short b, short c, valpasstype& vp,
                  fldval& result);

// The attributes a report record keeps in packed words (its colours,
// pattern, pen, font, size, extra leading, text style and alignment): the
// value attribute a reads from a word, and a word with a value given put
// in. False for another attribute, or a value outside its range.
bool lookread(short a, bool section, uint32_t word, int32_t& value);
bool lookassign(short a, bool section, int32_t given, uint32_t& word);
// A report object's font as its record's packed word keeps it (an entry
// of lib's report fonts, a size and extra leading), and the font a word
// names; the entry (1 to 16) of lib's report fonts a name names (0: none).
uint32_t reportfontword(tqappfile* lib, const qfnt& font);
qfnt reportfont(tqappfile* lib, uint32_t word);
short reportfontentry(tqappfile* lib, const strxxx& name);

}  // namespace wrrec
