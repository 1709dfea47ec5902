#pragma once
// The door between SQL channels and an SQL external (the multiplex
// interface): the external's entry, the call block built for every
// message, the message numbers, the records each message carries and the
// call-backs the host hands over. It belongs to the SDK because externals
// in bundles (the old-style database access modules) see nothing of the
// host but this; the built-in engine's own external, linked into the
// program, stands behind the same door.
//
// Both sides are built here, so the records hold native pointers and sizes
// (a 64-bit program cannot keep 4-byte pointers); the type table row (80
// bytes) holds no pointer and keeps its layout byte for byte.

#include <cstdint>
#include <string>
#include <vector>

class strxxx;

// --- message numbers ---
enum : int16_t {
  kMpxOpen = 0,          // open a channel context (data: the reference channel's context or null)
  kMpxLogon = 1,         // mpxlogon
  kMpxExecute = 4,       // the bind descriptor (ZemraDA) or null
  kMpxFetch = 5,         // mpxfetch
  kMpxLogoff = 6,
  kMpxClose = 7,         // close the channel context
  kMpxReset = 8,
  kMpxInfo = 9,          // S_MPXInfoType
  kMpxCommit = 10,
  kMpxRollback = 11,
  kMpxTables = 12,
  kMpxColumns = 13,      // the table name, a C string
  kMpxTypeText = 14,     // mpxtypetext
  kMpxAutoCommit = 15,   // the mode as the data word
  kMpxKeys = 16,         // mpxkeys
  kMpxServer = 17,       // mpxtextcall
  kMpxUnknownKey = 18,   // mpxtextcall
  kMpxResultNames = 19,  // the OneResult call-back
  kMpxViews = 20,
  kMpxInit = 21,         // mpxstart
  kMpxUnload = 22,
  kMpxBatchSize = 23,    // a pointer to the 32-bit size
  kMpxVersion = 24,      // answers the interface version
  kMpxTextRequest = 25,  // mpxtextrequest
  kMpxPrepare = 26,      // mpxprepare
  kMpxDescribe = 27,     // mpxdescribe
  kMpxAlign = 28,        // mpxalign
  kMpxPull = 29,         // mpxpull
  kMpxChunkMode = 31,    // answers above 0 when the external pushes large values
  kMpxPush = 32,         // mpxpush
};

// The interface version an external must answer message 24 with.
inline constexpr int32_t kMpxInterfaceVersion = 4;
// Text request codes of message 25.
enum : int16_t { kMpxTextNull = 1, kMpxTextNotNull = 2, kMpxTextBindMarker = 3 };
// Indicator words of a row of a descriptor variable.
inline constexpr uint16_t kIndValue = 0;
inline constexpr uint16_t kIndNull = 65535;
inline constexpr uint16_t kIndChunked = 65534;

// The engine call interface every message carries (CallBackSQL).
using mpxsqlcall = short (*)(short call, void* record);
// The engine's calls as a database access module makes them (the DAM
// table's slot 10: call number, the session's channel cell, the record,
// and the native error code and text out): a module in a bundle speaks
// the engine only through this, with the records of sdk/extcomp.h.
using mpxdamcall = int16_t (*)(int16_t call, void** channel, void* record, int16_t* code, strxxx* text);

// The call block of one message.
struct mpxcallblock {
  intptr_t global = 0;          // the external's own word (kept when the call answers 0)
  const char* channel = "";     // the current channel's name
  void* data = nullptr;         // the message's record
  mpxsqlcall sqlcall = nullptr;
  mpxdamcall damcall = nullptr; // null while the plug-in host is not there
};

// An external's entry: message number, the current channel's context word
// (the external's own) and the call block. 0 or the external's code.
using mpxentry = int32_t (*)(int16_t message, void** context, mpxcallblock* block);

// --- the channel information record (message 9) ---
struct S_MPXInfoType {
  char* channel = nullptr;  // the name of the channel in use (a C string of at most 255 characters)
  char text[80] = {};       // from the external
  char* session = nullptr;  // the name of the group's oldest channel
  int16_t columns = 0;      // result columns; 3 or 1 while a channel or cursor listing is pending
  int32_t rows = 0;         // the channel's row counter
  int32_t processed = 0;    // set by the external: rows the last statement processed
  int32_t third = 0;        // set by the external
  char message[2048] = {};  // from the external
  uint8_t number = 0;       // set by the external
  uint8_t reserved = 0;
  S_MPXInfoType();
  ~S_MPXInfoType();
  S_MPXInfoType(const S_MPXInfoType&) = delete;
  S_MPXInfoType& operator=(const S_MPXInfoType&) = delete;
};

