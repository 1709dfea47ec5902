// The state of the working message, kept apart from the shell's other state
// because every layer opens, advances and closes it through the service.

#include "app/workwind.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "app/bmpmanager.h"
#include "app/paintproc.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/dlgdraw.h"
#include "platform/textdraw.h"
#include "core/iface/appsvc.h"
#include "core/iface/workreorg.h"
#include "platform/hwnd.h"
#include "platform/locale.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"
#include "platform/xthread.h"

namespace {

// The window: its size, the message's place and the Cancel button's at the
// right (79 pixels wide, 9 pixels right of the message).
constexpr int32_t kWorkWindow = 800;
constexpr int32_t kWidth = 340, kHeight = 70, kMargin = 12, kMessageTop = 14;
constexpr int32_t kCancelWidth = 79, kCancelTop = 22, kCancelBottom = 44;
constexpr int32_t kResCancel = 2919;
// The count field and the progress bar under the message.
constexpr int32_t kCountTop = 8, kCountBottom = 20, kBarTop = 52, kBarHeight = 8;
constexpr uint32_t kBarColour = 0x3C78D8, kBarTrack = 0xC8C8C8;
// The animation's picture at the top left, larger for 32 and 48 pixel
// icons; the message starts this far right of the picture's column.
constexpr int32_t kPictureEdge = 8, kPictureEnd = 28, kPictureEndLarge = 60;
constexpr int32_t kMessageShift = 11, kMessageShiftLarge = 46;
constexpr int32_t kPicSize32 = 2, kPicSize48 = 3;

// The window of the working message and what it draws (main thread only).
class workwindowproc final : public paintproc {
 public:
  void paint(HDCstruct* dc) override {
    theme::fill(dc, qrect{0, 0, kHeight - 1, kWidth - 1}, dlgdraw::kBackground);
    if (icon != 0) GDIdrawManagedIcon(dc, icon, picturerect(), 0, false, kCentred, kCentred, library);
    dlgdraw::text(dc, messageleft(), kMessageTop, message);
    // A break reported rings the button (it is highlighted).
    if (cancel) dlgdraw::button(dc, cancelrect(), caption, hilited);
    const int32_t column = kWidth - kMargin - kCancelWidth;
    if (!count.empty()) dlgdraw::text(dc, column, cancel ? kCountTop : kCancelTop, count);
    if (progressMax > 0) paintbar(dc);
  }
  void paintbar(HDCstruct* dc) const {
    const int32_t right = kWidth - kMargin - kCancelWidth - kMargin;
    const qrect track{kBarTop, kMargin, kBarTop + kBarHeight - 1, right};
    theme::fill(dc, track, kBarTrack);
    const int64_t span = right - kMargin + 1;
    const int32_t filled = static_cast<int32_t>(span * std::min(progress, progressMax) / progressMax);
    if (filled > 0) theme::fill(dc, qrect{track.top, track.left, track.bottom, kMargin + filled - 1}, kBarColour);
  }
  qrect picturerect() const {
    const int32_t end = large ? kPictureEndLarge : kPictureEnd;
    return qrect{kPictureEdge, kPictureEdge, end, end};
  }
  int32_t messageleft() const { return kMargin + (icon == 0 ? 0 : large ? kMessageShiftLarge : kMessageShift); }
  static qrect cancelrect() {
    const int32_t left = kWidth - kMargin - kCancelWidth;
    return qrect{kCancelTop, left, kCancelBottom, left + kCancelWidth - 1};
  }
  std::string message, caption, count;
  bool cancel = false, hilited = false;
  int32_t progress = 0, progressMax = 0;
  // The frame's icon (0: none drawn) and the library whose icons it names.
  int32_t icon = 0;
  bool large = false;
  tqappfile* library = nullptr;
  static constexpr int32_t kCentred = 2;
};

struct workview {
  tqwnd* window = nullptr;
  HWNDstruct* root = nullptr;
  workwindowproc proc;
};
workview sView;

void closewindow() {
  if (sView.window == nullptr) return;
  setworkcancel(nullptr, qrect{});
  if (WNDisValid(sView.root)) WNDdestroyWindow(sView.root);
  if (tqwnd::isValid(sView.window)) delete sView.window;
  sView.window = nullptr;
  sView.root = nullptr;
  sView.proc.icon = 0;
}

void hilitecancel() {
  sView.proc.hilited = true;
  if (WNDisValid(sView.root)) WNDinvalidateRect(sView.root, nullptr);
}

// Shows the message (in the program's character set, as the dialogs draw
// it) in a window of its own, centred, in front; the title is UTF-8.
// Out of sight: a message that asks for it opens its window here.
constexpr int32_t kOutOfSight = -2000;

void openwindow(bool cancel, const std::string& text, const std::string& title, bool outOfSight) {
  closewindow();
  if (!onMainThread() || !OSvideo()) return;
  WND_init();
  sView.proc.message = text;
  sView.proc.cancel = cancel;
  str255 caption;
  rstr(kResCancel, caption);
  sView.proc.caption = std::string(caption.view());
  auto* w = new tqwnd(nullptr, qrect{0, 0, kHeight - 1, kWidth - 1}, tqwnd::kKindModal | tqwnd::kStyleMovable, 0);
  w->gnum = kWorkWindow;
  w->settitle(title);
  if (outOfSight) w->window()->move(kOutOfSight, kOutOfSight);
  else w->centreWindow();
  qrect client{0, 0, kHeight - 1, kWidth - 1};
  sView.root = doCreateWindow(nullptr, w->window(), kWSvisible, 0, &sView.proc, &client, nullptr);
  sView.window = w;
  w->tofront(1, 1);
  sView.proc.hilited = false;
  if (cancel) setworkcancel(w, workwindowproc::cancelrect(), hilitecancel);
  wndevents::updateWindows();
}

void redrawwindow(const std::string& text, const std::string& title) {
  if (sView.window == nullptr || !onMainThread()) return;
  sView.proc.message = text;
  if (sView.window->gettitle() != title) sView.window->settitle(title);
  if (WNDisValid(sView.root)) WNDinvalidateRect(sView.root, nullptr);
}

// The count, the progress and the message as the state has them now.
void repaintwindow(const std::string& message, const std::string& count, int32_t progress, int32_t progressMax) {
  if (sView.window == nullptr || !onMainThread()) return;
  sView.proc.message = message;
  sView.proc.count = count;
  sView.proc.progress = progress;
  sView.proc.progressMax = progressMax;
  if (WNDisValid(sView.root)) WNDinvalidateRect(sView.root, nullptr);
}

// The frame the window draws now: its icon, at the size the icon id asks.
void showframe(int32_t icon) {
  if (sView.window == nullptr || !onMainThread()) return;
  const int32_t size = gGetBmpSize(static_cast<uint32_t>(icon));
  sView.proc.icon = icon;
  sView.proc.large = size == kPicSize32 || size == kPicSize48;
  if (WNDisValid(sView.root)) WNDinvalidateRect(sView.root, nullptr);
}

struct workstate {
  bool shown = false;
  int32_t message = 0;
  int64_t progress = 0;
  bool breakAllowed = false;
  std::string text;   // in the internal character set
  std::string title;
  workanimation animation;
  bool hasCount = false;
  int64_t count = 0;
  std::string countShown;
  uint32_t lastCountUpdate = 0;  // 0: the count was not shown yet
  int32_t frame = 0;
  uint32_t lastFrame = 0;
  int32_t position = 0;  // of the progress bar
  int32_t savedLength = -1;  // the message's length before the reorganisation's suffix
  uint32_t created = 0;
  bool waiting = false;     // the window waits for the delay to pass
  bool outOfSight = false;  // the message asked for the window out of sight
  std::string windowTitle;  // UTF-8, for the window when it opens late
};

constexpr int32_t kResKinds = 2900;
constexpr int32_t kMostIconsApart = 64;
constexpr int32_t kErrNoIcon = 2915, kErrIconsApart = 2916, kErrBadSpec = 2917, kErrBracket = 2918;
// The count field shows at most this many digits, and is redrawn at most
// once in this many ticks.
constexpr size_t kCountDigits = 9;
constexpr uint32_t kCountThrottle = 10;

bool readint(const std::string& s, int32_t& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 10);
  if (end == s.c_str() || *end != 0) return false;
  v = static_cast<int32_t>(n);
  return true;
}

