// Key presses: a qkey made from a key message or the modifier state and
// reduced to a menu shortcut, and qRecordKey's stored form and its named text.

#include "core/util/keys.h"

#include <cstdio>
#include <cstring>

#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/text/unicode.h"
#include "core/util/resources.h"

const short sMenuIDS[18] = {-1, 122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 114, 1, 0};

namespace {

// Modifier bits of a key message of the window layer.
constexpr int32_t kMsgCommand = 0x100;
constexpr int32_t kMsgShift = 0x200;
constexpr int32_t kMsgOption = 0x800;
constexpr int32_t kMsgControl = 0x1000;

// The control character a key message carries for a function key.
constexpr uchar kFunctionKeyCh = 16;
// Physical key code of the escape key (character 27 from any other key is clear).
constexpr int32_t kEscapeKeyCode = 53;

// One character from one character set to another; unchanged when there is
// no conversion between them.
uchar convch(uchar ch, uchar from, uchar to) {
  uchar* out;
  int32_t outlen;
  tempbuf buf;
  csetclass::convcset(from, &ch, 1, to, out, outlen, buf, 1);
  return ch;
}

uint16_t modifierflags(uchar shift, uchar option, uchar control) {
  return static_cast<uint16_t>((shift ? qkey::kShift : 0) | (option ? qkey::kOption : 0) |
                               (control ? qkey::kControl : 0));
}

// The virtual key a control character of a key message stands for.
vchar controlcharkey(uchar ch, int32_t keycode) {
  switch (ch) {
    case 1: return vkHome;
    case 3: return vkEnter;
    case 4: return vkEnd;
    case 5: return vkHelp;
    case 8: return vkBackspace;
    case 9: return vkTab;
    case 11: return vkPageUp;
    case 12: return vkPageDown;
    case 13: return vkReturn;
    case kFunctionKeyCh:
      for (int k = 1; k <= 17; ++k)
        if (sMenuIDS[k] == keycode) return static_cast<vchar>(k);
      return vkNone;
    case 27: return keycode == kEscapeKeyCode ? vkEscape : vkClear;
    case 28: return vkLeft;
    case 29: return vkRight;
    case 30: return vkUp;
    case 31: return vkDown;
    case 127: return vkDelete;
    default: return vkNone;
  }
}

// True when name is a non-empty resource text equal to s, case ignored.
bool matchesname(int32_t res, const strxxx& s) {
  str255 name;
  rstr(res, name);
  return !name.empty() && name.compare(s, 1) == 0;
}

// The UTF-8 text of a record as one character of set 1; false when malformed.
bool decodeutf8(const uchar* b, uchar& ch) {
  ch = 0;
  const int32_t n = b[0];
  if (n < 1 || n > qRecordKey::kUtf8Bytes) return false;
  int16_t err = 0;
  const int32_t got = CHRunicode::encodedCharactersToChar(1, b + 2, n, &ch, 1, &err);
  return err == 0 && got == 1;
}

}  // namespace

qkey makekey(uchar ch, uchar shift, uchar option, uchar control) {
  qkey k;
  k.character = ch;
  k.flags = static_cast<uint16_t>(qkey::kPlatform | modifierflags(shift, option, control));
  return k;
}

qkey makekey(vchar vk, uchar shift, uchar option, uchar control) {
  qkey k;
  k.character = vk;
  k.flags = static_cast<uint16_t>(qkey::kVirtual | modifierflags(shift, option, control));
  return k;
}

qkey makekey() { return makekey(vkNone, isshift(), isoption(), iscontrol()); }

void uppc(qkey& key) {
  if (key.flags & qkey::kPlatform) key.character = uppc(key.character, kCsetPlatform);
}

void convMessageToQkey(uchar ch, int32_t keycode, int32_t modifiers, qkey& key) {
  uint16_t flags = 0;
  uchar character = 0;
  if (ch < 32 || ch == 127) {
    if (modifiers & kMsgControl) {
      // With the control key held only control-tab is a key.
      if (ch == 9 && !(modifiers & kMsgOption)) {
        character = vkTab;
        flags = qkey::kVirtual | qkey::kControl;
      }
    } else if (const vchar vk = controlcharkey(ch, keycode); vk != vkNone) {
      character = vk;
      flags = qkey::kVirtual;
    }
  } else if (ch == '.' && (modifiers & kMsgCommand)) {
    character = vkEscape;
    flags = qkey::kVirtual;
  } else {
    character = ch;
    flags = qkey::kPlatform;
  }
  if (modifiers & kMsgShift) flags |= qkey::kShift;
  if (modifiers & kMsgCommand) flags |= qkey::kControl;
  if (modifiers & kMsgOption) flags |= qkey::kOption;
  key.character = character;
  key.flags = flags;
  key.keycode = static_cast<uint16_t>(keycode);
}

void convformenu(qkey& key) {
  if (key.isqueued()) {
    uppc(key);
    return;
  }
  const uchar pc = key.getpchar();
  if (key.isoption() || pc < 'A') {
    if (!pc) return;
    // Option and shift change the character a key gives; a shortcut is
    // matched by the key's own unshifted character.
    const uchar plain = gDoKeyTranslate(key.keycode, 0);
    if (plain) key.character = plain;
  }
  key.keycode = 0;
  uppc(key);
}

bool isshift() { return getkeystate(kKeyShift); }
bool isoption() { return getkeystate(kKeyOption); }
bool iscontrol() { return getkeystate(kKeyControl); }
bool isduplicatemodifier() { return isoption(); }
bool isCtrlKey() { return getkeystate(kKeyPhysicalControl); }

