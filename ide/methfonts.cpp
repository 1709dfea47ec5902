// The method editor's fonts: five settings of configuration group 5, each
// a font name and a size (the second standard font where none is stored),
// read, stored and applied to the panes.

#include <algorithm>

#include "core/text/machine.h"
#include "core/util/config.h"
#include "ide/methedit.h"
#include "platform/fontmetrics.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"

namespace {

// The standard font slot of the default.
constexpr int kDefaultSlot = 1;
// The smallest height of an entry field.
constexpr int32_t kMinEntryHeight = 18;

}  // namespace

// Name and size fall back to the standard font independently: a stored name with size 0 keeps its
// name and takes the standard size. With useDefault both are replaced, whatever the store holds.
void tqfMethodEditor::getFont(short nameItem, short sizeItem, str255& name, short& size, uchar useDefault) {
  int32_t stored = 0;
  CFGgetConfigLong(cfgMethodEditor, sizeItem, stored, 0);
  CFGgetConfigString(cfgMethodEditor, nameItem, name, str255());
  size = static_cast<short>(stored);
  const qfnt standard = xFONTstandardFont(kDefaultSlot);
  if (size == 0 || useDefault) size = standard.size;
  if (name.empty() || useDefault) {
    uchar text[256] = {};
    // A negative length counts as 0 below, so a failed lookup gives an empty name.
    const int16_t n = GDIgetFontName(&standard, text, static_cast<int16_t>(sizeof text - 1));
    name.set(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(std::max<int16_t>(n, 0))).c_str(),
             kCsetNative);
  }
}

// This only sets the two values; the fonts dialog calls CFGsave once after all its rows.
void tqfMethodEditor::saveFont(short nameItem, short sizeItem, const strxxx& name, short size) {
  CFGsetConfigLong(cfgMethodEditor, sizeItem, size);
  CFGsetConfigString(cfgMethodEditor, nameItem, name);
}

qfnt tqfMethodEditor::fontfor(const strxxx& name, short size, const qfnt& current) {
  const qfnt standard = xFONTstandardFont(kDefaultSlot);
  uchar text[256] = {};
  const int16_t n = GDIgetFontName(&standard, text, static_cast<int16_t>(sizeof text - 1));
  const std::string given(name.view());
  // The standard font itself (a theme font keeps its theme).
  if (given == std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(std::max<int16_t>(n, 0))) &&
      size == standard.size)
    return standard;
  // Starting from the current font means a name without a font number keeps the current face and
  // flags and changes only the size.
  qfnt font = current;
  const int16_t number = xFONTgetFontNumber(given);
  if (number > 0) {
    font.font = number;
    font.flags = 0;
  }
  font.size = size;
  return font;
}

void tqfMethodEditor::setFont(tqfld* field, const strxxx& name, short size, uchar adjustHeight) {
  if (field == nullptr) return;
  GDItextSpecStruct spec = field->textspec();
  spec.font = fontfor(name, size, spec.font);
  // An unchanged font returns here, before the height is adjusted as well.
  if (spec.font == field->textspec().font && spec.style == field->textspec().style) return;
  field->setTextSpec(spec);
  if (!adjustHeight || !field->haswindow()) return;
  qrect frame, client;
  field->getHwndRect(&frame);
  WNDgetClientRect(field->hwnd(), &client);
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  // Frame height less client height is what the border takes; both rectangles are measured alike,
  // so no 1 is added. With ascent 12, descent 3, leading 1 and border 4 the height is 22; a sum of
  // 14 is raised to 18.
  const int32_t border = (frame.bottom - frame.top) - (client.bottom - client.top);
  const int32_t height = std::max(info.ascent + info.descent + info.leading + border + 2, kMinEntryHeight);
  WNDmoveWindow(field->frameHwnd(), frame.left, frame.top, frame.right - frame.left + 1, height, 1);
}

// Name and size are shared by all the reads, so each setFont must follow its own read. The entry
// font also serves the variables grid and the cell editor. Panes that do not exist are skipped,
// and no height is adjusted.
void tqfMethodEditor::loadFonts() {
  str255 name;
  short size = 0;
  const auto read = [&](int setting) { getFont(kFonts[setting].name, kFonts[setting].size, name, size, 0); };
  read(kListFont);
  setFont(mProcsList, name, size, 0);
  read(kLinesFont);
  setFont(mCommsList, name, size, 0);
  read(kPaletteFont);
  setFont(mPalette, name, size, 0);
  read(kEntryFont);
  setFont(mEntry, name, size, 0);
  setFont(mVarsGrid, name, size, 0);
  setFont(mCellEdit, name, size, 0);
  // The scroll ranges are set up last, once all three lists have their new fonts.
  for (tqfListField* list : {static_cast<tqfListField*>(mProcsList), static_cast<tqfListField*>(mCommsList),
                             static_cast<tqfListField*>(mPalette)})
    if (list != nullptr) list->setUpScrollRange(1);
}
