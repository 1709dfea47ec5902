// The web grid bundle's data grid driven as the framework drives it, on
// an object of its own: the list it is given, the current cell moved by
// the mouse and the keys, column borders dragged in the heading row, check
// boxes toggled, cells typed into and stored, and its properties.

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/util/fldfnxn.h"
#include "core/data/wirelist.h"
#include "core/text/strxxx.h"
#include "platform/hwnd.h"
#include "platform/keyboard.h"
#include "platform/pixmap.h"
#include "platform/storedpict.h"
#include "platform/tests/golden.h"
#include "webclient/twexeditmenu.h"
#include "webclient/twexextlib.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"

namespace {

// Properties of the grid: the current column and row, the column widths
// text, the row count, the fixed column count, check boxes.
constexpr int16_t kCurCol = -717, kCurRow = -718, kWidths = -657, kRows = -757, kFixedCols = -739, kCheckBoxes = 7,
                  kAutoExtend = -475, kPropColumn = -1005, kColumnAlign = -998, kColumnEnterable = -1001,
                  kSettings = 3, kCellType = -999, kMultiLine = -365, kRowSelect = 5, kGridLine = -902,
                  kGridColour2 = -904, kSelectable = -1046, kCursor = -880, kColCount = -758;
constexpr uint32_t kButtonDown = 513, kButtonUp = 514, kMouseMove = 512, kDouble = 515;
// Virtual keys and the key record's kinds.
constexpr uint8_t kVkUp = 17, kVkDown = 18, kVkRight = 20, kVkPageUp = 21, kVkPageDown = 22, kVkHome = 25,
                  kVkEnd = 26, kVkTab = 27, kVkBackspace = 30,
                  kVkReturn = 28, kVkEscape = 32;
constexpr uint16_t kVirtual = 0x2000, kPlain = 0x1000, kControl = 0x0800, kShift = 0x0200;
// The grid's default sizes: rows 17 pixels, columns 90.
constexpr int32_t kRowHeight = 17, kColWidth = 90;

class TwexGridObject : public ::testing::Test {
 protected:
  void SetUp() override {
    tTWEXextLibManager::setFolder(ZEMRA_WEB_COMPONENTS);
    obj.form = &form;
    obj.left = 0;
    obj.top = 0;
    obj.width = 300;
    obj.height = 100;
    ext = std::make_unique<tTWEXextObj>(&obj, "webgrid", "DataGrid");
    ASSERT_TRUE(ext->loaded());
    ext->construct();
    ext->setData(makeList());
    ext->focus(true);
  }
  void TearDown() override {
    ext.reset();
    tTWEXextLibManager::clear();
    tTWEXextLibManager::setFolder(std::string());
  }
  // Three columns (a name, an amount, a flag) and three rows.
  static fldval makeList() {
    lsttype* list = wire::newlist(0);
    const auto column = [&](const char* name, ffttype type, int32_t length) {
      finfotype info;
      info.type = type;
      info.length = length;
      short col = static_cast<short>(list->colcnt() + 1);
      fldfnxn none;
      str255 n(name, kCsetNative);
      list->addcol(col, none, info, nullptr, &n, 1);
    };
    column("name", kCharacter, 20);
    column("amount", kInteger, 0);
    column("paid", kBoolean, 0);
    const struct {
      const char* name;
      int32_t amount;
      bool paid;
    } rows[] = {{"ada", 10, true}, {"bob", 20, false}, {"cy", 30, false}};
    for (const auto& r : rows) {
      int32_t line = 0;
      list->insline(line);
      fldval v;
      v.setchar(str255(r.name, kCsetNative), 0);
      list->putcval(line, 1, v);
      v.setlong(r.amount);
      list->putcval(line, 2, v);
      v.setbool(r.paid ? kBoolTrue : kBoolFalse, 0);
      list->putcval(line, 3, v);
    }
    fldval out;
    out.setlist(list, 1, 0);
    return out;
  }
  int32_t prop(int16_t id) {
    fldval v;
    EXPECT_TRUE(ext->getProperty(id, v)) << id;
    return v.getlong();
  }
  std::string text(int16_t id) {
    fldval v;
    EXPECT_TRUE(ext->getProperty(id, v)) << id;
    return twexValueText(v);
  }
  void set(int16_t id, int32_t n) {
    fldval v;
    v.setlong(n);
    EXPECT_TRUE(ext->setProperty(id, v)) << id;
  }
  // A click in the middle of a cell (numbers from 1, headings included).
  void click(int32_t row, int32_t col, uint32_t message = kButtonDown) {
    ext->mouse(message, (col - 1) * kColWidth + kColWidth / 2, (row - 1) * kRowHeight + kRowHeight / 2);
    ext->mouse(kButtonUp, (col - 1) * kColWidth + kColWidth / 2, (row - 1) * kRowHeight + kRowHeight / 2);
  }
  void vkey(uint8_t vk, uint16_t more = 0) { ext->key(vk, kVirtual | more); }
  void type(const char* s) {
    for (; *s; ++s) ext->key(static_cast<uint8_t>(*s), kPlain);
  }
  // The grid painted (the caller destroys the surface), and painted as
  // the golden picture of that name shows it.
  cairo_surface_t* painted() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, obj.width, obj.height);
    cairo_t* cr = cairo_create(s);
    ext->paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
  }
  bool paintedAs(const char* name) {
    cairo_surface_t* s = painted();
    const bool same = golden::matches(s, name, {8, 40});
    cairo_surface_destroy(s);
    return same;
  }
  // The height of a row as the settings list keeps it (kind 1 lines), the
  // default height when it has none.
  int32_t rowHeight(int32_t index) {
    fldval settings;
    EXPECT_TRUE(ext->getProperty(kSettings, settings));
    lsttype* list = settings.getlist(0, 1, 0);
    for (int32_t line = 1; list && line <= list->linecnt(); ++line)
      if (wire::getlong(list, line, 1) == 1 && wire::getlong(list, line, 2) == index)
        return wire::getlong(list, line, 3);
    return kRowHeight;
  }
  // An empty list of columns of these names, types and subtypes.
  struct column {
    const char* name;
    ffttype type;
    short subtype;
  };
  static lsttype* columns(std::initializer_list<column> all) {
    lsttype* list = wire::newlist(0);
    for (const column& c : all) {
      finfotype info;
      info.type = c.type;
      info.subtype = c.subtype;
      fldfnxn none;
      str255 n(c.name, kCsetNative);
      short col = static_cast<short>(list->colcnt() + 1);
      list->addcol(col, none, info, nullptr, &n, 1);
    }
    return list;
  }
  // A list of one row: a name and a red stored picture of a size.
  static fldval pictureList(int32_t width, int32_t height) {
    cairo_surface_t* red = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* paint = cairo_create(red);
    cairo_set_source_rgb(paint, 1, 0, 0);
    cairo_paint(paint);
    cairo_destroy(paint);
    std::vector<uint8_t> png;
    cairo_surface_write_to_png_stream(
        red,
        [](void* out, const unsigned char* data, unsigned int n) {
          auto* v = static_cast<std::vector<uint8_t>*>(out);
          v->insert(v->end(), data, data + n);
          return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(red);
    HPIXMAP pixels = GDIpixmapOfPicture(png.data(), static_cast<int32_t>(png.size()), false);
    const bool stored = pixels && GDIpixmapToColorShared(pixels, png, true, GDIgetMacColorTable(8));
    if (pixels) GDIdeleteHPIXMAP(pixels);
    EXPECT_TRUE(stored) << "a stored picture made of the PNG";
    lsttype* list = columns({{"name", kCharacter, 0}, {"picture", kPicture, 0}});
    int32_t line = 0;
    list->insline(line);
    fldval v;
    v.setchar(str255("ada", kCsetNative), 0);
    list->putcval(line, 1, v);
    v.setbinary(kPicture, png.data(), static_cast<int32_t>(png.size()), 0);
    list->putcval(line, 2, v);
    fldval data;
    data.setlist(list, 1, 0);
    return data;
  }
  // The grid's child window of a kind (the bands, the cell area).
  HWNDstruct* childOfKind(uint32_t kind) {
    for (HWNDstruct* w = WNDgetWindow(ext->window(), kWindowFirstChildCode); w; w = w->next)
      if (w->componentid == kind) return w;
    return nullptr;
  }
  HWNDstruct* cellArea() { return childOfKind(kCompBody); }
  static constexpr uint32_t kWindowFirstChildCode = 1;
  // The value of a list cell as the grid would hand it back.
  std::string cell(int32_t line, short column) {
    fldval data;
    ext->call(kCompGetPrimary, 0, 0, nullptr, false, &data);
    lsttype* list = data.gettype() == kList ? data.getlist(0, 1, 0) : nullptr;
    return list ? wire::text(list, line, column) : std::string("(no list)");
  }

  // The object owns its component while it lives, as a form's objects
  // do, and gives it back before the fixture tears down.
  struct objectOwnsComponent {
    objectOwnsComponent(std::unique_ptr<tTWEXextObj>& owner, std::unique_ptr<tTWEXextObj>& from)
        : owner(owner), from(from) {
      owner = std::move(from);
    }
    ~objectOwnsComponent() { from = std::move(owner); }
    std::unique_ptr<tTWEXextObj>& owner;
    std::unique_ptr<tTWEXextObj>& from;
  };

  tTWEXform form{nullptr, 1};
  tTWEXobj obj;
  std::unique_ptr<tTWEXextObj> ext;
};

TEST_F(TwexGridObject, TheListGivesTheShapeAndTheFirstDataCellIsCurrent) {
  EXPECT_EQ(prop(kRows), 4) << "a heading row over the list's three";
  EXPECT_EQ(prop(kCurRow), 2);
  EXPECT_EQ(prop(kCurCol), 2) << "the first focus: the first cell past the fixed ones";
  EXPECT_EQ(text(kWidths), "90,90,90") << "every column at the default width";
  fldval none;
  EXPECT_FALSE(ext->getProperty(-9999, none)) << "no such property";
}

// Columns of the user's (the grid's default) are as many as the column
// count last set says, whatever the list holds; columns from the list
// follow the list. The count is also read under its read-only number.
TEST_F(TwexGridObject, AGridOfTheUsersColumnsShowsTheColumnCountItWasGiven) {
  constexpr int16_t kUserCols = -997, kColCountRead = -814;
  set(kColCount, 2);
  ext->setData(makeList());
  EXPECT_EQ(prop(kColCount), 2) << "two of the list's three columns";
  EXPECT_EQ(text(kWidths), "90,90");
  EXPECT_EQ(prop(kColCountRead), 2);
  set(kUserCols, 0);
  ext->setData(makeList());
  EXPECT_EQ(prop(kColCount), 3) << "the list's columns";
  set(kUserCols, 1);
  ext->setData(makeList());
  EXPECT_EQ(prop(kColCount), 2) << "the count set before";
  set(kColCount, 0);
  EXPECT_EQ(prop(kColCount), 1) << "no fewer than one";
  ext->setData(makeList());
  EXPECT_EQ(prop(kColCount), 1);
  EXPECT_EQ(prop(kRows), 4) << "the rows still the list's";
}

TEST_F(TwexGridObject, ThePropertyServiceReadsAndSetsTheObjectsAttributes) {
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  tTWEXextObj::fillCallBlock(info, nullptr, ext.get(), ext->controlId());
  auto attribute = reinterpret_cast<extslot::EcoUdAttrib>(info.eco[kEcoUdAttrib]);
  ASSERT_NE(attribute, nullptr);
  constexpr int16_t kRead = 0, kSet = 9;
  const auto set = [&](int16_t attnum, int32_t n) {
    fldval v;
    v.setlong(n);
    return attribute(ext->window(), nullptr, attnum, kSet, 0, v);
  };
  const auto read = [&](int16_t attnum, int32_t& n) {
    fldval v;
    const uint8_t r = attribute(ext->window(), nullptr, attnum, kRead, 0, v);
    n = v.getlong();
    return r;
  };
  int32_t n = 0;
  // Built, the grid handed the object its own colours, which the object
  // keeps from then on.
  ASSERT_EQ(read(464, n), 1);
  EXPECT_EQ(static_cast<uint32_t>(n), 0x80000008u) << "the window text colour the grid starts with";
  EXPECT_EQ(set(464, 0x102030), 1);
  ASSERT_EQ(read(464, n), 1);
  EXPECT_EQ(n, 0x102030) << "a colour the component gave is kept";
  EXPECT_EQ(set(508, 2), 1);
  EXPECT_EQ(obj.dragMode, 2) << "an attribute of the object";
  ASSERT_EQ(read(508, n), 1);
  EXPECT_EQ(n, 2);
  // Active (514) and enabled (506) are states of their own.
  EXPECT_EQ(set(514, 0), 1);
  EXPECT_FALSE(obj.active);
  EXPECT_TRUE(obj.enabled);
  ASSERT_EQ(read(514, n), 1);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(read(506, n), 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(set(506, 0), 1);
  EXPECT_FALSE(obj.enabled);
  ASSERT_EQ(read(506, n), 1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(read(3999, n), 0) << "an attribute the object lacks";
  fldval none;
  EXPECT_EQ(attribute(nullptr, nullptr, 464, kRead, 0, none), 0) << "no object";
}

// The class a design host edits without an object: its column-settings
// list (property 3) and, when set, its user-defined columns flag (-997).
struct designedClass {
  static fldval settings;
  static bool userColsSet;
  static int32_t userCols;
  static uint8_t attribute(HWNDstruct* window, const locptype*, int16_t attnum, int16_t mode, int16_t, fldval& v) {
    constexpr int16_t kSet = 9;
    if (window) return 0;
    if (attnum == -3) {
      if (mode == kSet) {
        settings = v;
        settings.makemine1();
      } else {
        v = settings;
      }
      return 1;
    }
    if (attnum == 997 && mode != kSet && userColsSet) return v.setlong(userCols), 1;
    return 0;
  }
};
fldval designedClass::settings;
bool designedClass::userColsSet = false;
int32_t designedClass::userCols = 0;

// A design message to the grid's class about a property: the answer, and
// in result the value the grid gave back (an empty text without one).
intptr_t designCall(tTWEXextObj& ext, uint32_t message, int16_t id, const fldval* value, fldval& result) {
  EXTCompInfo info(nullptr, nullptr, nullptr, ext.controlId());
  tTWEXextObj::fillCallBlock(info, nullptr, &ext, ext.controlId());
  std::vector<void*> eco(info.eco, info.eco + kECOslots);
  eco[kEcoUdAttrib] = reinterpret_cast<void*>(&designedClass::attribute);
  info.eco = eco.data();
  EXTCompInfo args(nullptr, nullptr, nullptr, ext.controlId());
  tag_EXTParamInfo* mine = args.pushFldVal(locptype{}, 1, value ? new fldval(*value) : new fldval);
  mine->id = id;
  info.parms = mine;
  const intptr_t answer = ext.library()->call(nullptr, message, 0, 0, &info);
  result.setchar(str255(), 0);
  tag_EXTParamInfo* added = nullptr;
  for (tag_EXTParamInfo* p = info.parms; p;) {
    tag_EXTParamInfo* next = p->next;
    if (p != mine) {
      if (p->number == kParmResult && p->value && added == nullptr) result = *p->value, result.makemine1();
      p->next = added;
      added = p;
    }
    p = next;
  }
  mine->next = nullptr;
  args.parms = mine;
  info.parms = added;
  ext.library()->freeRecords(info);
  return answer;
}

TEST_F(TwexGridObject, DesignMessagesReadAndWriteTheClassesColumnSettings) {
  constexpr int16_t kDesignCol = -1005, kWidth = -1004, kPicker = -1000, kAlign = -998, kHeadText = -1040;
  lsttype* list = wire::newlist(13);
  // Column 2 (key 1) is kept; column 1 (key 0) has no row yet.
  const int32_t line = wire::addrow(list, 2);
  wire::setlong(list, line, 2, 1);
  wire::setlong(list, line, 3, 77);
  wire::settext(list, line, 6, "a,b");
  wire::setlong(list, line, 13, 5);
  designedClass::settings.setlist(list, 1, 0);
  fldval result, value;
  value.setlong(2);
  EXPECT_EQ(designCall(*ext, kCompDesignSet, kDesignCol, &value, result), 0);
  ASSERT_EQ(designCall(*ext, kCompDesignGet, kDesignCol, nullptr, result), 1);
  EXPECT_EQ(result.getlong(), 2) << "the design column";
  ASSERT_EQ(designCall(*ext, kCompDesignGet, kWidth, nullptr, result), 1);
  EXPECT_EQ(result.getlong(), 77) << "column 3 of the kind-2 row of key 1";
  ASSERT_EQ(designCall(*ext, kCompDesignGet, kPicker, nullptr, result), 1);
  EXPECT_EQ(twexValueText(result), "a,b") << "column 6, as text";
  EXPECT_EQ(designCall(*ext, kCompDesignGet, kHeadText, nullptr, result), 1);
  EXPECT_EQ(result.getlong(), 5);
  EXPECT_EQ(designCall(*ext, kCompDesignGet, 3999, nullptr, result), 0) << "not a column property";

  // A set writes the row, and the list goes back to the class.
  value.setlong(1);
  EXPECT_EQ(designCall(*ext, kCompDesignSet, kAlign, &value, result), 0);
  lsttype* stored = designedClass::settings.getlist(0, 1, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(wire::getlong(stored, line, 4), 1);
  EXPECT_EQ(stored->linecnt(), 1) << "the row was there";

  // Column 1 has no row: a set adds one, a get before it is empty.
  value.setlong(1);
  EXPECT_EQ(designCall(*ext, kCompDesignSet, kDesignCol, &value, result), 0);
  ASSERT_EQ(designCall(*ext, kCompDesignGet, kWidth, nullptr, result), 1);
  EXPECT_TRUE(result.isempty()) << "no row for key 0";
  value.setlong(40);
  EXPECT_EQ(designCall(*ext, kCompDesignSet, kWidth, &value, result), 0);
  stored = designedClass::settings.getlist(0, 1, 0);
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->linecnt(), 2);
  EXPECT_EQ(wire::kind(stored, 2), 2);
  EXPECT_EQ(wire::getlong(stored, 2, 2), 0);
  EXPECT_EQ(wire::getlong(stored, 2, 3), 40);
  ASSERT_EQ(designCall(*ext, kCompDesignGet, kWidth, nullptr, result), 1);
  EXPECT_EQ(result.getlong(), 40);
}

// The host takes an answer of 0 as "may be assigned": the grid refuses
// (answers 1) only a column property while the columns are the user's.
TEST_F(TwexGridObject, DesignColumnPropertiesMayBeAssignedUnlessTheColumnsAreTheUsers) {
  struct assignCase {
    bool flagSet;
    int32_t userCols;
    int16_t id;
    intptr_t answer;
  };
  const assignCase cases[] = {
      {false, 0, -1004, 0}, {true, 0, -1040, 0}, {true, 2, -1046, 0},
      {true, 1, -1004, 1},  {true, 1, -1039, 1}, {false, 0, -1005, 0}, {false, 0, 3999, 0},
  };
  for (const assignCase& c : cases) {
    designedClass::userColsSet = c.flagSet;
    designedClass::userCols = c.userCols;
    fldval result;
    EXPECT_EQ(designCall(*ext, kCompDesignCanAssign, c.id, nullptr, result), c.answer) << c.id << " " << c.userCols;
  }
  designedClass::userColsSet = false;
}

TEST_F(TwexGridObject, ThePropertyValuesTheClassKeepsAreGivenAtConstruction) {
  fldval fixed;
  ASSERT_TRUE(ext->getProperty(kFixedCols, fixed));
  EXPECT_EQ(fixed.getlong(), 1) << "the grid's own default";
  ext->destruct();
  fldval none;
  none.setlong(0);
  obj.storedProperties = {{kFixedCols, none}};
  ext->construct();
  ext->setData(makeList());
  ASSERT_TRUE(ext->getProperty(kFixedCols, fixed));
  EXPECT_EQ(fixed.getlong(), 0) << "the value the class keeps";
}

TEST_F(TwexGridObject, MouseAndKeysMoveTheCurrentCell) {
  click(3, 2);
  EXPECT_EQ(prop(kCurRow), 3);
  EXPECT_EQ(prop(kCurCol), 2);
  click(1, 2);
  EXPECT_EQ(prop(kCurRow), 3) << "a heading click moves nothing";
  vkey(kVkDown);
  EXPECT_EQ(prop(kCurRow), 4);
  vkey(kVkDown);
  EXPECT_EQ(prop(kCurRow), 4) << "the last row without auto-extend";
  vkey(kVkRight);
  EXPECT_EQ(prop(kCurCol), 2) << "Left and Right are no cell keys";
  vkey(kVkTab);
  EXPECT_EQ(prop(kCurCol), 3);
  vkey(kVkTab);
  EXPECT_EQ(prop(kCurCol), 3) << "Tab at the last cell of the last row stays";
  set(kAutoExtend, 1);
  vkey(kVkDown);
  EXPECT_EQ(prop(kRows), 5) << "the list grew by a row";
  EXPECT_EQ(prop(kCurRow), 5);
  set(kCurCol, 3);
  vkey(kVkTab);
  EXPECT_EQ(prop(kRows), 6) << "so does Tab at its last cell";
  EXPECT_EQ(prop(kCurRow), 6);
  EXPECT_EQ(prop(kCurCol), 2) << "to the new row's first cell past the fixed column";
  set(kCurRow, 2);
  set(kCurCol, 2);
  EXPECT_EQ(prop(kCurRow), 2);
  EXPECT_EQ(prop(kCurCol), 2);
}

TEST_F(TwexGridObject, TypingStoresIntoTheListInTheColumnsType) {
  click(2, 2);
  fldval data;
  EXPECT_EQ(ext->getData(data), 1) << "unchanged until something is stored";
  // The cell was current: the click puts the caret after its editor's text.
  type("77");
  vkey(kVkDown);
  EXPECT_EQ(prop(kCurRow), 3) << "Down stores and moves down";
  EXPECT_EQ(ext->getData(data), 2) << "changed: the framework fetches the list";
  EXPECT_EQ(ext->getData(data), 1) << "fetched once: unchanged again";
  EXPECT_EQ(cell(1, 2), "1077");
  type("5");
  vkey(kVkEscape);
  EXPECT_EQ(cell(2, 2), "20") << "Escape drops the edit";
  // Typing a name in a character column: the editor starts with the key.
  set(kFixedCols, 0);
  click(4, 1);
  type("dee");
  click(2, 1);
  EXPECT_EQ(cell(3, 1), "dee") << "leaving the cell stores its edit";
}

// Every move loads the cell entered into the editor, all of its text
// selected: typing replaces it. A cell that takes no entry shows its text
// in the editor too, which then takes no typing, deleting or cutting.
TEST_F(TwexGridObject, TheEditorIsLoadedOnEveryMoveAndReadOnlyWhereTheCellTakesNoEntry) {
  fldval data;
  vkey(kVkDown);
  type("7");
  vkey(kVkUp);
  EXPECT_EQ(cell(2, 2), "7") << "bob's amount replaced, not added to";
  EXPECT_EQ(ext->getData(data), 1) << "fetched: unchanged again";
  set(kPropColumn, 2);
  set(kColumnEnterable, 0);
  vkey(kVkDown);
  type("9");
  vkey(kVkBackspace);
  ext->key('x', kPlain | kControl);
  vkey(kVkDown);
  EXPECT_EQ(prop(kCurRow), 4);
  EXPECT_EQ(cell(2, 2), "7") << "nothing typed into the read-only cell";
  EXPECT_EQ(ext->getData(data), 1) << "nor the grid changed";
  // A grid disabled with its editor loaded: the editor follows it.
  set(kColumnEnterable, 1);
  vkey(kVkUp);
  vkey(kVkUp);
  ASSERT_EQ(prop(kCurRow), 2);
  ext->enabledState(false);
  type("5");
  ext->enabledState(true);
  vkey(kVkDown);
  EXPECT_EQ(cell(1, 2), "10") << "nothing typed while the grid was disabled";
  type("5");
  vkey(kVkUp);
  EXPECT_EQ(cell(2, 2), "5") << "enabled again: typing replaces bob's amount";
}

TEST_F(TwexGridObject, CheckBoxesToggleBooleanCells) {
  set(kCheckBoxes, 1);
  fldval data;
  EXPECT_EQ(ext->getData(data), 1);
  click(3, 3);
  EXPECT_EQ(ext->getData(data), 2) << "a toggle changes the list";
  EXPECT_EQ(cell(2, 3), "yes") << "bob paid now";
  click(2, 3);
  EXPECT_EQ(cell(1, 3), "no") << "and ada no longer";
}

// The current boolean cell is the drop list's check-box mode: drawn as a
// box in a frame, not highlighted, and toggled by its own clicks.
TEST_F(TwexGridObject, TheCurrentCheckBoxIsTheDropListsCheckBoxMode) {
  set(kCheckBoxes, 1);
  set(kFixedCols, 0);
  click(2, 3);
  EXPECT_EQ(cell(1, 3), "no") << "the click that entered ada's cell toggled it";
  // The middle of the cell's left half: the editor's white, where a
  // highlighted cell is filled.
  const auto inside = [&] {
    cairo_surface_t* s = painted();
    const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                       (kRowHeight + kRowHeight / 2) * cairo_image_surface_get_stride(s)) +
                     2 * kColWidth + 10;
    const uint32_t rgb = *px & 0xFFFFFF;
    cairo_surface_destroy(s);
    return rgb;
  };
  EXPECT_EQ(inside(), 0xFFFFFFu) << "the editor, not the highlight";
  EXPECT_TRUE(paintedAs("webgrid_checkbox_editor")) << "ada's box unchecked in its frame";
  // Clicks and double clicks on the current box toggle it each time.
  const struct {
    uint32_t message;
    const char* paid;
  } clicks[] = {{kButtonDown, "yes"}, {kButtonDown, "no"}, {kDouble, "yes"}};
  fldval data;
  for (const auto& c : clicks) {
    click(2, 3, c.message);
    EXPECT_EQ(ext->getData(data), 2) << "toggled: the list changed";
    EXPECT_EQ(cell(1, 3), c.paid) << c.message;
    EXPECT_EQ(prop(kCurRow), 2);
  }
  // A column that cannot be entered: its box is consumed but stays.
  fldval column;
  column.setlong(3);
  ASSERT_TRUE(ext->setProperty(kPropColumn, column));
  set(kColumnEnterable, 0);
  click(3, 1);
  click(2, 3);
  click(2, 3);
  EXPECT_EQ(ext->getData(data), 1);
  EXPECT_EQ(cell(1, 3), "yes") << "nothing toggled";
  EXPECT_TRUE(paintedAs("webgrid_checkbox_greyed")) << "ada's box checked and greyed";
}

// Dates show in the display format property 4016 names, built from the
// system's settings (the C locale's here); without one, as the list's
// text of them.
TEST_F(TwexGridObject, DateCellsShowInTheDisplayFormatTheGridIsGiven) {
  lsttype* list = columns({{"name", kCharacter, 0}, {"due", kDate, 7}});  // a date and time
  int32_t line = 0;
  list->insline(line);
  fldval v;
  v.setchar(str255("ada", kCsetNative), 0);
  list->putcval(line, 1, v);
  datestamptype due{};
  due.year = 2027;
  due.month = 1;
  due.day = 2;
  due.hour = 13;
  due.minute = 45;
  due.hasdate = due.hastime = 1;
  v.setdate(due, 7);
  list->putcval(line, 2, v);
  fldval data;
  data.setlist(list, 1, 0);
  ext->setData(data);
  fldval widths;
  widths.setchar(str255("90,250", kCsetNative), 0);
  ASSERT_TRUE(ext->setProperty(kWidths, widths));
  obj.width = 340;
  obj.height = 2 * kRowHeight + 2;
  const struct {
    int32_t format;
    const char* golden;
  } cases[] = {
      {20001, "webgrid_date_time"},
      {20002, "webgrid_date_short"},
      {20005, "webgrid_date_long_time"},
      {0, "webgrid_date_plain"},
  };
  for (const auto& c : cases) {
    set(4016, c.format);
    EXPECT_EQ(prop(4016), c.format);
    cairo_surface_t* shown = painted();
    EXPECT_TRUE(golden::matches(shown, c.golden, {8, 40})) << c.format;
    cairo_surface_destroy(shown);
  }
  fldval bad;
  bad.setlong(20006);
  EXPECT_FALSE(ext->setProperty(4016, bad)) << "no such format";
  // A date typed into the cell is read in the format it shows: month,
  // day and year in the C locale's short date.
  set(4016, 20002);
  click(2, 2);
  ASSERT_TRUE(ext->key('a', kPlain | kControl)) << "the editor's text selected";
  type("03/04/28");
  click(2, 1);
  EXPECT_EQ(cell(1, 2).substr(0, 10), "04/03/2028") << "the list's own text of the date, day first";
}

TEST_F(TwexGridObject, AColumnBorderDragsButNeverBelowItsSmallestWidth) {
  // The border between the first and the second data column, in the
  // heading row (the first column is the fixed one and does not drag).
  const int32_t border = 2 * kColWidth - 1, y = kRowHeight / 2;
  ext->mouse(kButtonDown, border, y);
  ASSERT_TRUE(ext->hasCapture()) << "a drag took the mouse";
  // The mouse kept inside the heading band, no nearer the column's left
  // edge than the smallest width allows.
  qrect band{};
  HWNDstruct* top = childOfKind(kCompColumnHeading);
  WNDgetClientRect(top, &band);
  WNDmapWindowRect(top, kHWNDscreen, &band);
  const auto cursorAt = [] {
    qpoint p{};
    WNDgetCursorPos(&p);
    WNDmapWindowPoint(kHWNDdesktop, kHWNDscreen, &p);
    return p;
  };
  qpoint at = cursorAt();
  EXPECT_GE(at.h, band.left + 4) << "the dragged column's left edge (the band's) and four pixels";
  EXPECT_GE(at.v, band.top);
  EXPECT_LE(at.v, band.bottom);
  ext->mouse(kMouseMove, border + 30, y);
  ext->mouse(kButtonUp, border + 30, y);
  EXPECT_EQ(text(kWidths), "90,120,90");
  EXPECT_FALSE(ext->hasCapture());
  at = cursorAt();
  EXPECT_LT(at.h, band.left + 4) << "released: the mouse goes where it likes";
  ext->mouse(kButtonDown, 2 * kColWidth + 30 - 1, y);
  ext->mouse(kMouseMove, 0, y);
  ext->mouse(kButtonUp, 0, y);
  EXPECT_EQ(text(kWidths), "90,6,90") << "six pixels at the least";
  ext->mouse(kButtonDown, kColWidth - 1, y);
  EXPECT_FALSE(ext->hasCapture()) << "the fixed column's border is not dragged";
  ext->mouse(kButtonUp, kColWidth - 1, y);
}

// While a column border drags, the cells move under the editor: it is out
// of sight until the drag ends and it is placed over the cell again.
TEST_F(TwexGridObject, TheEditorHidesWhileAColumnBorderDrags) {
  // The editors' windows shown over the cell area.
  const auto shownWindows = [&] {
    int n = 0;
    for (HWNDstruct* w = WNDgetWindow(cellArea(), kWindowFirstChildCode); w; w = w->next)
      n += (w->style & kWSvisible) ? 1 : 0;
    return n;
  };
  const int withEditor = shownWindows();
  ASSERT_EQ(withEditor, 1) << "the text editor over the current cell";
  const int32_t border = 2 * kColWidth - 1, y = kRowHeight / 2;
  ext->mouse(kButtonDown, border, y);
  ext->mouse(kMouseMove, border + 20, y);
  EXPECT_EQ(shownWindows(), withEditor - 1) << "the editor hidden while the border drags";
  ext->mouse(kButtonUp, border + 20, y);
  EXPECT_EQ(shownWindows(), withEditor) << "shown again once the drag ends";
}

TEST_F(TwexGridObject, ColumnWidthsTextAndTheSettingsListKeepTheColumns) {
  EXPECT_EQ(text(kWidths), "90,90,90") << "columns without records at the default width";
  fldval widths;
  widths.setchar(str255("100,,T", kCsetNative), 0);
  ASSERT_TRUE(ext->setProperty(kWidths, widths));
  const std::string now = text(kWidths);
  EXPECT_EQ(now, "100,90,T") << "an empty piece: the default; T: wide enough for its name";
  // The column properties of the middle column, then the settings list
  // taken and given back to a grid that lost them.
  set(kPropColumn, 2);
  set(kColumnAlign, 1);
  set(kColumnEnterable, 0);
  fldval settings;
  ASSERT_TRUE(ext->getProperty(kSettings, settings));
  ASSERT_EQ(settings.gettype(), kList);
  lsttype* list = settings.getlist(0, 1, 0);
  EXPECT_EQ(list->colcnt(), 15);
  EXPECT_EQ(list->linecnt(), 3) << "one column line a column record";
  widths.setchar(str255("40,40,40", kCsetNative), 0);
  ASSERT_TRUE(ext->setProperty(kWidths, widths));
  set(kColumnAlign, 0);
  ASSERT_TRUE(ext->setProperty(kSettings, settings));
  const std::string restored = text(kWidths);
  EXPECT_EQ(restored.substr(0, 7), "100,90,") << restored;
  EXPECT_NE(restored.substr(7), "40") << "the name's width came back";
  EXPECT_EQ(prop(kColumnAlign), 1);
  EXPECT_EQ(prop(kColumnEnterable), 0);
}

// The editor over the current cell holds its text; a click in it puts
// the caret, a double click leaves it.
TEST_F(TwexGridObject, NoFixedColumnAndAClickInTheEditorAddsToItsText) {
  set(kFixedCols, 0);
  click(2, 1);
  EXPECT_EQ(prop(kCurCol), 1);
  click(2, 1);
  click(2, 1, kDouble);
  type("x");
  vkey(kVkDown);
  EXPECT_EQ(cell(1, 1), "adax") << "the editor holds the cell's text and adds to it";
  EXPECT_TRUE(paintedAs("webgrid_nofixedcolumn"));
}

// A double click is no change of the grid: on another cell it makes that
// cell current, on the current cell the editor over it swallows it (its
// text stays selected, so typing replaces it).
TEST_F(TwexGridObject, ADoubleClickIsNoChangeAndTheCurrentCellsEditorSwallowsIt) {
  fldval data;
  for (const bool rows : {false, true}) {
    set(kRowSelect, rows ? 1 : 0);
    ext->getData(data);
    ASSERT_EQ(ext->getData(data), 1) << "unchanged to begin with";
    click(3, 2, kDouble);
    vkey(kVkEscape);
    EXPECT_EQ(ext->getData(data), 1) << (rows ? "rows selected" : "cells");
    EXPECT_EQ(std::tuple(prop(kCurRow), prop(kCurCol)), std::tuple(3, 2));
  }
  set(kRowSelect, 0);
  click(3, 2, kDouble);
  type("7");
  vkey(kVkDown);
  EXPECT_EQ(cell(2, 2), "7") << "the double click left the loaded text selected";
}

TEST_F(TwexGridObject, TheOpenEditorKeepsOrPassesEachKeyByItsRule) {
  // The editor opened on bob's amount by typing; each key then either
  // stays in the editor, moves to another cell (storing the edit) or
  // gives the cell's stored text back. A "1" typed after it and Down
  // show which: reading the list stores an open edit, so it is read last.
  const struct {
    const char* name;
    uint8_t vk;
    uint16_t modifiers;
    int32_t row, col;  // the current cell after the key
    const char* bob;   // bob's amount at the end
    const char* ada;
  } cases[] = {
      {"Return is consumed", kVkReturn, 0, 3, 2, "2051", "10"},
      {"Page Up is consumed", kVkPageUp, 0, 3, 2, "2051", "10"},
      {"Page Down is consumed", kVkPageDown, 0, 3, 2, "2051", "10"},
      {"Control-Tab stays in the cell", kVkTab, kControl, 3, 2, "2051", "10"},
      {"Tab stores and moves right", kVkTab, 0, 3, 3, "205", "10"},
      {"Up stores and moves up", kVkUp, 0, 2, 2, "205", "1"},
      {"Escape gives the stored text back", kVkEscape, 0, 3, 2, "1", "10"},
  };
  for (const auto& c : cases) {
    SetUp();
    click(3, 2);
    type("205");
    vkey(c.vk, c.modifiers);
    EXPECT_EQ(prop(kCurRow), c.row) << c.name;
    EXPECT_EQ(prop(kCurCol), c.col) << c.name;
    type("1");
    vkey(kVkDown);
    EXPECT_EQ(cell(2, 2), c.bob) << c.name;
    EXPECT_EQ(cell(1, 2), c.ada) << c.name;
    TearDown();
  }
}

TEST_F(TwexGridObject, TheEditorsTextSitsBelowABandInTheCellsColours) {
  // A cell taller than the font: the typed text starts the inset below
  // the cell's top, the band above it in the editor's background.
  click(3, 2);
  type("88");
  cairo_surface_t* s = painted();
  // The rows of ink (dark pixels) inside the editor's cell.
  const int32_t top = 2 * kRowHeight, left = kColWidth;
  const auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  int32_t firstInk = -1;
  bool bandPlain = true;
  for (int32_t y = top + 1; y < top + kRowHeight - 1 && firstInk < 0; ++y)
    for (int32_t x = left + 2; x < left + 40; ++x) {
      const auto* px = reinterpret_cast<const uint32_t*>(data + y * stride) + x;
      const uint32_t rgb = *px & 0xFFFFFF;
      if (((rgb >> 16) & 0xFF) < 128 && ((rgb >> 8) & 0xFF) < 128 && (rgb & 0xFF) < 128) {
        firstInk = y - top;
        break;
      }
      if (y == top + 1 && rgb != 0xFFFFFF) bandPlain = false;
    }
  cairo_surface_destroy(s);
  EXPECT_TRUE(bandPlain) << "the band above the text is the editor's white";
  EXPECT_GE(firstInk, 2) << "the text starts below the inset";
  EXPECT_LT(firstInk, kRowHeight - 2) << "and inside the cell";
}

// The selected text of the open editor in rows taller than a line: one
// line high while cells hold one line, the editor's whole height while
// they may hold several; the selected characters show on it.
TEST_F(TwexGridObject, TheEditorsHighlightIsOneLineHighWhileCellsHoldOneLine) {
  constexpr int16_t kRowHeightProperty = -742;
  constexpr int32_t kTall = 40;
  obj.height = 4 * kTall;
  set(kRowHeightProperty, kTall);
  int32_t rows[2] = {0, 0};
  for (int multi = 0; multi < 2; ++multi) {
    set(kMultiLine, multi);
    // A double click on ada's amount opens its editor.
    const int32_t x = kColWidth + kColWidth / 2, y = kTall + kTall / 2;
    for (const uint32_t m : {kButtonDown, kButtonUp, kDouble, kButtonUp}) ext->mouse(m, x, y);
    ASSERT_TRUE(ext->key('a', kPlain | kControl)) << "everything selected";
    cairo_surface_t* s = painted();
    const auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // The dark (highlight) rows in the highlight's first column, the first
    // inside the cell's frame with any.
    const auto dark = [&](int32_t x, int32_t y) {
      const uint32_t rgb = *(reinterpret_cast<const uint32_t*>(data + y * stride) + x) & 0xFFFFFF;
      return ((rgb >> 16) & 0xFF) < 64 && ((rgb >> 8) & 0xFF) < 64 && (rgb & 0xFF) < 64;
    };
    for (int32_t x = kColWidth + 2; x < 2 * kColWidth - 2 && rows[multi] == 0; ++x)
      for (int32_t y = kTall + 2; y < 2 * kTall - 2; ++y) rows[multi] += dark(x, y) ? 1 : 0;
    // The selected text shows on the highlight: light pixels with the
    // highlight above and below them.
    int32_t shown = 0;
    for (int32_t x = kColWidth + 2; x < 2 * kColWidth - 2; ++x)
      for (int32_t y = kTall + 2; y < 2 * kTall - 2; ++y)
        if (!dark(x, y)) {
          int32_t up = y, down = y;
          while (up > kTall + 1 && !dark(x, up)) --up;
          while (down < 2 * kTall - 1 && !dark(x, down)) ++down;
          shown += dark(x, up) && dark(x, down) && down - up < kTall / 2 ? 1 : 0;
        }
    EXPECT_GT(shown, 0) << "the selected characters in the highlight's text colour";
    cairo_surface_destroy(s);
    vkey(kVkEscape);
  }
  EXPECT_GT(rows[0], 0) << "a highlight";
  EXPECT_LT(rows[0], kTall / 2) << "one line high";
  EXPECT_GT(rows[1], kTall - 10) << "with multi-line cells the editor's height";
}

// A grid without lines that extends itself gets its first line, current,
// when it takes the focus; one that does not stays empty.
TEST_F(TwexGridObject, AnEmptyGridThatExtendsItselfGetsALineWithTheFocus) {
  for (const bool extend : {true, false}) {
    ext->focus(false);
    fldval empty;
    empty.setlist(columns({{"name", kCharacter, 0}, {"amount", kInteger, 0}}), 1, 0);
    ext->setData(empty);
    set(kAutoExtend, extend ? 1 : 0);
    ext->focus(true);
    fldval data;
    ext->call(kCompGetPrimary, 0, 0, nullptr, false, &data);
    lsttype* list = data.gettype() == kList ? data.getlist(0, 1, 0) : nullptr;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->linecnt(), extend ? 1 : 0) << extend;
    if (extend) {
      EXPECT_EQ(prop(kCurRow), 2) << "the new line's first cell";
    }
  }
}

TEST_F(TwexGridObject, ABooleanCellIsChosenFromADropList) {
  // Without check boxes the paid column's editor is a drop list of the
  // true and false texts: Space drops it, Down and Return choose, Escape
  // closes it choosing nothing; closed, Up and Down move between cells.
  click(2, 3);
  ext->key(' ', kPlain);
  vkey(kVkDown);
  vkey(kVkReturn);
  EXPECT_EQ(prop(kCurRow), 2) << "the open list kept Down";
  EXPECT_EQ(cell(1, 3), "no") << "ada's line changed to the false text";
  ext->key(' ', kPlain);
  vkey(kVkUp);
  vkey(kVkEscape);
  EXPECT_EQ(cell(1, 3), "no") << "Escape chose nothing";
  vkey(kVkDown);
  EXPECT_EQ(prop(kCurRow), 3) << "closed, Down moves to the next row";
  vkey(kVkTab, kControl);
  EXPECT_EQ(prop(kCurCol), 3) << "Control-Tab does not move";
  ext->key(' ', kPlain);
  EXPECT_TRUE(paintedAs("webgrid_droplist")) << "bob's list dropped below his cell";
}

TEST_F(TwexGridObject, ADroppedListIsAtLeastAsWideAsItsLines) {
  // Ada's paid cell dropped open, then a click on the list's second line
  // (the false text) at a distance right of the cell's left edge: a list
  // under a narrow cell reaches past the cell, under a wide one it ends
  // with the cell.
  const struct {
    const char* widths;
    int32_t x;  // from the cell's left
    const char* paid;
  } cases[] = {
      {"90,90,8", 20, "no"},   // past the narrow cell, on the list
      {"90,90,90", 85, "no"},  // inside the wide cell's width
      {"90,90,90", 95, "yes"}, // past the wide cell: no line, nothing chosen
  };
  for (const auto& c : cases) {
    SetUp();
    fldval widths;
    widths.setchar(str255(c.widths, kCsetNative), 0);
    ASSERT_TRUE(ext->setProperty(kWidths, widths));
    const int32_t left = 2 * kColWidth;
    ext->mouse(kButtonDown, left + 3, kRowHeight + 8);
    ext->mouse(kButtonUp, left + 3, kRowHeight + 8);
    ext->mouse(kButtonDown, left + 3, kRowHeight + 8);  // the current cell clicked: it drops
    ext->mouse(kButtonUp, left + 3, kRowHeight + 8);
    const int32_t secondLine = 2 * kRowHeight + 1 + 15 + 7;
    ext->mouse(kButtonDown, left + c.x, secondLine);
    ext->mouse(kButtonUp, left + c.x, secondLine);
    EXPECT_EQ(prop(kCurRow), 2) << c.widths << " " << c.x << ": the click went to the list";
    EXPECT_EQ(cell(1, 3), c.paid) << c.widths << " " << c.x;
    TearDown();
  }
}

TEST_F(TwexGridObject, AComboBoxColumnTakesTypedTextAndEscapeGivesTheCellBack) {
  set(kPropColumn, 2);
  set(kCellType, 1);
  click(2, 2);
  type("5");
  vkey(kVkDown);
  EXPECT_EQ(prop(kCurRow), 3) << "closed, Down moves";
  EXPECT_EQ(cell(1, 2), "105") << "the combo box's text stored in the column's type";
  type("9");
  vkey(kVkEscape);
  vkey(kVkUp);
  EXPECT_EQ(cell(2, 2), "20") << "Escape gave bob's amount back";
  EXPECT_TRUE(paintedAs("webgrid_combobox"));
}

TEST_F(TwexGridObject, AMultiLineCellsRowGrowsWithItsLinesUpToFive) {
  set(kMultiLine, 1);
  set(kFixedCols, 0);
  click(3, 1);
  click(2, 1);
  std::vector<int32_t> heights;
  type("a");
  for (const char* line : {"b", "c", "d", "e", "f"}) {
    heights.push_back(rowHeight(1));
    vkey(kVkReturn);
    type(line);
  }
  heights.push_back(rowHeight(1));
  EXPECT_EQ(heights[0], kRowHeight) << "one line fits the row";
  const int32_t step = heights[2] - heights[1];
  EXPECT_GT(step, 0) << "each line makes the row a line higher";
  EXPECT_EQ(heights[3] - heights[2], step);
  EXPECT_EQ(heights[4] - heights[3], step);
  EXPECT_EQ(heights[5], heights[4]) << "no higher than five lines";
  EXPECT_EQ(rowHeight(2), kRowHeight) << "the other rows keep their height";
  EXPECT_TRUE(paintedAs("webgrid_multiline")) << "the last five lines in the grown row";
  vkey(kVkTab);
  EXPECT_EQ(cell(1, 1), "a\rb\rc\rd\re\rf") << "Return broke the lines";
}

// Multi-line cells wrap their text at the column's width, in the editor
// as it is typed and in the cells painted; the text keeps no line ends of
// the wrapping. Without the option a cell keeps one line.
TEST_F(TwexGridObject, AMultiLineCellWrapsItsTextAtTheColumnsWidth) {
  constexpr const char* kLong = "one two three four";
  for (const int multi : {0, 1}) {
    set(kMultiLine, multi);
    set(kFixedCols, 0);
    click(3, 1);
    click(2, 1);
    type(kLong);
    if (!multi) {
      EXPECT_EQ(rowHeight(1), kRowHeight) << "one line, cut at the cell's edge";
      vkey(kVkTab);
      continue;
    }
    const int32_t grown = rowHeight(1);
    EXPECT_GT(grown, kRowHeight) << "the wrapped lines grow the row";
    EXPECT_TRUE(paintedAs("webgrid_wrapedit")) << "the editor's lines broken at spaces";
    vkey(kVkTab);
    EXPECT_EQ(cell(1, 1), kLong) << "no line end added";
    // Measured again out of the editor: the row keeps the wrapped lines'
    // height and the cell shows them.
    set(kCurRow, 2);
    set(kCurRow, 1);
    EXPECT_EQ(rowHeight(1), grown);
    EXPECT_TRUE(paintedAs("webgrid_wrapcell"));
  }
}

TEST_F(TwexGridObject, PictureCellsShowTheirPicturesAtTheirOwnSize) {
  // A list of a name and a picture: a red picture 20 by 10 for ada, in a
  // grid designed with its two columns.
  set(kColCount, 2);
  fldval data = pictureList(20, 10);
  ext->setData(data);
  click(2, 2);
  vkey(kVkReturn);
  type("x");
  EXPECT_EQ(ext->getData(data), 1) << "Return and typing on a picture cell change nothing";
  // (The picture cell stays current: its picture editor lies over it.)
  cairo_surface_t* s = painted();
  const auto pixel = [&](int32_t x, int32_t y) {
    return *(reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s)) + x) &
           0xFFFFFF;
  };
  EXPECT_EQ(pixel(kColWidth + 5, kRowHeight + 5), 0xFF0000u) << "the picture in its cell";
  EXPECT_NE(pixel(kColWidth + 30, kRowHeight + 5), 0xFF0000u) << "at its own width";
  EXPECT_EQ(pixel(kColWidth + 30, kRowHeight + 5), 0xFFFFFFu) << "beside it the cell's fill, no highlight";
  EXPECT_TRUE(golden::matches(s, "webgrid_picture", {8, 40}));
  cairo_surface_destroy(s);
  // With multi-line cells a row grows to a taller picture when its cell
  // is entered, to 200 pixels at most.
  set(kMultiLine, 1);
  set(kCurRow, 2);
  EXPECT_EQ(rowHeight(1), kRowHeight) << "a picture lower than the row leaves it";
  for (const auto& [height, row] : {std::pair{60, 60}, std::pair{300, 200}}) {
    ext->setData(pictureList(20, height));
    set(kCurRow, 2);
    EXPECT_EQ(rowHeight(1), row) << height;
  }
}

