#pragma once
// The lines of a menu class record (a library's class or an instance's own
// copy of it): their properties beyond text and states (access levels,
// cascade, help text and id, icon, style, the three shortcut slots with
// the older shortcut text), the conversions of shortcut keys between key
// values, key events and texts, and what a line answers notation for them.

#include <cstdint>

#include "core/util/keys.h"
#include "library/fmtref.h"
#include "platform/types.h"

class appfmt;
class crbtype;
class fldval;
class strxxx;
class tqitemref;
class valpasstype;

// Access masks: bit n set forbids user level n (1 to 8). As notation
// reads and assigns them: the digits of the levels allowed, ascending.
void accessdigits(int32_t mask, fldval& result);
int32_t accessmask(const strxxx& digits);
// Whether a user level may use what a mask guards: level 0 anything, a
// negative level nothing.
bool accessallowed(int32_t mask, int16_t level);

class menufmt {
 public:
  // Shortcut slots: 0 the key menus are built with here, 1 and 2 kept for
  // other platforms (2 reads 1 until it was set itself).
  static constexpr short kSlots = 3;
  // Key values: both marker bits set in every one; modifiers; the low byte
  // 1 to 16 a function key, above a character.
  static constexpr uint32_t kKeyMarker = 0x88000000u;
  static constexpr uint32_t kKeyControl = 0x40000000u, kKeyShift = 0x20000000u, kKeyOption = 0x10000000u;
  static constexpr int32_t kLastFunctionKey = 16;
  // The numeric key notation reads and assigns: the character or function
  // key in the low byte and these modifiers.
  static constexpr int32_t kNoteControl = 0x10000, kNoteShift = 0x20000, kNoteOption = 0x40000;
  // Icon ids keep their low 28 bits.
  static constexpr int32_t kIconMask = 0x0FFFFFFF;
  // A style set to nothing is stored as this, so the older shortcut text's
  // style no longer applies.
  static constexpr uchar kNoStyle = 255;

  menufmt(appfmt& fmt, const fmtref& cls) : mFmt(fmt), mCls(cls) {}

  short count() const;
  // The record of line n (0: the menu's own, in the head row), null for a
  // line that is not there.
  crbtype* line(short n, uchar forChange) const;

  // Encodes a key for a slot (slot0: the stricter modifier rules of slot
  // 0); false refuses it.
  static bool qkeyToKeyValue(const qkey& key, int32_t& value, bool slot0);
  static void keyValueToQkey(int32_t value, qkey& key);
  // The older shortcut text: key and style.
  static void convshortcut(const strxxx& text, qkey& key, uchar& style);
  // The key's name: the character upper-cased, F and a number, or nothing.
  static void getKeyString(const qkey& key, strxxx& text);
  // Appends the modifiers' names (slot 0's or the other slots') and the key.
  static void qkeyToTextValue(const qkey& key, strxxx& text, bool slot0);
  // A key named by text with the modifiers given.
  static void textValueToQkey(const strxxx& text, qkey& key, uchar shift, uchar option, uchar control);

  // The key of slot of line n (the empty key for none).
  qkey getShortCut(short n, short slot) const;
  void getShortCut(short n, strxxx& text, short slot) const;
  // Stores a key in a slot; false when the slot refuses it.
  bool setShortCut(short n, const qkey& key, short slot);
  bool setShortCut(short n, const strxxx& text, short slot);
  // A line takes shortcuts when it is there, has text and no cascade.
  bool canAssignShortcut(short n) const;

  // The style of line n: its own byte, else the older shortcut text's.
  uchar getStyle(short n) const;
  void setStyle(short n, uchar style);
  int32_t geticonid(short n) const;
  void seticonid(short n, int32_t icon);
  int32_t getaccess(short n) const;
  void setaccess(short n, int32_t mask);
  bool hascascade(short n) const;

  // Copies line from of src (of class srccls) into line to of this
  // record: name, states, keys (slot 1 before 0 and 2), style, access,
  // help id, icon and the calculations, carried as text so that names
  // resolve here (one that does not tokenise here is left out).
  void copyline(short to, appfmt& src, const fmtref& srccls, short from);

  // What line n answers notation beyond its name, number, text and
  // states: icon (248, 250), style (467), cascade (574), access (575), key
  // and modifiers of slot 0 (576, 577), help text and id (578, 759) and
  // the slots' keys (900, 901, 984). False when not answered; changed
  // tells whether an assignment changed the record.
  bool lineattrib(tqitemref* item, short n, short a, short b, valpasstype& vp, fldval& result, bool& changed);
  // The attributes lineattrib answers.
  static bool ownattrib(short a);
  // The menu's head: title (400), enabled (506), access (575), help text
  // (578) and id (759).
  bool headattrib(tqitemref* item, short a, short b, valpasstype& vp, fldval& result, bool& changed);

 private:
  int32_t slotvalue(crbtype* rec, short slot) const;
  appfmt& mFmt;
  fmtref mCls;
};
