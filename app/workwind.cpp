// The state of the working message, kept apart from the shell's other state
// because every layer opens, advances and closes it through the service.

#include "app/workwind.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

#include "app/bmpmanager.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "fields/tqfeditmul.h"
#include "fields/tqfpush.h"
#include "fields/tqfsmall.h"
#include "platform/fonts.h"
#include "platform/gdicolor.h"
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

// The resources' layout: the window, the message field right of the
// picture's column and the progress area under it.
constexpr qrect kResWindow{0, 0, 53, 269};
constexpr qrect kResMessage{9, 28, 58, 260};
constexpr qrect kResProgress{62, 28, 73, 260};
constexpr int16_t kResStatic = 2020, kResStub = 2099;
constexpr int32_t kResCancel = 2919;
// The window: widened by this on every side, then this much taller; set
// this far above the working area's bottom.
constexpr int32_t kWiden = 6, kExtraHeight = 4, kProgressHeight = 30, kNoProgressHeight = 6, kAboveBottom = 20;
// Its width right of the message: the margin (one more for the large
// pictures), the Cancel and count column, and two more without a title.
constexpr int32_t kRightMargin = 17, kRightMarginLarge = 18, kColumnWidth = 92, kColumnWidthLarge = 91;
constexpr int32_t kNoTitleWidth = 2;
// The message field as placed: its top and height, how far its left edge
// moves right (more for the large pictures) and its right edge.
constexpr int32_t kMessageTop = 9, kMessageHeight = 50, kMessageShift = 11, kMessageShiftLarge = 46,
                  kMessageWiden = 6;
// The Cancel button and the count in the column right of the message.
constexpr int32_t kColumnGap = 9, kCancelWidth = 79, kCountWidth = 80;
constexpr int32_t kCancelTopWithCount = 36, kCancelBottomWithCount = 60, kCancelTop = 22, kCancelBottom = 44;
constexpr int32_t kCountTopWithCancel = 11, kCountBottomWithCancel = 31, kCountTop = 23, kCountBottom = 41;
constexpr int kCountFontSlot = 3;
// The progress area moves down this much (more with both Cancel and count,
// or without a title).
constexpr int32_t kProgressDrop = 5, kProgressDropMore = 8;
// The animation's picture at the top left, larger for 32 and 48 pixel
// icons.
constexpr int32_t kPictureEdge = 8, kPictureEnd = 28, kPictureEndLarge = 60;
constexpr int32_t kPicSize32 = 2, kPicSize48 = 3;
constexpr int32_t kCentred = 2;
// Out of sight: a message that asks for it opens its window here.
constexpr int32_t kOutOfSight = -2000;
// The progress bar inside its area.
constexpr uint32_t kBarColour = 0x3C78D8, kBarTrack = 0xC8C8C8;
constexpr int32_t kBarInset = 2;
// The style word bit of a resource whose window becomes a sheet.
constexpr uint32_t kResStyleModal = 0x400000, kResStyleSheet = 0x8;
// The line break "//" becomes in a message.
constexpr uchar kLineBreak = 13;
// The window field reaches this far beyond the content on every side.
constexpr int32_t kFieldBeyond = 1;

tqfWorkmess* sOpen = nullptr;

// The progress area: the area's colour and, with a maximum, the bar.
class workprogressarea final : public tqfld {
 public:
  explicit workprogressarea(FLDcreateStruct* c) : tqfld(c) {}
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override {
    if (ps == nullptr || ps->dc == nullptr) return true;
    qrect client;
    WNDgetClientRect(hwnd, &client);
    theme::fill(ps->dc, client, GDIresolveColor(tqfWorkmess::kAreaColour));
    if (maximum <= 0) return true;
    const qrect track{client.top + kBarInset, client.left + kBarInset, client.bottom - kBarInset,
                      client.right - kBarInset};
    theme::fill(ps->dc, track, kBarTrack);
    const int64_t span = track.right - track.left + 1;
    const auto filled = static_cast<int32_t>(span * std::clamp(position, 0, maximum) / maximum);
    if (filled > 0) theme::fill(ps->dc, qrect{track.top, track.left, track.bottom, track.left + filled - 1}, kBarColour);
    return true;
  }
  int32_t position = 0, maximum = 0;
};