TEST_F(TwexGridObject, TypingInAMultiLineRowKeepsItAsHighAsItsPicture) {
  // Ada's row: her name and a picture 60 pixels high, both columns
  // enterable cells.
  ext->setData(pictureList(20, 60));
  set(kFixedCols, 0);
  set(kMultiLine, 1);
  // (The first focus made the picture cell current: it is entered anew.)
  click(2, 1);
  click(2, 2);
  ASSERT_EQ(rowHeight(1), 60) << "the row grew to the picture";
  click(2, 1);
  type("x");
  EXPECT_EQ(rowHeight(1), 60) << "one line of text needs less than the picture beside it";
  // Lines past the picture's height grow the row; fewer give it back to
  // the picture, never lower.
  for (int i = 0; i < 4; ++i) vkey(kVkReturn);
  const int32_t fiveLines = rowHeight(1);
  EXPECT_GT(fiveLines, 60) << "five lines are higher than the picture";
  for (int i = 0; i < 4; ++i) vkey(30);  // Backspace
  EXPECT_EQ(rowHeight(1), 60);
}

TEST_F(TwexGridObject, PageKeysHomeAndEndMoveRowsOnlyWhileRowsAreSelected) {
  const struct {
    uint8_t vk;
    int32_t fromRow;
    int32_t cellRow, rowSelectRow;  // the current row after the key
  } cases[] = {
      {kVkEnd, 2, 2, 4},       {kVkHome, 4, 4, 2},
      {kVkPageDown, 2, 2, 4},  // a page is more rows than the grid has
      {kVkPageUp, 4, 4, 2},
  };
  for (const auto& c : cases)
    for (const bool rows : {false, true}) {
      set(kRowSelect, rows ? 1 : 0);
      set(kCurRow, c.fromRow);
      set(kCurCol, 3);
      set(kCurCol, 2);  // the amounts: a text cell
      vkey(c.vk);
      EXPECT_EQ(prop(kCurRow), rows ? c.rowSelectRow : c.cellRow) << int{c.vk} << " " << rows;
      EXPECT_EQ(prop(kCurCol), 2);
    }
}

