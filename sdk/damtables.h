#pragma once
// The small parts database access modules are built from: the type table
// that decides how each data type is bound and sent, character maps read
// from map files, remote procedure definitions, the error state, the list
// node that links a session's statements, the text helpers, and the DAM
// callback table of the program called one slot at a time.

#include <cstdint>

#include "sdk/extfval.h"
#include "sdk/hostcalls.h"
#include "sdk/sdkstr.h"

class tqfDAMbaseObj;
class tqfDAMStatementObj;

// Send types, bind types and C types of a bound value.
enum eSendType : int32_t { kSendConvert = 0, kSendNotBound = 1, kSendAsIs = 2, kSendInline = 3 };
enum eBindType : int32_t { kBindNone = 0, kBindPrepare = 1, kBindExecute = 2, kBindResult = 3, kBindNoBuffer = 4 };
enum eCType : int32_t {
  kCChar = 0, kCShort = 1, kCUShort = 2, kCLong = 3, kCULong = 4, kCFloat = 5, kCDouble = 6, kCTiny = 7,
  kCUTiny = 8, kCBinary = 9, kCDate = 10, kCTime = 11, kCTimestamp = 12, kCExtended = 13, kCBit = 14,
};

// ---------------------------------------------------------------- type table

class DAMTypeTable {
 public:
  static constexpr int kEntries = 18;
  DAMTypeTable();
  // The entry of a data type and subtype.
  static int map2TableType(int32_t type, int16_t subtype);
  void setSendType(int entry, eSendType t) { mEntries[entry].send = t; }
  eSendType getSendType(int entry) const { return mEntries[entry].send; }
  // The scale is kept only for the floating C types 5, 6 and 13.
  void setCType(int entry, eCType t, int16_t scale);
  eCType getCType(int entry) const { return mEntries[entry].ctype; }
  int16_t getScale(int entry) const { return mEntries[entry].scale; }
  void setTypeBufferLength(int entry, int32_t n) { mEntries[entry].length = n; }
  int32_t getTypeBufferLength(int entry) const { return mEntries[entry].length; }
  void setFormat(int entry, const strxxx& f) { mEntries[entry].format = f; }
  void getFormat(int entry, strxxx& f) const { f = mEntries[entry].format; }

 private:
  struct entry {
    eSendType send = kSendAsIs;
    eCType ctype = kCChar;
    int32_t length = 255;
    int16_t scale = 0;
    str255 format;
  };
  entry mEntries[kEntries];
};

// ---------------------------------------------------------------- character maps

class DAMCharMapTable {
 public:
  DAMCharMapTable() { clear(); }
  void clear();
  // Every byte from the first mapped character on through the map.
  void convert(uint8_t* bytes, int32_t length) const;
  // Reads a map file (a platform path): 0, -18 missing, -21 not opened,
  // -22 not read (the table is then the identity).
  int32_t set(const char* path);
  uint8_t first() const { return mFirst; }
  uint8_t map(uint8_t c) const { return mMap[c]; }

 private:
  uint8_t mFirst = 0;
  uint8_t mMap[256];
};

// ---------------------------------------------------------------- errors

struct DAMErrorInfo {
  int32_t code = 0;
  uint8_t pending = 0;
  int32_t nativeCode = 0;
  EXTfldval nativeText;
  // Only while no code is kept: the first code wins.
  void setErrorCode(int32_t c) {
    if (code == 0) code = c;
  }
  void clearError() {
    code = 0;
    pending = 0;
    nativeCode = 0;
    nativeText.setChar(str255());
  }
};

// ---------------------------------------------------------------- remote procedures

