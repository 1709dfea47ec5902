#pragma once
// The slot directory and the index directory of a data file.
//
// A data file keeps the list of its slots (its stored tables) and the list
// of their indexes as two system slots of the file itself:
// - the slot directory, slot 257, one record per slot (record definition
//   0xE001, columns HS1 to HS11);
// - the index directory, slot 258, one record per index (record definition
//   0xE002, columns HI1 to HI9).
// A slot's number is the sequence value of its directory record; the slot
// directory's counter starts at 512, so user slots are numbered from 513.
// An index's number is the sequence value of its index directory record;
// the four system indexes are 0x4001 to 0x4004 and user indexes are
// numbered from 0x4101.
//
// The operations on slots (create, find, iterate, describe, rename, switch
// the unique-lock mode, check and delete, drop indexes) are members of the
// open data file `tqdbase` (data/dbase.h) and are written in slotdir.cpp.
// This header holds what they share with the rest of the engine: the
// numbers, the layout of the slot information, and the announcements that
// the development environment receives.

#include <cstdint>
#include <set>

#include "core/text/strxxx.h"
#include "core/util/encodings.h"
#include "platform/types.h"

class cdeftype;
class crbtype;
class fldval;
class rdeftype;
class tqdbase;
class tqslot;
class tqtrans;

// --- slot and index numbers ---
inline constexpr int32_t kSlotDirNumber = 257;    // the slot directory
inline constexpr int32_t kIndexDirNumber = 258;   // the index directory
inline constexpr int32_t kSlotDirCounter = 512;   // the slot directory's first counter
inline constexpr int32_t kFirstUserSlot = 513;
inline constexpr int32_t kOldLayoutLastSlot = 60;  // files of the older layout: slots 1 to 60
inline constexpr int32_t kIndexIdxSeq = 0x4001;    // index directory by index number
inline constexpr int32_t kIndexIdxSlot = 0x4002;   // index directory by slot number
inline constexpr int32_t kSlotIdxSeq = 0x4003;     // slot directory by slot number
inline constexpr int32_t kSlotIdxName = 0x4004;    // slot directory by slot name
inline constexpr int32_t kIndexDirCounter = 0x4100;  // the index directory's counter once the system indexes exist
inline constexpr int32_t kFirstUserIndex = 0x4101;
inline constexpr short kSlotNameKeyChars = 32;     // index 0x4004 holds the first 32 characters of a name

// --- record definitions of the two directories ---
inline constexpr int32_t kSlotDirRdef = 0xE001;
inline constexpr int32_t kIndexDirRdef = 0xE002;

// Columns of the slot directory record.
enum : short {
  kHS1 = 1,    // sequence: the slot number
  kHS2 = 2,    // character 255: the slot name
  kHS3 = 3,    // character 255
  kHS4 = 4,    // boolean: a system slot
  kHS5 = 5,    // binary: the slot information (222 bytes)
  kHS6 = 6,    // record definition of the slot
  kHS7 = 7,    // binary
  kHS8 = 8,    // date and time of creation
  kHS9 = 9,    // date and time of the last change
  kHS10 = 10,  // date and time of the last reorganisation
  kHS11 = 11,  // binary
  kHScount = 11,
};

// Columns of the index directory record.
enum : short {
  kHI1 = 1,  // sequence: the index number
  kHI2 = 2,  // integer: the number of the slot the index belongs to
  kHI3 = 3,  // character 255
  kHI4 = 4,  // binary: the index header (24 bytes)
  kHI5 = 5,  // binary: the stored compare definition
  kHI6 = 6,  // date and time of creation
  kHI7 = 7,  // date and time
  kHI8 = 8,  // date and time
  kHI9 = 9,  // character 255: the index name
  kHIcount = 9,
};

// The subtype of the directories' date columns: date and time.
inline constexpr short kDirDateSubtype = 4;
// Length of the directories' character columns.
inline constexpr int32_t kDirNameLength = 255;
// Offset of the block count (xlong) in the index header.
inline constexpr int32_t kIndexHeaderBlocks = 12;

