// The picker procedures of the inspector's other value editors: the icon
// and cursor dialogs, the set and event lists, the superclass, the print
// engine's page setup and output files, a report's background picture,
// the web browser, the field order and a tree list's default lines.

#include <vector>

#include "core/data/qlist.h"
#include "core/util/clipbd.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/classtypes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/tqitemref.h"
#include "fields/fldhelps.h"
#include "fields/tqfdeftreelines.h"
#include "fields/tqfextcomp.h"
#include "fields/tqftreelist.h"
#include "ide/checkboxlist.h"
#include "ide/fieldorder.h"
#include "ide/idedialog.h"
#include "ide/iconpagestree.h"
#include "ide/propbrowser.h"
#include "ide/propinsp.h"
#include "ide/proppickers.h"
#include "ide/proppopups.h"
#include "ide/selecticon.h"
#include "ide/selobjwnd.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "library/tqiappfmt.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "plugins/compmanager.h"
#include "platform/storedpict.h"
#include "platform/tqwnd.h"
#include "print/pagesetup.h"
#include "print/pagesetupdlg.h"
#include "print/pricurdest.h"
#include "print/pridest.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/tqprintrep.h"
#include "windows/ownwindow.h"

namespace {

// The lines that show parts of a page setup, shown again after it changed;
// the standard messages telling windows a page setup changed and a
// class's field that its background picture did.
constexpr short kPageSetupLines[] = {134, 165, 166, 167, 170, 178, 179, 1119, 1120, 1152};
constexpr int32_t kMsgPageSetupChanged = 36, kMsgBackPictureChanged = 37;

// The inspector whose list opened the last editor (null: a button's).
tqfPropertyInspector* inspectorof(const ATTparams& last) {
  return last.propList != nullptr ? last.propList->inspector() : nullptr;
}

// The first object the inspector shows (null: none).
tqitemref* firstshown(const tqfPropertyInspector* inspector) {
  return inspector == nullptr || inspector->objects().empty() ? nullptr
                                                              : inspector->objects()[0].item->getitemref(0, 1);
}

// The number the last block's value holds, and its text.
int32_t lastnumber() { return gLastAttParams->value != nullptr ? gLastAttParams->value->getlong() : 0; }
std::string lasttext() {
  fldval none;
  return valuetext(gLastAttParams->value != nullptr ? *gLastAttParams->value : none);
}

// A check-box list's width: to the right edge of the inspector's list.
int32_t setlistwidth(const ATTparams* params) {
  qrect whole{};
  if (gLastAttParams->propList != nullptr && gLastAttParams->propList->haswindow())
    WNDgetWindowRect(gLastAttParams->propList->hwnd(), &whole);
  return whole.right - params->left + 4;
}

// The set list of first to last under the line, open on the value.
void opensetlist(ATTparams* params, short first, short last) {
  new popupProperties(gLastAttParams->anum, pickercorner(params), setlistwidth(params), first, last, lastnumber());
}

// The set list of the attribute's own range.
void openownset(ATTparams* params) {
  if (short first = 0, last = 0; setlistrange(gLastAttParams->anum, first, last)) opensetlist(params, first, last);
}

// The component field the inspector shows (null: none is one).
tqfBaseExtcomp* componentshown(tqitemref* shown) {
  return dynamic_cast<tqfBaseExtcomp*>(shown != nullptr ? FLDfieldOfItem(shown) : nullptr);
}

// The page setup dialog for the preferences' default page setup, or for a
// report class's own: true when the user confirmed a change. The print
// interface is open around it and its errors are shown.
bool pagesetup(tqitemref* shown) {
  if (dynamic_cast<tqiRootprefs*>(shown) != nullptr) {
    PRIopen();
    uchar accepted = 0;
    const uint32_t err = xPRIopenPageSetupDialog(nullptr, &accepted);
    PRIclose();
    if (err != 0) PRIshowError(err);
    if (err != 0 || !accepted) return false;
    tqfld::stdMessAll(kMsgPageSetupChanged, 0, 0);
    return true;
  }
  const auto* cls = dynamic_cast<tqiAppfmt*>(shown);
  if (cls == nullptr || cls->fmttype() != kFmtReport) return false;
  PRIopen();
  PRIpageSetup* setup = nullptr;
  bool taken = false;
  uint32_t err = 0;
  if (tqprintRep::classpagesetup(cls->fref(), setup)) {
    // A class that keeps none starts from the default.
    if (setup == nullptr) err = static_cast<uint32_t>(PRIgetPageSetup(nullptr, setup));
    uchar accepted = 0;
    if (setup != nullptr && err == 0) err = xPRIopenPageSetupDialog(setup, &accepted);
    if (err == 0 && accepted) taken = tqprintRep::setclasspagesetup(cls->fref(), setup);
  }
  PRIdestroyPageSetup(setup);
  PRIclose();
  if (err != 0) PRIshowError(err);
  if (taken) {
    if (tqfld* field = FLDfieldOfItem(shown)) field->WndProc(tqfld::kStdMessage + kMsgPageSetupChanged, 0, 0);
  }
  return taken;
}

// The picture of a file the user chooses, as a shared colour picture:
// false when none was chosen or no picture reached the clipboard.
bool picturefromfile(fldval& picture) {
  const picturepaster paste = picturefilepaster();
  if (paste == nullptr || paste(1) != 0) return false;
  // A PNG file goes onto the clipboard as a colour picture.
  const fmtty format = pictureOnClipboard()                            ? kClipFmtPicture
                       : isClipbardFormatAvail(kClipFmtColourPicture) ? kClipFmtColourPicture
                                                                      : 0;
  ownedhandle data;
  if (format == 0 || getClipboard(format, nullptr, data.h, 0, nullptr, 1) != 0 || data.h.used() <= 0) return false;
  std::vector<uint8_t> bytes(data.h.data(), data.h.data() + data.h.used());
  GDIconvToSharedPict(bytes, false, true);
  // The class keeps the picture's data as a binary value.
  picture.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
  return true;
}

// The device whose output file a destination text line of the
// preferences chooses (0: the line has none).
int32_t outputdevice(short attribute) {
  switch (attribute) {
    case 90: return kDevDisk;
    case 91: return kDevTextFile;
    case 92: return kDevBase;
    default: return 0;
  }
}

// The answering field of the object selection dialog the superclass
// lines open: the name chosen goes to the attribute of the last block.
class tqfSuperClassMsgFld final : public tqfld {
 public:
  tqfSuperClassMsgFld() : tqfld(nullptr) {}
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
    if (message == tqfSelectObj::kMsgClassChosen && wParam == 1 && lParam != 0 && gLastAttParams != nullptr) {
      tqfPropertyInspector* inspector = inspectorof(*gLastAttParams);
      fldval v;
      v.setchar(*reinterpret_cast<const str255*>(lParam), 0);
      if (inspector != nullptr) inspector->assign(gLastAttParams->anum, v);
    }
    return tqfld::WndProc(message, wParam, lParam);
  }
};

