#pragma once
// A field reference: names one storage place of the running system, a field
// of a file class, a variable of any scope, a column of an instance row, or
// any notation target.
//
// The simple form is a location, a field or variable number (fn) and a
// column (xn); it needs no allocation. The notation form holds a notation
// item (usually a chain of items), owned or borrowed, for targets that have
// no number. Operations fall back to the simple form whenever the item turns
// out to stand for a numbered variable.
//
// A held item may be deleted by its owner elsewhere, so the reference keeps
// the item's identity number beside the pointer and uses the item only while
// the registry of live items confirms both (irefset). An item that fails the
// test is ignored: never used, never deleted.

#include <cstdint>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "platform/types.h"

class tqitemref;
class tqchan;
class lsttype;
using ffttype = int32_t;

// Ranges of field and variable numbers.
enum : int32_t {
  kFnHash = 100,          // hash variables: 100 to 117 and 124
  kFnHashLast = 117,
  kFnHashFloat = 124,
  kFnEventParm = 119,
  kFnRowColumn = 120,
  kFnClassVar = 121,
  kFnConstant = 123,
  kFnTaskVar = 125,
  kFnInstVar = 126,
  kFnLocalVar = 127,
  kFnFileLast = 0x3FFFEFFF,  // file classes: 1 to 99 and 256 to this
  kFnRuntimeFirst = 0x3FFFF000,
  kFnLibrarySlot = 0x3FFFFFFF,
};

// Errors of field references.
inline constexpr int16_t kErrTextAfterName = 806;

class fldfnxn {
 public:
  fldfnxn() = default;
  // Copies loc, fn, xn and chan; a valid item of the source is duplicated
  // when the source owns it, borrowed when it does not.
  fldfnxn(const fldfnxn& src);
  // A copy that owns its item. With resolveNow an unresolved item is first
  // resolved at the location; when that fails, strict leaves the copy with
  // no item and fn and xn 0, else the copy takes a duplicate as it is.
  fldfnxn(const fldfnxn& src, uchar resolveNow, uchar strict);
  virtual ~fldfnxn();
  fldfnxn& operator=(const fldfnxn& src);

  // Releases its own item, then copies the source, duplicating an owned
  // item and borrowing a borrowed one.
  void set1(const fldfnxn& src);
  // Clears: fn and xn 0, item released, chan null; the location stays.
  void set1(qniltype);
  // fn, xn, item and chan cleared without releasing anything (raw storage).
  void setnull();
  // The simple form at a location; chan null.
  void set(const locptype& at, int32_t number, int16_t column);
  // Sets the location and the item, owned or borrowed (a borrowed item is
  // duplicated and owned when duplicate is set). Gives the identity number
  // recorded; 0 (no item) when the pointer names no live item.
  int32_t set(const locptype& at, tqitemref* it, uchar owned, uchar duplicate);
  // Replaces a valid borrowed item by an owned duplicate.
  void makemine();

