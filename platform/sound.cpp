// The alert tone and the audio device it is played on.

#include "platform/sound.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/syslib.h"

namespace ossound {

namespace {

constexpr int kRate = 22050;
constexpr double kToneHz = 880.0;
constexpr double kToneSeconds = 0.12;
constexpr double kFadeSeconds = 0.005;
// A quarter of full scale: an alert, not a blast.
constexpr double kLevel = 0.25 * 32767.0;
constexpr uint16_t kBufferSamples = 512;
constexpr uint32_t kDrainStepMs = 5;

enum class device { untried, open, none };
device gState = device::untried;
SDL_AudioDeviceID gDevice = 0;
// Any thread may ring the bell.
std::mutex gLock;

// ALSA (which SDL opens itself when it plays over it) writes its own
// complaints to the error stream, eight lines of them at every try on a
// machine with no sound card. Its messages are given a handler that drops
// them before SDL first asks it for anything; the library stays loaded, so
// that SDL's own opening of it finds the handler in place. What the bell
// needs to know (that no device opened) SDL answers.
void quietalsa(const char*, int, const char*, int, const char*, ...) {}

void silencealsa() {
  static qsyslib alsa("libasound.so.2");
  using handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using sethandler = int (*)(handler);
  if (auto set = reinterpret_cast<sethandler>(alsa.symbol("snd_lib_error_set_handler"))) set(quietalsa);
}

bool opendevice() {
  if (gState != device::untried) return gState == device::open;
  gState = device::none;
  silencealsa();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kBufferSamples;
  // No changes allowed: SDL converts to what the device takes.
  gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (gDevice == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(gDevice, 0);
  gState = device::open;
  return true;
}

}  // namespace

std::vector<int16_t> alerttone(int rate) {
  const auto count = static_cast<size_t>(rate * kToneSeconds);
  const double fade = rate * kFadeSeconds;
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; i++) {
    const double edge = std::min(static_cast<double>(i), static_cast<double>(count - 1 - i));
    const double gain = edge < fade ? edge / fade : 1.0;
    const double wave = std::sin(2.0 * std::numbers::pi * kToneHz * static_cast<double>(i) / rate);
    out[i] = static_cast<int16_t>(std::lround(kLevel * gain * wave));
  }
  return out;
}

bool queuealert() {
  const std::lock_guard<std::mutex> hold(gLock);
  if (!opendevice()) return false;
  static const std::vector<int16_t> tone = alerttone(kRate);
  // A bell rung again while one still sounds does not pile up behind it.
  if (SDL_GetQueuedAudioSize(gDevice) > 0) return true;
  return SDL_QueueAudio(gDevice, tone.data(), static_cast<uint32_t>(tone.size() * sizeof(int16_t))) == 0;
}

void drainalert() {
  const std::lock_guard<std::mutex> hold(gLock);
  if (gState != device::open) return;
  while (SDL_GetQueuedAudioSize(gDevice) > 0) SDL_Delay(kDrainStepMs);
}

void closealert() {
  const std::lock_guard<std::mutex> hold(gLock);
  if (gState == device::open) {
    SDL_CloseAudioDevice(gDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  gDevice = 0;
  gState = device::untried;
}

}  // namespace ossound
