// The standard error message, the yes/no question with its test hook, and
// the preferences object read from and saved to the configuration store.

#include "app/prefs.h"

#include <cstdio>
#include <string>

#include "core/util/resources.h"
#include "platform/ostext.h"

void mess(short code, uchar beep) {
  (void)beep;
  str255 text;
  rstr(code, text);
  std::fprintf(stderr, "zemra: %s (%d)\n", ostext::macRomanToUtf8(text.chars(), text.len()).c_str(), code);
}

namespace {
// Set by start-up code or tests before any thread stack exists; read by the
// stack that holds the execution turn.
noyesanswer sAnswer = nullptr;
}  // namespace

void setnoyesanswer(noyesanswer answer) { sAnswer = answer; }

bool asknoyes(int32_t message, uchar) {
  if (sAnswer) return sAnswer(message);
  str255 text;
  rstr(message, text);
  std::fprintf(stderr, "zemra: %s (%d): no\n", ostext::macRomanToUtf8(text.chars(), text.len()).c_str(), message);
  return false;
}

bool askmessage(short kind, const strxxx& title, const strxxx& text) {
  const std::string t = ostext::macRomanToUtf8(title.chars(), title.len());
  const std::string m = ostext::macRomanToUtf8(text.chars(), text.len());
  std::fprintf(stderr, "zemra: %s%s%s%s\n", t.c_str(), t.empty() ? "" : ": ", m.c_str(), kind != 0 ? ": no" : "");
  return false;
}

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
    if (it.capacity) {
      CFGgetConfigString(cfgPrefs, it.item, mTexts[i], str255());
      if (mTexts[i].len() > it.capacity) mTexts[i].setlen(it.capacity);
    } else {
      CFGgetConfigLong(cfgPrefs, it.item, mLongs[i], it.hasDefault ? it.defaultValue : mLongs[i]);
    }
  }
}

int16_t CFGzemraPrefs::save() {
  for (int i = 0; i < CFGprefItemCount; ++i) {
    const CFGprefItem& it = CFGprefItems[i];
    if (it.capacity)
      CFGsetConfigString(cfgPrefs, it.item, mTexts[i]);
    else
      CFGsetConfigLong(cfgPrefs, it.item, mLongs[i]);
  }
  const int16_t err = CFGsave();
  if (err) mess(err, 1);
  return err;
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
  if (i >= 0 && !CFGprefItems[i].capacity) mLongs[i] = value;
}

void CFGzemraPrefs::setString(int32_t item, const strxxx& value) {
  const int i = index(item);
  if (i < 0 || !CFGprefItems[i].capacity) return;
  mTexts[i] = value;
  if (mTexts[i].len() > CFGprefItems[i].capacity) mTexts[i].setlen(CFGprefItems[i].capacity);
}