// The grid keeps its window's scroll bar at its position: each scroll
// request moves both, never past the last row a page short of the end.
TEST_F(TwexGridObject, TheWindowsScrollBarFollowsTheGridsScrolling) {
  lsttype* list = columns({{"name", kCharacter, 0}});
  for (int n = 0; n < 12; ++n) {
    int32_t line = 0;
    list->insline(line);
    fldval v;
    v.setchar(str255(std::to_string(n).c_str(), kCsetNative), 0);
    list->putcval(line, 1, v);
  }
  fldval data;
  data.setlist(list, 1, 0);
  ext->setData(data);
  // The bars are the cell area's.
  HWNDstruct* window = cellArea();
  ASSERT_NE(window, nullptr);
  const auto pos = [&] {
    long p = -1;
    WNDgetScrollPos(window, 1, &p);
    return p;
  };
  const auto lastPos = [&] {
    long lo = 0, hi = 0, page = 0;
    WNDgetScrollRange(window, 1, &lo, &hi, &page);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 11) << "the twelve rows below the heading";
    EXPECT_GT(page, 0);
    return hi - page + 1;
  };
  const auto scrollBy = [&](uintptr_t code) {
    ext->call(277, code, 0, nullptr, false);
    return pos();
  };
  EXPECT_EQ(pos(), 0);
  EXPECT_EQ(scrollBy(1), 1);
  EXPECT_EQ(scrollBy(1), 2);
  EXPECT_EQ(scrollBy(0), 1);
  const long bottom = scrollBy(7);
  EXPECT_GT(bottom, 2);
  EXPECT_EQ(bottom, lastPos()) << "the bar's last position is the grid's";
  EXPECT_EQ(scrollBy(1), bottom) << "never past it";
  const long pagedUp = scrollBy(2);
  EXPECT_LT(pagedUp, bottom - 1) << "a page is more than a row";
  EXPECT_GE(pagedUp, 0);
  EXPECT_EQ(scrollBy(6), 0);
  EXPECT_EQ(scrollBy(0), 0) << "never before the top";
  EXPECT_GT(scrollBy(3), 1);
}

