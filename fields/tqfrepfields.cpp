// The report design field and the screen report field: their class record
// rows, the settings and class they hand the hosted editor, the job the
// print engine attaches, and their notation.

#include "fields/tqfrepfields.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/util/service.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/editcmds.h"
#include "fields/stdfields.h"
#include "fields/tqfpush.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdicolor.h"
#include "platform/wndtheme.h"

namespace {
// The screen output's answer to a message it does not take.
constexpr uint32_t kNoSuchOutput = 7;
}  // namespace

// ---------------------------------------------------------------- the views

void* fldrepeditorview::make(tqfld*, const locptype&) { return nullptr; }
void fldrepeditorview::destroy(void*) {}
void fldrepeditorview::showclass(void*, const locptype&, const strxxx&) {}
void fldrepeditorview::apply(void*, const FLDrepSettings&) {}
// A width of 0 sets no upper limit: udAttrib then holds the connections width to its least value
// only.
int32_t fldrepeditorview::clientwidth(void*) { return 0; }
void fldrepeditorview::command(void*, short) {}
intptr_t fldrepeditorview::message(void*, int32_t, intptr_t, intptr_t) { return 0; }
void fldrepeditorview::setactive(void*, bool) {}
// With no objects counted, the loops in selectedattrib never run, so routed attributes answer
// null.
int32_t fldrepeditorview::selection(void*, bool& section) {
  section = false;
  return 0;
}
bool fldrepeditorview::selectedattrib(void*, int32_t, tqitemref*, short, short, valpasstype&, fldval&) {
  return false;
}
bool fldrepeditorview::selectedis(void*, int32_t, int32_t) { return false; }
void fldrepeditorview::selectioncommand(void*, int32_t) {}

// Being non-zero, this answer counts as not done, and the calling method then gives 0 as its
// result.
uint32_t fldscreenreportview::output(void*, void*, uint32_t, uintptr_t) { return kNoSuchOutput; }
bool fldscreenreportview::redirect(void*, uchar) { return false; }
HWNDstruct* fldscreenreportview::destinationwindow() { return nullptr; }
void fldscreenreportview::cleardestinationwindow() {}
void fldscreenreportview::setdestinationdevice(int32_t) {}

namespace {

serviceslot<fldrepeditorview> gEditorSlot;
serviceslot<fldscreenreportview> gScreenSlot;

constexpr short kAttSortFields = 202, kAttPageSetup = 203, kAttPaper = 204, kAttRulers = 205,
                kAttNarrow = 206, kAttFirst = 207, kAttSecond = 208, kAttConnectionsWidth = 209;
constexpr short kAttToSelected = 569;
constexpr short kAttGrouped = kAttGroupOf;
// The method that lists the selected objects' values of the properties
// its parameters name.
constexpr short kAttPropList = 1146;
// The field's state bit of being selected in a window class's design.
constexpr uchar kStateDesignSelected = 0x80;
// 204 is also kAttPaper above. The two never meet, because each field class tests attribute
// numbers only in its own udAttrib.
constexpr short kAttAsScreen = 204, kAttZoom = 317, kAttSend = 318, kAttPrintPage = 583, kAttClose = 627,
                kAttPrint = 789;
constexpr short kOpMethod = 11;
// The number strip of a designed field: 2 pixels in from its top left,
// a line of its font high with 3 pixels to spare and half its width wide,
// framed by a one-pixel line; the design notices that show or hide it (9)
// and redraw it (24).
constexpr int32_t kStripInset = 2, kStripRoom = 3;
constexpr int16_t kStripBorder = 1;
constexpr uint32_t kStripLine = 0x80000015, kStripBack = 0x80000005;
constexpr unsigned long kStripStyle = 0x56000000, kStripExStyle = 16;
constexpr unsigned kMsgDesignNotice = tqfld::kMsgDesign;
constexpr unsigned long kDesignShowNumbers = 9, kDesignRedrawNumbers = 24;
constexpr unsigned long kDesignKnobNotices[] = {1, 2, 37};
constexpr unsigned long kHide = 0, kShow = 5;
// The description of the close method.
constexpr short kDescClose = 2003;
// The field types a creation tool may make: entry field, picture, 10,
// external component, and the background objects above 63.
constexpr int32_t kToolEntry = 0, kToolPicture = 6, kToolTen = 10, kToolComponent = 14, kLastFieldTool = 63;
// The width of the connections column: at least 4, at most the client
// width less 30.
constexpr int32_t kLeastWidth = 4, kWidthMargin = 30;
// The class type of report classes, and the operation that asks whether
// an attribute is a calculation.
constexpr short kReportClassType = 3;
constexpr short kOpIsCalc = 30;
// The editor's messages: the edit state (fields/editcmds.h) and the edit
// commands (tqfld::kMsgEditCommand).
// The screen output's messages.
constexpr uint32_t kOutPrint = 32817, kOutPrintPage = 32819, kOutClose = 32821, kOutZoom = 32822;

// The return value says that the attribute was handled, not what the answer is: setanswer(result,
// false) puts 0 in result and still returns true, so callers can return it directly.
bool setanswer(fldval& result, bool on) {
  result.setlong(on ? 1 : 0);
  return true;
}

// False when there is no item or its first parameter cannot be had. Most assignments below then go
// on to the base class instead of storing a value.
bool parmof(tqitemref* item, valpasstype& params, fldval& v) {
  return item != nullptr && item->getparmval(1, params, v);
}

}  // namespace