// The resource number a kind's entry names in the kind table, 0 when none.
int32_t kindresource(int32_t kind) {
  str255 table;
  rstr(kResKinds, table);
  const std::string t(table.view());
  const std::string key = std::to_string(kind) + ":";
  for (size_t at = 0; at < t.size();) {
    const size_t comma = t.find(',', at);
    const std::string entry = t.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    int32_t n = 0;
    if (entry.compare(0, key.size(), key) == 0 && readint(entry.substr(key.size()), n)) return n;
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return 0;
}

// The kind's resource text after its first ';': "title/first,last;...".
std::string kindspec(int32_t kind) {
  int32_t res = kind != 0 ? kindresource(kind) : 0;
  str255 text;
  if (res > 0) rstr(res, text);
  if (res <= 0 || text.empty()) rstr(kindresource(1), text);
  const std::string t(text.view());
  const size_t semi = t.find(';');
  return semi == std::string::npos ? t : t.substr(semi + 1);
}

// The default animation's icons, from kind 1's entry.
void defaultanimation(workanimation& a) {
  const std::string spec = kindspec(1);
  const size_t slash = spec.find('/');
  const std::string rest = slash == std::string::npos ? spec : spec.substr(slash + 1);
  const size_t comma = rest.find(',');
  const size_t semi = rest.find(';', comma == std::string::npos ? 0 : comma);
  int32_t first = 0, last = 0;
  if (comma != std::string::npos && readint(rest.substr(0, comma), first) &&
      readint(rest.substr(comma + 1, semi == std::string::npos ? std::string::npos : semi - comma - 1), last)) {
    a.first = first;
    a.last = last;
  }
  a.interval = 50;
  a.progressMax = 0;
  a.delay = 0;
}

// The numbers after the last icon: interval, progress maximum, delay.
bool readoptions(const std::string& rest, workanimation& a) {
  std::vector<int32_t> numbers;
  for (size_t at = 0; at <= rest.size();) {
    const size_t semi = rest.find(';', at);
    int32_t n = 0;
    if (!readint(rest.substr(at, semi == std::string::npos ? std::string::npos : semi - at), n)) return false;
    numbers.push_back(n);
    if (semi == std::string::npos) break;
    at = semi + 1;
  }
  if (numbers.size() > 3) return false;
  if (!numbers.empty()) a.interval = numbers.size() == 1 && numbers[0] <= 0 ? 1 : numbers[0];
  if (numbers.size() > 1) a.progressMax = std::max(0, numbers[1]);
  if (numbers.size() > 2) a.delay = numbers[2];
  return true;
}

// The time a frame or a count was shown: never 0, which means "not yet".
uint32_t nowtick() { return std::max<uint32_t>(TickCount(), 1); }

std::string textof(const strxxx* s) { return s ? std::string(s->view()) : std::string(); }
// A title for the desktop, which shows UTF-8.
std::string utf8of(const strxxx* s) {
  const std::string t = textof(s);
  return ostext::macRomanToUtf8(reinterpret_cast<const uchar*>(t.data()), t.size());
}
// Guarded by sWorkLock: opened and advanced by whichever stack holds the
// execution turn, and by the main thread while it waits for asynchronous
// methods to stop.
std::mutex sWorkLock;
workstate sWork;
}  // namespace

