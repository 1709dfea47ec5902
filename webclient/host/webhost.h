#pragma once
// The Linux host of the web client: what a browser plug-in was to the
// framework. It makes a client instance for an address naming a server, a
// library and a form class, carries each numbered message to the remote
// task with libcurl (one connection a message, the binary frame the
// server reads) on a thread of its own, hands each reply back on the
// host's thread, and answers the framework's host messages.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/types.h"

class lsttype;
class tTWEXinst;
struct tTWEXupdateRecord;

class webhost {
 public:
  // Reads an address "http://host:port/library/class[?name=value&...]":
  // false, with why in error, when it is no such address.
  static bool parse(const std::string& url, std::string& server, std::vector<std::pair<std::string, std::string>>& params,
                    std::string& error);

  explicit webhost(const std::string& cacheFolder);
  ~webhost();
  webhost(const webhost&) = delete;
  webhost& operator=(const webhost&) = delete;

  // Connects to the address: false with the reason in lastMessage().
  bool start(const std::string& url);
  // Disconnects, waiting for the reply as settle does.
  void stop(const std::function<void()>& between = nullptr);
  // Hands a finished reply to the framework; true when one was handed.
  bool poll();
  // Waits (polling) until no reply is awaited or the time runs out.
  bool settle(int milliseconds, const std::function<void()>& between = nullptr);
  tTWEXinst* inst() const { return mInst; }
  // What the framework last showed through the comm error procedure, and
  // its title.
  const std::string& lastMessage() const { return mMessage; }
  const std::string& lastTitle() const { return mTitle; }
  // The answer given to the framework's questions (scripted: the host
  // asks no one); no unless set.
  void answerQuestions(bool yes) { mYes = yes; }
  // Who shows the framework's texts and asks its questions (title, text,
  // whether it is a question; the answer nonzero for yes): the program
  // shows them on the display; without one the host is scripted.
  std::function<int32_t(const std::string& title, const std::string& text, bool ask)> asker;
  int32_t formWidth() const { return mSize[0]; }
  int32_t formHeight() const { return mSize[1]; }
  int32_t messagesSent() const { return mSent; }
  // A redirect the server asked for (only http and https are taken).
  const std::string& redirect() const { return mRedirect; }
  // The texts the framework gave the host (message 107), each with the
  // count of messages sent before it.
  struct hostText {
    std::string text;
    int32_t sentBefore = 0;
  };
  const std::vector<hostText>& hostTexts() const { return mHostTexts; }
  // The client update the framework handed over (message 109): the
  // downloaded files and the updater's path. The host runs none of them;
  // it tells the user where they are.
  struct clientUpdate {
    std::vector<std::string> files;
    std::string updater;
  };
  const clientUpdate& pendingUpdate() const { return mUpdate; }
  // The host's answer to message 109: the record taken over, its paths
  // kept, the record and its strings freed.
  void takeUpdate(tTWEXupdateRecord* record);

  // One frame exchanged with the server over a connection of its own:
  // the reply's kind (-1 when none came) and its data.
  // A reply that does not come within the time-out (seconds) ends it.
  static constexpr int32_t kDefaultTimeout = 60;
  static int32_t exchange(const std::string& server, int32_t kind, const uchar* body, int32_t length,
                          std::string& replyData, std::string& error, int32_t timeoutSeconds = kDefaultTimeout);
  // The time-out of the host's exchanges, as the framework set it.
  int32_t timeout() const { return mTimeout; }

 private:
  static int32_t comm(tTWEXinst* inst, int32_t message, const uchar* body, int32_t length, void* user, uchar flag,
                      const char32_t* url, uchar serverFlag);
  static int32_t commError(const char32_t* title, const char32_t* text, void* user, uchar ask);
  int32_t carry(int32_t message, const uchar* body, int32_t length);
  int32_t host(int32_t message, const uchar* body, int32_t length);

  tTWEXinst* mInst = nullptr;
  std::string mServer;
  std::string mMessage, mTitle;
  std::vector<hostText> mHostTexts;
  bool mYes = false;
  std::string mRedirect;
  clientUpdate mUpdate;
  int32_t mSize[2] = {0, 0};
  int32_t mSent = 0;
  int32_t mTimeout = kDefaultTimeout;
  std::thread mWorker;
  std::mutex mLock;
  std::condition_variable mArrived;
  bool mDone = false;
  bool mStopping = false;
  int32_t mReplyKind = -1;
  std::string mReply;
};
