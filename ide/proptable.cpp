// The property inspector's rows of the built-in attributes, made once from
// the rows that differ from the character row, and the answers the field
// framework gets from them.

#include "ide/proptable.h"

#include <array>
#include <cassert>
#include <initializer_list>
#include <iterator>

#include "engine/notation/attnums.h"
#include "fields/fldpropsvc.h"
#include "ide/proppopups.h"

namespace {

// The value kinds the rows below use.
constexpr int16_t kKindCharacter = Properties::kOpCharacter, kKindFieldOrder = 2,
                  kKindConstant = Properties::kOpConstants, kKindColour = 6, kKindPattern = 7, kKindLineStyle = 8,
                  kKindSet = 9, kKindIcon = 10, kKindMenuIcon = 13, kKindCalculation = 14, kKindCursor = 15;
// A display flag some class-level rows carry.
constexpr uint16_t kDisplay2000 = 0x2000;
// Members only an open object has (hidden for design objects) and members
// only a design has (hidden for open objects).
constexpr uint16_t kRuntimeOnly = Properties::kHiddenMode1, kDesignOnly = Properties::kHiddenMode2;

struct rows {
  std::initializer_list<int16_t> attributes;
  int16_t kind;
  uchar flags;
  uint16_t display;
  attpicker picker = nullptr;
};

// Each attribute once.
const rows kRows[] = {
    // The icon pickers: icons, cursors, menu icons, the minimise icon and
    // the icon pages.
    {{122, 250, 549, 748, 749, 848, 1054}, kKindIcon, 0, 0, gATTNUM_anumIconId},
    {{671, 880, 881, 882}, kKindCursor, 0, 0, gATTNUM_anumCursorID},
    {{248}, kKindMenuIcon, 0, 0, gATTNUM_anumMenuIconID},
    {{805}, kKindMenuIcon, 0, 0, gATTNUM_anumMinimiseIcon},
    {{948}, kKindCharacter, 0, 0, gATTNUM_anumTreeListIconPages},
    {{753}, kKindCharacter, 0, 0, gATTNUM_anumTreeListDefautLines},
    // The sets of constants and of bits, the drop styles and the events.
    {{577}, kKindSet, 0, 0, gATTNUM_anumSystemModifiers},
    {{467}, kKindSet, 0, 0, gATTNUM_anumFontStyle},
    {{875, 876, 877, 878, 879}, kKindSet, 0, 0, gATTNUM_anumFontStylePBI},
    {{1118}, kKindSet, 0, 0, gATTNUM_anumPalStyles},
    {{1105}, kKindSet, 0, 0, gATTNUM_anumVarwidthtextplatforms},
    {{1095}, kKindSet, 0, 0, gATTNUM_anumToolbarOptions},
    {{509}, kKindSet, 0, 0, gATTNUM_anumDropStyle},
    {{246}, kKindCharacter, 0, 0, gATTNUM_anumPublicdata},
    {{961}, kKindCharacter, 0, 0, gATTNUM_anumIdetools},
    {{956}, kKindCharacter, 0, 0, gATTNUM_anumFormEvents},
    // The superclass pickers: the subtypes pick a constant too; a class's
    // superclass and its name.
    {{5, 600, 631}, kKindConstant, 0, 0, gATTNUM_anumSuperclass},
    {{161, 883}, kKindCharacter, 0, 0, gATTNUM_anumSuperclass},
    // The print engine's output files and page setup, a report's
    // background picture and the web browser.
    {{90, 91, 92}, kKindCharacter, 0, 0, gATTNUM_anumPRIbrowse},
    {{134}, kKindCharacter, 0, 0, gATTNUM_anumPRIpagesetup},
    {{1072}, kKindCharacter, 0, 0, gATTNUM_anumBackPicture},
    {{963}, kKindCharacter, 0, 0, gATTNUM_anumWebbrowser},
    // The colour, pattern and line style pickers.
    {{282, 287, 288, 289, 331, 332, 333, 334, 335, 336, 416, 464, 714, 720, 721, 818, 832, 833, 834, 835, 870, 871,
      872, 873, 874, 902, 904, 1002, 1003, 1039, 1040},
     kKindColour, 0, 0, gATTNUM_anumColor},
    {{417}, kKindPattern, 0, 0, gATTNUM_anumPattern},
    {{281, 469, 487, 488, 489}, kKindLineStyle, 0, 0, gATTNUM_anumLineStyle},
    // The editors of lines of text (default lines, tab captions, tab tool
    // tips), formats and masks, and a menu line's shortcut keys (its own
    // and those of two other platforms).
    {{743, 928, 929}, kKindCharacter, 0, 0, gATTNUM_anumMultilineBox},
    {{724, 725}, kKindCharacter, 0, 0, gATTNUM_anumFormatting},
    {{900, 901, 984}, kKindCharacter, 0, 0, gATTNUM_anumShortcut},
    {{440}, kKindFieldOrder, 0, 0, gATTNUM_anumOrder},
    // The window title: a calculation.
    {{400}, kKindCalculation, 0, 0},
    // The group properties.
    {{74, 150}, kKindCharacter, kFlagGroup, 0},
    {{141, 164, 180}, kKindCharacter, 0, kDisplay2000},
    // The current field, and a printing report's section, object, position,
    // page area and page count.
    {{505, 782, 783, 784, 785, 786, 790, 791, 797}, kKindCharacter, 0, kRuntimeOnly},
    // The design lock and the object group of a design's objects.
    {{723}, kKindCharacter, 0, kDisplay2000 | kDesignOnly},
    {{722}, kKindCharacter, 0, kDesignOnly},
};

// The attributes whose values are constants: one range each.
constexpr size_t gPropsEnumRangeCount = 89;

// The tabs: the general properties (0) and the looks (1): colours,
// patterns, lines, icons, cursors and the font.
constexpr uchar kTabAppearance = 1;
constexpr int16_t kAppearanceAnums[] = {465, 466, 467, 468};

// The largest attribute number with a row of its own.
constexpr int16_t gPropsMaxAnum = attnums::kLargestAnum;

using table = std::array<Properties, gPropsMaxAnum + 1>;

table made() {
  table t{};
  for (Properties& row : t) row.opcode = kKindCharacter;
  for (const rows& r : kRows)
    for (int16_t a : r.attributes) {
      assert(a > 0 && a <= gPropsMaxAnum);
      t[a].opcode = r.kind;
      t[a].flags = r.flags;
      t[a].display = r.display;
      if (r.kind == kKindColour || r.kind == kKindPattern || r.kind == kKindLineStyle || r.kind == kKindIcon ||
          r.kind == kKindMenuIcon || r.kind == kKindCursor)
        t[a].tab = kTabAppearance;
    }
  for (int16_t a : kAppearanceAnums) t[a].tab = kTabAppearance;
  return t;
}

using pickers = std::array<attpicker, gPropsMaxAnum + 1>;

pickers pickersmade() {
  pickers p{};
  for (const rows& r : kRows)
    for (int16_t a : r.attributes) p[a] = r.picker;
  return p;
}

class propertyrows final : public fieldpropertyservice {
 public:
  bool propertyrow(int16_t attribute, Properties& row) override {
    row = gGetPropsRow(attribute);
    return true;
  }
};

const bool gInstalled = [] {
  static propertyrows answers;
  setfieldpropertyservice(&answers);
  return true;
}();

}  // namespace

