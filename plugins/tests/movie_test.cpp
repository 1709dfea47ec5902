// The movie field as a field of an open window, playing the test video
// made at build time (three seconds, ten frames a second, 160 by 120):
// loading, its properties, stepping, positioning, playing and pausing, a
// frame as a picture and as painted, the scaling modes, saving and the text
// track: its samples as events and finding a text in them.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/golden.h"
#include "plugins/tests/compfieldfx.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWidth = 200, kHeight = 150;
constexpr uint32_t kBarFace = 0xD8D8D8;

std::vector<char> bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Movie : public plugintest::compfieldfx {
 protected:
  Movie() : compfieldfx("moviecomp.comp") {}
  void SetUp() override {
    compfieldfx::SetUp();
    place("Movie", "MovieField", kWidth, kHeight);
  }
  void load() {
    run("do " + path + ".$loadmovie('" + std::string(ZEMRA_TEST_MOVIE) + "')");
    ASSERT_EQ(get("$movieloaded"), "yes");
  }
  // The movie's frame as painted.
  std::vector<uint32_t> row() {
    std::vector<uint32_t> out;
    if (field->WndProc(15, 0, 0) != 1) return out;
    for (int32_t y = 0; y < 120; ++y)
      for (int32_t x = 0; x < 160; ++x) out.push_back(pixel(x, y));
    return out;
  }
  // The frame above the text band.
  std::vector<uint32_t> picture() {
    std::vector<uint32_t> out = row();
    out.resize(std::min<size_t>(out.size(), 160 * 100));
    return out;
  }
};

// Before a movie there is none; the test video loads with one video track
// and the normal preferred rate, which the rate lock guards.
TEST_F(Movie, ALoadedMovieAnswersItsProperties) {
  EXPECT_EQ(get("$movieloaded"), "no");
  EXPECT_EQ(get("$mediakinds"), "0");
  load();
  EXPECT_EQ(get("$moviepath"), ZEMRA_TEST_MOVIE);
  EXPECT_EQ(get("$duration"), "00:00") << "three seconds, shown to the minute";
  EXPECT_EQ(get("$trackcount"), "1");
  EXPECT_EQ(get("$mediakinds"), "1");
  EXPECT_EQ(get("$texttrack"), "no");
  EXPECT_EQ(get("$preferredrate"), "65536");
  run("set n to " + path + ".$preferredrate.$assign(32768)");
  EXPECT_EQ(get("$preferredrate"), "65536") << "locked";
  run("set " + path + ".$ratelock to kFalse\nset " + path + ".$preferredrate to 32768");
  EXPECT_EQ(get("$preferredrate"), "32768");
  // The same movie from a URL: the path is cleared.
  set("$movieurl", "'file://" + std::string(ZEMRA_TEST_MOVIE) + "'");
  EXPECT_EQ(get("$movieloaded"), "yes");
  EXPECT_EQ(get("$moviepath"), "");
  // A file that is no movie leaves none.
  run("set " + path + ".$moviepath to '/nonexistent/none.avi'");
  EXPECT_EQ(get("$movieloaded"), "no");
  EXPECT_EQ(get("$mediakinds"), "0");
}

// Steps go a frame at a time, forward and back, and stop at the ends; the
// time read after them takes the movie back to the same frame; the play
// actions go to the start and the end, and other actions do nothing.
TEST_F(Movie, StepsActionsAndTimesPositionTheMovie) {
  load();
  const std::vector<uint32_t> start = row();
  run("do " + path + ".$stepforward(5)");
  const std::vector<uint32_t> five = row();
  EXPECT_NE(five, start);
  run("do " + path + ".$stepbackward(3)\ndo " + path + ".$stepforward()\ndo " + path + ".$stepforward()");
  run("do " + path + ".$stepforward()");
  EXPECT_EQ(row(), five) << "5 - 3 + 1 + 1 + 1";
  // Setting the time without one leaves the movie where it is.
  run("do " + path + ".$settime()");
  EXPECT_EQ(row(), five);
  run("do " + path + ".$stepbackward(50)");
  EXPECT_EQ(row(), start) << "held at the start";
  run("set " + path + ".$playaction to kMovieToEnd");
  const std::vector<uint32_t> end = row();
  EXPECT_NE(end, start);
  run("do " + path + ".$stepforward(50)");
  EXPECT_EQ(row(), end) << "held at the end";
  run("set " + path + ".$playaction to 9\nset " + path + ".$playaction to 0");
  EXPECT_EQ(row(), end);
  run("set " + path + ".$playaction to kMovieToStart");
  EXPECT_EQ(row(), start);
}

