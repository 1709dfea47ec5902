#pragma once
// Key codes: `qkey` describes one key press (a platform character or a
// virtual key, the modifiers and the physical key code); `qRecordKey` is its
// compact stored form (2 bytes, or 10 when the character is kept as UTF-8
// text); and the text form of key names that users type and see, such as
// "control-F3", is built from numbered resource texts.

#include <cstdint>

#include "platform/keyboard.h"
#include "platform/types.h"

class strxxx;

// Virtual key numbers: keys that stand for no printable character.
enum vchar : uchar {
  vkNone = 0,
  vkF1 = 1,  // F1 to F16 are 1 to 16
  vkF16 = 16,
  vkUp = 17,
  vkDown = 18,
  vkLeft = 19,
  vkRight = 20,
  vkPageUp = 21,
  vkPageDown = 22,
  vkHome = 25,
  vkEnd = 26,
  vkTab = 27,
  vkReturn = 28,
  vkEnter = 29,
  vkBackspace = 30,
  vkClear = 31,
  vkEscape = 32,
  vkDelete = 34,  // forward delete
  vkHelp = 35,
  vkLast = vkHelp,
};

// Function-key table: the platform key code of virtual key k (1 to 17) is
// sMenuIDS[k]; index 0 is unused.
extern const short sMenuIDS[18];

struct qkey {
  static constexpr uint16_t kShift = 0x0200;
  static constexpr uint16_t kOption = 0x0400;
  static constexpr uint16_t kControl = 0x0800;   // the platform's command modifier
  static constexpr uint16_t kPlatform = 0x1000;  // character is a platform character
  static constexpr uint16_t kVirtual = 0x2000;   // character is a virtual key number
  static constexpr uint16_t kQueued = 0x4000;    // the key came from the key queue

  uchar character = 0;   // platform character (set 2) or virtual key number
  uint16_t flags = 0;
  uint16_t keycode = 0;  // physical key code, 0 when unknown

  bool isshift() const { return (flags & kShift) != 0; }
  bool isoption() const { return (flags & kOption) != 0; }
  bool iscontrol() const { return (flags & kControl) != 0; }
  bool isqueued() const { return (flags & kQueued) != 0; }
  void setqueued() { flags |= kQueued; }
  void clearqueued() { flags &= static_cast<uint16_t>(~kQueued); }
  // The character when it is of that kind, else 0.
  uchar getpchar() const { return (flags & kPlatform) ? character : 0; }
  vchar getvchar() const { return (flags & kVirtual) ? static_cast<vchar>(character) : vkNone; }
};

// A key with a platform character.
qkey makekey(uchar ch, uchar shift, uchar option, uchar control);
// A key with a virtual key.
qkey makekey(vchar vk, uchar shift, uchar option, uchar control);
// A key with no character (virtual, number 0) and the modifiers down now.
qkey makekey();

// Upper-cases a platform character (character set 2); other keys unchanged.
void uppc(qkey& key);

// Turns a key message of the window layer into a key. Modifier bits of the
// message: 0x100 command, 0x200 shift, 0x800 option, 0x1000 control. A
// message that stands for no key gives character 0 and no kind flag.
void convMessageToQkey(uchar ch, int32_t keycode, int32_t modifiers, qkey& key);

// Prepares a key for matching menu shortcuts: the unshifted character of the
// physical key, upper-cased, without key code.
void convformenu(qkey& key);

// Whether a modifier is down now.
bool isshift();
bool isoption();
bool iscontrol();
bool isduplicatemodifier();
// The key marked "control" (not the command modifier).
bool isCtrlKey();

// The stored form of a key. Byte 0: the character (character set 1) or
// virtual key number, or with flag kUtf8 the count of UTF-8 bytes that
// follow; byte 1: flags; bytes 2 to 9 (only with kUtf8): the character as
// UTF-8 text.
class qRecordKey {
 public:
  static constexpr uchar kShift = 1;
  static constexpr uchar kOption = 2;
  static constexpr uchar kControl = 4;
  static constexpr uchar kVirtual = 8;
  static constexpr uchar kUtf8 = 16;
  static constexpr int32_t kUtf8Bytes = 8;

  uchar b[2 + kUtf8Bytes] = {};

  // The length of the stored form: 10 with UTF-8 text, else 2.
  int32_t size() const { return (b[1] & kUtf8) ? 2 + kUtf8Bytes : 2; }

  // From a key; utf8 keeps a plain character as UTF-8 text.
  void convFromQKey(const qkey& key, uchar utf8);
  // To a key. A record whose UTF-8 text is malformed gives a key with no
  // character and the error kErrBadUtf8; else 0.
  int16_t convToQKey(qkey& key) const;
  // From a key name such as "shift-control-F3"; false (record unchanged)
  // when the text names no key.
  bool convFromText(const strxxx& text, uchar utf8);
  // The key name, in the character set cset.
  void convToText(strxxx& text, uchar cset) const;
  // The name of a key (platform character set); this record becomes the key's.
  void convToText(const qkey& key, strxxx& text);
  // The character (character set 1), or 0 for a virtual key.
  uchar getPchar() const;
};

// Resource texts of key names.
inline constexpr int32_t kResKeyShift = 10501;    // each modifier name ends with "-"
inline constexpr int32_t kResKeyOption = 10502;
inline constexpr int32_t kResKeyControl = 10503;
inline constexpr int32_t kResKeyMinus = 10509;
inline constexpr int32_t kResKeySpace = 10510;
inline constexpr int32_t kResVirtualKeys = 10494;  // + virtual key number, from 17 on
