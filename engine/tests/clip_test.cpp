// The clipboard: staging and committing representations, reading them back,
// and the clipboard commands on variables run as method text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/clipbd.h"
#include "core/util/resources.h"
#include "engine/method/clipfield.h"
#include "engine/tests/flowfixture.h"
#include "platform/clipboard.h"

namespace {

using namespace flowtest;

// Puts plain UTF-8 text on the platform clipboard, as another program would.
void systemtext(const std::string& utf8) {
  ASSERT_TRUE(clipboardclear());
  ASSERT_TRUE(clipboardput(kClipText, utf8));
  ASSERT_TRUE(clipboardfinish());
}

std::string systemget(clipflavour f) {
  std::string s;
  clipboardget(f, s);
  return s;
}

// Empties the platform clipboard.
void emptyclipboard() {
  ASSERT_TRUE(clipboardclear());
  ASSERT_TRUE(clipboardfinish());
}

handle block(const std::string& bytes) {
  handle h;
  EXPECT_TRUE(h.alloc(static_cast<int64_t>(bytes.size()) + 2));
  if (!bytes.empty()) std::memcpy(h.data(), bytes.data(), bytes.size());
  h.setused(static_cast<int32_t>(bytes.size()));
  return h;
}

std::string bytesof(const handle& h) {
  return h.isnull() ? std::string() : std::string(reinterpret_cast<const char*>(h.data()), h.used());
}

// A class service that prepares class records by marking them, so that a
// test sees when and in which direction a record was prepared, and that
// derives text from window classes.
class fakeclasses : public clipclassservice {
 public:
  int16_t prepare(fmtty fmt, tqappfile*, handle& data, uchar toclipboard, uchar resolve) override {
    if (fail) return fail;
    calls.push_back(fmt);
    const std::string mark = toclipboard ? "+files" : resolve ? "-files" : "-kept";
    std::string now = bytesof(data) + mark;
    data.alloc(0);
    data = block(now);
    return 0;
  }
  bool derive(fmtty from, tqappfile*, const handle& data, fmtty& to, handle& out) override {
    if (from != 2 || to != kClipFmtText) return false;
    out = block("text of " + bytesof(data));
    return true;
  }
  void clipboardchanged() override { ++changes; }
  std::vector<fmtty> calls;
  int16_t fail = 0;
  int changes = 0;
};

class ClipStaging : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = setclipclassservice(&classes);
    emptyclipboard();
  }
  void TearDown() override { setclipclassservice(previous); }
  int16_t stage(fmtty fmt, const std::string& bytes, uchar commit) {
    handle h = block(bytes);
    const int16_t r = setClipboard(fmt, nullptr, h, commit, 0);
    EXPECT_TRUE(h.isnull());
    return r;
  }
  fakeclasses classes;
  clipclassservice* previous = nullptr;
};

TEST_F(ClipStaging, TextAndAClassStagedThenCommittedAreBothWritten) {
  EXPECT_EQ(stage(kClipFmtText, "abc", 0), 0);
  EXPECT_EQ(pendingClipboardCount(), 1);
  // Staging alone writes nothing.
  EXPECT_FALSE(clipboardhas(kClipText));
  EXPECT_EQ(stage(7, "CLASS", 1), 0);
  EXPECT_EQ(pendingClipboardCount(), 0);
  EXPECT_EQ(systemget(kClipText), "abc");
  // Each format written is there, and no other.
  EXPECT_TRUE(isClipbardFormatAvail(kClipFmtText));
  EXPECT_TRUE(isClipbardFormatAvail(7));
  EXPECT_FALSE(isClipbardFormatAvail(kClipFmtPicture));
  EXPECT_FALSE(isClipbardFormatAvail(2));
  EXPECT_TRUE(textOnClipboard());
  EXPECT_FALSE(pictureOnClipboard());
  // The class went with its file table, prepared once.
  EXPECT_EQ(classes.calls, std::vector<fmtty>{7});
  handle back;
  EXPECT_EQ(getClipboard(7, nullptr, back, 0, nullptr, 1), 0);
  EXPECT_EQ(bytesof(back), "CLASS+files-files");
  back.alloc(0);
  // Every call, staged or committed, brings the Edit menu up to date.
  EXPECT_EQ(classes.changes, 2);
}

