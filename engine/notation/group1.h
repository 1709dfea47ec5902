#pragma once
// The answers every item gives for the common attributes, and the handling
// every group shares. The item base answers the common attributes in
// tqitemref::defaultvalue and the shared group questions in
// tqitemref::group1 (members of the item base); the pure rules they rest
// on are here, so that item classes and the IDE can ask them directly.
//
// An attribute request reaches an item as a path (a, b, c) relative to it.
// It is normalised so that the last element is the attribute asked for:
// while c is 0 the path shifts right and the item's own attribute number
// goes in front, at most twice. After that it reads "attribute f of
// attribute e (of attribute g)".

#include <cstdint>

#include "platform/types.h"

class strxxx;
class tqitemref;

// The member operations of the group protocol (the b of a group request).
namespace groupops {
inline constexpr short kOpGroup = 0;       // the group itself
inline constexpr short kOpFindName = 40;   // find by name
inline constexpr short kOpFindNumber = 41; // find by ident
inline constexpr short kOpFirst = 42;
inline constexpr short kOpAdd = 44;        // add (open, install)
inline constexpr short kOpAddBefore = 45;  // add with a position in front
inline constexpr short kOpAddAfter = 46;
inline constexpr short kOpNext = 47;
inline constexpr short kOpRemove = 49;     // remove (close)
inline constexpr short kOpInsertLines = 55;  // lines of a report class
inline constexpr short kOpDeleteLines = 56;
}  // namespace groupops

namespace attgroup {

// The running thread's send-to-all member (attribute 57): the member a
// send-to-all is evaluating for, null outside one. The setter answers the
// previous member so that the caller can restore it.
tqitemref* setsendallitem(tqitemref* item);
tqitemref* getsendallitem();

// The number meaning "any number of parameters".
inline constexpr short kAnyParms = 999;

// A normalised request: attribute f of attribute e of attribute g.
struct anumpath {
  short g = 0;
  short e = 0;
  short f = 0;
};

// Normalises (a, b, c) for an item whose attribute number is itemanum.
// False when the path is still empty after two shifts (the answer is then
// null character, subtype 255).
bool normalise(short itemanum, short a, short b, short c, anumpath& out);

// The type, subtype and length of the value of attribute e, as the base
// answers them for the questions 4, 5 and 6.
struct anumfinfo {
  short type = 0;
  short subtype = 0;
  int32_t length = 0;
};
anumfinfo valueinfo(short e);

// The least and greatest parameter counts of method e asked under g
// (999 for any number of parameters).
short leastparms(short e, short g);
short greatestparms(short e, short g);

// Whether the base can do attribute e on any item, for the attributes it
// refuses by number alone (16, 17, 24, 25, 31, 40 to 49, 830). Methods 9
// and 50 to 53 depend on the item and are answered by the item base.
bool refusedbynumber(short e);

// The parameter counts of a group's add method op (44, 45, 46, 55, 56)
// from the group's parameter-count word: above 255 the low byte is the
// least and the high byte the greatest count, otherwise it is both; 127
// means any number; 45 and 46 take one more (the position).
void addparmcounts(short parmcounts, short op, short& least, short& greatest);

// Whether the description of op is derived from the plain add method's
// text: true for the add-at-position methods 45 and 46, except in the
// column group (624) and for the description numbers 2013, 2014 and 2020
// to 2023, whose texts are written for them.
bool derivesadddesc(short groupanum, short op, short descid);
// Derives the description of add method op (45 or 46) from the plain add
// method's description: the position-parameter text (resource 25999) goes
// just after the first "(" that comes before a ")", with the parameter
// separator after it when the parentheses held anything; blanks are
// trimmed at both ends; a leading name of method 44 followed by "(" is
// replaced by the name of op.
void deriveadddesc(strxxx& text, short op);

// Whether item is what a container attribute at the top of a path ($cwind,
// $cinst, ...) resolves to when the running method has no such container:
// an item that stands for no object, so that it has no name either
// (defined with the resolution, engine/notation/resolve.cpp).
bool standsfornocontainer(const tqitemref& item);

}  // namespace attgroup