// The window of a tree list's default lines: the editor fills it, its OK
// assigns the lines to the attribute of the last block (the window stays
// when the assignment fails), its Cancel and close drop them.
class tqfTreeLinesWindow final : public tqwfld {
 public:
  static constexpr int32_t kKind = 32011;
  static constexpr int32_t kWidth = 360, kHeight = 260;
  tqfTreeLinesWindow(const qpoint& at, const qlist& lines, const tqfTreeList* model) : tqwfld(kKind) {
    qrect place{at.v, at.h, at.v + kHeight - 1, at.h + kWidth - 1};
    popupProp::keeponscreen(place);
    setWind(new tqwnd(this, place, tqwnd::kKindDocument | tqwnd::kStyleCloseBox, 0));
    if (tqwnd* w = getwnd(); tqwnd::isValid(w)) w->settitle(propertytitle(gLastAttParams->anum));
    if (!setupInWindow()) return;
    setBackgroundFill(0, 0, dlgdraw::kBackground);
    FLDcreateStruct c = idedialog::child(this, 1, 0, idedialog::client(hwnd()));
    mEditor = static_cast<tqfDefaultTreeLines*>(idedialog::place(new tqfDefaultTreeLines(&c), c));
    if (mEditor == nullptr || !mEditor->build(lines, model)) return;
    const short anum = gLastAttParams->anum;
    tqfPropertyInspector* inspector = inspectorof(*gLastAttParams);
    mEditor->onSave = [this, anum, inspector](qlist& saved) {
      fldval value;
      value.setlist(saved.getlist(), 0, 0);
      if (inspector == nullptr || gPropInspector != inspector || !inspector->assign(anum, value)) return;
      gPropertyInspectorUpdateAnum(anum);
      idedialog::closesoon(this);
    };
    mEditor->onClose = [this] { idedialog::closesoon(this); };
    getwnd()->tofront(1, 1);
  }
  ~tqfTreeLinesWindow() override { deleteownwindow(this); }
  void windowDeleted() override {
    mEditor = nullptr;
    if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
    tqwfld::windowDeleted();
    delete this;
  }