fldrepeditorview* setfldrepeditorview(fldrepeditorview* view) { return gEditorSlot.set(view); }
fldrepeditorview& fldrepeditors() { return gEditorSlot.get(); }
fldscreenreportview* setfldscreenreportview(fldscreenreportview* view) { return gScreenSlot.set(view); }
fldscreenreportview& fldscreenreports() { return gScreenSlot.get(); }

// ---------------------------------------------------------------- the report design field

tqfURepMod::tqfURepMod(FLDcreateStruct* create) : tqfld(kKind, create) {}

// The field owns the editor it had made in setup. The handle goes back to the view, as only the
// view knows what lies behind it.
tqfURepMod::~tqfURepMod() {
  if (mEditor) fldrepeditors().destroy(mEditor);
}

// With no row the field keeps the member defaults: no class, connections width 152 and all display
// flags off. No editor exists yet, so the values are only stored here and reach the editor in
// setup.
tqfURepMod* tqfURepMod::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfURepMod(&create);
  f->classLocation = loc;
  if (row == nullptr) return f;
  fldval calc;
  FLDgetrowvalue(row, kColInfo, kInfoCalc, calc);
  f->setClass(calc, loc);
  const auto flags = static_cast<uint32_t>(FLDgetrowlong(row, kColInfo, kInfoFlags));
  // kSettingFlags is 0x7D, so bit 1 and the bits from 7 up are carried along. Stored flags of 0x8F
  // turn paper and rulers on and leave 0x82 here, which saveowncolumns writes back.
  f->mOtherFlags = flags & ~kSettingFlags;
  // The settings apply only once they were saved.
  if (flags & kFlagPresent) {
    FLDrepSettings& s = f->mSettings;
    // The width is taken as stored; only an assignment through udAttrib limits it.
    s.connectionsWidth = FLDgetrowlong(row, kColInfo, kInfoWidth);
    s.firstConnections = (flags & kFlagFirst) ? 1 : 0;
    s.secondConnections = (flags & kFlagSecond) ? 1 : 0;
    s.rulers = (flags & kFlagRulers) ? 1 : 0;
    s.paper = (flags & kFlagPaper) ? 1 : 0;
    s.narrow = (flags & kFlagNarrow) ? 1 : 0;
  }
  return f;
}

void tqfURepMod::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfld::udSaveField(row);
  saveowncolumns(row);
}

// The row must not be null here: unlike udSaveField, this method does not test it. The present
// flag is set on each save, so makefld will read the settings back even if they are all defaults.
// With paper and narrow on and other bits of 0x82, the flags become 0x97.
void tqfURepMod::saveowncolumns(crbtype* row) {
  row->setlong(kColType, kType);
  // Flag bits of no meaning here are kept as they were.
  uint32_t flags = mOtherFlags | kFlagPresent;
  if (mSettings.paper) flags |= kFlagPaper;
  if (mSettings.rulers) flags |= kFlagRulers;
  if (mSettings.narrow) flags |= kFlagNarrow;
  if (mSettings.firstConnections) flags |= kFlagFirst;
  if (mSettings.secondConnections) flags |= kFlagSecond;
  fldval calc(classCalc);
  // setClass leaves an empty character value when there is no class, but the column is always
  // written as a calculation, so a zero-length one takes its place.
  if (calc.gettype() != fftCalculation) calc.setbinary(fftCalculation, nullptr, 0, 0);
  // The position in the vector is the column number less one: kInfoCalc, kInfoWidth and kInfoFlags
  // are 1, 2 and 3. A new column has to keep this order.
  std::vector<fldval> values(3);
  values[0].makefrom(calc);
  values[1].setlong(mSettings.connectionsWidth);
  values[2].setlong(static_cast<int32_t>(flags));
  FLDputrow(row, kColInfo, values);
}

