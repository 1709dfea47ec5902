// The chart library "Graph", made with the component SDK alone: its one
// control, "Graph Control", is a field that draws the numbers of the list
// its data name names (the first column, a bar a line) as a bar chart,
// with a number of level rules across it ($proplevels). It is drawn
// through the program's drawing services and read-only: it never changes
// the list it shows.

#include <algorithm>
#include <vector>

#include "sdk/zemrasdk.h"

namespace {

enum : int16_t {
  kResLibrary = 1000,
  kResPrefix = 1003,
  kResChart = 2000,  // the control's name and id
  kResPropLevels = 4001,
};

enum : int32_t { kPropLevels = 1 };
// The most level rules a chart takes.
constexpr int32_t kMostLevels = 10;

// The window message of painting, and the field's data name, which names
// the list a chart shows (the program's own attributes are asked for by
// their negated numbers).
constexpr uint32_t kMsgPaint = 15;
constexpr int16_t kAttDataName = -443;
// The kind of text the data name is read as: a calculation.
constexpr int16_t kCalculation = 1;

const ECOproperty kProperties[] = {
    {kPropLevels, kResPropLevels, kExtTypeInteger, 0, 0, 0, 0},
};

struct chart {
  int32_t levels = 0;
};

// Stock brush 0 fills with the text colour.
constexpr int32_t kTextColourBrush = 0;
constexpr uint32_t kPaper = 0xFFFFFF, kBars = 0x9C4A1F, kRules = 0xC0C0C0, kFrame = 0x000000;
// The space between the frame and the bars, and between two bars.
constexpr int32_t kInset = 4, kGap = 2;

int32_t calledid(EXTCompInfo* eci) { return eci->parms ? eci->parms->id : 0; }

chart* find(EXTCompInfo* eci, HWNDstruct* window) { return static_cast<chart*>(ECOfindObject(eci, window)); }

// The numbers the chart shows: the first column of the list the field's
// data name names, in the field's location; none when it names no list.
std::vector<double> numbers(HWNDstruct* window, EXTCompInfo* eci) {
  std::vector<double> out;
  EXTfldval name;
  if (!ECOgetProperty(window, eci->calling, kAttDataName, name)) return out;
  str255 text;
  name.getChar(text);
  if (text.len() == 0) return out;
  EXTfldval calc, value;
  if (calc.setCalculation(eci->calling, kCalculation, text.chars(), text.len()) != 0 ||
      !calc.evalCalculation(value, eci->calling, nullptr, 0) || !value.isList())
    return out;
  EXTqlist list;
  value.getList(&list, 0);
  for (int32_t row = 1; row <= list.rowCnt(); ++row) {
    EXTfldval cell;
    double n = 0;
    int16_t decimals = 0;
    uint8_t ok = 0;
    if (list.getColVal(row, 1, cell)) cell.getNum(n, decimals, &ok);
    out.push_back(ok ? n : 0);
  }
  return out;
}

void fill(HDCstruct* dc, qrect r, uint32_t colour) {
  GDIsetTextColor(dc, colour);
  GDIfillRect(dc, &r, GDIgetStockBrush(kTextColourBrush));
}

// The chart in all: the paper, the level rules, a bar a number from the
// line of 0 (the bottom, or lower when a number is negative), the frame.
void draw(HDCstruct* dc, qrect all, const chart& c, const std::vector<double>& values) {
  fill(dc, all, kPaper);
  const int32_t left = all.left + kInset, right = all.right - kInset;
  const int32_t top = all.top + kInset, bottom = all.bottom - kInset;
  const double most = values.empty() ? 1 : std::max(0.0, *std::max_element(values.begin(), values.end()));
  const double least = values.empty() ? 0 : std::min(0.0, *std::min_element(values.begin(), values.end()));
  const double span = most - least > 0 ? most - least : 1;
  const int32_t height = bottom - top;
  auto at = [&](double v) { return bottom - static_cast<int32_t>((v - least) * height / span); };
  if (c.levels > 0) {
    HPENstruct* pen = GDIcreatePen(1, kRules, 0);
    HPENstruct* before = GDIselectPen(dc, pen);
    for (int32_t level = 1; level <= c.levels; ++level) {
      const int32_t y = bottom - height * level / (c.levels + 1);
      GDImoveTo(dc, left, y);
      GDIlineTo(dc, right, y);
    }
    GDIselectPen(dc, before);
    GDIdeletePen(pen);
  }
  const auto count = static_cast<int32_t>(values.size());
  for (int32_t i = 0; i < count; ++i) {
    qrect bar;
    bar.left = left + (right - left) * i / count + kGap / 2;
    bar.right = left + (right - left) * (i + 1) / count - kGap / 2;
    const int32_t zero = at(0), tip = at(values[static_cast<size_t>(i)]);
    bar.top = std::min(zero, tip);
    bar.bottom = std::max(zero, tip);
    if (bar.right > bar.left && bar.bottom > bar.top) fill(dc, bar, kBars);
  }
  GDIsetTextColor(dc, kFrame);
  GDIframeRect(dc, &all);
}

void paint(HWNDstruct* window, EXTCompInfo* eci, const chart& c) {
  const std::vector<double> values = numbers(window, eci);
  WNDpaintStruct ps;
  WNDbeginPaint(window, &ps);
  if (ps.dc) {
    qrect all;
    WNDgetClientRect(window, &all);
    draw(ps.dc, all, c, values);
  }
  WNDendPaint(window, &ps);
}

bool levelsvalid(int32_t n) { return n >= 0 && n <= kMostLevels; }

intptr_t getproperty(EXTCompInfo* eci, const chart& c) {
  if (calledid(eci) != kPropLevels) return 0;
  EXTfldval value;
  value.setLong(c.levels);
  ECOaddParam(eci, &value, 0, 0, 0, kParmResult);
  return 1;
}

intptr_t setproperty(HWNDstruct* window, EXTCompInfo* eci, chart& c) {
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (calledid(eci) != kPropLevels || !p || !p->value) return 0;
  EXTfldval v;
  v.setFldVal(p->value);
  if (!levelsvalid(v.getLong())) return 0;
  c.levels = v.getLong();
  WNDinvalidateRect(window, nullptr);
  return 1;
}

// While the class is designed the program keeps the stored value: a level
// count out of range is refused.
intptr_t designset(EXTCompInfo* eci) {
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (calledid(eci) != kPropLevels || !p || !p->value) return 0;
  EXTfldval v;
  v.setFldVal(p->value);
  return levelsvalid(v.getLong()) ? 0 : 1;
}

}  // namespace