TEST_F(TwexGridObject, NoColourForTheGridLinesIsTheGridLineColour) {
  constexpr uint32_t kNone = 0x80000031, kGridLines = 0x80000033, kRed = 0x00FF0000;
  for (const int16_t id : {kGridLine, kGridColour2}) {
    set(id, static_cast<int32_t>(kNone));
    EXPECT_EQ(static_cast<uint32_t>(prop(id)), kGridLines) << id;
    set(id, static_cast<int32_t>(kRed));
    EXPECT_EQ(static_cast<uint32_t>(prop(id)), kRed) << id;
  }
}

TEST_F(TwexGridObject, CellKeysStepOverColumnsTheUserMayNotSelect) {
  // The amounts may not be selected: Tab from a name goes to the flag,
  // Shift-Tab from the flag back to the name.
  set(kFixedCols, 0);
  set(kPropColumn, 2);
  set(kSelectable, 0);
  set(kCurRow, 2);
  set(kCurCol, 1);
  vkey(kVkTab);
  EXPECT_EQ(prop(kCurCol), 3);
  vkey(kVkTab, kShift);
  EXPECT_EQ(prop(kCurCol), 1);
  // None selectable: the keys do nothing.
  for (const int16_t col : {1, 3}) {
    set(kPropColumn, col);
    set(kSelectable, 0);
  }
  vkey(kVkTab);
  vkey(kVkDown);
  EXPECT_EQ(prop(kCurCol), 1);
  EXPECT_EQ(prop(kCurRow), 2);
}