 private:
  tqfDefaultTreeLines* mEditor = nullptr;
};

}  // namespace

qpoint pickercorner(const ATTparams* params) { return qpoint{params->top, params->left}; }

void gATTNUM_anumIconId(ATTparams* params) {
  new tqfSelectIconDlg(gLastAttParams->anum, gLastAttParams->library, pickercorner(params));
}
void gATTNUM_anumCursorID(ATTparams* params) { gATTNUM_anumIconId(params); }
void gATTNUM_anumMenuIconID(ATTparams* params) { gATTNUM_anumIconId(params); }
void gATTNUM_anumMinimiseIcon(ATTparams* params) { gATTNUM_anumIconId(params); }

void gATTNUM_anumTreeListIconPages(ATTparams* params) {
  new tqfIconPagesTreeLines(gLastAttParams->anum, gLastAttParams->library, lasttext(), pickercorner(params));
}

void gATTNUM_anumTreeListDefautLines(ATTparams* params) {
  // The lines as the tree list keeps them, its looks from the field shown.
  qlist lines;
  if (gLastAttParams->value != nullptr && gLastAttParams->value->gettype() == kList)
    lines = gLastAttParams->value->getlist(0, 1, 0);
  tqitemref* const shown = firstshown(inspectorof(*gLastAttParams));
  const auto* model = dynamic_cast<const tqfTreeList*>(shown != nullptr ? FLDfieldOfItem(shown) : nullptr);
  new tqfTreeLinesWindow(pickercorner(params), lines, model);
}

void gATTNUM_anumIdetools(ATTparams* params) { openownset(params); }
void gATTNUM_anumPublicdata(ATTparams* params) { openownset(params); }
void gATTNUM_anumSystemModifiers(ATTparams* params) { openownset(params); }
void gATTNUM_anumFontStyle(ATTparams* params) { openownset(params); }
void gATTNUM_anumFontStylePBI(ATTparams* params) { openownset(params); }
void gATTNUM_anumPalStyles(ATTparams* params) { openownset(params); }
void gATTNUM_anumVarwidthtextplatforms(ATTparams* params) { openownset(params); }
void gATTNUM_anumToolbarOptions(ATTparams* params) { openownset(params); }

void gATTNUM_anumExtSet(ATTparams* params) {
  // A component's set: the constants its component gives; none when it
  // gives no range.
  short first = 0, last = 0;
  if (componentsetrange(firstshown(inspectorof(*gLastAttParams)), gLastAttParams->anum, first, last))
    opensetlist(params, first, last);
}

void gATTNUM_anumDropStyle(ATTparams* params) {
  short first = popupPropDropStyle::kFirst, last = popupPropDropStyle::kLast;
  // A component's field takes only "any field".
  const tqfBaseExtcomp* component = componentshown(firstshown(inspectorof(*gLastAttParams)));
  if (component != nullptr && component->component() != nullptr && component->component()->loaded())
    first = last = popupPropDropStyle::kAnyField;
  new popupPropDropStyle(gLastAttParams->anum, pickercorner(params), setlistwidth(params), first, last, lastnumber());
}

