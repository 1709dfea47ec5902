#pragma once
// The data manager's client functions that field references, calculation
// values and lists call: record definitions of variables and fields, chains
// of field-reference variables, names, types and values of fields, and
// tokenising calculation text.
//
// The answers come from a service object: the built-in one answers plainly
// that there is nothing there or that it cannot do the work, never
// success; the calculation engine installs the data manager client's
// answers (engine/calc/names.cpp) when it starts.

#include <cstdint>

#include "core/data/finfotype.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "platform/types.h"

class fldfnxn;
class rdeftype;
class strxxx;
class tqappfile;
struct locptype;


class dmcservice {
 public:
  virtual ~dmcservice() = default;
  // The record definition of the variables or fields of kind fn at a
  // location; false (rdef null) when there is none.
  virtual bool dmcGetffmt(const locptype& loc, int32_t fn, rdeftype*& rdef);
  // The record definition of a file or class from the library; owned is set
  // when the caller must delete it. False (rdef null) when there is none.
  // For the local variables (127), a and b name the group and number of a
  // stored method of the location's class; -1 the location's own method.
  virtual bool dmrGetlibffmt(const locptype& loc, int32_t fn, short a, short b, rdeftype*& rdef, uchar& owned);
  // When ref names a field or variable that holds a field reference, gives
  // that reference (following further ones, at most 20 deep, when follow is
  // set) and answers true.
  virtual bool dmcGetchain(fldfnxn& ref, fldfnxn& target, uchar follow);
  // The name of the field or variable a reference names; false (name empty)
  // when it names none.
  virtual bool dmcGetname(fldfnxn& ref, uchar full, strxxx& name);
  // The type information of the field a reference names and its class name;
  // false when it names none.
  virtual bool dmcGetftyp(fldfnxn& ref, finfotype& info, strxxx* classname);
  // The display text of a field type; false (text empty) when there is none.
  virtual bool ffttext(const finfotype& info, tqappfile* lib, strxxx& text);
  // Reads the value of the field a reference names, converted to a type and
  // subtype (127 and 255 keep its own); 0 or an error code.
  virtual int16_t dmcGetfval(fldfnxn& ref, ffttype type, short subtype, fldval& value);
  // True for an indexed file field.
  virtual bool dmcIsindexed(fldfnxn& ref);
  // Tokenises calculation text of a kind at a location into a new block;
  // 0, or an error code with the range of the offending text.
  virtual int16_t dmcTokcalc(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t n,
                             handle& tokens, int32_t& errstart, int32_t& errlen);
  // Turns tokens back into calculation text in a new block and gives its
  // character set; 0 or an error code.
  virtual int16_t dmcUntokcalc(const locptype& loc, short kind, const uchar* tokens, int32_t n, handle& text,
                               uchar& cset);
  // The data manager's own hash values (the ones rows do not answer
  // themselves); false when it has none, which is always the case before
  // the data manager exists.
  virtual bool dmrGethashval(const locptype& loc, short n, fldval& out);
  virtual bool dmrPuthashval(const locptype& loc, short n, fldval& v);
};

// Installs the service the functions below ask; null restores the built-in
// one. Answers the previous service.
dmcservice* setdmcservice(dmcservice* service);
// The service the functions below ask now.
dmcservice* dmccurrentservice();

bool dmcGetffmt(const locptype& loc, int32_t fn, rdeftype*& rdef);
bool dmrGetlibffmt(const locptype& loc, int32_t fn, short a, short b, rdeftype*& rdef, uchar& owned);
bool dmcGetchain(fldfnxn& ref, fldfnxn& target, uchar follow);
bool dmcGetname(fldfnxn& ref, uchar full, strxxx& name);
bool dmcGetftyp(fldfnxn& ref, finfotype& info, strxxx* classname);
bool ffttext(const finfotype& info, tqappfile* lib, strxxx& text);
int16_t dmcGetfval(fldfnxn& ref, ffttype type, short subtype, fldval& value);
bool dmcIsindexed(fldfnxn& ref);
int16_t dmcTokcalc(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t n, handle& tokens,
                   int32_t& errstart, int32_t& errlen);
int16_t dmcUntokcalc(const locptype& loc, short kind, const uchar* tokens, int32_t n, handle& text, uchar& cset);
bool dmrGethashval(const locptype& loc, short n, fldval& out);
bool dmrPuthashval(const locptype& loc, short n, fldval& v);
// Sets ref to the thread's current list (empty when none is set).
void dmrGetcurlist(fldfnxn& ref);

// While set, the data manager answers names and types of fields without
// needing their data.
// Only touched by the stack that holds the execution turn (see threadCritical).
extern uchar allownodata;
// Sets allownodata for its lifetime.
struct allownodatascope {
  allownodatascope() : mSaved(allownodata) { allownodata = 1; }
  ~allownodatascope() { allownodata = mSaved; }
  allownodatascope(const allownodatascope&) = delete;
  allownodatascope& operator=(const allownodatascope&) = delete;

 private:
  uchar mSaved;
};

// The variable about to be inherited: a class (121) or instance (126)
// variable and its number, set while a class re-tokenises the references to
// it (instfmt::makeInherited); file 0 when none.
// Only touched by the stack that holds the execution turn (see threadCritical).
extern int32_t inheritingfn;
extern int16_t inheritingxn;