TEST_F(ClipStaging, MenuLinesAloneAreNotWrittenButReleased) {
  systemtext("before");
  EXPECT_EQ(stage(kClipFmtMenuLines, "lines", 0), 0);
  EXPECT_EQ(stage(0, "", 1), 0);
  EXPECT_EQ(pendingClipboardCount(), 0);
  EXPECT_EQ(systemget(kClipText), "before");
  EXPECT_TRUE(classes.calls.empty());
}

TEST_F(ClipStaging, AnEighthEntryIsRefusedAndEmptiesThePendingArray) {
  for (int i = 0; i < kClipMaxPending; ++i) EXPECT_EQ(stage(25, "x", 0), 0);
  EXPECT_EQ(pendingClipboardCount(), kClipMaxPending);
  EXPECT_EQ(stage(kClipFmtText, "eighth", 0), kErrClipFull);
  EXPECT_EQ(pendingClipboardCount(), 0);
  // The refusal's code and text are the clipboard's own, not those of the
  // file layer's 1222 (an alias whose target cannot be reached).
  str255 text;
  rstr(kErrClipFull, text);
  EXPECT_NE(std::string(text.view()).find("clipboard"), std::string::npos);
  rstr(1222, text);
  EXPECT_NE(std::string(text.view()).find("alias"), std::string::npos);
  // A commit now has nothing pending.
  EXPECT_EQ(stage(0, "", 1), 0);
  EXPECT_FALSE(clipboardhas(kClipText));
}

TEST_F(ClipStaging, AFullArrayStillCommitsWhatIsStagedWithoutDerivedCopies) {
  // Seven staged entries leave no room for a derived text: what was staged
  // is written rather than lost.
  for (int i = 0; i < kClipMaxPending - 1; ++i) EXPECT_EQ(stage(25, "p" + std::to_string(i), 0), 0);
  EXPECT_EQ(stage(2, "WINDOW", 1), 0);
  EXPECT_EQ(systemget(clipcode('Z', 'M', '2', '5')), "p0");
  EXPECT_FALSE(clipboardhas(kClipText));
  EXPECT_EQ(pendingClipboardCount(), 0);

  // Seven staged entries committed with format 0 are written too.
  for (int i = 0; i < kClipMaxPending - 1; ++i) EXPECT_EQ(stage(26, "q" + std::to_string(i), 0), 0);
  EXPECT_EQ(stage(kClipFmtText, "seventh", 0), 0);
  EXPECT_EQ(stage(0, "", 1), 0);
  EXPECT_EQ(systemget(kClipText), "seventh");
  EXPECT_EQ(systemget(clipcode('Z', 'M', '2', '6')), "q0");
}

TEST_F(ClipStaging, TextIsDerivedFromAWindowClass) {
  EXPECT_EQ(stage(2, "WINDOW", 1), 0);
  EXPECT_EQ(systemget(kClipText), "text of WINDOW");
  EXPECT_EQ(systemget(clipcode('Z', 'M', '0', '2')), "WINDOW+files");
}

TEST_F(ClipStaging, StyledTextAlsoWritesAPlainCopyWithoutStyleCodes) {
  const std::string style = std::string("\x1B") + "123456789#";
  ASSERT_EQ(style.size(), 11u);
  EXPECT_EQ(stage(kClipFmtStyled, "a" + style + "b" + style, 1), 0);
  EXPECT_EQ(systemget(kClipText), "ab");
  EXPECT_EQ(systemget(clipcode('Z', 'M', '1', '7')), "a" + style + "b" + style);
  handle back;
  EXPECT_EQ(getClipboard(kClipFmtStyled, nullptr, back, 0, nullptr, 1), 0);
  EXPECT_EQ(bytesof(back), "a" + style + "b" + style);
  back.alloc(0);
  // Styled text asked for where there is only plain text gives the plain text.
  systemtext("plain");
  EXPECT_EQ(getClipboard(kClipFmtStyled, nullptr, back, 0, nullptr, 1), 0);
  EXPECT_EQ(bytesof(back), "plain");
  back.alloc(0);
}

TEST_F(ClipStaging, AFailedClassPreparationReportsItsErrorAndKeepsTheClipboard) {
  systemtext("kept");
  classes.fail = 1109;
  EXPECT_EQ(stage(kClipFmtText, "new", 0), 0);
  EXPECT_EQ(stage(7, "CLASS", 1), 1109);
  EXPECT_EQ(pendingClipboardCount(), 0);
  // Nothing half-written: the clipboard holds what it held.
  EXPECT_EQ(systemget(kClipText), "kept");
}

