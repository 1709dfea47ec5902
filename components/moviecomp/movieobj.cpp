// The movie object over GStreamer: loading a file or a URL into a playbin
// (video into an application sink, sound played in time into a silent
// sink), playing, pausing, stepping and positioning, the frame painted into
// the field scaled by the scaling mode, frames as picture values, the
// movie's data as the bytes of its file, and saving as a copy of them.

#include "components/moviecomp/movieobj.h"

#include <dlfcn.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace movie {

namespace {

constexpr uint32_t kMsgPaint = 15, kMsgPosChanged = 71, kMsgPause = 73, kMsgResume = 80, kMsgTimer = 275;
constexpr uint32_t kMsgTextSample = 1280;
constexpr int32_t kTextEvent = 1;
// The playbin flag that plays the text streams.
constexpr guint kPlayText = 0x4;
// Bits that can be combined: 6 searches backwards and goes on round the start, without regard to
// case.
constexpr int32_t kFindCaseSensitive = 1, kFindBackwards = 2, kFindWrap = 4;
constexpr uint32_t kTextInk = 0xFFFFFF, kTextBack = 0x000000;
constexpr int32_t kTextBand = 16;
constexpr uint32_t kTimerId = 102, kTimerMs = 100;
constexpr int32_t kLongExStyle = -20;
constexpr intptr_t kExStyleScroll = 0x10000000, kExStyleNoMovie = 0x40000;
constexpr int32_t kBarHeight = 16;
// Rates are held as whole numbers with 65536 for normal speed: 32768 becomes 0.5, half speed, when
// play is called.
constexpr int32_t kRateUnit = 65536;
constexpr int32_t kFullVolume = 256;
constexpr int32_t kTextColourBrush = 0;
constexpr uint32_t kBarFace = 0xD8D8D8, kBarFill = 0x808080, kBarFrame = 0x606060, kNoMovie = 0xFFFFFF;
// How long a change of state may take before it counts as failed.
constexpr GstClockTime kStateWait = 5 * GST_SECOND;
constexpr int32_t kErrSave = 1220;
// The host's property of a field: the name of its data.
constexpr int16_t kPropDataName = static_cast<int16_t>(65093 - 65536);

// The numbers run on from 1, so inserting a name in the middle renumbers the rest and breaks the
// match with the published table and with kAssignTable, which is read at id - 1.
enum : int32_t { kPropPath = 1, kPropVolume, kPropLoop, kPropPalindrome, kPropBadge, kPropEveryFrame, kPropBar,
                 kPropDuration, kPropDrag, kPropTracks, kPropRateLock, kPropRate, kPropSelectionOnly, kPropKeys,
                 kPropEditing, kPropTime, kPropData, kPropScaling, kPropPalette, kPropOptions, kPropLoaded,
                 kPropKinds, kPropAction, kPropUrl, kPropHasText, kPropTextVisible };
// Which properties can be assigned (byte n - 1 for property n).
constexpr uint8_t kAssignTable[26] = {1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1};

// GStreamer is started once for the process and never ended (it cannot be
// started again after), so the bundle keeps itself loaded from then on.
bool sStarted = false;
// Returns true at once when GStreamer already runs. The flag is set on success alone, so after a
// failed start the next movie object tries again.
bool startGStreamer() {
  if (sStarted) return true;
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    if (error) g_error_free(error);
    return false;
  }
  // The bundle finds its own file from the address of this function and opens it once more with
  // RTLD_NODELETE. The handle is not needed afterwards: the flag keeps the code mapped even when
  // the handles on it are closed.
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&startGStreamer), &self) && self.dli_fname)
    dlopen(self.dli_fname, RTLD_NOW | RTLD_NODELETE);
  sStarted = true;
  return true;
}

// 0 stands for no id: it is neither a property nor a method number, so the switches on it match
// nothing.
int32_t calledid(EXTCompInfo* eci) { return eci->parms ? eci->parms->id : 0; }
// A parameter that is absent and one that carries no value both come back as null, so callers need
// one test before they read p->value.
tag_EXTParamInfo* param(EXTCompInfo* eci, int32_t n) {
  tag_EXTParamInfo* p = ECOfindParamNum(eci, n);
  return p && p->value ? p : nullptr;
}
void addResult(EXTCompInfo* eci, EXTfldval& v) { ECOaddParam(eci, &v, 0, 0, 0, kParmResult); }
// The field value takes 1 for false and 2 for true, so a plain bool must be turned into these
// numbers first.
void setBool(EXTfldval& v, bool on) { v.setBool(on ? 2 : 1); }
bool boolOf(EXTfldval& v) { return v.getLong() != 0; }

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is the normal way out and does not set bad(); a read error does.
  // An empty file therefore succeeds with no bytes.
  return !in.bad();
}
// Written beside the target and renamed over it: a failed write leaves the
// file that was there.
bool writeFile(const std::string& path, const uint8_t* bytes, size_t length) {
  // The temporary file stands in the target's own directory, so the rename stays within one file
  // system. The process number keeps two processes that save to the same path from writing into
  // one temporary file.
  const std::string temp = path + ".part" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
    // Buffered bytes may fail only when they go out, on a full disk for instance, so they are
    // flushed before the stream's state is tested. The block then closes the file before the
    // rename.
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// A text sample's text, without the line feeds and zero bytes that end it.
bool textOf(GstBuffer* buffer, std::string& text) {
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return false;
  // The mapped bytes need not end in a zero, so the length comes from the map, and the copy is
  // made before the buffer is unmapped.
  text.assign(reinterpret_cast<const char*>(map.data), map.size);
  gst_buffer_unmap(buffer, &map);
  while (!text.empty() && (text.back() == 0 || text.back() == '\n')) text.pop_back();
  return true;
}

// Folds the case of UTF-8 text for comparing, so that "TITLE" and "title" become equal. findText
// folds both the wanted text and the sample, since folding one alone would miss matches.
std::string casefolded(const std::string& text) {
  gchar* folded = g_utf8_casefold(text.c_str(), static_cast<gssize>(text.size()));
  std::string out = folded ? folded : text;
  g_free(folded);
  return out;
}

}  // namespace

// Turns a time of day into units of 1/scale second. With a scale of 600, 0:01:02.50 gives 62 * 600
// + 50 * 6 = 37500. The hundredths are exact when the scale is a multiple of 100. The date part is
// ignored.
int64_t toMovieTime(const datestamptype& d, int64_t scale) {
  int64_t t = (static_cast<int64_t>(d.hour) * 3600 + d.minute * 60 + d.second) * scale;
  if (d.hashundredths && d.hundredths != 0) t += d.hundredths * (scale / 100);
  return t;
}

