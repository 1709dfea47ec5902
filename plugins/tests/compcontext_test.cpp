// What the environment's callback slots answer about the field a
// component works for: its attributes read and assigned, the fonts of its
// library (window or report table, a style's font), a text style by name,
// called as a plug-in calls them from a slider field of an open window.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/tests/qlists.h"
#include "core/value/fldval.h"
#include "fields/stdfields.h"
#include "library/convrecords.h"
#include "engine/notation/attnums.h"
#include "core/util/handle.h"
#include "fields/extpalette.h"
#include "fields/fieldstyles.h"
#include "fields/tqwfld.h"
#include "fields/fldscale.h"
#include "library/appfile.h"
#include "platform/fonts.h"
#include "platform/gdihelpers.h"
#include "plugins/cbtables.h"
#include "plugins/compmanager.h"
#include "plugins/tests/compfieldfx.h"

namespace {

using namespace extslot;

constexpr int32_t kWidth = 110, kHeight = 12;

class CompContext : public plugintest::compfieldfx {
 protected:
  CompContext() : compfieldfx("sliders.comp") {}
  void SetUp() override {
    compfieldfx::SetUp();
    initCallbacks();
    eco = cbtable(cbgroup::eco);
  }
  template <class F>
  F slot(int n) {
    return reinterpret_cast<F>(eco[n]);
  }
  // The field's attribute through the slots, as its component reads and
  // assigns it.
  fldval attribute(int16_t n) {
    fldval v;
    EXPECT_EQ(slot<EcoUdAttrib>(kEcoUdAttrib)(field->window(), nullptr, n, 0, 0, v), 1) << n;
    return v;
  }
  void assign(int16_t n, fldval v) {
    EXPECT_EQ(slot<EcoUdAttrib>(kEcoUdAttrib)(field->window(), nullptr, n, 9, 0, v), 1) << n;
  }
  // The library and component names a saved record holds.
  static std::pair<std::string, std::string> names(crbtype& record) {
    fldval library, component;
    record.getfval(tqfBaseExtcomp::kColLibrary, kCharacter, 0, library);
    record.getfval(tqfBaseExtcomp::kColComponent, kCharacter, 0, component);
    return {text(library), text(component)};
  }
  static std::string text(fldval v) {
    str255 s;
    v.getchar(s, 0);
    s.convcset(kCsetNative);
    return std::string(s.view());
  }
  // The codes of an event list value, in line order.
  static std::vector<int32_t> codes(fldval v) {
    std::vector<int32_t> out;
    if (v.gettype() != kList) return out;
    qlists::heldlist l;
    l = v.getlist(1, 1, 0);
    for (int32_t line = 1; line <= l.linecnt(); ++line) {
      fldval c;
      l.getcval(line, 1, kInteger, 0, c);
      out.push_back(c.getlong());
    }
    return out;
  }
  EXTcallbacks eco = nullptr;
};

// A read of a field attribute answers 1 with its value; an assignment
// (operation 9) changes the field as the notation sees it; a window that
// is no field's answers 0 and leaves the value alone.
TEST_F(CompContext, TheFieldsAttributesAreReadAndAssigned) {
  place("Sliders", "Slider", kWidth, kHeight);
  using GetAttribute = uint8_t (*)(HWNDstruct*, int16_t, fldval&);
  using UdAttribWindow = uint8_t (*)(HWNDstruct*, int16_t, int16_t, int16_t, fldval&);
  auto read = slot<GetAttribute>(kEcoGetAttribute);
  auto ud = slot<UdAttribWindow>(kEcoUdAttribWindow);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(ud, nullptr);
  fldval v;
  EXPECT_EQ(read(field->window(), attnums::kWidth, v), 1);
  EXPECT_EQ(v.getlong(), kWidth);
  fldval wider;
  wider.setlong(150);
  EXPECT_EQ(ud(field->window(), attnums::kWidth, 9, 0, wider), 1);
  EXPECT_EQ(get("$width"), "150");
  // The full form with a location of its own reads the same field.
  auto full = slot<EcoUdAttrib>(kEcoUdAttrib);
  const locptype where = field->location();
  fldval again;
  EXPECT_EQ(full(field->window(), &where, attnums::kWidth, 0, 0, again), 1);
  EXPECT_EQ(again.getlong(), 150);
  fldval kept;
  kept.setlong(7);
  EXPECT_EQ(read(nullptr, attnums::kWidth, kept), 0);
  EXPECT_EQ(kept.getlong(), 7);
}

// The font of the field is entry index - 1 of its library's window table
// (entry 0 for an index of 0 or below), the size scaled as the library's
// windows; while a report library is set, its report table; no field
// leaves the font as it was.
TEST_F(CompContext, TheFieldsFontIsAnEntryOfItsLibrarysTable) {
  place("Sliders", "Slider", kWidth, kHeight);
  auto getfont = slot<EcoGetFont>(kEcoGetFont);
  ASSERT_NE(getfont, nullptr);
  tqappfile* lib = host.get();
  tqappfile::fonttable& window = lib->getfonttab(false);
  tqappfile::fonttable& report = lib->getfonttab(true);
  const int16_t first = xFONTgetFontNumber("Zemra Test First"), second = xFONTgetFontNumber("Zemra Test Second"),
                printed = xFONTgetFontNumber("Zemra Test Report");
  window.numbers[0] = first;
  window.numbers[1] = second;
  report.numbers[1] = printed;
  const struct {
    int16_t index;
    int16_t font;
  } cases[] = {{2, second}, {1, first}, {0, first}, {-3, first}};
  for (const auto& c : cases) {
    qfnt f{};
    getfont(field->window(), &f, c.index, 10);
    EXPECT_EQ(f.font, c.font) << c.index;
    EXPECT_EQ(f.size, GDIscale(10, FLDresolutionWord(lib))) << c.index;
  }
  hearevents({});  // the library among the open ones, as a printing one is
  gEXTCompManager->setReportAppFile(lib);
  ASSERT_EQ(gEXTCompManager->getReportAppFile(), lib);
  qfnt f{};
  getfont(field->window(), &f, 2, 9);
  gEXTCompManager->setReportAppFile(nullptr);
  EXPECT_EQ(f.font, printed);
  qfnt untouched{};
  untouched.font = 99;
  getfont(nullptr, &untouched, 2, 12);
  EXPECT_EQ(untouched.font, 99);
  EXPECT_EQ(untouched.size, 0);
}

// The library form: the report flag picks the table; an index with bit
// 15 set is a style font reference, entry 0 unless the styles name a
// font; a library that is none leaves the font as it was.
TEST_F(CompContext, ALibrarysFontComesFromTheTableTheFlagNames) {
  auto getfont2 = slot<EcoGetFont2>(kEcoGetFont2);
  ASSERT_NE(getfont2, nullptr);
  tqappfile* lib = host.get();
  const int16_t first = xFONTgetFontNumber("Zemra Test First"), third = xFONTgetFontNumber("Zemra Test Third"),
                printed = xFONTgetFontNumber("Zemra Test Report");
  lib->getfonttab(false).numbers[0] = first;
  lib->getfonttab(false).numbers[2] = third;
  lib->getfonttab(true).numbers[2] = printed;
  qfnt f{};
  getfont2(lib, 0, &f, 3, 12);
  EXPECT_EQ(f.font, third);
  EXPECT_EQ(f.size, GDIscale(12, FLDresolutionWord(lib)));
  getfont2(lib, 1, &f, 3, 12);
  EXPECT_EQ(f.font, printed);
  getfont2(lib, 0, &f, static_cast<int16_t>(0x8000 | 3), 12);
  EXPECT_EQ(f.font, first);
  qfnt untouched{};
  untouched.font = 99;
  getfont2(nullptr, 0, &untouched, 3, 12);
  EXPECT_EQ(untouched.font, 99);
}

// A style of the library's field styles by name fills the text format and
// answers 1; a name no style has, or a library with no styles, 0.
TEST_F(CompContext, ATextStyleIsFoundByName) {
  auto getstyle = slot<EcoGetStyle>(kEcoGetStyle);
  ASSERT_NE(getstyle, nullptr);
  tqappfile* lib = host.get();
  uint8_t heading[] = "Heading";
  GDItextSpecStruct spec;
  EXPECT_EQ(getstyle(lib, heading, 7, &spec), 0);
  ASSERT_EQ(gSTYloadStyleTable(lib), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib);
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(str255("Heading", kCsetNative), line, 0), 1);
  fldval mask;
  mask.setlong(STYfieldstyles::kPropSize | STYfieldstyles::kPropTextColour);
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(line, 2, STYfieldstyles::kPlatSize, 22), 1);
  ASSERT_EQ(t->setstyleattr(line, 2, STYfieldstyles::kPlatTextColour, 0x123456), 1);
  EXPECT_EQ(getstyle(lib, heading, 7, &spec), 1);
  EXPECT_EQ(spec.font.size, GDIscale(22, FLDresolutionWord(lib)));
  EXPECT_EQ(+spec.colour, 0x123456u);
  uint8_t other[] = "Body";
  GDItextSpecStruct none;
  EXPECT_EQ(getstyle(lib, other, 4, &none), 0);
  EXPECT_EQ(none.font.size, 0);
  EXPECT_EQ(getstyle(nullptr, heading, 7, &none), 0);
}

