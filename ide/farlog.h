#pragma once
// The find and replace log: one list, made on first use, that every run of
// find and replace writes its header, failures and summary to, and that the
// switch of case-sensitive file class names writes its clashing names to.
//
// Its columns:
//   1 character  what and where: list text escapes, then the text
//   2 character  the kind of place
//   3 character  the found text
//   4 binary     the found item of a hit line (empty on message lines)
//   5 integer    the sequence number: the order the lines were added in
// A message line's first column is (with an icon) the icon escape and the
// position escape, then its first text, a space and its second text. A
// separator is a message line of 200 '-'. An escape is the byte 27, a code
// byte (8 an icon, 3 a position), the value in 8 upper-case hexadecimal
// digits and '#'.
//
// A hit line's first column is (for a replaced hit) the icon escape, then
// the position escape and where the hit is: the class, then by the part the
// found item names the element, the attribute, the owner field and the
// method; its second column the kind of place.

#include <cstdint>
#include <string>

#include "ide/farfound.h"
#include "ide/farsearch.h"

class lsttype;
class strxxx;

// The columns of the log.
enum : short { kFALcolWhere = 1, kFALcolKind = 2, kFALcolFound = 3, kFALcolItem = 4, kFALcolSeq = 5 };

// Icons of the log's lines.
inline constexpr int32_t kFALiconSummary = 1756;
inline constexpr int32_t kFALiconReplaced = 1757;
inline constexpr int32_t kFALiconFailure = 1758;

// The log; null until it is first used. Main thread only.
extern lsttype* gFALlogList;

// Makes the log with its columns when it does not exist.
void FALinitLogList();
// Appends an empty line with its sequence number (making the log when
// needed); its number, or 0 when no line could be added. redrawAll is set
// to false.
int32_t FALaddLogLine(bool& redrawAll);
// Appends a hit line for a found item with the found text.
void FALaddLogList(const FARfoundItem& item, const strxxx& text);
// True when the line holds a stored found item whose library is still open;
// item receives the stored copy (without an object item).
bool FALgetFoundItem(int32_t line, FARfoundItem& item);
// The same whether the library is open or not (its address only is read
// back); false for a line without a stored found item.
bool FALreadFoundItem(int32_t line, FARfoundItem& item);
// Appends a message line (first and second may be null; icon 0: none).
void FALaddLogList(const strxxx* first, const strxxx* second, int32_t icon);
// The header block of a run: lineCount receives the log's line count before
// it. Written when always is set, or for a replace mode after a header of
// a find mode; never for a targeted run. A log that has lines gets an empty
// message line first; then a separator, the title (2883 for the find modes
// with the find text and the location, 2884 for the replace modes with the
// replace text too) and a separator.
void FALsetupLogList(const FARseqsvarstype& state, eFARseqsmode mode, bool always, int32_t& lineCount,
                     const strxxx& locationText, bool targeted);
// After replacing: the editors open on the classes of the hit lines after
// fromLine read their classes again, once for each run of lines naming the
// same place: the method editors for hits in the methods, the class
// editors for any other, and the property inspector while it shows a
// window class editor's objects. With each new class, a main method stack
// that runs a method of it is cleared and its open window instances
// close.
void FALredrawFields(int32_t fromLine);
// Drops the whole log.
void FALclearLogList();
// Prints the log's first three columns without their escapes, one line per
// log line but the separators, under the title and headings of 5195; false
// when there is no log or it could not be printed (errors are shown).
bool FALprintLog();
// Column 1 of a line with its escapes taken out (empty for no such line).
std::string FALlineText(int32_t line);
// Any column of a line with its escapes taken out, in the program's set.
std::string FALcellText(int32_t line, short column);