void toTimeOfDay(int64_t t, int64_t scale, datestamptype& d) {
  const int64_t s = t / scale;
  d.hour = static_cast<int8_t>(s / 3600);
  d.minute = static_cast<int8_t>((s % 3600) / 60);
  d.second = static_cast<int8_t>(s % 60);
  const int64_t r = t - s * scale;
  // A part of a hundredth counts as a whole one, so that a time read and set again does not fall
  // before the frame it came from. At 30 frames a second the second frame starts at 33.3 ms and
  // reads as 4 hundredths; 40 ms is still in that frame, while 30 ms would be in the one before.
  int64_t h = r * 100 / scale;
  if (h * scale != r * 100) ++h;
  d.hundredths = static_cast<int8_t>(h);
  d.hasdate = 0;
  d.hastime = d.hasseconds = d.hashundredths = 1;
}

// Existing extended style bits are kept and the new ones added. If GStreamer does not start, the
// object still exists, but mReady stays false, and loading, methods and most property changes are
// then refused.
tqfMovieObject::tqfMovieObject(HWNDstruct* w) : mWindow(w) {
  WNDsetWindowLong(mWindow, kLongExStyle, WNDgetWindowLong(mWindow, kLongExStyle) | kExStyleScroll);
  mReady = startGStreamer();
  if (!mReady) WNDsetWindowLong(mWindow, kLongExStyle, WNDgetWindowLong(mWindow, kLongExStyle) | kExStyleNoMovie);
}

// The pipeline goes first, then the timer, whose messages would otherwise still be addressed to a
// window without its object.
tqfMovieObject::~tqfMovieObject() {
  dispose();
  WNDkillTimer(mWindow, kTimerId);
}

// Brings the object back to having no movie; calling it again is harmless. The path, the URL and
// the chosen settings survive, so a later load can use them. The timer also keeps running, and
// idle returns early while there is no pipeline.
void tqfMovieObject::dispose() {
  if (mPipeline) {
    // GStreamer requires an element to be in the NULL state before its last reference goes; this
    // also stops its streaming threads.
    gst_element_set_state(mPipeline, GST_STATE_NULL);
    gst_object_unref(mPipeline);
  }
  // The sinks belong to the pipeline and are merely pointed at here, so they are cleared with it
  // and not released themselves.
  mPipeline = mVideoSink = mTextSink = nullptr;
  mRate = 0;
  mText.clear();
  mTextEnd = 0;
  mTextSamples.clear();
  mTextSamplesUri.clear();
  mNatural = qrect{};
  // The file named here was made by setMovieData for this object alone, so it ends with the movie.
  // A file named by the user is in mPath and is not touched.
  if (!mOwnData.empty()) {
    std::remove(mOwnData.c_str());
    mOwnData.clear();
  }
}

// Text with a slash, or without a colon, is taken as a POSIX path as it stands: "/tmp/a:b.mov" and
// "a.mov" are unchanged. "Disk:Movies:a.mov" has colons alone and is converted from the HFS form.
std::string tqfMovieObject::pathOf(const strxxx& text) const {
  str255 posix, hfs(text);
  const std::string plain(reinterpret_cast<const char*>(text.chars()), text.len());
  if (plain.find('/') != std::string::npos || plain.find(':') == std::string::npos) return plain;
  ECOconvertHFSToPosix(hfs, posix);
  return std::string(reinterpret_cast<const char*>(posix.chars()), posix.len());
}

// Loads the file named, or the movie at mUrl when the path is empty. A path that is not empty
// clears the URL, so the two never compete. The old movie is gone even when the new one fails,
// while mPath keeps the requested path and the property still reads it back.
bool tqfMovieObject::setMoviePath(const std::string& path) {
  mPath = path;
  dispose();
  std::string uri;
  if (!path.empty()) {
    mUrl.clear();
    GError* error = nullptr;
    gchar* made = gst_filename_to_uri(path.c_str(), &error);
    if (error) g_error_free(error);
    if (!made) return false;
    uri = made;
    g_free(made);
  } else {
    uri = mUrl;
  }
  // setupMovie stores the pipeline in the members before it can fail on a bad file, so a failure
  // is cleaned up through dispose here.
  if (uri.empty() || !mReady || !setupMovie(uri)) {
    dispose();
    return false;
  }
  WNDinvalidateRect(mWindow, nullptr);
  return true;
}

// Builds the pipeline, brings it to its first frame and starts the timer. On failure after the
// members are set it returns false and leaves the releasing to setMoviePath.
bool tqfMovieObject::setupMovie(const std::string& uri) {
  GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
  GstElement* video = gst_element_factory_make("appsink", nullptr);
  GstElement* sound = gst_element_factory_make("fakesink", nullptr);
  GstElement* text = gst_element_factory_make("appsink", nullptr);
  // An element comes back null when its plugin is not installed. Those that were made have no
  // owner yet, so they are released one by one.
  if (!pipeline || !video || !sound || !text) {
    for (GstElement* e : {pipeline, video, sound, text})
      if (e) gst_object_unref(e);
    return false;
  }
  GstCaps* textCaps = gst_caps_from_string("text/x-raw");
  // Text samples wait in the sink until pullText takes them. Up to 8 are held and none is dropped;
  // a full queue holds the text stream back until the timer empties it.
  g_object_set(text, "caps", textCaps, "sync", TRUE, "max-buffers", 8, "drop", FALSE, nullptr);
  gst_caps_unref(textCaps);
  GstCaps* caps = gst_caps_from_string("video/x-raw,format=BGRx");
  // BGRx gives the four bytes a pixel that currentFrame copies. Nobody pulls frames from this
  // sink, so it must drop old ones: otherwise it would block after one buffer. The frame to paint
  // is read from the last-sample property, which is why that is enabled.
  g_object_set(video, "caps", caps, "sync", TRUE, "max-buffers", 1, "drop", TRUE, "enable-last-sample", TRUE,
               nullptr);
  gst_caps_unref(caps);
  // A fakesink does not wait for the clock unless told to; without this a movie with sound alone
  // would rush to its end.
  g_object_set(sound, "sync", TRUE, nullptr);
  // The playbin takes over the new sinks here, and from now on releasing the pipeline releases
  // them.
  g_object_set(pipeline, "uri", uri.c_str(), "video-sink", video, "audio-sink", sound, "text-sink", text, nullptr);
  mPipeline = pipeline;
  mVideoSink = video;
  mTextSink = text;
  // In the paused state the first frame is decoded, and the tracks and the length become known.
  // The change runs in other threads, so the result is waited for, five seconds at most, before
  // anything is read.
  if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
      gst_element_get_state(pipeline, nullptr, nullptr, kStateWait) != GST_STATE_CHANGE_SUCCESS)
    return false;
  std::vector<uint8_t> pixels;
  int32_t width = 0, height = 0;
  // Rectangles here include their last row and column: a frame of 640 by 480 gives bottom 479 and
  // right 639. A movie without video keeps the cleared rectangle.
  if (currentFrame(pixels, width, height)) mNatural = qrect{0, 0, height - 1, width - 1};
  restoreSetProperties();
  WNDsetTimer(mWindow, kTimerId, kTimerMs, nullptr);
  rescale();
  return true;
}

