// The field-name entry: showing a reference's name, reading a typed name
// back as a reference, and checking the name when the field is left.

#include "ide/fldname.h"

#include <new>

#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "engine/calc/names.h"
#include "engine/tqcfld.h"

namespace {

constexpr int32_t kEvLeaving = 4;

std::string stripped(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

char separatorchar() { return static_cast<char>(sepch != 0 ? sepch : '.'); }

// Blanks after the first separator (all of them when there is none) as
// underscores; false when there was none to change.
bool underscored(std::string& text) {
  const size_t sep = text.find(separatorchar());
  bool changed = false;
  for (size_t i = sep == std::string::npos ? 0 : sep + 1; i < text.size(); ++i)
    if (text[i] == ' ') {
      text[i] = '_';
      changed = true;
    }
  return changed;
}

}  // namespace

tqfFldname::tqfFldname(FLDcreateStruct* create) : tqfEdit(create) { setMaxChars(kMostChars); }

void tqfFldname::setfldname(const locptype& loc, fldfnxn& ref, uchar option) {
  mLoc = loc;
  mOption = option;
  std::string text;
  if (ref.irefset() || ref.xn > 0) {
    str255 name;
    dmcGetname(ref, 1, name);
    text.assign(name.view());
  } else if (option != 0 && ref.fn > 0) {
    text = std::to_string(ref.fn);
  }
  mShown = text;
  settext(text);
}

bool tqfFldname::lookup(const std::string& text, fldfnxn& ref) const {
  ref = fldfnxn();
  if (mOption != 0 && text.size() == 1 && text[0] >= '1' && text[0] <= '8') {
    ref.set(mLoc, kFnHash, static_cast<int16_t>(kDigitBase + (text[0] - '0')));
    return true;
  }
  return tqclientnames::findsimplename(mLoc, str255(text.c_str(), kCsetPlatform), ref, 0, 0);
}

bool tqfFldname::getfldname(fldfnxn& ref) const {
  ref = fldfnxn();
  if (mLoc.app == nullptr) return false;
  const std::string& text = gettext();
  if (text.empty()) return true;
  if (lookup(text, ref)) return true;
  ref = fldfnxn();
  return false;
}

bool tqfFldname::onlymatch(const std::string& text, fldfnxn& ref) const {
  fldfnxn next;
  int32_t count = 0;
  const str255 pattern(text.c_str(), kCsetPlatform);
  while (count < 2 && tqclientnames::nextsimplename(mLoc, pattern, next, 0)) {
    ref = next;
    ++count;
  }
  if (count == 1) return true;
  ref = fldfnxn();
  return false;
}

bool tqfFldname::check(const std::string& text) {
  if (stripped(text).empty()) {
    mShown.clear();
    settext(std::string());
    return true;
  }
  fldfnxn ref;
  std::string tried = text;
  const bool hasseparator = text.find(separatorchar()) != std::string::npos;
  bool found = lookup(tried, ref);
  if (!found && underscored(tried)) found = lookup(tried, ref);
  if (!found && !hasseparator) found = onlymatch(stripped(text), ref);
  if (!found) {
    str255 t;
    rstr(kMsgNotFound, t);
    okText(kMsgNotFound, t);
    return false;
  }
  // The name in its own spelling.
  setfldname(mLoc, ref, mOption);
  return true;
}

bool tqfFldname::entered() { return true; }

void tqfFldname::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  tqfEdit::sendc(code, key, replacement);
  if (code != kEvLeaving || replacement != nullptr || mLoc.app == nullptr || gettext() == mShown) return;
  if (!check(gettext()) || !entered()) {
    // The focus stays in the field.
    qkey k = key;
    replacement = new (std::nothrow) tqcFld(0, this, &k, 0);
  }
}
