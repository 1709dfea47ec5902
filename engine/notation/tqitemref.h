#pragma once
// The notation item base class. A notation path is held as a chain of
// items: the last item (the leaf) points to its parent, the parent to its
// parent, up to the top, and the leaf owns the whole chain. Holders never
// trust an item pointer alone: every live item is entered in a registry
// under its identity number, so that a pointer whose item has been deleted
// (or whose memory now holds another item) is recognised without reading
// the freed memory.
//
// Only what the base can do by itself is here. The item classes, the token
// syntax of a notation path, its text parser and resolution come with the
// notation core; until then the operations that need them answer failure.

#include <cstdint>

#include "core/util/types.h"

class bsfldval;
class fldfnxn;
class lsttype;
class strxxx;
class tqchan;
struct locptype;

// The kind of an item (0 for a plain attribute item).
using itemtype = int32_t;
// The token type of a token of a notation path.
using ntytype = int16_t;

class tqitemref {
 public:
  // The validity tag of a live item, the characters ITEM.
  static constexpr uint32_t kTag = 0x4954454D;

  // Item kinds the value layer tests.
  enum : itemtype {
    kPlainItem = 0,
    kValueItem = 8,
    kVarItem = 26,
    kFirstUnresolved = 4,  // kinds 4 to 7 stand for unresolved items
    kLastUnresolved = 7,
  };

  // An item of a kind under a parent (which the new item then owns), with
  // an attribute number; the new identity number is stored through ident
  // when given. With no arguments: the empty item.
  explicit tqitemref(itemtype kind = kPlainItem, tqitemref* parent = nullptr, short anum = 0,
                     int32_t* ident = nullptr);
  // Deletes the parent chain as far as its links are valid.
  virtual ~tqitemref();
  tqitemref(const tqitemref&) = delete;
  tqitemref& operator=(const tqitemref&) = delete;

  // --- virtual operations ---
  // A copy of this one item without parent (a plain item of the same kind
  // and attribute number, with the implied and by-number flags).
  virtual tqitemref* dup1(int32_t* ident) const;
  // Whether two chains designate the same thing at a location: the same
  // kind and attribute number, and both without valid parent or with equal
  // parents.
  virtual bool isequal(const locptype& loc, tqitemref* other);
  // Whether the chain stands for a numbered variable or field, giving its
  // location, number and column. The base answers false with 0 and 0.
  virtual bool issimplefnxn(uchar sameLocation, uchar parentsImplicit, uchar noInherited, locptype& loc,
                            int32_t& fn, int16_t& xn);
  // Whether the web client can run what this one item asks (the chain check
  // below walks the parents). The base has nothing to refuse.
  virtual bool isCEvalid1(const locptype& loc, strxxx& errortext);
  // Whether objects of the item carry attributes of their own (numbered 60
  // and up); none do yet.
  virtual bool hascustomatt() const { return false; }

  // Whether the web client can run the chain: every attribute number on the
  // whitelist (custom attributes excepted) and every item's own check.
  // False with the error text of the first thing refused.
  bool isCEvalid(const locptype& loc, strxxx& errortext);

  // --- validity ---
  // The identity number of a live item, 0 when the pointer names none.
  // Never reads the memory the pointer points to.
  static int32_t liveident(const tqitemref* item);
  // True when the pointer names a live item with that (non-zero) identity.
  static bool isvaliditem(const tqitemref* item, int32_t ident);
  // True when the parent pointer names the live item it named when it was
  // attached.
  bool valparent() const;

  // --- the chain ---
  // Duplicates the item with its chain of valid parents.
  tqitemref* dup(int32_t* ident) const;
  // True when every item of the chain is a plain item (stands for no object).
  bool operator!() const;
  // True for the empty item: kind 0, attribute 0 and no valid parent.
  bool isemptyitem(const locptype& loc) const;
  // The data channel the path refers through; null for the current channel.
  // Paths name no data file yet, so every path refers through the current one.
  tqchan* getchan() const;
  // The child item of an attribute. With check set the attribute must be in
  // the item's attribute table; the tables come with the notation core, so
  // a checked request gives null.
  tqitemref* makeattitem(const locptype& loc, short anum, uchar check);
  // True when the item and all its valid parents are resolved (no item of
  // an unresolved kind).
  bool isresolved(uchar flag) const;
  // Resolves the chain at a location into a new chain owned by the caller.
  // False, out null: resolution comes with the notation core.
  bool resolve(const locptype& loc, tqitemref*& out, uchar flag) const;
  // The list cell (or column or row) the item names. False (list null, 0, 0):
  // list items come with lists.
  bool getlstelem(lsttype*& list, short& column, int32_t& row) const;
  // Re-binds the variable items of the chain that name task or instance
  // variables to the instance the location gives. No chain holds variable
  // items yet, so there is nothing to re-bind.
  void setinstlocp(const locptype& loc);

