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
// Built so far: the log, its message, separator and header lines. The hit
// lines with their found items come with the found item.

#include <cstdint>
#include <string>

#include "ide/farsearch.h"

class lsttype;
class strxxx;

// The columns of the log.
enum : short { kFALcolWhere = 1, kFALcolKind = 2, kFALcolFound = 3, kFALcolItem = 4, kFALcolSeq = 5 };

// Icons of the log's lines.
inline constexpr int32_t kFALiconSummary = 1756;
inline constexpr int32_t kFALiconReplaced = 1757;
inline constexpr int32_t kFALiconFailure = 1758;

// The log; null until it is first used.
extern lsttype* gFALlogList;

// Makes the log with its columns when it does not exist.
void FALinitLogList();
// Appends an empty line with its sequence number (making the log when
// needed); its number, or 0 when no line could be added. redrawAll is set
// to false.
int32_t FALaddLogLine(bool& redrawAll);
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
// Drops the whole log.
void FALclearLogList();
// Column 1 of a line with its escapes taken out (empty for no such line).
std::string FALlineText(int32_t line);
