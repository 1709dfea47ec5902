// The table of built-in functions that are not computed, with what each
// waits for, and the texts that say so.

#include "engine/calc/fnwait.h"

#include <array>
#include <iterator>

namespace {

// In function number order.
constexpr fnwaiting kWaiting[] = {
    {96, fnwait::eventLayer},         // mouseup
    {97, fnwait::eventLayer},         // mousedown
    {98, fnwait::eventLayer},         // buttonup
    {99, fnwait::eventLayer},         // buttondown
    {182, fnwait::webClient},
    {183, fnwait::webClient},         // locale
    {185, fnwait::webClient},         // unicode
    {186, fnwait::webClient},         // unichr
    {187, fnwait::webClient},
    {188, fnwait::webClient},
};

// The table by function number (function numbers run from 0 to 499), so
// that the dispatcher's test costs one read.
constexpr int kNumbers = 500;
constexpr std::array<fnwait, kNumbers> bynumber() {
  std::array<fnwait, kNumbers> out{};
  for (const fnwaiting& w : kWaiting) out[static_cast<std::size_t>(w.number)] = w.waits;
  return out;
}
constexpr std::array<fnwait, kNumbers> kByNumber = bynumber();

}  // namespace

fnwait fnwaitsfor(int16_t number) {
  return number >= 0 && number < kNumbers ? kByNumber[static_cast<std::size_t>(number)] : fnwait::none;
}

const char* fnwaitreason(fnwait waits) {
  switch (waits) {
    case fnwait::none: return "";
    case fnwait::webClient: return "computed only by the web client";
    case fnwait::eventLayer: return "the event layer's mouse button state";
  }
  return "";
}

const fnwaiting* fnwaitingtable(std::size_t& count) {
  count = std::size(kWaiting);
  return kWaiting;
}
