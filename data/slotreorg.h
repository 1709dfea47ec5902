#pragma once
// What a slot needs to follow a changed record definition, and the work of
// following it: the kinds of reorganisation, the answer of a test that
// compares the slot's stored definition, indexes and connections with a new
// definition (changing nothing), and the client functions that reorganise a
// slot or build its indexes anew.

#include <cstdint>

#include "platform/types.h"

class rdeftype;
class strxxx;
class tqchan;
class tqdbase;
class tqslot;
class tqtrans;
struct xslotinfo;

// How much work a change needs (a 32-bit code shared with the tools).
using reorgmode = int32_t;
inline constexpr reorgmode kReorgNone = 0;        // nothing to do to the data
inline constexpr reorgmode kReorgAsNeeded = 1;    // what the difference needs and no more
inline constexpr reorgmode kReorgAll = 2;         // as 5
inline constexpr reorgmode kReorgDictionary = 3;  // the stored definition only
inline constexpr reorgmode kReorgIndexes = 4;     // indexes and connections only
inline constexpr reorgmode kReorgRewrite = 5;     // every record rewritten in place
inline constexpr reorgmode kReorgRebuild = 6;     // every record written to a new place

// The slot has no sequence index to walk its records by.
inline constexpr int16_t kErrNoSequenceIndex = 1271;
// A file class whose fields stand at other places than its slot's stored
// ones reads no record until the slot is reorganised.
inline constexpr int16_t kErrFieldsMoved = 1270;

// Records are positional: field n of a stored record is field n of the
// stored definition. A new definition that puts a stored field's name at
// another place (a field put in or taken out before it, fields swapped)
// has moved it; renaming a field in its place moves nothing.
bool slotfieldsmoved(rdeftype* stored, rdeftype* fresh);
// The stored field whose value field n of the new definition takes: the
// stored field of its name; without one, field n itself unless the stored
// field n moved elsewhere (then 0, nothing).
short slotfieldsource(rdeftype* stored, rdeftype* fresh, short n);

// The progress lines: the line (first "$" the title, second the detail),
// the titles by mode, and the details ("$" the slot name).
inline constexpr int32_t kMsgReorgLine = 12540;
inline constexpr int32_t kMsgReorgRewrite = 12541;
inline constexpr int32_t kMsgReorgRebuild = 12542;
inline constexpr int32_t kMsgReorgIndexes = 12543;
inline constexpr int32_t kMsgReorgDropping = 12012;
inline constexpr int32_t kMsgReorgRewriting = 12013;
inline constexpr int32_t kMsgReorgBuilding = 12014;

// The answer of a test.
struct reorginfo {
  reorgmode mode = kReorgNone;  // what the difference calls for: 0, 4 or 5
  uchar defchanged = 0;         // the stored definition differs in a way mode 3 brings in line
  uchar datadamaged = 0;        // the slot's data-damaged flag
  uchar indexdamaged = 0;       // an index of the slot is marked damaged
  uchar indexincomplete = 0;    // an index of the slot is marked incomplete
};

// Compares slot of the channel's data file with def (the caller's, not
// kept): info is cleared, then filled. 0, 1233 for no such slot, 1265 when
// the slot's stored definition cannot be read, 1201 without a data file.
int16_t dmcTestreorg(tqchan* chan, int32_t slot, rdeftype* def, reorginfo& info);

// The file classes a reorganisation asks for: the record definition of the
// class of a name (new, the caller's), or null when there is none. A
// connection to a class the data file has no slot of yet gets one made
// from it.
class reorgclasses {
 public:
  virtual ~reorgclasses() = default;
  virtual rdeftype* classdef(const strxxx& name) = 0;
};

// Brings slot of the channel's data file in line with def (the caller's,
// not kept), with the work mode asks for and no less than the difference
// needs (tqdbase::reorg). pictures 0 to 2; classes (null: none) gives the
// definitions of connected slots still to be made. 0 or the error; a
// failure leaves the file as it was.
int16_t dmcReorg(tqchan* chan, int32_t slot, rdeftype* def, reorgmode mode, uchar pictures,
                 reorgclasses* classes = nullptr);

// Builds every index of slot anew (tqdbase::reindex).
int16_t dmcReindex(tqchan* chan, int32_t slot, uchar fixSequence, uchar recreate);

// Stores a new definition of slot s in its directory record (a copy of def,
// the time of the change, with stamp the time of the reorganisation too, and
// when table is given its connection table), in a started transaction that
// holds the data lock (written in slotdir.cpp). 0 or the error.
int16_t storeslotdef(tqdbase* db, tqtrans* tr, tqslot* s, rdeftype* def, uchar stamp, const xslotinfo* table);
