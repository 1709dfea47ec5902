#pragma once
// The message of the remote data server: a 44-byte header in network byte
// order and its body, built in place for a request and filled by the reply
// in the same storage (the header, then an inline area of 4096 bytes, or a
// block of its own, or a buffer the caller lends).

#include <cstdint>
#include <string>

#include "platform/types.h"

class tZMDSComm {
 public:
  static constexpr int32_t kHeadSize = 44;
  static constexpr int32_t kInline = 4096;
  static constexpr uint32_t kValid = 0x5A4D4453;  // "ZMDS"
  static constexpr uint32_t kVersion = 0x00060000;

  enum action : uint32_t {
    kConnect = 1,
    kDisconnect = 2,
    kSetSem = 3,
    kClrSem = 4,
    kRead = 5,
    kWrite = 6,
    kSetEof = 7,
    kGetEof = 8,
    kAddSegment = 9,
    kDelSegment = 10,
    kGetDBList = 16,
    kGetStats = 256,
    kShutDown = 512,
    kShutDownNow = 768,
  };

  tZMDSComm();
  ~tZMDSComm();
  tZMDSComm(const tZMDSComm&) = delete;
  tZMDSComm& operator=(const tZMDSComm&) = delete;

  // The header's fields, in host order.
  uint32_t valid() const { return get(0); }
  void setvalid(uint32_t v) { put(0, v); }
  uint32_t version() const { return get(4); }
  void setversion(uint32_t v) { put(4, v); }
  uint32_t commErr() const { return get(12); }
  void setcommErr(uint32_t v) { put(12, v); }
  uint32_t action() const { return get(16); }
  void setaction(uint32_t v) { put(16, v); }
  uint32_t fNum() const { return get(24); }
  void setfNum(uint32_t v) { put(24, v); }
  uint32_t pos() const { return get(28); }
  void setpos(uint32_t v) { put(28, v); }
  uint32_t cnt() const { return get(32); }
  void setcnt(uint32_t v) { put(32, v); }
  uint32_t dataLen() const { return get(36); }
  void setdataLen(uint32_t v) { put(36, v); }
  uint32_t moreDataLen() const { return get(40); }
  void setmoreDataLen(uint32_t v) { put(40, v); }

  uchar* header() { return mBuffer; }
  const uchar* header() const { return mBuffer; }
  uchar* data() { return mData; }
  const uchar* data() const { return mData; }
  int32_t capacity() const { return mCapacity; }
  bool separate() const { return mSeparate; }
  bool owned() const { return mOwned; }

  // Chooses the data area for a body of size bytes (a caller's buffer, lent
  // and never freed here; the inline area; or a block of its own) and sets
  // dataLen to size, moreDataLen to 0. False when no memory could be had
  // (the inline area is then in use and dataLen 0).
  bool setDataBuffer(int32_t size, void* buffer = nullptr);
  // A data area of at least len bytes for a reply; null when no memory.
  uchar* getDataBuffer(int32_t len);
  // Gives back a lent buffer: the inline area is in use again.
  void release();

  // Request builders; fields not set keep what the header held.
  void setConnect(const std::string& name, bool readOnly, bool exclusive);
  void setDisconnect() { simple(kDisconnect); }
  void setSetSem(uint32_t fNum, uint32_t pos, uint32_t cnt) { ranged(kSetSem, fNum, pos, cnt); }
  void setClrSem(uint32_t fNum, uint32_t pos, uint32_t cnt) { ranged(kClrSem, fNum, pos, cnt); }
  void setRead(uint32_t fNum, uint32_t pos, uint32_t cnt) { ranged(kRead, fNum, pos, cnt); }
  // Up to 4096 bytes are copied into the inline area; a longer block is
  // lent, so it must live until the request is sent.
  void setWrite(uint32_t fNum, uint32_t pos, const void* data, int32_t len);
  void setSetEof(uint32_t fNum, uint32_t length);
  void setGetEof(uint32_t fNum) { segmentonly(kGetEof, fNum); }
  void setAddSegment(uint32_t fNum) { segmentonly(kAddSegment, fNum); }
  void setDelSegment(uint32_t fNum) { segmentonly(kDelSegment, fNum); }
  void setGetDBList() { simple(kGetDBList); }
  void setGetStats() { simple(kGetStats); }
  void setShutDown(bool now) { simple(now ? kShutDownNow : kShutDown); }

 private:
  uint32_t get(int at) const;
  void put(int at, uint32_t v);
  void simple(uint32_t act);
  void ranged(uint32_t act, uint32_t fNum, uint32_t pos, uint32_t cnt);
  void segmentonly(uint32_t act, uint32_t fNum);
  void freeblock();

  uchar* mBuffer;  // header and inline area
  uchar* mData;
  int32_t mCapacity = kInline;
  bool mSeparate = false;
  bool mOwned = true;
};
