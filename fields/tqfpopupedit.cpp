// The pop-up text editor: its window and growing editor, the layout for
// the text's lines on the screen, the selection widened over bracketed
// calculations, the tools' commands, and the text handed back to the
// object through its attributes.

#include "fields/tqfpopupedit.h"

#include <algorithm>
#include <new>

#include "core/iface/appsvc.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/tqcfld.h"
#include "fields/evcodes.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/tqfselarray.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"

namespace {
// The window around the text: 5 pixels each side; the toolbar's band above
// (35) or below the text.
constexpr int32_t kSide = 5, kBandAbove = 35, kBelowExtra = 46, kAboveExtra = 11, kTextExtra = 6;
constexpr int32_t kLeastWidth = 300;
// Events that end the editing from the pop-up: a click elsewhere, the
// window closing or going to the back (kEvClose), the question whether
// it may close.
constexpr int32_t kEvPopupClick = kEvWindowToFront;
// The style and justification constants the object's attributes take.
constexpr int32_t kConstStyleBase = 160, kConstJstBase = 170;
// The toolbar's band: its tools' size and the margin around them.
constexpr uint32_t kFaceColour = 0xE0E0E0;
constexpr int32_t kToolSize = 22, kToolbarMargin = 2, kToolbarHeight = kToolSize + 2 * tqfToolGroup::kToolMargin;
// The event that makes the editor current as the pop-up opens.
constexpr uint32_t kScreenUsable = kScreenAll | kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight;

// One line's height by the font's own metrics. sizeToData passes mSpec, the look the pop-up was
// opened with, so later changes to the editor's style do not alter the layout.
int32_t lineheightof(const GDItextSpecStruct& spec) {
  const FontInfo info = xFONTgetFontInfo(spec.font, spec.style);
  return info.ascent + info.descent + info.leading;
}
}  // namespace

// ---------------------------------------------------------------- the editors

bool tqfGrowEditRich::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  // Escape is taken before the base editor sees it. cancel() marks the pop-up as finished, so the
  // leaving event that may follow finds nothing left to hand back.
  if (msg == kWMkeyDown && k && k->getvchar() == vkEscape && popupEditor) {
    popupEditor->cancel();
    return true;
  }
  // The count is taken before the base class handles the key, because only the difference shows
  // that the text wrapped or lost a line. A key that takes the text from 2 lines to 3 lays the
  // window out again; one that stays within a line does not.
  const int32_t before = linecount();
  const bool taken = tqfEditRich::key(hwnd, msg, k, mayRunMethods);
  if (msg == kWMkeyDown && popupEditor && linecount() != before) popupEditor->sizeToData();
  setToolbarStatus();
  return taken;
}

bool tqfGrowEditRich::scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) {
  return msg == kWMhScroll ? true : tqfEditRich::scroll(hwnd, msg, code, position, notify);
}

// The pop-up gets the leaving event first. When it puts a command in replacement, the object has
// refused the text, and the base class must not carry on with the leaving. A leaving that wraps
// kEvPopupClick is kept out here, since processCmd gets the editor itself as from and would not
// take it for a click within the pop-up.
void tqfGrowEditRich::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  if (code == kEvAfter && replacement == nullptr && popupEditor && leavingwraps() != kEvPopupClick) {
    popupEditor->processCmd(code, this, replacement, 1);
    if (replacement) return;
  }
  tqfEditRich::sendc(code, k, replacement);
}

void tqfGrowEditRich::setToolbarStatus() {
  uchar style = 0;
  uint32_t colour = 0;
  getOverallStyleAndColor(style, colour);
  // A selection of mixed styles has no single set of bits to show, so it counts as 0. The colour
  // is fetched only because the call returns both.
  mToolbarStyle = style == kMixedStyle ? 0 : style;
}

