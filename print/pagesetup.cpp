// The page setup record, the current setup shared by every thread behind
// one lock, item access with its ranges, unit conversion and the row form.

#include "print/pagesetup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/fonttab.h"
#include "print/paptable.h"
#include "print/pridriver.h"
#include "print/prijob.h"

namespace {

// "a value of the page setup is out of range"
constexpr int16_t kErrRange = 8400;
// The names of the row's columns, in item order.
constexpr int32_t kFirstColumnName = 8401;

// A page is longer than a millimetre (in print units) and at most a
// hundred inches (thousandths), which keeps its print units in 32 bits.
constexpr int32_t kLeastLengthUnits = 1000;
constexpr int32_t kMostLength = 100000;
constexpr int32_t kLeastScale = 25;
constexpr int32_t kMostScale = 400;
constexpr int32_t kMostCopies = 999;
constexpr int32_t kPrinterOutput = 1;

std::mutex gLock;
int gOpenCount = 0;
PRIpageSetup gPRIpageSetup;

// Print units (micrometres) and the setup's thousandths of an inch.
int32_t thousandthsOf(int32_t units) { return static_cast<int32_t>((int64_t{units} * 10 + 127) / 254); }
int32_t unitsOf(int32_t thousandths) { return static_cast<int32_t>(int64_t{thousandths} * 254 / 10); }

bool inrange(int32_t code, int32_t v) {
  switch (code) {
    case kPageOrientation: return v >= 1 && v <= 4;
    case kPagePaper: return v == kPaperOther || ixPRIgetWinPaperSize(v, nullptr, nullptr);
    case kPageWidth:
    case kPageHeight: return v <= kMostLength && unitsOf(v) > kLeastLengthUnits;
    case kPageScale:
    case kPageVScale: return v >= kLeastScale && v <= kMostScale;
    case kPageCopies: return v >= 1 && v <= kMostCopies;
    case kPageOutput: return v >= 1 && v <= 3;
    default: return false;
  }
}

// A value as the item takes it: scales held to their range, an output
// kind outside its range the printer; the others as they are.
int32_t takenvalue(int32_t code, int32_t v) {
  switch (code) {
    case kPageScale:
    case kPageVScale: return std::clamp(v, kLeastScale, kMostScale);
    case kPageOutput: return inrange(code, v) ? v : kPrinterOutput;
    default: return v;
  }
}

int32_t* numberitem(PRIpageSetup& s, int32_t code) {
  switch (code) {
    case kPageOrientation: return &s.orientation;
    case kPagePaper: return &s.paper;
    case kPageWidth: return &s.width;
    case kPageHeight: return &s.height;
    case kPageScale: return &s.scale;
    case kPageVScale: return &s.vscale;
    case kPageCopies: return &s.copies;
    case kPageOutput: return &s.output;
    default: return nullptr;
  }
}

strxxx* textitem(PRIpageSetup& s, int32_t code) {
  if (code == kPageOutputFile) return &s.outputfile;
  if (code == kPagePrinter) return &s.printer;
  return nullptr;
}

// The item bits a value taken for an item marks: a paper brings its sizes,
// a size makes the paper one of its own, either scale sets both.
uint16_t marksof(int32_t code) {
  switch (code) {
    case kPagePaper: return kPagePaper | kPageWidth | kPageHeight;
    case kPageWidth:
    case kPageHeight: return static_cast<uint16_t>(kPagePaper | code);
    case kPageScale:
    case kPageVScale: return kPageScale | kPageVScale;
    default: return static_cast<uint16_t>(code);
  }
}

bool isset(const PRIpageSetup& s, int32_t code) { return (s.items & code) == code; }

bool setnumber(PRIpageSetup& s, int32_t code, int32_t v) {
  int32_t* item = numberitem(s, code);
  if (!item) return false;
  v = takenvalue(code, v);
  if (!inrange(code, v)) return false;
  *item = v;
  s.items |= marksof(code);
  if (code == kPageScale || code == kPageVScale) {
    s.scale = s.vscale = v;
  } else if (code == kPagePaper) {
    const PRIpaperSize p = PRIpaperEntry(v);
    if (v != kPaperOther) {
      s.width = thousandthsOf(p.width);
      s.height = thousandthsOf(p.length);
    }
  } else if (code == kPageWidth || code == kPageHeight) {
    s.paper = kPaperOther;
  }
  return true;
}

// The items in the order of the row's columns.
constexpr int32_t kRowItems[] = {kPageOrientation, kPagePaper, kPageWidth,     kPageHeight, kPageScale,
                                 kPageCopies,      kPageOutput, kPageOutputFile, kPagePrinter};
constexpr short kRowColumns = sizeof(kRowItems) / sizeof(kRowItems[0]);

DMRcolumnDefn sRowDefn[] = {
    {kInteger, 0, 0, kFirstColumnName},         {kInteger, 0, 0, kFirstColumnName + 1},
    {kInteger, 0, 0, kFirstColumnName + 2},     {kInteger, 0, 0, kFirstColumnName + 3},
    {kInteger, 0, 0, kFirstColumnName + 4},     {kInteger, 0, 0, kFirstColumnName + 5},
    {kInteger, 0, 0, kFirstColumnName + 6},     {kCharacter, 0, 255, kFirstColumnName + 7},
    {kCharacter, 0, 255, kFirstColumnName + 8}, {fftNone, 0, 0, 0},
};

}  // namespace

