// The inspector's pop-up pickers: placed under the line, their content
// made, open on the value, and the pick assigned.

#include "ide/proppopups.h"

#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "fields/choosers.h"
#include "fields/fldpickers.h"
#include "fields/screenplace.h"
#include "ide/colortables.h"
#include "ide/idedialog.h"
#include "ide/multicolour.h"
#include "ide/multilinebox.h"
#include "ide/propformat.h"
#include "ide/proppickers.h"
#include "ide/shortcutedit.h"
#include "ide/propinsp.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

// A plain borderless window.
constexpr int32_t kPlainStyle = 3;
constexpr uint32_t kPopupBack = 0x80000033;
// The palette's size, and the style tables' (4 cells of 32 pixels and a
// margin of 3 each side).
constexpr int32_t kPaletteWidth = 166, kPaletteHeight = 300;
constexpr int32_t kStyleCell = 32, kStyleCells = 4, kStyleMargin = 3;
constexpr int32_t kStyleSide = kStyleCells * kStyleCell + 2 * kStyleMargin;
constexpr qrect kStylePlace{kStyleMargin, kStyleMargin, kStyleMargin + kStyleCells * kStyleCell - 1,
                            kStyleMargin + kStyleCells * kStyleCell - 1};

}  // namespace

void popupProp::keeponscreen(qrect& r) { FLDkeepOnScreen(r); }

popupProp::popupProp(short attribute, const qpoint& at, int32_t width, int32_t height)
    : tqwfld(kKind), mAttribute(attribute) {
  // One pop-up at a time.
  if (popupProp* other = open(); other != nullptr) other->getwnd()->wclose(1, 0);
  qrect place{at.v, at.h, at.v + height - 1, at.h + width - 1};
  keeponscreen(place);
  setWind(new tqwnd(this, place, kPlainStyle, 0));
  if (setupInWindow()) setBackgroundFill(0, kPopupBack, kPopupBack);
}

popupProp::~popupProp() { deleteownwindow(this); }

popupProp* popupProp::open() {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (auto* p = dynamic_cast<popupProp*>(w->wfld)) return p;
  return nullptr;
}

uint32_t popupProp::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                            unsigned long extra) {
  const uint32_t answer = tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
  if (msg == kWMncActivate && hwnd == this->hwnd() && wParam == 0) picked(nullptr);
  return answer;
}

void popupProp::checkLine(tqfSetCheckBoxList* list, int32_t line, bool& clearall, bool& redrawall) {
  (void)list;
  (void)line;
  clearall = redrawall = false;
}

void popupProp::releasecapture() {
  // The mouse stays with no window of the pop-up once it has gone.
  for (HWNDstruct* h = WNDgetCapture(kCaptureMouse); h != nullptr; h = WNDgetParent(h))
    if (h == hwnd()) {
      WNDreleaseCapture(kCaptureMouse);
      return;
    }
}

void popupProp::picked(const int32_t* value) {
  if (mReceiver) {
    // Closed before the receiver runs (a picker button's click event runs
    // with the pop-up gone).
    if (mClosing) return;
    mClosing = true;
    releasecapture();
    idedialog::closesoon(this);
    const auto receiver = std::move(mReceiver);
    receiver(value);
    return;
  }
  if (value == nullptr) return pickedvalue(nullptr);
  fldval v;
  v.setlong(*value);
  pickedvalue(&v);
}

void popupProp::pickedvalue(const fldval* value) {
  if (mClosing) return;
  mClosing = true;
  const short anum = mAttribute;
  releasecapture();
  // Hidden first (closed between events: the pick comes from within a
  // click of its own field); assigning redraws the inspector under it.
  idedialog::closesoon(this);
  if (mNotify != nullptr) {
    if (value != nullptr && tqfld::isValid(mNotify, mNotifyUnique))
      mNotify->WndProc(colourchooser::kMsgChosen, mNotifyCode, static_cast<intptr_t>(const_cast<fldval*>(value)->getlong()));
    return;
  }
  if (value == nullptr || gPropInspector == nullptr) return;
  gPropInspector->assign(anum, *value);
}

