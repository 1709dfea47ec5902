// The icon editor's dialogs: the page name, the icon id and the page
// resize, their fields, and what accepting each does to the editor.

#include "ide/iconeditdlg.h"

#include <algorithm>
#include <cstdlib>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "icons/iconstore.h"
#include "ide/iconedit.h"
#include "ide/iconeditpanes.h"
#include "ide/idedialog.h"
#include "platform/dlgdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kMargin = 10, kRowStep = 26, kLabelWidth = 90, kEntryHeight = 20;
constexpr int32_t kResNewPage = 14367, kResRenamePage = 14368, kResFirstPage = 14361, kResFindIcon = 14569,
                  kResIconId = 14474;
constexpr int32_t kMsgCursorIds = 14564, kMsgIdInUse = 14567, kMsgNoSuchId = 14568, kMsgShrinks = 14395,
                  kMsgResize = 14396;
constexpr int32_t kPresets[][2] = {{320, 200}, {640, 480}, {800, 600}, {1024, 768}};
// The entry fields' backgrounds: editable, and read-only.
constexpr uint32_t kEditable = 0xFFFFFF, kReadOnly = dlgdraw::kBackground;

void refuse(int32_t message) {
  bellp();
  str255 text;
  rstr(message, text);
  okText(message, text);
}

}  // namespace

// --- what the dialogs share ---

tqfIconDialog::tqfIconDialog(int32_t kind, tqfZemraPicEditor* editor, int32_t width, int32_t height, int32_t title)
    : tqwfld(kind), mEditor(editor) {
  qrect r{120, 200, 120 + height - 1, 200 + width - 1};
  if (editor && tqwnd::isValid(editor->getwnd())) {
    qrect at;
    editor->getwnd()->getwrect(at);
    const int32_t top = (at.top + at.bottom - height) / 2, left = (at.left + at.right - width) / 2;
    r = qrect{top, left, top + height - 1, left + width - 1};
  }
  setWind(new tqwnd(this, r, kWindowStyle, 0));
  getwnd()->settitle(idedialog::text(title));
  if (setupInWindow()) setBackgroundFill(0, 0, dlgdraw::kBackground);
}

tqfIconDialog::~tqfIconDialog() { deleteownwindow(this); }

bool tqfIconDialog::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  theme::fill(ps->dc, idedialog::client(hwnd), dlgdraw::kBackground);
  for (const auto& [r, text] : mLabels) dlgdraw::text(ps->dc, r.left, r.top, text);
  return true;
}

tqfExpentry* tqfIconDialog::entry(int32_t number, const qrect& r, const std::string& text) {
  FLDcreateStruct c = idedialog::child(this, number, tqfEdit::kKind, r, 1);
  auto* e = new tqfExpentry(&c);
  e->show(text);
  return static_cast<tqfExpentry*>(idedialog::place(e, c));
}

void tqfIconDialog::label(const qrect& r, const std::string& text) { mLabels.emplace_back(r, text); }

void tqfIconDialog::buttons() { idedialog::okcancel(this, kOK, kCancel); }