// The rectangle's sides are top, left, bottom, right, and the last two are inclusive: 3 lines of
// 14 pixels with a widest line of 120 give bottom 41 and right 119. Without lines it stays at -1,
// -1, which is an empty rectangle, and the width is 0.
int32_t tqfGrowEditRich::getFullSize(qrect* r) const {
  *r = qrect{0, 0, -1, -1};
  if (linecount() == 0) return 0;
  int32_t widest = 0;
  for (int32_t line = 1; line <= linecount(); line++) {
    const qrect l = getLineRect(line);
    int32_t start = 0, length = 0;
    getLineIndexLength(line, start, length);
    // A line's width is the x position behind its last character less the line's left side, so any
    // indent of the line is not counted.
    widest = std::max(widest, offsetx(start + length) - l.left);
  }
  *r = qrect{0, 0, linecount() * lineheight() - 1, widest - 1};
  return widest;
}

// The object may go away while the pop-up is open. target() then gives null and the editor falls
// back to its own library.
tqappfile* tqfGrowEditRich::getApp(tqappfile* def) const {
  tqfld* const target = popupEditor ? popupEditor->target() : nullptr;
  return target ? target->getApp(def) : tqfEditRich::getApp(def);
}

bool tqfGrowEditNorm::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k && k->getvchar() == vkEscape && popupEditor) {
    popupEditor->cancel();
    return true;
  }
  const bool taken = tqfEdit::key(hwnd, msg, k, mayRunMethods);
  // No line count is compared here: a plain editor is laid out as one line whatever its text, so
  // the call only puts the window back in its place.
  if (msg == kWMkeyDown && popupEditor) popupEditor->sizeToData();
  return taken;
}

bool tqfGrowEditNorm::scroll(HWNDstruct* hwnd, unsigned msg, unsigned long code, long position, uchar notify) {
  return msg == kWMhScroll ? true : tqfEdit::scroll(hwnd, msg, code, position, notify);
}

// The same rule as in the rich editor: a command left in replacement means the text was refused,
// and the base class is then passed over.
void tqfGrowEditNorm::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  if (code == kEvAfter && replacement == nullptr && popupEditor && leavingwraps() != kEvPopupClick) {
    popupEditor->processCmd(code, this, replacement, 1);
    if (replacement) return;
  }
  tqfEdit::sendc(code, k, replacement);
}

// ---------------------------------------------------------------- the toolbar

tqfPopupEditTools::tqfPopupEditTools(FLDcreateStruct* create, tqfPopupEditRich* popup)
    : tqfToolGroup(create), mPopup(popup) {
  setBuiltinNumber(kGroupNumber);
}

tqfPopupEditTools::~tqfPopupEditTools() = default;

// The idents double as the pop-up's command numbers, except the icon button's, which doEvent
// translates. The three alignment tools are added as radios, so settoolstate can select one
// through its group.
void tqfPopupEditTools::addTools(uchar withIcon) {
  struct tooldef {
    int16_t ident;
    const char* text;
    const char* tip;
    bool radio;
  };
  static constexpr tooldef kTools[] = {
      {tqfPopupEditRich::kToolBold, "B", "Bold", false},
      {tqfPopupEditRich::kToolItalic, "I", "Italic", false},
      {tqfPopupEditRich::kToolUnderline, "U", "Underline", false},
      {tqfPopupEditRich::kToolLeft, "L", "Align left", true},
      {tqfPopupEditRich::kToolCentre, "C", "Centre", true},
      {tqfPopupEditRich::kToolRight, "R", "Align right", true},
  };
  for (const tooldef& t : kTools) {
    if (t.radio) addRadio(t.ident, t.text, kToolSize, 0, t.tip);
    else addButton(t.ident, t.text, kToolSize, 0, t.tip);
  }
  addPicker(tqfPopupEditRich::kToolColour, tqfToolPicker::kColour, 0x000000, kToolSize, 0, "Text colour");
  if (withIcon) addButton(kToolIconButton, "*", kToolSize, 0, "Icon");
}

