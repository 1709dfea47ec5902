// Font name and font size combo boxes: the font list (installed fonts or a
// library's font table), matching a name to a line, the sizes of the chosen
// font, and the link between the two boxes of one window.

#include "fields/tqffontcombo.h"

#include <cctype>
#include <cstdlib>

#include "core/data/lsttype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqifonttable.h"
#include "engine/notation/tqitemref.h"
#include "fields/evcodes.h"
#include "fields/fldevent.h"
#include "library/appfile.h"
#include "platform/fontcache.h"
#include "platform/fonts.h"

namespace {

constexpr int32_t kTableEntries = 16;
constexpr short kAttValue = kAttContents;
constexpr short kAttFontTable = 743;
// The window codes of the first child and of the next sibling.
constexpr unsigned kFirstChild = 1, kNextSibling = 4;

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The field of kind among the windows of the parent window of field.
tqfld* sibling(tqfld* field, int32_t kind) {
  if (!field->haswindow()) return nullptr;
  HWNDstruct* parent = WNDgetParent(field->frameHwnd());
  for (HWNDstruct* h = WNDisValid(parent) ? WNDgetWindow(parent, kFirstChild) : nullptr; WNDisValid(h);
       h = WNDgetWindow(h, kNextSibling))
    if (tqfld* f = tqfld::fromHwnd(h); f && f != field && f->kind() == kind) return f;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- font names

tqfFontComboBox::tqfFontComboBox(FLDcreateStruct* create, uchar linkOnSetup, uchar systemFonts, tqappfile* library,
                                 uchar reportFonts)
    : tqfComboBox(kKind, create), mTable(systemFonts ? nullptr : library), mLinkOnSetup(linkOnSetup),
      mSystemFonts(systemFonts), reportFonts(reportFonts) {
  setdroplines(kDropLines);
}

tqfFontComboBox::~tqfFontComboBox() {
  if (isValid(sizeCombo) && sizeCombo->fontcombo() == this) sizeCombo->setFontCombo(nullptr);
}

intptr_t tqfFontComboBox::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  const int32_t code = message - kStdMessage;
  if (code == kStdWindowFontsChanged || code == kStdReportFontsChanged) {
    if (mTable != nullptr && reinterpret_cast<tqappfile*>(wParam) == mTable &&
        (code == kStdReportFontsChanged) == (reportFonts != 0)) {
      loadFonts(1);
      setFontFromEdit();
    }
    return 0;
  }
  return tqfComboBox::WndProc(message, wParam, lParam);
}

bool tqfFontComboBox::setup(FLDcreateStruct* create) {
  if (!tqfComboBox::setup(create)) return false;
  if (mLinkOnSetup) link();
  return true;
}

void tqfFontComboBox::link() {
  if (tqfld* f = sibling(this, tqfFontSizeComboBox::kKind)) setFontSizeCombo(static_cast<tqfFontSizeComboBox*>(f));
}

void tqfFontComboBox::setFontSizeCombo(tqfFontSizeComboBox* sizes) {
  sizeCombo = sizes;
  if (sizes && sizes->fontcombo() != this) sizes->setFontCombo(this);
}

void tqfFontComboBox::loadFonts(uchar force) {
  if (!force && fontsLoaded && loadedTable == mTable && loadedReportFonts == reportFonts) return;
  setList(nullptr, 1);
  mEntries.clear();
  if (mSystemFonts) {
    for (const xFONTfamily& f : xFONTlistFamilies()) {
      addLine(f.name);
      mEntries.push_back(-1);
    }
  } else if (tqappfile::isvalid(mTable)) {
    const tqappfile::fonttable& table = mTable->getfonttab(reportFonts != 0);
    for (int32_t entry = 0; entry < kTableEntries; entry++) {
      const std::string name = xFONTgetFontName(table.numbers[entry]);
      if (name.empty()) continue;
      addLine(name);
      mEntries.push_back(entry);
    }
  }
  fontsLoaded = 1;
  loadedTable = mTable;
  loadedReportFonts = reportFonts;
  setFontFromEdit();
}

void tqfFontComboBox::setFontTable(tqappfile* table, uchar reportFonts) {
  if (table == mTable && (reportFonts != 0) == (this->reportFonts != 0)) return;
  mTable = table;
  this->reportFonts = reportFonts ? 1 : 0;
  loadFonts(0);
  setFontFromEdit();
}

void tqfFontComboBox::setFont(const std::string& name) {
  if (list() == nullptr) return;
  const std::string wanted = upper(name);
  int32_t found = 0, prefix = 0;
  // An empty name begins every line: the first is chosen.
  for (int32_t line = 1; line <= linecount() && found == 0; line++) {
    const std::string text = upper(getLine(line));
    if (text.size() < wanted.size()) continue;
    if (text == wanted) found = line;
    else if (prefix == 0 && text.compare(0, wanted.size(), wanted) == 0) prefix = line;
  }
  if (found == 0) found = prefix;
  list()->setcurline(found);
  if (found) updateFromCurrentLine();
  else setentrytext(name);
}

void tqfFontComboBox::setFontNum(int32_t entry) {
  if (list() == nullptr) return;
  list()->setcurline(0);
  for (size_t i = 0; i < mEntries.size(); i++)
    if (mEntries[i] == entry) {
      list()->setcurline(static_cast<int32_t>(i) + 1);
      updateFromCurrentLine();
      return;
    }
  setentrytext(std::string());
}

int16_t tqfFontComboBox::getFontFromLine(int32_t line) {
  if (line < 1 || line > linecount()) return 0;
  // A system font by its name, a table's by its entry.
  if (mSystemFonts) return xFONTgetFontNumber(getLine(line));
  if (tqappfile::isvalid(loadedTable) && line <= static_cast<int32_t>(mEntries.size()))
    return loadedTable->getfonttab(loadedReportFonts != 0).numbers[mEntries[static_cast<size_t>(line - 1)]];
  return 0;
}

bool tqfFontComboBox::truetype(int32_t line) {
  const qfnt font{1, getFontFromLine(line), 0, 0, 0};
  return font.font != 0 && GDIfontIsTrueType(&font, 0);
}

std::string tqfFontComboBox::openline(int32_t line) {
  // Escape 6 draws icon 164 in a box of its own; escape 3 moves on to 20
  // pixels from the start.
  static constexpr char kTrueType[] = "\x1b\x06" "A4#\x1b\x03" "14#";
  static constexpr char kNoTrueType[] = "\x1b\x03" "14#";
  return (truetype(line) ? kTrueType : kNoTrueType) + getLine(line);
}

int32_t tqfFontComboBox::currententry() {
  const int32_t line = curline();
  return line >= 1 && line <= static_cast<int32_t>(mEntries.size()) ? mEntries[static_cast<size_t>(line - 1)] : -1;
}

void tqfFontComboBox::setFontFromEdit() {
  setFont(entrytext());
  if (isValid(sizeCombo)) sizeCombo->loadFontSizes();
}

void tqfFontComboBox::udSetData(uchar redraw) {
  loadFonts(0);
  setFontFromEdit();
  tqfComboBox::udSetData(redraw);
}

bool tqfFontComboBox::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                               fldval& result) {
  if (subItem == 0 && attribute == kAttFontTable && fonttableattrib(item, operation, params, result)) return true;
  if (subItem != 0 || attribute != kAttValue) return tqfComboBox::udAttrib(item, attribute, operation, subItem, params, result);
  switch (operation) {
    case kOpGet: {
      const std::string name = entrytext();
      result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()), 0);
      return true;
    }
    case kOpCanAssign:
      result.setlong(1);
      return true;
    case kOpAssign: {
      modified(1);
      fldval v;
      if (item == nullptr || !item->getparmval(1, params, v)) return true;
      if (v.gettype() == kInteger || v.gettype() == kNumber) {
        setFontNum(v.getlong() - 1);
      } else {
        str255 text;
        v.getchar(text, 0);
        setentrytext(std::string(text.view()));
      }
      setFontFromEdit();
      result.setlong(1);
      return true;
    }
    default:
      return tqfComboBox::udAttrib(item, attribute, operation, subItem, params, result);
  }
}

