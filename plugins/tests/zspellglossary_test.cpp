// The spell checker's glossary on an entry field of an open window: keys
// typed into the field reach the glossary first; a finished abbreviation
// is deleted from the field and its replacement handed to the glossary's
// notification methods, on the timer or at the next key.

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "core/util/handle.h"
#include "core/util/keys.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "platform/hwnd.h"
#include "platform/wndevents.h"
#include "plugins/tests/componentfolder.h"
#include "sdk/spellcheck.h"
#include "sdk/wndkey.h"
#include "windows/tests/windowsfx.h"

namespace {

// The key record the window layer's key messages carry, seen alike from
// both sides of the plug-in boundary.
static_assert(sizeof(qkey) == sizeof(EXTwndKey));
static_assert(offsetof(qkey, character) == offsetof(EXTwndKey, character));
static_assert(offsetof(qkey, flags) == offsetof(EXTwndKey, flags));
static_assert(offsetof(qkey, keycode) == offsetof(EXTwndKey, keycode));
static_assert(qkey::kPlatform == EXTwndKey::kPlain && qkey::kVirtual == EXTwndKey::kVirtual &&
              qkey::kShift == EXTwndKey::kShift && qkey::kControl == EXTwndKey::kControl);

class ZSpellGlossary : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "zspell.comp"}});
    fieldsfx::SetUp();
    WND_init();
    // The entry field takes a place, so that it has a window of its own.
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    crbtype* r = convrec::definitionrow(c->getfldcrb(windowstest::kFa, 0), windowstest::kFa, convrec::objectdef(),
                                        convrec::kObjColumns);
    ASSERT_NE(r, nullptr);
    for (const auto& [col, value] : {std::pair<short, int32_t>{convrec::kObjTop, 10}, {convrec::kObjLeft, 10},
                                     {convrec::kObjHeight, 20}, {convrec::kObjWidth, 120}})
      r->setlong(col, value);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  void TearDown() override {
    fieldsfx::TearDown();
    folder.reset();
  }

  // A glossary class whose notifications append to its class variable s.
  int32_t glossaryclass() {
    const int32_t cls = runner(".ZSpell.Glossary", kFmtObject);
    const struct { const char* name; const char* text; } methods[] = {
        {"$init", "set s to ''"},
        {"$word", "set s to concat(s,'W',$cinst.$typed,';')"},
        {"$beginreplace", "set s to concat(s,'B;')"},
        {"$inserttext", "set s to concat(s,'I',$cinst.$replacement,';')"},
        {"$endreplace", "set s to concat(s,'E;')"},
    };
    short m = 1;
    for (const auto& meth : methods) storetext(host.get(), cls, 0, m++, meth.name, meth.text);
    return cls;
  }
  std::string classtext(int32_t cls) {
    crbtype* row = vtGetcrb(classloc(host.get(), cls), 121);
    if (!row) return "";
    fldval v;
    row->getfval(4, 127, 255, v);
    return libtest::textval(v);
  }
  static void type(HWNDstruct* field, qkey k) {
    WNDsendMessage(field, kWMkeyDown, 0, reinterpret_cast<unsigned long>(&k));
    WNDsendMessage(field, kWMkeyUp, 0, reinterpret_cast<unsigned long>(&k));
  }
  static void type(HWNDstruct* field, const char* text) {
    for (const char* c = text; *c; ++c) type(field, makekey(static_cast<uchar>(*c), 0, 0, 0));
  }
  // Lets the window layer's timers that are due run.
  static void timers() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wndevents::dispatchEvents(20);
  }

  std::unique_ptr<plugintest::componentfolder> folder;
};

TEST_F(ZSpellGlossary, AnAbbreviationTypedIsReplacedByItsText) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  HWNDstruct* field = w->fldfromnum(windowstest::kFa)->hwnd();
  void* own = WNDgetProcInst(field);
  const int32_t gloss = glossaryclass();
  const std::string glossname = "runner" + std::to_string(runs);
  const int32_t cls = runner();
  addvar(host.get(), cls, 121, "g", fftObjectReference);
  const std::string number = std::to_string(WNDserialOf(field));
  const std::string setup =
      "set r2 to $root.$externals.ZSpell.$setlanguage(24941)\n"
      "set g to $clib.$classes." + glossname + ".$newref()\n"
      "do g.$init()\n"
      "do l.$cols.$add('abbr',kCharacter,kSimplechar,20)\n"
      "do l.$cols.$add('text',kCharacter,kSimplechar,40)\n"
      "do l.$cols.$add('eval',kInteger,kLongint,0)\n"
      "do l.$cols.$add('key',kCharacter,kSimplechar,10)\n"
      "do l.$add('teh','the',0,'')\n"
      "do l.$add('sig','Yours truly',0,'cS')\n"
      "set g.$list to l\n"
      "set g.$field to " + number + "\n"
      "set n to g.$field";
  roottest::vars v = runin(cls, setup, {{"l", kList}, {"r2", kNumber}});
  EXPECT_EQ(std::to_string(static_cast<int64_t>(v.n)), number);
  EXPECT_NE(WNDgetProcInst(field), own) << "the glossary's procedure is in front of the field's";

  // A word not in the list passes; the abbreviation's finishing blank is
  // held back and ends the replacement text on the timer.
  type(field, "ok teh ");
  EXPECT_EQ(classtext(gloss), "Wok;Wteh;B;");
  timers();
  EXPECT_EQ(classtext(gloss), "Wok;Wteh;B;Ithe ;E;");
  // A key before the timer finishes the replacement first; the timer then
  // only ends it once more.
  type(field, "teh,");
  type(field, "x");
  EXPECT_EQ(classtext(gloss), "Wok;Wteh;B;Ithe ;E;Wteh;B;Ithe,;E;");
  timers();
  EXPECT_EQ(classtext(gloss), "Wok;Wteh;B;Ithe ;E;Wteh;B;Ithe,;E;E;");
  // The key of a row inserts its text at once, the key swallowed.
  qkey shortcut = makekey(static_cast<uchar>('s'), 0, 0, 1);
  const std::string before = classtext(gloss);
  type(field, shortcut);
  timers();
  EXPECT_EQ(classtext(gloss).substr(before.size()), "Wx;B;IYours truly;E;");

  // An empty field stops the glossary and gives the field its own
  // procedure back.
  v = runin(cls, "set g.$field to 0\ndo g.$deleteref()", {});
  EXPECT_EQ(WNDgetProcInst(field), own);
  run("set s to $root.$windows.w1.$close()");
}