// The message over as many lines as its area holds: a line break where
// the text has one, else where the next word no longer fits.
class workmessagearea final : public tqfStatic {
 public:
  explicit workmessagearea(FLDcreateStruct* c) : tqfStatic(c) {}
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override {
    if (ps == nullptr || ps->dc == nullptr) return true;
    qrect client;
    WNDgetClientRect(hwnd, &client);
    theme::fill(ps->dc, client, GDIresolveColor(tqfWorkmess::kAreaColour));
    str255 text;
    getData(text);
    if (text.cset() != kCsetPlatform) text.convcset(kCsetPlatform);
    const int32_t step = dlgdraw::lineheight();
    int32_t top = client.top;
    for (const std::string& line : workmessagelines(std::string(text.view()), client.right - client.left + 1)) {
      if (top + step - 1 > client.bottom) break;
      dlgdraw::text(ps->dc, client.left, top, line);
      top += step;
    }
    return true;
  }
};

}  // namespace

std::vector<std::string> workmessagelines(const std::string& text, int32_t width) {
  std::vector<std::string> lines;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = text.find(static_cast<char>(kLineBreak), at);
    const std::string paragraph = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    for (std::string& line : dlgdraw::wraplines(paragraph, width)) lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

WNDresourceControl tqfWorkmess::windowresource(int32_t n) {
  assert(n == kResPlain || n == kResTitle || n == kResSheet || n == kResTitleSheet);
  WNDresourceControl window;
  window.bounds = kResWindow;
  window.style = kResStyleModal | (n == kResSheet || n == kResTitleSheet ? kResStyleSheet : 0);
  if (n == kResTitle || n == kResTitleSheet) window.title = " ";
  const auto control = [&](int32_t id, int16_t type, const qrect& r) {
    WNDresourceControl c;
    c.id = id;
    c.type = type;
    c.bounds = r;
    window.children.push_back(c);
  };
  control(kFieldMessage, kResStatic, kResMessage);
  control(kFieldProgress, kResStub, kResProgress);
  return window;
}

tqfWorkmess::tqfWorkmess(const options& o) : tqwfld(kKind) {
  if (sOpen != nullptr) sOpen->wClose(1, 1);
  const int32_t size = o.icon != 0 ? gGetBmpSize(static_cast<uint32_t>(o.icon)) : 0;
  mIcon = o.icon;
  mLarge = size == kPicSize32 || size == kPicSize48;
  const int32_t end = mLarge ? kPictureEndLarge : kPictureEnd;
  mPicture = qrect{kPictureEdge, kPictureEdge, end, end};
  mProgressMax = o.progressMax;
  // Opened over a window that took sheets, the working message is a sheet
  // of the top window that takes them now (none: a window of its own).
  tqwnd* parent = o.sheet ? sheettaker() : nullptr;
  const bool titled = !o.title.empty();
  mResource = titled ? (o.sheet ? kResTitleSheet : kResTitle) : (o.sheet ? kResSheet : kResPlain);
  place(o, parent != nullptr);
  sOpen = this;
  if (parent != nullptr && tqwnd::isValid(mWnd)) mWnd->setSheetDrawerParent(parent);
}

void tqfWorkmess::place(const options& o, bool sheet) {
  const std::vector<uint8_t> bytes = WNDwriteResource(windowresource(mResource), 0, 0);
  uchar ok = 0;
  WNDresource resource(bytes.data(), bytes.size(), ok);
  assert(ok);
  const bool titled = !o.title.empty();
  const bool column = o.cancel || o.count;
  // The window's size from the resource's rectangle and the message's.
  const int32_t h = (kResWindow.bottom - kResWindow.top + 1 + 2 * kWiden) +
                    (mProgressMax > 0 ? kProgressHeight : 0) + kExtraHeight;
  const int32_t width = kResMessage.right + (mLarge ? kRightMarginLarge : kRightMargin) +
                        (column ? (mLarge ? kColumnWidthLarge : kColumnWidth) : 0) + (titled ? 0 : kNoTitleWidth);
  const int32_t height = h + (mProgressMax > 0 ? 0 : kNoProgressHeight);
  qrect work;
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &work);
  const int32_t top = work.bottom - h - kAboveBottom;
  const qrect r{top, work.left, top + height - 1, work.left + width - 1};
  const int32_t kind = sheet ? tqwnd::kKindSheet : tqwnd::kKindModal | (titled ? tqwnd::kStyleMovable : 0);
  auto* w = new tqwnd(this, r, kind, 0);
  w->gnum = kKind;
  if (titled) w->settitle(o.title);
  if (o.outOfSight) w->window()->move(kOutOfSight, kOutOfSight);
  else w->centreWindow();
  setWind(w);
  if (!setupInWindow()) return;
  WNDsetWindowPos(frameHwnd(), nullptr, -kFieldBeyond, -kFieldBeyond, width + 2 * kFieldBeyond,
                  height + 2 * kFieldBeyond, kSWPnoZOrder);
  setBackgroundFill(0, dlgdraw::kBackground, dlgdraw::kBackground);
  resource.loadFields(this, hwnd());
  // The message right of the picture's column.
  qrect message = kResMessage;
  message.top = kMessageTop;
  message.bottom = kMessageTop + kMessageHeight - 1;
  message.left += mLarge ? kMessageShiftLarge : kMessageShift;
  message.right += kMessageWiden;
  makemessage(message, o.message);
  if (o.cancel) makecancel(message, o.count);
  if (o.count) makecount(message, o.cancel);
  qrect area = kResProgress;
  if (column) area.right = message.right + kColumnGap + kCountWidth - 1;
  const int32_t drop = (o.cancel && o.count) || !titled ? kProgressDropMore : kProgressDrop;
  area.top += drop;
  area.bottom += drop;
  makeprogress(area);
}