// Clicks take two paths. The colour tool only opens a palette, whose answer arrives later in
// WndProc; the other tools become a kMsgToolCommand for the pop-up at once.
void tqfPopupEditTools::doEvent(tqfToolObj* tool, const qkey&, uchar) {
  if (tool == nullptr || !tqfld::isValid(mPopup)) return;
  const int16_t ident = tool->ident();
  if (ident == tqfPopupEditRich::kToolColour) {
    // The palette opens at the tool; its choice comes to the group.
    tqfld* const field = tool->field();
    if (field == nullptr) return;
    // The old palette is destroyed before the new one is built. With the assignment alone, the new
    // one would be constructed while the old one still existed.
    mPalette.reset();
    mPalette = std::make_unique<FLDpopupPalette>(field, FLDpopupPalette::kind::colour);
    // Without this the palette's choice would not reach this group's WndProc.
    if (tqfSelectArray* array = mPalette->array()) array->setNotifyField(this, 1);
    return;
  }
  // The style toggles turn over; a radio is selected already.
  if (ident >= tqfPopupEditRich::kToolBold && ident <= tqfPopupEditRich::kToolUnderline)
    tool->setSelected(tool->selected() ? 0 : 1);
  // The icon button's ident is 11 while the pop-up's command for it is 5; the other idents pass
  // unchanged.
  const int32_t command = ident == kToolIconButton ? static_cast<int32_t>(tqfPopupEditRich::kToolIcon) : ident;
  // A toggle was turned over just above, so the state sent is the new one: a click on Bold while
  // it is off sends 1, and the style is set.
  mPopup->WndProc(tqfPopupEditRich::kMsgToolCommand, command, tool->selected() ? 1 : 0);
}

intptr_t tqfPopupEditTools::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != tqfSelectArray::kMsgCellChosen) return tqfToolGroup::WndProc(message, wParam, lParam);
  auto* table = mPalette ? dynamic_cast<tqfColorTable*>(mPalette->array()) : nullptr;
  if (table == nullptr) return 1;
  // The chosen cell comes packed in lParam, its first member in the low 16 bits and its second in
  // the high 16: 0x00030002 gives 2 and 3.
  const qselectcell cell{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
  fldval colour;
  colour.setlong(static_cast<int32_t>(table->getCellColor(cell)));
  tqfPopupEditRich::sGetNewFontColor(getToolControlFromId(tqfPopupEditRich::kToolColour, 0), &colour);
  return 1;
}

// ---------------------------------------------------------------- the pop-up

tqfPopupEditRich::tqfPopupEditRich(uchar rich, tqfld* target, const qrect& rect, const GDItextSpecStruct& spec,
                                   const std::string& text, uchar toolbarBelow)
    : tqwfld(kKind),
      mTarget(target),
      mTargetUnique(target ? target->uniqueid() : 0),
      mTargetRect(rect),
      mSpec(spec),
      mSource(text),
      mRich(rich),
      mToolbarBelow(toolbarBelow) {
  // At least 300 pixels wide: the right side moves.
  if (mTargetRect.right - mTargetRect.left + 1 < kLeastWidth) mTargetRect.right = mTargetRect.left + kLeastWidth - 1;
  // The 1 by 1 rectangle is a placeholder; sizeToData gives the window its real place once there
  // is an editor to measure.
  setWind(new tqwnd(this, qrect{0, 0, 1, 1}, tqwnd::kKindPlain | tqwnd::kLayerPopup, 0));
  setBackgroundFill(0, 0, kFaceColour);
  // After a failure here or in the editor's setup the object exists without an editor. editor()
  // then returns null, which the other methods test before they work on the text.
  if (!setupInWindow()) return;
  maketoolbar();
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = nullptr;
  c.parentwnd = hwnd();
  c.fieldnumber = 2;
  c.rect = qrect{0, 0, 1, 1};
  c.style = kWSvisible;
  tqfEdit* e = rich ? static_cast<tqfEdit*>(new tqfGrowEditRich(&c, this)) : new tqfGrowEditNorm(&c, this);
  GDItextSpecStruct own = spec;
  // Only the editor's copy of the look is changed. The object keeps its justification of 3 unless
  // the user picks an alignment tool, because processCmd writes it back only then.
  if (target && (target->kind() == kKindLabel || target->kind() == kKindNoIcons) && own.justification == 3)
    own.justification = kJstLeft;
  e->setTextSpec(own);
  e->setBackgroundFill(0, 0, 0xFFFFFF);
  if (!e->setup(&c)) {
    delete e;
    return;
  }
  mEditor = e;
  mEditorUnique = e->uniqueid();
  // The editor takes its width before its text, so the lines wrap there.
  sizeToData();
  e->setdatatext(text, 0);
  e->setSelection(0, tqfEdit::kMostChars);
  settoolstate();
  sLastRichFld = this;
  // The first layout ran with no text. Now the text has wrapped to the editor's width, so the line
  // count is real and the height can follow it.
  sizeToData();
  // The pop-up joins the group of windows current now (it goes with them).
  if (tqfld* group = tqfld::smGroupField; group != nullptr && tqfld::isValid(group) && getwnd())
    getwnd()->setgrpfld(group, 1);
  sizeToData();
  if (tqwnd* w = getwnd()) w->tofront(0, 1);
  sendFieldEvent(kEvMakeCurrent, e, nullptr, nullptr, 0, 1);
}