struct DAMrpcParam {
  int32_t type = 0;
  int32_t subtype = 0;
  int32_t length = 0;
  int32_t passType = 0;
  // The pass type as a number or one of the program's constants 1191 to
  // 1194: 1 input, 2 output, 3 input and output, 4 the return value.
  int32_t passKind() const { return passType > kConstantBase && passType <= kConstantBase + 4 ? passType - kConstantBase : passType; }
  static constexpr int32_t kConstantBase = 1190;
};
class DAMrpcDefn {
 public:
  DAMrpcDefn(const strxxx& name, int16_t count);
  ~DAMrpcDefn();
  DAMrpcDefn(const DAMrpcDefn&) = delete;
  DAMrpcDefn& operator=(const DAMrpcDefn&) = delete;
  // Reallocates the parameters when the count changes (return index -1).
  void paramCount(int16_t count);
  bool operator==(const strxxx& name) const { return mName.len() == name.len() && mName.compare(name) == 0; }
  int16_t count() const { return mCount; }
  DAMrpcParam* params() { return mParams; }
  int16_t returnIndex = -1;
  DAMrpcDefn* next = nullptr;
  const strxxx& name() const { return mName; }

 private:
  str255 mName;
  int16_t mCount = 0;
  DAMrpcParam* mParams = nullptr;
};

// ---------------------------------------------------------------- list node

class genList {
 public:
  // Appends node after the last node of this chain; false for null.
  bool add(genList* node);
  // Unlinks this node, joining its neighbours.
  void remove();
  genList* getNext() const { return mNext; }
  genList* getPrevious() const { return mPrev; }

 private:
  genList* mNext = nullptr;
  genList* mPrev = nullptr;
};

// ---------------------------------------------------------------- containers

// What an object key of the program holds: the DAM object and its kind
// (checked before every use, so a statement key never reaches a session).
class tqfDAMcont {
 public:
  enum kind : uint8_t { kSession = 1, kStatement = 2 };
  virtual ~tqfDAMcont() = default;
  kind what() const { return mKind; }

 protected:
  explicit tqfDAMcont(kind k) : mKind(k) {}

 private:
  kind mKind;
};
class tqfDAMObjCont : public tqfDAMcont {
 public:
  // Takes over the session's first reference.
  explicit tqfDAMObjCont(tqfDAMbaseObj* session) : tqfDAMcont(kSession), mObject(session) {}
  // Shares the other container's session (one more reference).
  explicit tqfDAMObjCont(tqfDAMObjCont* other);
  ~tqfDAMObjCont() override;
  tqfDAMbaseObj* object() const { return mObject; }

 private:
  tqfDAMbaseObj* mObject;
};
class tqfDAMStatementCont : public tqfDAMcont {
 public:
  tqfDAMStatementCont() : tqfDAMcont(kStatement) {}
  // Shares the other container's statement (one more reference).
  explicit tqfDAMStatementCont(tqfDAMStatementCont* other);
  ~tqfDAMStatementCont() override;
  // Holds the statement (taking over a reference) and releases the old one.
  void setObject(tqfDAMStatementObj* statement);
  tqfDAMStatementObj* object() const { return mObject; }

 private:
  tqfDAMStatementObj* mObject = nullptr;
};

// ---------------------------------------------------------------- text helpers

// Removes trailing blanks, tabs and line ends (a NUL after the rest);
// whether anything was removed.
bool stripTrailing(uint8_t* text, int32_t& length);
// Removes every c; whether anything was removed.
bool stripCharacter(uint8_t* text, int32_t& length, uint8_t c);

// ---------------------------------------------------------------- the program's DAM table
// (the type text, character set and date slots are in sdk/hostcalls.h)

int16_t DAMprepareBindVariables(EXTCompInfo* eci, EXTfldval& sql, uint8_t* marker, EXTfldval& processed,
                                DAMbindVariables& list);
void DAMfreeBindVariables(DAMbindVariables& list, uint8_t free);
int16_t DAMgetBindVariableValues(EXTCompInfo* eci, DAMbindVariables& list);
bool DAMregisterSession(EXTCompInfo* eci, strxxx& host, strxxx& user, strxxx& password, strxxx& name);
void DAMunregisterSession(strxxx& name);
DAMsingleBindVariable* DAMallocBindVariables(EXTCompInfo* eci, DAMbindVariables& list, int16_t count);
int16_t DAMputBindVariableValues(DAMbindVariables& list);
int16_t DAMcallBackSQL(int16_t call, void** channel, void* data, int16_t* code, strxxx* text);