FLDcreateStruct tqfWorkmess::columnfield(int32_t number, const qrect& message, int32_t top, int32_t bottom,
                                         int32_t width) {
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = lastchild();
  c.fieldnumber = number;
  const int32_t left = message.right + kColumnGap;
  c.rect = qrect{top, left, bottom, left + width - 1};
  c.style = kWSvisible;
  return c;
}

void tqfWorkmess::makecancel(const qrect& message, bool count) {
  FLDcreateStruct c = count ? columnfield(kFieldCancel, message, kCancelTopWithCount, kCancelBottomWithCount, kCancelWidth)
                            : columnfield(kFieldCancel, message, kCancelTop, kCancelBottom, kCancelWidth);
  auto* push = new tqfPush(&c);
  if (!push->setup(&c)) return;
  str255 caption;
  rstr(kResCancel, caption);
  push->setlabel(std::string(caption.view()));
}

void tqfWorkmess::makecount(const qrect& message, bool cancel) {
  FLDcreateStruct c = cancel ? columnfield(kFieldCount, message, kCountTopWithCancel, kCountBottomWithCancel, kCountWidth)
                             : columnfield(kFieldCount, message, kCountTop, kCountBottom, kCountWidth);
  auto* count = new tqfEditMul(&c);
  GDItextSpecStruct spec = count->textspec();
  spec.font = xFONTstandardFont(kCountFontSlot);
  spec.justification = kJstCentre;
  count->setTextSpec(spec);
  count->setReadOnly(true);
  count->setBackgroundFill(0, kAreaColour, kAreaColour);
  count->setup(&c);
}

void tqfWorkmess::makemessage(const qrect& message, const std::string& text) {
  // The resource's static text takes the field that lays the message out.
  tqfld* stub = child(kFieldMessage);
  FLDcreateStruct c = stub != nullptr ? FLDcreateStruct(this, stub) : FLDcreateStruct();
  c.parent = this;
  c.fieldnumber = kFieldMessage;
  c.rect = message;
  c.style = kWSvisible;
  auto* area = new workmessagearea(&c);
  area->setup(&c);
  area->setBackgroundFill(0, kAreaColour, kAreaColour);
  delete stub;
  setmessage(text);
}

