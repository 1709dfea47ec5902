// The standard error message, the yes/no question with its test hook, and
// the preferences object read from and saved to the configuration store.

#include "app/prefs.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/text/termtext.h"
#include "core/util/resources.h"
#include "library/fmtref.h"
#include "menus/messwind.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"

bool boxshown(short kind, const strxxx& title, const strxxx& text, uchar icon, uchar bell, bool& answer) {
  if (!OSdisplay()) return false;
  const bool chosen = messwind(kind, title, 0, &text, icon, bell, 0, nullptr);
  answer = kind != kMessOk && chosen;
  return true;
}

bool boxshown(short kind, const strxxx& title, const std::string& text, uchar icon, uchar bell, bool& answer) {
  const str255 shown(static_cast<short>(std::min<size_t>(text.size(), 255)), text.data(), kCsetNative);
  return boxshown(kind, title, shown, icon, bell, answer);
}

namespace {

constexpr int32_t kErrorText = 101;  // the last error's own text
constexpr int32_t kFirstString = 100, kLastString = 65535;
constexpr int32_t kNumberedMessage = 1499;  // "$": a number no string has
constexpr int32_t kMessageBase = 100000;

}  // namespace

void getmidsp(int32_t number, const strxxx* text, strxxx& out) {
  out.clear();
  if (text != nullptr && !text->empty()) {
    out.assign(*text);
    return;
  }
  if (number > kMessageBase) number -= kMessageBase;
  if (number == 0) return;
  // Message 101 is the last error's own text, which names what failed.
  if (number == kErrorText) {
    if (errstring.empty()) rstr(number, out);
    else out.set(errstring);
    return;
  }
  if (number >= kFirstString && number <= kLastString) {
    rstr(number, out);
    return;
  }
  rstr(kNumberedMessage, out);
  const std::string digits = std::to_string(number);
  out.insertstr(str255(digits.c_str(), kCsetNative));
}

void mess(short code, uchar beep) {
  str255 text;
  getmidsp(code, nullptr, text);
  mess(text, code, beep);
}

void mess(const strxxx& text, short code, uchar beep) {
  if (bool answer = false; boxshown(kMessOk, str255(), text, 0, beep, answer)) return;
  std::fprintf(stderr, "zemra: %s (%d)\n", ostext::macRomanToUtf8(text.chars(), text.len()).c_str(), code);
}

void messfile(short code, std::string_view path) {
  str255 text;
  rstr(code, text);
  if (std::string shown; OSdisplay() && ostext::utf8ToMacRoman(path, shown, '?')) {
    shown += ": ";
    shown += text.view();
    if (bool answer = false; boxshown(kMessOk, str255(), shown, 0, 0, answer)) return;
  }
  std::fprintf(stderr, "zemra: %.*s: %s (%d)\n", static_cast<int>(path.size()), path.data(),
               ostext::macRomanToUtf8(text.chars(), text.len()).c_str(), code);
}

void messfile(short code, const strxxx& path) { messfile(code, ostext::macRomanToUtf8(path.chars(), path.len())); }

int16_t savesettings() {
  const int16_t err = CFGsave();
  // A store without a file (its file could not be read, or not made) was
  // reported with the file when it opened. Its 1201 here would say the file
  // is missing, when it may well be there and only unreadable.
  if (err && !CFGpathName().empty()) messfile(err, CFGpathName());
  return err;
}

namespace {
// Set by start-up code or tests before any thread stack exists; read by the
// stack that holds the execution turn.
noyesanswer sAnswer = nullptr;
}  // namespace

void setnoyesanswer(noyesanswer answer) { sAnswer = answer; }

// The no/yes questions guard what cannot be undone (a revert, a delete):
// their box has No first and as its default, so Return keeps what is there.

bool asknoyes(int32_t message, uchar) {
  if (sAnswer) return sAnswer(message);
  str255 text;
  getmidsp(message, nullptr, text);
  if (bool yes = false; boxshown(kMessNoYes, str255(), text, 0, 0, yes)) return yes;
  std::fprintf(stderr, "zemra: %s (%d): no\n", ostext::macRomanToUtf8(text.chars(), text.len()).c_str(), message);
  return false;
}

bool asknoyestext(int32_t message, const strxxx& text, uchar icon) {
  if (sAnswer || text.empty()) return asknoyes(message, icon);
  if (bool yes = false; boxshown(kMessNoYes, str255(), text, icon, 0, yes)) return yes;
  std::fprintf(stderr, "zemra: %s: no\n", terminaltext(text).c_str());
  return false;
}

bool asknoyesbox(int32_t message, const strxxx& text, uchar icon, int32_t boxtext, bool& ticked) {
  ticked = false;
  if (sAnswer || !OSdisplay()) return asknoyestext(message, text, icon);
  str255 shown;
  getmidsp(message, &text, shown);
  return messwindbox(kMessNoYes, shown, icon, boxtext, ticked);
}

