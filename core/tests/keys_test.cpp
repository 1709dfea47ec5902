/*
 * Checks how a key press becomes a qkey, and how a qkey goes to a qRecordKey and to readable text
 * and back. Tables of cases drive most tests: system messages go in through convMessageToQkey,
 * menu matching through convformenu, and stored forms through convFromQKey, convToQKey, convToText
 * and convFromText. Expected records are compared as raw bytes, so the tests pin the stored layout
 * and not just a round trip. The modifier state is shared by the whole program, so a test that
 * sets it has to put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/text/unicode.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "platform/keyboard.h"

namespace {

// Platform (Mac OS Roman) characters used below.
constexpr uchar kSmallEAcute = 0x8E;
constexpr uchar kCapitalEAcute = 0x83;
constexpr uchar kSmallARing = 0x8C;
constexpr uchar kEuro = 0xDB;

// The braces take the iterator-range constructor, since pointers can't be elements of type uchar.
// Only size() bytes are copied: 2 for a plain record, 10 for a character in the UTF-8 form.
std::vector<uchar> stored(const qRecordKey& r) { return {r.b, r.b + r.size()}; }

std::string text(const strxxx& s) { return std::string(s.view()); }

// A nonzero utf8 asks for the UTF-8 form, which virtual keys and empty keys don't take.
qRecordKey recordOf(const qkey& k, uchar utf8 = 0) {
  qRecordKey r;
  r.convFromQKey(k, utf8);
  return r;
}

// Sets the modifier state for one test and clears it afterwards.
class ModifiersDown {
 public:
  explicit ModifiersDown(std::initializer_list<keybits> down) : mDown(down) {
    for (keybits k : mDown) setkeystate(k, true);
  }
  ~ModifiersDown() {
    for (keybits k : mDown) setkeystate(k, false);
  }

 private:
  std::vector<keybits> mDown;
};

// The expected flags combine the kind of key, 0x1000 for a character and 0x2000 for a virtual key,
// with 0x0200 for shift, 0x0400 for option and 0x0800 for control. The command modifier 0x100
// gives the control flag: command-option-a is 0x1000 + 0x0800 + 0x0400 = 0x1C00. The control
// modifier 0x1000 gives it only with tab, and not when option is down too.
TEST(Keys, KeyMessages) {
  struct Case {
    const char* what;
    uchar ch;
    int32_t keycode;
    int32_t modifiers;
    uchar character;
    uint16_t flags;
  };
  // The character alone doesn't settle the key. 27 is escape with key code 53 but clear with 71,
  // and code 114 is F15 with character 16 but help with character 5. Character 16 marks a function
  // key, whose number is the place of its code in sMenuIDS: 99 stands at 3, so it is F3. A code
  // that isn't found leaves character 0 and no kind flag, though shift stays.
  const Case cases[] = {
      {"shift-return", 13, 36, 0x200, vkReturn, 0x2200},
      {"command-period", '.', 47, 0x100, vkEscape, 0x2800},
      {"period", '.', 47, 0, '.', 0x1000},
      {"escape key", 27, 53, 0, vkEscape, 0x2000},
      {"keypad clear", 27, 71, 0, vkClear, 0x2000},
      {"F1", 16, 122, 0, vkF1, 0x2000},
      {"F3", 16, 99, 0x800, 3, 0x2400},
      {"F15 in the table", 16, 114, 0, 15, 0x2000},
      {"table index 16", 16, 1, 0, 16, 0x2000},
      {"table index 17", 16, 0, 0, 17, 0x2000},
      {"function key not in the table", 16, 64, 0x200, 0, 0x0200},
      {"control-tab", 9, 48, 0x1000, vkTab, 0x2800},
      {"control-option-tab", 9, 48, 0x1800, 0, 0x0400},
      {"control-a", 1, 0, 0x1000, 0, 0},
      {"tab", 9, 48, 0, vkTab, 0x2000},
      {"home", 1, 115, 0, vkHome, 0x2000},
      {"enter", 3, 76, 0, vkEnter, 0x2000},
      {"end", 4, 119, 0, vkEnd, 0x2000},
      {"help", 5, 114, 0, vkHelp, 0x2000},
      {"backspace", 8, 51, 0, vkBackspace, 0x2000},
      {"page up", 11, 116, 0, vkPageUp, 0x2000},
      {"page down", 12, 121, 0, vkPageDown, 0x2000},
      {"left", 28, 123, 0, vkLeft, 0x2000},
      {"right", 29, 124, 0, vkRight, 0x2000},
      {"up", 30, 126, 0, vkUp, 0x2000},
      {"down", 31, 125, 0, vkDown, 0x2000},
      {"forward delete", 127, 117, 0, vkDelete, 0x2000},
      {"unlisted control character", 2, 0, 0, 0, 0},
      {"command-option-a", 'a', 0, 0x900, 'a', 0x1C00},
      {"accented letter", kSmallEAcute, 14, 0x800, kSmallEAcute, 0x1400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qkey k;
    // A leftover value, so that the cases expecting 0 prove the character is written even when
    // there is no key.
    k.character = 99;
    convMessageToQkey(c.ch, c.keycode, c.modifiers, k);
    EXPECT_EQ(k.character, c.character);
    EXPECT_EQ(k.flags, c.flags);
    // The key code is passed on unchanged, also when the message gives no key.
    EXPECT_EQ(k.keycode, c.keycode);
  }
}

TEST(Keys, FunctionKeyTable) {
  const short codes[] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 114, 1, 0};
  // sMenuIDS is read from 1, so that an index is the function key's number, while codes starts at
  // 0. The order matters: moving an entry would turn one function key into another.
  for (int k = 1; k <= 17; ++k) EXPECT_EQ(sMenuIDS[k], codes[k - 1]) << k;
}

TEST(Keys, MakeKeyAndFlags) {
  // The type of the first argument picks the kind of key: uchar makes a character key and vchar a
  // virtual one, which is why the literals are cast. The numbers after it are shift, option and
  // control.
  qkey c = makekey(uchar{'x'}, 1, 0, 1);
  EXPECT_EQ(c.flags, qkey::kPlatform | qkey::kShift | qkey::kControl);
  EXPECT_EQ(c.getpchar(), 'x');
  EXPECT_EQ(c.getvchar(), vkNone);
  EXPECT_TRUE(c.isshift());
  EXPECT_FALSE(c.isoption());
  EXPECT_TRUE(c.iscontrol());
  EXPECT_EQ(c.keycode, 0);

  qkey v = makekey(vkHome, 0, 1, 0);
  EXPECT_EQ(v.flags, qkey::kVirtual | qkey::kOption);
  EXPECT_EQ(v.getvchar(), vkHome);
  EXPECT_EQ(v.getpchar(), 0);

  EXPECT_FALSE(v.isqueued());
  v.setqueued();
  EXPECT_TRUE(v.isqueued());
  EXPECT_EQ(v.flags, qkey::kVirtual | qkey::kOption | qkey::kQueued);
  v.clearqueued();
  EXPECT_EQ(v.flags, qkey::kVirtual | qkey::kOption);
}

TEST(Keys, ModifierState) {
  // With no input layer feeding it, no modifier is down.
  EXPECT_FALSE(isshift());
  EXPECT_FALSE(isoption());
  EXPECT_FALSE(iscontrol());
  EXPECT_FALSE(isCtrlKey());
  // Without arguments makekey() takes the modifiers that are down at that moment and gives a
  // virtual key with number 0.
  qkey now = makekey();
  EXPECT_EQ(now.flags, qkey::kVirtual);
  EXPECT_EQ(now.character, 0);
  {
    ModifiersDown down{kKeyShift, kKeyControl};
    EXPECT_TRUE(isshift());
    EXPECT_FALSE(isoption());
    EXPECT_TRUE(iscontrol());
    EXPECT_FALSE(isCtrlKey());  // the physical control key is another key
    EXPECT_EQ(makekey().flags, qkey::kVirtual | qkey::kShift | qkey::kControl);
  }
  {
    ModifiersDown down{kKeyOption, kKeyPhysicalControl};
    EXPECT_TRUE(isduplicatemodifier());
    EXPECT_TRUE(isCtrlKey());
    EXPECT_FALSE(iscontrol());
    EXPECT_EQ(makekey().flags, qkey::kVirtual | qkey::kOption);
  }
  EXPECT_FALSE(isoption());
  // A bit that nothing here has set reads as up.
  EXPECT_FALSE(getkeystate(static_cast<keybits>(3)));
}

TEST(Keys, LayoutTranslation) {
  struct Case {
    unsigned long code;
    uchar plain;
    uchar shifted;
  };
  // Function keys translate to 16, the same character that marks them in a key message. Key codes
  // without a character, and those beyond the table such as 128 and 100000, give 0, and shift
  // makes no difference to return, escape or the arrows.
  const Case cases[] = {
      {0, 'a', 'A'}, {1, 's', 'S'}, {2, 'd', 'D'}, {18, '1', '!'}, {27, '-', '_'}, {49, ' ', ' '},
      {36, 13, 13},  {122, 16, 16}, {99, 16, 16},  {126, 30, 30},  {53, 27, 27},  {10, 0, 0},
      {56, 0, 0},    {127, 0, 0},   {128, 0, 0},   {100000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(gDoKeyTranslate(c.code, 0), c.plain);
    EXPECT_EQ(gDoKeyTranslate(c.code, 1), c.shifted);
  }
}

TEST(Keys, UpperCasing) {
  qkey a = makekey(uchar{'a'}, 0, 0, 0);
  uppc(a);
  EXPECT_EQ(a.character, 'A');
  qkey e = makekey(kSmallEAcute, 0, 0, 0);
  uppc(e);
  EXPECT_EQ(e.character, kCapitalEAcute);
  // The cast gives a virtual key whose number equals the letter's code, so only the kind flag can
  // keep uppc from changing it.
  qkey v = makekey(static_cast<vchar>('a'), 0, 0, 0);  // a virtual number is no letter
  uppc(v);
  EXPECT_EQ(v.character, 'a');
}

TEST(Keys, PreparingForMenus) {
  struct Case {
    const char* what;
    qkey in;
    uchar character;
    uint16_t keycode;
  };
  // Control is down in each of these keys. The key code is set by hand because makekey leaves it
  // 0.
  auto key = [](uchar ch, uint16_t code, uchar shift, uchar option, bool queued = false) {
    qkey k = makekey(ch, shift, option, 1);
    k.keycode = code;
    if (queued) k.setqueued();
    return k;
  };
  qkey virtualKey = makekey(vkReturn, 0, 1, 1);
  virtualKey.keycode = 36;
  // A character key that isn't queued is looked up again by its key code without modifiers, then
  // upper-cased, and its key code is cleared. Shifted '!' with code 18 becomes '1', and a small
  // a-ring with code 0 becomes 'a' and then 'A'. Code 200 translates to nothing, so ',' stays, but
  // the code is still cleared. A queued key keeps its code 14.
  const Case cases[] = {
      {"plain letter", key('x', 7, 0, 0), 'X', 0},
      {"option letter takes the key's own letter", key(kSmallARing, 0, 0, 1), 'A', 0},
      {"shifted digit takes the unshifted digit", key('!', 18, 1, 0), '1', 0},
      {"unknown key code keeps the character", key(',', 200, 0, 0), ',', 0},
      {"queued key is only upper-cased", key(kSmallEAcute, 14, 0, 1, true), kCapitalEAcute, 14},
      {"virtual key is left alone", virtualKey, vkReturn, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qkey k = c.in;
    convformenu(k);
    EXPECT_EQ(k.character, c.character);
    EXPECT_EQ(k.keycode, c.keycode);
    // The modifiers stay in the flags even where the character no longer shows them.
    EXPECT_EQ(k.flags, c.in.flags);
  }
}

TEST(Keys, RecordForms) {
  struct Case {
    const char* what;
    qkey key;
    uchar utf8;
    std::vector<uchar> bytes;
  };
  // The second byte adds 1 for shift, 2 for option, 4 for control, 8 for a virtual key and 0x10
  // for the UTF-8 form: shift-option-up is 8 + 2 + 1 = 0x0B. With a character, option is dropped,
  // and shift is kept only beside control without option. In the UTF-8 form the first byte counts
  // the bytes that follow the flags, and the rest of the eight places are zero, so equal keys give
  // equal bytes.
  const Case cases[] = {
      {"control-F3", makekey(static_cast<vchar>(3), 0, 0, 1), 0, {3, 0x0C}},
      {"shift-option-up", makekey(vkUp, 1, 1, 0), 0, {17, 0x0B}},
      {"virtual key ignores the utf8 form", makekey(vkTab, 0, 0, 0), 1, {27, 0x08}},
      {"shifted character: shift shows in the character", makekey(uchar{'A'}, 1, 0, 0), 0, {'A', 0}},
      {"option character: option shows in the character", makekey(uchar{'a'}, 0, 1, 0), 0, {'a', 0}},
      {"shift with control is kept", makekey(uchar{'a'}, 1, 0, 1), 0, {'a', 0x05}},
      {"shift with control and option is not", makekey(uchar{'a'}, 1, 1, 1), 0, {'a', 0x04}},
      {"no key", qkey{}, 0, {0, 0}},
      {"no key in the utf8 form", qkey{}, 1, {0, 0}},
      {"utf8 ascii", makekey(uchar{'a'}, 0, 0, 0), 1, {1, 0x10, 'a', 0, 0, 0, 0, 0, 0, 0}},
      {"utf8 e acute", makekey(kSmallEAcute, 0, 0, 0), 1, {2, 0x10, 0xC3, 0xA9, 0, 0, 0, 0, 0, 0}},
      {"utf8 control-euro", makekey(kEuro, 0, 0, 1), 1, {3, 0x14, 0xE2, 0x82, 0xAC, 0, 0, 0, 0, 0}},
      {"utf8 shift-control", makekey(uchar{'b'}, 1, 0, 1), 1, {1, 0x15, 'b', 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qRecordKey r = recordOf(c.key, c.utf8);
    EXPECT_EQ(stored(r), c.bytes);
  }
}

TEST(Keys, RecordsBackToKeys) {
  // Only keys whose modifiers survive storing are listed. An option-letter, for one, would come
  // back without its option flag.
  const qkey keys[] = {
      makekey(static_cast<vchar>(3), 0, 0, 1), makekey(vkUp, 1, 1, 0),          makekey(uchar{'a'}, 1, 0, 1),
      makekey(uchar{'Q'}, 0, 0, 0),            makekey(kSmallEAcute, 0, 0, 1), makekey(kEuro, 0, 0, 0),
  };
  for (const qkey& k : keys) {
    for (uchar utf8 : {uchar{0}, uchar{1}}) {
      SCOPED_TRACE(testing::Message() << int(k.character) << " utf8 " << int(utf8));
      qkey back;
      // A record holds no key code, so convToQKey has to clear the old one.
      back.keycode = 5;
      EXPECT_EQ(recordOf(k, utf8).convToQKey(back), 0);
      EXPECT_EQ(back.character, k.character);
      EXPECT_EQ(back.flags, k.flags);
      EXPECT_EQ(back.keycode, 0);
      EXPECT_EQ(recordOf(k, utf8).getPchar(), k.getpchar());
    }
  }
}

TEST(Keys, MalformedUtf8RecordsAreRefused) {
  const std::vector<std::vector<uchar>> bad = {
      {2, 0x10, 0xC3, 0x28},  // bad continuation byte
      {1, 0x10, 0xC3},        // cut off by the count
      {0, 0x10, 'a'},         // no bytes
      {9, 0x10, 'a'},         // more bytes than the form holds
      {2, 0x10, 0xC0, 0x80},  // overlong
  };
  for (const auto& bytes : bad) {
    SCOPED_TRACE(testing::Message() << int(bytes[0]) << " " << int(bytes[2]));
    qRecordKey r;
    std::copy(bytes.begin(), bytes.end(), r.b);
    // The key starts with a character and all three modifiers, so that a refused record must be
    // seen to clear it and not leave the old key in place.
    qkey k = makekey(uchar{'z'}, 1, 1, 1);
    EXPECT_EQ(r.convToQKey(k), kErrBadUtf8);
    EXPECT_EQ(k.getpchar(), 0);
    EXPECT_EQ(k.getvchar(), vkNone);
    EXPECT_EQ(r.getPchar(), 0);
    str255 t;
    r.convToText(t, kCsetPlatform);
    EXPECT_EQ(text(t), "");
  }
}

TEST(Keys, KeyTexts) {
  struct Case {
    qkey key;
    const char* name;
  };
  // Modifiers are written in the order shift, option, control. Space and minus are spelled out as
  // words, since "-" separates the parts of a key text.
  const Case cases[] = {
      {makekey(static_cast<vchar>(3), 0, 0, 1), "control-F3"},
      {makekey(static_cast<vchar>(3), 1, 1, 1), "shift-option-control-F3"},
      {makekey(vkF16, 0, 0, 0), "F16"},
      {makekey(vkUp, 0, 0, 0), "up"},
      {makekey(vkPageDown, 1, 0, 0), "shift-page down"},
      {makekey(vkDelete, 0, 0, 1), "control-delete"},
      {makekey(vkHelp, 0, 1, 0), "option-help"},
      {makekey(uchar{' '}, 0, 0, 1), "control-space"},
      {makekey(uchar{'-'}, 0, 0, 1), "control-minus"},
      {makekey(uchar{'-'}, 0, 0, 0), "minus"},
      {makekey(uchar{'a'}, 1, 0, 1), "shift-control-a"},
      {makekey(uchar{'q'}, 0, 0, 0), "q"},
      {makekey(kSmallEAcute, 0, 0, 1), "control-\x8E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qRecordKey r;
    str255 t;
    r.convToText(c.key, t);
    EXPECT_EQ(text(t), c.name);
    EXPECT_EQ(t.cset(), kCsetPlatform);
    // And back to the same record.
    qRecordKey parsed;
    // The second argument 0 asks for the plain form, to match r. A record made with 1 would differ
    // in its bytes even for the same character.
    ASSERT_TRUE(parsed.convFromText(t, 0));
    EXPECT_EQ(stored(parsed), stored(r));
  }
}

TEST(Keys, EveryNamedVirtualKeyReadsBack) {
  for (int vk = vkUp; vk <= vkLast; ++vk) {
    SCOPED_TRACE(vk);
    // Control is added so that a number without a name still gives a text, the bare "control-",
    // which must then fail to parse.
    const qRecordKey r = recordOf(makekey(static_cast<vchar>(vk), 0, 0, 1));
    str255 t;
    r.convToText(t, kCsetPlatform);
    qRecordKey parsed;
    const bool nokey = vk == 23 || vk == 24 || vk == 33;
    if (nokey) {
      EXPECT_EQ(text(t), "control-");  // numbers that stand for no key have no name
      EXPECT_FALSE(parsed.convFromText(t, 0));
    } else {
      ASSERT_TRUE(parsed.convFromText(t, 0)) << text(t);
      EXPECT_EQ(stored(parsed), stored(r));
    }
  }
}

TEST(Keys, ParsingKeyTexts) {
  struct Case {
    const char* text;
    std::vector<uchar> bytes;
  };
  // "F" is a letter while "F1" is a function key, and "F03" shows that a leading zero is accepted.
  // "shift-a" loses its shift, as it does when a key is stored, but "Shift-Control-SPACE" keeps
  // it: 1 + 4 = 0x05.
  const Case cases[] = {
      {"CONTROL-f3", {3, 0x0C}},  // names and modifiers in any case
      {"Shift-Control-SPACE", {' ', 0x05}},
      {"control-shift-F03", {3, 0x0D}},  // modifiers in any order
      {"F1", {1, 0x08}},
      {"f16", {16, 0x08}},
      {"F", {'F', 0}},  // a single character is that character
      {"shift-a", {'a', 0}},
      {"page up", {21, 0x08}},
      {"option-escape", {32, 0x0A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    qRecordKey r;
    ASSERT_TRUE(r.convFromText(str255(c.text, kCsetPlatform), 0));
    EXPECT_EQ(stored(r), c.bytes);
  }
}

TEST(Keys, KeyTextsThatNameNoKey) {
  // The long function key number doesn't fit 32 bits; it must be refused and not wrap round to a
  // valid key.
  const char* bad[] = {
      "-",            // the minus key has a name of its own
      "",             // nothing
      "shift-",       // modifiers without a key
      "meta-a",       // unknown modifier
      "control--",    // a lone "-" after a modifier
      "F17",          // beyond the function keys
      "F0",
      "control-F99999999999",
      "ab",           // no such name
      "page-up",      // key names hold no "-"
      "up-control",
  };
  for (const char* t : bad) {
    SCOPED_TRACE(t);
    // Starts from a valid key, so that a parse which stores modifiers before it finds the key
    // missing, as in "shift-", would show.
    qRecordKey r = recordOf(makekey(vkHome, 0, 0, 0));
    EXPECT_FALSE(r.convFromText(str255(t, kCsetPlatform), 0));
    EXPECT_EQ(stored(r), (std::vector<uchar>{vkHome, 0x08}));  // unchanged
  }
}

TEST(Keys, TextsInBothCharacterSets) {
  // The UTF-8 form of a parsed character.
  qRecordKey r;
  ASSERT_TRUE(r.convFromText(str255("control-\x8E", kCsetPlatform), 1));
  EXPECT_EQ(stored(r), (std::vector<uchar>{2, 0x14, 0xC3, 0xA9, 0, 0, 0, 0, 0, 0}));
  str255 t;
  r.convToText(t, kCsetNative);
  EXPECT_EQ(t.cset(), kCsetNative);
  EXPECT_EQ(text(t), "control-\x8E");
  // The record keeps the character in the native set, the key in the platform set.
  EXPECT_EQ(r.getPchar(), kSmallEAcute);
  qkey k;
  EXPECT_EQ(r.convToQKey(k), 0);
  EXPECT_EQ(k.getpchar(), kSmallEAcute);
  EXPECT_TRUE(k.iscontrol());

  // A text in the native set reads the same.
  qRecordKey n;
  ASSERT_TRUE(n.convFromText(str255("control-\x8E", kCsetNative), 0));
  EXPECT_EQ(stored(n), (std::vector<uchar>{kSmallEAcute, 0x04}));
}

TEST(Keys, KeyNamesAreResourceTexts) {
  // Modifier names end with "-" and no other key name holds one, or key
  // texts could not be split.
  for (int32_t n : {kResKeyShift, kResKeyOption, kResKeyControl}) {
    str255 name;
    rstr(n, name);
    ASSERT_GE(name.len(), 2) << n;
    // Indexes and positions in these strings count from 1, so name[name.len()] is the last
    // character. As pos finds the first "-", a result equal to the length means there is no
    // earlier one.
    EXPECT_EQ(name[name.len()], '-') << n;
    EXPECT_EQ(name.pos('-', kCsetPlatform), name.len()) << n;
  }
  std::vector<int32_t> names = {kResKeyMinus, kResKeySpace};
  // The range includes the numbers without a name. An empty text passes both checks below: it has
  // no "-" and its length isn't 1.
  for (int vk = vkUp; vk <= vkLast; ++vk) names.push_back(kResVirtualKeys + vk);
  for (int32_t n : names) {
    str255 name;
    rstr(n, name);
    EXPECT_EQ(name.pos('-', kCsetPlatform), 0) << n;
    EXPECT_NE(name.len(), 1) << n;  // a one-character name would read as that character
  }
}

}  // namespace
