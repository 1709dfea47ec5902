// The recorder and playback: marker files, the instance count files, the
// records of the ".msg" and ".rsp" files (sequence, message, length, all
// big-endian, then the body), the playback script's section of this
// instance with its commands, one message played a step, the check of
// each reply and the error log in UTF-16.

#include "webclient/twexrecord.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "webclient/twexinst.h"

namespace fs = std::filesystem;

namespace {

// The recorder's texts (the framework's own numbers).
enum : int32_t {
  kResRecordMarker = 800,
  kResPlaybackMarker = 801,
  kResSection = 802,
  kResRepeat = 803,
  kResPause = 804,
  kResReconnect = 805,
  kResCut = 806,
  kResErrorLog = 807,
  kResCountsDiffer = 808,
  kResMessagesDiffer = 809,
  kResLinesDiffer = 810,
  kResNoReply = 813,
  kResHeadingFirst = 814,
  kResHeadingLast = 819,
  kResNoAddress = 820,
  kResMessageName = 821,
};
constexpr int32_t kRecordHeader = 12;
constexpr int32_t kMaxBody = 64 << 20;
// An event of this name is never recorded.
const char* const kUserDataInitName = "evuserdatainit";

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

void put32(uchar* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uchar>(static_cast<uint32_t>(v) >> (24 - 8 * i));
}
int32_t get32(const uchar* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                              static_cast<uint32_t>(p[2]) << 8 | p[3]);
}

int64_t steadyTicks() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
             .count() *
         60 / 1000;
}

tTWEXrecorder::tickSource& tickClock() {
  static tTWEXrecorder::tickSource source = &steadyTicks;
  return source;
}
int64_t ticks() { return tickClock()(); }

// A recording's name must be a plain name: a marker's text never reaches
// another folder.
bool plainName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
         name.find('\0') == std::string::npos;
}

// The value after "=" of a command line.
int32_t commandNumber(const std::string& line) {
  const size_t eq = line.find('=');
  return eq == std::string::npos ? 0 : static_cast<int32_t>(std::strtol(line.c_str() + eq + 1, nullptr, 10));
}

}  // namespace

void tTWEXrecorder::file::close() {
  if (f) std::fclose(f);
  f = nullptr;
  sequence = 0;
}

tTWEXrecorder::tTWEXrecorder(tTWEXinst& inst) : mInst(inst) {}

tTWEXrecorder::~tTWEXrecorder() { stop(); }

std::string tTWEXrecorder::path(const std::string& name) const { return mFolder + "/" + name; }

int32_t tTWEXrecorder::setInstance(int32_t change, bool playback) {
  const std::string p = path(twexText(playback ? kResPlaybackMarker : kResRecordMarker) + ".dat");
  int32_t count = 0;
  uchar b[4] = {0, 0, 0, 0};
  if (std::ifstream in(p, std::ios::binary); in && in.read(reinterpret_cast<char*>(b), 4)) count = get32(b);
  else if (change < 0) return 0;
  else count = 0;
  count += change;
  std::error_code ec;
  if (count <= 0) {
    fs::remove(p, ec);
    return 0;
  }
  put32(b, count);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b), 4);
  return count;
}

void tTWEXrecorder::startEventRecorder(const std::string& folder) {
  stop();
  mFolder = folder;
  if (folder.empty()) return;
  std::error_code ec;
  const std::string recordMarker = path(twexText(kResRecordMarker) + ".txt");
  const std::string playMarker = path(twexText(kResPlaybackMarker) + ".txt");
  const bool rec = fs::exists(recordMarker, ec), play = fs::exists(playMarker, ec);
  if (rec == play) return;  // neither, or both: neither mode
  if (!rec) {
    startEventPlayback(playMarker);
    return;
  }
  if (setInstance(1, false) > 1) {
    setInstance(-1, false);
    return;
  }
  std::ifstream in(recordMarker, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() >= 255) text.clear();
  for (char c : {'\n', '\r'})
    if (const size_t at = text.find(c); at != std::string::npos) text.erase(at, 1);
  std::string base = lower(text);
  if (!plainName(base)) {
    setInstance(-1, false);
    return;
  }
  std::string name = base;
  for (int n = 1; fs::exists(path(name + ".msg"), ec); ++n) name = base + std::to_string(n);
  mMsgOut.f = std::fopen(path(name + ".msg").c_str(), "wb");
  mRspOut.f = std::fopen(path(name + ".rsp").c_str(), "wb");
  if (!mMsgOut.f || !mRspOut.f) {
    mMsgOut.close();
    mRspOut.close();
    setInstance(-1, false);
    return;
  }
  mBase = name;
  mRecording = true;
}

void tTWEXrecorder::startEventPlayback(const std::string& script) {
  // This instance's section of the script.
  mPlayback = true;
  mInstance = setInstance(1, true);
  openErrorLog();
  std::ifstream in(script, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::stringstream split(text);
  for (std::string line; std::getline(split, line, '\r');) {
    if (!line.empty() && line[0] == '\n') line.erase(0, 1);
    lines.push_back(line);
  }
  const std::string section = upper(twexText(kResSection) + std::to_string(mInstance));
  bool in_section = false;
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '#') {
      if (in_section) break;
      in_section = upper(line) == section;
      continue;
    }
    if (in_section && line.size() >= 3 && line.size() <= 254) mCommands.push_back(line);
  }
  processPlaybackCommands();
}