void gATTNUM_anumFormEvents(ATTparams* params) {
  // A component's object lists its events; a remote form class's line is
  // a set of the form's own events.
  tqitemref* const shown = firstshown(inspectorof(*gLastAttParams));
  tqfBaseExtcomp* component = componentshown(shown);
  EXTCompItem* library = nullptr;
  EXTCompElement* element = nullptr;
  if (shown != nullptr && componentevents(component, shown, library, element)) {
    fldval none;
    new popupProperties(gLastAttParams->anum, pickercorner(params), setlistwidth(params), component, shown,
                        gLastAttParams->value != nullptr ? *gLastAttParams->value : none);
    return;
  }
  const auto* cls = dynamic_cast<tqiAppfmt*>(shown);
  if (cls != nullptr && cls->fmttype() == kFmtRemoteForm)
    opensetlist(params, popupProperties::kRangeFormEvents, popupProperties::kRangeFormEvents);
}

void gATTNUM_anumPRIbrowse(ATTparams* params) {
  (void)params;
  // The output file of the line's device, chosen by the print layer; the
  // destination's own device kept.
  PRIdestParmStruct& dest = gPriCurDest();
  const int32_t kept = dest.mDevice;
  if (const int32_t device = outputdevice(gLastAttParams->anum); device != 0) dest.mDevice = device;
  if (xPRIbrowseOutput(&dest, nullptr, nullptr)) gPropertyInspectorUpdateAnum(gLastAttParams->anum);
  dest.mDevice = kept;
}

void gATTNUM_anumPRIpagesetup(ATTparams* params) {
  (void)params;
  if (!pagesetup(firstshown(inspectorof(*gLastAttParams)))) return;
  for (const short anum : kPageSetupLines) gPropertyInspectorUpdateAnum(anum);
}

void gATTNUM_anumBackPicture(ATTparams* params) {
  (void)params;
  // A report class's background picture from a picture file.
  tqfPropertyInspector* inspector = inspectorof(*gLastAttParams);
  tqitemref* const shown = firstshown(inspector);
  const auto* cls = dynamic_cast<tqiAppfmt*>(shown);
  fldval picture;
  if (cls == nullptr || cls->fmttype() != kFmtReport || !picturefromfile(picture) ||
      !inspector->assign(gLastAttParams->anum, picture))
    return;
  if (tqfld* field = FLDfieldOfItem(shown)) field->WndProc(tqfld::kStdMessage + kMsgBackPictureChanged, 0, 0);
  gPropertyInspectorUpdateAnum(gLastAttParams->anum);
}

void gATTNUM_anumWebbrowser(ATTparams* params) {
  // Typed, picked from the browsers installed or chosen with the file
  // dialog, in a window under the line.
  const qpoint at = pickercorner(params);
  new tqfSelectWebBrowser(&at);
}

void gATTNUM_anumSuperclass(ATTparams* params) {
  static tqfSuperClassMsgFld* const superMsgFld = new tqfSuperClassMsgFld();
  tqfPropertyInspector* inspector = inspectorof(*gLastAttParams);
  tqappfile* library = params->library;
  if (inspector == nullptr || library == nullptr) return;
  fldval current, shown;
  gGetPropsValue(&current, inspector, gLastAttParams->anum, nullptr);
  // An object class shown by its name is left out of the choices.
  gGetPropsValue(&shown, inspector, attnums::kName, nullptr);
  str255 name;
  shown.getchar(name, 0);
  int32_t number = 0;
  fmtty type = 0;
  const bool objectclass = !name.empty() && library->find(name, number, type, 1, 1) && type == kFmtObject;
  const fmtref leftout{library, number};
  tqfSelectObj::doSelectObjectDlg(library, superMsgFld, valuetext(current), params->left, params->top,
                                  objectclass ? &leftout : nullptr, 0,
                                  picksstatements(gLastAttParams->anum) ? 1 : 0);
}

void gATTNUM_anumOrder(ATTparams* params) {
  // Several fields of a design numbered at once, in reading order from a
  // number (nothing for fewer than two selected).
  const tqfPropertyInspector* inspector = inspectorof(*gLastAttParams);
  if (inspector == nullptr || inspector->objects().size() < 2) return;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->wfld != nullptr && static_cast<void*>(w->wfld) == inspector->owner() &&
        (w->gnum == kEditWindow || w->gnum == kEditRemoteForm)) {
      tqfFieldOrder::open(w->wfld, pickercorner(params));
      return;
    }
}