// The selection: set and read back while editing is on; with editing off
// reading it leaves the parameters as they were. The play bar's options
// clear the window palette's flag.
TEST_F(Movie, TheSelectionAndThePlayBarsOptions) {
  load();
  const std::string m = path;
  roottest::vars v = run("set t to #T\ndo " + m + ".$setselection(t,2)\nset x to 0\n"
                         "do " + m + ".$getselection(t2,x)\nset n to x", {{"t", kDate}, {"t2", kDate}, {"x", kInteger}});
  EXPECT_EQ(v.n, 2);
  v = run("set " + m + ".$editingenabled to kFalse\nset x to 9\ndo " + m + ".$getselection(t2,x)\nset n to x",
          {{"t2", kDate}, {"x", kInteger}});
  EXPECT_EQ(v.n, 9) << "editing off: nothing read";
  set("$windowpalette", "kTrue");
  EXPECT_EQ(get("$windowpalette"), "1");
  set("$controlleroptions", "3");
  EXPECT_EQ(get("$controlleroptions") + "/" + get("$windowpalette"), "3/0");
}

// Played, the movie moves on in real time; paused it stays.
TEST_F(Movie, PlayingMovesOnAndPausingStops) {
  load();
  const std::vector<uint32_t> start = row();
  run("do " + path + ".$play()");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  run("do " + path + ".$pause()");
  const std::vector<uint32_t> paused = row();
  EXPECT_NE(paused, start);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(row(), paused);
}

// The frame: painted at its own size over the play bar, given as a
// picture of the program's.
TEST_F(Movie, FramesArePaintedAndGivenAsPictures) {
  load();
  paint();
  EXPECT_EQ(pixel(80, 125), kBarFace) << "the play bar under the movie";
  run("do " + path + ".$stepforward(5)");
  paint();
  EXPECT_TRUE(golden::matches(field->paintdc(), "movie_frame5", golden::tolerance{24, 400}));
  const roottest::vars v =
      run("set p to " + path + ".$copyframe()\nset n to binlength(p)\nset s to pictformat(p)", {{"p", kPicture}});
  EXPECT_GT(v.n, 100);
  EXPECT_EQ(v.s, "SHARED24");
  // Without the bar the field shows what lies under it.
  run("set " + path + ".$controllervisible to kFalse");
  paint();
  EXPECT_NE(pixel(80, 125), kBarFace);
}

// Fill: the movie takes the field's width and its height less the bar.
TEST_F(Movie, ScalingToFillTakesTheField) {
  load();
  run("set " + path + ".$scaling to kMovieScaleFill");
  paint();
  EXPECT_EQ(pixel(kWidth - 1, kHeight - 17 - 5) == 0xFFFFFFu, false);
  EXPECT_EQ(pixel(kWidth / 2, kHeight - 10), kBarFace);
  EXPECT_EQ(get("$scaling"), "1");
}