// A word-processor field: takes the session it is offered, and counts
// the sessions that let it go.
class zwritefield : public WNDprocClass {
 public:
  explicit zwritefield(HWNDstruct* h) : window(h), own(WNDsetProcInst(h, this)) {}
  ~zwritefield() { WNDsetProcInst(window, own); }
  zwritefield(const zwritefield&) = delete;
  zwritefield& operator=(const zwritefield&) = delete;
  uint32_t WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override {
    if (msg != kMsgSpellAttach) return own->WndProc(h, msg, wParam, lParam, extra);
    if (wParam == 1 && lParam) attach = *reinterpret_cast<const EXTspellAttach*>(lParam);
    if (wParam == 0) ++detached;
    return 0;
  }
  int32_t call(int32_t code, void* first = nullptr, void* second = nullptr) {
    return attach.callback(attach.session, code, first, second);
  }
  HWNDstruct* window;
  WNDprocClass* own;
  EXTspellAttach attach;
  int detached = 0;
};

// A field that checks its own text borrows a session: words one by one,
// then a text sentence by sentence with the words' places in it.
TEST_F(ZSpellGlossary, AWordProcessorFieldBorrowsASession) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  zwritefield field(w->fldfromnum(windowstest::kFa)->hwnd());
  const int32_t cls = runner();
  addvar(host.get(), cls, 121, "g", fftObjectReference);
  const std::string number = std::to_string(WNDserialOf(field.window));
  roottest::vars v = runin(cls,
                           "set r2 to $root.$externals.ZSpell.$setlanguage(24941)\n"
                           "do $root.$externals.ZSpell.$setmainfolder('/usr/share/hunspell/')\n"
                           "do $root.$externals.ZSpell.$openmainlex('en_US')\n"
                           "set g to $root.$externals.ZSpell.$objectclasses.SpellSession.$newref()\n"
                           "set n to g.$attachfield(" + number + ")\n"
                           "set code to g.$attachfield(0)",
                           {{"r2", kNumber}});
  EXPECT_EQ(v.n, 0) << "the field took the session";
  EXPECT_EQ(v.code, -110) << "no field of that number";
  ASSERT_NE(field.attach.callback, nullptr);
  // Words: right, wrong, too long; the offsets of the wrong one.
  str255 right("hello", kCsetNative), wrong("helo", kCsetNative), longer(std::string(64, 'q').c_str(), kCsetNative);
  int32_t offsets[2] = {-1, -1};
  EXPECT_EQ(field.call(kSpellCheckWord, &right, offsets), 0);
  EXPECT_EQ(offsets[0], -1) << "a right word leaves the offsets";
  EXPECT_EQ(field.call(kSpellCheckWord, &wrong, offsets), 1);
  EXPECT_EQ(offsets[0], 0);
  EXPECT_EQ(offsets[1], 4);
  EXPECT_EQ(field.call(kSpellCheckWord, &longer, nullptr), 0);
  uint8_t silent = 9;
  EXPECT_EQ(field.call(kSpellAutoChange, &silent), 0);
  EXPECT_EQ(silent, 1);
  // A text of two sentences: the first one's length, its wrong word's
  // place, the end of the sentence; a second start while one is open.
  const std::string text = "Ths is it. Another one.";
  EXPECT_EQ(field.call(kSpellEndSentence), -106) << "no sentence started";
  EXPECT_EQ(field.call(kSpellStartSentence, const_cast<char*>(text.data()), reinterpret_cast<void*>(text.size())),
            11);
  EXPECT_EQ(field.call(kSpellStartSentence, const_cast<char*>(text.data()), reinterpret_cast<void*>(text.size())),
            -107);
  int32_t start = -1, end = -1;
  EXPECT_EQ(field.call(kSpellCheckSentence, &start, &end), 1);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  start = end = -1;
  EXPECT_EQ(field.call(kSpellCheckSentence, &start, &end), 1) << "the same word until the field moves on";
  qHandleInfo** sentence = nullptr;
  EXPECT_EQ(field.call(kSpellBlockText, &sentence), 0);
  ASSERT_NE(sentence, nullptr);
  handle h(reinterpret_cast<platformhandle>(sentence));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.size())), "Ths is it. ");
  h = qnil;  // the block is the caller's
  EXPECT_EQ(field.call(kSpellEndSentence), 0);
  EXPECT_EQ(field.call(12345), -101);
  // The session goes: the field hears it once.
  runin(cls, "do g.$deleteref()", {});
  EXPECT_EQ(field.detached, 1);
  run("set s to $root.$windows.w1.$close()");
}

}  // namespace