void tqfWorkmess::makeprogress(const qrect& area) {
  // The resource's area takes the field that draws the bar.
  tqfld* stub = child(kFieldProgress);
  FLDcreateStruct c = stub != nullptr ? FLDcreateStruct(this, stub) : FLDcreateStruct();
  c.parent = this;
  c.fieldnumber = kFieldProgress;
  c.rect = area;
  c.style = kWSvisible;
  auto* bar = new workprogressarea(&c);
  bar->maximum = mProgressMax;
  bar->setup(&c);
  delete stub;
}

tqfWorkmess::~tqfWorkmess() {
  if (sOpen == this) sOpen = nullptr;
  if (tqwnd::isValid(mWnd)) {
    tqwnd* w = mWnd;
    mWnd = nullptr;
    w->wfld = nullptr;
    delete w;
  }
}

tqfWorkmess* tqfWorkmess::open() { return sOpen; }

void tqfWorkmess::windowWillClose() {
  if (sOpen == this) sOpen = nullptr;
}

void tqfWorkmess::windowDeleted() {
  mWnd = nullptr;
  delete this;
}

void tqfWorkmess::setmessage(const std::string& text) {
  tqfld* m = child(kFieldMessage);
  if (m == nullptr) return;
  str255 shown(text.c_str(), kCsetNative);
  shown.replaceDoubleSlashWithNewLine();
  str255 now;
  m->getData(now);
  if (now.view() == shown.view()) return;
  m->setData(shown, 0);
  m->inval(nullptr);
}

tqwnd* tqfWorkmess::sheettaker() {
  tqwnd* top = tqwnd::topWindow();
  return tqwnd::isValid(top) && (top->linkFlags & tqwnd::kLinkWantsSheets) ? top : nullptr;
}

void tqfWorkmess::setcount(const std::string& shown) {
  auto* count = dynamic_cast<tqfEditMul*>(child(kFieldCount));
  if (count == nullptr || count->gettext() == shown) return;
  count->settext(shown);
  count->inval(nullptr);
}

void tqfWorkmess::setprogress(int32_t position, int32_t maximum) {
  mPosition = position;
  mProgressMax = maximum;
  auto* bar = dynamic_cast<workprogressarea*>(child(kFieldProgress));
  if (bar == nullptr || (bar->position == position && bar->maximum == maximum)) return;
  bar->position = position;
  bar->maximum = maximum;
  bar->inval(nullptr);
}

void tqfWorkmess::setframe(int32_t icon) {
  mIcon = icon;
  const int32_t size = icon != 0 ? gGetBmpSize(static_cast<uint32_t>(icon)) : 0;
  mLarge = size == kPicSize32 || size == kPicSize48;
  const int32_t end = mLarge ? kPictureEndLarge : kPictureEnd;
  mPicture = qrect{kPictureEdge, kPictureEdge, end, end};
  if (haswindow()) WNDinvalidateRect(hwnd(), &mPicture);
}

void tqfWorkmess::hilitecancel() {
  mHilited = true;
  if (auto* push = dynamic_cast<tqfPush*>(child(kFieldCancel))) push->setpressed(1);
}

bool tqfWorkmess::cancelrect(qrect& r) const {
  tqfld* push = const_cast<tqfWorkmess*>(this)->child(kFieldCancel);
  if (push == nullptr || !push->haswindow()) return false;
  WNDgetWindowRect(push->hwnd(), &r);
  qpoint tl{static_cast<int16_t>(r.top), static_cast<int16_t>(r.left)};
  qpoint br{static_cast<int16_t>(r.bottom), static_cast<int16_t>(r.right)};
  WNDmapWindowPoint(nullptr, hwnd(), &tl);
  WNDmapWindowPoint(nullptr, hwnd(), &br);
  r = qrect{tl.v, tl.h, br.v, br.h};
  return true;
}

bool tqfWorkmess::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  tqwfld::paint(hwnd, ps);
  if (ps != nullptr && ps->dc != nullptr && mIcon != 0)
    GDIdrawManagedIcon(ps->dc, mIcon, mPicture, 0, false, kCentred, kCentred, nullptr);
  return true;
}