// One result column description for OneResult.
struct S_ResultInfo {
  const char* name = "";
  int32_t type = 0;       // an SQL type as a message string number; below 1 none
  uint32_t length = 0;
  int32_t decimals = 0;
  int16_t nulls = -1;     // 1 nulls allowed, other non-negative not, negative unknown
};

// --- the type table as the externals see it ---
#pragma pack(push, 1)
struct sqltyperow {
  uint8_t type = 0;          // 0: the data type
  uint8_t pad = 0;
  int16_t subtype = 0;       // 2
  uint8_t ctype = 0;         // 4
  uint8_t needsconv = 0;     // 5: set only by the external
  uint8_t isinline = 0;      // 6: set only by the external
  uint8_t prefix[16] = {};   // 7: length byte and up to 15 characters
  uint8_t postfix[16] = {};  // 23
  uint8_t format[33] = {};   // 39: length byte and up to 32 characters
  int32_t threshold = 0;     // 72
  int32_t chunk = 0;         // 76
};
#pragma pack(pop)
static_assert(sizeof(sqltyperow) == 80, "a type table row is 80 bytes");

// C types of values in bind and result buffers.
enum : uint8_t {
  kCText = 1, kCShort = 2, kCLong = 3, kCFloat = 4, kCDouble = 5, kCUByte = 6, kCByte = 7, kCBinary = 8,
  kCDateTime = 9, kCExtended = 10, kCValueRef = 11, kCResource = 12, kCDate = 13, kCTime = 14, kCText2 = 15,
};

// --- data access descriptors ---
struct S_SQLVar;
struct S_SQLDA;
// The host's piece reader of large bound values (column and row of the
// variable, the buffer, in: the piece size, out: the bytes given).
using mpxreadchunk = short (*)(int16_t column, int32_t row, uint8_t* buffer, int32_t* length, S_SQLVar* var);
// The host's receiver of pushed result pieces during a fetch (column from
// 0, the result descriptor, the bytes, their length, 0 ending the value;
// the context word is the host's and null at each value's first piece).
using mpxblowchunk = short (*)(int16_t column, S_SQLDA* da, const uint8_t* data, int32_t length, void** context);
// The host's receiver of pushed pieces of message 32 (last: the value ends).
using mpxwritechunk = short (*)(const uint8_t* data, int32_t length, uint8_t last);

struct S_SQLVar {
  int16_t type = 0;           // the data type (ffttype)
  int16_t ctype = 0;
  int16_t decimals = 0;
  int16_t precision = 0;      // 15 number, 9 short number, 10 integer, 3 short integer
  int32_t elemsize = 0;       // bytes of one row in the data buffer
  int32_t* lengths = nullptr;       // per row: the data length
  uint8_t* data = nullptr;          // rows per buffer x element size
  uint16_t* indicators = nullptr;   // per row: kIndValue, kIndNull, kIndChunked
  int32_t* large = nullptr;         // per row: below 1 the value is in the buffer, else it travels in pieces
  char* name = nullptr;
  int16_t namelen = 0;
  int16_t typerow = 0;        // the row of the group's type table (from 1; 0 none)
  int16_t bindnum = 0;        // the bind variable's place in the statement's bind list
  int32_t piecepos = 0;       // bytes of a large bound value given so far
  int32_t piecetotal = 0;     // its length
  int16_t boundtype = 0;      // the bound value's data type
  uint8_t finished = 0;       // the piece transfer ended
  uint8_t pad = 0;
  void SetEmpty();
  bool Chunked(int32_t row) const { return indicators && indicators[row] == kIndChunked; }
};

struct S_SQLDA {
  int16_t count = 0;
  int32_t rowsperbuffer = 1;
  int32_t rows = 0;           // rows in the buffers after the last fetch (set by the external)
  int32_t current = 0;        // the next buffered row the host delivers
  mpxreadchunk readchunk = nullptr;  // bind descriptors only
  S_SQLVar* vars = nullptr;
};

// --- records of the messages ---
using mpxbreakproc = int (*)();
struct mpxlogon {
  const char* host = "";
  const char* user = "";
  const char* password = "";
  mpxbreakproc breakproc = nullptr;
};

struct mpxfetch {
  int32_t maxrows = 0;
  int16_t direction = 0;
  mpxblowchunk blow = nullptr;
};

struct mpxtyperecord {
  int16_t type = 0;
  int16_t subtype = 0;
  int32_t length = 0;
};
inline constexpr int kMpxTypeTextMax = 80;
struct mpxtypetext {
  const mpxtyperecord* type = nullptr;
  char* buffer = nullptr;     // kMpxTypeTextMax + 1 bytes, cleared
};

