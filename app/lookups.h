#pragma once
// The runtime's lookups: named read-only views of one file class of a data
// file, opened by a command and read by the lookup() function, which finds
// the record of a key and gives another field of it. A file of its own
// because the lookups are state of the runtime layer with their own
// commands (167, 168) and their own hook of the data manager.
//
// Every lookup owns its channel and a private file number from
// kLookupFirstFileno up, under which its file class is declared (read-only)
// at the location that opened it. The data manager work runs on the main
// stack, whose data manager state the channels and file numbers belong to.

#include <cstdint>
#include <list>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"

class fldval;
class sqctype;
class tqappfile;
class tqchan;
class tqcSstack;

// The file numbers of lookups: from here up to kLookupLastFileno.
inline constexpr int32_t kLookupFirstFileno = 0x3FFFF000;
inline constexpr int32_t kLookupLastFileno = 0x3FFFFFFE;

// Errors of the lookups (texts in resources/core/lookups.txt).
inline constexpr int16_t kErrLookupNoFile = 2887;      // open lookup without a data file name
inline constexpr int16_t kErrLookupNoNumber = 2888;    // every lookup file number is in use
inline constexpr int16_t kErrLookupNotOpen = 2889;     // no lookup of that name
inline constexpr int16_t kErrLookupBadKey = 2890;      // key field not 1 to 400, not a number, or not indexed
inline constexpr short kLookupMaxField = 400;

// One open lookup.
struct tqlookup {
  str255 name;            // upper case
  tqchan* chan = nullptr; // the open data file; owned
  int32_t fileno = 0;     // kLookupFirstFileno up
  short keyfield = 1;     // 1 to kLookupMaxField
  locptype loc{};         // the library and class where it was opened
};

// The open lookups in opening order (the front is the oldest). Used on the
// main thread, or by the stack that holds the execution turn.
class lookuplist {
 public:
  lookuplist() = default;
  lookuplist(const lookuplist&) = delete;
  lookuplist& operator=(const lookuplist&) = delete;
  ~lookuplist() { closelookups(nullptr); }

  // Appends a lookup of chan (which it then owns) under the first free
  // file number; 0, or kErrLookupNoNumber (chan still the caller's).
  int16_t openlookup(const locptype& loc, const strxxx& name, tqchan* chan, short keyfield, int32_t& fileno);
  // Closes the oldest lookup of the name; 0, or 1 when there is none.
  int16_t closelookup(const strxxx& name);
  // Closes the lookups opened in a library (null: all of them).
  void closelookups(tqappfile* lib);
  // The value of field fieldno of the record whose key field holds key, in
  // the lookup of a name (exact; an empty name that matches none: the
  // oldest). 0 (result empty when no record has the key), or
  // kErrLookupNotOpen (result empty).
  int16_t performlookup(const strxxx& name, fldval& key, short fieldno, fldval& result);
  // Forgets the lookups without closing them (the first library opened).
  void forget() { mList.clear(); }

  const std::list<tqlookup>& lookups() const { return mList; }

 private:
  void close(std::list<tqlookup>::iterator it);
  std::list<tqlookup> mList;
};

// The application's lookups.
lookuplist& gLookups();

// Commands 167 (open lookup) and 168 (close lookup).
int16_t sqcLookupCommand(sqctype& line, const locptype& loc, tqcSstack* stack);
// The termination action of command 167: closes the lookup whose name is
// the payload (platform character set).
int16_t sqcLookupTerm(const locptype& loc, tqcSstack* stack, int32_t opcode, int32_t flag, unsigned char* data,
                      int32_t length);