  // True when the held item is live and is the one recorded.
  bool irefset() const;
  // True when the location's library is open.
  bool isvalid() const;
  // With a valid item the item's emptiness test, else fn = 0.
  bool isempty1() const;
  // The valid held item, else null.
  tqitemref* getitemref() const;
  // True for a notation path whose last part is a call with a parameter
  // list: what it names is what the call returns, so resolving it (or
  // asking its type) runs the call.
  bool endsincall() const;
  // The valid held item (made 0), else a new variable item for the simple
  // form (made 1: the caller deletes it), else null.
  tqitemref* getitemref(uchar& made);
  // fn and xn, after storing a valid item's simple form (item kept); 0 when
  // the item has none.
  int32_t getfn1();
  int16_t getxn1();
  // The simple form: directly without item, else from the valid item; false
  // when the item has none. chan is always given.
  bool getsimplefnxn(locptype& at, int32_t& number, int16_t& column, tqchan*& channel);
  bool getsimplefnxn1(locptype& at, int32_t& number, int16_t& column, tqchan*& channel);
  // Sets out to this reference's simple form; false when there is none.
  bool getsimplefnxn(fldfnxn& out, uchar sameLocation, uchar parentsImplicit);
  bool getsimplefnxn1(fldfnxn& out, uchar sameLocation, uchar parentsImplicit);
  // Reduces a valid item to the simple form when it has one (resolving a
  // copy first when tryResolve is set); true when the reference is simple.
  bool issimplefnxn1(uchar sameLocation, uchar parentsImplicit, uchar tryResolve, uchar noInherited);
  // Resolves an unresolved item and reduces it to the simple form when it
  // has one. A failure is the runtime's current error only with report set:
  // a caller that merely tries whether the reference names something
  // passes 0.
  void resolve(uchar report = 1);
  // Drop a valid item (after keeping its simple form), then set fn or xn.
  void setfn(int32_t number);
  void setxn(int16_t column);
  // True for hash variables (false when a valid item has no simple form).
  bool fnishash();
  // The data type and subtype of the named place; false for an empty
  // reference or when the place is not known.
  bool getType(ffttype& type, short& subtype);
  // The list cell a notation item points into.
  bool getlstelem(lsttype*& list, short& column, int32_t& row, uchar tryResolve);
  // Moves the reference to an instance location.
  void setinstlocp(const locptype& at);
  // Reduces the location to what the kind of fn needs.
  void normalizeLocp();
  // Whether two location and number pairs name the same place.
  static bool fnequal(const locptype& a, int32_t fna, const locptype& b, int32_t fnb);
  // Whether the web client can run code that uses the reference: local,
  // instance and event parameter variables, constants, and the hash
  // variables it has; a notation item by its chain. False with the error
  // text naming the reference.
  bool isCEvalid(strxxx& errortext);
  // Whether two references name the same place.
  bool equal(const fldfnxn& other, uchar strict) const;

  // Writes the token form. With a buffer whose capacity is too small:
  // false, length 0. With no buffer only the length is given.
  bool gettoken(int32_t capacity, uchar* buffer, int32_t& length);
  // Reads the token form at text[position]; end is the index past the last
  // usable byte on entry and past the token on success.
  bool setfromtoken(const locptype& at, const uchar* text, int32_t position, int32_t& end);
  // Parses a name or notation text; 0 or an error code.
  int16_t setfromname(const locptype& at, uchar cset, const uchar* text, int32_t length, int32_t& errpos,
                      int32_t& errlen, uchar skipSimple);
  // Finds a variable or field of kind number by name.
  bool setfromname(const locptype& at, int32_t number, const strxxx& name);
  // Name completion: advances to the next matching name.
  bool nextmatchname(const locptype& at, uchar flag1, const uchar* text, int32_t length, uchar flag2);
  // The texts the development environment shows for the reference.
  void getDisplayText(locptype& at, str255& typeText, str255& valueText);

  // True for the numbers of hash variables.
  static bool ishash(int32_t number) {
    return (number >= kFnHash && number <= kFnHashLast) || number == kFnHashFloat;
  }
  // True for the numbers of file class fields.
  static bool isfilefield(int32_t number) {
    return (number >= 1 && number <= 99) || (number >= 256 && number <= kFnFileLast);
  }

  locptype loc;                  // where the number is looked up
  int32_t fn = 0;                // field or variable number; 0 = empty
  int16_t xn = 0;                // column
  tqchan* chan = nullptr;        // data channel, not owned; null for the current one
  tqitemref* item = nullptr;     // the notation item of the notation form
  int32_t itemIdent = 0;         // identity number of item when it was stored
  uchar itemOwned = 0;           // 1 when this reference deletes item

 private:
  // Deletes a valid owned item; drops the pointer in every case.
  void releaseitem();
  // Takes an item's simple form into loc, fn and xn; false when it has none.
  bool takesimple(tqitemref* it, uchar sameLocation, uchar parentsImplicit, uchar noInherited);
  // fn, xn and chan zero, any item released.
  void clearall();
  // Owns a new item and records its identity.
  void adopt(tqitemref* it);
  // Writes the notation token of a variable item made for a number under
  // parent (which the item takes over).
  static bool varitemtoken(const locptype& at, int32_t number, int16_t column, tqitemref* parent, int32_t capacity,
                           uchar* buffer, int32_t& length);
};

// A field reference with a line number.
class fldfnxnln : public fldfnxn {
 public:
  fldfnxnln() = default;
  fldfnxnln(const fldfnxn& ref, int32_t n) : fldfnxn(ref), line(n) {}
  fldfnxnln(const fldfnxnln& src) = default;
  fldfnxnln& operator=(const fldfnxnln& src) = default;

  int32_t line = 0;
};