// The result depends on the state at the moment of the call, so whoever changes the selection has
// to pass it to the editor again, as the kAttSelected case in udAttrib does.
bool tqfURepMod::editoractive() const {
  return isActive() && !(state(2) & kState2Design) && !(state(2) & kStateDesignSelected);
}

// The editor comes before applySettings and loadClass, since both do nothing without one. A second
// call keeps the editor it finds and gives it the active state, settings and class again.
bool tqfURepMod::setup(FLDcreateStruct* create) {
  if (!tqfld::setup(create)) return false;
  if (mEditor == nullptr) mEditor = fldrepeditors().make(this, classLocation);
  if (mEditor) fldrepeditors().setactive(mEditor, editoractive());
  applySettings();
  loadClass();
  if ((state(2) & kState2Design) && !(state(3) & kState3Inherited)) makedesignstrip();
  return true;
}

void tqfURepMod::makedesignstrip() {
  // setup may run more than once; a strip that still exists is kept and not made twice.
  if (WNDisValid(designStrip)) return;
  qrect client;
  WNDgetClientRect(frameHwnd(), &client);
  // The rectangle is built as top, left, bottom, right, and the right edge of the client area is
  // inclusive. A font line of 13 and a client area from 0 to 199 give 2, 2, 18 and 102.
  const int32_t line = GDIfontPart(&textspec().font, textspec().style, kFontPartHeight);
  qrect r{kStripInset, kStripInset, kStripInset + line + kStripRoom,
          kStripInset + (client.right - client.left + 1) / 2};
  WNDborderStruct border(kStripBorder, WNDborderPen{1, 0, kStripLine, 0});
  designStrip = doCreateWindow(frameHwnd(), nullptr, kStripStyle, kStripExStyle, this, &r, &border);
  // A field without a strip still works: the notices test for a valid window first, and paint then
  // leaves everything to the base.
  if (designStrip == nullptr) return;
  // This sets the first state only; later changes arrive as notice 9 in WndProc.
  WNDshowWindow(designStrip, showsnumbers() ? kShow : kHide);
}

uint32_t tqfURepMod::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                             unsigned long extra) {
  // The strip is created with this field as its object, so its messages arrive here as well. Its
  // destruction must not reach the base, which would take it for the field's own window, and the
  // handle is dropped so that nothing uses it afterwards.
  if (msg == kWMdestroy && hwnd == designStrip) {
    designStrip = nullptr;
    return static_cast<uint32_t>(DefWindowProc(hwnd, msg, wParam, lParam));
  }
  // The selection's look may have changed: the editor redraws its knobs.
  if (msg == kMsgDesignNotice && mEditor &&
      std::find(std::begin(kDesignKnobNotices), std::end(kDesignKnobNotices), wParam) != std::end(kDesignKnobNotices))
    fldrepeditors().message(mEditor, static_cast<int32_t>(msg), static_cast<intptr_t>(wParam),
                            static_cast<intptr_t>(lParam));
  if (msg == kMsgDesignNotice && WNDisValid(designStrip)) {
    if (wParam == kDesignShowNumbers) WNDshowWindow(designStrip, lParam != 0 ? kShow : kHide);
    // Notice 24 ends here when there is a strip, while notice 9 goes on to the base after the
    // strip is shown or hidden.
    if (wParam == kDesignRedrawNumbers) {
      WNDinvalidateRect(designStrip, nullptr);
      return 0;
    }
  }
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

bool tqfURepMod::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  // The null test is needed because designStrip is null when there is no strip: a null hwnd would
  // otherwise compare equal and be painted as the strip.
  if (hwnd == nullptr || hwnd != designStrip) return tqfld::paint(hwnd, ps);
  // Without a device context there is nothing to draw on, but the strip's paint still counts as
  // handled, so the base does not paint the field in its place.
  if (ps == nullptr || ps->dc == nullptr) return true;
  // On the window colour, the design look.
  qrect client;
  WNDgetClientRect(hwnd, &client);
  theme::fill(ps->dc, client, GDIresolveColor(kStripBack));
  paintDesign(hwnd, ps->dc, nullptr);
  return true;
}