// The edit context menu as a test picks from it: the lines it was shown,
// and the command to choose.
std::vector<twexEditMenuLine> gShownLines;
int32_t gChoose = 0;
int32_t pickFromMenu(HWNDstruct*, const std::vector<twexEditMenuLine>& lines, int32_t, int32_t) {
  gShownLines = lines;
  return gChoose;
}

TEST_F(TwexGridObject, ARightClickInTheOpenEditorShowsItsEditMenu) {
  const twexEditMenuPick before = setTwexEditMenuPick(&pickFromMenu);
  constexpr uint32_t kRightButton = 516;
  const auto rightClick = [&](int32_t choose) {
    gShownLines.clear();
    gChoose = choose;
    ext->mouse(kRightButton, kColWidth + 10, 2 * kRowHeight + 8);
  };
  rightClick(0);
  EXPECT_FALSE(gShownLines.empty()) << "the editor over the current cell shows its menu";
  click(3, 2);
  type("205");
  rightClick(6);  // Select All
  ASSERT_EQ(gShownLines.size(), 7u);
  const char* texts[] = {"Undo", "", "Cut", "Copy", "Paste", "Clear", "Select All"};
  const int32_t commands[] = {1, 0, 2, 4, 3, 5, 6};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(gShownLines[i].text, texts[i]) << i;
    EXPECT_EQ(gShownLines[i].command, commands[i]) << i;
  }
  EXPECT_FALSE(gShownLines[2].enabled) << "nothing selected to cut";
  EXPECT_TRUE(gShownLines[6].enabled) << "a text to select";
  rightClick(5);  // Clear
  ASSERT_EQ(gShownLines.size(), 7u);
  EXPECT_TRUE(gShownLines[2].enabled) << "all selected: cut";
  EXPECT_TRUE(gShownLines[5].enabled) << "and clear";
  type("7");
  vkey(kVkDown);
  EXPECT_EQ(cell(2, 2), "7") << "the selected text cleared, then typed over";
  // Cut and paste through the clipboard: cy's amount (the current cell,
  // clicked again: its editor opens with the amount) moved to ada.
  click(4, 2);
  rightClick(6);
  rightClick(2);  // Cut
  vkey(kVkUp);
  EXPECT_EQ(cell(3, 2), "0") << "cut: an empty amount";
  set(kCurRow, 2);
  type("0");
  rightClick(6);
  rightClick(3);  // Paste over the selection
  vkey(kVkDown);
  EXPECT_EQ(cell(1, 2), "30") << "pasted";
  setTwexEditMenuPick(before);
}

