// Opening and closing 1,000 windows of 20 fields, each side a whole
// process started afresh, beside SDL2, Cairo and Pango called directly:
//  - ours runs the program on a library (made by makeexample --windows)
//    whose start-up method opens a window instance of a class of 20 push
//    buttons 1,000 times (the window with its back buffer, the platform
//    window on a display, its client window and a window for each button,
//    the buttons' texts worked out, the fields counted through notation)
//    and closes it again, then ends. Nothing is painted: no update pass
//    runs between a window's open and its close.
//  - the peer is this program started again in its peer mode: SDL is
//    initialised, and 1,000 times an ARGB32 Cairo surface of the window's
//    size is made (the back buffer), with an SDL window of that size shown
//    only on a display (without one the program makes none either; on one
//    it shows its window as it opens), and a Pango
//    layout is made for each of the 20 buttons with its text and measured;
//    then all of it is destroyed. Nothing is painted either.
// Both processes start, load their libraries and end inside the timing.
// Two benchmarks: with the offscreen driver, and on the X display of the
// environment (run under xvfb-run) when DISPLAY is set.

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/benchpair.h"

extern char** environ;

namespace {

constexpr int kWindows = 1000, kFields = 20, kPerRow = 4, kCellW = 110, kCellH = 28;
constexpr int kWidth = 20 + kPerRow * kCellW + 1, kHeight = 20 + (kFields / kPerRow) * kCellH + 1;
constexpr int kRounds = 5;
constexpr const char* kPeerMode = "ZEMRA_BENCH_WINDOWS_PEER";

// The peer's work: what the program's side does for each window, drawn
// with the libraries directly.
int peer() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool display = driver != nullptr && std::string(driver) == "x11";
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 11");
  for (int n = 0; n < kWindows; ++n) {
    SDL_Window* w = nullptr;
    if (display && (w = SDL_CreateWindow("Fields", 40, 40, kWidth, kHeight, SDL_WINDOW_SHOWN)) == nullptr) return 1;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(s);
    for (int i = 0; i < kFields; ++i) {
      PangoLayout* layout = pango_cairo_create_layout(cr);
      pango_layout_set_font_description(layout, font);
      const std::string label = "f" + std::to_string(i + 1);
      pango_layout_set_text(layout, label.c_str(), -1);
      int width = 0, height = 0;
      pango_layout_get_pixel_size(layout, &width, &height);
      g_object_unref(layout);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    if (w) SDL_DestroyWindow(w);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
  pango_font_description_free(font);
  SDL_Quit();
  return 0;
}

// In its peer mode this program is the peer's process.
const bool gPeer = [] {
  if (std::getenv(kPeerMode) != nullptr) std::_Exit(peer());
  return true;
}();

// Runs a program to its end; true when it ended with status 0.
bool runprocess(const std::string& program, const std::string& arg, bool peerMode) {
  std::string mode = std::string(kPeerMode) + "=1";
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) env.push_back(*e);
  if (peerMode) env.push_back(mode.data());
  env.push_back(nullptr);
  // The program runs its library alone: with a display it would stay in
  // the development environment.
  char* runtime = const_cast<char*>("--runtime");
  char* argv[] = {const_cast<char*>(program.c_str()), peerMode ? const_cast<char*>(arg.c_str()) : runtime,
                  peerMode ? nullptr : const_cast<char*>(arg.c_str()), nullptr};
  // What the program says goes nowhere, as the peer says nothing.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string library() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "zemra-bench-windows.lbs").string();
    const std::string make = std::string(ZEMRA_MAKEEXAMPLE) + " --windows " + p + " " + std::to_string(kWindows) +
                             " " + std::to_string(kFields);
    return std::system(make.c_str()) == 0 ? p : std::string();
  }();
  return path;
}

void pair(benchmark::State& state, bool onDisplay) {
  if (onDisplay && std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no DISPLAY: run under xvfb-run");
    return;
  }
  if (onDisplay)
    unsetenv("SDL_VIDEODRIVER");
  else
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const std::string lib = library();
  if (lib.empty()) {
    state.SkipWithError("the library was not made");
    return;
  }
  benchpair::alternate(
      state, kRounds, [&] { return runprocess(ZEMRA_PROGRAM, lib, false); },
      [&] { return runprocess("/proc/self/exe", "", true); });
}

void BM_OpenCloseWindowsOffscreen(benchmark::State& state) { pair(state, false); }
void BM_OpenCloseWindowsOnDisplay(benchmark::State& state) { pair(state, true); }
BENCHMARK(BM_OpenCloseWindowsOffscreen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCloseWindowsOnDisplay)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