// A new playbin knows nothing of earlier settings, so this runs after each load. The volume is
// passed on only if it was set: 128 of 256 becomes 0.5.
void tqfMovieObject::restoreSetProperties() {
  if (mSet & kSetVolume) g_object_set(mPipeline, "volume", static_cast<double>(mVolume) / kFullVolume, nullptr);
}

// The time of the frame shown, as the video sink has it. The pipeline's own
// answer is the latest of all its sinks, and the text sink runs ahead of the
// picture while paused (it may hold a sample due later than the frame), so
// it is asked only when there is no video.
nanos tqfMovieObject::position() const {
  gint64 at = 0;
  if (!mPipeline) return 0;
  if (mVideoSink && (mediaKinds() & kKindVideo) && gst_element_query_position(mVideoSink, GST_FORMAT_TIME, &at))
    return at;
  // A query that failed may have left something in the variable, so it is cleared before the
  // pipeline itself is asked.
  at = 0;
  if (!gst_element_query_position(mPipeline, GST_FORMAT_TIME, &at)) return 0;
  return at;
}

nanos tqfMovieObject::duration() const {
  gint64 length = 0;
  if (!mPipeline || !gst_element_query_duration(mPipeline, GST_FORMAT_TIME, &length)) return 0;
  return length;
}

// Falls back on 40 ms, 25 frames a second, when there is no video, no agreed format or no fixed
// rate. A rate of 30000/1001 gives 33,366,666 ns.
nanos tqfMovieObject::frameDuration() const {
  nanos frame = kSecond / 25;
  if (GstPad* pad = mVideoSink ? gst_element_get_static_pad(mVideoSink, "sink") : nullptr) {
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
      GstVideoInfo info;
      if (gst_video_info_from_caps(&info, caps) && info.fps_n > 0)
        frame = gst_util_uint64_scale_int(GST_SECOND, info.fps_d, info.fps_n);
      gst_caps_unref(caps);
    }
    gst_object_unref(pad);
  }
  return frame;
}

// An accurate seek; playing backwards runs from the start to the point.
void tqfMovieObject::seekTo(nanos at, double rate) {
  if (!mPipeline) return;
  // GStreamer does not accept a seek with rate 0, so a movie at rest is positioned with rate 1.
  const double r = rate == 0 ? 1.0 : rate;
  // Flushing discards what is already queued, so the new place shows at once. An accurate seek
  // decodes on from the key frame before it to the exact time, which stepping by one frame depends
  // on.
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  if (r > 0)
    gst_element_seek(mPipeline, r, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, at, GST_SEEK_TYPE_NONE, 0);
  else
    gst_element_seek(mPipeline, r, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, 0, GST_SEEK_TYPE_SET, at);
  // The seek is carried out by other threads. Waiting here lets callers read the position or the
  // frame straight afterwards and get the new one.
  gst_element_get_state(mPipeline, nullptr, nullptr, kStateWait);
}

// A rate of 0 pauses, a negative one plays backwards. mRate holds the running rate and is 0 at
// rest; the other methods read it to tell whether the movie plays.
void tqfMovieObject::play(double rate) {
  if (!mPipeline) return;
  if (rate == 0) {
    gst_element_set_state(mPipeline, GST_STATE_PAUSED);
    gst_element_get_state(mPipeline, nullptr, nullptr, kStateWait);
    mRate = 0;
    return;
  }
  nanos from = position();
  // Within half a frame of the end there is nothing left to play forwards, so the movie starts
  // over: with a length of 10 s at 25 frames a second, from 9.98 s on.
  if (rate > 0 && from >= duration() - frameDuration() / 2) from = 0;
  // The rate can be changed only by a seek. After a pause mRate is 0, so playing again always
  // seeks, to the place where the movie stands.
  if (rate != mRate) seekTo(from, rate);
  mRate = rate;
  gst_element_set_state(mPipeline, GST_STATE_PLAYING);
}

void tqfMovieObject::stop() { play(0); }

// Pauses first, so the position cannot run on while the target is worked out, and leaves the movie
// paused. With 0 frames nothing happens, not even the pause.
void tqfMovieObject::step(int32_t frames) {
  if (!mPipeline || frames == 0) return;
  play(0);
  const nanos frame = frameDuration();
  // The frame in hand is the one whose span holds the position.
  const nanos here = position() / frame;
  nanos target = (here + frames) * frame;
  // The start of the last frame is the furthest target, since at the very end there is no frame to
  // show.
  const nanos last = std::max<nanos>(0, duration() - frame);
  target = std::clamp<nanos>(target, 0, last);
  seekTo(target, 1.0);
}

// The bus's news: at the end a looping movie starts again, another stops
// there.
void tqfMovieObject::idle() {
  if (!mPipeline) return;
  // Text is taken on each timer tick, also while the movie is paused, so that the text sink's
  // queue does not fill up.
  pullText();
  GstBus* bus = gst_element_get_bus(mPipeline);
  // Takes what has arrived without waiting. Messages of other kinds met on the way are discarded,
  // which keeps the bus from growing.
  while (GstMessage* m = gst_bus_pop_filtered(bus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
    if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS) {
      if (mSwitches & kSwLoop && mRate != 0) {
        // A movie that was playing backwards starts again from its end, at the same rate.
        seekTo(mRate > 0 ? 0 : duration(), mRate);
        gst_element_set_state(mPipeline, GST_STATE_PLAYING);
      } else {
        gst_element_set_state(mPipeline, GST_STATE_PAUSED);
        mRate = 0;
      }
    }
    gst_message_unref(m);
  }
  gst_object_unref(bus);
  // No message tells the window of a new frame; this redraw is what moves the picture, so it
  // changes at the timer's pace, about ten times a second.
  if (mRate != 0) WNDinvalidateRect(mWindow, nullptr);
}

// Each text sample that reached the text sink goes to the component's
// window as message 1280, which sends event 1 with its text.
void tqfMovieObject::pullText() {
  if (!mTextSink) return;
  // A timeout of 0 takes the samples already there and does not hold up the window. Each sample is
  // the caller's to release.
  while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(mTextSink), 0)) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    std::string text;
    if (buffer && textOf(buffer, text)) {
      // The text stays up until its own end time. Without a start or a length it is given one
      // second from the present position.
      mTextEnd = GST_BUFFER_PTS_IS_VALID(buffer) && GST_BUFFER_DURATION_IS_VALID(buffer)
                     ? static_cast<nanos>(GST_BUFFER_PTS(buffer) + GST_BUFFER_DURATION(buffer))
                     : position() + kSecond;
      // The message carries a pointer, so the text is first stored in the member, which outlives
      // this loop's local copy and is also what paint draws.
      mText = text;
      WNDsendMessage(mWindow, kMsgTextSample, static_cast<uintptr_t>(text.size()),
                     reinterpret_cast<intptr_t>(mText.c_str()));
    }
    gst_sample_unref(sample);
  }
}