bool tqfFontComboBox::fonttableattrib(tqitemref* item, short operation, valpasstype& params, fldval& result) {
  switch (operation) {
    case kOpGet:
      // The table is only ever assigned: a get answers and leaves the value.
      return true;
    case kOpCanAssign:
      result.setlong((state(2) & kState2Design) ? 0 : 1);
      return true;
    case kOpAssign: {
      fldval v;
      tqitemref* given = item != nullptr && item->getparmval(1, params, v) ? v.getliveitem() : nullptr;
      if (given == nullptr || given->kind() != tqitemref::kFonttableItem) {
        result.setlong(0);
        return true;
      }
      const auto* row = static_cast<tqiFonttable*>(given);
      setFontTable(row->library(), row->reportfonts());
      result.setlong(1);
      return true;
    }
    default:
      return false;
  }
}

void tqfFontComboBox::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr) {
    if (code == kEvAfter) setFontFromEdit();
    else if (code == kEvClick && isValid(sizeCombo)) sizeCombo->loadFontSizes();
    else if (code == kEvBefore && !(state(3) & kState3UserDefined)) setFontFromEdit();
  }
  tqfComboBox::sendc(code, key, replacement);
}

// ---------------------------------------------------------------- font sizes

tqfFontSizeComboBox::tqfFontSizeComboBox(FLDcreateStruct* create, uchar linkOnSetup)
    : tqfComboBox(kKind, create), mLinkOnSetup(linkOnSetup) {
  setdroplines(tqfFontComboBox::kDropLines);
}