// ------------------------------------------------------------------ qRecordKey

void qRecordKey::convFromQKey(const qkey& key, uchar utf8) {
  std::memset(b, 0, sizeof b);
  if (key.flags & qkey::kVirtual) {
    b[0] = key.character;
    b[1] = kVirtual;
    if (key.isshift()) b[1] |= kShift;
    if (key.isoption()) b[1] |= kOption;
  } else {
    // The record keeps the character in the native set, as its readers
    // expect; the key has it in the platform set.
    const uchar pc = key.getpchar();
    const uchar ch = pc ? convch(pc, kCsetPlatform, kCsetNative) : 0;
    if (utf8 && ch) {
      uchar text[4];
      const int32_t n = CHRunicode::charToEncodedCharacters(1, &ch, 1, text);
      b[0] = static_cast<uchar>(n);
      std::memcpy(b + 2, text, static_cast<size_t>(n));
      b[1] = kUtf8;
    } else {
      b[0] = ch;
    }
    // The character itself shows shift and option, except under control.
    if (key.isshift() && key.iscontrol() && !key.isoption()) b[1] |= kShift;
  }
  if (key.iscontrol()) b[1] |= kControl;
}

int16_t qRecordKey::convToQKey(qkey& key) const {
  const uchar shift = b[1] & kShift, option = b[1] & kOption, control = b[1] & kControl;
  if (b[1] & kVirtual) {
    key = makekey(static_cast<vchar>(b[0]), shift, option, control);
    return 0;
  }
  uchar ch = b[0];
  if ((b[1] & kUtf8) && !decodeutf8(b, ch)) {
    key = qkey{};
    return kErrBadUtf8;
  }
  key = makekey(convch(ch, kCsetNative, kCsetPlatform), shift, option, control);
  return 0;
}

uchar qRecordKey::getPchar() const {
  if (b[1] & kVirtual) return 0;
  if (!(b[1] & kUtf8)) return b[0];
  uchar ch;
  return decodeutf8(b, ch) ? ch : 0;
}

void qRecordKey::convToText(strxxx& text, uchar cset) const {
  str255 t(kCsetPlatform);
  str255 name;
  static constexpr uchar kModifiers[3] = {kShift, kOption, kControl};
  for (int i = 0; i < 3; ++i) {
    if (!(b[1] & kModifiers[i])) continue;
    rstr(kResKeyShift + i, name);
    t.concat(name);
  }
  if (b[1] & kVirtual) {
    const int vk = b[0];
    if (vk >= vkF1 && vk <= vkF16) {
      char digits[4];
      std::snprintf(digits, sizeof digits, "F%d", vk);
      t.concat(digits, kCsetPlatform);
    } else if (vk > vkF16) {
      rstr(kResVirtualKeys + vk, name);
      t.concat(name);
    }
  } else {
    const uchar ch = getPchar();
    if (ch == ' ') {
      rstr(kResKeySpace, name);
      t.concat(name);
    } else if (ch == '-') {
      rstr(kResKeyMinus, name);
      t.concat(name);
    } else if (ch) {
      t.concat(convch(ch, kCsetNative, kCsetPlatform), kCsetPlatform);
    }
  }
  text.assign(t);
  text.setcset(kCsetPlatform);
  text.convcset(cset);
}

void qRecordKey::convToText(const qkey& key, strxxx& text) {
  convFromQKey(key, 0);
  convToText(text, kCsetPlatform);
}

bool qRecordKey::convFromText(const strxxx& text, uchar utf8) {
  str255 rest(text);
  uchar mods[3] = {0, 0, 0};  // shift, option, control
  for (;;) {
    short dash = 0;
    for (short i = 1; i <= rest.len() && !dash; ++i)
      if (rest[i] == '-') dash = i;
    if (!dash) break;
    str255 part;
    part.copy(rest, 1, dash);
    int which = 0;
    while (which < 3 && !matchesname(kResKeyShift + which, part)) ++which;
    if (which == 3) return false;
    mods[which] = 1;
    str255 tail;
    tail.copy(rest, static_cast<short>(dash + 1), static_cast<short>(rest.len() - dash));
    rest = tail;
  }

  qkey key;
  if (rest.len() <= 1) {
    if (rest.len() == 0) return false;
    key = makekey(convch(rest[1], rest.cset(), kCsetPlatform), mods[0], mods[1], mods[2]);
  } else if (matchesname(kResKeySpace, rest)) {
    key = makekey(uchar{' '}, mods[0], mods[1], mods[2]);
  } else if (matchesname(kResKeyMinus, rest)) {
    key = makekey(uchar{'-'}, mods[0], mods[1], mods[2]);
  } else {
    bool fnumber = rest[1] == 'F' || rest[1] == 'f';
    int n = 0;
    for (short i = 2; fnumber && i <= rest.len(); ++i) {
      if (rest[i] < '0' || rest[i] > '9') fnumber = false;
      else if (n <= vkF16) n = n * 10 + (rest[i] - '0');
    }
    if (fnumber) {
      if (n < vkF1 || n > vkF16) return false;
      key = makekey(static_cast<vchar>(n), mods[0], mods[1], mods[2]);
    } else {
      // Virtual keys from 17 on, by name. Numbers that stand for no key have
      // no name and are passed over.
      int vk = vkF16 + 1;
      while (vk <= vkLast && !matchesname(kResVirtualKeys + vk, rest)) ++vk;
      if (vk > vkLast) return false;
      key = makekey(static_cast<vchar>(vk), mods[0], mods[1], mods[2]);
    }
  }
  convFromQKey(key, utf8);
  return true;
}