// Reads the text of the whole movie through a pipeline of its own, so the playing one keeps its
// place. With sync off it runs as fast as it decodes, but the caller still waits until the stream
// ends.
bool tqfMovieObject::readTextSamples(const std::string& uri, std::vector<textsample>& out) {
  out.clear();
  // The file's URI is escaped, so it stands quoted in the description as it
  // is; streams other than text are left undecoded and unlinked.
  const std::string description =
      "uridecodebin uri=\"" + uri + "\" caps=text/x-raw expose-all-streams=false ! appsink name=text sync=false";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (error) g_error_free(error);
  GstElement* sink = pipeline ? gst_bin_get_by_name(GST_BIN(pipeline), "text") : nullptr;
  if (!sink) {
    if (pipeline) gst_object_unref(pipeline);
    return false;
  }
  const bool started = gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  // The stream's end (or a stall) gives no more samples.
  while (GstSample* sample = started ? gst_app_sink_try_pull_sample(GST_APP_SINK(sink), kStateWait) : nullptr) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    textsample t;
    // A sample without a start time is left out, because a search has to answer with a time.
    if (buffer && GST_BUFFER_PTS_IS_VALID(buffer) && textOf(buffer, t.text)) {
      t.start = static_cast<nanos>(GST_BUFFER_PTS(buffer));
      out.push_back(std::move(t));
    }
    gst_sample_unref(sample);
  }
  gst_object_unref(sink);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  // findText goes through the list in order of time, in both directions. Samples with equal starts
  // keep the order of the stream.
  std::stable_sort(out.begin(), out.end(), [](const textsample& a, const textsample& b) { return a.start < b.start; });
  return started;
}

// Reads the samples once for each movie and keeps them under its URI, an empty list included. The
// pointer returned is to the member: it holds until dispose or until another movie's samples are
// read.
const std::vector<tqfMovieObject::textsample>* tqfMovieObject::textSamples() const {
  gchar* uri = nullptr;
  if (mPipeline) g_object_get(mPipeline, "current-uri", &uri, nullptr);
  if (!uri) return nullptr;
  const std::string now = uri;
  g_free(uri);
  if (!mTextSamplesUri.empty() && mTextSamplesUri == now) return &mTextSamples;
  // The key is cleared before reading, so after a failure the half-filled list is not taken for a
  // finished one and the next search reads again.
  mTextSamplesUri.clear();
  if (!readTextSamples(now, mTextSamples)) return nullptr;
  mTextSamplesUri = now;
  return &mTextSamples;
}

// Searches whole samples and answers with the start of the one holding the text; found is left
// alone when there is none. Empty text is refused, since it would match the first sample met.
bool tqfMovieObject::findText(const std::string& text, int32_t options, nanos from, nanos& found) const {
  if (!loaded() || !(mediaKinds() & kKindText) || text.empty()) return false;
  const std::vector<textsample>* read = textSamples();
  if (!read) return false;
  const std::vector<textsample>& samples = *read;
  const bool exact = (options & kFindCaseSensitive) != 0;
  const std::string wanted = exact ? text : casefolded(text);
  const auto holds = [&](const textsample& t) {
    return (exact ? t.text : casefolded(t.text)).find(wanted) != std::string::npos;
  };
  // The samples in the order the search meets them: from the start time on
  // (the sample starting there included), then round the end when asked.
  std::vector<const textsample*> order;
  const auto ahead = [&](const textsample& t) { return (options & kFindBackwards) ? t.start <= from : t.start >= from; };
  const auto add = [&](bool first) {
    if (options & kFindBackwards) {
      for (auto it = samples.rbegin(); it != samples.rend(); ++it)
        if (ahead(*it) == first) order.push_back(&*it);
    } else {
      for (const textsample& t : samples)
        if (ahead(t) == first) order.push_back(&t);
    }
  };
  // With samples at 1, 5 and 9 s and a start at 5 s, a forward search meets 5 and 9, then 1 when
  // wrapping; a backward one meets 5 and 1, then 9. Each sample enters the order once at most.
  add(true);
  if (options & kFindWrap) add(false);
  for (const textsample* t : order) {
    if (holds(*t)) {
      found = t->start;
      return true;
    }
  }
  return false;
}

// Reached through the window procedure when message 1280 arrives. The event goes out whether or
// not the text is shown; the answer alone tells whether it is visible.
intptr_t tqfMovieObject::setTextTrack(int32_t length, const char* text) {
  EXTfldval v;
  v.setChar(reinterpret_cast<uint8_t*>(const_cast<char*>(text)), length);
  ECOsendEvent(mWindow, kTextEvent, &v, 1, kExtEventNow);
  return mTextVisible ? 1 : 0;
}

// The text streams played or not; a hidden track still sends its samples
// as events, but they are not drawn.
void tqfMovieObject::showTextTrack() {
  if (!mPipeline) return;
  guint flags = 0;
  g_object_get(mPipeline, "flags", &flags, nullptr);
  // The present flags are read and added to, because writing the text flag alone would switch off
  // the picture and the sound.
  g_object_set(mPipeline, "flags", flags | kPlayText, nullptr);
  WNDinvalidateRect(mWindow, nullptr);
}

// Copies the frame last shown into tightly packed rows of width * 4 bytes. Without video or a
// first frame it returns false, and the outputs must not be used then.
bool tqfMovieObject::currentFrame(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height) const {
  if (!mVideoSink) return false;
  GstSample* sample = nullptr;
  g_object_get(mVideoSink, "last-sample", &sample, nullptr);
  if (!sample) return false;
  bool ok = false;
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  GstMapInfo map;
  // The mapping stands last in the condition, so inside the block, and nowhere else, there is a
  // mapping to undo.
  if (buffer && caps && gst_video_info_from_caps(&info, caps) && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    width = GST_VIDEO_INFO_WIDTH(&info);
    height = GST_VIDEO_INFO_HEIGHT(&info);
    // Rows in the buffer may be longer than the pixels in them, so each row is found by the stride
    // and copied alone.
    const int stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(&pixels[static_cast<size_t>(y) * static_cast<size_t>(width) * 4], map.data + y * stride,
                  static_cast<size_t>(width) * 4);
    gst_buffer_unmap(buffer, &map);
    ok = width > 0 && height > 0;
  }
  gst_sample_unref(sample);
  return ok;
}