// The pop-up works without a toolbar: on failure mTools stays null, and sizeToData and
// settoolstate pass over it.
void tqfPopupEditRich::maketoolbar() {
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = nullptr;
  c.parentwnd = hwnd();
  c.fieldnumber = 1;
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{0, 0, kToolbarHeight - 1, kLeastWidth - 1};
  auto* tools = new (std::nothrow) tqfPopupEditTools(&c, this);
  if (tools == nullptr) return;
  // The tools take the object's font but not its bold, alignment or colour, so their captions look
  // the same whatever the text's look.
  GDItextSpecStruct spec = mSpec;
  spec.style = 0;
  spec.justification = kJstCentre;
  spec.colour = 0x000000;
  tools->setTextSpec(spec);
  tools->setBackgroundFill(0, 0, kFaceColour);
  if (!tools->setup(&c)) {
    delete tools;
    return;
  }
  // Plain text takes no icons, nor does an object of the kind without.
  const bool icons = mRich && !(mTarget && mTarget->kind() == kKindNoIcons);
  tools->addTools(icons ? 1 : 0);
  mTools = tools;
  mToolsUnique = tools->uniqueid();
}

tqfPopupEditTools* tqfPopupEditRich::toolbar() const {
  return tqfld::isValid(mTools, mToolsUnique) ? mTools : nullptr;
}

// Must run after the editor has its text spec, since that is what it reads. A justification other
// than centre or right shows as left.
void tqfPopupEditRich::settoolstate() {
  tqfPopupEditTools* tools = toolbar();
  tqfEdit* e = editor();
  if (tools == nullptr || e == nullptr) return;
  const GDItextSpecStruct spec = e->textspec();
  const int16_t jst = spec.justification == kJstCentre ? kToolCentre : spec.justification == kJstRight ? kToolRight : kToolLeft;
  if (tqfToolObj* t = tools->getToolControlFromId(jst, 0); t && t->radioGroup()) t->radioGroup()->setSelected(t);
  // Each tool reads the bit at its number less one: a style of 5 selects Bold (bit 0) and
  // Underline (bit 2) and leaves Italic off.
  if (!mRich)
    for (int16_t tool = kToolBold; tool <= kToolUnderline; tool++)
      if (tqfToolObj* t = tools->getToolControlFromId(tool, 0)) t->setSelected((spec.style >> (tool - kToolBold)) & 1);
  if (auto* picker = tools->getToolControlFromId(kToolColour, 0))
    if (auto* sample = dynamic_cast<tqfToolPicker*>(picker->field())) sample->setValue(spec.colour);
}

tqfPopupEditRich::~tqfPopupEditRich() {
  if (sLastRichFld == this) sLastRichFld = nullptr;
  if (sNewIconDlg && !tqfld::isValid(sNewIconDlg, sNewIconDlgUnique)) sNewIconDlg = nullptr;
  // The window is remembered before it is detached, as getwnd() could not supply it afterwards. It
  // may have been destroyed already, hence the test before the delete.
  tqwnd* w = getwnd();
  setWind(nullptr);
  if (tqwnd::isValid(w)) delete w;
}

tqfEdit* tqfPopupEditRich::editor() const { return tqfld::isValid(mEditor, mEditorUnique) ? mEditor : nullptr; }