  // --- token and text forms ---
  // Writes the token of the whole chain. With trySimple set and a chain
  // that stands for a numbered variable, the field reference token;
  // otherwise the notation token, whose syntax comes with the notation core
  // (false, length 0). False with length 0 when the capacity is too small.
  bool fulltoken(const locptype& loc, int32_t capacity, uchar* buffer, int32_t& length, uchar trySimple);
  // Builds a chain from a notation token (first byte 0x7E) at a position,
  // advancing end past it. False (out null): not available before the
  // notation core.
  static bool setfromtoken(tqitemref*& out, const locptype& loc, const uchar* text, int32_t position, int32_t& end);
  // Reads the next token of a notation path. False: not available before
  // the notation core.
  static bool nexttoken(const locptype& loc, const uchar* tokens, int32_t& pos, int32_t n, ntytype& type,
                        uchar& flag, uchar& b, int32_t& off, int32_t& len);
  // Re-encodes one notation token with its literal text as UTF-8 into out;
  // 0 or an error code (kErrNotSupported before the notation core).
  static int16_t reencodeToken(const locptype& loc, ntytype type, const uchar* token, int32_t len, uchar flag,
                               uchar b, const uchar* classes, bsfldval* out);
  // Parses notation text into a chain; position ends where parsing stopped.
  // 0 or an error code (kErrNotSupported before the notation core).
  static int16_t setfromfullname(tqitemref* parent, tqitemref*& out, const locptype& loc, uchar cset,
                                 const uchar* text, int32_t start, int32_t& position, int32_t& errpos,
                                 int32_t& errlen, uchar simpleDone);
  // Replaces the item by the next one whose name matches the text; false
  // when there is none (always, before the notation core).
  static bool nextmatchname(tqitemref*& item, const locptype& loc, uchar flag1, const uchar* text, int32_t length,
                            uchar flag2);
  // Makes a variable item for a simple field reference; false (out null)
  // when none can be made (always, before the variable items exist).
  static bool setsimplefnxn(tqitemref*& out, const locptype& loc, int32_t fn, int16_t xn);

  // --- fields ---
  itemtype kind() const { return mKind; }
  int32_t ident() const { return mIdent; }
  uint32_t tag() const { return mTag; }
  tqitemref* parent() const { return mParent; }
  int32_t parentident() const { return mParentIdent; }
  short anum() const { return mAnum; }
  // The name of attribute n: its resource text (26000 + n) up to the first
  // colon (the whole text when it has none or starts with one).
  static void getanumtext(short n, strxxx& out);
  uchar implied() const { return mImplied; }
  void setimplied(uchar on) { mImplied = on; }
  uchar bynumber() const { return mBynumber; }
  void setbynumber(uchar on) { mBynumber = on; }
  uchar utf8() const { return mUtf8; }
  void setutf8(uchar on) { mUtf8 = on; }

  // Sets the identity counter, so that the next item takes the number after
  // n (tests of the counter's wrap only).
  // The list element path (variable, cells) the chain walks to; false with
  // an empty variable and no steps while the list items do not exist.
  bool getlststuff(uchar skipOwnCell, uchar mustBeCell, fldfnxn& var, short& steps, short* cols, int32_t* rows);
  // Sets the task's current parameter-reference item; answers the previous.
  static tqitemref* setparmrefitem(tqitemref* item);
  static void setlastident(int32_t n);

 private:
  itemtype mKind;
  int32_t mIdent = 0;
  tqitemref* mParent;
  int32_t mParentIdent;
  short mAnum;
  uchar mImplied = 0;   // a parent the token and full name may leave out
  uchar mBynumber = 0;  // the full name shows the item's number
  uchar mUtf8 = 0;      // name tokens are written in UTF-8
  uint32_t mTag = 0;
};