// The frame as a picture value: drawn into an off-screen bitmap through the
// temporary context and stored as a PNG picture.
bool tqfMovieObject::framePicture(EXTfldval& picture) {
  std::vector<uint8_t> pixels;
  int32_t width = 0, height = 0;
  if (!currentFrame(pixels, width, height)) return false;
  HPIXMAPstruct* bitmap = GDIcreateBitmap(width, height, 32);
  HDCstruct* dc = GDIgetTempDC();
  if (!bitmap || !dc) {
    if (bitmap) GDIdeleteBitmap(bitmap);
    return false;
  }
  HPIXMAPstruct* before = GDIselectBitmap(dc, bitmap);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      // The bytes stand as blue, green, red, while the drawing services take blue in the high byte
      // and red in the low one: a pure red pixel 0, 0, 255 becomes 0x0000FF.
      GDIsetPixel(dc, x, y, static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
    }
  // The bitmap is taken out of the shared temporary context before it is converted and deleted,
  // and the context gets back what it held.
  GDIselectBitmap(dc, before);
  const bool ok = GDIpixmapToColorShared(bitmap, picture, 1);
  GDIdeleteBitmap(bitmap);
  return ok;
}

// The movie's rectangle in the field by the scaling mode: 0 and 4 its own
// size, 1 the client's, 2 grown evenly by the smaller free side, 3 its
// proportions kept.
qrect tqfMovieObject::calcScaleRect() const {
  qrect c{};
  WNDgetClientRect(mWindow, &c);
  const qrect n = mNatural;
  // The play bar is drawn below the movie, so the modes that fit the field give up its 16 rows.
  const int32_t bar = barVisible() ? kBarHeight : 0;
  qrect r = n;
  switch (mScaling) {
    case 1:
      r.right = c.right;
      r.bottom = c.bottom - bar;
      break;
    case 2: {
      const auto dw = static_cast<int16_t>((c.right - c.left) - (n.right - n.left));
      const auto dh = static_cast<int16_t>((c.bottom - c.top) - (n.bottom - n.top) - bar);
      // Both sides grow by the same number of pixels. A movie of 320 by 240 in a field of 400 by
      // 300 has 80 and 60 to spare; without the bar both grow by 60, to 380 by 300. A negative
      // difference shrinks the movie.
      const int16_t d = std::min(dw, dh);
      r.right += d;
      r.bottom += d;
      break;
    }
    case 3: {
      const int32_t w = n.right - n.left + 1, h = n.bottom - n.top + 1;
      const int32_t cw = c.right - c.left + 1, ch = c.bottom - c.top + 1 - bar;
      if (w > h && w != cw) {
        const auto d = static_cast<int16_t>(cw - w);
        r.right += d;
        const int32_t x = d > 0 ? cw + d : -d;
        const auto p = static_cast<int32_t>(static_cast<double>(x) / cw * 100);
        r.bottom = p * r.bottom / 100;
      } else if (h > w && h != ch) {
        const auto d = static_cast<int16_t>(ch - h);
        r.bottom += d;
        const int32_t x = d > 0 ? ch + d : -d;
        const auto p = static_cast<int32_t>(static_cast<double>(x) / ch * 100);
        r.right = p * r.right / 100;
      } else if (w == h) {
        const int32_t d = std::min(ch - (c.bottom - c.top + 1), cw - (c.right - c.left + 1));
        r.bottom += d;
        r.right += d;
      }
      r.bottom = std::min(r.bottom, ch);
      r.right = std::min(r.right, cw);
      break;
    }
    default: break;
  }
  return r;
}

// No rectangle is stored: calcScaleRect works it out at each paint, so a redraw is enough after a
// change of size, mode or bar.
void tqfMovieObject::rescale() { WNDinvalidateRect(mWindow, nullptr); }

void tqfMovieObject::paint(HDCstruct* dc) {
  qrect c{};
  WNDgetClientRect(mWindow, &c);
  if (!mReady || !loaded()) {
    GDIsetTextColor(dc, kNoMovie);
    GDIfillRect(dc, &c, GDIgetStockBrush(kTextColourBrush));
    return;
  }
  std::vector<uint8_t> pixels;
  int32_t width = 0, height = 0;
  const qrect r = calcScaleRect();
  if (currentFrame(pixels, width, height)) {
    const int32_t rw = r.right - r.left + 1, rh = r.bottom - r.top + 1;
    for (int32_t y = 0; y < rh; ++y) {
      // Each target row takes the nearest source row above: 480 rows shown in 240 give row 100 the
      // source row 200. The limits keep a rectangle of no height from dividing by 0 and the index
      // within the frame.
      const int32_t sy = std::min(height - 1, y * height / std::max(1, rh));
      for (int32_t x = 0; x < rw; ++x) {
        const int32_t sx = std::min(width - 1, x * width / std::max(1, rw));
        const uint8_t* p =
            &pixels[(static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx)) * 4];
        GDIsetPixel(dc, r.left + x, r.top + y,
                    static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
      }
    }
  }
  // The end time is tested here because no message arrives when a text runs out.
  if (mTextVisible && !mText.empty() && position() < mTextEnd) {
    // The lowest 16 rows of the picture, counted with both ends: with the bottom at 239 the band
    // starts at 224.
    qrect band{r.bottom - kTextBand + 1, r.left, r.bottom, r.right};
    GDIsetTextColor(dc, kTextBack);
    GDIfillRect(dc, &band, GDIgetStockBrush(kTextColourBrush));
    GDIsetTextColor(dc, kTextInk);
    GDIdrawText(dc, (r.left + r.right) / 2, band.top + 1, reinterpret_cast<uint8_t*>(mText.data()),
                static_cast<int16_t>(std::min<size_t>(mText.size(), 255)), 2);
  }
  if (!barVisible()) return;
  // The play bar under the movie: how far the movie has played.
  qrect bar{r.bottom + 1, r.left, r.bottom + kBarHeight, r.right};
  GDIsetTextColor(dc, kBarFace);
  GDIfillRect(dc, &bar, GDIgetStockBrush(kTextColourBrush));
  const nanos length = duration();
  // An unknown length is 0 and would be divided by, so the bar then stays without its filled part.
  if (length > 0) {
    qrect done = bar;
    done.top += 5;
    done.bottom -= 5;
    done.left += 4;
    const int32_t span = std::max(0, bar.right - 4 - done.left);
    // With a bar from 0 to 319 the filling starts at 4 and has 311 to run; halfway through the
    // movie it ends at 4 + 155 = 159.
    done.right = done.left + static_cast<int32_t>(static_cast<double>(span) * position() / length);
    GDIsetTextColor(dc, kBarFill);
    GDIfillRect(dc, &done, GDIgetStockBrush(kTextColourBrush));
  }
  HPENstruct* pen = GDIcreatePen(1, kBarFrame, 0);
  HPENstruct* before = GDIselectPen(dc, pen);
  GDIframeRect(dc, &bar);
  // The old pen is put back before the new one is deleted, since a pen still selected must not be
  // deleted.
  GDIselectPen(dc, before);
  GDIdeletePen(pen);
}

