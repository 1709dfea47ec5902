// The web field base, on a test component with no scrolling of its own:
// the window's bars move by lines, pages, to the thumb, the top and the
// bottom, the arrow and page keys move them the same way, and the field's
// picture follows by the scroll amount; its data, its text description
// and the drag message.

#include <cairo.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "webclient/twexextlib.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"

namespace {

constexpr uint32_t kHScroll = 276, kVScroll = 277, kGetScrollAmount = 1078;
constexpr uint16_t kVirtual = 0x2000;
// The test field's board: 400 pixels each way in squares of 40, blue at
// the top left; its scroll step is the base's, 8 pixels.
constexpr int32_t kSquare = 40, kBoard = 400, kStep = 8;
constexpr uint32_t kBlue = 0x0000FF, kWhite = 0xFFFFFF;

class TwexBaseField : public ::testing::Test {
 protected:
  void SetUp() override { tTWEXextLibManager::setFolder(ZEMRA_TEST_WEB_COMPONENTS); }
  void TearDown() override {
    ext.reset();
    tTWEXextLibManager::clear();
    tTWEXextLibManager::setFolder(std::string());
  }
  void make(int32_t width, int32_t height) {
    ext.reset();
    obj.form = &form;
    obj.width = width;
    obj.height = height;
    ext = std::make_unique<tTWEXextObj>(&obj, "webscroller", "Scroller");
    ASSERT_TRUE(ext->loaded());
    ext->construct();
    ASSERT_NE(ext->window(), nullptr);
  }
  long pos(short bar) {
    long p = -1;
    WNDgetScrollPos(ext->window(), bar, &p);
    return p;
  }
  // The steps the window's client area holds down or across.
  int32_t page(bool vertical) {
    qrect client{};
    WNDgetClientRect(ext->window(), &client);
    return std::max(1, (vertical ? client.bottom - client.top + 1 : client.right - client.left + 1) / kStep);
  }
  // The colour the field shows at a point of its window.
  uint32_t colourAt(int32_t x, int32_t y) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, obj.width, obj.height);
    cairo_t* cr = cairo_create(s);
    ext->paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
    cairo_surface_destroy(s);
    return pixel;
  }
  // The board's colour at a point, scrolled so far.
  static uint32_t boardAt(int32_t x, int32_t y) { return ((x / kSquare + y / kSquare) % 2) ? kWhite : kBlue; }

  tTWEXform form{nullptr, 1};
  tTWEXobj obj;
  std::unique_ptr<tTWEXextObj> ext;
};

TEST_F(TwexBaseField, TheBarsCodesMoveThePositionWithinItsRange) {
  make(120, 100);
  const int32_t down = page(true), across = page(false);
  const long last = kBoard / kStep - down;  // the maximum less the page, plus 1
  const struct {
    uint32_t message;
    uintptr_t code;
    intptr_t thumb;
    long expected;
    const char* what;
  } steps[] = {
      {kVScroll, 1, 0, 1, "a line down"},
      {kVScroll, 1, 0, 2, "another"},
      {kVScroll, 0, 0, 1, "a line up"},
      {kVScroll, 3, 0, 1 + down, "a page down: the steps the window holds"},
      {kVScroll, 2, 0, 1, "a page up"},
      {kVScroll, 2, 0, 0, "a page up stops at the top"},
      {kVScroll, 0, 0, 0, "never before the top"},
      {kVScroll, 7, 0, last, "the bottom is the last position"},
      {kVScroll, 1, 0, last, "never past it"},
      {kVScroll, 6, 0, 0, "the top"},
      {kVScroll, 4, 5, 5, "the thumb"},
      {kVScroll, 5, 0xFFFF, 0, "the thumb's position is a signed 16-bit value"},
      {kVScroll, 5, 3, 3, "the thumb let go"},
      {kVScroll, 9, 0, 0, "an unknown code is position 0"},
      {kHScroll, 1, 0, 1, "a column right"},
      {kHScroll, 3, 0, 1 + across, "a page right"},
      {kHScroll, 6, 0, 0, "the left end"},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(ext->call(s.message, s.code, s.thumb, nullptr, false), 1) << s.what;
    EXPECT_EQ(pos(s.message == kVScroll ? 1 : 0), s.expected) << s.what;
  }
  EXPECT_EQ(pos(0), 0) << "the horizontal bar's moves leave the vertical one";
  EXPECT_EQ(ext->call(kVScroll, 8, 0, nullptr, false), 0) << "the end of a scroll is answered 0";
  long amount = 0;
  for (const uintptr_t vertical : {uintptr_t{0}, uintptr_t{1}}) {
    amount = 0;
    EXPECT_EQ(ext->call(kGetScrollAmount, vertical, reinterpret_cast<intptr_t>(&amount), nullptr, false), 1);
    EXPECT_EQ(static_cast<int32_t>(amount), kStep) << "the step asked for, vertical " << vertical;
  }
}