ZEMRA_EXPORT intptr_t GraphWndProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                   EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1);
    case kCompComponentInfo: return ECOreturnCompID(gInstLib, eci, kResChart, kExtKindField);
    case kCompVersion: return ECOreturnVersion(gInstLib);
    case kCompConstPrefix: return ECOreturnConstPrefix(gInstLib, eci, kResPrefix);
    case kCompProperties:
      return eci->compid == kResChart
                 ? ECOreturnProperties(gInstLib, eci, kProperties, sizeof kProperties / sizeof kProperties[0])
                 : 0;
    case kCompConstruct:
      if (!find(eci, window)) ECOinsertObject(eci, window, new chart);
      return 1;
    case kCompDestruct:
      delete static_cast<chart*>(ECOremoveObject(eci, window));
      return 1;
    case kCompCanAssign: return calledid(eci) == kPropLevels ? 1 : 0;
    case kCompDesignSet: return designset(eci);
    case kCompGetProperty:
    case kCompSetProperty: {
      chart* c = find(eci, window);
      if (!c) return 0;
      return message == kCompGetProperty ? getproperty(eci, *c) : setproperty(window, eci, *c);
    }
    case kCompSetPrimary:
      // The list was drawn again or changed: the chart reads it afresh.
      // The data stays the field's own.
      WNDinvalidateRect(window, nullptr);
      return 0;
    case kMsgPaint:
      if (chart* c = find(eci, window)) {
        paint(window, eci, *c);
        return 1;
      }
      return WNDdefWindowProc(window, message, wParam, lParam, eci);
    default: return WNDdefWindowProc(window, message, wParam, lParam, eci);
  }
}
