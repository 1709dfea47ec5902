#pragma once
// What the value and list layers ask of the calculation engine's data
// manager client: looking names up, names and type information of field
// references, whether a reference still names something, the file class of
// a reference group, the case rule of a library's field names, and the
// classification map of a token stream.
//
// The answers come from a service object: the built-in one answers plainly
// that it found nothing or cannot do the work, never success; the
// calculation engine installs its own (engine/calc/names.cpp) when it
// starts.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

class fldfnxn;
class strxxx;
class tqappfile;
class tqclf;
class rdeftype;
class tqtrans;
struct locptype;
struct finfotype;

// The error of an operation whose service this build does not provide.
inline constexpr int16_t kErrNotSupported = 3318;

class clientservice {
 public:
  virtual ~clientservice() = default;
  // Finds a variable or field by name at a location and sets ref to it (the
  // simple form). False, with ref cleared, when the name is not found.
  virtual bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar flags);
  // The type information (and optionally the name) of the place a reference
  // names; false when it names no known field or variable.
  virtual bool getfinfo(fldfnxn& ref, finfotype& info, strxxx* name, uchar flags);
  // True while the reference still names an existing field or variable.
  virtual bool isvalid(fldfnxn& ref);
  // Classifies a token stream of a calculation kind: types receives a new
  // zero-filled block of n + 4 bytes with one class byte per token byte.
  // 0, or an error code (types left empty).
  virtual int16_t examcalc(const locptype& loc, short kind, const uchar* tokens, int32_t n, handle& types);
  // The name of the field or variable a reference names, in the form mode
  // chooses; false (name empty) when it names none.
  virtual bool getname(fldfnxn& ref, uchar mode, uchar flag, strxxx& name);
  // The file class a reference group number designates at a location; null
  // when none.
  virtual tqclf* findclf(tqtrans* trans, const locptype& loc, int32_t group);
  // Whether a library finds field names without regard to case.
  virtual bool ignfldcase(tqappfile* lib);
  // The record definition of the client file class registered for a token
  // kind (123: the constants above the built-in ones) in the location's
  // transaction; owned says whether the caller must delete it. False when
  // there is none.
  virtual bool gettokenffmt(const locptype& loc, int32_t kind, rdeftype*& rdef, uchar& owned, uchar* nocase);
};

// Installs the service the functions below ask; null restores the built-in
// one. Answers the previous service.
clientservice* setclientservice(clientservice* service);

namespace tqclientsvc {
bool findname(const locptype& loc, const strxxx& name, fldfnxn& ref, uchar flags);
bool getfinfo(fldfnxn& ref, finfotype& info, strxxx* name, uchar flags);
bool isvalid(fldfnxn& ref);
int16_t examcalc(const locptype& loc, short kind, const uchar* tokens, int32_t n, handle& types);
bool getname(fldfnxn& ref, uchar mode, uchar flag, strxxx& name);
tqclf* findclf(tqtrans* trans, const locptype& loc, int32_t group);
bool ignfldcase(tqappfile* lib);
bool gettokenffmt(const locptype& loc, int32_t kind, rdeftype*& rdef, uchar& owned, uchar* nocase);
}  // namespace tqclientsvc
