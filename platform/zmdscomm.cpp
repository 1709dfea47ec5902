// The remote data server's message: header fields, the choice of the data
// area and the request builders.

#include "platform/zmdscomm.h"

#include <cstring>
#include <new>

// The initialiser of mData reads mBuffer, so mBuffer must stay declared before it. The array
// starts zeroed, and the inline area directly follows the header, so both can be sent as one run
// of bytes.
tZMDSComm::tZMDSComm() : mBuffer(new uchar[kHeadSize + kInline]()), mData(mBuffer + kHeadSize) {
  setvalid(kValid);
  setversion(kVersion);
}

tZMDSComm::~tZMDSComm() {
  freeblock();
  delete[] mBuffer;
}

uint32_t tZMDSComm::get(int at) const {
  const uchar* p = mBuffer + at;
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// The highest byte goes first whatever the host's order: 0x00060000 is stored as 00 06 00 00.
void tZMDSComm::put(int at, uint32_t v) {
  uchar* p = mBuffer + at;
  p[0] = static_cast<uchar>(v >> 24);
  p[1] = static_cast<uchar>(v >> 16);
  p[2] = static_cast<uchar>(v >> 8);
  p[3] = static_cast<uchar>(v);
}

// Leaves mData dangling after a delete, so a caller that goes on using the object must point it
// elsewhere.
void tZMDSComm::freeblock() {
  if (mSeparate && mOwned) delete[] mData;
}

void tZMDSComm::release() {
  freeblock();
  mData = mBuffer + kHeadSize;
  mCapacity = kInline;
  mSeparate = false;
  mOwned = true;
}

bool tZMDSComm::setDataBuffer(int32_t size, void* buffer) {
  if (size < 0) size = 0;
  bool ok = true;
  if (buffer) {
    freeblock();
    mData = static_cast<uchar*>(buffer);
    mCapacity = size;
    mSeparate = true;
    mOwned = false;
  } else if (size <= kInline) {
    release();
  } else if (!(mOwned && mCapacity >= size)) {
    // The old block goes before the new one is allocated, so its contents are not carried over.
    freeblock();
    auto* block = new (std::nothrow) uchar[static_cast<std::size_t>(size)];
    if (block) {
      mData = block;
      mCapacity = size;
      mSeparate = true;
      mOwned = true;
    } else {
      // The old block is already freed; with the flag still set, release() would delete it again.
      mSeparate = false;
      release();
      ok = false;
      size = 0;
    }
  }
  setmoreDataLen(0);
  setdataLen(static_cast<uint32_t>(size));
  return ok;
}

uchar* tZMDSComm::getDataBuffer(int32_t len) {
  // An area that is large enough stays in use, even a lent one: with 10 bytes lent, a body of 8
  // lands there, while one of 50 moves to the inline area.
  if (mCapacity < len) {
    if (!setDataBuffer(len)) return nullptr;
  } else {
    setdataLen(static_cast<uint32_t>(len));
  }
  return mData;
}

void tZMDSComm::simple(uint32_t act) {
  setaction(act);
  // Size 0 frees any owned block and makes the request a bare header.
  setDataBuffer(0);
}

void tZMDSComm::ranged(uint32_t act, uint32_t fNum, uint32_t pos, uint32_t cnt) {
  setaction(act);
  setfNum(fNum);
  setpos(pos);
  setcnt(cnt);
  setDataBuffer(0);
}

void tZMDSComm::setConnect(const std::string& name, bool readOnly, bool exclusive) {
  setaction(kConnect);
  std::string body = name;
  body += '^';
  body += static_cast<char>('0' + (readOnly ? 1 : 0));
  body += '^';
  body += static_cast<char>('0' + (exclusive ? 1 : 0));
  // The NUL is counted in the body: "db", read-only and not exclusive, gives "db^1^0" and a NUL, 7
  // bytes.
  body += '\0';
  // The name on the server is at most 255 bytes, so the text fits inline.
  const auto n = static_cast<int32_t>(body.size() > kInline ? kInline : body.size());
  setDataBuffer(n);
  std::memcpy(mData, body.data(), static_cast<std::size_t>(n));
}

void tZMDSComm::setWrite(uint32_t fNum, uint32_t pos, const void* data, int32_t len) {
  setaction(kWrite);
  setfNum(fNum);
  setpos(pos);
  setcnt(static_cast<uint32_t>(len < 0 ? 0 : len));
  if (len > kInline) {
    setDataBuffer(len, const_cast<void*>(data));
    return;
  }
  // A negative len becomes 0 in here, matching the cnt set above.
  setDataBuffer(len);
  if (len > 0) std::memcpy(mData, data, static_cast<std::size_t>(len));
}

void tZMDSComm::setSetEof(uint32_t fNum, uint32_t length) {
  setaction(kSetEof);
  setfNum(fNum);
  // The new length travels in the position field.
  setpos(length);
  setDataBuffer(0);
}

void tZMDSComm::segmentonly(uint32_t act, uint32_t fNum) {
  setaction(act);
  setfNum(fNum);
  setDataBuffer(0);
}
