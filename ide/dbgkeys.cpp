// The debugger keys dialog and its key fields.

#include "ide/dbgkeys.h"

#include "core/util/resources.h"
#include "ide/dbgpane.h"
#include "ide/idedialog.h"
#include "ide/methedit.h"
#include "ide/methpanes.h"
#include "menus/menufmt.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "windows/ownwindow.h"

namespace {
// The dialog is laid out from these numbers: nine rows of 24 below a margin of 10 end at 226, so
// the buttons start at 232 and the window is 266 high. Another key needs the 9 changed here, in
// both arrays and in the loops.
constexpr int32_t kDocumentStyle = 0x100;
constexpr int32_t kWidth = 300, kRowHeight = 24, kKeyLeft = 170;
constexpr uint32_t kFieldBack = 0xFFFFFF, kFocusBack = 0xD6A35A, kDialogBack = 0xECECEC;
constexpr int32_t kButtonsTop = 10 + 9 * kRowHeight + 6, kButtonHeight = 24, kButtonWidth = 84;
constexpr int32_t kDialogHeight = kButtonsTop + kButtonHeight + 10;
// Indexed by kDefaults, kCancel and kOK, so the order must stay that of the enum.
constexpr int32_t kButtonTexts[3] = {22489, 18947, 18946};
// The labels: the debug menu's texts of the keys' commands, in their order.
constexpr int32_t kLabels[9] = {20101, 20106, 20102, 20103, 20104, 20111, 20112, 20107, 20108};
}  // namespace

// ---------------------------------------------------------------- a key field

tqfEditKey::tqfEditKey(const qkey& key, FLDcreateStruct* create, tqfDBeditKeys* dialog)
    : tqfld(create), mKey(key), mDialog(dialog) {}

// The field is redrawn because paint() takes its text from mKey.
void tqfEditKey::setkey(const qkey& k) {
  mKey = k;
  inval(nullptr);
}

// A key counts as none when it has neither a character nor shift, option or control. key() relies
// on the empty result to refuse such a key.
std::string tqfEditKey::getText(const qkey& key) {
  if (key.character == 0 && (key.flags & (qkey::kShift | qkey::kOption | qkey::kControl)) == 0) return std::string();
  str255 text;
  menufmt::qkeyToTextValue(key, text, false);
  return std::string(text.view());
}

// Tab, return, enter and escape go to the base class, so they can never be assigned as debugger
// keys here.
bool tqfEditKey::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return tqfld::key(hwnd, msg, k, mayRunMethods);
  switch (k->getvchar()) {
    case vkTab: case vkReturn: case vkEnter: case vkEscape:
      return tqfld::key(hwnd, msg, k, mayRunMethods);
    case vkBackspace: case vkClear:
      setkey(qkey{});
      return true;
    default:
      break;
  }
  // The conversion works on a copy, leaving the caller's key as typed. The converted form is the
  // one compared with other keys and stored.
  qkey menukey = *k;
  convformenu(menukey);
  // A refused key rings the bell and leaves the old one in place. It still counts as handled, so
  // it goes no further.
  if (getText(menukey).empty() || (mDialog && mDialog->findKey(this, menukey))) {
    bellp();
    return true;
  }
  setkey(menukey);
  return true;
}

bool tqfEditKey::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const qrect r = idedialog::client(hwnd);
  theme::fill(ps->dc, r, hasfocus() ? kFocusBack : kFieldBack);
  dlgdraw::text(ps->dc, r.left + 4, r.top + 3, getText(mKey));
  return true;
}

// ---------------------------------------------------------------- the dialog

tqfDBeditKeys::tqfDBeditKeys(tqfDebug* pane) : tqwfld(kKind), mPane(pane) {
  setWind(new tqwnd(this, windowplace(0, kWidth, kDialogHeight, kWidth, kDialogHeight), kDocumentStyle, 0));
  setupInWindow();
  // Row n starts at 10 + 24n: the last field, number 108, spans 202 to 222 and clears the buttons
  // at 232.
  for (int n = 0; n < 9; ++n) {
    const int16_t top = static_cast<int16_t>(10 + n * kRowHeight);
    FLDcreateStruct c = panerecord(this, kFirstKeyField + n,
                                   qrect{top, kKeyLeft, static_cast<int16_t>(top + kRowHeight - 4), kWidth - 10}, 0);
    mFields[n] = new tqfEditKey(pane->keyat(n), &c, this);
    const bool made = mFields[n]->setup(&c);
    (void)made;
  }
  mWnd->tofront(1, 1);
}