TEST_F(TwexGridObject, TheCursorPropertysCursorIsShownOverTheWindow) {
  const auto shown = [&] { return reinterpret_cast<intptr_t>(WNDgetWindowCursor(ext->window())); };
  ASSERT_NE(ext->window(), nullptr);
  const intptr_t before = shown();
  // The property's value, and the cursor the window shows after it.
  const struct {
    int32_t set;
    intptr_t shown;
  } cases[] = {
      {5, 5},
      {28, 5},  // a library cursor the form's pages do not hold: none made, the last stays
      {2, 2},
  };
  for (const auto& c : cases) {
    set(kCursor, c.set);
    EXPECT_EQ(shown(), c.shown) << c.set << " (before: " << before << ")";
  }
}

// Built, the grid hands its colours to the object (property 5031 then 1):
// from then on the object answers and keeps them, and the grid refuses
// them; with the flag cleared again the grid takes a colour itself, a value
// it already has changing nothing.
TEST_F(TwexGridObject, TheObjectKeepsTheColoursOnceTheFieldHandedThemOver) {
  constexpr int16_t kFlag = 5031, kFore = -464, kBack = -416, kPattern = -417;
  const auto value = [&](int16_t id, fldval& v) { return ext->getProperty(id, v); };
  const auto assign = [&](int16_t id, int32_t n) {
    fldval v;
    v.setlong(n);
    return ext->setProperty(id, v);
  };
  EXPECT_EQ(prop(kFlag), 1);
  ASSERT_NE(obj.colourOf(416), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(*obj.colourOf(416)), 0x80000005u) << "the grid's window colour went to the object";
  fldval v;
  for (int16_t id : {kFore, kBack, kPattern}) {
    EXPECT_FALSE(value(id, v)) << id << ": the object answers";
    EXPECT_FALSE(assign(id, 0x123456)) << id << ": the object keeps it";
  }
  EXPECT_TRUE(assign(kFlag, 0));
  EXPECT_EQ(prop(kFlag), 0);
  EXPECT_TRUE(assign(kFore, 0x80000008)) << "the value it has";
  EXPECT_EQ(static_cast<uint32_t>(*obj.colourOf(464)), 0x80000008u);
  EXPECT_TRUE(assign(kFore, 0x00FF00));
  EXPECT_EQ(*obj.colourOf(464), 0x00FF00) << "handed to the object";
}

// A colour the field hands its object comes back to it by message 1028,
// as one set by notation does, and the grid's cells draw in it.
TEST_F(TwexGridObject, AColourTheFieldHandsItsObjectComesBackToIt) {
  constexpr int16_t kFlag = 5031, kBack = -416;
  objectOwnsComponent back{obj.ext, ext};
  tTWEXextObj* component = obj.ext.get();
  fldval v;
  v.setlong(0);
  ASSERT_TRUE(component->setProperty(kFlag, v));
  v.setlong(0x00FF00);
  ASSERT_TRUE(component->setProperty(kBack, v));
  EXPECT_EQ(*obj.colourOf(416), 0x00FF00);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, obj.width, obj.height);
  cairo_t* cr = cairo_create(s);
  component->paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  // The right of the first amount (its editor's selected digits are at
  // the left), and the grey right of the last column.
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                      (2 * kRowHeight - kRowHeight / 2) * cairo_image_surface_get_stride(s));
  EXPECT_EQ(row[kColWidth + 40] & 0xFFFFFF, 0x00FF00u) << "the cell's fill is the new colour";
  EXPECT_EQ(row[3 * kColWidth + 15] & 0xFFFFFF, 0xC0C0C0u) << "the area past the columns keeps its grey";
  cairo_surface_destroy(s);
}