int32_t workanimation::frames() const { return first == 0 ? 0 : std::abs(last - first) + 1; }

int32_t workanimation::frameicon(int32_t n) const {
  if (frames() == 0) return 0;
  return last >= first ? first + n : first - n;
}

workanimation workparsespec(const std::string& spec) {
  workanimation a;
  str255 given(spec.c_str(), kCsetNative);
  if (getparmpos(given) == 0) {
    a.title = spec;
    defaultanimation(a);
    return a;
  }
  const size_t slash = spec.rfind('/');
  a.title = spec.substr(0, slash);
  std::string rest = spec.substr(slash + 1);
  if (rest.find('[') != std::string::npos) {
    a.error = kErrBracket;
  } else if (const size_t close = rest.find(']'); close != std::string::npos) {
    rest.erase(close, 1);
  }
  const size_t comma = rest.find(',');
  const size_t semi = rest.find(';');
  int32_t first = 0, last = 0;
  bool ok = comma != std::string::npos && readint(rest.substr(0, comma), first) &&
            readint(rest.substr(comma + 1, semi == std::string::npos ? std::string::npos : semi - comma - 1), last);
  if (ok && (first == 0 || last == 0)) {
    if (a.error == 0) a.error = kErrNoIcon;
    ok = false;
  } else if (ok && std::abs(last - first) > kMostIconsApart) {
    if (a.error == 0) a.error = kErrIconsApart;
    ok = false;
  } else if (ok && semi != std::string::npos && !readoptions(rest.substr(semi + 1), a)) {
    if (a.error == 0) a.error = kErrBadSpec;
    ok = false;
  } else if (!ok && a.error == 0) {
    a.error = kErrBadSpec;
  }
  if (!ok) {
    defaultanimation(a);
    return a;
  }
  a.first = first;
  a.last = last;
  return a;
}