// Saving writes a copy of the movie, beside which nothing is left; a path
// that cannot be written is an error and writes nothing.
TEST_F(Movie, SavingWritesACopy) {
  load();
  const fs::path dir = fs::temp_directory_path() / ("zemra-movie-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path copy = dir / "copy.avi";
  run("do " + path + ".$savemovie('" + copy.string() + "')");
  EXPECT_EQ(bytesOf(copy), bytesOf(ZEMRA_TEST_MOVIE));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  run("do " + path + ".$savemovie('" + (dir / "no" / "copy.avi").string() + "')");
  EXPECT_FALSE(fs::exists(dir / "no"));
  fs::remove_all(dir);
}

// A movie with a text track: the track is present, and as the movie plays
// each sample reaches the field's event method with its text, drawn over
// the movie while the track shows; hidden, it is still sent but not drawn.
TEST_F(Movie, TextSamplesReachTheEventMethodAsTheMoviePlays) {
  method(win, kField, "$event", "set w to w*100+len(eval('pText'))");
  run("do " + path + ".$loadmovie('" + std::string(ZEMRA_TEST_TEXTMOVIE) + "')");
  ASSERT_EQ(get("$movieloaded"), "yes");
  EXPECT_EQ(get("$texttrack"), "yes");
  EXPECT_EQ(get("$mediakinds"), "5");
  EXPECT_EQ(get("$textvisible"), "yes");
  const int32_t before = classvalue(win, 2).getlong();
  run("do " + path + ".$play()");
  bool drawn = false;
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    field->WndProc(kWMtimer, 102, 0);
    paint();
    // The text band at the foot of the movie: black with light letters.
    if (pixel(1, 105) != 0) continue;
    for (int32_t y = 105; y < 120 && !drawn; ++y)
      for (int32_t x = 0; x < 160 && !drawn; ++x) drawn = (pixel(x, y) & 0xC0C0C0) == 0xC0C0C0;
  }
  const int32_t events = classvalue(win, 2).getlong();
  EXPECT_EQ(events, (before * 100 + 11) * 100 + 11) << "'Hello there' and 'Second line'";
  EXPECT_TRUE(drawn);
}

// Finding a text in the text track gives the start of the sample holding
// it, searched from the current time or a given one, forwards or back,
// with or without case and round the end; a text not found, or a movie
// without a text track, gives an empty time. Each time found is checked by
// the frame the movie shows at it.
TEST_F(Movie, FindingATextGivesTheStartOfItsSample) {
  run("do " + path + ".$loadmovie('" + std::string(ZEMRA_TEST_TEXTMOVIE) + "')");
  ASSERT_EQ(get("$movieloaded"), "yes");
  // The frame at a time in tenths of a second (ten frames a second), above
  // the band where the text samples are drawn.
  const auto at = [&](int frames) {
    run("set " + path + ".$playaction to kMovieToStart\ndo " + path + ".$stepforward(" + std::to_string(frames) + ")");
    return picture();
  };
  const std::vector<uint32_t> none = at(0), hello = at(2), second = at(15);
  ASSERT_NE(none, hello);
  ASSERT_NE(none, second);
  ASSERT_NE(hello, second);
  // Searched from the time in tenths, the movie is sent to the time found:
  // which frame it shows.
  const std::string second_ = path + ".$findtext('second')";
  const auto find = [&](const std::string& args, int frames) -> std::string {
    at(frames);
    run("do " + path + ".$settime(" + path + ".$findtext(" + args + "))");
    const std::vector<uint32_t> shown = picture();
    return shown == none ? "none" : shown == hello ? "hello" : shown == second ? "second" : "another";
  };
  struct search {
    std::string args;
    int frames;
    const char* expected;
  };
  const search rows[] = {
      {"'hello'", 0, "hello"},       {"'LINE'", 0, "second"},      {"'Second',1", 0, "second"},
      {"'second',1", 0, "none"},     {"'e'", 10, "second"},        {"'hello'", 10, "none"},
      {"'hello',4", 10, "hello"},    {"'second'", 15, "second"},   {"'second',2", 15, "second"},
      {"'line',2", 10, "none"},      {"'e',2", 20, "second"},      {"'Hello',3", 20, "hello"},
      {"'hello',3", 20, "none"},     {"'second',6", 10, "second"}, {"'hello',6", 10, "hello"},
      {"'nowhere',4", 10, "none"},
      // From a time given: the second sample's start, which counts itself.
      {"'e',0," + second_, 0, "second"}, {"'hello',0," + second_, 0, "none"},
  };
  for (const search& r : rows) {
    SCOPED_TRACE(r.args + " from " + std::to_string(r.frames));
    EXPECT_EQ(find(r.args, r.frames), r.expected);
  }
  // Its samples cannot be replaced here, and the method says so.
  EXPECT_EQ(run("set s to " + path + ".$settracktext('Other')").s, "no");
  EXPECT_EQ(find("'hello'", 0), "hello") << "the sample is as it was";
  load();
  const std::vector<uint32_t> start = at(0);
  at(5);
  run("do " + path + ".$settime(" + path + ".$findtext('hello',4))");
  EXPECT_EQ(picture(), start) << "no text track: an empty time";
}

}  // namespace