// --- the slot information (HS5) ---
// The slot object keeps its state in these 222 bytes; a shorter stored
// value reads as if padded with zero bytes. Integers are stored most
// significant byte first, file pointers in the data file's form.
struct xslotinfo {
  static constexpr int32_t kSize = 222;
  enum : int32_t {
    kRecords = 0,        // xlong: number of records
    kCounter = 4,        // xlong: the last sequence number given out
    kBlocks = 8,         // xlong: number of data blocks
    kDataBytes = 12,     // xlong: total length of the stored records
    kLongest = 20,       // xlong: length of the longest record
    kOldLayout = 24,     // byte: non-zero in slots of the older layout
    kStructure = 25,     // byte
    kDamage2 = 26,       // byte: the second damage flag
    kDamaged = 27,       // byte: the data damaged flag
    kUniqueLocks = 32,   // byte: record locks use the unique-lock table
    kLockBlock = 34,     // xfilptr: the record-lock block
    kIndexVersion = 38,  // xlong: the index set version
    kChains = 42,        // 32 xfilptr: free-space chain heads
    kConnections = 174,  // 12 xlong: the parent slot of each connection
  };
  static constexpr short kMaxConnections = 12;

  uchar b[kSize] = {};

  // All zero.
  void clear();
  // From a stored value: its first 222 bytes, zero-padded (anything that is
  // not a binary value reads as all zero).
  void fromval(fldval& value);
  // From the information column of a slot directory row, read as the row
  // holds it (nochain as getfval's).
  void fromrow(crbtype* row, uchar nochain = 0);
  // Into a value: a binary value of 222 bytes.
  void toval(fldval& value) const;
  int32_t getlong(int32_t offset) const;
  void setlong(int32_t offset, int32_t v);
  // The parent slot of connection i (1 to 12), and setting it.
  int32_t connection(short i) const { return getlong(kConnections + 4 * (i - 1)); }
  void setconnection(short i, int32_t slot) { setlong(kConnections + 4 * (i - 1), slot); }
};

// --- errors ---
inline constexpr int16_t kErrDirPending = 27;        // the error is pending in the transaction
inline constexpr int16_t kErrDirBootstrap = 503;     // a directory cannot be set up during the open
inline constexpr int16_t kErrDirNoMemory = 1109;
inline constexpr int16_t kErrNoSuchSlot = 1233;      // dropping the indexes of a slot that does not exist
inline constexpr int16_t kErrSlotConnected = 1237;   // another slot has a connection to it
inline constexpr int16_t kErrSlotInUse = 1238;       // the slot has row buffers
inline constexpr int16_t kErrSlotMissing = 1265;     // renaming or relocking a slot that does not exist
inline constexpr int16_t kErrSystemSlotDelete = 1266;
inline constexpr int16_t kErrSystemSlotChange = 1267;
inline constexpr int16_t kErrReadOnlyFile = 1593;

// --- texts ---
inline constexpr int32_t kResSlotDirName = 25011;    // name of the slot directory
inline constexpr int32_t kResIndexDirName = 25012;   // name of the index directory
inline constexpr int32_t kResSeqColumn = 12601;      // the record sequence column in an index name
inline constexpr int32_t kResConnColumn = 12602;     // a connection column ("$" the parent slot's name)

// --- the directories' own indexes ---
// The directory (kIndexDirNumber or kSlotDirNumber) whose own index an
// index number is; 0 for any other number.
constexpr int32_t dirofindex(int32_t number) {
  return number == kIndexIdxSeq || number == kIndexIdxSlot  ? kIndexDirNumber
         : number == kSlotIdxSeq || number == kSlotIdxName ? kSlotDirNumber
                                                           : 0;
}
// The key and unique flag the directories make their own index of a number
// with (kIndexIdxSeq to kSlotIdxName), in the file's ordering; false for
// any other number.
bool dirindexkey(tqdbase* db, int32_t number, cdeftype& key, uchar& unique);
// Whether the owner of a directory index record names no slot a file can
// have: not above zero, between the older layout's slots and the first
// user slot (the directories aside), or past the slot directory's last.
bool dirindexnoslot(tqdbase* db, int32_t owner);

// --- questions of the open ---
// Whether the slot of a number holds data of the older layout (byte 24 of
// its slot information); false when the directory has no such slot or its
// index by slot number cannot be used. Leaves the transaction's error code
// as it was.
bool slotoldlayout(tqdbase* db, tqtrans* tr, int32_t number, uchar& old);

