#pragma once
// A channel: one client's use of an open data file. Every channel of the
// process that names the same file shares one open data file (`tqdbase`);
// the file stays open until the last channel that uses it is deleted. A
// channel is on its client's list of channels.

#include <cstdint>

#include "core/text/strxxx.h"
#include "platform/types.h"

class tqclient;
class tqdbase;

// The file cannot be had to itself (another user is logged on).
inline constexpr int16_t kErrChanLocked = 1028;

class tqchan {
 public:
  // A channel of a client on an open data file, with its sharing mode; its
  // name is empty.
  tqchan(tqclient* client, tqdbase* db, uchar multiUser);
  // Leaves single-user mode held by this channel; closes the data file
  // unless another channel still uses it.
  ~tqchan();
  tqchan(const tqchan&) = delete;
  tqchan& operator=(const tqchan&) = delete;

  // The channel's request to change the sharing mode. Nothing happens when
  // the channel already has that mode, has no data file, or another channel
  // uses the same data file; leaving multi-user mode needs single-user mode
  // first (nothing changes when it cannot be had: 1028). Answers 0, or the error
  // of reopening the segment files or of the logon (the channel's flag then
  // takes the mode the data file was left in).
  short muflagchanged(tqclient* client, uchar multiUser);

  // True when another channel (of any client of the data manager) uses the
  // same data file.
  bool othersuse() const;
  tqchan* nextchan() const { return mNext; }

  tqclient* client() const { return mClient; }
  tqdbase* dbase() const { return mDb; }
  uchar multiuser() const { return mMultiUser; }
  strxxx& name() { return mName; }

 private:
  tqchan* mNext = nullptr;
  tqchan* mPrev = nullptr;
  tqclient* mClient;
  tqdbase* mDb;
  str255 mName;
  uchar mMultiUser;
  uchar mFlag1 = 0;  // kept for the channel operations of the client layer
  uchar mFlag2 = 1;
  str255 mName2;
};
