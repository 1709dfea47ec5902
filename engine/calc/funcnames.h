#pragma once
// The built-in function name table: maps the names users type to function
// numbers (0 to 499) and function numbers back to their display names.
//
// A token stream stores only a function's number; its name is the localised
// resource text 30000 + number, of the form "group~NAME(hint)": an optional
// group part ending with "~", the name, and an optional parameter hint that
// begins with "(". The name part is upper case; names typed by users are
// upper-cased by the tokeniser before they are looked up, and the lookup
// itself compares exactly.
//
// The table keeps sixteen buckets of resource numbers, one per value of the
// low four bits of a name's first character, so that a lookup reads only the
// texts of the names that can match. The texts themselves are read again at
// every comparison, so a changed text is seen at once (a new name is not:
// the buckets are built once).
//
// Names that are not built-in functions may be the names of old-style
// external functions: every one of them becomes function 84 (the external
// call) with the external's command identifier beside it, and so does the
// letter X followed by the decimal digits of an identifier.

#include <atomic>
#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

struct locptype;

// Function numbers run from 0 to kFunctionCount - 1.
inline constexpr short kFunctionCount = 500;
// The resource number of the name of function 0.
inline constexpr int32_t kFunctionNameBase = 30000;
// The function that calls an old-style external.
inline constexpr short kFunctionExternal = 84;
// The kind of external command that names a function (old-style externals).
inline constexpr short kExternalFunctionKind = 2;

class DMRfunctionLookup {
 public:
  static constexpr int kBuckets = 16;

  // Builds the buckets; ready() tells whether every bucket could be made.
  DMRfunctionLookup();
  ~DMRfunctionLookup();
  DMRfunctionLookup(const DMRfunctionLookup&) = delete;
  DMRfunctionLookup& operator=(const DMRfunctionLookup&) = delete;

  // The name part of resource text resourceNumber (group part and hint cut
  // off) in the internal character set; lower case unless keepCase is set.
  // Empty when the resource has no text.
  static void getFunctionNameFromResource(short resourceNumber, str255& name, uchar keepCase);
  // Cuts a resource text down to its name part: everything from the first
  // "(" on, then everything up to and including the first "~".
  static void cutToName(str255& text);
  // The name of function number (taken as unsigned 16 bits). False, with
  // name empty, for 500 and above (negative numbers included); true
  // otherwise, also when the function has no name.
  static bool opcodeToFunctionName(short number, str255& name, uchar keepCase);
  // The function number of an upper-case name (converted to the internal
  // character set in place when it is in another). For an external's name,
  // or X and the digits of an identifier, number becomes 84 and externalId
  // the identifier. False when the name is unknown (number and externalId
  // unchanged for an empty name; externalId 0 otherwise).
  bool functionNameToOpcode(str255& name, short& number, int32_t& externalId);

  // True when every bucket was made and filled.
  bool ready() const { return mReady != 0; }
  // The count of names in bucket b (0 to 15), and its i-th resource number
  // (1-based, ascending); for tests and diagnostics.
  short bucketcount(int b) const;
  short bucketentry(int b, short i) const;

  // The bucket of a name whose first character (internal set) is ch.
  static int bucketof(uchar ch) { return ch & 0x0F; }

 private:
  // Frees every bucket that was made.
  void release();

  int16_t* mBuckets[kBuckets] = {};
  uchar mReady = 0;
};

// The process-wide table, made on first use by the tokeniser or
// untokeniser of whichever thread comes first; null until then. Published
// with a release store under the table's lock, so a reader on any thread
// that loads it with acquire sees it complete.
extern std::atomic<DMRfunctionLookup*> sDMRfunctionLookup;

// Makes the process-wide table. False (and no table) when it could not be
// made completely; the caller then raises the out-of-memory error 1109.
bool sDMRinitialiseFunctionLookup();
// Frees the process-wide table (nothing when there is none). For exit (and
// tests) only: readers use the table without taking its lock.
void gDMRfreeFunctionLookup();

// Old-style externals: the plug-in host's list of loaded externals, asked
// for the command identifier of a name and the name of an identifier. The
// plug-in host installs its list when it exists; until then no external is
// loaded and both answer "none".
class DMRexternallist {
 public:
  virtual ~DMRexternallist() = default;
  // The command identifier of a name for a kind of command; 0 when none.
  virtual int32_t GetCommandID(const strxxx& name, short kind);
  // The name of a command identifier; false (name empty) when none.
  virtual bool GetCommandNameFromID(int32_t id, short kind, strxxx& name);
  // Design information message of the external that has command id, at
  // loc, with its block, which the external may change; false when no
  // loaded external has the command or the call failed.
  virtual bool CommandInfo(const locptype& loc, int32_t id, short message, void* block);
};
// Installs the list the two functions below ask; null restores "none
// loaded". Answers the previous list.
DMRexternallist* DMRsetExternalList(DMRexternallist* list);
int32_t DMRexternalId(const strxxx& name, short kind);
bool DMRexternalName(int32_t id, short kind, strxxx& name);
bool DMRexternalInfo(const locptype& loc, int32_t id, short message, void* block);