int32_t tqfMovieObject::mediaKinds() const {
  if (!mPipeline) return 0;
  gint video = 0, audio = 0, text = 0;
  g_object_get(mPipeline, "n-video", &video, "n-audio", &audio, "n-text", &text, nullptr);
  return (video > 0 ? kKindVideo : 0) | (audio > 0 ? kKindSound : 0) | (text > 0 ? kKindText : 0);
}

// Counts streams, not kinds: one video, two sound and one text stream give 4, where mediaKinds
// gives three bits.
int32_t tqfMovieObject::trackCount() const {
  if (!mPipeline) return 0;
  gint video = 0, audio = 0, text = 0;
  g_object_get(mPipeline, "n-video", &video, "n-audio", &audio, "n-text", &text, nullptr);
  return video + audio + text;
}

// The movie's data: the bytes of the file it was loaded from.
bool tqfMovieObject::movieData(std::vector<uint8_t>& bytes) const {
  // The object's own file comes first, because mPath still names whatever was set before the data.
  // A movie loaded from a URL has neither and gives no data.
  const std::string& file = mOwnData.empty() ? mPath : mOwnData;
  return loaded() && !file.empty() && readFile(file, bytes);
}

// GStreamer loads from a URI, so the bytes are put into a temporary file and loaded as a path. The
// present movie is dropped first, even when the new bytes are empty.
bool tqfMovieObject::setMovieData(const uint8_t* bytes, int32_t length) {
  dispose();
  if (!bytes || length <= 0) return false;
  gchar* temp = nullptr;
  const gint fd = g_file_open_tmp("zemramovieXXXXXX", &temp, nullptr);
  if (fd < 0) return false;
  // A write that stores fewer bytes than asked counts as failed, and the partial file is removed.
  const bool written = write(fd, bytes, static_cast<size_t>(length)) == length;
  close(fd);
  const std::string file = temp;
  g_free(temp);
  if (!written) {
    std::remove(file.c_str());
    return false;
  }
  // setMoviePath puts the temporary name into mPath; the saved one is put back on both ways out,
  // so the path property does not show it.
  const std::string keepPath = mPath;
  if (!setMoviePath(file)) {
    std::remove(file.c_str());
    mPath = keepPath;
    return false;
  }
  mPath = keepPath;
  // Set after the load, not before: setMoviePath calls dispose, which deletes the file named here.
  // Until this line a failure has to remove the file itself.
  mOwnData = file;
  return true;
}

// Returns 0 or the error number. The bytes are all in memory before writing starts, so a movie can
// be saved over the file it came from.
int16_t tqfMovieObject::saveMovie(const std::string& path) const {
  std::vector<uint8_t> bytes;
  if (path.empty() || !movieData(bytes)) return kErrSave;
  return writeFile(path, bytes.data(), bytes.size()) ? 0 : kErrSave;
}

void tqfMovieObject::getTime(nanos at, EXTfldval& value) const {
  datestamptype d;
  toTimeOfDay(at, kSecond, d);
  value.setDate(d, 6);
}

void tqfMovieObject::setTime(EXTfldval& value) {
  datestamptype d;
  value.getDate(d, 6);
  const nanos at = toMovieTime(d, kSecond);
  // play(0) clears mRate, so the rate is noted before the seek and given back afterwards. A movie
  // at rest stays at rest.
  const bool playing = mRate != 0;
  const double rate = mRate;
  play(0);
  seekTo(std::clamp<nanos>(at, 0, duration()), 1.0);
  if (playing) play(rate);
}

