#pragma once
// The message recorder and playback of a client instance, for testing a
// server: marker files in the recorder's folder switch recording (the
// messages sent and the replies taken, each into a file of records) or
// playback (a script's section names recordings to send again, each reply
// checked against the recorded one, differences written to a UTF-16 error
// log). Recording and playback never run in the same instance.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

class lsttype;
class tTWEXinst;

class tTWEXrecorder {
 public:
  explicit tTWEXrecorder(tTWEXinst& inst);
  ~tTWEXrecorder();
  tTWEXrecorder(const tTWEXrecorder&) = delete;
  tTWEXrecorder& operator=(const tTWEXrecorder&) = delete;

  // Looks for the markers in a folder and starts the mode they ask for:
  // recording here, playback of the script (the playback marker's file)
  // through startEventPlayback.
  void startEventRecorder(const std::string& folder);
  void startEventPlayback(const std::string& script);
  // Each mode stopped, its files closed and its count taken back; stop
  // ends both.
  void stopEventRecorder();
  void stopEventPlayback();
  void stop();
  // 2 playback, 1 recording, 0 neither.
  int32_t isTestMode() const { return mPlayback ? 2 : mRecording ? 1 : 0; }
  // A message sent (sent set) or a reply taken apart.
  void recordEvents(int32_t message, const uchar* bytes, int32_t length, bool sent);
  // One step of the playback (the host calls it when idle); false when
  // nothing was done.
  bool playbackEvents();
  // A reply taken apart while playing back: checked against the recording.
  void checkPlaybackResponse(int32_t message, lsttype* reply);
  bool isPlaybackComplete() const { return mComplete; }
  bool isPlaybackError() const { return mError; }
  int32_t getPlaybackInstance() const { return mInstance; }
  // Whether the playback reconnects before each file.
  bool isReconnect() const { return mReconnect; }
  const std::string& baseName() const { return mBase; }

  // Whether a pause between played messages is running; one starts (when
  // the script sets one) after each message played, and is complete once
  // more ticks than it lasts have passed (which ends it).
  bool pausing() const { return mPauseFrom >= 0; }
  void setPlayDelay();
  bool isPlayDelayComplete();
  // Where the playback's pauses read the time, in sixtieths of a second
  // (null: the steady clock again).
  using tickSource = int64_t (*)();
  static void setTickSource(tickSource source);

  // The number of instances using a mode, kept in a count file; +1 or -1.
  int32_t setInstance(int32_t change, bool playback);
  // Whether a message is one the recorder keeps.
  static bool recorded(int32_t message, const uchar* bytes, int32_t length);

 private:
  struct file {
    FILE* f = nullptr;
    int32_t sequence = 0;
    void close();
  };
  bool readPlaybackFile(file& from, int32_t& message, std::vector<uchar>& body);
  bool openPair(const std::string& name);
  bool playbackEventFile();
  // The script's commands (lines with "$") before its file lines.
  void processPlaybackCommands();
  // The error log of this playback instance, with its heading line.
  void openErrorLog();
  void closeErrorLog();
  // An error line (the playback failed) and a plain line of the log.
  void logPlaybackErrors(const std::string& text);
  void writeLine(const std::string& text);
  std::string path(const std::string& name) const;

  tTWEXinst& mInst;
  std::string mFolder;
  bool mRecording = false, mPlayback = false, mComplete = false, mError = false, mCheck = false;
  std::string mBase;
  file mMsgOut, mRspOut, mMsgIn, mRspIn;
  FILE* mLog = nullptr;
  int32_t mMessages = 0, mReplies = 0;
  int32_t mInstance = 0;
  std::vector<std::string> mCommands;
  size_t mNext = 0, mFirstFile = 0;
  int32_t mRepeat = -1, mRepetition = 0;  // -1: no repeat; 0: without end
  int32_t mPauseTicks = 0;
  int64_t mPauseFrom = -1;
  bool mReconnect = false;
  int32_t mExpected = 0;
  std::unique_ptr<lsttype> mExpectedList;
};