// The record definition a slot directory row holds (HS6), decoded once for
// its stored bytes and kept with them: decoding a definition costs more
// than reading the row, and the questions about one slot (its information,
// its index names, its catalogue) read the same bytes again and again. A
// definition stored apart from the record is read from its chain for the
// bytes to be compared. Not the caller's to change or delete; it stays
// valid until this thread asks for a few other definitions. Null when the
// column does not hold a definition's bytes as stored (put since the read,
// not a definition, or stored apart in a chain that cannot be read whole):
// the caller then reads the column itself.
rdeftype* keptslotdef(crbtype* row);

// Frees the definitions this thread keeps, but for those it holds
// (holdkeptslotdefs), and the buffer it reads definitions stored apart into
// unless one is held: the next question decodes its definition anew. For a
// caller that wants the heap back as it was before its questions (a thread
// done with its files, a test that counts what each run allocates).
void dropkeptslotdefs();

// Holds the definitions this thread keeps now until the holds end (hold
// false): they are neither dropped nor replaced, and the definitions of
// other bytes take the other places. For a caller that asks about the same
// few records in run after run and drops everything else between its runs,
// which would otherwise decode the same bytes again in every run.
void holdkeptslotdefs(bool hold = true);

// Reads the directory record at `at` into a directory row (the slot
// directory's or the index directory's own), as the slot's simpleread
// does: a row that stands on that record and is sure to hold what the
// read would give (see slotdir.cpp) is taken as it is. The questions about
// one slot read its record again and again (the slot object made for it,
// its definition, its connections), each right after the one before.
int16_t readdirrow(tqslot* dir, tqtrans* tr, crbtype* row, const filptr& at);

// The most entries a walk through a directory index takes: a damaged index
// whose steps go round in a circle ends there.
constexpr int32_t kMaxWalk = 1 << 20;

// The records a walk through a directory index has met: a damaged index
// that leads back to one of them ends the walk at once. A walk meets a few
// records (a slot's indexes, the names that share a key): those are kept
// in place and compared directly, so that a walk allocates nothing; a long
// walk keeps the rest in a set, so that it stays linear.
struct walkseen {
  bool again(const filptr& p) {
    const int64_t key = static_cast<int64_t>(static_cast<uint16_t>(p.segment)) << 48 |
                        static_cast<int64_t>(static_cast<uint16_t>(p.offset)) << 32 | static_cast<uint32_t>(p.block);
    for (int i = 0; i < count; ++i)
      if (first[i] == key) return true;
    if (count < kInPlace) {
      first[count++] = key;
      return false;
    }
    return !rest.insert(key).second;
  }
  static constexpr int kInPlace = 16;
  int64_t first[kInPlace];
  int count = 0;
  std::set<int64_t> rest;
};

// --- announcements ---
// Each change of the slots that the development environment shows is
// announced twice: to the environment's browser tool (by method name with
// its parameters in order) and to the data file browser window (window
// number 1400). The development environment installs a receiver when the
// program is loaded that passes them to the open data file browser (the
// browser tool has no receiver in this program); tests install their own.
// The slot operations make them at the points where they are due.
class slotdirwatch {
 public:
  virtual ~slotdirwatch() = default;
  // The browser tool (tool kind 9): "$v4_newslot", "$v4_slotnamechange",
  // "$v4_slotuniquechange" or "$v4_slotdeleted", with its parameters (null
  // beyond the last). The data file parameter is the notation item
  // reference of the data file.
  virtual void callbrowser(const str255& method, fldval* p1, fldval* p2, fldval* p3, fldval* p4) = 0;
  // The data file browser window.
  virtual void newSlot(tqdbase* db, int32_t slot) = 0;
  virtual void setSlotName(tqdbase* db, int32_t slot) = 0;
  virtual void setUniqueLock(tqdbase* db, int32_t slot) = 0;
  // list[0] is the count n, list[1..n] the slot numbers.
  virtual void deleteSlots(tqdbase* db, int32_t* list) = 0;
};
// Installs the receiver of the announcements (null: none); answers the
// previous one.
slotdirwatch* setslotdirwatch(slotdirwatch* watch);
// Calls a method of the browser tool with the notation item of the data
// file as its parameter ("$v4_checkreorg": the reorganisation states of the
// file's slots may have changed); nothing while no receiver is installed.
void announcetobrowser(tqdbase* db, const char* method);