// Serves three messages: may the property be set, read it, set it. An answer of 0 to a set means
// no value came; an id it does not know still gives 1.
intptr_t tqfMovieObject::attributeSupport(uint32_t message, EXTCompInfo* eci) {
  const int32_t id = calledid(eci);
  if (message == kCompCanAssign) {
    if (id == kPropRate) return mRateLock ? 0 : 1;
    if (id == kPropHasText) return ECOisDesign(mWindow) ? 0 : 1;
    if (!mReady) return 0;
    // Playing to and fro is offered only while looping is on.
    if (id == kPropPalindrome) return loaded() && (mSwitches & kSwLoop) ? 1 : 0;
    // The range is tested before the table is read, which has exactly 26 entries.
    if (id < 1 || id > 26 || !kAssignTable[id - 1]) return 0;
    return id == kPropPath || id == kPropUrl || loaded() ? 1 : 0;
  }
  if (message == kCompGetProperty) {
    EXTfldval v;
    const auto flag = [&](uint8_t bit) { setBool(v, (mSwitches & bit) != 0); };
    switch (id) {
      case kPropPath: v.setChar(str255(static_cast<int32_t>(std::min<size_t>(mPath.size(), 255)), mPath.c_str())); break;
      case kPropUrl: v.setChar(str255(static_cast<int32_t>(std::min<size_t>(mUrl.size(), 255)), mUrl.c_str())); break;
      case kPropScaling: v.setLong(mScaling); break;
      case kPropLoaded: setBool(v, loaded()); break;
      case kPropKinds: v.setLong(mediaKinds()); break;
      case kPropAction: v.setLong(0); break;
      case kPropHasText: setBool(v, (mediaKinds() & kKindText) != 0); break;
      case kPropTextVisible: setBool(v, mTextVisible && (mediaKinds() & kKindText)); break;
      case kPropData: break;
      default:
        // The properties above can be read without a movie; those below then give an empty value,
        // which is still returned as a result.
        if (!loaded()) break;
        switch (id) {
          case kPropVolume: v.setLong(mVolume); break;
          case kPropLoop: flag(kSwLoop); break;
          case kPropPalindrome: flag(kSwPalindrome); break;
          case kPropBadge: flag(kSwBadge); break;
          case kPropEveryFrame: setBool(v, (mMoreSwitches & 2) != 0); break;
          case kPropBar: flag(kSwBar); break;
          case kPropDuration: getTime(duration(), v); break;
          case kPropDrag: flag(kSwDrag); break;
          case kPropTracks: v.setLong(trackCount()); break;
          case kPropRateLock: setBool(v, mRateLock != 0); break;
          // The rate asked for, in units of 65536, not the one running: a paused movie keeps it
          // for the next play.
          case kPropRate: v.setLong(mPreferredRate); break;
          case kPropSelectionOnly: flag(kSwSelection); break;
          case kPropKeys: flag(kSwKeys); break;
          case kPropEditing: flag(kSwEditing); break;
          case kPropTime: getTime(position(), v); break;
          case kPropPalette: v.setLong((mMoreSwitches & 1) ? 1 : 0); break;
          case kPropOptions: v.setLong(mOptions); break;
          default: break;
        }
    }
    addResult(eci, v);
    return 1;
  }
  tag_EXTParamInfo* p = param(eci, 1);
  if (!p) return 0;
  EXTfldval value(p->value);
  const auto store = [&](uint8_t bit, uint32_t set) {
    mSwitches = static_cast<uint8_t>(boolOf(value) ? mSwitches | bit : mSwitches & ~bit);
    mSet |= set;
  };
  switch (id) {
    case kPropPath: {
      str255 text;
      value.getChar(text);
      // An empty path makes setMoviePath load mUrl, so clearing the path would bring back the old
      // URL's movie if this were left out.
      mUrl.clear();
      setMoviePath(pathOf(text));
      ECOupdatePropInsp(mWindow, kPropPath);
      return 1;
    }
    case kPropUrl: {
      str255 text;
      value.getChar(text);
      mUrl.assign(reinterpret_cast<const char*>(text.chars()), text.len());
      // The empty path is the way to have mUrl loaded. An empty URL is stored and leaves the
      // present movie as it is.
      if (!mUrl.empty()) setMoviePath("");
      ECOupdatePropInsp(mWindow, kPropUrl);
      return 1;
    }
    case kPropRateLock: mRateLock = boolOf(value) ? 1 : 0; return 1;
    case kPropScaling:
      mScaling = std::clamp(value.getLong(), 0, 4);
      rescale();
      return 1;
    default: break;
  }
  switch (id) {
    case kPropVolume:
      // Kept even without a movie; setupMovie passes it on at the next load because its bit in
      // mSet is on.
      mVolume = value.getLong();
      mSet |= kSetVolume;
      if (loaded()) restoreSetProperties();
      break;
    case kPropLoop: store(kSwLoop, kSetLoop); break;
    case kPropPalindrome: store(kSwPalindrome, kSetPalindrome); break;
    case kPropBadge: store(kSwBadge, kSetBadge); break;
    case kPropDrag: store(kSwDrag, kSetDrag); break;
    case kPropSelectionOnly: store(kSwSelection, kSetSelection); break;
    case kPropKeys: store(kSwKeys, kSetKeys); break;
    case kPropEditing: store(kSwEditing, kSetEditing); break;
    case kPropBar:
      store(kSwBar, kSetBar);
      rescale();
      break;
    case kPropEveryFrame:
      mMoreSwitches = static_cast<uint8_t>(boolOf(value) ? mMoreSwitches | 2 : mMoreSwitches & ~2);
      mSet |= kSetEveryFrame;
      break;
    case kPropPalette:
      mMoreSwitches = static_cast<uint8_t>(boolOf(value) ? mMoreSwitches | 1 : mMoreSwitches & ~1);
      mSet |= kSetPalette;
      break;
    case kPropOptions:
      // The play bar's flags become exactly the options: the window
      // palette's flag among the others is cleared.
      mOptions = value.getLong();
      mSet |= kSetOptions;
      mMoreSwitches = static_cast<uint8_t>(mMoreSwitches & ~1);
      break;
    case kPropRate:
      if (!mRateLock && loaded()) mPreferredRate = static_cast<int32_t>(value.getLong());
      break;
    case kPropTime:
      if (loaded()) setTime(value);
      break;
    case kPropTextVisible:
      mTextVisible = boolOf(value) ? 1 : 0;
      mSet |= kSetTextVisible;
      showTextTrack();
      break;
    case kPropHasText:
      // A text track cannot be made here; any other value turns the movie's
      // text streams off.
      if (loaded() && value.getLong() != 1) {
        guint flags = 0;
        // Only the text flag is taken out of those present, so picture and sound go on. The stored
        // text is cleared, or paint would show it until its end time.
        g_object_get(mPipeline, "flags", &flags, nullptr);
        g_object_set(mPipeline, "flags", flags & ~kPlayText, nullptr);
        mText.clear();
      }
      break;
    case kPropAction: {
      // Actions run the movie in use, not while its window is being designed.
      if (ECOisDesign(mWindow) || !loaded()) break;
      const double rate = static_cast<double>(mPreferredRate) / kRateUnit;
      switch (value.getLong()) {
        case 1: play(rate); break;
        case 2: stop(); break;
        case 3: play(0); break;
        case 4: play(-rate); break;
        case 5: step(1); break;
        case 6: step(-1); break;
        case 7: play(0), seekTo(0, 1.0); break;
        // One frame before the end, since seeking to the full length would leave no frame to show.
        case 8: play(0), seekTo(std::max<nanos>(0, duration() - frameDuration()), 1.0); break;
        default: break;
      }
      WNDinvalidateRect(mWindow, nullptr);
      break;
    }
    default: break;
  }
  return 1;
}