// A text colour set on the object, by notation or by the grid handing it
// over, reaches the grid as a text description: the cells' text is drawn
// in it.
TEST_F(TwexGridObject, ATextColourSetOnTheObjectReachesTheGridsText) {
  constexpr int32_t kRed = 0x0000FF;  // 0x00BBGGRR
  objectOwnsComponent back{obj.ext, ext};
  tTWEXextObj* component = obj.ext.get();
  // Pixels of the second data row's amount that are mostly red (the first
  // row's is current: its editor shows the text selected).
  const auto redPixels = [&] {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, obj.width, obj.height);
    cairo_t* cr = cairo_create(s);
    component->paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    int red = 0;
    for (int y = 2 * kRowHeight; y < 3 * kRowHeight; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                          y * cairo_image_surface_get_stride(s));
      for (int x = kColWidth; x < 2 * kColWidth; ++x) {
        const uint32_t p = row[x];
        if (((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90) ++red;
      }
    }
    cairo_surface_destroy(s);
    return red;
  };
  ASSERT_EQ(redPixels(), 0) << "drawn in the window text colour at first";
  const struct {
    const char* by;
    bool byComponent;
  } routes[] = {{"notation", false}, {"the grid", true}};
  for (const auto& r : routes) {
    fldval v;
    v.setlong(0);
    if (r.byComponent) {
      // The grid still holds its colours: it hands the new one to the object.
      ASSERT_TRUE(component->setProperty(5031, v));
      v.setlong(kRed);
      ASSERT_TRUE(component->setProperty(-721, v)) << r.by;
    } else {
      fldval which;
      which.setlong(721);
      v.setlong(kRed);
      obj.setProperty(which, v);
    }
    EXPECT_EQ(*obj.colourOf(721), kRed) << r.by << ": the object keeps it";
    EXPECT_GT(redPixels(), 5) << r.by << ": the text is drawn red";
    // Back to black for the next route.
    fldval which;
    which.setlong(721);
    v.setlong(0);
    obj.setProperty(which, v);
    EXPECT_EQ(redPixels(), 0) << r.by;
  }
}

// A component asks its window whether its object is set up: from its
// construction until it is destructed.
TEST_F(TwexGridObject, TheWindowTellsWhetherItsObjectIsSetUp) {
  const auto setUp = [&] { return WNDsendMessage(ext->window(), kMsgCompControl, kCtlIsSetup, 0); };
  EXPECT_EQ(setUp(), 1u);
  ext->destruct();
  EXPECT_EQ(setUp(), 0u);
}

// A component asks whether its field sends an event: only those its
// object's events list names; a window that is no component's sends none.
TEST_F(TwexGridObject, AComponentAsksWhetherItsFieldSendsAnEvent) {
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  tTWEXextObj::fillCallBlock(info, nullptr, ext.get(), ext->controlId());
  auto can = reinterpret_cast<extslot::EcoCanSendEvent>(info.eco[kEcoCanSendEvent]);
  ASSERT_NE(can, nullptr);
  obj.events = {-5, 1234};
  for (const auto& [event, sends] : {std::pair{-5, 1}, std::pair{1234, 1}, std::pair{-6, 0}, std::pair{0, 0}})
    EXPECT_EQ(can(ext->window(), event), sends) << event;
  EXPECT_EQ(can(nullptr, -5), 0);
}

// Properties -409 and -410 are the window's scroll bar style bits.
TEST_F(TwexGridObject, TheScrollBarPropertiesAreTheWindowsStyleBits) {
  constexpr int32_t kLongStyle = -16;
  const struct {
    int16_t id;
    uintptr_t bit;
  } bars[] = {{-409, 0x100000}, {-410, 0x200000}};
  for (const auto& b : bars) {
    // The bars are the cell area's, never the frame's.
    set(b.id, 1);
    EXPECT_EQ(prop(b.id), 1) << b.id;
    EXPECT_NE(static_cast<uintptr_t>(WNDgetWindowLong(cellArea(), kLongStyle)) & b.bit, 0u) << b.id;
    EXPECT_EQ(static_cast<uintptr_t>(WNDgetWindowLong(ext->window(), kLongStyle)) & b.bit, 0u) << b.id;
    set(b.id, 0);
    EXPECT_EQ(prop(b.id), 0) << b.id;
    EXPECT_EQ(static_cast<uintptr_t>(WNDgetWindowLong(cellArea(), kLongStyle)) & b.bit, 0u) << b.id;
  }
}

// The grid's data is its list, not the field's characters: the field's
// compare finds nothing to compare (0) and its data length is 0.
TEST_F(TwexGridObject, AFieldWithNoDataOfItsOwnComparesNothingAndHasLengthZero) {
  EXTCompInfo info(nullptr, nullptr, nullptr, ext->controlId());
  auto* value = new fldval;
  value->setchar(str255("ada", kCsetNative), 0);
  info.pushFldVal(locptype{}, 1, value);
  EXPECT_EQ(ext->call(kCompComparePrimary, 0, 0, info.parms, false), 0);
  int32_t length = -1;
  EXPECT_EQ(ext->call(kCompPrimaryLength, 0, reinterpret_cast<intptr_t>(&length), nullptr, false), 1);
  EXPECT_EQ(length, 0);
}

TEST_F(TwexGridObject, TheCursorPropertyKeepsBuiltInCursorsInItsHighByte) {
  EXPECT_EQ(prop(kCursor), 0) << "no cursor";
  const struct {
    int32_t set, got;
  } cases[] = {{5, 5 << 24}, {27, 27 << 24}, {28, 28}};
  for (const auto& c : cases) {
    set(kCursor, c.set);
    EXPECT_EQ(prop(kCursor), c.got) << c.set;
  }
}

// Every field answers two methods of its own: method 1 tells whether the
// shift key is down, -327 redraws; a method the field lacks is answered
// with no result.
TEST_F(TwexGridObject, TheFieldsOwnMethodsTellOfTheShiftKeyAndRedraw) {
  const auto call = [&](int16_t method) {
    fldval result;
    EXPECT_TRUE(ext->callMethod(static_cast<int16_t>(-method), nullptr, nullptr, result)) << method;
    return result;
  };
  for (const bool down : {true, false}) {
    setkeystate(kKeyShift, down);
    fldval r = call(1);
    EXPECT_EQ(r.gettype(), kInteger);
    EXPECT_EQ(r.getlong(), down ? 1 : 0) << "the shift key down: " << down;
  }
  EXPECT_TRUE(call(-327).isempty()) << "a redraw gives no result";
  EXPECT_TRUE(call(-4242).isempty()) << "nor does a method the field lacks";
}

// The edit commands' keys (the framework's key texts: command Z, X, V, C,
// A and the delete key): a key the open editor leaves is carried out as
// its edit command when the editor can do it.
TEST_F(TwexGridObject, TheEditCommandsKeysCutAndPasteInTheOpenEditor) {
  const struct {
    uint8_t character;
    uint16_t flags;
    int32_t command;
  } keys[] = {{'z', kPlain | kControl, 1}, {'X', kPlain | kControl, 2}, {'v', kPlain | kControl, 3},
              {'c', kPlain | kControl, 4}, {34, kVirtual, 5},          {'a', kPlain | kControl, 6},
              {'a', kPlain, 0},            {'c', kPlain | kControl | kShift, 0}, {34, kVirtual | kShift, 0},
              {'q', kPlain | kControl, 0}};
  for (const auto& k : keys)
    EXPECT_EQ(getClipboardCommandFromKey(k.character, k.flags), k.command) << k.character << " " << k.flags;
  // Cy's amount cut with the keys and pasted into ada's.
  click(4, 2);
  click(4, 2);
  ext->key('a', kPlain | kControl);
  ext->key('x', kPlain | kControl);
  vkey(kVkUp);
  EXPECT_EQ(cell(3, 2), "0") << "cut: an empty amount";
  set(kCurRow, 2);
  type("0");
  EXPECT_TRUE(ext->key('a', kPlain | kControl));
  EXPECT_TRUE(ext->key('v', kPlain | kControl));
  vkey(kVkDown);
  EXPECT_EQ(cell(1, 2), "30") << "pasted over the selection";
}

}  // namespace

namespace {

// The grid leaves the focus question to the framework's answer: it may
// take the focus while its object is enabled.
TEST_F(TwexGridObject, TheGridTakesTheFocusOnlyWhileEnabled) {
  objectOwnsComponent back{obj.ext, ext};
  obj.kind = eTWEXobjField;
  for (const bool enabled : {true, false, true}) {
    obj.enabled = enabled;
    EXPECT_EQ(obj.canFocus(), enabled) << enabled;
  }
}

}  // namespace

// The frame shows the corner; the top band the fixed row, the left band
// the fixed column, the cell area the rest: each band as deep (wide) as
// its fixed cells, a band with nothing to show hidden, the cell area
// taking its room.
TEST_F(TwexGridObject, TheBandsAreAsDeepAsTheFixedCellsAndTheCellAreaHasTheRest) {
  HWNDstruct *top = childOfKind(kCompColumnHeading), *left = childOfKind(kCompRowHeading), *area = cellArea();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(left, nullptr);
  ASSERT_NE(area, nullptr);
  const auto inFrame = [&](HWNDstruct* w) {
    qrect r{};
    WNDgetClientRect(w, &r);
    WNDmapWindowRect(w, ext->window(), &r);
    return r;
  };
  const auto shown = [](HWNDstruct* w) { return (WNDgetWindowLong(w, -16) & kWSvisible) != 0; };
  EXPECT_TRUE(shown(top));
  EXPECT_TRUE(shown(left));
  qrect r = inFrame(top);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, kColWidth) << "the corner is the frame's";
  EXPECT_EQ(r.bottom - r.top + 1, kRowHeight);
  EXPECT_EQ(r.right, obj.width - 1);
  r = inFrame(left);
  EXPECT_EQ(r.top, kRowHeight);
  EXPECT_EQ(r.right - r.left + 1, kColWidth);
  r = inFrame(area);
  EXPECT_EQ(r.top, kRowHeight);
  EXPECT_EQ(r.left, kColWidth);
  EXPECT_EQ(r.bottom, obj.height - 1);
  // No fixed column: the left band goes and the cells start at the left.
  set(kFixedCols, 0);
  EXPECT_FALSE(shown(left));
  EXPECT_TRUE(shown(top));
  EXPECT_EQ(inFrame(area).left, 0);
  EXPECT_EQ(inFrame(top).left, 0);
  // A wider first column widens the band.
  set(kFixedCols, 1);
  EXPECT_TRUE(shown(left));
  EXPECT_EQ(inFrame(area).left, kColWidth);
  // The vertical bar takes its width from the cell area, not the bands.
  set(-410, 1);
  qrect client{};
  WNDgetClientRect(area, &client);
  EXPECT_LT(client.right, obj.width - kColWidth - 1) << "the bar lies inside the cell area";
  EXPECT_EQ(inFrame(top).right, obj.width - 1);
}