// Computes the window from the object's rectangle and the line count, then places the editor and
// toolbar inside it. With 3 lines of 14 pixels and an object at top 100, left 50, right 349, the
// window spans 65 to 153 down and 45 to 354 across; with the toolbar below, it spans 100 to 188
// down.
void tqfPopupEditRich::sizeToData() {
  tqfEdit* e = editor();
  const int32_t h = lineheightof(mSpec);
  int32_t n = 1;
  // Empty text still gets the room of one line, and 12 lines get the room of 10. The cast holds
  // because a rich pop-up creates its editor as tqfGrowEditRich.
  if (mRich && e) n = std::clamp(static_cast<tqfEditMul*>(e)->linecount(), 1, static_cast<int32_t>(kMostLines));
  qrect target = mTargetRect;
  target.bottom = target.top + n * h + kTextExtra;
  qrect r{0, target.left - kSide, 0, target.right + kSide};
  if (mToolbarBelow) {
    r.top = target.top;
    r.bottom = r.top + n * h + kBelowExtra;
  } else {
    r.top = target.top - kBandAbove;
    r.bottom = target.top + n * h + kAboveExtra;
  }
  // Kept on the screen: left when beyond its right, up when beyond its
  // bottom but only while its top stays on it.
  qrect screen{};
  GDIgetScreenRect(kScreenUsable, &screen);
  if (r.right > screen.right) {
    const int32_t by = r.right - screen.right;
    r.left -= by, r.right -= by;
  }
  // With the screen's bottom at 767, a window from 700 to 800 moves up by 33 to start at 667. One
  // too tall for that stays put, so its top does not leave the screen.
  if (r.bottom > screen.bottom && r.top - (r.bottom - screen.bottom) >= screen.top) {
    const int32_t by = r.bottom - screen.bottom;
    r.top -= by, r.bottom -= by;
  }
  mWindowRect = r;
  tqwnd* w = getwnd();
  if (w == nullptr || !haswindow()) return;
  // The window is resized before its children, because both are placed by the client rectangle
  // read afterwards.
  w->setwrect(r, 1);
  setRect(w);
  if (e && e->haswindow()) {
    qrect client;
    WNDgetClientRect(hwnd(), &client);
    const int32_t top = mToolbarBelow ? client.top : client.top + kBandAbove - kSide;
    WNDmoveWindow(e->hwnd(), client.left, top, client.right - client.left - 1, n * h + kTextExtra - 1, 1);
  }
  if (tqfPopupEditTools* tools = toolbar(); tools && tools->haswindow()) {
    qrect client;
    WNDgetClientRect(hwnd(), &client);
    const int32_t top = mToolbarBelow ? client.top + n * h + kTextExtra + kToolbarMargin : client.top + kToolbarMargin;
    WNDmoveWindow(tools->hwnd(), client.left + kToolbarMargin, top, client.right - client.left - 2 * kToolbarMargin,
                  kToolbarHeight, 1);
  }
}

// Works on offsets from 0, with t and end one past the last character. In "ab[cd]ef" the
// calculation runs from 2 to 6: a selection of 3 to 4 becomes 2 to 6, one of 0 to 4 becomes 0 to
// 6, and one of 4 to 8 becomes 2 to 8.
bool tqfPopupEditRich::adjustSelection() {
  tqfEdit* e = editor();
  if (e == nullptr) return true;
  std::string copy = e->gettext();
  int32_t s = std::min(e->selfirst(), e->sellast()), t = std::max(e->selfirst(), e->sellast());
  for (;;) {
    const size_t open = copy.find('[');
    if (open == std::string::npos) break;
    const size_t close = copy.find(']');
    // Brackets already handled are blanked in the copy so that the next search goes on to the
    // following pair. A space keeps the length, so offsets in the copy stay valid for the editor's
    // text.
    copy[open] = ' ';
    // The selection has not been touched yet at this point, so a text with an open bracket keeps
    // it as the user made it.
    if (close == std::string::npos) return false;
    copy[close] = ' ';
    const auto a = static_cast<int32_t>(open);  // the bracket's offset (1-based less one)
    const auto end = static_cast<int32_t>(close) + 1;
    if (a >= s) {
      if (t >= end) break;
      if (a <= t && t < end) t = end;
    } else if (t < end) {
      s = a;
      t = end;
    } else if (end >= s && t >= end) {
      s = a;
    }
  }
  e->setSelection(s, t);
  return true;
}