intptr_t tqfMovieObject::methodSupport(EXTCompInfo* eci) {
  const int32_t id = calledid(eci);
  if (id < 200 || id > 219 || !mReady) return 0;
  tag_EXTParamInfo* first = param(eci, 1);
  const double rate = static_cast<double>(mPreferredRate) / kRateUnit;
  // Loading stands before the test for a movie because it alone makes sense without one. A
  // cancelled dialog leaves the present movie and counts as handled.
  if (id == 200) {
    str255 text;
    if (first) {
      EXTfldval(first->value).getChar(text);
    } else if (!ECOloadFileDialog(gInstLib, mWindow, 5000, 5001, text, nullptr, 0)) {
      return 1;
    }
    setMoviePath(pathOf(text));
    ECOupdatePropInsp(mWindow, kPropPath);
    return 1;
  }
  // Without a movie the remaining methods do nothing and still answer 1, as handled.
  if (!loaded()) return 1;
  const bool editing = (mSwitches & kSwEditing) != 0;
  switch (id) {
    case 201: {
      str255 text;
      if (first)
        EXTfldval(first->value).getChar(text);
      else if (!ECOsaveFileDialog(gInstLib, mWindow, 5100, 5001, text, nullptr, 0))
        break;
      if (text.len() == 0) break;
      if (saveMovie(pathOf(text)) != 0) {
        str255 why("The movie could not be saved");
        ECOsetError(kErrSave, &why);
      }
      break;
    }
    case 202: play(rate); break;
    case 203: play(0); break;
    case 204: play(-rate); break;
    case 205:
    case 206: {
      const int32_t n = first ? EXTfldval(first->value).getLong() : 1;
      // One parameter serves both directions: 206 negates the count, so -2 there steps two frames
      // forward. No parameter means one frame.
      step(id == 205 ? n : -n);
      break;
    }
    case 207: stop(); break;
    case 209: play(0), seekTo(0, 1.0); break;
    case 210: play(0), seekTo(std::max<nanos>(0, duration() - frameDuration()), 1.0); break;
    case 211:
      if (first) {
        EXTfldval at(first->value);
        setTime(at);
      }
      break;
    case 208:
    case 212: {
      // The poster frame is the movie's first.
      const nanos keep = position();
      // seekTo waits until the frame is there, so framePicture takes the first one; the movie is
      // then put back where it was. Method 212 takes the frame in hand without moving.
      if (id == 208) seekTo(0, 1.0);
      EXTfldval picture;
      if (framePicture(picture)) addResult(eci, picture);
      if (id == 208) seekTo(keep, 1.0);
      break;
    }
    case 213:
      if (editing && first) {
        EXTfldval start(first->value);
        getTime(mSelStart, start);
        // The parameter was passed by reference, and the host has to be told that it changed.
        ECOsetParameterChanged(eci, 1);
        if (tag_EXTParamInfo* second = param(eci, 2)) {
          EXTfldval(second->value).setLong(static_cast<int32_t>(mSelDuration / kSecond));
          ECOsetParameterChanged(eci, 2);
        }
      }
      break;
    case 214:
      if (editing && first) {
        datestamptype d;
        EXTfldval(first->value).getDate(d, 6);
        mSelStart = toMovieTime(d, kSecond);
        tag_EXTParamInfo* second = param(eci, 2);
        // The duration comes in whole seconds and is held in the unit of the times, so method 213
        // divides by kSecond again. Left out, it is 0.
        mSelDuration = second ? EXTfldval(second->value).getLong() * kSecond : 0;
      }
      break;
    case 218:
      if (first) {
        str255 text;
        EXTfldval(first->value).getChar(text);
        tag_EXTParamInfo* second = param(eci, 2);
        tag_EXTParamInfo* third = param(eci, 3);
        const int32_t options = second ? EXTfldval(second->value).getLong() : 0;
        // Without a third parameter the search starts where the movie stands.
        nanos from = position();
        if (third) {
          datestamptype d;
          EXTfldval(third->value).getDate(d, 6);
          from = toMovieTime(d, kSecond);
        }
        nanos found = 0;
        EXTfldval result;
        if (findText(std::string(reinterpret_cast<const char*>(text.chars()), text.len()), options, from, found)) {
          getTime(found, result);
        } else {
          // All its flags are 0, so it has no time at all and differs from a text found at
          // 0:00:00, which toTimeOfDay marks as having one.
          const datestamptype none{};
          result.setDate(none, 6);
        }
        addResult(eci, result);
      }
      break;
    case 219:
      // A text sample cannot be replaced in the movie here: none was added.
      if (first) {
        EXTfldval added;
        setBool(added, false);
        addResult(eci, added);
      }
      break;
    default: break;  // cutting, copying and pasting movie data: not here
  }
  WNDinvalidateRect(mWindow, nullptr);
  return 1;
}

// Moves the field's own data: setting loads the bytes as a movie, the other messages read them
// back from the movie's file each time.
intptr_t tqfMovieObject::primaryDataMsg(uint32_t message, intptr_t lParam, EXTCompInfo* eci) {
  std::vector<uint8_t> bytes;
  switch (message) {
    case kCompSetPrimary: {
      EXTfldval name;
      ECOgetProperty(mWindow, kPropDataName, name);
      str255 text;
      name.getChar(text);
      tag_EXTParamInfo* p = param(eci, 1);
      // A field without a data name has no data to take, so the movie loaded by path or URL is
      // left alone.
      if (text.len() == 0 || !p) return 0;
      int32_t length = 0;
      const uint8_t* data = EXTfldval(p->value).getBinaryPtr(length);
      const intptr_t made = data && length > 0 && setMovieData(data, length) ? 1 : 0;
      // Empty data does not reach setMovieData, so the movie of the previous value is taken away
      // here.
      if (!made) dispose();
      WNDredrawWindow(mWindow, nullptr, 16);
      return made;
    }
    case kCompGetPrimary: {
      if (!movieData(bytes)) return 0;
      EXTfldval v;
      v.setBinary(kExtTypeBinary, bytes.data(), static_cast<int32_t>(bytes.size()));
      addResult(eci, v);
      return 1;
    }
    case kCompComparePrimary: {
      tag_EXTParamInfo* p = param(eci, 1);
      // The answer is 1 for equal and 2 for different; with no movie or no value to compare, the
      // data counts as different.
      if (!p || !movieData(bytes)) return 2;
      int32_t length = 0;
      const uint8_t* data = EXTfldval(p->value).getBinaryPtr(length);
      // The lengths are compared first, so memcmp never runs past the shorter of the two.
      return data && static_cast<size_t>(length) == bytes.size() && std::memcmp(data, bytes.data(), bytes.size()) == 0
                 ? 1
                 : 2;
    }
    case kCompPrimaryLength:
      if (auto* out = reinterpret_cast<int32_t*>(lParam)) *out = movieData(bytes) ? static_cast<int32_t>(bytes.size()) : 0;
      return 1;
    default: return 0;
  }
}

intptr_t tqfMovieObject::wndProc(uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  switch (message) {
    case kMsgPaint: {
      // The first paint message that finds painting off only turns it on; drawing begins with the
      // next.
      if (!mPaintEnabled) {
        mPaintEnabled = 1;
        return 1;
      }
      WNDpaintStruct ps;
      WNDbeginPaint(mWindow, &ps);
      if (ps.dc) paint(ps.dc);
      WNDendPaint(mWindow, &ps);
      return 1;
    }
    case kMsgTimer:
      if (wParam == kTimerId) idle();
      return 1;
    case kMsgPosChanged: rescale(); return 1;
    case kMsgPause:
      if (!mPaused && mRate != 0) {
        // The timer stops first: mRate stays set during the pause, and idle would take the movie
        // for a playing one.
        WNDkillTimer(mWindow, kTimerId);
        const double rate = mRate;
        play(0);
        // play(0) has cleared the rate; it is put back as the note of what to resume with. mPaused
        // tells this apart from playing.
        mRate = rate;
        mPaused = true;
      }
      return 1;
    case kMsgResume:
      if (mPaused) {
        mPaused = false;
        const double rate = mRate;
        // Play seeks only when the rate differs from mRate, so it is cleared to make the movie go
        // on at its own rate from where it paused.
        mRate = 0;
        play(rate);
        WNDsetTimer(mWindow, kTimerId, kTimerMs, nullptr);
      }
      return 1;
    default: return WNDdefWindowProc(mWindow, message, wParam, lParam, eci);
  }
}

}  // namespace movie