void tTWEXrecorder::openErrorLog() {
  mLog = std::fopen(path(twexText(kResErrorLog) + std::to_string(mInstance) + ".csv").c_str(), "ab");
  if (!mLog) return;
  if (std::ftell(mLog) == 0) std::fwrite("\xFE\xFF", 1, 2, mLog);
  std::string heading;
  for (int32_t r = kResHeadingFirst; r <= kResHeadingLast; ++r) heading += (r > kResHeadingFirst ? "," : "") + twexText(r);
  writeLine(heading);
}

void tTWEXrecorder::closeErrorLog() {
  if (mLog) std::fclose(mLog);
  mLog = nullptr;
}

void tTWEXrecorder::processPlaybackCommands() {
  // The commands first: each line with "$".
  const std::string repeat = lower(twexText(kResRepeat)), pause = lower(twexText(kResPause)),
                    reconnect = lower(twexText(kResReconnect));
  while (mNext < mCommands.size() && mCommands[mNext].find('$') != std::string::npos) {
    const std::string c = lower(mCommands[mNext]);
    if (c.rfind(repeat, 0) == 0) mRepeat = commandNumber(c);
    else if (c.rfind(pause, 0) == 0) mPauseTicks = commandNumber(c);
    else if (c == reconnect) mReconnect = true;
    ++mNext;
  }
  mFirstFile = mNext;
}

void tTWEXrecorder::stopEventRecorder() {
  if (!mRecording) return;
  mMsgOut.close();
  mRspOut.close();
  setInstance(-1, false);
  mRecording = false;
}

void tTWEXrecorder::stopEventPlayback() {
  if (!mPlayback) return;
  mMsgIn.close();
  mRspIn.close();
  closeErrorLog();
  mExpectedList.reset();
  setInstance(-1, true);
  mPlayback = false;
}

void tTWEXrecorder::stop() {
  stopEventRecorder();
  stopEventPlayback();
  mComplete = mError = mCheck = false;
  mCommands.clear();
  mNext = mFirstFile = 0;
  mMessages = mReplies = 0;
}

bool tTWEXrecorder::recorded(int32_t message, const uchar* bytes, int32_t length) {
  if (message < 4 || message > 99 || message == 9 || message == 10 || (message >= 11 && message <= 14) ||
      (message >= 19 && message <= 24))
    return false;
  if (message != eTWEXmessEvent || !bytes || length <= 0) return true;
  int16_t err = 0;
  std::unique_ptr<lsttype> list(wire::fromstored(bytes, length, err));
  for (int32_t line = 1; list && !err && line <= list->linecnt(); ++line) {
    const int32_t code = wire::kind(list.get(), line);
    if (code == eTWEXparamEvent || code == eTWEXparamEventResult)
      return lower(wire::text(list.get(), line, 4)) != kUserDataInitName;
  }
  return true;
}

void tTWEXrecorder::recordEvents(int32_t message, const uchar* bytes, int32_t length, bool sent) {
  if (!mRecording || length < 0 || !recorded(message, bytes, length)) return;
  file& to = sent ? mMsgOut : mRspOut;
  uchar head[kRecordHeader];
  put32(head, to.sequence++);
  put32(head + 4, message);
  put32(head + 8, length);
  std::fwrite(head, 1, kRecordHeader, to.f);
  if (length > 0) std::fwrite(bytes, 1, static_cast<size_t>(length), to.f);
  std::fflush(to.f);
}

bool tTWEXrecorder::readPlaybackFile(file& from, int32_t& message, std::vector<uchar>& body) {
  uchar head[kRecordHeader];
  if (!from.f || std::fread(head, 1, kRecordHeader, from.f) != kRecordHeader) return false;
  message = get32(head + 4);
  const int32_t n = get32(head + 8);
  if (n < 0 || n > kMaxBody) return false;
  body.resize(static_cast<size_t>(n));
  return n == 0 || std::fread(body.data(), 1, static_cast<size_t>(n), from.f) == static_cast<size_t>(n);
}

bool tTWEXrecorder::openPair(const std::string& line) {
  std::string name = lower(line);
  const std::string cut = twexText(kResCut);
  if (!cut.empty())
    if (const size_t at = name.find(cut); at != std::string::npos) name.erase(at);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\n')) name.pop_back();
  if (!plainName(name)) return false;
  mMsgIn.f = std::fopen(path(name + ".msg").c_str(), "rb");
  mRspIn.f = std::fopen(path(name + ".rsp").c_str(), "rb");
  std::error_code ec;
  if (mRspIn.f && fs::file_size(path(name + ".rsp"), ec) == 0) mRspIn.close();
  if (mMsgIn.f && fs::file_size(path(name + ".msg"), ec) == 0) mMsgIn.close();
  return mMsgIn.f != nullptr;
}

