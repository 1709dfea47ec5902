// The alert tone and its device: the tone's shape, the samples a device
// plays (SDL's disk driver writes them to a file), and a program with no
// audio device that stops asking for one.

#include "platform/sound.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/tests/tempdir.h"

namespace {

constexpr int kRate = 22050;
constexpr int kFullScale = 32767;

int peak(const std::vector<int16_t>& s) {
  int top = 0;
  for (int16_t v : s) top = std::max(top, std::abs(static_cast<int>(v)));
  return top;
}

TEST(AlertSound, TheToneIsAQuarterLevelToneThatStartsAndEndsQuietly) {
  const std::vector<int16_t> tone = ossound::alerttone(kRate);
  ASSERT_EQ(tone.size(), static_cast<size_t>(kRate * 0.12));
  // Faded at both ends: no click where it starts or stops.
  EXPECT_LE(std::abs(tone.front()), 1);
  EXPECT_LE(std::abs(tone.back()), 200);
  EXPECT_LE(peak(tone), kFullScale / 4 + 1);
  EXPECT_GE(peak(tone), kFullScale / 5);
  // 880 cycles a second for 0.12 s: twice as many sign changes.
  int changes = 0;
  for (size_t i = 1; i < tone.size(); i++)
    if ((tone[i - 1] < 0) != (tone[i] < 0)) changes++;
  EXPECT_NEAR(changes, 2 * 880 * 0.12, 3);
}

TEST(AlertSound, TheDevicePlaysTheToneOnceHoweverOftenItIsRungMeanwhile) {
  const std::string dir = maketempdir("zemra-sound-");
  ASSERT_FALSE(dir.empty());
  const std::string file = dir + "/played.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ossound::closealert();
  ASSERT_TRUE(ossound::queuealert());
  EXPECT_TRUE(ossound::queuealert());
  ossound::drainalert();
  ossound::closealert();
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> played(bytes.size() / sizeof(int16_t));
  std::copy_n(bytes.data(), played.size() * sizeof(int16_t), reinterpret_cast<char*>(played.data()));
  const std::vector<int16_t> tone = ossound::alerttone(kRate);
  // The device writes whole buffers: the tone, then silence to the end of
  // the last one; a second tone queued behind the first would sound on.
  ASSERT_GE(played.size(), tone.size());
  auto start = std::find_if(played.begin(), played.end(), [](int16_t v) { return v != 0; });
  ASSERT_NE(start, played.end());
  EXPECT_EQ(peak(played), peak(tone));
  auto last = std::find_if(played.rbegin(), played.rend(), [](int16_t v) { return v != 0; });
  EXPECT_LT(std::distance(start, last.base()), static_cast<long>(tone.size()) + 1);
  unsetenv("SDL_DISKAUDIOFILE");
  std::filesystem::remove_all(dir);
}

TEST(AlertSound, WithNoAudioDeviceTheBellIsNotAskedForOneAgain) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ossound::closealert();
  EXPECT_FALSE(ossound::queuealert());
  // A driver that would open is not tried: the program asked once.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(ossound::queuealert());
  ossound::closealert();
  EXPECT_TRUE(ossound::queuealert());
  ossound::closealert();
  unsetenv("SDL_AUDIODRIVER");
}

// ALSA's own messages (a machine with no sound card: "ALSA lib ... cannot
// find card '0'") are not the program's: asking for the device over ALSA
// leaves the terminal quiet, whether a device opens or not.
TEST(AlertSound, AskingALSAForTheDeviceWritesNothingOnTheErrorStream) {
  const std::string dir = maketempdir("zemra-sound-");
  ASSERT_FALSE(dir.empty());
  const std::string file = dir + "/stderr.txt";
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  ossound::closealert();
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  ASSERT_GE(saved, 0);
  const int into = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(into, 0);
  dup2(into, STDERR_FILENO);
  close(into);
  ossound::queuealert();
  ossound::closealert();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(file);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "");
  std::filesystem::remove_all(dir);
}

}  // namespace