int16_t ixPRIopen() {
  std::lock_guard<std::mutex> hold(gLock);
  ++gOpenCount;
  return 0;
}

void ixPRIclose() {
  std::lock_guard<std::mutex> hold(gLock);
  if (gOpenCount > 0) --gOpenCount;
}

void PRIopen() {
  ixPRIopen();
  // The first opening fills the current page setup from the current
  // printer's driver.
  static std::once_flag filled;
  std::call_once(filled, ixPRIreadPageSetupDefaults);
}

void PRIclose() { ixPRIclose(); }

bool ixPRIisOpen() {
  std::lock_guard<std::mutex> hold(gLock);
  return gOpenCount > 0;
}

void ixPRIeventLoop(const std::function<void()>& loop) {
  int count = 0;
  {
    std::lock_guard<std::mutex> hold(gLock);
    count = std::exchange(gOpenCount, 0);
  }
  loop();
  std::lock_guard<std::mutex> hold(gLock);
  gOpenCount = count;
}

int16_t xPRIgetPaperDimensions(const PRIpageSetup* setup, int32_t (&paper)[4], int32_t (&printable)[4]) {
  PRIpageSetup current;
  if (setup == nullptr) {
    std::lock_guard<std::mutex> hold(gLock);
    current = gPRIpageSetup;
    setup = &current;
  }
  // The paper at its scale; printable within the margins of the named
  // printer's matching medium, else 1 cm in.
  const int32_t hscale = setup->scale > 0 ? setup->scale : 100;
  const int32_t vscale = setup->vscale > 0 ? setup->vscale : 100;
  const auto scaled = [](int64_t units, int32_t scale) { return static_cast<int32_t>(units * 100 / scale); };
  const int32_t width = static_cast<int32_t>(static_cast<int64_t>(setup->width) * 254 / 10);
  const int32_t length = static_cast<int32_t>(static_cast<int64_t>(setup->height) * 254 / 10);
  int32_t right = scaled(width, hscale) - 1;
  int32_t bottom = scaled(length, vscale) - 1;
  constexpr int32_t kInset = 10000;
  int32_t margins[4] = {kInset, kInset, kInset, kInset};
  if (PRIprinterMargins(std::string(setup->printer.view()), width, length, margins))
    for (int i = 0; i < 4; ++i) margins[i] = scaled(margins[i], i % 2 == 0 ? hscale : vscale);
  const bool turned = setup->orientation == 2 || setup->orientation == 4;
  if (turned) {
    std::swap(right, bottom);
    // The portrait page turned a quarter: its left margin is at the bottom.
    const int32_t m[4] = {margins[1], margins[2], margins[3], margins[0]};
    std::copy(m, m + 4, margins);
  }
  paper[0] = 0, paper[1] = 0, paper[2] = right, paper[3] = bottom;
  printable[0] = margins[0], printable[1] = margins[1], printable[2] = right - margins[2],
  printable[3] = bottom - margins[3];
  return 0;
}

int32_t PRIpaperOfSize(int32_t width, int32_t height) { return PRIpaperOfUnits(unitsOf(width), unitsOf(height)); }

int16_t PRIgetPageSetup(void*, PRIpageSetup*& setup) {
  std::lock_guard<std::mutex> hold(gLock);
  setup = new PRIpageSetup(gPRIpageSetup);
  return 0;
}