// Only a calculation is kept; a value of another type clears the class. The location changes in
// either case. Nothing is shown until loadClass runs, so callers that have an editor call that
// next.
void tqfURepMod::setClass(const fldval& calc, const locptype& loc) {
  fldval given(calc);
  if (given.gettype() == fftCalculation) classCalc.makefrom(given);
  else classCalc.setempty(kCharacter, 0);
  classLocation = loc;
}

bool tqfURepMod::classchoices(short operation, fldval& result) const {
  // The report classes of the field's library; the class is never a
  // calculation of its own.
  if (operation == kOpIsCalc) return setanswer(result, false);
  attnums::doPropList(result, classLocation.app, kReportClassType);
  return true;
}

void tqfURepMod::applySettings() {
  if (mEditor) fldrepeditors().apply(mEditor, mSettings);
}

// The name is worked out afresh on each call. If the evaluation fails, text is still empty when it
// is passed on, which is how the editor is asked for a temporary class.
void tqfURepMod::loadClass() {
  if (mEditor == nullptr) return;
  // A calculation that names no report class shows a temporary one: the
  // editor is given an empty name.
  fldval name;
  str255 text;
  if (FLDevaltextcalc(classCalc, classLocation, false, name)) name.getchar(text, 0);
  fldrepeditors().showclass(mEditor, classLocation, text);
}

// The calculation may depend on the data that has just changed, so the class is looked up again
// once the base has taken the change.
void tqfURepMod::udSetData(uchar redraw) {
  tqfld::udSetData(redraw);
  loadClass();
}

intptr_t tqfURepMod::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // Only a wParam of 2 is meant for the editor. With another value, or with no editor, the message
  // takes the ordinary way through the switch to the base.
  if ((message == kMsgEditState || message == kMsgEditCommand) && wParam == 2 && mEditor)
    return fldrepeditors().message(mEditor, message, wParam, lParam);
  switch (message - kStdMessage) {
    case kStdLibraryClosed:
      // The class's library closing: the field drops its calculation and
      // shows a temporary class of its own library.
      if (wParam != 0 && reinterpret_cast<tqappfile*>(wParam) == classLocation.app) {
        // classLocation must not go on pointing at the closing library. It moves to the field's
        // own location, or to an empty one if the field itself lives in that library. The message
        // then still goes to the base.
        locptype own;
        getLocp(own, 1);
        // Nothing is made in the library that goes.
        if (own.app == classLocation.app) own = locptype();
        setClass(fldval(), own);
        loadClass();
      }
      break;
    case kStdPageSetupChanged:
    case kStdWindowHeaderChanged:
    case kStdClassInUse:
      // These three messages end here with 0 whether or not there is an editor; the base does not
      // see them.
      if (mEditor) fldrepeditors().message(mEditor, message, wParam, lParam);
      return 0;
    default:
      break;
  }
  return tqfld::WndProc(message, wParam, lParam);
}