void tqfPopupEditRich::toolCommand(int32_t tool, bool selected) {
  tqfEdit* e = editor();
  // The widening comes before any tool's work, so a style or icon does not split a calculation.
  // When it fails the command is dropped, for the alignment tools as well.
  if (e == nullptr || !adjustSelection()) return;
  switch (tool) {
    case kToolBold:
    case kToolItalic:
    case kToolUnderline: {
      // Tools 1, 2 and 3 give the bits 1, 2 and 4.
      const uchar bit = static_cast<uchar>(1 << (tool - kToolBold));
      if (mRich) {
        static_cast<tqfGrowEditRich*>(e)->applySelectionStyle(2, bit, 0, selected);
      } else {
        GDItextSpecStruct spec = e->textspec();
        // Only the one bit changes: a style of 3 with Italic (2) turned off leaves 1, plain bold.
        spec.style = static_cast<uint8_t>(selected ? spec.style | bit : spec.style & ~bit);
        e->setTextSpec(spec);
        e->inval(nullptr);
      }
      break;
    }
    case kToolIcon:
      openIconChooser();
      break;
    case kToolLeft:
    case kToolCentre:
    case kToolRight: {
      GDItextSpecStruct spec = e->textspec();
      spec.justification = tool == kToolLeft ? kJstLeft : tool == kToolCentre ? kJstCentre : kJstRight;
      e->setTextSpec(spec);
      e->inval(nullptr);
      // Tells processCmd that the alignment was the user's choice. Without it the editor's
      // justification, which may differ from the object's from the start, would not be written
      // back.
      mJustificationChanged = 1;
      break;
    }
    default:
      break;
  }
}

// Rich text takes the colour on its selection; plain text takes it as a whole in the editor's
// spec, from which processCmd later reads it.
void tqfPopupEditRich::colourChosen(uint32_t colour) {
  tqfEdit* e = editor();
  if (e == nullptr) return;
  if (mRich) {
    static_cast<tqfGrowEditRich*>(e)->applySelectionStyle(1, 255, colour, true);
    return;
  }
  GDItextSpecStruct spec = e->textspec();
  spec.colour = colour;
  e->setTextSpec(spec);
  e->inval(nullptr);
}

void tqfPopupEditRich::openIconChooser() {
  if (!iconchooser::given()) {
    bellp();
    return;
  }
  tqfld* target = this->target();
  tqfld* const dialog = iconchooser::open(this, target ? target->getApp() : nullptr);
  // Kept so that ownfield can recognise the chooser: leaving the editor for it must not end the
  // editing. The unique id tells later whether the dialog is still there.
  sNewIconDlg = dialog;
  sNewIconDlgUnique = dialog ? dialog->uniqueid() : 0;
}

// Being static, it finds its pop-up through sLastRichFld, which the constructor sets once the
// editor exists and the destructor clears.
void tqfPopupEditRich::sGetNewFontColor(tqfToolObj* tool, fldval* value) {
  tqfPopupEditRich* const popup = sLastRichFld;
  if (popup == nullptr || !tqfld::isValid(popup)) return;
  if (value) {
    const auto colour = static_cast<uint32_t>(value->getlong());
    popup->colourChosen(colour);
    if (tool)
      if (auto* sample = dynamic_cast<tqfToolPicker*>(tool->field())) sample->setValue(colour);
  }
  if (tool) tool->inval();
}

// A field belongs here if it is the pop-up, lies in its window, or lies in the window of an icon
// chooser that is still open.
bool tqfPopupEditRich::ownfield(tqfld* field) const {
  if (field == nullptr) return false;
  if (field == this || field->getWField() == this) return true;
  if (!sNewIconDlg || !tqfld::isValid(sNewIconDlg, sNewIconDlgUnique)) return false;
  tqfld* const dialog = sNewIconDlg->getWField();
  return field == sNewIconDlg || field->getWField() == dialog;
}

// Success needs both: the object must accept the call and the result it returns must not be 0. An
// object that has gone away counts as a refusal.
bool tqfPopupEditRich::settarget(short attribute, fldval& value) {
  if (!tqfld::isValid(mTarget, mTargetUnique)) return false;
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  fldval* parms[1] = {&value};
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
  vp.location = &loc;
  fldval result;
  return mTarget->udAttrib(&item, attribute, kOpAssign, 0, vp, result) && result.getlong() != 0;
}

