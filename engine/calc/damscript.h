#pragma once
// The statement builder of an SQL session object, as the calculation engine
// uses it: text is added piece by piece, bind variables are registered and
// stand in the text as the session's marker. The SQL session layer derives
// its statement objects from this class.

#include <cstdint>

#include "platform/types.h"

class strxxx;
class str255;
class fldfnxn;
struct finfotype;

class DAMscriptBase {
 public:
  virtual ~DAMscriptBase() = default;
  // The length of the text built so far.
  virtual int32_t getMpxText() = 0;
  virtual void AddText(const strxxx& text) = 0;
  virtual void AddText(const uchar* p, int32_t n, uchar cset) = 0;
  virtual void AddText(uchar ch, uchar cset) = 0;
  // SQL text from the token form; status receives 0 or an error code.
  virtual void AddTokenizedChars(const uchar* p, int32_t n, int16_t& status, uchar flag) = 0;
  // The marker text of a bind variable.
  virtual void BindVarText(str255& text) = 0;
  // Registers a bind variable and its type.
  virtual void AddBind(fldfnxn& ref, finfotype& info) = 0;
  // Extends the marker text for bind variable number n.
  virtual void AddPlaceHoldeExtension(str255& text, int32_t n, fldfnxn& ref) = 0;
  virtual int32_t GetBindCount() = 0;
  virtual bool isOldDam() = 0;

  // Line ends put between two pieces of text: carriage return, line feed
  // (neither: a blank).
  uchar crflag = 0;
  uchar lfflag = 0;
};