// Returns true on every path, so while attributes are routed none falls back to the field itself.
// The result starts as null, and that is also the answer when there is no editor or nothing is
// selected.
bool tqfURepMod::selectedattrib(tqitemref* item, short attribute, short operation, valpasstype& params,
                                fldval& result) {
  result.setnull(kCharacter, 0);
  if (mEditor == nullptr) return true;
  fldrepeditorview& view = fldrepeditors();
  bool section = false;
  const int32_t count = view.selection(mEditor, section);
  if (attribute == kAttGrouped || attribute == kAttLocked) {
    const int32_t what = attribute == kAttLocked ? fldrepeditorview::kLocked : fldrepeditorview::kGrouped;
    // For kAttLocked both counters count the same thing. For kAttGrouped, set counts the grouped
    // objects, and locked is needed to decide whether grouping is allowed.
    int32_t locked = 0, set = 0;
    for (int32_t n = 0; n < count; n++) {
      locked += view.selectedis(mEditor, n, fldrepeditorview::kLocked) ? 1 : 0;
      set += view.selectedis(mEditor, n, what) ? 1 : 0;
    }
    // Grouping takes two or more objects of which none is locked.
    const bool canGroup = !section && count >= 2 && locked == 0;
    switch (operation) {
      case kOpGet:
        if (count == 0) return true;
        // A mixed selection keeps the null result. Of three objects, three set give 1, none gives
        // 0 and two give null.
        if (set == 0 || set == count) result.setlong(set == count ? 1 : 0);
        return true;
      case kOpCanAssign:
        // Locking can always be assigned, whatever is selected; grouping only when canGroup holds.
        return setanswer(result, what == fldrepeditorview::kLocked || canGroup);
      // A section, an empty selection or a grouping that canGroup rules out runs no command and
      // leaves the result null.
      case kOpAssign:
        // The value is not read: the command runs once for the selection.
        if (section || count == 0 || (what == fldrepeditorview::kGrouped && !canGroup)) return true;
        view.selectioncommand(mEditor, what);
        return setanswer(result, true);
      default:
        return true;
    }
  }
  if (attribute == kAttPropList) return applySelectedMakePropList(item, operation, params, count, section, result);
  fldval first;
  // Each answer is compared with that of the first object. Answers of 5 and 5 give 5, 5 and 7 give
  // an empty value, and one object that cannot answer makes the whole result null.
  for (int32_t n = 0; n < count; n++) {
    fldval answer;
    if (!view.selectedattrib(mEditor, n, item, attribute, operation, params, answer)) {
      // The null replaces the answer already copied from the first object. The loop ends here, so
      // the objects before n have already carried out the operation and those after it are not
      // asked.
      result.setnull(kCharacter, 0);
      return true;
    }
    if (n == 0) {
      first.makefrom(answer);
      result.makefrom(answer);
    } else if (first.compare(answer, 1) != 0) {
      result.setempty(kCharacter, 0);
      return true;
    }
    if (section) break;
  }
  return true;
}

// Relies on the caller having set the result to null: each early return leaves it so. With nothing
// selected the answer is a list without columns or lines, because the columns are made from the
// first object.
bool tqfURepMod::applySelectedMakePropList(tqitemref* item, short operation, valpasstype& params, int32_t count,
                                           bool section, fldval& result) {
  if (operation != kOpGet || item == nullptr) return true;
  // The attributes the parameters name, as notation items of properties;
  // 0 for a parameter that names none, whose cells stay empty.
  const short columns = item->getparmcount(params);
  std::vector<short> attributes;
  for (short k = 1; k <= columns; k++) {
    fldval v;
    short a = 0;
    if (item->getparmval(k, params, v) && v.gettype() == kItemref) {
      tqitemref* named = v.getitemref(0, 1);
      if (named != nullptr && named->kind() == tqitemref::kPlainItem) a = named->anum();
    }
    // A 0 is stored as well, so that parameter k, column k and entry k - 1 stay in step.
    attributes.push_back(a);
  }
  // One line per object, its values of the attributes in the columns; the
  // columns take the types of the first object's values.
  qlist list;
  if (list.clear(listVariable) != 0) return true;
  fldrepeditorview& view = fldrepeditors();
  // The objects are asked with no parameters of their own; those of the call only name the
  // columns.
  valpasstype none(nullptr, classLocation, nullptr, 0);
  for (int32_t n = 0; n < count; n++) {
    std::vector<fldval> values(attributes.size());
    for (size_t k = 0; k < attributes.size(); k++)
      if (attributes[k] != 0) view.selectedattrib(mEditor, n, nullptr, attributes[k], kOpGet, none, values[k]);
    if (n == 0) {
      for (short k = 1; k <= columns; k++) {
        finfotype type;
        const fldval& v = values[static_cast<size_t>(k - 1)];
        // A null value from the first object gives no usable type, so its column becomes character
        // with subtype 0, as does a column whose parameter names no property.
        type.type = attributes[static_cast<size_t>(k - 1)] != 0 && !v.isnull() ? v.gettype() : kCharacter;
        type.subtype = type.type == kCharacter ? 0 : v.getsubtype();
        type.length = finfotype::kMaxVarLength;
        // addcol answers the number of the new column. Any other answer is a failure, and the
        // whole call then gives null instead of a list with shifted columns.
        if (list.addcol(k, type, nullptr) != k) return true;
      }
    }
    const int32_t line = list.insline(0, nullptr, 0);
    // When no further line can be added, the lines made so far are still returned.
    if (line <= 0) break;
    for (short k = 1; k <= columns; k++)
      if (attributes[static_cast<size_t>(k - 1)] != 0) list.putcval(line, k, values[static_cast<size_t>(k - 1)]);
    if (section) break;
  }
  result.setlist(list.getlist(), 1, 0);
  return true;
}