int16_t PRIsetPageSetup(PRIpageSetup* setup) {
  if (!setup) return kErrRange;
  for (int32_t code : kRowItems) {
    int32_t* item = numberitem(*setup, code);
    if (item && !inrange(code, *item)) return kErrRange;
  }
  if (!inrange(kPageVScale, setup->vscale)) return kErrRange;
  std::lock_guard<std::mutex> hold(gLock);
  gPRIpageSetup = *setup;
  return 0;
}

void PRIdestroyPageSetup(PRIpageSetup* setup) { delete setup; }

int16_t PRIcopyPageSetup(const PRIpageSetup* source, PRIpageSetup*& copy) {
  copy = nullptr;
  if (!ixPRIisOpen()) return static_cast<int16_t>(kPriErrNotOpen);
  std::lock_guard<std::mutex> hold(gLock);
  copy = new PRIpageSetup(source ? *source : gPRIpageSetup);
  return 0;
}

int32_t PRIgetPageSetupItem(PRIpageSetup* setup, int32_t code) {
  std::lock_guard<std::mutex> hold(gLock);
  PRIpageSetup& s = setup ? *setup : gPRIpageSetup;
  int32_t* item = numberitem(s, code);
  return item && isset(s, code) ? *item : 0;
}

bool PRIsetPageSetupItem(PRIpageSetup* setup, int32_t code, int32_t value) {
  std::lock_guard<std::mutex> hold(gLock);
  return setnumber(setup ? *setup : gPRIpageSetup, code, value);
}

bool PRIgetPageSetupText(PRIpageSetup* setup, int32_t code, strxxx& text) {
  std::lock_guard<std::mutex> hold(gLock);
  PRIpageSetup& s = setup ? *setup : gPRIpageSetup;
  strxxx* item = textitem(s, code);
  if (!item || item->empty() || !isset(s, code)) return false;
  text.set(*item);
  return true;
}

bool PRIsetPageSetupText(PRIpageSetup* setup, int32_t code, const strxxx& text) {
  std::lock_guard<std::mutex> hold(gLock);
  PRIpageSetup& s = setup ? *setup : gPRIpageSetup;
  strxxx* item = textitem(s, code);
  if (!item) return false;
  item->set(text);
  s.items |= static_cast<uint16_t>(code);
  return true;
}

void PRIconvToCMorINCH(int32_t length, double& out) {
  out = measureincm() ? length * 2.54 / 1000.0 : length / 1000.0;
}

void PRIconvFromCMorINCH(const double& in, int32_t& length) {
  const double thousandths = measureincm() ? in * 1000.0 / 2.54 : in * 1000.0;
  // Held to what an int32 takes; the range check of the item refuses it.
  length = std::isfinite(thousandths) && std::fabs(thousandths) < 2.0e9 ? static_cast<int32_t>(std::lround(thousandths))
                                                                         : -1;
}

int16_t PRIpageSetupToCRB(fldval& row, PRIpageSetup* setup) {
  if (!setup) return kErrRange;
  lsttype* list = lsttype::create(sRowDefn);
  if (!list) return kErrRange;
  list->setrow(1);
  const int32_t line = 1;
  if (list->colcnt() != kRowColumns) {
    delete list;
    return kErrRange;
  }
  for (short col = 1; col <= kRowColumns; ++col) {
    fldval v;
    const int32_t code = kRowItems[col - 1];
    if (strxxx* text = textitem(*setup, code))
      v.setchar(*text, 0);
    else
      v.setlong(*numberitem(*setup, code));
    list->putcval(line, col, v);
  }
  row.setlist(list, 1, 1);
  return 0;
}