bool tqfPopupEditRich::processCmd(int32_t code, tqfld* from, tqcmd*& command, uchar fromEditor) {
  (void)fromEditor;
  tqfEdit* e = editor();
  // Several events can report the same leaving. Once the text is handed back or cancelled, later
  // calls succeed without assigning anything again.
  if (mCommitted || e == nullptr) return true;
  // A click into the pop-up's own window or the icon chooser keeps it
  // editing.
  if ((code == kEvAfter || code == kEvPopupClick) && from != e && ownfield(from)) return true;
  std::string text = e->gettext();
  if (mRich) text = tqfEditRich::cleanUp(text);
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  // The text goes first. If it is refused, neither alignment, style nor colour is assigned.
  if (!settarget(kAttText, v)) {
    if (mRich) okText(kMsgRefused, str255());
    else bellp();
    // After a refusal the editor shows the text the pop-up was opened with. The command put out
    // for the editor makes its sendc stop the leaving, and mCommitted stays 0, so another attempt
    // can follow.
    e->setdatatext(mSource, 0);
    qkey k = makekey();
    command = new (std::nothrow) tqcFld(0, e, &k, 0);
    return false;
  }
  const GDItextSpecStruct spec = e->textspec();
  if (mJustificationChanged) {
    fldval j;
    j.setlong(kConstJstBase + spec.justification);
    settarget(kAttAlign, j);
  }
  // In rich text, style and colour belong to stretches of the text, so there is no single value to
  // assign; only plain text sends them.
  if (!mRich) {
    // The first of bold, italic and underline the text has, else plain.
    const int32_t style = (spec.style & 1) ? 1 : (spec.style & 2) ? 2 : (spec.style & 4) ? 3 : 0;
    fldval s, c;
    // The attribute takes one style rather than a set of bits: italic with underline (6) picks 2
    // and sends 162, and no bits send 160.
    s.setlong(kConstStyleBase + style);
    settarget(kAttTextStyle, s);
    c.setlong(static_cast<int32_t>(spec.colour));
    settarget(kAttTextColour, c);
  }
  // Set before the window is hidden, so that an event coming back during the hiding finds the work
  // done.
  mCommitted = 1;
  if (tqwnd* w = getwnd()) w->setvisible(0);
  return true;
}

// Setting mCommitted without assigning anything is what drops the edit: processCmd returns at once
// from then on.
void tqfPopupEditRich::cancel() {
  mCommitted = 1;
  if (tqwnd* w = getwnd()) w->setvisible(0);
}

intptr_t tqfPopupEditRich::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgToolCommand) {
    toolCommand(static_cast<int32_t>(wParam), lParam != 0);
    return 1;
  }
  if (message == kMsgIconChosen && wParam == kIconChosen) {
    // The chooser has answered, so ownfield no longer counts it as part of the pop-up. An lParam
    // of 0 brings no icon, and a plain text ignores the answer.
    sNewIconDlg = nullptr;
    if (lParam != 0 && mRich)
      if (tqfEdit* e = editor()) {
        static_cast<tqfGrowEditRich*>(e)->setIconAtSelection(static_cast<int32_t>(lParam));
        e->inval(nullptr);
      }
    return 1;
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

// A click passes the pop-up itself as from, which ownfield accepts, so the editing goes on. The
// two closing events pass null and hand the text back. The base class gets the event in either
// case.
void tqfPopupEditRich::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  // Its own window coming to the front is a click inside it.
  if ((code == kEvPopupClick || code == kEvClose || code == kEvCanClose) && replacement == nullptr)
    processCmd(code, code == kEvPopupClick ? this : nullptr, replacement, 0);
  tqwfld::sendc(code, k, replacement);
}

// Hides the window before closing it and ignores both arguments. It assigns nothing to the object
// itself; that is left to processCmd.
bool tqfPopupEditRich::wClose(uchar, uchar) {
  tqwnd* w = getwnd();
  if (!tqwnd::isValid(w)) return false;
  w->setvisible(0);
  return w->wclose(0, 0);
}
