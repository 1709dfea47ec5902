// qfile's remote segments: opening a "zdb://" name through the remote
// client, the segments of one remote data file on one connection, and the
// uses of that connection that copies of a file object hold.

#include "platform/qfile.h"

void qfile::takefrom(qfile& other) noexcept {
  mFd = other.mFd;
  mReadonly = other.mReadonly;
  mWritablefd = other.mWritablefd;
  mStream = other.mStream;
  mTemp = other.mTemp;
  mPath = std::move(other.mPath);
  mImhan = std::move(other.mImhan);
  mHasImhan = other.mHasImhan;
  other.mImhan = std::vector<uchar>();
  other.mHasImhan = false;
  mMark = other.mMark;
  mRemote = other.mRemote;  // the use of the connection goes with it
  mSeg = other.mSeg;
  mRemoteExclusive = other.mRemoteExclusive;
  mExclusive = other.mExclusive;
  mMapReads = other.mMapReads;
  mMap = other.mMap;
  mMapSize = other.mMapSize;
  mMapLength = other.mMapLength;
  mMapShortened = other.mMapShortened;
  other.mExclusive = other.mMapReads = false;
  other.mMap = nullptr;
  other.mMapSize = other.mMapLength = 0;
  other.mFd = -1;
  other.mReadonly = false;
  other.mWritablefd = false;
  other.mStream = false;
  other.mTemp = false;
  other.mPath.clear();
  other.mMark = 0;
  other.mRemote = nullptr;
  other.mSeg = qZMDSFileSegment{};
  other.mRemoteExclusive = false;
}

qfile::qfile(qfile&& other) noexcept { takefrom(other); }

qfile& qfile::operator=(qfile&& other) noexcept {
  if (this == &other) return *this;
  close();
  takefrom(other);
  return *this;
}

qfile::~qfile() { close(); }

void qfile::doCloseZDSSegment() {
  if (!mRemote) return;
  qZMDSFile* client = mRemote;
  mRemote = nullptr;
  mSeg = qZMDSFileSegment{};
  mReadonly = false;
  client->decUsage();
}

int16_t qfile::takeZDSSegment(qZMDSFile* client, uint32_t n, bool create, bool readonly, bool exclusive) {
  if (n < 1 || n > 15) return kErrFileNotFound;
  qZMDSFileSegment seg;
  seg.segment = n;
  seg.position = 0;
  if (const int16_t err = create ? client->createSegment(seg) : client->openSegment(seg)) return err;
  client->incUsage();
  mRemote = client;
  mSeg = seg;
  mReadonly = readonly;
  mRemoteExclusive = exclusive;
  return 0;
}

int16_t qfile::doOpenZDS(std::string_view name, uchar readonly, uchar exclusive) {
  uint32_t address = 0;
  uint16_t port = 0;
  std::string rest;
  if (!qZMDSFile::splitZDS(name, address, port, rest)) return kErrFileNotFound;
  // A last ":" and digits name the segment; the server's file name ends
  // before them.
  uint32_t n = 1;
  const std::size_t colon = rest.rfind(':');
  if (colon != std::string::npos) {
    const std::string digits = rest.substr(colon + 1);
    if (digits.empty() || digits.size() > 2) return kErrFileNotFound;
    n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return kErrFileNotFound;
      n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    rest.erase(colon);
  }
  if (n < 1 || n > 15 || rest.empty()) return kErrFileNotFound;
  auto* client = new qZMDSFile();
  int16_t err = client->open(address, port, &rest, readonly != 0, exclusive != 0);
  if (!err) err = takeZDSSegment(client, n, false, readonly != 0, exclusive != 0);
  if (!err && !qZMDSFile::startPing()) err = kErrReadFailed;
  if (err) doCloseZDSSegment();
  // On success only the segment's use is left.
  client->decUsage();
  return err;
}

int16_t qfile::doOpenZDSSegment(const qfile& from, uint32_t n) {
  if (!from.mRemote) return kErrFileNotOpen;
  qZMDSFile* client = from.mRemote;
  client->incUsage();  // close() below may give back the last other use
  close();
  const int16_t err = takeZDSSegment(client, n, false, from.mReadonly, from.mRemoteExclusive);
  client->decUsage();
  return err;
}

int16_t qfile::doCreateZDSSegment(const qfile& from, uint32_t n) {
  if (!from.mRemote) return kErrFileNotOpen;
  qZMDSFile* client = from.mRemote;
  client->incUsage();
  close();
  const int16_t err = takeZDSSegment(client, n, true, from.mReadonly, from.mRemoteExclusive);
  client->decUsage();
  return err;
}

int16_t qfile::doDeleteZDSSegment() {
  if (!mRemote) return kErrFileNotOpen;
  const int16_t err = mRemote->deleteSegment(mSeg);
  doCloseZDSSegment();
  return err;
}