TEST_F(TwexBaseField, ThePictureMovesByTheScrollAmount) {
  make(120, 100);
  EXPECT_EQ(colourAt(2, 2), kBlue);
  EXPECT_EQ(colourAt(2, 34), kBlue) << "the first square reaches 40 pixels down";
  // Five steps down: the square below the first comes to the top.
  ext->call(kVScroll, 4, 5, nullptr, false);
  EXPECT_EQ(colourAt(2, 2), boardAt(2, 2 + 5 * kStep));
  EXPECT_EQ(colourAt(2, 2), kWhite);
  // And one step across does not yet reach the next column.
  ext->call(kHScroll, 1, 0, nullptr, false);
  EXPECT_EQ(colourAt(2, 2), boardAt(2 + kStep, 2 + 5 * kStep));
  EXPECT_EQ(colourAt(30, 2), boardAt(30 + kStep, 2 + 5 * kStep));
  EXPECT_EQ(colourAt(34, 2), boardAt(34 + kStep, 2 + 5 * kStep));
  EXPECT_NE(colourAt(34, 2), colourAt(30, 2)) << "the column's edge moved left by a step";
}

TEST_F(TwexBaseField, ArrowPageHomeAndEndKeysScrollAndOtherKeysDoNot) {
  make(120, 100);
  const int32_t down = page(true), across = page(false);
  const long last = kBoard / kStep - down;
  constexpr long kFrom = 20;
  ext->call(kVScroll, 4, kFrom, nullptr, false);
  ext->call(kHScroll, 4, kFrom, nullptr, false);
  const struct {
    uint8_t key;
    long v, h;  // the positions after it
  } keys[] = {
      {17, kFrom - 1, kFrom},    {18, kFrom, kFrom}, {19, kFrom, kFrom - 1},      {20, kFrom, kFrom},
      {21, kFrom - down, kFrom}, {22, kFrom, kFrom}, {23, kFrom, kFrom - across}, {24, kFrom, kFrom},
      {25, 0, kFrom},            {26, last, kFrom},
  };
  for (const auto& k : keys) {
    EXPECT_TRUE(ext->key(k.key, kVirtual)) << "key " << int(k.key) << " is the field's";
    EXPECT_EQ(pos(1), k.v) << "key " << int(k.key);
    EXPECT_EQ(pos(0), k.h) << "key " << int(k.key);
  }
  for (const uint8_t other : {uint8_t{27}, uint8_t{16}, uint8_t{28}}) {
    EXPECT_FALSE(ext->key(other, kVirtual)) << "key " << int(other) << " does not scroll";
    EXPECT_EQ(pos(1), last);
    EXPECT_EQ(pos(0), kFrom);
  }
}

// The base keeps a field's data as its characters: without any it gives
// none, a length of 0 and nothing to compare; with some it gives them
// back, compares them and tells their length.
TEST_F(TwexBaseField, TheFieldsDataIsKeptAsItsCharacters) {
  make(120, 100);
  constexpr uint32_t kGetData = 0x1c0000, kCompare = 0x1d0000, kLength = 0x1e0000;
  const auto compare = [&](const char* text) {
    EXTCompInfo info(nullptr, nullptr, nullptr, ext->controlId());
    auto* value = new fldval;
    value->setchar(str255(text, kCsetNative), 0);
    info.pushFldVal(locptype{}, 1, value);
    return ext->call(kCompare, 0, 0, info.parms, false);
  };
  const auto length = [&] {
    int32_t n = -1;
    EXPECT_EQ(ext->call(kLength, 0, reinterpret_cast<intptr_t>(&n), nullptr, false), 1);
    return n;
  };
  fldval got;
  EXPECT_EQ(ext->call(kGetData, 0, 0, nullptr, false, &got), 0) << "no data to give";
  EXPECT_EQ(length(), 0);
  EXPECT_EQ(compare("ada"), 0) << "nothing to compare with";
  fldval ada;
  ada.setchar(str255("ada", kCsetNative), 0);
  ext->setData(ada);
  EXPECT_GT(length(), 0);
  EXPECT_EQ(length() % 3, 0) << "the same size for each of the three characters";
  EXPECT_EQ(compare("ada"), 1);
  EXPECT_EQ(compare("adb"), 2);
  EXPECT_EQ(compare("adam"), 2);
  EXPECT_EQ(ext->call(kGetData, 0, 0, nullptr, false, &got), 1);
  EXPECT_EQ(twexValueText(got), "ada");
}

// The drag message names the drag's record to the field, which leaves the
// drag to the framework at run time (-1).
TEST_F(TwexBaseField, TheDragMessageIsTheFrameworksAtRunTime) {
  make(120, 100);
  constexpr uint32_t kDrag = 1033;
  int record = 0;
  for (const uintptr_t code : {uintptr_t{1}, uintptr_t{4}, uintptr_t{9}})
    EXPECT_EQ(ext->call(kDrag, code, reinterpret_cast<intptr_t>(&record), nullptr, false), -1) << code;
}

