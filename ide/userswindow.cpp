// The users and passwords window: opening it for the master only, its
// entries, and writing the passwords that changed into the library.

#include "ide/userswindow.h"

#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "ide/idedialog.h"
#include "library/appfile.h"
#include "platform/dlgdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kMargin = idedialog::kButtonMargin, kRowStep = 26, kLabelWidth = 90, kEntryWidth = 160,
                  kEntryHeight = 20;
constexpr int32_t kWidth = 2 * kMargin + kLabelWidth + kEntryWidth;
constexpr int32_t kHeight = 3 * kMargin + (tqfModuser::kUsers + 1) * kRowStep + idedialog::kButtonHeight;
constexpr int32_t kMsgNotMaster = 301, kResUser = 302, kResPassword = 303, kResMaster = 305, kResTitle = 25110;
// What a user with a password shows (a stored password is only a hash):
// characters no one types, shown as stars like any other.
const std::string kKeptPassword(8, '\x01');

std::vector<tqfModuser*>& openwindows() {
  static std::vector<tqfModuser*> all;
  return all;
}

}  // namespace

tqfModuser* tqfModuser::of(const tqappfile* library) {
  for (tqfModuser* w : openwindows())
    if (w->mLibrary == library) return w;
  return nullptr;
}

bool tqfModuser::open(tqappfile* library, uchar quiet) {
  if (!tqappfile::isvalid(library)) return false;
  if (tqfModuser* open = of(library)) {
    if (tqwnd* w = open->getwnd(); tqwnd::isValid(w)) w->tofront(1, 1);
    return true;
  }
  if (library->getcuruser() != 0) {
    if (!quiet) {
      str255 text;
      rstr(kMsgNotMaster, text);
      idedialog::message(kMsgNotMaster, text);
    }
    return false;
  }
  auto* window = new tqfModuser(library);
  if (window->haswindow()) return true;
  delete window;
  return false;
}

tqfModuser::tqfModuser(tqappfile* library) : tqwfld(kKind), mLibrary(library) {
  openwindows().push_back(this);
  setWind(new tqwnd(this, qrect{120, 200, 120 + kHeight - 1, 200 + kWidth - 1}, kWindowStyle, 0));
  str255 name;
  library->getappname(name, 0);
  std::string title = idedialog::text(kResTitle);
  if (const size_t dollar = title.find('$'); dollar != std::string::npos)
    title.replace(dollar, 1, idedialog::platform(name));
  getwnd()->settitle(title);
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  for (int32_t n = 0; n < kUsers; n++) {
    const int32_t top = kMargin + (n + 1) * kRowStep;
    FLDcreateStruct c = idedialog::child(this, kFirstEntry + n, tqfEdit::kKind,
                                         qrect{top, kMargin + kLabelWidth, top + kEntryHeight, kWidth - kMargin}, 1);
    auto* e = new tqfExpentry(&c);
    e->setpasswordchar('*');
    e->setMaxChars(kMostChars);
    e->setuppercase(1);
    uchar isset = 0;
    str15 ignored;
    library->getuname(static_cast<short>(n), ignored, &isset);
    e->show(isset ? kKeptPassword : std::string());
    mEntries[static_cast<size_t>(n)] = static_cast<tqfExpentry*>(idedialog::place(e, c));
  }
  idedialog::okcancel(this, kOK, kCancel);
  getwnd()->centreWindow();
  getwnd()->tofront(1, 1);
}

tqfModuser::~tqfModuser() {
  std::erase(openwindows(), this);
  deleteownwindow(this);
}

void tqfModuser::accept() {
  if (!tqappfile::isvalid(mLibrary)) return;
  for (int32_t n = 0; n < kUsers; n++) {
    tqfExpentry* e = mEntries[static_cast<size_t>(n)];
    if (e == nullptr || !tqfld::isValid(e)) continue;
    std::string typed = e->gettext();
    if (typed == kKeptPassword) continue;
    // What was typed beside the placeholder is the new password.
    std::erase(typed, '\x01');
    uchar isset = 0;
    str15 ignored;
    mLibrary->getuname(static_cast<short>(n), ignored, &isset);
    if (typed.empty() && !isset) continue;
    str255 password(typed.c_str(), kCsetPlatform);
    password.convcase(1);
    mLibrary->setuname(static_cast<short>(n), password);
  }
}

bool tqfModuser::fieldevent(tqfld* field, int32_t what, int32_t) {
  if (field == nullptr) return true;
  if (what == kClick && field->fieldnumber() == kOK) {
    accept();
    idedialog::closesoon(this);
  } else if ((what == kClick && field->fieldnumber() == kCancel) || what == kClose) {
    idedialog::closesoon(this);
  }
  return true;
}

bool tqfModuser::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  theme::fill(ps->dc, idedialog::client(hwnd), dlgdraw::kBackground);
  // The headings, then each user's name beside its entry.
  dlgdraw::text(ps->dc, kMargin, kMargin + 3, idedialog::text(kResUser));
  dlgdraw::text(ps->dc, kMargin + kLabelWidth, kMargin + 3, idedialog::text(kResPassword));
  for (int32_t n = 0; n < kUsers; n++)
    dlgdraw::text(ps->dc, kMargin, kMargin + (n + 1) * kRowStep + 3,
                  n == 0 ? idedialog::text(kResMaster) : std::to_string(n));
  return true;
}