tqfFontSizeComboBox::~tqfFontSizeComboBox() {
  if (isValid(fontCombo) && fontCombo->sizecombo() == this) fontCombo->setFontSizeCombo(nullptr);
}

bool tqfFontSizeComboBox::setup(FLDcreateStruct* create) {
  if (!tqfComboBox::setup(create)) return false;
  if (mLinkOnSetup) link();
  loadFontSizes();
  return true;
}

void tqfFontSizeComboBox::link() {
  if (tqfld* f = sibling(this, tqfFontComboBox::kKind)) setFontCombo(static_cast<tqfFontComboBox*>(f));
}

void tqfFontSizeComboBox::setFontCombo(tqfFontComboBox* fonts) {
  fontCombo = fonts;
  if (fonts && fonts->sizecombo() != this) fonts->setFontSizeCombo(this);
}

void tqfFontSizeComboBox::loadFontSizes() {
  const int32_t keep = size();
  setList(nullptr, 1);
  qfnt font = textspec().font;
  if (isValid(fontCombo)) font.font = xFONTgetFontNumber(fontCombo->entrytext());
  const auto add = [&](int32_t s) {
    qfnt sized = font;
    sized.size = static_cast<int16_t>(s);
    if (s <= maxSize && xFONTrealFont(&sized)) addLine(std::to_string(s));
  };
  for (int32_t s = 6; s <= 10; s++) add(s);
  for (int32_t s = 12; s <= 24; s += 2) add(s);
  for (int32_t s = 30; s <= maxSize; s += 6) add(s);
  if (keep > 0) setSize(keep);
}

int32_t tqfFontSizeComboBox::size() const { return std::atoi(entrytext().c_str()); }

void tqfFontSizeComboBox::setSize(int32_t s) {
  setentrytext(std::to_string(s));
  for (int32_t line = 1; line <= linecount(); line++)
    if (std::atoi(getLine(line).c_str()) == s) {
      list()->setcurline(line);
      return;
    }
}

void tqfFontSizeComboBox::setSizeFromEdit() { setSize(size()); }

void tqfFontSizeComboBox::udSetData(uchar redraw) {
  loadFontSizes();
  setSizeFromEdit();
  tqfComboBox::udSetData(redraw);
}

void tqfFontSizeComboBox::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr &&
      (code == kEvAfter || (code == kEvBefore && !(state(3) & kState3UserDefined))))
    setSizeFromEdit();
  tqfComboBox::sendc(code, key, replacement);
}

bool tqfFontSizeComboBox::udAttrib(tqitemref* item, short attribute, short operation, short subItem,
                                   valpasstype& params, fldval& result) {
  if (subItem != 0 || attribute != kAttValue) return tqfComboBox::udAttrib(item, attribute, operation, subItem, params, result);
  switch (operation) {
    case kOpGet:
      result.setlong(size());
      return true;
    case kOpCanAssign:
      result.setlong(1);
      return true;
    case kOpAssign: {
      modified(1);
      fldval v;
      if (item != nullptr && item->getparmval(1, params, v)) setSize(v.getlong());
      result.setlong(1);
      return true;
    }
    default:
      return tqfComboBox::udAttrib(item, attribute, operation, subItem, params, result);
  }
}