constexpr int16_t kEnterable1 = 456, kEnterable0 = 457, kLibraryName = 861, kComponentName = 862, kEvents = 956;

// The names the field was made with; the enterable flags (both set at
// first); the events enabled, set from a text of an event constant's
// name and a name of the component's own events, an unknown name passed
// over, and taken away by an empty value or a text naming nothing.
TEST_F(CompContext, TheFieldAnswersItsNamesFlagsAndEnabledEvents) {
  place("Sliders", "Slider", kWidth, kHeight);
  EXPECT_EQ(text(attribute(kLibraryName)), "Sliders");
  EXPECT_EQ(text(attribute(kComponentName)), "Slider");
  EXPECT_EQ(attribute(kEnterable0).getlong(), 1);
  EXPECT_EQ(attribute(kEnterable1).getlong(), 1);
  fldval off;
  off.setlong(0);
  EXPECT_FALSE(field->isReadOnly());
  assign(kEnterable0, off);
  EXPECT_EQ(attribute(kEnterable0).getlong(), 0);
  EXPECT_EQ(attribute(kEnterable1).getlong(), 1);
  EXPECT_EQ(field->enterable(), tqfBaseExtcomp::kEnterableMode1);
  // Outside enter-data mode the field takes no input without the flag of
  // mode 0, and takes it again with it.
  EXPECT_TRUE(field->isReadOnly());
  fldval on;
  on.setlong(1);
  assign(kEnterable0, on);
  EXPECT_FALSE(field->isReadOnly());
  assign(kEnterable0, off);

  // The first event constant of the group that has a name.
  str255 constant;
  short number = 900;
  for (; number <= 1049 && constant.empty(); ++number) fldval::getpreconst(number, constant);
  ASSERT_FALSE(constant.empty());
  int32_t value = 0;
  fldval::cfmpreconst(static_cast<short>(number - 1), value);
  constant.convcset(kCsetNative);
  EXTCompItem* item = field->component();
  ASSERT_NE(item, nullptr);
  EXTCompElement* element = item->findElementList(field->compid(), 0, 1);
  ASSERT_NE(element, nullptr);
  const int32_t line = element->first(kElemEvents);
  ASSERT_GT(line, 0) << "the slider has events";
  std::string own;
  item->getElementName(line, own, 0, 0);
  own = own.substr(0, own.find(':'));
  fldval names;
  names.setchar(str255((std::string(constant.view()) + ", NoSuchEvent, " + own).c_str(), kCsetNative), 0);
  assign(kEvents, names);
  EXPECT_EQ(codes(attribute(kEvents)), (std::vector<int32_t>{-value, item->getIdFromListLn(line)}));
  fldval empty;
  empty.setchar(str255(), 0);
  assign(kEvents, empty);
  EXPECT_EQ(attribute(kEvents).gettype(), kCharacter);
  assign(kEvents, names);
  fldval nothing;
  nothing.setchar(str255("NoSuchEvent", kCsetNative), 0);
  assign(kEvents, nothing);
  EXPECT_TRUE(codes(attribute(kEvents)).empty());
  EXPECT_EQ(text(attribute(kEvents)), "");
}