void popupProp::answer(tqfld* field, intptr_t code) {
  mNotify = field;
  mNotifyUnique = field != nullptr ? field->uniqueid() : 0;
  mNotifyCode = code;
}

namespace {

// The fields' colour pop-up (a default tree line's colour).
tqfld* opencolour(tqfld* notify, tqappfile* library, int32_t colour, const qpoint& at) {
  auto* popup = new popupPropColor(0, library, colour, at);
  popup->answer(notify, colourchooser::kCodeChosen);
  return popup;
}

const bool kChoosesColours = (colourchooser::set(&opencolour), true);

}  // namespace

popupPropColor::popupPropColor(short attribute, tqappfile* library, int32_t colour, const qpoint& at, bool is256)
    : popupProp(attribute, at, kPaletteWidth, kPaletteHeight) {
  FLDcreateStruct c = idedialog::child(this, 1, tqfMultiColorPalette::kKind, qrect{0, 0, kPaletteHeight - 1, kPaletteWidth - 1});
  mPalette = static_cast<tqfMultiColorPalette*>(idedialog::place(new tqfMultiColorPalette(&c, library, is256), c));
  if (mPalette == nullptr) return;
  mPalette->setcolour(colour);
  mPalette->setInitialColor(true);
  mPalette->setreceiver([this](int32_t picked) { this->picked(&picked); });
  mPalette->setcancel([this] { this->picked(nullptr); });
  for (tqfColorTableExtra* t : {mPalette->table256(), mPalette->stdTable(), mPalette->sysTable()})
    if (t != nullptr) t->setescape([this] { this->picked(nullptr); });
  getwnd()->tofront(1, 1);
  // The table holding the colour takes the keys (Return picks its cell);
  // over the tables the 256 table follows the mouse from the start.
  if (tqfColorTableExtra* current = mPalette->currentTable(); current != nullptr && current->haswindow()) {
    tqfld::setCurField(current);
    tqfld::setFocusField(current);
  }
  const int32_t mode = mPalette->mode();
  if ((mode == tqfMultiColorPalette::kModeTables || mode == tqfMultiColorPalette::kModeUser) &&
      mPalette->table256()->haswindow())
    WNDsetCapture(mPalette->table256()->hwnd(), kCaptureMouse);
}

popupPropPattern::popupPropPattern(short attribute, int32_t pattern, const qpoint& at)
    : popupProp(attribute, at, kStyleSide, kStyleSide) {
  FLDcreateStruct c = idedialog::child(this, 1, tqfPatternTable::kKind, kStylePlace);
  mTable = static_cast<tqfPatternTableExtra*>(idedialog::place(new tqfPatternTableExtra(&c), c));
  if (mTable == nullptr) return;
  mTable->setArrayBounds(kStyleCells, kStyleCells, kStyleCell, kStyleCell);
  mTable->setborderedcells(true);
  mTable->setInitialPattern(pattern);
  mTable->setreceiver([this](const int32_t* v) { this->picked(v); });
  mTable->setescape([this] { this->picked(nullptr); });
  getwnd()->tofront(1, 1);
  // The table holds the mouse: a release outside it is a cancel.
  if (mTable->haswindow()) WNDsetCapture(mTable->hwnd(), kCaptureMouse);
}

popupPropLinestyle::popupPropLinestyle(short attribute, int32_t style, const qpoint& at)
    : popupProp(attribute, at, kStyleSide, kStyleSide) {
  FLDcreateStruct c = idedialog::child(this, 1, tqfLineTable::kKind, kStylePlace);
  mTable = static_cast<tqfLinestyleTableExtra*>(idedialog::place(new tqfLinestyleTableExtra(&c), c));
  if (mTable == nullptr) return;
  mTable->setArrayBounds(kStyleCells, kStyleCells, kStyleCell, kStyleCell);
  mTable->setborderedcells(true);
  mTable->setInitialLine(style - 1);
  mTable->setreceiver([this](const int32_t* v) { this->picked(v); });
  mTable->setescape([this] { this->picked(nullptr); });
  getwnd()->tofront(1, 1);
  // The table holds the mouse: a release outside it is a cancel.
  if (mTable->haswindow()) WNDsetCapture(mTable->hwnd(), kCaptureMouse);
}