// An attribute passes through up to four stages: the selected objects if routing is on, the base
// for sub-items, the field's own cases, then the base for whatever those cases leave. A break in
// the switches below therefore means that the base answers.
bool tqfURepMod::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                          fldval& result) {
  // kAttToSelected is left out of the routing because otherwise the objects would get it too, and
  // routing could never be turned off again.
  if (applyToSelected && attribute != kAttToSelected)
    return selectedattrib(item, attribute, operation, params, result);
  if (subItem != 0) return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  // Runs before the attribute is looked at, so even an assignment that changes nothing marks the
  // field as modified.
  if (operation == kOpAssign) modified(1);
  const bool design = (state(2) & kState2Design) != 0;
  fldval v;
  // Stays null for attributes that are not one of the five flags. The flags share the code below,
  // which stores each as 0 or 1 and shows it in the editor at once.
  uchar* flag = nullptr;
  switch (attribute) {
    case kAttPaper: flag = &mSettings.paper; break;
    case kAttRulers: flag = &mSettings.rulers; break;
    case kAttNarrow: flag = &mSettings.narrow; break;
    case kAttFirst: flag = &mSettings.firstConnections; break;
    case kAttSecond: flag = &mSettings.secondConnections; break;
    default: break;
  }
  if (flag) {
    if (operation == kOpGet) return setanswer(result, *flag != 0);
    if (operation == kOpCanAssign) return setanswer(result, true);
    if (operation == kOpAssign && parmof(item, params, v)) {
      *flag = v.getlong() != 0 ? 1 : 0;
      applySettings();
      return setanswer(result, true);
    }
  }
  switch (attribute) {
    case kAttTool:
      if (operation == kOpGet) {
        // No tool reads as an empty value, so the internal -1 is never seen by the caller.
        if (mTool == kNoTool) result.setempty(kCharacter, 0);
        else result.setlong(mTool);
        return true;
      }
      if (operation == kOpCanAssign) return setanswer(result, !design);
      if (operation == kOpAssign && parmof(item, params, v)) {
        // Keeps an empty character value from being taken for type 0, the entry field. Of the
        // numbers, 6 and 64 are accepted, while 5 and 63 leave no tool chosen; the assignment
        // answers 1 in each case.
        const bool ok = v.gettype() != kCharacter || !v.isempty();
        const int32_t type = v.getlong();
        const bool listed = type == kToolEntry || type == kToolPicture || type == kToolTen || type == kToolComponent ||
                            type > kLastFieldTool;
        mTool = ok && listed ? type : kNoTool;
        return setanswer(result, true);
      }
      break;
    case kAttSortFields:
    case kAttPageSetup:
      if (operation == kOpMethod) return setanswer(result, true);
      // Calling one of these methods arrives as a get. It needs both an item and an editor;
      // without either the base answers.
      if (operation == kOpGet && item && mEditor) {
        fldrepeditors().command(mEditor, attribute);
        return setanswer(result, true);
      }
      break;
    case kAttConnectionsWidth:
      if (operation == kOpGet) {
        result.setlong(mSettings.connectionsWidth);
        return true;
      }
      if (operation == kOpCanAssign) return setanswer(result, true);
      if (operation == kOpAssign && parmof(item, params, v)) {
        int32_t width = v.getlong();
        if (const int32_t client = fldrepeditors().clientwidth(mEditor); mEditor && client > 0)
          width = std::min(width, client - kWidthMargin);
        // The lower limit is applied last and so wins. With a client width of 400, 500 becomes 370
        // and 1 becomes 4; with a client width of 20 the upper limit would be -10, and the result
        // is again 4.
        mSettings.connectionsWidth = std::max(width, kLeastWidth);
        applySettings();
        return setanswer(result, true);
      }
      break;
    case kAttSelected: {
      // The base goes first because it changes the selected state, which editoractive then reads.
      const bool answered = tqfld::udAttrib(item, attribute, operation, subItem, params, result);
      // A selected field's editor takes no mouse or keys.
      if (operation == kOpAssign && mEditor) fldrepeditors().setactive(mEditor, editoractive());
      return answered;
    }
    // The base is asked only when udAttribSupport returns false.
    case kAttBorderKind:
      return udAttribSupport(item, attribute, operation, 0, params, result) ||
             tqfld::udAttrib(item, attribute, operation, subItem, params, result);
    case kAttDropFlags:
      // Reads as 0 and refuses assignment; an assignment is answered here with 0 and stores
      // nothing.
      if (operation == kOpGet || operation == kOpAssign || operation == kOpCanAssign) return setanswer(result, false);
      if (operation == kOpList || operation == kOpIsCalc) return classchoices(operation, result);
      break;
    case kAttClassName:
      if (operation == kOpList || operation == kOpIsCalc) return classchoices(operation, result);
      if (operation == kOpGet) {
        // A class that cannot be turned into text reads as an empty name; the attribute still
        // counts as answered.
        if (!FLDtextcalctext(classCalc, classLocation, result)) result.setchar(str255(), 0);
        return true;
      }
      if (operation == kOpCanAssign) return setanswer(result, true);
      if (operation == kOpAssign && parmof(item, params, v)) {
        str255 text;
        v.getchar(text, 0);
        fldval calc;
        // Text that does not parse leaves the class as it was and goes to the base. Empty text
        // skips the parsing, so calc is no calculation, setClass clears the class and the editor
        // shows a temporary one.
        if (text.len() > 0 && calc.toksetcalc(classLocation, 0, text.cset(), text.chars(), text.len()) != 0) break;
        setClass(calc, classLocation);
        loadClass();
        return setanswer(result, true);
      }
      break;
    case kAttToSelected:
      if (operation == kOpGet) return setanswer(result, applyToSelected != 0);
      if (operation == kOpCanAssign) return setanswer(result, !design);
      if (operation == kOpAssign) {
        if (design) return true;
        // Only the lowest bit counts: 1 and 3 turn routing on, 0 and 2 turn it off. Without a
        // parameter the setting stays as it is, though the answer is still 1.
        if (parmof(item, params, v)) applyToSelected = (v.getlong() & 1) ? 1 : 0;
        return setanswer(result, true);
      }
      break;
    default:
      break;
  }
  return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
}