namespace {

// The front window's default button is no default while a working message
// is up (main thread only, as the buttons are).
std::optional<defaultButtonController> sDefaultButton;

void closewindow() {
  tqfWorkmess* w = tqfWorkmess::open();
  if (w == nullptr) return;
  setworkcancel(nullptr, qrect{});
  if (!w->wClose(1, 1) && tqfld::isValid(w)) delete w;
}

void hilitecancel() {
  if (tqfWorkmess* w = tqfWorkmess::open()) w->hilitecancel();
}

// Shows the message (in the program's character set, as the dialogs draw
// it) in a window of its own, centred, in front; the title is UTF-8.
void openwindow(bool cancel, bool count, const std::string& text, const std::string& title, bool outOfSight,
                int32_t progressMax, int32_t icon, bool sheet) {
  closewindow();
  if (!onMainThread() || !OSvideo()) return;
  WND_init();
  tqfWorkmess::options o;
  o.cancel = cancel;
  o.count = count;
  o.outOfSight = outOfSight;
  o.message = text;
  o.title = title;
  o.progressMax = progressMax;
  o.icon = icon;
  o.sheet = sheet;
  auto* w = new tqfWorkmess(o);
  tqwnd* window = w->getwnd();
  if (!tqwnd::isValid(window)) return;
  window->tofront(1, 1);
  qrect button;
  if (w->cancelrect(button)) setworkcancel(window, button, hilitecancel);
  wndevents::updateWindows();
}

void redrawwindow(const std::string& text, const std::string& title) {
  tqfWorkmess* w = tqfWorkmess::open();
  if (w == nullptr || !onMainThread()) return;
  w->setmessage(text);
  if (tqwnd* window = w->getwnd(); tqwnd::isValid(window) && window->gettitle() != title) window->settitle(title);
}

// The count, the progress and the message as the state has them now.
void repaintwindow(const std::string& message, const std::string& count, int32_t progress, int32_t progressMax) {
  tqfWorkmess* w = tqfWorkmess::open();
  if (w == nullptr || !onMainThread()) return;
  w->setmessage(message);
  w->setcount(count);
  w->setprogress(progress, progressMax);
}

// The frame the window draws now.
void showframe(int32_t icon) {
  tqfWorkmess* w = tqfWorkmess::open();
  if (w == nullptr || !onMainThread()) return;
  w->setframe(icon);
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
  bool sheet = false;       // the top window took sheets when it opened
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
  bool cancel = false, count = false, outOfSight = false, sheet = false;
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
    sheet = sWork.sheet;
    text = sWork.text;
    title = sWork.windowTitle;
    most = sWork.animation.progressMax;
    icon = sWork.animation.frameicon(sWork.frame);
  }
  openwindow(cancel, count, text, title, outOfSight, most, icon, sheet);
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
  const bool sheet = onMainThread() && tqfWorkmess::sheettaker() != nullptr;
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
    sWork.sheet = sheet;
    sWork.windowTitle = utf8of(title == nullptr ? nullptr : &shownTitle);
  }
  // A new working message forgets a break seen before it (the break test's
  // state is the main thread's).
  if (onMainThread()) {
    cancdone = 0;
    sDefaultButton.reset();
    sDefaultButton.emplace();
  }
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

bool workcancfld() {
  qrect r;
  return workcancelrect(r);
}

workdisplay workdisplayed() {
  std::lock_guard<std::mutex> g(sWorkLock);
  workdisplay d;
  d.count = sWork.count;
  d.countShown = sWork.countShown;
  d.frame = sWork.frame;
  d.icon = tqfWorkmess::open() != nullptr ? tqfWorkmess::open()->icon() : 0;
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
  if (!onMainThread()) return;
  closewindow();
  sDefaultButton.reset();
}

tqwnd* workwindow() {
  tqfWorkmess* w = tqfWorkmess::open();
  return w != nullptr && tqwnd::isValid(w->getwnd()) ? w->getwnd() : nullptr;
}

bool workcancelhilited() { return workwindow() != nullptr && tqfWorkmess::open()->cancelhilited(); }

bool workcancelrect(qrect& r) { return workwindow() != nullptr && tqfWorkmess::open()->cancelrect(r); }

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