// Saving writes the names, the component row's kind and events (the
// stored properties after them kept) and the enterable flags with bit 31;
// a field made from such a record reads its flags and events back.
TEST_F(CompContext, TheFieldSavesItsRowAndIsMadeFromIt) {
  fldval events;
  tqfBaseExtcomp::eventList({-7, 1}, events);
  addfield(kField, "c", nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [&](crbtype* record) {
    plugintest::componentrecord(record, kWidth, kHeight, "Sliders", "Slider");
    record->setlong(convrec::kObjFlags, static_cast<int32_t>(0x80000000u | 0x200));  // mode 1 only
    std::vector<fldval> row(3);
    row[0].setlong(1);
    row[1] = events;
    row[2].setchar(str255("kept", kCsetNative), 0);
    FLDputrow(record, convrec::kObjComponentData, row);
  });
  tqfWndopen* w = open("w1");
  field = w ? dynamic_cast<tqfBaseExtcomp*>(w->fldfromnum(kField)) : nullptr;
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->enterable(), tqfBaseExtcomp::kEnterableMode1);
  EXPECT_EQ(codes(attribute(kEvents)), (std::vector<int32_t>{-7, 1}));

  short err = 0;
  crbtype saved(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  // A row whose stored properties lie past empty columns (from 101 on).
  std::vector<fldval> before(102);
  before[0].setlong(9);
  before[2].setchar(str255("kept", kCsetNative), 0);
  for (size_t c = 3; c < 101; ++c) before[c].setlong(0);
  before[101].setchar(str255("far", kCsetNative), 0);
  FLDputrow(&saved, convrec::kObjComponentData, before);
  field->udSaveField(&saved);
  EXPECT_EQ(names(saved), std::make_pair(std::string("Sliders"), std::string("Slider")));
  fldval cell;
  EXPECT_EQ(saved.getlong(convrec::kObjType), tqfBaseExtcomp::kFieldType);
  const auto flags = static_cast<uint32_t>(saved.getlong(convrec::kObjFlags));
  EXPECT_EQ(flags & 0x80000600u, 0x80000200u);
  EXPECT_EQ(FLDgetrowlong(&saved, convrec::kObjComponentData, 1), 1);
  FLDgetrowvalue(&saved, convrec::kObjComponentData, 2, cell);
  EXPECT_EQ(codes(cell), (std::vector<int32_t>{-7, 1}));
  FLDgetrowvalue(&saved, convrec::kObjComponentData, 3, cell);
  EXPECT_EQ(text(cell), "kept");
  FLDgetrowvalue(&saved, convrec::kObjComponentData, 102, cell);
  EXPECT_EQ(text(cell), "far");
}

