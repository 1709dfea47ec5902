// The working message dialog: the style table, splitting a parameter text
// into its values and making it again, the checks of the icons, and the
// test of the working message.

#include "ide/workdialog.h"

#include <algorithm>
#include <cstdlib>

#include "core/iface/appsvc.h"
#include "ide/tqffmtref.h"
#include "core/util/resources.h"
#include "platform/dlgdraw.h"
#include "platform/tqwnd.h"
#include "platform/userbreak.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kResStyles = 2900, kResCustom = 2919, kResTestTitle = 2940;
constexpr int16_t kErrNoIcon = 2915, kErrIconsApart = 2916, kErrNoComma = 2917, kErrBracket = 2918;
constexpr int32_t kDefaultFirstNumber = 50;
constexpr int32_t kTestTicks = 20;
constexpr qrect kPlace{200, 300, 379, 719};

void tell(int16_t message) {
  str255 text;
  rstr(message, text);
  okText(message, text);
}

int32_t toint(const std::string& s) { return static_cast<int32_t>(std::strtol(s.c_str(), nullptr, 10)); }

}  // namespace

tqfWorkDialog::tqfWorkDialog(strxxx* caller, uchar* accepted, tqappfile* library)
    : tqwfld(kKind), mCaller(caller), mAccepted(accepted), mLibrary(library) {
  if (mAccepted) *mAccepted = 0;
  auto* w = new tqwnd(this, kPlace, 0, 0);
  setWind(w);
  w->settitle(resourcetext(kResTestTitle));
  FLDcreateStruct c;
  c.port = w->window();
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{0, 0, kPlace.bottom - kPlace.top, kPlace.right - kPlace.left};
  setup(&c);
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  loadDefaults(true);
}

// The dialog made its window: it goes with the dialog.
tqfWorkDialog::~tqfWorkDialog() { deleteownwindow(this); }

int32_t tqfWorkDialog::styleEntries() {
  const std::string table = resourcetext(kResStyles);
  const int32_t n = toint(table.substr(0, table.find(',')));
  return n <= 0 ? 1 : n;
}

bool tqfWorkDialog::loadStyle(int32_t n, str255& out) {
  const std::string table = resourcetext(kResStyles);
  const std::string key = std::to_string(n) + ":";
  for (size_t at = table.find(','); at != std::string::npos; at = table.find(',', at + 1)) {
    if (table.compare(at + 1, key.size(), key) != 0) continue;
    const int32_t res = toint(table.substr(at + 1 + key.size()));
    if (res != 0) {
      rstr(res, out);
      if (!out.empty()) return true;
    }
    break;
  }
  if (n != 1) loadStyle(1, out);
  return false;
}

void tqfWorkDialog::loadThemes() {
  mStyles.clear();
  str255 style;
  for (int32_t n = 1; n <= styleEntries() && loadStyle(n, style); ++n) {
    const std::string s(style.view());
    mStyles.push_back(s.substr(0, s.find(';')));
  }
  mCustom = mCaller != nullptr && !mCaller->empty();
  if (mCustom) mStyles.insert(mStyles.begin(), resourcetext(kResCustom));
  mCurrentStyle = 1;
}

void tqfWorkDialog::loadDefaults(bool reloadStyles) {
  if (reloadStyles) loadThemes();
  if (mCustom && mCurrentStyle == 1) {
    setupfields(*mCaller);
    return;
  }
  str255 style;
  loadStyle(mCurrentStyle - (mCustom ? 1 : 0), style);
  const std::string s(style.view());
  const size_t semi = s.find(';');
  setupfields(str255(semi == std::string::npos ? "" : s.substr(semi + 1).c_str(), kCsetNative));
}

bool tqfWorkDialog::validicons(int32_t a, int32_t b) {
  if (a == 0 || b == 0) {
    tell(kErrNoIcon);
    return false;
  }
  if (std::abs(a - b) > kMostIconDistance) {
    tell(kErrIconsApart);
    return false;
  }
  return true;
}