bool askmessage(short kind, const strxxx& title, const strxxx& text, std::FILE* out) {
  return askmessage(kind, title, std::string(text.view()), out);
}

bool askmessage(short kind, const strxxx& title, const std::string& text, std::FILE* out) {
  const std::string t = ostext::macRomanToUtf8(title.chars(), title.len());
  const std::string m = terminaltext(text);
  std::fprintf(out, "zemra: %s%s%s%s\n", t.c_str(), t.empty() ? "" : ": ", m.c_str(), kind != 0 ? ": no" : "");
  // Seen at once, in its order among the messages of the error stream.
  std::fflush(out);
  return false;
}

namespace {

// How this object treats an item of the catalogue.
enum prefrole : uchar {
  roleSaved,     // owned here: loaded and saved
  roleFlag,      // owned here, a flag: any value but 0 loads as 1
  roleLoadOnly,  // loaded, never written
  roleOther,     // kept by another part of the program: saved only when changed here
};

prefrole roleof(int32_t item) {
  switch (item) {
    case 1015:
    case 1024:
    case 1025:
    case 1026:
      return roleLoadOnly;
    case 1016:
    case 1032:
      return roleFlag;
    case 1017:
    case 1018:
    case 1019:
    case 1023:
    case 1037:
    case 1038:
      return roleOther;
    default:
      return roleSaved;
  }
}

// The bits of an item that this object reads and writes.
int32_t bitsof(int32_t item) {
  if (item == cfgPrefOptionFlags) return kPrefOptionBits;
  if (item == cfgPrefTips) return prefToolbarTips | prefWindowTips;
  return ~0;
}

}  // namespace

CFGzemraPrefs::CFGzemraPrefs() {
  for (int i = 0; i < CFGprefItemCount; ++i) mLongs[i] = CFGprefItems[i].defaultValue;
}

int CFGzemraPrefs::index(int32_t item) const {
  for (int i = 0; i < CFGprefItemCount; ++i)
    if (CFGprefItems[i].item == item) return i;
  return -1;
}

void CFGzemraPrefs::load() {
  for (int i = 0; i < CFGprefItemCount; ++i) {
    const CFGprefItem& it = CFGprefItems[i];
    mChanged[i] = false;
    if (it.capacity) {
      CFGgetConfigString(cfgPrefs, it.item, mTexts[i], str255());
      if (mTexts[i].len() > it.capacity) mTexts[i].setlen(it.capacity);
      continue;
    }
    CFGgetConfigLong(cfgPrefs, it.item, mLongs[i], it.hasDefault ? it.defaultValue : mLongs[i]);
    mLongs[i] &= bitsof(it.item);
    if (roleof(it.item) == roleFlag || roleof(it.item) == roleLoadOnly) mLongs[i] = mLongs[i] != 0;
  }
  fmtref::smAllowEditIfNotCheckedOut = static_cast<uchar>(getLong(cfgPrefEditNotCheckedOut));
}

int16_t CFGzemraPrefs::save() {
  store();
  return savesettings();
}

void CFGzemraPrefs::store() {
  for (int i = 0; i < CFGprefItemCount; ++i) {
    const CFGprefItem& it = CFGprefItems[i];
    const prefrole role = roleof(it.item);
    if (role == roleLoadOnly || (role == roleOther && !mChanged[i])) continue;
    if (it.capacity)
      CFGsetConfigString(cfgPrefs, it.item, mTexts[i]);
    else
      CFGsetConfigLong(cfgPrefs, it.item, mLongs[i] & bitsof(it.item));
  }
}

int32_t CFGzemraPrefs::getLong(int32_t item) const {
  const int i = index(item);
  return i >= 0 && !CFGprefItems[i].capacity ? mLongs[i] : 0;
}

void CFGzemraPrefs::getString(int32_t item, strxxx& out) const {
  const int i = index(item);
  if (i >= 0 && CFGprefItems[i].capacity)
    out = mTexts[i];
  else
    out.clear();
}

void CFGzemraPrefs::setLong(int32_t item, int32_t value) {
  const int i = index(item);
  if (i < 0 || CFGprefItems[i].capacity) return;
  mLongs[i] = value;
  mChanged[i] = true;
}

void CFGzemraPrefs::setString(int32_t item, const strxxx& value) {
  const int i = index(item);
  if (i < 0 || !CFGprefItems[i].capacity) return;
  mTexts[i] = value;
  if (mTexts[i].len() > CFGprefItems[i].capacity) mTexts[i].setlen(CFGprefItems[i].capacity);
  mChanged[i] = true;
}

void CFGzemraPrefs::setFlag(CFGprefFlag flag, bool on) {
  const int32_t now = getLong(cfgPrefOptionFlags);
  setLong(cfgPrefOptionFlags, on ? now | flag : now & ~flag);
}