std::string workspecforkind(int32_t kind, const strxxx* title, bool noTitle) {
  std::string spec = kindspec(kind);
  const size_t slash = spec.find('/');
  if (slash == std::string::npos) return spec;
  if (noTitle) return spec.substr(slash);
  if (title != nullptr) return std::string(title->view()) + spec.substr(slash);
  return spec;
}

std::string workcounttext(int64_t count) {
  if (count == 0) return std::string(kCountDigits, ' ');
  std::string digits = std::to_string(count);
  if (digits.size() > kCountDigits) digits.resize(kCountDigits);
  return std::string(kCountDigits - digits.size(), ' ') + digits;
}

namespace {

// A message beginning with the bytes 1 and 2 (and more) keeps its window
// out of sight; the two bytes are not shown.
constexpr char kOutOfSightMark[] = "\x01\x02";

// Opens the window once the delay has passed (the state is unlocked).
void showifdue() {
  bool cancel = false, count = false, outOfSight = false;
  std::string text, title;
  int32_t most = 0, icon = 0;
  {
    std::lock_guard<std::mutex> g(sWorkLock);
    if (!sWork.shown || !sWork.waiting) return;
    if (nowtick() - sWork.created < static_cast<uint32_t>(sWork.animation.delay)) return;
    sWork.waiting = false;
    cancel = sWork.breakAllowed;
    count = sWork.hasCount;
    outOfSight = sWork.outOfSight;
    text = sWork.text;
    title = sWork.windowTitle;
    most = sWork.animation.progressMax;
    icon = sWork.animation.frameicon(sWork.frame);
  }
  openwindow(cancel, text, title, outOfSight);
  repaintwindow(text, count ? workcounttext(0) : std::string(), 0, most);
  showframe(icon);
}

}  // namespace

void workopen(uchar breakAllowed, int32_t messageNumber, const strxxx* text, const strxxx* title, uchar count) {
  const workanimation animation = workparsespec(textof(title));
  const str255 shownTitle(animation.title.c_str(), kCsetNative);
  std::string message = textof(text);
  const bool outOfSight = message.size() > 2 && message.compare(0, 2, kOutOfSightMark) == 0;
  if (outOfSight) message.erase(0, 2);
  {
    std::lock_guard<std::mutex> g(sWorkLock);
    sWork = workstate{};
    sWork.shown = true;
    sWork.message = messageNumber;
    sWork.breakAllowed = breakAllowed != 0;
    sWork.text = message;
    sWork.title = animation.title;
    sWork.animation = animation;
    sWork.hasCount = count != 0;
    sWork.created = nowtick();
    sWork.lastFrame = sWork.created;
    sWork.waiting = true;
    sWork.outOfSight = outOfSight;
    sWork.windowTitle = utf8of(title == nullptr ? nullptr : &shownTitle);
  }
  // A new working message forgets a break seen before it (the break test's
  // state is the main thread's).
  if (onMainThread()) cancdone = 0;
  closewindow();
  showifdue();
}

int32_t workcount(int32_t n, uchar add, uchar step) {
  showifdue();
  std::string message, shown;
  int32_t position = 0, most = 0, error = 0;
  {
    std::lock_guard<std::mutex> g(sWorkLock);
    if (!sWork.shown) return 0;
    sWork.progress += n;
    most = sWork.animation.progressMax;
    if (step != 0) sWork.position = std::min(sWork.position + 1, most);
    error = sWork.animation.error;
    position = sWork.position;
    message = sWork.text;
    if (!sWork.hasCount) {
      shown = std::string();
    } else {
      sWork.count = add != 0 ? sWork.count + n : n;
      const uint32_t now = nowtick();
      if (sWork.lastCountUpdate == 0 || now - sWork.lastCountUpdate >= kCountThrottle) {
        sWork.lastCountUpdate = now;
        sWork.countShown = workcounttext(sWork.count);
      }
      shown = sWork.countShown;
    }
  }
  repaintwindow(message, shown, position, most);
  return error;
}

