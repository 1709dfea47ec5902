// The push buttons: their looks, their enter-data rules and what they make
// of the after-click step of a click.

#include "fields/tqfpush.h"

#include <new>

#include "engine/tqcfld.h"
#include "fields/tqwfld.h"
#include "platform/tqwnd.h"

namespace {

// The field events a button's click leads to.
constexpr int32_t kEvPress = 110;
constexpr int32_t kEvClick = 5;
constexpr int32_t kEvAfterClick = 116;
constexpr int32_t kEvOK = 24;
constexpr int32_t kEvCancel = 25;
constexpr int32_t kEvStandardCommand = 115;

void replace(tqcmd*& replacement, int32_t code, tqfld* field, const qkey& key, int32_t value) {
  qkey k = key;
  replacement = new (std::nothrow) tqcFld(code, field, &k, value);
}

}  // namespace

tqfPush::tqfPush(FLDcreateStruct* create) : tqfld(kKind, create) {}

void tqfPush::setDefaultButton(uchar on, uchar) { mIsDefault = on ? 1 : 0; }

void tqfPush::hilite(uchar on) {
  if ((mHilited != 0) == (on != 0)) return;
  mHilited = on ? 1 : 0;
  if (!on) return;
  // Headless there is no display to hold the pressed look on for: the
  // press is counted and the button is released again at once.
  ++mFlashes;
  mHilited = 0;
}

void tqfPush::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement != nullptr || isReadOnly()) return;
  if (code == kEvPress && !isPicker()) {
    hilite(1);
    replace(replacement, kEvClick, this, key, 0);
    return;
  }
  if (code != kEvAfterClick) return;
  tqwfld* const container = getWrfmtField();
  const int32_t role = container ? container->hasButton(this) : 0;
  if (role == 1) replace(replacement, kEvOK, nullptr, key, 0);
  else if (role == 2) replace(replacement, kEvCancel, nullptr, key, 0);
}

tqfUpush::tqfUpush(FLDcreateStruct* create, int32_t mode, uint32_t rules)
    : tqfPush(create), mMode(mode),
      mRules(rules & (kNeedsCurrentRecord | kActiveOutsideEnterData | kActiveInEnterData)) {}

void tqfUpush::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && code == kEvAfterClick && !isReadOnly() && mMode > 0 && !isPicker()) {
    if (mMode == kModeOK) replace(replacement, kEvOK, this, key, 0);
    else if (mMode == kModeCancel) replace(replacement, kEvCancel, this, key, 0);
    else replace(replacement, kEvStandardCommand, this, key, mMode + kCommandBase);
  }
  tqfPush::sendc(code, key, replacement);
}

void tqfUpush::udVisChanged() {
  if (state(2) & kState2Design) return;
  tqwfld* const container = getWrfmtField();
  // A mode never set counts as no enter-data mode.
  int32_t edmode = container ? container->getedmode() : 0;
  if (edmode < 0) edmode = 0;
  bool readOnly = udReadOnly();
  if (!readOnly) {
    if (mMode == kModeOK || mMode == kModeCancel) {
      readOnly = edmode == 0;
    } else if ((mRules & kNeedsCurrentRecord) && !(container && container->getcurrec())) {
      readOnly = true;
    } else if (edmode == 0) {
      readOnly = !(mRules & kActiveOutsideEnterData);
    } else if (edmode == 1) {
      readOnly = !(mRules & kActiveInEnterData);
    } else {
      readOnly = true;
    }
  }
  setReadOnly(readOnly);
  if (container == nullptr) return;
  if (readOnly || udInvisible()) {
    if (const int32_t role = container->hasButton(this)) container->setButton(nullptr, static_cast<uint32_t>(role));
    return;
  }
  if (mMode == kModeOK && container->getButton(1) == nullptr) {
    container->setButton(this, 1);
    tqwnd* const w = container->getwnd();
    if (tqwnd::isValid(w) && w == tqwnd::topWindow()) container->setButton(this, 3);
  } else if (mMode == kModeCancel && container->getButton(2) == nullptr) {
    container->setButton(this, 2);
  }
}