struct mpxkeys {
  const char* table = "";
  const int16_t* kind = nullptr;  // 0 unique, 1 non-unique, 2 all
};

inline constexpr int kMpxAnswerMax = 2048;
// Messages 17 and 18: the external writes its answer and its length.
struct mpxtextcall {
  int32_t* length = nullptr;
  const char* text = "";
  char answer[kMpxAnswerMax] = {};
};

inline constexpr int kMpxTextRequestMax = 255;
struct mpxtextrequest {
  int16_t code = 0;
  char* buffer = nullptr;     // kMpxTextRequestMax bytes, the first 0
};

// The host's parser of ZMSQL text (the built-in engine's DoParse): text,
// length, the tree and its memory out, a spare word, the error's position.
using mpxparse = short (*)(const char* text, int32_t length, uint32_t* tree, void** memory, void* spare,
                           int32_t* errpos);

// The fields that receive result columns.
inline constexpr int kMaxDefines = 400;
struct S_DefineField;
struct S_MPXDefinesList;

struct mpxprepare {
  const char* text = "";
  int16_t length = 0;
  mpxparse parse = nullptr;
  S_MPXDefinesList* defines = nullptr;
};

struct mpxdescribe {
  S_MPXDefinesList* defines = nullptr;
  // The host field type of the field each result column goes to, in
  // column order; columns past wantedcount go to no field.
  const int16_t* wanted = nullptr;
  int16_t wantedcount = 0;
  S_SQLDA* result = nullptr;  // set by the external; null: no result
  uint8_t allocate = 1;       // cleared by the external when its buffers exist already
};

struct mpxalign {
  int16_t mode = 0;
  sqltyperow* row = nullptr;
};

struct mpxpull {
  int16_t column = 0;
  int32_t row = 0;
  uint8_t* buffer = nullptr;
  int32_t length = 0;         // in: the piece size; out: the bytes delivered
  S_SQLVar* var = nullptr;
};

struct mpxpush {
  int16_t column = 0;
  int32_t row = 0;
  mpxwritechunk write = nullptr;
  S_SQLVar* var = nullptr;
};

// The start record of message 21.
using mpxconvtable = short (*)();
struct mpxstart {
  const void* callbacks = nullptr;  // the host's call-back table
  int32_t version[4] = {};
  mpxentry entry = nullptr;
  const char* library = "";
  int32_t loadsegment = 0;
  const char* folder = "";
  const char* file = "";
  mpxconvtable convtable = nullptr;
  uint8_t external = 0;             // the external's own byte
};

// One result column description the external passes back through the
// host's result routine of message 19.
using mpxoneresult = int (*)(int32_t line, const S_ResultInfo* info);
// A value the external passes to the host: target, data, length, a message
// string number whose text replaces the data (above 0), a value kind.
using mpxpassvalue = short (*)(int32_t target, const uint8_t* data, int32_t length, int32_t message, int32_t kind);

// The table of host call-backs the start record hands to an external.
struct mpxcallbacks {
  mpxsqlcall sqlcall = nullptr;
  mpxparse parse = nullptr;
  mpxoneresult oneresult = nullptr;
  mpxpassvalue passvalue = nullptr;
  mpxbreakproc breakproc = nullptr;
  mpxconvtable convtable = nullptr;
  void* (*calltableaddr)() = nullptr;
  mpxreadchunk readchunk = nullptr;
  mpxwritechunk writechunk = nullptr;
};

// The text the engine's parser reads, made from the text a channel sends:
// bind references (the host's "@[" 255 lo hi "]") and bind markers
// ("[][]") become markers, bytes above 127 and "@" the scanner's escapes.
// order gets the bind numbers of the markers in the order they stand (0:
// the next variable of the bind descriptor).
inline std::string mpxparsertext(const char* text, int32_t length, std::vector<int16_t>& order) {
  std::string out;
  order.clear();
  static const char hex[] = "0123456789ABCDEF";
  for (int32_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) break;
    if (c == '@' && i + 5 < length && text[i + 1] == '[' && static_cast<unsigned char>(text[i + 2]) == 255 &&
        text[i + 5] == ']') {
      order.push_back(static_cast<int16_t>(static_cast<unsigned char>(text[i + 3]) |
                                           (static_cast<unsigned char>(text[i + 4]) << 8)));
      out += "[][]";
      i += 5;
      continue;
    }
    if (c == '[' && i + 3 < length && text[i + 1] == ']' && text[i + 2] == '[' && text[i + 3] == ']') {
      order.push_back(0);
      out += "[][]";
      i += 3;
      continue;
    }
    if (c == '@') {
      out += "@@";
    } else if (c >= 0x80) {
      out += '@';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