// ---------------------------------------------------------------- the screen report field

tqfUScreenRep::tqfUScreenRep(FLDcreateStruct* create) : tqfld(kKind, create) {}

// Without a row both options stay off. Flags of 7 turn both on and leave 4 in mOtherFlags, to be
// written back on saving.
tqfUScreenRep* tqfUScreenRep::makefld(crbtype* row, FLDcreateStruct& create, const locptype&) {
  auto* f = new tqfUScreenRep(&create);
  if (row == nullptr) return f;
  const auto flags = static_cast<uint32_t>(row->getlong(kColFlags));
  f->mOtherFlags = flags & ~(kFlagAsScreen | kFlagPageFrames);
  f->asScreen = (flags & kFlagAsScreen) ? 1 : 0;
  f->pageFrames = (flags & kFlagPageFrames) ? 1 : 0;
  return f;
}

void tqfUScreenRep::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  tqfld::udSaveField(row);
  saveowncolumns(row);
}

// As in the report design field, the row must not be null here. The flags are rebuilt from the two
// members and the bits kept at loading.
void tqfUScreenRep::saveowncolumns(crbtype* row) {
  row->setlong(kColType, kType);
  uint32_t flags = mOtherFlags;
  if (asScreen) flags |= kFlagAsScreen;
  if (pageFrames) flags |= kFlagPageFrames;
  row->setlong(kColFlags, static_cast<int32_t>(flags));
}