int16_t PRIpageSetupFromCRB(fldval& row, PRIpageSetup*& setup) {
  setup = nullptr;
  if (row.gettype() != kRow && row.gettype() != kList) return kErrRange;
  lsttype* list = row.getlist(0, 1, 0);
  if (!list || list->linecnt() < 1) return kErrRange;
  auto* made = new PRIpageSetup;
  {
    std::lock_guard<std::mutex> hold(gLock);
    *made = gPRIpageSetup;
  }
  // Every column is found by its name; each named item must be in range.
  // Items the row does not name keep the current setup's values.
  bool sizegiven = false;
  for (short i = 0; i < kRowColumns; ++i) {
    str255 name;
    rstr(kFirstColumnName + i, name, kCsetNative);
    const short col = list->findcol(name);
    if (col <= 0) continue;
    const int32_t code = kRowItems[i];
    fldval v;
    if (strxxx* text = textitem(*made, code)) {
      list->getcval(1, col, kCharacter, 0, v);
      str255 t;
      if (!v.isnull()) v.getchar(t, 0);
      text->set(t);
      continue;
    }
    list->getcval(1, col, kInteger, 0, v);
    uchar ok = 1;
    const int32_t n = v.isnull() ? 0 : v.getlong(&ok);
    if (!ok || !inrange(code, n)) {
      delete made;
      return kErrRange;
    }
    *numberitem(*made, code) = n;
    if (code == kPageWidth || code == kPageHeight) sizegiven = true;
  }
  made->vscale = made->scale;
  // A paper of the table has its own size: a row that gives another size
  // names a paper of no constant.
  if (made->paper != kPaperOther) {
    const PRIpaperSize p = PRIpaperEntry(made->paper);
    const int32_t width = thousandthsOf(p.width), height = thousandthsOf(p.length);
    if (!sizegiven) {
      made->width = width;
      made->height = height;
    } else if (made->width != width || made->height != height) {
      made->paper = kPaperOther;
    }
  }
  setup = made;
  return 0;
}

namespace {

// The fields of a setup kept in a row, and the flag bits of its items
// (each item's code is its flag; the second scale and the file have their
// own).
enum : short {
  kFieldDrivers = 1,
  kFieldFlags = 2,
  kFieldOrientation = 3,
  kFieldPaper = 4,
  kFieldLength = 5,
  kFieldWidth = 6,
  kFieldScale = 7,
  kFieldScale2 = 8,
  kFieldCopies = 9,
  kFieldOutput = 19,
  kFieldFile = 20,
  kFieldPrinter = 21,
};
constexpr int32_t kFlagScale2 = kPageVScale;
constexpr int32_t kAllItems = PRIpageSetup::kAllItems;
static_assert(kAllItems == (kPageOrientation | kPagePaper | kPageWidth | kPageHeight | kPageScale | kFlagScale2 |
                            kPageCopies | kPageOutput | kPagePrinter),
              "every item of a page setup");

// The number field of an item; 0 for a code that names none.
short rowfield(int32_t code) {
  switch (code) {
    case kPageOrientation: return kFieldOrientation;
    case kPagePaper: return kFieldPaper;
    case kPageHeight: return kFieldLength;
    case kPageWidth: return kFieldWidth;
    case kPageScale: return kFieldScale;
    case kFlagScale2: return kFieldScale2;
    case kPageCopies: return kFieldCopies;
    case kPageOutput: return kFieldOutput;
    default: return 0;
  }
}

int32_t getrowlong(crbtype* row, short field) {
  fldval v;
  row->getfval(field, kInteger, 0, v);
  uchar ok = 1;
  const int32_t n = v.isnull() ? 0 : v.getlong(&ok);
  return ok ? n : 0;
}

void putrowlong(crbtype* row, short field, int32_t n) {
  fldval v;
  v.setlong(n);
  row->putfval(field, v);
}

void putrowtext(crbtype* row, short field, const strxxx& text) {
  fldval v;
  v.setchar(text, 0);
  row->putfval(field, v);
}

bool validrow(crbtype* row) { return row != nullptr && crbtype::isvalid(row); }

}  // namespace

int16_t PRIpageSetupToCRB(crbtype* row, const PRIpageSetup* setup) {
  if (!validrow(row) || !setup) return kErrRange;
  PRIpageSetup copy;
  {
    std::lock_guard<std::mutex> hold(gLock);
    copy = *setup;
  }
  putrowlong(row, kFieldFlags, copy.items & kAllItems);
  for (int32_t code : kRowItems)
    if (const short field = rowfield(code)) putrowlong(row, field, *numberitem(copy, code));
  putrowlong(row, kFieldScale2, copy.vscale);
  putrowtext(row, kFieldFile, copy.outputfile);
  putrowtext(row, kFieldPrinter, copy.printer);
  // The driver entry: this platform's line of the row's driver list.
  fldval drivers;
  row->getfval(kFieldDrivers, kList, 0, drivers);
  lsttype* list = drivers.getlist(0, 0, 0);
  if (list == nullptr) return kErrRange;
  if (PRIputDriverLine(list, copy) != 0) return kErrRange;
  row->putfval(kFieldDrivers, drivers);
  return 0;
}