bool gEnumRange(int16_t attribute, int16_t& first, int16_t& last) {
  struct range {
    int16_t attribute, first, last;
  };
  // The attributes whose values are constants, and their ranges.
  static constexpr range kRanges[] = {
      {4, 30, 49}, {5, 50, 84}, {441, 30, 469}, {460, 140, 159}, {468, 170, 179}, {472, 0, 0}, {494, 1401, 1420},
      {529, 273, 289}, {535, 485, 490}, {537, 0, 0}, {558, 200, 229}, {559, 230, 239}, {561, 240, 249},
      {570, 250, 269}, {580, 290, 299}, {600, 50, 84}, {671, 365, 389}, {140, 14, 29}, {271, 450, 454},
      {405, 130, 139}, {467, 160, 163}, {470, 180, 199}, {508, 331, 334}, {509, 337, 349}, {538, 730, 738},
      {875, 160, 162}, {876, 160, 162}, {877, 160, 162}, {878, 160, 162}, {879, 160, 162}, {726, 790, 793},
      {577, 780, 783}, {703, 470, 472}, {433, 87, 129}, {548, 390, 393}, {812, 449, 453}, {283, 1400, 1420},
      {284, 1400, 1420}, {285, 1400, 1420}, {286, 1400, 1420}, {747, 820, 822}, {630, 30, 49}, {631, 50, 84},
      {802, 681, 682}, {810, 170, 172}, {257, 457, 469}, {843, 674, 678}, {842, 679, 680}, {898, 1402, 1404},
      {250, 830, 833}, {716, 626, 632}, {767, 825, 827}, {829, 846, 849}, {654, 1401, 1420}, {655, 1401, 1420},
      {656, 1401, 1420}, {817, 842, 844}, {880, 365, 389}, {881, 365, 389}, {882, 365, 389}, {197, 880, 899},
      {312, 637, 639}, {313, 640, 642}, {314, 643, 644}, {315, 645, 646}, {165, 495, 497}, {166, 500, 599},
      {914, 1070, 1074}, {681, 1076, 1079}, {957, 1080, 1087}, {986, 1088, 1096}, {998, 170, 172}, {999, 1361, 1364},
      {1019, 1370, 1378}, {1055, 1088, 1098}, {1070, 1395, 1397}, {1095, 1430, 1434}, {1100, 1440, 1442},
      {1105, 1446, 1455}, {1108, 1456, 1460}, {1048, 610, 612}, {1118, 1490, 1494}, {1119, 1474, 1476},
      {932, 602, 605}, {1141, 796, 798}, {1148, 1500, 1549}, {1149, 1500, 1549}, {1162, 1550, 1559},
      {1170, 1560, 1565},
  };
  static_assert(std::size(kRanges) == gPropsEnumRangeCount);
  for (const range& r : kRanges)
    if (r.attribute == attribute) {
      first = r.first;
      last = r.last;
      return true;
    }
  return false;
}

const Properties& gGetPropsRow(int16_t attribute) {
  static const table gProps = made();
  return gProps[attribute >= 0 && attribute <= gPropsMaxAnum ? attribute : 0];
}

attpicker gGetPropPicker(int16_t attribute) {
  static const pickers pickersof = pickersmade();
  return attribute >= 0 && attribute <= gPropsMaxAnum ? pickersof[attribute] : nullptr;
}