// The close needs the old job and screen, so it comes before the new ones are stored. This order
// also means that a detach arriving during the close cannot wipe out the new pair.
void tqfUScreenRep::attach(void* job, void* screen) {
  // One report at a time: the one shown closes first.
  if (mJob) fldscreenreports().output(mJob, mScreen, kOutClose, 0);
  mJob = job;
  mScreen = screen;
}

// Only forgets the two pointers; it does not close the output. From here on the methods that need
// a job no longer reach the engine.
void tqfUScreenRep::detach() {
  mJob = nullptr;
  mScreen = nullptr;
}

intptr_t tqfUScreenRep::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgAttach:
      // A null lParam attaches nothing and keeps the present job, yet the message is still
      // answered with 1.
      if (const auto* a = reinterpret_cast<const FLDreportAttach*>(lParam)) attach(a->job, a->screen);
      return 1;
    case kMsgDetach:
      detach();
      return 1;
    default:
      return tqfld::WndProc(message, wParam, lParam);
  }
}

uint32_t tqfUScreenRep::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                unsigned long extra) {
  // With no destination pending the view may answer null, so a null window is ruled out first. The
  // message goes on to the base in either case.
  if (msg == kWMdestroy && h != nullptr && fldscreenreports().destinationwindow() == h)
    fldscreenreports().cleardestinationwindow();
  return tqfld::WndProc(h, msg, wParam, lParam, extra);
}

// A designed field is left alone, so that one set to be invisible can still be seen and edited.
// Read-only is applied even before there is a window; visibility has to wait for one.
void tqfUScreenRep::udVisChanged() {
  if (state(2) & kState2Design) return;
  setReadOnly(udReadOnly());
  if (haswindow()) setVisible(!udInvisible());
}

// The methods run on a get and only with a job attached. Without a job they go to the base, except
// close, which is answered here.
bool tqfUScreenRep::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                             fldval& result) {
  if (subItem != 0) return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  if (operation == kOpAssign) modified(1);
  fldval v;
  // The engine answers 0 for success, so the test turns this round: 0 gives a result of 1, and
  // another code gives 0.
  const auto outputdone = [&](uint32_t message, uintptr_t parameter) {
    return setanswer(result, fldscreenreports().output(mJob, mScreen, message, parameter) == 0);
  };
  switch (attribute) {
    case kAttAsScreen:
      if (operation == kOpGet) return setanswer(result, asScreen != 0);
      if (operation == kOpCanAssign) return setanswer(result, true);
      if (operation == kOpAssign && parmof(item, params, v)) {
        // Reduced to 0 or 1 before the comparison; otherwise assigning 5 to an option that is
        // already on would count as a change.
        const uchar on = v.getlong() != 0 ? 1 : 0;
        if (on != asScreen) {
          asScreen = on;
          // A report still on its way here changes its device too.
          if (haswindow() && fldscreenreports().destinationwindow() == hwnd())
            fldscreenreports().setdestinationdevice(on ? kDeviceScreen : kDevicePreview);
        }
        return setanswer(result, true);
      }
      break;
    case kAttZoom:
      if (operation == kOpGet && mJob) {
        fldval p;
        // Zoom without a parameter is the same as zoom with 0.
        const bool given = parmof(item, params, p);
        return outputdone(kOutZoom, given && p.getlong() != 0 ? 1 : 0);
      }
      break;
    case kAttSend:
      if (operation == kOpGet && mJob) {
        fldval p;
        const bool choose = parmof(item, params, p) && p.getlong() != 0;
        // Unlike output, redirect answers true for success, so its answer is used as it stands.
        // Without a parameter the user is not asked to choose a destination.
        return setanswer(result, fldscreenreports().redirect(mJob, choose ? 1 : 0));
      }
      break;
    case kAttPrintPage:
      if (operation == kOpGet && mJob) return outputdone(kOutPrintPage, 0);
      break;
    case kAttPrint:
      if (operation == kOpGet && mJob) return outputdone(kOutPrint, 0);
      break;
    case kAttClose:
      // Handled with or without a job; only a job gives a result.
      if (operation == kOpDescription) return FLDdescription(kDescClose, result);
      if (operation == kOpGet && mJob) return outputdone(kOutClose, 0);
      return true;
    case kAttBorderKind:
      return udAttribSupport(item, attribute, operation, 0, params, result) ||
             tqfld::udAttrib(item, attribute, operation, subItem, params, result);
    default:
      break;
  }
  return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
}
