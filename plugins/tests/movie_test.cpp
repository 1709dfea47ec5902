// The movie field as a field of an open window, playing the test video
// made at build time (three seconds, ten frames a second, 160 by 120):
// loading, its properties, stepping, positioning, playing and pausing, a
// frame as a picture and as painted, the scaling modes and saving.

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

#include "core/data/crbtype.h"
#include "fields/tqfextcomp.h"
#include "platform/gdi.h"
#include "platform/tests/golden.h"
#include "plugins/tests/compfield.h"
#include "plugins/tests/componentfolder.h"
#include "windows/tests/windowsfx.h"

namespace {

namespace fs = std::filesystem;

constexpr short kField = 5;
constexpr int32_t kWidth = 200, kHeight = 150;
constexpr uint32_t kBarFace = 0xD8D8D8;
const std::string kPath = "$root.$windows.w1.$objs.m";

std::vector<char> bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Movie : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "moviecomp.comp"}});
    fieldsfx::SetUp();
    addfield(kField, "m", nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [](crbtype* record) {
      plugintest::componentrecord(record, kWidth, kHeight, "Movie", "MovieField");
    });
    tqfWndopen* w = open("w1");
    field = w ? dynamic_cast<tqfBaseExtcomp*>(w->fldfromnum(kField)) : nullptr;
    ASSERT_NE(field, nullptr);
  }
  void TearDown() override {
    run("set s to $root.$windows.w1.$close()");
    fieldsfx::TearDown();
    folder.reset();
  }
  std::string get(const std::string& property) { return run("set s to " + kPath + "." + property).s; }
  void load() {
    run("do " + kPath + ".$loadmovie('" + std::string(ZEMRA_TEST_MOVIE) + "')");
    ASSERT_EQ(get("$movieloaded"), "yes");
  }
  uint32_t pixel(int32_t x, int32_t y) { return GDIgetPixel(field->paintdc(), x, y) & 0xFFFFFF; }
  void paint() { ASSERT_EQ(field->WndProc(15, 0, 0), 1); }
  // The movie's frame as painted.
  std::vector<uint32_t> row() {
    std::vector<uint32_t> out;
    if (field->WndProc(15, 0, 0) != 1) return out;
    for (int32_t y = 0; y < 120; ++y)
      for (int32_t x = 0; x < 160; ++x) out.push_back(pixel(x, y));
    return out;
  }

  std::unique_ptr<plugintest::componentfolder> folder;
  tqfBaseExtcomp* field = nullptr;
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
  run("set n to " + kPath + ".$preferredrate.$assign(32768)");
  EXPECT_EQ(get("$preferredrate"), "65536") << "locked";
  run("set " + kPath + ".$ratelock to kFalse\nset " + kPath + ".$preferredrate to 32768");
  EXPECT_EQ(get("$preferredrate"), "32768");
  // A file that is no movie leaves none.
  run("set " + kPath + ".$moviepath to '/nonexistent/none.avi'");
  EXPECT_EQ(get("$movieloaded"), "no");
  EXPECT_EQ(get("$mediakinds"), "0");
}

// Steps go a frame at a time, forward and back, and stop at the ends; the
// time read after them takes the movie back to the same frame; the play
// actions go to the start and the end, and other actions do nothing.
TEST_F(Movie, StepsActionsAndTimesPositionTheMovie) {
  load();
  const std::vector<uint32_t> start = row();
  run("do " + kPath + ".$stepforward(5)");
  const std::vector<uint32_t> five = row();
  EXPECT_NE(five, start);
  run("do " + kPath + ".$stepbackward(3)\ndo " + kPath + ".$stepforward()\ndo " + kPath + ".$stepforward()");
  run("do " + kPath + ".$stepforward()");
  EXPECT_EQ(row(), five) << "5 - 3 + 1 + 1 + 1";
  // Setting the time without one leaves the movie where it is.
  run("do " + kPath + ".$settime()");
  EXPECT_EQ(row(), five);
  run("do " + kPath + ".$stepbackward(50)");
  EXPECT_EQ(row(), start) << "held at the start";
  run("set " + kPath + ".$playaction to kMovieToEnd");
  const std::vector<uint32_t> end = row();
  EXPECT_NE(end, start);
  run("do " + kPath + ".$stepforward(50)");
  EXPECT_EQ(row(), end) << "held at the end";
  run("set " + kPath + ".$playaction to 9\nset " + kPath + ".$playaction to 0");
  EXPECT_EQ(row(), end);
  run("set " + kPath + ".$playaction to kMovieToStart");
  EXPECT_EQ(row(), start);
}

// Played, the movie moves on in real time; paused it stays.
TEST_F(Movie, PlayingMovesOnAndPausingStops) {
  load();
  const std::vector<uint32_t> start = row();
  run("do " + kPath + ".$play()");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  run("do " + kPath + ".$pause()");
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
  run("do " + kPath + ".$stepforward(5)");
  paint();
  EXPECT_TRUE(golden::matches(field->paintdc(), "movie_frame5", golden::tolerance{24, 400}));
  const roottest::vars v =
      run("set p to " + kPath + ".$copyframe()\nset n to binlength(p)\nset s to pictformat(p)", {{"p", kPicture}});
  EXPECT_GT(v.n, 100);
  EXPECT_EQ(v.s, "SHARED24");
  // Without the bar the field shows what lies under it.
  run("set " + kPath + ".$controllervisible to kFalse");
  paint();
  EXPECT_NE(pixel(80, 125), kBarFace);
}

// Fill: the movie takes the field's width and its height less the bar.
TEST_F(Movie, ScalingToFillTakesTheField) {
  load();
  run("set " + kPath + ".$scaling to kMovieScaleFill");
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
  run("do " + kPath + ".$savemovie('" + copy.string() + "')");
  EXPECT_EQ(bytesOf(copy), bytesOf(ZEMRA_TEST_MOVIE));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  run("do " + kPath + ".$savemovie('" + (dir / "no" / "copy.avi").string() + "')");
  EXPECT_FALSE(fs::exists(dir / "no"));
  fs::remove_all(dir);
}

// A movie with a text track: the track is present, and as the movie plays
// each sample reaches the field's event method with its text, drawn over
// the movie while the track shows; hidden, it is still sent but not drawn.
TEST_F(Movie, TextSamplesReachTheEventMethodAsTheMoviePlays) {
  method(win, kField, "$event", "set w to w*100+len(eval('pText'))");
  run("do " + kPath + ".$loadmovie('" + std::string(ZEMRA_TEST_TEXTMOVIE) + "')");
  ASSERT_EQ(get("$movieloaded"), "yes");
  EXPECT_EQ(get("$texttrack"), "yes");
  EXPECT_EQ(get("$mediakinds"), "5");
  EXPECT_EQ(get("$textvisible"), "yes");
  const int32_t before = classvalue(win, 2).getlong();
  run("do " + kPath + ".$play()");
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

}  // namespace
