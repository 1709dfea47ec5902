#pragma once
// The object behind one movie field: a GStreamer playbin whose video goes
// to an application sink (the frame the field paints and hands out as a
// picture) and whose sound is played in time but not heard; the movie's
// properties kept so that loading another movie applies them again.

#include <cstdint>
#include <string>
#include <vector>

#include "sdk/zemrasdk.h"

struct _GstElement;

namespace movie {

// Nanoseconds, GStreamer's unit of time.
using nanos = int64_t;
inline constexpr nanos kSecond = 1000000000;

// Time of day (the host's date stamp of subtype 6) and a movie time in
// units of a time scale: hours, minutes and seconds times the scale, plus
// hundredths times (scale / 100); the other way the hundredths round up.
int64_t toMovieTime(const datestamptype& d, int64_t scale);
void toTimeOfDay(int64_t t, int64_t scale, datestamptype& d);

// Media kinds present, bits of property 22.
inline constexpr int32_t kKindVideo = 1, kKindSound = 2, kKindText = 4;

class tqfMovieObject {
 public:
  explicit tqfMovieObject(HWNDstruct* w);
  ~tqfMovieObject();
  tqfMovieObject(const tqfMovieObject&) = delete;
  tqfMovieObject& operator=(const tqfMovieObject&) = delete;

  intptr_t attributeSupport(uint32_t message, EXTCompInfo* eci);
  intptr_t methodSupport(EXTCompInfo* eci);
  intptr_t primaryDataMsg(uint32_t message, intptr_t lParam, EXTCompInfo* eci);
  intptr_t wndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci);
  bool ready() const { return mReady; }
  // A text sample of the text track shown: event 1 with its text; the
  // answer is whether the text shows.
  intptr_t setTextTrack(int32_t length, const char* text);

 private:
  bool loaded() const { return mPipeline != nullptr; }
  // Loading: a file path (a URL when empty) into a new pipeline; 1 when a
  // movie plays paused at its start.
  bool setMoviePath(const std::string& path);
  bool setupMovie(const std::string& uri);
  void dispose();
  void restoreSetProperties();
  // Playing: at a rate (0 pauses), the position, stepping by frames.
  void play(double rate);
  void stop();
  nanos position() const;
  nanos duration() const;
  void seekTo(nanos at, double rate);
  void step(int32_t frames);
  nanos frameDuration() const;
  void idle();
  // The frame shown: its pixels (BGRx rows), size; false when none.
  bool currentFrame(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) const;
  bool framePicture(EXTfldval& picture);
  qrect calcScaleRect() const;
  void paint(HDCstruct* dc);
  int32_t mediaKinds() const;
  int32_t trackCount() const;
  bool movieData(std::vector<uint8_t>& bytes) const;
  bool setMovieData(const uint8_t* bytes, int32_t length);
  int16_t saveMovie(const std::string& path) const;
  bool barVisible() const { return (mSwitches & kSwBar) != 0; }
  void rescale();
  void setTime(EXTfldval& value);
  void getTime(nanos at, EXTfldval& value) const;
  std::string pathOf(const strxxx& text) const;
  // The text track: samples taken from its sink as the movie plays.
  void pullText();
  // Method 218: the start of the nearest text sample holding the text, from
  // a time on (options: 1 case-sensitive, 2 backwards, 4 round the end).
  bool findText(const std::string& text, int32_t options, nanos from, nanos& found) const;
  struct textsample {
    nanos start = 0;
    std::string text;
  };
  // Every sample of the text track of the movie at uri, read through a
  // pipeline of its own that decodes the text stream alone.
  static bool readTextSamples(const std::string& uri, std::vector<textsample>& out);
  // The samples of the movie loaded, read once for the searches of it (a
  // search decoding the whole track again each time was slow): those of
  // the URI they were read from, forgotten when the movie goes.
  const std::vector<textsample>* textSamples() const;
  void showTextTrack();

  // Stored switches of boolean properties.
  static constexpr uint8_t kSwDrag = 1, kSwEditing = 2, kSwBar = 4, kSwLoop = 8, kSwBadge = 16, kSwPalindrome = 32,
                           kSwSelection = 64, kSwKeys = 128;
  // Which properties were assigned (applied again at the next load).
  static constexpr uint32_t kSetDrag = 0x1, kSetEditing = 0x2, kSetBar = 0x4, kSetLoop = 0x8, kSetBadge = 0x10,
                            kSetPalindrome = 0x20, kSetSelection = 0x40, kSetKeys = 0x80, kSetPalette = 0x100,
                            kSetVolume = 0x200, kSetOptions = 0x400, kSetEveryFrame = 0x800, kSetTextVisible = 0x1000;

  HWNDstruct* mWindow;
  std::string mPath;
  std::string mUrl;
  std::string mOwnData;  // a file of the movie's data the object wrote
  _GstElement* mPipeline = nullptr;
  _GstElement* mVideoSink = nullptr;
  _GstElement* mTextSink = nullptr;
  mutable std::vector<textsample> mTextSamples;  // see textSamples
  mutable std::string mTextSamplesUri;
  std::string mText;       // the text sample showing
  nanos mTextEnd = 0;      // when it stops showing
  bool mReady = false;
  uint8_t mRateLock = 1;
  int32_t mPreferredRate = 65536;
  double mRate = 0;
  int32_t mScaling = 0;
  qrect mNatural{};
  uint32_t mSet = 0;
  uint8_t mSwitches = kSwBar | kSwEditing | kSwKeys;
  uint8_t mMoreSwitches = 0;
  int32_t mVolume = 256;
  int32_t mOptions = 0;
  uint8_t mTextVisible = 1;
  uint8_t mPaintEnabled = 1;
  bool mPaused = false;
  nanos mSelStart = 0, mSelDuration = 0;
};

}  // namespace movie