TEST(ClipBuiltin, WithoutTheClassLayerAClassIsRefusedNotWrittenWithoutItsFileTable) {
  // The built-in service stands in for the class layer's while the test runs.
  struct builtin {
    clipclassservice* was = setclipclassservice(nullptr);
    ~builtin() { setclipclassservice(was); }
  } only;
  handle h = block("CLASS");
  EXPECT_EQ(setClipboard(7, nullptr, h, 1, 0), kErrClipIo);
  EXPECT_EQ(pendingClipboardCount(), 0);
  // Pictures and private formats need no class layer.
  EXPECT_EQ(setClipboard(kClipFmtPicture, nullptr, reinterpret_cast<const uchar*>("PIC"), 3, 1, 0), 0);
  handle back;
  EXPECT_EQ(getClipboard(kClipFmtPicture, nullptr, back, 0, nullptr, 1), 0);
  EXPECT_EQ(bytesof(back), "PIC");
  back.alloc(0);
  EXPECT_EQ(getClipboard(kClipFmtText, nullptr, back, 0, nullptr, 1), kErrClipIo);
  EXPECT_TRUE(back.isnull());
}

TEST(ClipText, PlatformTextTravelsAsUtf8) {
  // 0x8E is e-acute in the platform set.
  const uchar text[] = {'c', 'a', 'f', 0x8E};
  ASSERT_EQ(setClipboard(kClipFmtText, nullptr, text, 4, 1, 0), 0);
  EXPECT_EQ(systemget(kClipText), "caf\xC3\xA9");
  systemtext("na\xC3\xAFve \xE2\x82\xAC \xE4\xB8\xAD");
  handle back;
  ASSERT_EQ(getClipboard(kClipFmtText, nullptr, back, 0, nullptr, 1), 0);
  // i-diaeresis 0x95, the euro sign 0xDB; a character the set lacks 0xC0.
  EXPECT_EQ(bytesof(back), std::string("na\x95ve \xDB \xC0"));
  back.alloc(0);
}

// ---------------------------------------------------------------- the commands

// A current field for the Edit menu tests.
class fakefields : public clipfieldservice {
 public:
  bool hascurrent() override { return current; }
  bool takesentry() override { return entry; }
  void sendevent(short code) override { events.push_back(code); }
  void datareference(fldfnxn& ref) override { ref = data; }
  void redraw(fldfnxn&, uchar all) override { redraws.push_back(all); }
  bool current = false, entry = false;
  fldfnxn data;
  std::vector<short> events;
  std::vector<uchar> redraws;
};

class ClipCommands : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    addclassvar("pic", kPicture, 0);
    addclassvar("bin", kBinary, 0);
    addclassvar("yes", kBoolean, 0);
    previousfields = setclipfieldservice(&fields);
    emptyclipboard();
  }
  void TearDown() override {
    setclipfieldservice(previousfields);
    FlowFixture::TearDown();
  }
  void settext(const char* var, const std::string& value) {
    fldfnxn r = varref(cloc, var);
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(value.data()), static_cast<int32_t>(value.size()), 0);
    ASSERT_EQ(dmcPutfval(r, v), 0);
  }
  // Runs one clipboard command on a variable (empty: no field operand)
  // with option flags, then records the flag in a.
  void command(uint16_t op, const char* var, uint32_t flags = 0) {
    store(1, {{op, var, 1, "", flags}, bare(IFFLAG), calc("a", "1"), bare(ELSE), calc("a", "0"), bare(ENDIF)});
    ASSERT_EQ(run(1, false), 0);
  }
  fakefields fields;
  clipfieldservice* previousfields = nullptr;
};

