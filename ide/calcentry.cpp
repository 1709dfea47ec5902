// The calculation entry: location and type, stored calculations shown and
// taken back, and the check when the field is left.

#include "ide/calcentry.h"

#include <new>

#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/value/fldval.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "engine/tqcfld.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"

namespace {

// The set typed calculations are tokenised in.
constexpr uchar kTextCset = kCsetPlatform;
// The result of leavingwraps() at which sendc lets the field go without checking its text.
constexpr int32_t kWrapsCancel = 25;

// Two locations are the same when library, sequence number, class and instance all agree; setcty
// clears the typed text when one of them differs.
bool samelocation(const locptype& a, const locptype& b) {
  return a.app == b.app && a.seqn == b.seqn && a.cls == b.cls && a.inst == b.inst;
}

// Converts text from cset to kTextCset through a fldval. The bytes are copied into the string
// while v and lock still live, and a length of 0 or less gives an empty string.
std::string textof(const handle& text, uchar cset) {
  fldval v;
  v.setchar(cset, text.data(), text.used(), 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kTextCset, p, n, lock, 0);
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n > 0 ? n : 0));
}

}  // namespace

tqfCalc::tqfCalc(FLDcreateStruct* create) : tqfEditNotationHelp(create) {}

tqfCalc::~tqfCalc() = default;

void tqfCalc::setcty(const locptype& loc, short calcType, int32_t maxLength) {
  if (!samelocation(loc, mHelpLoc) || calcType != mType) {
    mHelpLoc = loc;
    mType = calcType;
    mMax = maxLength;
    settext(std::string());
    setMaxChars(maxLength);
    setSelection(0, 0);
    return;
  }
  if (maxLength != mMax) {
    mMax = maxLength;
    setMaxChars(maxLength);
  }
}

void tqfCalc::setcalc(const uchar* data, int32_t length, short calcType) {
  if (mHelpLoc.app == nullptr) return;
  handle text;
  uchar cset = kTextCset;
  // Only a result of 0 replaces the text, so a calculation that cannot be untokenised leaves the
  // field as it was.
  if (dmcUntokcalc(mHelpLoc, calcType == kOwnType ? mType : calcType, data, length, text, cset) == 0)
    settext(textof(text, cset));
  text = qnil;
}

bool tqfCalc::getcalc(handle& tokens) const {
  tokens.alloc(0);
  if (mHelpLoc.app == nullptr) return false;
  const std::string& text = gettext();
  int32_t errstart = 0, errlen = 0;
  if (dmcTokcalc(mHelpLoc, mType, kTextCset, reinterpret_cast<const uchar*>(text.data()),
                 static_cast<int32_t>(text.size()), tokens, errstart, errlen) == 0)
    return true;
  tokens.alloc(0);
  return false;
}

int16_t tqfCalc::check() {
  const std::string text = gettext();
  handle tokens;
  int32_t errstart = 0, errlen = 0;
  int16_t err = dmcTokcalc(mHelpLoc, mType, kTextCset, reinterpret_cast<const uchar*>(text.data()),
                           static_cast<int32_t>(text.size()), tokens, errstart, errlen);
  if (err != 0) {
    // The end of the selection is the start plus the length: an error at 4 of length 3 selects
    // from 4 to 7.
    setSelection(errstart, errstart + errlen);
  } else if (tokens.used() > mMax) {
    // The limit is on the tokens, not on the characters typed: with a limit of 32000, 32000 bytes
    // pass and 32001 give this error. No range is selected for it.
    err = kErrTooLong;
  } else {
    // Shown again as the untokeniser writes it.
    handle normal;
    uchar cset = kTextCset;
    if (dmcUntokcalc(mHelpLoc, mType, tokens.data(), tokens.used(), normal, cset) == 0) settext(textof(normal, cset));
    normal = qnil;
  }
  tokens = qnil;
  return err;
}

void tqfCalc::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  // The base class goes first; when it has already supplied a replacement command, that one stands
  // and the text is not checked.
  tqfEditNotationHelp::sendc(code, key, replacement);
  if (code != kEvAfter || replacement != nullptr) return;
  if (nextWindIsList(tqfld::smCurField) || nextWindIsList(tqfld::smFocusField)) return;
  resetPopupList();
  if (mHelpLoc.app == nullptr) return;
  if (leavingwraps() == kWrapsCancel) return;
  if (const int16_t err = check(); err != 0) {
    str255 message;
    rstr(err, message);
    messText(err, message, 1);
    // The focus stays in the field.
    qkey k = key;
    // The key is copied because the command takes a pointer to one that it may change, while the
    // parameter is const.
    replacement = new (std::nothrow) tqcFld(0, this, &k, 0);
  }
}

intptr_t tqfCalc::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // The location is taken over directly, so unlike setcty this keeps the text, the type and the
  // limit.
  if (message == kStdMessage + kStdLocation && wParam != 0) mHelpLoc = *reinterpret_cast<const locptype*>(wParam);
  return tqfEditNotationHelp::WndProc(message, wParam, lParam);
}