// A click in the top band or the corner is a heading click, sent from the
// cell area; a click in the cell area moves the current cell; the mouse
// reaches each window in its own coordinates.
TEST_F(TwexGridObject, EachWindowHearsItsOwnClicks) {
  EXPECT_EQ(prop(kCurRow), 2);
  click(3, 2);
  EXPECT_EQ(prop(kCurRow), 3);
  EXPECT_EQ(prop(kCurCol), 2);
  click(1, 3);  // the heading of the third column: no cell moves
  EXPECT_EQ(prop(kCurRow), 3);
  EXPECT_EQ(prop(kCurCol), 2);
  click(4, 1);  // the left band
  EXPECT_EQ(prop(kCurRow), 3);
  // Twelve rows scrolled by one: the cell area's first row is the third.
  lsttype* list = columns({{"name", kCharacter, 0}, {"more", kCharacter, 0}});
  for (int n = 0; n < 12; ++n) {
    int32_t line = 0;
    list->insline(line);
  }
  fldval data;
  data.setlist(list, 1, 0);
  ext->setData(data);
  ext->call(277, 1, 0, nullptr, false);
  click(2, 2);
  EXPECT_EQ(prop(kCurRow), 3) << "the row below the heading is the list's second";
}

// Twelve rows scrolled by two with the vertical bar: the heading row stays
// in the top band, the left band's rows follow the cells, and the bar is
// drawn along the cell area only.
TEST_F(TwexGridObject, TheScrolledCellsKeepTheirHeadingsAndTheBarLiesBesideThem) {
  lsttype* list = columns({{"name", kCharacter, 0}, {"more", kCharacter, 0}});
  for (int n = 0; n < 12; ++n) {
    int32_t line = 0;
    list->insline(line);
    fldval v;
    v.setchar(str255(("row " + std::to_string(n + 1)).c_str(), kCsetNative), 0);
    list->putcval(line, 1, v);
    list->putcval(line, 2, v);
  }
  fldval data;
  data.setlist(list, 1, 0);
  set(kColCount, 2);
  ext->setData(data);
  set(-410, 1);
  ext->call(277, 1, 0, nullptr, false);
  ext->call(277, 1, 0, nullptr, false);
  EXPECT_TRUE(paintedAs("webgrid_scrolled_bar")) << "rows 3 to 7 under the heading, the bar on the right";
}

// While a column border is dragged a guide line inverts the cells it
// crosses at the border; once the button is up the line is gone and the
// column keeps its new width.
TEST_F(TwexGridObject, ADraggedBorderShowsAnInvertedGuideLineUntilReleased) {
  const int32_t border = 2 * kColWidth - 1, y = kRowHeight / 2, moved = border + 30;
  const auto pixelAt = [&](int32_t x, int32_t py) {
    cairo_surface_t* s = painted();
    const uint32_t p = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                                   py * cairo_image_surface_get_stride(s))[x] & 0xFFFFFF;
    cairo_surface_destroy(s);
    return p;
  };
  // Below the last row, where the cells leave the grid's own colour.
  const int32_t below = obj.height - 5;
  const uint32_t before = pixelAt(moved, below);
  ext->mouse(kButtonDown, border, y);
  ext->mouse(kMouseMove, moved, y);
  const uint32_t during = pixelAt(moved, below), beside = pixelAt(moved + 3, below);
  EXPECT_TRUE(paintedAs("webgrid_border_drag")) << "the line down the cells at the border";
  ext->mouse(kButtonUp, moved, y);
  const uint32_t after = pixelAt(moved, below);
  EXPECT_NE(during, before) << "the line inverts the colour it crosses";
  EXPECT_EQ(beside, before) << "one pixel wide";
  EXPECT_EQ(after, before) << "gone with the button";
  EXPECT_EQ(text(kWidths), "90,120,90");
}

// The cell area's bar worked with the mouse: its arrows step a row, its
// track pages, its thumb dragged follows the mouse; the bar is drawn as
// the user works it.
TEST_F(TwexGridObject, TheCellAreasBarScrollsByItsArrowsTrackAndThumb) {
  lsttype* list = columns({{"name", kCharacter, 0}});
  for (int n = 0; n < 30; ++n) {
    int32_t line = 0;
    list->insline(line);
  }
  fldval data;
  data.setlist(list, 1, 0);
  set(kColCount, 2);
  ext->setData(data);
  set(-410, 1);
  HWNDstruct* area = cellArea();
  const auto pos = [&] {
    long p = -1;
    WNDgetScrollPos(area, 1, &p);
    return p;
  };
  // The bar along the grid's right edge below the heading row.
  const int32_t barX = obj.width - 8, upY = kRowHeight + 5, downY = obj.height - 5, trackY = obj.height - 25;
  const auto press = [&](int32_t y) {
    ext->mouse(kButtonDown, barX, y);
    ext->mouse(kButtonUp, barX, y);
  };
  press(downY);
  EXPECT_EQ(pos(), 1) << "the down arrow steps a row";
  press(downY);
  press(upY);
  EXPECT_EQ(pos(), 1) << "the up arrow steps back";
  press(trackY);
  EXPECT_GT(pos(), 2) << "the track below the thumb pages";
  // The thumb, found at the top once the bar is back there, dragged down.
  ext->call(277, 6, 0, nullptr, false);
  ASSERT_EQ(pos(), 0);
  ext->mouse(kButtonDown, barX, kRowHeight + 18);
  ext->mouse(kMouseMove, barX, kRowHeight + 48);
  const long dragged = pos();
  EXPECT_GT(dragged, 0) << "the rows follow the thumb";
  ext->mouse(kButtonUp, barX, kRowHeight + 48);
  EXPECT_EQ(pos(), dragged);
  // A press in the cells below does not reach the bar.
  click(3, 2);
  EXPECT_EQ(pos(), dragged);
}

// The cell editors are windows of their own inside the cell area, hidden
// until the grid lays one over the current cell; the open list drops down
// in a window of its own below the cell, as wide as its lines need.
TEST_F(TwexGridObject, EachEditorIsAWindowOfItsOwnOverItsCell) {
  HWNDstruct* area = cellArea();
  ASSERT_NE(area, nullptr);
  const auto shownChildren = [&] {
    std::vector<HWNDstruct*> out;
    for (HWNDstruct* w = WNDgetWindow(area, kWindowFirstChildCode); w; w = w->next)
      if (WNDgetWindowLong(w, kLongStyle) & kWSvisible) out.push_back(w);
    return out;
  };
  const auto inArea = [&](HWNDstruct* w) {
    qrect r{};
    WNDgetClientRect(w, &r);
    WNDmapWindowRect(w, area, &r);
    return r;
  };
  int32_t children = 0;
  for (HWNDstruct* w = WNDgetWindow(area, kWindowFirstChildCode); w; w = w->next)
    if (w->componentid == kCompOrdinary) ++children;
  EXPECT_EQ(children, 6)
      << "the text and picture editors, the drop list, the combo box, the pop-up and the hidden measuring editor";
  ASSERT_EQ(shownChildren().size(), 1u) << "the text editor over the current cell";
  // Bob's amount typed into: the text editor's window covers the cell
  // inside its grid lines.
  click(3, 2);
  type("7");
  std::vector<HWNDstruct*> open = shownChildren();
  ASSERT_EQ(open.size(), 1u);
  qrect r = inArea(open[0]);
  EXPECT_EQ(r.top, kRowHeight);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.bottom, 2 * kRowHeight - 2);
  EXPECT_EQ(r.right, kColWidth - 2);
  vkey(kVkDown);
  EXPECT_EQ(cell(2, 2), "7");
  open = shownChildren();
  ASSERT_EQ(open.size(), 1u) << "the edit stored, the editor moved on";
  EXPECT_EQ(inArea(open[0]).top, 2 * kRowHeight) << "over the next row's cell";
  // Ada's paid cell in a narrow column: its drop list over the cell, the
  // dropped list in the pop-up below it, past the cell's right edge.
  fldval widths;
  widths.setchar(str255("90,90,8", kCsetNative), 0);
  ASSERT_TRUE(ext->setProperty(kWidths, widths));
  ext->mouse(kButtonDown, 2 * kColWidth + 3, kRowHeight + 8);
  ext->mouse(kButtonUp, 2 * kColWidth + 3, kRowHeight + 8);
  open = shownChildren();
  ASSERT_EQ(open.size(), 1u) << "the drop list";
  const qrect box = inArea(open[0]);
  EXPECT_EQ(box.left, kColWidth + 1);
  EXPECT_EQ(box.right, kColWidth + 8 - 2);
  ext->key(' ', kPlain);
  open = shownChildren();
  ASSERT_EQ(open.size(), 2u) << "the drop list and its pop-up";
  const qrect a = inArea(open[0]), b = inArea(open[1]);
  const qrect& list = a.top > box.top ? a : b;
  EXPECT_EQ(list.top, box.bottom + 1);
  EXPECT_EQ(list.left, box.left);
  EXPECT_GT(list.right, box.right + 10) << "as wide as its lines";
  // A click beside the list closes it choosing nothing.
  ext->mouse(kButtonDown, 5, obj.height - 5);
  ext->mouse(kButtonUp, 5, obj.height - 5);
  EXPECT_EQ(shownChildren().size(), 1u) << "the pop-up hidden, the drop list still over its cell";
  EXPECT_EQ(cell(1, 3), "yes");
  // The grid taken down: its editors' windows go with it, the cell area stays.
  std::vector<HWNDstruct*> editors;
  for (HWNDstruct* w = WNDgetWindow(area, kWindowFirstChildCode); w; w = w->next)
    if (w->componentid == kCompOrdinary) editors.push_back(w);
  ext->destruct();
  for (HWNDstruct* w : editors) EXPECT_FALSE(WNDisValid(w));
  EXPECT_TRUE(WNDisValid(area));
}