// A palette a component hands its field (control code 30013) becomes its
// window's when the window has none; when the field that gave the
// window its palette lets it go, the next component field's palette is
// the window's and the one in use.
TEST_F(CompContext, AWindowsPalettePassesToItsNextComponentField) {
  for (short n : {kField, static_cast<short>(kField + 1)})
    addfield(n, n == kField ? "c" : "d", nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [&](crbtype* record) {
      plugintest::componentrecord(record, kWidth, kHeight, "Sliders", "Slider");
    });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* first = dynamic_cast<tqfBaseExtcomp*>(w->fldfromnum(kField));
  auto* second = dynamic_cast<tqfBaseExtcomp*>(w->fldfromnum(kField + 1));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  tqwfld* window = first->getWrfmtField();
  ASSERT_NE(window, nullptr);
  auto palette = [] {
    handle h;
    h.calloc(8 + 8 * 16);
    return h.phan();
  };
  const platformhandle a = palette(), b = palette();
  first->WndProc(static_cast<int32_t>(kMsgCompControl), kCtlSetPalette, reinterpret_cast<intptr_t>(a));
  second->WndProc(static_cast<int32_t>(kMsgCompControl), kCtlSetPalette, reinterpret_cast<intptr_t>(b));
  EXPECT_EQ(first->extpalette(), a);
  EXPECT_EQ(second->extpalette(), b);
  EXPECT_EQ(window->windowpalette(), a);
  checkExtPalette(window, 1);
  EXPECT_EQ(currentExtPalette(), a);
  // The first field's component hands it no palette: the field frees its
  // own, and the second's comes into use.
  first->WndProc(static_cast<int32_t>(kMsgCompControl), kCtlSetPalette, 0);
  EXPECT_EQ(first->extpalette(), nullptr);
  EXPECT_EQ(window->windowpalette(), b);
  EXPECT_EQ(currentExtPalette(), b);
}