bool tqfIconDialog::integer(tqfExpentry* field, int32_t& value) {
  if (!field) return false;
  const std::string& t = field->gettext();
  if (t.empty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  value = std::atoi(t.c_str());
  return true;
}

bool tqfIconDialog::fieldevent(tqfld* field, int32_t what, int32_t) {
  if (field == nullptr) return true;
  if (what == kClick && field->fieldnumber() == kOK) {
    if (accept()) idedialog::closesoon(this);
  } else if ((what == kClick && field->fieldnumber() == kCancel) || what == kClose) {
    idedialog::closesoon(this);
  }
  return true;
}

// --- the page name ---

tqfPageName::tqfPageName(tqfZemraPicEditor* editor, bool isNew, int32_t mode)
    : tqfIconDialog(mode == kViewFree ? kKindFree : kKindIcons, editor, 300, mode == kViewFree ? 160 : 104,
                    isNew ? kResNewPage : kResRenamePage),
      mNew(isNew),
      mMode(mode) {
  if (!haswindow()) return;
  std::string shown = idedialog::text(kResFirstPage);
  if (!isNew && editor && editor->pagelist()) {
    const int32_t line = editor->pagelist()->current();
    if (line >= 1) shown = editor->pagelist()->lines()[static_cast<size_t>(line - 1)].first;
  }
  label(qrect{kMargin + 3, kMargin, kMargin + kEntryHeight, kMargin + kLabelWidth}, "Name");
  mName = entry(3, qrect{kMargin, kMargin + kLabelWidth, kMargin + kEntryHeight, 300 - kMargin}, shown);
  if (mode == kViewFree) {
    const std::string size = std::to_string(kDefaultSize);
    label(qrect{kMargin + kRowStep + 3, kMargin, kMargin + kRowStep + kEntryHeight, kMargin + kLabelWidth}, "Width");
    mWidth = entry(4, qrect{kMargin + kRowStep, kMargin + kLabelWidth, kMargin + kRowStep + kEntryHeight, 200}, size);
    label(qrect{kMargin + 2 * kRowStep + 3, kMargin, kMargin + 2 * kRowStep + kEntryHeight, kMargin + kLabelWidth}, "Height");
    mHeight = entry(5, qrect{kMargin + 2 * kRowStep, kMargin + kLabelWidth, kMargin + 2 * kRowStep + kEntryHeight, 200}, size);
  }
  buttons();
  getwnd()->tofront(1, 1);
}

bool tqfPageName::accept() {
  if (!mEditor || !mName) return true;
  const std::string name = mName->gettext();
  if (mNew || !mEditor->pagelist()) {
    int32_t width = 0, height = 0;
    if (mMode == kViewFree) {
      // Not a number: the default; at most the largest free-size page.
      if (!integer(mWidth, width)) width = kDefaultSize;
      if (!integer(mHeight, height)) height = kDefaultSize;
      width = std::min(width, kLargestFreePage);
      height = std::min(height, kLargestFreePage);
    }
    mEditor->createNewPage(name, mMode, width, height);
    return true;
  }
  const int32_t line = mEditor->pagelist()->current();
  if (line >= 1) mEditor->renamePage(mEditor->pagelist()->lines()[static_cast<size_t>(line - 1)].second, name);
  return true;
}

// --- the icon id ---

tqfSetIconID::tqfSetIconID(tqfZemraPicEditor* editor, int32_t id, bool setIdMode)
    : tqfIconDialog(kKind, editor, 260, 104, setIdMode ? kResIconId : kResFindIcon), mShown(id), mSet(setIdMode) {
  if (!haswindow()) return;
  label(qrect{kMargin + 3, kMargin, kMargin + kEntryHeight, kMargin + kLabelWidth}, idedialog::text(kResIconId));
  mId = entry(3, qrect{kMargin, kMargin + kLabelWidth, kMargin + kEntryHeight, 260 - kMargin}, std::to_string(id));
  buttons();
  getwnd()->tofront(1, 1);
}

bool tqfSetIconID::accept() {
  mRefused = 0;
  int32_t id = 0;
  if (!mEditor || !integer(mId, id) || id == mShown) return true;
  if (id < kFirstCursorId && mEditor->pagemode() == kViewCursor) {
    mRefused = kMsgCursorIds;
  } else if (mEditor->validateIconID(id)) {
    if (!mSet) {
      mEditor->findAndSetIcon(id);
      return true;
    }
    mRefused = kMsgIdInUse;
  } else {
    if (mSet) {
      mEditor->setNewIconID(id);
      return true;
    }
    mRefused = kMsgNoSuchId;
  }
  refuse(mRefused);
  return false;
}

// --- the page resize ---

tqfResizePage::tqfResizePage(tqfZemraPicEditor* editor, int32_t oldWidth, int32_t oldHeight)
    : tqfIconDialog(kKind, editor, 340, 250, 1028), mOldWidth(oldWidth), mOldHeight(oldHeight) {
  if (!haswindow()) return;
  static const char* const kPresetNames[] = {"320 x 200", "640 x 480", "800 x 600", "1024 x 768", "Custom"};
  for (int32_t i = 0; i < 5; i++) {
    const int32_t top = kMargin + i * kRowStep;
    FLDcreateStruct c = idedialog::child(this, kFirstPreset + i, tqfRadio::kKind,
                                         qrect{top, kMargin, top + kEntryHeight, kMargin + 120});
    auto* r = new tqfExpradio(&c);
    r->setlabel(kPresetNames[i]);
    mRadios.push_back(static_cast<tqfExpradio*>(idedialog::place(r, c)));
  }
  label(qrect{kMargin + 3, 150, kMargin + kEntryHeight, 200}, "Width");
  mWidthEntry = entry(kWidthField, qrect{kMargin, 200, kMargin + kEntryHeight, 330}, std::to_string(mWidth));
  label(qrect{kMargin + kRowStep + 3, 150, kMargin + kRowStep + kEntryHeight, 200}, "Height");
  mHeightEntry = entry(kHeightField, qrect{kMargin + kRowStep, 200, kMargin + kRowStep + kEntryHeight, 330},
                       std::to_string(mHeight));
  for (int32_t n : {kScale, kProportions}) {
    const int32_t top = kMargin + (n == kScale ? 2 : 3) * kRowStep;
    FLDcreateStruct c = idedialog::child(this, n, tqfCheck::kKind, qrect{top, 150, top + kEntryHeight, 330});
    auto* b = new tqfExpcheck(&c);
    b->setlabel(n == kScale ? "Scale the picture" : "Keep proportions");
    (n == kScale ? mScale : mKeep) = static_cast<tqfExpcheck*>(idedialog::place(b, c));
  }
  if (!mRadios.empty() && mRadios[0]) mRadios[0]->check(1);
  if (mScale) mScale->check(1);
  if (mKeep) mKeep->check(1);
  buttons();
  editable();
  getwnd()->tofront(1, 1);
}

void tqfResizePage::editable() {
  // Sizes and the check boxes take input only for a custom size.
  for (tqfExpentry* e : {mWidthEntry, mHeightEntry}) {
    if (!e) continue;
    e->setBackgroundFill(0, 0, mCustom ? kEditable : kReadOnly);
    e->setReadOnly(!mCustom);
    e->inval(nullptr);
  }
  if (mScale) mScale->setReadOnly(!mCustom);
  if (mKeep) mKeep->setReadOnly(!mCustom || !mScaleOn);
}

void tqfResizePage::entered(int32_t field, const std::string& text) {
  tqfExpentry* e = field == kWidthField ? mWidthEntry : mHeightEntry;
  int32_t value = 0;
  const bool valid = !text.empty() && text.size() < 10 &&
                     std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (valid) value = std::atoi(text.c_str());
  if (!valid) {
    // A wrong number: the last valid value comes back.
    if (e) e->show(std::to_string(field == kWidthField ? mWidth : mHeight));
    return;
  }
  (field == kWidthField ? mWidth : mHeight) = value;
  if (mProportions && mOldWidth > 0 && mOldHeight > 0) {
    if (field == kWidthField) {
      mHeight = static_cast<int32_t>(static_cast<double>(mWidth) / mOldWidth * mOldHeight);
      if (mHeightEntry) mHeightEntry->show(std::to_string(mHeight));
    } else {
      mWidth = static_cast<int32_t>(static_cast<double>(mHeight) / mOldHeight * mOldWidth);
      if (mWidthEntry) mWidthEntry->show(std::to_string(mWidth));
    }
  }
}

void tqfResizePage::choose(int32_t button) {
  const bool was = mCustom;
  mCustom = button == kCustom;
  if (!mCustom && button >= kFirstPreset && button < kCustom) {
    mWidth = kPresets[button - kFirstPreset][0];
    mHeight = kPresets[button - kFirstPreset][1];
    if (mWidthEntry) mWidthEntry->show(std::to_string(mWidth));
    if (mHeightEntry) mHeightEntry->show(std::to_string(mHeight));
  }
  if (was != mCustom) editable();
}

void tqfResizePage::setscale(bool on) {
  mScaleOn = on;
  editable();
}

void tqfResizePage::setproportions(bool on) { mProportions = on; }

bool tqfResizePage::fieldevent(tqfld* field, int32_t what, int32_t line) {
  if (field == nullptr) return true;
  const int32_t n = field->fieldnumber();
  if (what == kData && (n == kWidthField || n == kHeightField)) {
    entered(n, static_cast<tqfExpentry*>(field)->gettext());
    return true;
  }
  if (what == kClick) {
    if (n == kScale && mScale) setscale(mScale->isChecked());
    if (n == kProportions && mKeep) setproportions(mKeep->isChecked());
    if (n >= kFirstPreset && n <= kCustom) choose(n);
  }
  return tqfIconDialog::fieldevent(field, what, line);
}

bool tqfResizePage::accept() {
  const bool shrinks = mOldWidth > mWidth || mOldHeight > mHeight;
  const bool scaling = mCustom && mScaleOn;
  // A page that shrinks without scaling loses what lies outside.
  if (shrinks && !scaling && !noyesWithIcon(kMsgShrinks, 0)) return false;
  if (noyesWithIcon(kMsgResize, 0) && mEditor) mEditor->resizePage(mWidth, mHeight, scaling);
  return true;
}