bool tTWEXrecorder::playbackEventFile() {
  int32_t message = 0, expected = 0;
  std::vector<uchar> body, reply;
  if (!readPlaybackFile(mMsgIn, message, body)) return false;
  const bool haveReply = readPlaybackFile(mRspIn, expected, reply);
  if (!haveReply && mRspIn.f) return false;
  int16_t err = 0;
  std::unique_ptr<lsttype> list(body.empty() ? wire::newlist() : wire::fromstored(body.data(), static_cast<int32_t>(body.size()), err));
  if (!list || err) return false;
  // The header row names this connection now.
  std::unique_ptr<lsttype> now = mInst.createParamsList(true, false);
  if (list->linecnt() >= 1 && wire::kind(list.get(), 1) == eTWEXparamHeader) {
    wire::setlong(list.get(), 1, 2, wire::getlong(now.get(), 1, 2));
    wire::setlong(list.get(), 1, 3, wire::getlong(now.get(), 1, 3));
    wire::setlong(list.get(), 1, 4,
                  message == eTWEXmessEvent ? wire::getlong(now.get(), 1, 4) : static_cast<int32_t>(mInst.mServerFlag));
  }
  mExpected = haveReply ? expected : 0;
  mExpectedList.reset();
  if (haveReply) {
    mExpectedList.reset(reply.empty() ? wire::newlist() : wire::fromstored(reply.data(), static_cast<int32_t>(reply.size()), err));
    if (err) mExpectedList.reset();
  }
  mCheck = true;
  ++mMessages;
  mInst.send(message, list.get());
  setPlayDelay();
  return true;
}

void tTWEXrecorder::setPlayDelay() {
  if (mPauseTicks > 0) mPauseFrom = ticks();
}

bool tTWEXrecorder::isPlayDelayComplete() {
  if (ticks() - mPauseFrom <= mPauseTicks) return false;
  mPauseFrom = -1;
  return true;
}

bool tTWEXrecorder::playbackEvents() {
  if (!mPlayback || mComplete || mError || mInst.waiting()) return false;
  if (mMsgIn.f) {
    if (pausing() && !isPlayDelayComplete()) return false;
    if (playbackEventFile()) return true;
    mMsgIn.close();
    mRspIn.close();
    return true;
  }
  if (mNext >= mCommands.size()) {
    if (mRepeat < 0 || mFirstFile >= mCommands.size()) {
      mComplete = true;
      return false;
    }
    ++mRepetition;
    if (mRepeat > 0 && mRepetition >= mRepeat) {
      mComplete = true;
      return false;
    }
    mNext = mFirstFile;
  }
  if (mReconnect) {
    const std::string cls = mInst.connectValue("ZemraClass");
    const std::u32string text = twexHostString(cls);
    mInst.sendHost(eTWEXhostText, text.c_str(), static_cast<int32_t>((text.size() + 1) * sizeof(char32_t)));
  }
  openPair(mCommands[mNext++]);
  return true;
}

void tTWEXrecorder::checkPlaybackResponse(int32_t message, lsttype* reply) {
  if (!mPlayback || !mCheck || message < 5 || message > 96) return;
  if (message == 10 || (message >= 11 && message <= 14) || (message >= 19 && message <= 24)) return;
  ++mReplies;
  mCheck = false;
  if (!mRspIn.f && !mExpectedList) return;
  if (!mExpectedList) {
    logPlaybackErrors(twexText(kResNoReply));
  } else if (mReplies != mMessages) {
    logPlaybackErrors(twexText(kResCountsDiffer));
  } else if (message != mExpected) {
    logPlaybackErrors(twexText(kResMessagesDiffer));
  } else {
    bool same = reply && reply->linecnt() == mExpectedList->linecnt() && reply->linecnt() > 0;
    for (int32_t line = 1; same && line <= reply->linecnt(); ++line)
      same = wire::kind(reply, line) == wire::kind(mExpectedList.get(), line);
    if (!same) logPlaybackErrors(twexText(kResLinesDiffer));
  }
  mExpectedList.reset();
}

void tTWEXrecorder::logPlaybackErrors(const std::string& text) {
  mError = true;
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &tm);
  const std::string url = mInst.url().empty() ? twexText(kResNoAddress) : mInst.url();
  std::string name = twexText(kResMessageName + mInst.lastSent());
  if (name.empty()) name = std::to_string(mInst.lastSent());
  writeLine(std::string(when) + "," + url + "," + text + "," + name + "," + std::to_string(mInst.lastLength()) + "," +
            std::to_string(mInst.lastReplyLength()));
}

void tTWEXrecorder::writeLine(const std::string& text) {
  if (!mLog) return;
  // UTF-16, high byte first, ended by a carriage return.
  const std::u32string wide = twexHostString(text + '\r');
  for (char32_t c : wide) {
    const uchar pair[2] = {static_cast<uchar>((c >> 8) & 0xFF), static_cast<uchar>(c & 0xFF)};
    std::fwrite(pair, 1, 2, mLog);
  }
  std::fflush(mLog);
}

void tTWEXrecorder::setTickSource(tickSource source) { tickClock() = source ? source : &steadyTicks; }