bool tqfWorkDialog::setupfields(const strxxx& given) {
  if (given.empty()) return false;
  if (getparmpos(given) == 0) {
    mMessage.assign(given);
    mIcon1 = kFirstDefaultIcon;
    mIcon2 = kSecondDefaultIcon;
    mNumbers[0] = kDefaultFirstNumber;
    mNumbers[1] = 0;
    return true;
  }
  std::string s(given.view());
  const size_t slash = s.rfind('/');
  mMessage.assign(str255(s.substr(0, slash).c_str(), kCsetNative));
  s = s.substr(slash + 1);
  if (s.find('[') != std::string::npos) {
    tell(kErrBracket);
  } else if (const size_t close = s.find(']'); close != std::string::npos) {
    s.erase(close, 1);
  }
  const size_t comma = s.find(',');
  if (comma == std::string::npos) {
    tell(kErrNoComma);
    return false;
  }
  const int32_t first = toint(s.substr(0, comma));
  s = s.substr(comma + 1);
  size_t semi = s.find(';');
  const int32_t second = toint(s.substr(0, semi));
  s = semi == std::string::npos ? std::string() : s.substr(semi + 1);
  if ((semi = s.find(';')) != std::string::npos) {
    mNumbers[0] = toint(s.substr(0, semi));
    s = s.substr(semi + 1);
    if (!s.empty()) {
      const size_t next = s.find(';');
      mNumbers[1] = std::max(0, toint(s.substr(0, next)));
      if (next != std::string::npos) mNumbers[2] = toint(s.substr(next + 1));
    }
  } else if (!s.empty()) {
    mNumbers[0] = toint(s);
    if (mNumbers[0] <= 0) mNumbers[0] = 1;
  }
  if (!validicons(first, second)) return false;
  mIcon1 = first;
  mIcon2 = second;
  return true;
}

str255 tqfWorkDialog::parametertext() const {
  std::string t = std::string(mMessage.view()) + "/" + std::to_string(mIcon1) + "," + std::to_string(mIcon2) + ";" +
                  std::to_string(mNumbers[0]) + ";" + std::to_string(mNumbers[1]) + ";" + std::to_string(mNumbers[2]);
  return str255(t.c_str(), kCsetNative);
}

void tqfWorkDialog::setMessage(const strxxx& t) { mMessage.assign(t); }

void tqfWorkDialog::setNumber(int which, const strxxx& t) {
  if (which >= 0 && which < 3) mNumbers[which] = toint(std::string(t.view()));
}

void tqfWorkDialog::chooseStyle(int32_t line) {
  if (line < 1 || line > static_cast<int32_t>(mStyles.size())) return;
  mCurrentStyle = line;
  loadDefaults(false);
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
}

void tqfWorkDialog::pickIcon(int which, int32_t id) { (which == 0 ? mIcon1 : mIcon2) = id; }

bool tqfWorkDialog::ok() {
  if (!validicons(mIcon1, mIcon2)) return false;
  if (mAccepted) *mAccepted = 1;
  if (mCaller) mCaller->assign(parametertext());
  return true;
}

bool tqfWorkDialog::test() {
  if (!validicons(mIcon1, mIcon2)) return false;
  str255 shown = parametertext();
  str255 title;
  rstr(kResTestTitle, title);
  workwind(nullptr, 1, 1, 0, &shown, 0, 0, &title);
  for (int32_t round = 0; !timedesc(1, kTestTicks, 0); ++round) {
    workmess(shown, nullptr);
    if (round < mNumbers[1]) workinc(1, 1, 1);
  }
  workclose();
  return true;
}

bool tqfWorkDialog::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  constexpr int32_t kLeft = 12, kValue = 120, kRow = 24;
  const std::string rows[][2] = {{"Message", platformtext(mMessage)},
                                 {"Icons", std::to_string(mIcon1) + ", " + std::to_string(mIcon2)},
                                 {"Numbers", std::to_string(mNumbers[0]) + "; " + std::to_string(mNumbers[1]) +
                                                 "; " + std::to_string(mNumbers[2])},
                                 {"Style", mCurrentStyle >= 1 && mCurrentStyle <= static_cast<int32_t>(mStyles.size())
                                               ? mStyles[static_cast<size_t>(mCurrentStyle - 1)]
                                               : std::string()}};
  for (int k = 0; k < 4; ++k) {
    dlgdraw::text(ps->dc, kLeft, 12 + k * kRow, rows[k][0]);
    dlgdraw::text(ps->dc, kValue, 12 + k * kRow, rows[k][1]);
  }
  dlgdraw::button(ps->dc, qrect{140, 220, 163, 300}, "Test", false);
  dlgdraw::button(ps->dc, qrect{140, 320, 163, 400}, "OK", true);
  return true;
}