TEST_F(ClipCommands, CopyAndPasteAsMethodText) {
  resetvars();
  settext("s", "hello");
  EXPECT_EQ(storetext(1, "copy field s\nif flag true\nset a to 1\nend if\ntest paste n\nif flag true\nset b to 1\nend if"),
            "");
  ASSERT_EQ(run(1, false), 0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(num("b"), 1);
  EXPECT_EQ(systemget(kClipText), "hello");
  // A number takes the clipboard's text as its value.
  command(353, "n");
  EXPECT_EQ(num("a"), 1);
  systemtext("42");
  command(353, "n");
  EXPECT_EQ(num("n"), 42);
}

TEST_F(ClipCommands, CutCopiesAndClearsPasteRestores) {
  resetvars();
  settext("s", "moved");
  command(351, "s", 1);
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(text("s"), "");
  EXPECT_EQ(systemget(kClipText), "moved");
  EXPECT_EQ(fields.redraws, std::vector<uchar>{0});
  command(353, "s", 1 | 2);
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(text("s"), "moved");
  EXPECT_EQ(fields.redraws, (std::vector<uchar>{0, 1}));
  command(354, "s");
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(text("s"), "");
}

TEST_F(ClipCommands, PasteWithoutTextClearsTheFlagAndLeavesTheField) {
  resetvars();
  settext("s", "unchanged");
  ASSERT_TRUE(clipboardclear());
  ASSERT_TRUE(clipboardput(kClipPicture, "PIC"));
  ASSERT_TRUE(clipboardfinish());
  EXPECT_TRUE(pictureOnClipboard());
  EXPECT_FALSE(textOnClipboard());
  command(353, "s");
  EXPECT_EQ(num("a"), 0);
  EXPECT_EQ(text("s"), "unchanged");
  command(355, "s");
  EXPECT_EQ(num("a"), 0);
  command(355, "pic");
  EXPECT_EQ(num("a"), 1);
}

TEST_F(ClipCommands, AFailedReadLeavesTheFieldAsItWas) {
  resetvars();
  settext("s", "unchanged");
  // Text that is not UTF-8 cannot be read: the field keeps its value.
  systemtext("\xC3\x28");
  command(355, "s");
  EXPECT_EQ(num("a"), 1);
  command(353, "s");
  EXPECT_EQ(num("a"), 0);
  EXPECT_EQ(text("s"), "unchanged");
}

TEST_F(ClipCommands, PicturesGoThroughAsTheirBytes) {
  resetvars();
  fldfnxn pic = varref(cloc, "pic");
  fldval v;
  const uchar bytes[] = {0x00, 0x11, 0xFF, 0x02};
  v.setbinary(kPicture, bytes, 4, 0);
  ASSERT_EQ(dmcPutfval(pic, v), 0);
  command(352, "pic");
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(systemget(kClipPicture), std::string("\x00\x11\xFF\x02", 4));
  EXPECT_FALSE(clipboardhas(kClipText));
  command(354, "pic");
  command(353, "pic");
  EXPECT_EQ(num("a"), 1);
  fldval back;
  ASSERT_EQ(dmcGetfval(pic, 127, 255, back), 0);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  back.getbinary(p, n, lock);
  ASSERT_EQ(n, 4);
  EXPECT_EQ(std::memcmp(p, bytes, 4), 0);
}

TEST_F(ClipCommands, ListsBooleansAndBinaryDoNotGoThroughTheClipboard) {
  makelist(2, {});
  systemtext("before");
  struct {
    uint16_t op;
    const char* var;
    double flag;
  } cases[] = {
      {351, "lst", 0},  // a cut of a list fails
      {352, "lst", 1},  // a copy of a list is not a failure
      {352, "yes", 1},  // nor of a boolean
      {352, "bin", 0},  // a copy of binary data is
      {353, "lst", 0},
      {354, "bin", 0},
  };
  for (const auto& c : cases) {
    command(c.op, c.var);
    EXPECT_EQ(num("a"), c.flag) << c.op << " " << c.var;
  }
  // The list kept its lines and the clipboard its text.
  fldfnxn r = varref(cloc, "lst");
  fldval* held = nullptr;
  ASSERT_TRUE(vtGetfvalp(r, held, 1));
  lsttype* list = held->getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->linecnt(), 2);
  EXPECT_EQ(systemget(kClipText), "before");
}

TEST_F(ClipCommands, AnEmptyOperandActsOnTheCurrentField) {
  resetvars();
  // No current field: nothing to act on.
  command(352, "");
  EXPECT_EQ(num("a"), 0);
  // A field that takes entry copies its own selection.
  fields.current = fields.entry = true;
  command(352, "");
  EXPECT_EQ(num("a"), 1);
  command(351, "");
  EXPECT_EQ(fields.events, (std::vector<short>{kFieldEvCopy, kFieldEvCopy, kFieldEvClear}));
  // Another current field lends its data reference.
  fields.entry = false;
  fields.data = varref(cloc, "s");
  settext("s", "from field");
  command(352, "");
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(systemget(kClipText), "from field");
  command(355, "");
  EXPECT_EQ(num("a"), 1);
  // One whose data reference is empty clears the flag.
  fields.data = fldfnxn();
  command(352, "");
  EXPECT_EQ(num("a"), 0);
  command(355, "");
  EXPECT_EQ(num("a"), 0);
}

}  // namespace