tqfDBeditKeys::~tqfDBeditKeys() { deleteownwindow(this); }

void tqfDBeditKeys::windowWillClose() {
  // However it closes, the pane takes its stored keys again.
  if (mPane) mPane->loadKeys(false);
  tqwfld::windowWillClose();
}

// Just the character and the three modifiers are compared; other flags are ignored. A field
// without a character matches nothing, so several fields may be empty at once.
bool tqfDBeditKeys::findKey(const tqfEditKey* field, const qkey& key) const {
  const uint16_t mods = qkey::kShift | qkey::kOption | qkey::kControl;
  for (tqfEditKey* f : mFields)
    if (f && f != field && f->getkey().character == key.character && (f->getkey().flags & mods) == (key.flags & mods) &&
        f->getkey().character != 0)
      return true;
  return mPane != nullptr && mPane->findKey(key);
}

void tqfDBeditKeys::defaults() {
  if (!mPane) return;
  // The defaults go through the pane first and are then copied to the fields, replacing unsaved
  // edits. They aren't saved here, so cancel still brings the stored keys back.
  mPane->loadKeys(true);
  for (int n = 0; n < 9; ++n)
    if (mFields[n]) mFields[n]->setkey(mPane->keyat(n));
}

void tqfDBeditKeys::ok() {
  if (mPane) {
    for (int n = 0; n < 9; ++n)
      if (mFields[n]) mPane->setkey(n, mFields[n]->getkey());
    // Saving must come before wClose, since closing makes the pane load its stored keys again and
    // would drop the new ones.
    mPane->saveKeys();
  }
  wClose(0, 0);
}

bool tqfDBeditKeys::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  theme::fill(ps->dc, idedialog::client(hwnd), kDialogBack);
  for (int n = 0; n < 9; ++n) {
    str255 label;
    rstr(kLabels[n], label);
    // The 13 is the field's top of 10 plus the 3 by which a field insets its own text, keeping
    // label and key level.
    dlgdraw::text(ps->dc, 10, 13 + n * kRowHeight, std::string(label.view()));
  }
  for (int32_t b = kDefaults; b <= kOK; ++b) {
    str255 text;
    rstr(kButtonTexts[b], text);
    dlgdraw::button(ps->dc, buttonrect(b), std::string(text.view()), b == kOK);
  }
  return true;
}

qrect tqfDBeditKeys::buttonrect(int32_t which) {
  // Defaults sits at the left margin and the others are counted from the right: cancel starts at
  // 290 - 2 * 90 + 6 = 116, OK at 290 - 90 + 6 = 206. paint() and mouse() both use this, so
  // drawing and hit areas agree.
  const int32_t left = which == kDefaults ? 10 : kWidth - 10 - (kOK - which + 1) * (kButtonWidth + 6) + 6;
  return qrect{static_cast<int16_t>(kButtonsTop), static_cast<int16_t>(left),
               static_cast<int16_t>(kButtonsTop + kButtonHeight - 1), static_cast<int16_t>(left + kButtonWidth - 1)};
}

bool tqfDBeditKeys::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  // Buttons act on release. A release outside them is handled too, without effect.
  if (msg == kWMlButtonUp && point) {
    if (dlgdraw::inside(buttonrect(kDefaults), point->h, point->v)) defaults();
    else if (dlgdraw::inside(buttonrect(kCancel), point->h, point->v)) wClose(0, 0);
    else if (dlgdraw::inside(buttonrect(kOK), point->h, point->v)) ok();
    return true;
  }
  return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

tqfDBeditKeys* tqfDBeditKeys::find() { return findwindowfield<tqfDBeditKeys>(); }

int16_t gEditDebuggerKeys(tqfMethodEditor* editor) {
  if (editor == nullptr || editor->debugpane() == nullptr) {
    bellp();
    return 0;
  }
  // One dialog at a time: closing the open one drops its unsaved keys and reloads the pane, so the
  // new fields start from the stored keys.
  if (tqfDBeditKeys* open = tqfDBeditKeys::find()) open->wClose(0, 0);
  new tqfDBeditKeys(editor->debugpane());
  return 0;
}