void workinv() {
  showifdue();
  int32_t icon = 0;
  {
    std::lock_guard<std::mutex> g(sWorkLock);
    if (!sWork.shown) return;
    const int32_t frames = sWork.animation.frames();
    const uint32_t now = nowtick();
    if (frames == 0 || now - sWork.lastFrame < static_cast<uint32_t>(sWork.animation.interval)) return;
    sWork.lastFrame = now;
    sWork.frame = (sWork.frame + 1) % frames;
    icon = sWork.animation.frameicon(sWork.frame);
  }
  showframe(icon);
}

void worksetprogressrange(int32_t maximum) {
  std::lock_guard<std::mutex> g(sWorkLock);
  if (sWork.shown) sWork.animation.progressMax = std::max(0, maximum);
}

void workforceredraw() {
  std::lock_guard<std::mutex> g(sWorkLock);
  sWork.lastCountUpdate = 0;
}

namespace {

// Appends " (text i/n)" to the message, replacing what an earlier call
// appended; n 0 only takes the earlier suffix away (installed as the
// data engine's view of the working message).
void reorginfo(int32_t i, int32_t n, const strxxx& text) {
  showifdue();
  std::string message, shown;
  int32_t position = 0, most = 0;
  {
    std::lock_guard<std::mutex> g(sWorkLock);
    if (!sWork.shown) return;
    bool cut = false;
    if (sWork.savedLength >= 0) {
      sWork.text.resize(static_cast<size_t>(sWork.savedLength));
      sWork.savedLength = -1;
      cut = true;
    }
    if (n != 0) {
      sWork.savedLength = static_cast<int32_t>(sWork.text.size());
      sWork.text += " (" + std::string(text.view()) + " " + std::to_string(i) + "/" + std::to_string(n) + ")";
    } else if (!cut) {
      return;
    }
    message = sWork.text;
    shown = sWork.countShown;
    position = sWork.position;
    most = sWork.animation.progressMax;
  }
  repaintwindow(message, shown, position, most);
}
const bool kReorgShown = (setworkreorgview(&reorginfo), true);

}  // namespace

bool workcancfld() { return workwindow() != nullptr && sView.proc.cancel; }

workdisplay workdisplayed() {
  std::lock_guard<std::mutex> g(sWorkLock);
  workdisplay d;
  d.count = sWork.count;
  d.countShown = sWork.countShown;
  d.frame = sWork.frame;
  d.icon = sView.window != nullptr ? sView.proc.icon : 0;
  d.progress = sWork.position;
  d.progressMax = sWork.animation.progressMax;
  d.error = sWork.animation.error;
  d.hasCount = sWork.hasCount;
  d.visible = sWork.shown && !sWork.waiting;
  return d;
}

void worktext(const strxxx& text, const strxxx* title) {
  {
    std::lock_guard<std::mutex> g(sWorkLock);
    if (!sWork.shown) return;
    sWork.text = textof(&text);
    sWork.title = textof(title);
    sWork.windowTitle = utf8of(title);
  }
  showifdue();
  redrawwindow(textof(&text), utf8of(title));
}

bool workshown() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.shown;
}

void workshut() {
  {
    std::lock_guard<std::mutex> g(sWorkLock);
    sWork = workstate{};
  }
  if (onMainThread()) closewindow();
}

tqwnd* workwindow() { return tqwnd::isValid(sView.window) ? sView.window : nullptr; }

bool workcancelhilited() { return workwindow() != nullptr && sView.proc.hilited; }

bool workcancelrect(qrect& r) {
  if (workwindow() == nullptr || !sView.proc.cancel) return false;
  r = workwindowproc::cancelrect();
  return true;
}

int32_t workmessagenumber() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.shown ? sWork.message : 0;
}

std::string worktextshown() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.text;
}

std::string worktitleshown() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.title;
}

int64_t workprogress() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.progress;
}

bool workbreakallowed() {
  std::lock_guard<std::mutex> g(sWorkLock);
  return sWork.breakAllowed;
}