// The highlight colours a component asks its field for (code 30035): the
// system highlight and the field's text colour on it; whether its window
// need not come forward at a click (30039): an ordinary window does.
TEST_F(CompContext, TheFieldGivesItsHighlightColoursAndFrontRule) {
  place("Sliders", "Slider", kWidth, kHeight);
  uint32_t colours[2] = {0, 0};
  EXPECT_EQ(field->WndProc(static_cast<int32_t>(kMsgCompControl), 30035, reinterpret_cast<intptr_t>(colours)), 1);
  EXPECT_EQ(colours[0], 0x8000000Du);
  EXPECT_EQ(colours[1], field->hiliteTextColor());
  EXPECT_EQ(field->WndProc(static_cast<int32_t>(kMsgCompControl), 30039, 0), 0);
}

// Before its record gives more, a component field takes standard font 2
// (other fields 18) and the system's fore and back colours for it.
TEST_F(CompContext, AComponentFieldsOwnLookIsFontTwoAndSystemColours) {
  place("Sliders", "Slider", kWidth, kHeight);
  field->setDefaults();
  EXPECT_EQ(field->textspec().font, xFONTstandardFont(2));
  EXPECT_NE(xFONTstandardFont(2), xFONTstandardFont(18));
  EXPECT_EQ(field->textspec().colour, 0x80000008u);
  EXPECT_EQ(field->forecolour(), 0x80000005u);
  EXPECT_EQ(field->backcolour(), 0x80000033u);
}

// A field whose library is not there keeps the names it was made with and
// answers them; saving leaves the record's names as they were.
TEST_F(CompContext, AFieldOfAMissingLibraryKeepsItsNames) {
  place("No Such Library", "Gadget", kWidth, kHeight);
  EXPECT_EQ(field->component(), nullptr);
  EXPECT_EQ(text(attribute(kLibraryName)), "No Such Library");
  EXPECT_EQ(text(attribute(kComponentName)), "Gadget");
  EXPECT_EQ(attribute(1090).getlong(), 0) << "no component's data";
  fldval may;
  EXPECT_EQ(slot<EcoUdAttrib>(kEcoUdAttrib)(field->window(), nullptr, 1090, 10, 0, may), 1);
  EXPECT_EQ(may.getlong(), 0) << "nor can it be assigned";
  short err = 0;
  crbtype saved(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  plugintest::componentrecord(&saved, kWidth, kHeight, "Stored Library", "Stored");
  field->udSaveField(&saved);
  EXPECT_EQ(names(saved), std::make_pair(std::string("Stored Library"), std::string("Stored")));
}

}  // namespace
