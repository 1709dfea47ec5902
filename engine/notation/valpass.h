#pragma once
// The call record of a notation request. Every attribute request and method
// call made through notation carries one: the item it was addressed to, the
// location it runs in, the type the caller expects, its parameters and a few
// option bytes. Parameters normally stay tokenised (a count byte and one
// tokenised calculation per parameter) and are evaluated only when the
// answering item asks for one, in the location of the call; a record can
// instead carry an array of values already evaluated.
//
// The parameter length says which form the parameters have:
//   > 0          a tokenised parameter list of that many bytes
//   0            no parameter list at all
//   kEmptyList   a parameter list was given but holds no parameters
//   -1 .. -998   an array of n (its magnitude) value pointers, parameter i
//                at index i - 1
//
// The helpers that read parameters (hasparms, getparmcount, getparmval,
// getparmcalc, getparmfnxn) are members of the item base, called on the
// item that answers the request.

#include <cstdint>

#include "core/iface/locptype.h"
#include "core/value/fldval.h"
#include "platform/types.h"

class fldfnxn;
class tqitemref;

class valpasstype {
 public:
  // The length of a list written with empty parentheses.
  static constexpr int32_t kEmptyList = -999;
  // The most values an array of parameters can hold.
  static constexpr int32_t kMaxArray = 998;
  // Expected type and subtype meaning "any".
  static constexpr ffttype kAnyType = 127;
  static constexpr int16_t kAnySubtype = 255;

  // A record for a request to item, running at loc, with parameters parms
  // of length parmlen (see above). Expects any type; option byte 1.
  valpasstype(tqitemref* item, const locptype& loc, uchar* parms, int32_t parmlen);

  // Reads and writes the message of a custom-attribute call.
  void getmessage(tqitemref*& item, fldval*& value, short& anum1, short& anum2) const;
  void setmessage(tqitemref* item, fldval* value, short anum1, short anum2);
  // Sets the built-in-only byte; answers its previous value so that the
  // caller can restore it.
  uchar setnocustom(uchar on);
  // True when custom attributes are not to be used: the built-in-only byte
  // is set, or the request's item chain asks for built-in attributes only.
  // False for a record without an item.
  bool builtinonly() const;
  // The call's location (copied into loc) and the parameters as they are.
  void getparameters(locptype& loc, uchar*& parms, int32_t& parmlen) const;

  // The tokenised list, or null when the parameters are an array or absent.
  const uchar* parmlist() const { return parmlen > 0 ? static_cast<const uchar*>(parms) : nullptr; }
  // The value array and its size, or null and 0 when the parameters are
  // not an array.
  fldval* const* parmarray(int32_t& n) const;

  tqitemref* item;             // the leaf of the request's path; not owned
  const locptype* location;    // where the call runs; not owned
  ffttype exptype;             // the type the caller wants (127 any)
  int16_t expsubtype;          // 255 any
  void* parms;                 // the tokenised list or an array of fldval*
  int32_t parmlen;             // see above
  uchar option;                // passed on to name requests; 1 by default
  uchar nocustom;              // custom attributes are not to be used
  uchar frominspector;         // an IDE editor assigns attribute values
  uchar customcall;            // for the custom-attribute dispatch's own use
  tqitemref* msgitem = nullptr;  // the message of a custom-attribute call
  fldval* msgvalue = nullptr;
  int16_t msganum1 = 0;
  int16_t msganum2 = 0;
};

// A call record that owns copies of everything it refers to, for a call
// that must outlive its caller (handed to a later time or another thread).
// Its parameters are always an array of evaluated values.
class scValpasstype : public valpasstype {
 public:
  // Copies from; the parameter values come from the parameter variables of
  // the running method when params names them, otherwise by evaluating
  // each parameter of from.
  scValpasstype(valpasstype& from, fldfnxn* params);
  ~scValpasstype();
  scValpasstype(const scValpasstype&) = delete;
  scValpasstype& operator=(const scValpasstype&) = delete;

  locptype ownloc;      // the location copy the location field points to
  int16_t count = 0;    // the number of parameter values held
  fldval** values = nullptr;
};
