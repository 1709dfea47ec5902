#pragma once
// The notation text parser: turns the text of a path (as typed in a
// calculation or built by a square-bracket name at run time) into a chain of
// items, resolving at once what can be resolved where the text is entered
// and leaving the rest as unresolved items. The item base forwards its
// parser members to these.
//
// Syntax: names separated by the name separator (sepch); a name beginning
// with `$` names an attribute; a name that is a whole decimal integer is an
// ident number; square brackets inside a name hold a calculation whose value
// becomes part of the name at run time; parameter lists in parentheses may
// follow a name; the quote marker (dslash) quotes a name literally, and the
// marker followed by the byte 31 opens a quote that only the same pair
// closes.

#include <cstdint>

#include "engine/notation/tqitemref.h"
#include "platform/types.h"

class bsfldval;
class fldval;
class strxxx;

class notparse {
 public:
  // Error codes of the parser.
  static constexpr int16_t kErrParmCount = 101;      // a parameter count outside the limits
  static constexpr int16_t kErrNumberFirst = 806;    // a number as the first name of a path
  static constexpr int16_t kErrParmsOpen = 809;      // a parameter list not closed
  static constexpr int16_t kErrAfterParms = 830;     // something unexpected after a parameter list
  static constexpr int16_t kErrBracketOpen = 831;    // a square bracket not closed
  static constexpr int16_t kErrNoAttribute = 834;    // an unquoted $ name the parent does not have
  static constexpr int16_t kErrNotFound = 835;       // nothing parsed, or a name found nowhere
  static constexpr int16_t kErrQuoteOpen = 837;      // a quote not closed
  // The most items a chain may hold (what its token can carry); a longer
  // path is refused as it is read, before its items are made.
  static constexpr int kMaxChain = 255;
  // Resources of the parameter count error text.
  static constexpr int32_t kResNoParms = 827;        // takes no parameters
  static constexpr int32_t kResExactParms = 828;     // takes exactly the count at "$"
  static constexpr int32_t kResRangeParms = 829;     // takes the counts at the two "$"
  // The byte after the quote marker that opens the strict quote.
  static constexpr uchar kStrictQuote = 31;
  // The byte that starts a bracket inside square-bracket data.
  static constexpr uchar kBracketStart = 1;
  // The byte that ends a bracket inside square-bracket data.
  static constexpr uchar kBracketEnd = 93;

  // Parses text from pos up to end onto start (or from the root when start
  // is null). On return end is where parsing stopped. 0 with the leaf in
  // result, or an error code with result null, [errstart, errend) the span
  // to highlight and nothing left built above start. terminators: the
  // characters that end the path (null: the path runs to end). needsdollar
  // rejects a path of one name not beginning with `$`. Text in another
  // character set than 1 is converted first. namesonly is for text built
  // from run-time values: it may name a path (names and separators, quoted
  // names) but never holds calculations or parameter lists, so a square
  // bracket or a parenthesis in it is error 835 and nothing is evaluated or
  // called on the strength of data.
  static int16_t setfromfullname(tqitemref* start, tqitemref*& result, const locptype& loc, uchar charset,
                                 const uchar* text, int32_t pos, int32_t& end, const strxxx* terminators,
                                 int32_t& errstart, int32_t& errend, uchar needsdollar, uchar namesonly = 0);
  // Finds the item for one name under parent, or null. When the found item
  // carries its own parents, parent has been destroyed and set to null;
  // otherwise the found item has parent as its parent.
  static tqitemref* findfromname(tqitemref*& parent, const locptype& loc, fldval& name, uchar searchomitted,
                                 uchar quoted, uchar flag);
  static tqitemref* findfromname(tqitemref*& parent, const locptype& loc, bsfldval& name, uchar searchomitted,
                                 uchar quoted, uchar flag);
  // The member of parent with an ident number (the group's find by ident),
  // or null. A found item carries its own parents: parent has then been
  // destroyed and set to null.
  static tqitemref* findfromident(tqitemref*& parent, const locptype& loc, int32_t ident);
  // True for the $reference item of an item that may hold an object (a
  // variable, $thisinst): its value, an object reference, is known only
  // when the path runs, and the rest of the path applies to that value.
  static bool answersreference(tqitemref* item);
  // When parent is such an item, replaces it (and its chain) by an item of
  // the reference it answers now: true. False, and nothing changed, for any
  // other item.
  static bool followreference(const locptype& loc, tqitemref*& parent);
  // True when the name is the root's name (attribute 60), case ignored.
  static bool isrootname(fldval& name);
  // 13 or 57 when the name is that reference attribute's name, else 0.
  static short isrefname(fldval& name);
};
