// The timer and about methods: installing them, the About line's text, the
// timer's turn in the idle pass, and the stop-welcome setting.

#include "app/timerseq.h"

#include <new>

#include "app/menuref.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "library/appfile.h"
#include "menus/qmenu.h"

namespace {

constexpr int32_t kResAboutLine = 10;          // the standard About line
constexpr int32_t kResAboutLineEdition = 22554;  // the same in the other edition
constexpr uint32_t kTicksPerSecond = 60;
constexpr int32_t kStopWelcomeItem = 1000;

}  // namespace

bool tqcTimerSeqn::smTimerMethodRunning = false;

tqcTimerSeqn::tqcTimerSeqn(const fmtref& cls, short field, short method) : tqcSeqn(cls, field, method) {
  smTimerMethodRunning = true;
}

tqcTimerSeqn::~tqcTimerSeqn() { smTimerMethodRunning = false; }

timerstate& gTimers() {
  static auto* t = new timerstate;
  return *t;
}

int16_t timerstate::settimseq(const methodptr& p, uint32_t now) {
  if (!p.samemethod(mTimseq)) {
    mTimseq = p;
    mTimlast = p.empty() ? 0 : now;
  } else {
    // The same method keeps its schedule: only the interval changes.
    mTimseq.interval = p.interval;
  }
  // The machine layer's timer hook has nothing to do on this platform: the
  // idle pass comes every 0.025 seconds whether a timer method is set or not.
  return 0;
}

int16_t timerstate::setaboutseq(const methodptr& p) {
  aboutseq = p.empty() ? aboutsave : p;
  // The About line is renamed where a menu carries general command 10.
  qmenu menu;
  if (menu.find(kGnumAbout)) {
    str255 text;
    getabouttext(text);
    menu.settext(kGnumAbout, text);
  }
  return 0;
}

void timerstate::getabouttext(strxxx& text) const {
  text.clear();
  if (!aboutseq.empty() && fmtref::isvalid(aboutseq.cls())) {
    instfmt methods(aboutseq.cls());
    const short m = aboutseq.at.method;
    if (m >= 0 && m < methods.getscnt(0)) methods.getseqnname(0, m, text);
  }
  if (!text.empty()) {
    text.concat("...", kCsetNeutral);
    return;
  }
  rstr(quorvel ? kResAboutLineEdition : kResAboutLine, text);
  int32_t command = 0;
  convrstr(1, text, command);
}

bool timerstate::idle(uint32_t now, timertop top) {
  if (mTimseq.empty() || tqcTimerSeqn::running() || !mainStack) return false;
  const uint32_t since = now >= mTimlast ? now - mTimlast : mTimlast - now;
  // In 64 bits: an interval of more than about 828 days is more ticks than
  // the 32-bit count holds, and wrapped it would be a few ticks.
  if (since < static_cast<uint64_t>(static_cast<uint32_t>(mTimseq.interval)) * kTicksPerSecond) return false;
  if (top == timertop::other) return false;
  if (top == timertop::user) mainStack->push(new tqcGnum(kGnumUserWindowForward));
  mainStack->push(new tqcTimerSeqn(mTimseq.cls(), mTimseq.at.group, mTimseq.at.method));
  mTimlast = now;
  return true;
}

void timerstate::lastlibraryclosed() {
  mTimseq = methodptr{};
  mTimlast = 0;
  setaboutseq(methodptr{});
}

void timerstate::libraryclosing(const tqappfile* lib) {
  if (mTimseq.at.app == lib) {
    mTimseq = methodptr{};
    mTimlast = 0;
  }
  if (aboutsave.at.app == lib) aboutsave = methodptr{};
  if (aboutseq.at.app == lib) setaboutseq(methodptr{});
}

int32_t gWELgetStopWelcome() {
  int32_t value = 0;
  CFGgetConfigLong(cfgWelcome, kStopWelcomeItem, value, 0);
  return value;
}

int16_t gWELsetStopWelcome(int32_t value) {
  CFGsetConfigLong(cfgWelcome, kStopWelcomeItem, value);
  return CFGsave();
}