int16_t PRIpageSetupFromCRB(crbtype* row, PRIpageSetup*& setup) {
  setup = nullptr;
  if (!validrow(row)) return kErrRange;
  auto* made = new PRIpageSetup;
  {
    std::lock_guard<std::mutex> hold(gLock);
    *made = gPRIpageSetup;
  }
  // The best line of the driver list first: the items the row sets go
  // over what it holds.
  fldval drivers;
  row->getfval(kFieldDrivers, kList, 0, drivers);
  if (lsttype* list = drivers.isnull() ? nullptr : drivers.getlist(0, 1, 0)) PRIgetDriverLine(list, *made);
  const int32_t flags = getrowlong(row, kFieldFlags);
  // The size first, so that a paper of the table given with it keeps its
  // own size; an item out of range keeps the current setup's value.
  for (int32_t code : {kPageHeight, kPageWidth, kPagePaper, kPageOrientation, kPageCopies})
    if (flags & code) setnumber(*made, code, getrowlong(row, rowfield(code)));
  // Each scale as the row keeps it, held to the scales' range.
  if (flags & kPageScale) made->scale = takenvalue(kPageScale, getrowlong(row, kFieldScale));
  if (flags & kFlagScale2) made->vscale = takenvalue(kPageVScale, getrowlong(row, kFieldScale2));
  if (flags & kPageOutput) {
    const int32_t kind = getrowlong(row, kFieldOutput);
    made->output = inrange(kPageOutput, kind) ? kind : 1;
  }
  const struct {
    int32_t flags;
    short field;
    strxxx* text;
  } texts[] = {{kFlagScale2 | kPageOutput, kFieldFile, &made->outputfile}, {kPagePrinter, kFieldPrinter, &made->printer}};
  for (const auto& t : texts) {
    if (!(flags & t.flags)) continue;
    fldval v;
    row->getfval(t.field, kCharacter, 0, v);
    str255 text;
    if (!v.isnull()) v.getchar(text, 0);
    t.text->set(text);
  }
  // The setup sets what the row sets; the rest holds the current setup's.
  made->items = static_cast<uint16_t>(flags & kAllItems);
  setup = made;
  return 0;
}

int32_t PRIgetRowPageSetupItem(crbtype* row, int32_t code) {
  if (!validrow(row)) return 0;
  const short field = rowfield(code == kFlagScale2 ? kPageScale : code);
  if (field == 0 || !(getrowlong(row, kFieldFlags) & code)) return 0;
  const int32_t value = getrowlong(row, code == kFlagScale2 ? static_cast<short>(kFieldScale2) : field);
  if (code == kPageOutput && !inrange(kPageOutput, value)) return 1;
  return value;
}

bool PRIsetRowPageSetupItem(crbtype* row, int32_t code, int32_t value) {
  if (!validrow(row)) return false;
  const short field = rowfield(code);
  if (field == 0) return false;
  int32_t flags = getrowlong(row, kFieldFlags);
  const int32_t numbercode = code == kFlagScale2 ? kPageScale : code;
  value = takenvalue(numbercode, value);
  if (!inrange(numbercode, value)) {
    // A value out of range unsets the item.
    putrowlong(row, kFieldFlags, flags & ~code);
    return false;
  }
  putrowlong(row, field, value);
  flags |= code;
  if (numbercode == kPageScale) {
    // Either scale sets both.
    putrowlong(row, kFieldScale, value);
    putrowlong(row, kFieldScale2, value);
    flags |= kPageScale | kFlagScale2;
  } else if (code == kPagePaper) {
    // A paper of its own takes the sizes of the table's entry 0.
    const PRIpaperSize p = PRIpaperEntry(value);
    putrowlong(row, kFieldLength, thousandthsOf(p.length));
    putrowlong(row, kFieldWidth, thousandthsOf(p.width));
    flags |= kPageWidth | kPageHeight;
  } else if (code == kPageWidth || code == kPageHeight) {
    putrowlong(row, kFieldPaper, kPaperOther);
    flags |= kPagePaper;
  }
  putrowlong(row, kFieldFlags, flags);
  return true;
}
