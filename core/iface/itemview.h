#pragma once
// What values, field references, rows and lists ask of the notation items
// they hold (engine/notation/tqitemref.h): the items' identities, copies and
// deletion, a few tests, resolution and list elements (items()), and their
// token and text forms (itemtexts()). The value layer holds items by pointer
// only; the notation layer installs both services when the program is
// loaded (engine/notation/itemviewsvc.cpp). The built-in ones know no live
// item: they make none, copy none and answer that nothing is there.

#include <cstdint>

#include "core/iface/itemkinds.h"
#include "platform/types.h"

class bsfldval;
class fldfnxn;
class fldval;
class lsttype;
class str255;
class strxxx;
class tqchan;
class tqitemref;
struct locptype;

using ffttype = int32_t;

class itemservice {
 public:
  virtual ~itemservice() = default;
  // The identity number of a live item, 0 when the pointer names none
  // (never reads the memory it points to); whether it names the live item
  // of that identity.
  virtual int32_t liveident(const tqitemref* item);
  virtual bool isvalid(const tqitemref* item, int32_t ident);
  // The kind of a live item.
  virtual itemtype kind(const tqitemref* item);
  // A copy of the item with its chain of valid parents (its new identity
  // through ident when given); null when a copy fails.
  virtual tqitemref* dup(const tqitemref* item, int32_t* ident);
  // Deletes an item with the parent chain it owns.
  virtual void free(tqitemref* item);
  // A new empty item: kind 0, attribute 0, no parent.
  virtual tqitemref* makeempty();
  // True when every item of the chain is a plain item (stands for no
  // object); true for the empty item, kind 0 without attribute or parent.
  virtual bool isplain(const tqitemref* item);
  virtual bool isempty(const tqitemref* item, const locptype& loc);
  // Whether two chains designate the same thing at a location.
  virtual bool isequal(tqitemref* item, const locptype& loc, tqitemref* other);
  // Whether the chain stands for a numbered variable or field, giving its
  // location, number and column.
  virtual bool issimple(tqitemref* item, uchar sameLocation, uchar parentsImplicit, uchar noInherited,
                        locptype& loc, int32_t& fn, int16_t& xn);
  // The hidden flag: the item is left out of the text form of the path.
  virtual void setimplied(tqitemref* item, uchar on);
  // Whether every item of the chain is resolved; resolving the chain into a
  // new one (false, result possibly a partial chain, on failure; reported
  // when report is set).
  virtual bool isresolved(const tqitemref* item, uchar flag);
  virtual bool resolve(const tqitemref* item, const locptype& loc, tqitemref*& result, uchar report);
  // The list cell, column or row the item names; the list element path
  // (variable, steps of columns and rows) the chain walks to.
  virtual bool listelem(tqitemref* item, lsttype*& list, short& column, int32_t& row);
  virtual bool liststeps(tqitemref* item, uchar skipOwnCell, uchar mustBeCell, fldfnxn& var, short& steps,
                         short* cols, int32_t* rows);
  // Re-binds the task and instance variable items of the chain to the
  // instance the location gives.
  virtual void setinstlocp(tqitemref* item, const locptype& loc);
  // The data channel the path designates; null for none.
  virtual tqchan* chan(const tqitemref* item);
  // Sets the task's current parameter-reference item; answers the previous.
  virtual tqitemref* setparmref(tqitemref* item);
  // The value of what the item stands for, resolving first, converted to
  // type and subtype unless type is 127; assigning a value to it.
  virtual bool value(tqitemref* item, const locptype& loc, ffttype type, short subtype, uchar* parms,
                     int32_t parmlen, fldval& result, uchar opt);
  virtual void setvalue(tqitemref* item, const locptype& loc, fldval& value, uchar opt);
};

class itemtextservice {
 public:
  virtual ~itemtextservice() = default;
  // Writes the token of the whole chain (with trySimple, the field
  // reference token of a chain that stands for a numbered variable).
  virtual bool fulltoken(tqitemref* item, const locptype& loc, int32_t capacity, uchar* buffer, int32_t& length,
                         uchar trySimple);
  // Builds a chain from a notation token at a position, end past it.
  virtual bool fromtoken(tqitemref*& out, const locptype& loc, const uchar* text, int32_t position, int32_t& end);
  // Reads the next token of a notation path; re-encodes one token with its
  // literal text as UTF-8 (0 or an error code).
  virtual bool nexttoken(const locptype& loc, const uchar* tokens, int32_t& pos, int32_t n, ntytype& type,
                         uchar& flag, uchar& b, int32_t& off, int32_t& len);
  virtual int16_t reencode(const locptype& loc, ntytype type, const uchar* token, int32_t len, uchar flag,
                           uchar b, const uchar* classes, bsfldval* out);
  // Parses notation text into a chain (the tokeniser's form): position ends
  // where parsing stopped; 0 or an error code.
  virtual int16_t fromname(tqitemref* parent, tqitemref*& out, const locptype& loc, uchar cset, const uchar* text,
                           int32_t start, int32_t& position, int32_t& errpos, int32_t& errlen, uchar simpleDone);
  // Replaces the item by the next one whose name matches the text.
  virtual bool nextmatch(tqitemref*& item, const locptype& loc, uchar flag1, const uchar* text, int32_t length,
                         uchar flag2);
  // A variable item for a simple field reference; the variable item for a
  // location, number and column under a parent (null while none can be
  // made; the parent then stays with the caller); the root item.
  virtual bool makesimple(tqitemref*& out, const locptype& loc, int32_t fn, int16_t xn);
  virtual tqitemref* makevar(const locptype& loc, int32_t fn, int16_t xn, tqitemref* parent, short flags);
  virtual tqitemref* makeroot();
  // The attribute item anum under an item (with check, only one in the
  // item's attribute table).
  virtual tqitemref* makeatt(tqitemref* item, const locptype& loc, short anum, uchar check);
  // Stores an item reference into a variable, field or list cell (a value
  // that is not one is first wrapped in a value item).
  virtual bool setreference(const locptype& loc, fldfnxn& target, fldval& value);
};

// The installed services (the built-in ones until the notation layer
// installs its own); installing null restores the built-in one. Each
// installer answers the service installed before.
itemservice& items();
itemtextservice& itemtexts();
itemservice* setitemservice(itemservice* service);
itemtextservice* setitemtextservice(itemtextservice* service);