// The field takes the whole text description its object gives it, its
// justification left only, and gives it back when asked.
TEST_F(TwexBaseField, TheFieldTakesTheTextDescriptionLeftJustified) {
  make(120, 100);
  constexpr uint32_t kGetTextSpec = 1063;
  GDItextSpecStruct spec;
  spec.style = 3;
  spec.justification = 2;
  spec.colour = 0x123456;
  ext->textSpecChanged(spec);
  GDItextSpecStruct got;
  EXPECT_EQ(ext->call(kGetTextSpec, 0, reinterpret_cast<intptr_t>(&got), nullptr, false), 1);
  EXPECT_EQ(got.style, 3);
  EXPECT_EQ(got.colour, 0x123456u);
  EXPECT_EQ(got.justification, 0) << "the field takes only left justification";
  EXPECT_TRUE(got.font == spec.font);
}

// The background is the field's pattern: its set bits in the foreground
// colour, the others in the background colour, as the object hands the
// colours back; the context keeps its own colours.
TEST_F(TwexBaseField, TheBackgroundIsThePatternInTheFieldsColours) {
  make(120, 100);
  constexpr uint32_t kErase = 20;
  constexpr int16_t kFlag = 5031, kFore = -464, kBack = -416, kPattern = -417;
  constexpr int32_t kRed = 0x0000FF, kGreen = 0x00FF00;  // 0x00BBGGRR
  constexpr uint16_t kSolid = 0, kEmpty = 1, kChecks = 11;
  // The object owns its component, so that the colours come back to it.
  struct owning {
    std::unique_ptr<tTWEXextObj>& owner;
    std::unique_ptr<tTWEXextObj>& from;
    ~owning() { from = std::move(owner); }
  } held{obj.ext, ext};
  obj.ext = std::move(ext);
  tTWEXextObj* field = obj.ext.get();
  const auto assign = [&](int16_t id, int32_t n) {
    fldval v;
    v.setlong(n);
    EXPECT_TRUE(field->setProperty(id, v)) << id;
  };
  assign(kFlag, 0);
  assign(kFore, kRed);
  assign(kBack, kGreen);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  const auto erased = [&](uint16_t pattern, uint32_t& text) {
    assign(kPattern, pattern);
    HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, s);
    GDIsetTextColor(dc, 0x123456);
    EXPECT_EQ(field->call(kErase, reinterpret_cast<uintptr_t>(dc), 0, nullptr, false), 1);
    text = GDIgetTextColor(dc);
    GDIdeleteSurfaceDC(dc);
    cairo_surface_flush(s);
  };
  const auto at = [&](int x, int y) {
    const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
  };
  constexpr uint32_t kRedPixel = 0xFF0000, kGreenPixel = 0x00FF00;
  uint32_t text = 0;
  erased(kSolid, text);
  EXPECT_EQ(at(3, 3), kRedPixel) << "every bit set: the foreground colour";
  EXPECT_EQ(text, 0x123456u) << "the context's text colour as it was";
  erased(kEmpty, text);
  EXPECT_EQ(at(3, 3), kGreenPixel) << "no bit set: the background colour";
  erased(kChecks, text);
  EXPECT_NE(at(0, 0), at(1, 0)) << "checks";
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, 0}})
    EXPECT_TRUE(at(x, y) == kRedPixel || at(x, y) == kGreenPixel) << x << "," << y;
  cairo_surface_destroy(s);
}

// A field with scroll bars may take the focus also while disabled, so
// that it can be scrolled; without bars only while enabled. A component
// that leaves the question to the framework's answer follows the object.
TEST_F(TwexBaseField, AScrollableFieldTakesTheFocusAlsoWhileDisabled) {
  make(120, 100);
  obj.kind = eTWEXobjField;
  constexpr int16_t kHBar = -409, kVBar = -410;
  const auto bars = [&](int32_t on) {
    for (const int16_t id : {kHBar, kVBar}) {
      fldval v;
      v.setlong(on);
      EXPECT_TRUE(ext->setProperty(id, v)) << id;
    }
  };
  // The object owns its component while it is asked.
  obj.ext = std::move(ext);
  const struct {
    bool enabled;
    int32_t bars;
    bool focus;
  } cases[] = {{true, 1, true}, {false, 1, true}, {false, 0, false}, {true, 0, true}};
  for (const auto& c : cases) {
    ext = std::move(obj.ext);
    bars(c.bars);
    obj.ext = std::move(ext);
    obj.enabled = c.enabled;
    EXPECT_EQ(obj.canFocus(), c.focus) << "enabled " << c.enabled << ", bars " << c.bars;
  }
  ext = std::move(obj.ext);
  obj.enabled = true;
}

// A window less high than one step still pages by one step.
TEST_F(TwexBaseField, AWindowSmallerThanAStepPagesByOne) {
  make(120, kStep - 3);
  ext->call(kVScroll, 3, 0, nullptr, false);
  EXPECT_EQ(pos(1), 1);
  ext->call(kVScroll, 3, 0, nullptr, false);
  EXPECT_EQ(pos(1), 2);
}

}  // namespace