namespace {

// Picker buttons open the pop-ups under themselves, their picks going
// back to the button.
constexpr short kAttPickerValue = kAttContents;
constexpr int32_t kModeColour = 12, kModeLineStyle = 13, kModePattern = 14;

bool openpicker(int32_t mode, int32_t value, const qpoint& at, bool bymouse, fldpickerchosen chosen) {
  attpicker picker = nullptr;
  if (mode == kModeColour) picker = gATTNUM_anumColor;
  else if (mode == kModeLineStyle) picker = gATTNUM_anumLineStyle;
  else if (mode == kModePattern) picker = gATTNUM_anumPattern;
  if (picker == nullptr) return false;
  fldval current;
  current.setlong(value);
  ATTparams params(nullptr, nullptr, kAttPickerValue, 0, &current, static_cast<short>(at.h), static_cast<short>(at.v));
  params.receiverProc = std::move(chosen);
  callAnumProc(&params, picker, bymouse ? 1 : 0);
  return true;
}

// The number the block's value holds.
int32_t numberof(const ATTparams& last) { return last.value != nullptr ? last.value->getlong() : 0; }
// A pop-up made: a receiver of the last block gets its pick.
void withreceiver(popupProp* popup) {
  if (popup != nullptr && gLastAttParams->receiverProc) popup->setreceiver(gLastAttParams->receiverProc);
}

const bool gPickersInstalled = (setfldpickerview(openpicker), true);

}  // namespace

ATTparams* gLastAttParams = nullptr;

void callAnumProc(ATTparams* params, attpicker picker, uchar openedByMouse) {
  if (openedByMouse) pickcolours::ignorenextrelease();
  if (picker == nullptr || params == nullptr) return;
  if (gLastAttParams == nullptr) gLastAttParams = new ATTparams(*params);
  else *gLastAttParams = *params;
  picker(params);
}

void gATTNUM_anumColor(ATTparams* params) {
  withreceiver(new popupPropColor(gLastAttParams->anum, gLastAttParams->library, numberof(*gLastAttParams),
                                  pickercorner(params)));
}

void gATTNUM_anumColor256(ATTparams* params) {
  withreceiver(new popupPropColor(gLastAttParams->anum, gLastAttParams->library, numberof(*gLastAttParams),
                                  pickercorner(params), true));
}

void gATTNUM_anumPattern(ATTparams* params) {
  withreceiver(new popupPropPattern(gLastAttParams->anum, numberof(*gLastAttParams), pickercorner(params)));
}

void gATTNUM_anumLineStyle(ATTparams* params) {
  withreceiver(new popupPropLinestyle(gLastAttParams->anum, numberof(*gLastAttParams), pickercorner(params)));
}

void gATTNUM_anumMultilineBox(ATTparams* params) {
  // Every line of the value, which the inspector's line shows run
  // together.
  fldval none;
  new tqfMultilineBox(gLastAttParams->anum, valuetext(gLastAttParams->value ? *gLastAttParams->value : none),
                      pickercorner(params));
}

void gATTNUM_anumFormatting(ATTparams* params) {
  // A format is typed, or picked from the library's tables of formats of
  // the field's format mode.
  fldval mode, none;
  int32_t kind = 0;
  if (gLastAttParams->anum == kAnumFormat && gPropInspector != nullptr) {
    gGetPropsValue(&mode, gPropInspector, kAnumFormatMode, nullptr);
    kind = mode.getlong();
  }
  new tqfFormatting(gLastAttParams->anum, kind, gLastAttParams->library,
                    valuetext(gLastAttParams->value ? *gLastAttParams->value : none), pickercorner(params));
}

void gATTNUM_anumShortcut(ATTparams* params) {
  fldval none;
  new tqfShortcut(gLastAttParams->anum, valuetext(gLastAttParams->value ? *gLastAttParams->value : none),
                  pickercorner(params));
}
