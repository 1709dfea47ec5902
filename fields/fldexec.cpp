// Running a field event: which field it concerns and whether the field that
// loses the current status must hear of it first, then one loop that sends
// that after event, offers the event to the field's handlers, runs its
// event method and carries out the default action of its code. An action
// may turn the event into another code (a click into the step after it, a
// window click into a click), which runs through the loop again.

#include <cassert>
#include <new>

#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/edmode.h"
#include "engine/edwc.h"
#include "engine/method/gnum.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tqcudmenu.h"
#include "fields/editcmds.h"
#include "fields/evcodes.h"
#include "fields/fieldedwc.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/frontpress.h"
#include "fields/oldedwc.h"
#include "fields/tqfedit.h"
#include "fields/tqfld.h"
#include "fields/tqfstrgrid.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"
#include "library/appfile.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"

namespace {

// The codes the loop itself acts on (and engine/evcodes.h's kEvDoubleClick).
constexpr int32_t kEvTab = 26, kEvBackTab = 27;
constexpr int32_t kEvTabAfterLast = 28, kEvTabBeforeFirst = 29, kEvMenuLine = 30;
constexpr int32_t kEvSentCommand = 37, kEvGoCurrent = 108;
constexpr int32_t kEvDoublePress = 111;
// The last of the right-mouse events (14 to 17).
constexpr int32_t kEvRightMouseLast = 17;
// The last code whose event runs an event method.
constexpr int32_t kLastMethodEvent = 105;
// The standard commands a field takes itself, by the Edit menu's message.
constexpr int32_t kFirstFieldCommand = 9000, kLastFieldCommand = 9499;
// The kinds of a push button, of a tool group and of a design tool group.
constexpr int32_t kKindPushButton = 1032, kKindToolGroup = 1055, kKindDesignToolGroup = 1068;
constexpr int32_t kKindDataGrid = tqfStringGrid::kDataGridKind, kKindStringGrid = tqfStringGrid::kKind;
// The code a window instance is opened with that keeps clicks on the
// windows behind it from bringing them forward.
constexpr short kOpenedKeepingOthersBack = 1167;
// The button kind of a push button whose double click leaves the current
// field alone.
constexpr int32_t kButtonKindNoAfter = 2;
// The role of a window's cancel button.
constexpr int32_t kCancelButton = 2;
// The window number of a dialog: one that came up while a method ran
// keeps the key that raised it from the field.
constexpr int32_t kDialogWindow = tqwnd::kDialogKind;
// The bring-to-front mode of a window click: the first click, to the
// front without the click, to the front and make the field current.
constexpr int32_t kFrontClick = 1, kFrontOnly = 2, kFrontMakeCurrent = 3;
// The event parameters the loop passes to methods.
constexpr short kParmCommandNumber = 8, kParmMenuLine = 7;
constexpr short kParmSentFirst = 19, kParmSentSecond = 29, kParmSentThird = 28;
// A window click's: the clicked field and whether the window stays behind.
constexpr short kParmClickedField = 6, kParmStaysBehind = 36;
// A click's and a double choice's: the event's value.
constexpr short kParmEventValue = 21;
// The last event code an after event wraps with its parameters.
constexpr int32_t kLastEventCode = 105;
constexpr int32_t kStandardMenuParmBase = 11000, kStandardCommandParmBase = 1;

// The field that was current when a click on a cancel button went by
// without its after event (what was typed there is not checked for a
// cancel); it is current again after the button's release unless the
// cancel took it away.
struct missedfield {
  tqfld* field = nullptr;
  int32_t unique = 0;
  void set(tqfld* f) {
    field = tqfld::isValid(f) ? f : nullptr;
    unique = field ? field->uniqueid() : 0;
  }
  tqfld* get() const { return tqfld::isValid(field, unique) ? field : nullptr; }
};
missedfield gCancelAfterMissed;


// The window field at the top of the field's tree (null: none).
tqfld* topfield(tqfld* f) { return f ? f->getWrfmtField() : nullptr; }

// Active and not being designed.
bool usable(const tqfld* f) {
  return (f->state(2) & (tqfld::kState2Active | tqfld::kState2Design)) == tqfld::kState2Active;
}

bool designed(const tqfld* f) { return (f->state(2) & tqfld::kState2Design) != 0; }

bool fieldcommand(int32_t number) { return number >= kFirstFieldCommand && number <= kLastFieldCommand; }

// An event on its way through the loop: its present code and what the
// passes before left for the next.
struct pass {
  tqcFld& event;
  tqcFldCarry* carry;
  int32_t code;
  int32_t wrapped;
  uchar afterDone;
  int32_t number;
  // The sending flags of the event and the code it started with.
  uchar sendToField;
  uchar sendWhenChanged;
  int32_t startCode;
  tqfld* target = nullptr;
  int32_t unique = 0;
  uchar needsAfter = 0;
  uchar makeCurrent = 0;
  uchar dialogCameUp = 0;
  // An error of the default action (a command nothing performs).
  int16_t error = 0;

  void settarget(tqfld* f) {
    target = tqfld::isValid(f) ? f : nullptr;
    unique = target ? target->uniqueid() : 0;
  }
  bool targetlives() const { return tqfld::isValid(target, unique); }
};

// The field the event names (a field that is gone: none), else the
// current field.
tqfld* eventfield(const tqcFld& e) {
  if (e.field != nullptr) return livefieldof(e);
  return tqfld::smCurField;
}

// The field a window click is on: the event's own while it lives.
tqfld* clickedfield(const tqcFld& e) { return livefieldof(e); }

// Whether a window click is on the field that is current (or inside the
// user-defined field it is part of).
bool clicksinside(const tqcFld& e, tqfld* current) {
  tqfld* const clicked = clickedfield(e);
  if (clicked == nullptr || current == nullptr) return false;
  if (clicked == current) return true;
  tqfld* const user = current->getUdField();
  return user != nullptr && clicked->getUdField() == user;
}

// Which field the present code concerns, and whether the field losing the
// current status hears of it first and the target becomes current.
void getexecinfo(pass& p) {
  tqfld* f = eventfield(p.event);
  tqfld* const current = tqfld::smCurField;
  p.needsAfter = p.makeCurrent = 0;
  const auto toWindowField = [&] {
    if (tqfld* top = topfield(f); top && top != f) f = top;
  };
  switch (p.code) {
    case kEvBefore:
    case kEvAfter:
      f = current;
      break;
    case kEvClick:
      // A double click's second press (message 515) that is no push
      // button's of button kind 2 leaves the current field first.
      if (p.event.message == static_cast<int16_t>(kWMlButtonDblClk) && f != nullptr && f != current &&
          !(f->kind() == kKindPushButton && f->userButtonMode() == kButtonKindNoAfter))
        p.needsAfter = 1;
      break;
    case kEvWindowToFront:
    case kEvMenuLine:
    case kEvStandardMenu:
      // A window click and a menu's command are the window's, heard by the
      // window field of the field that is current, which leaves that field
      // first (a command the field takes itself goes to the field); the
      // clicked field hears the click it becomes.
      f = current;
      [[fallthrough]];
    case kEvOK:
    case kEvCancel:
      if (f == nullptr)
        if (tqwnd* top = tqwnd::topWindow()) f = top->wfld;
      // A cancel is heard first by its own field, which leaves the field
      // that is current as it stands; then by the window field.
      if (p.code == kEvCancel && !p.afterDone) break;
      // A click inside the field that is current does not leave it.
      p.needsAfter = p.code == kEvWindowToFront && clicksinside(p.event, current) ? 0 : 1;
      if (!fieldcommand(p.number)) toWindowField();
      break;
    case kEvMouseDouble:
    case kEvRightDoubleClick:
      if (tqwnd* w = tqwfld::windowOf(f); f && w != tqwnd::topWindow() && !(w && w->isToolbar())) f = nullptr;
      [[fallthrough]];
    case kEvLeftClick:
    case kEvRightClick:
    case kEvTabSelected:
    case kEvPress:
    case kEvDoublePress:
      if (f == nullptr || !usable(f)) break;
      p.needsAfter = p.makeCurrent = f != current ? 1 : 0;
      if (f->kind() == kKindToolGroup || !f->needsCurfld(p.code)) p.makeCurrent = 0;
      break;
    case kEvKeyDown:
      // Only a key-down goes to the top window without a field of its own.
      if (f == nullptr)
        if (tqwnd* top = tqwnd::topWindow()) f = top->wfld;
      break;
    case kEvTab:
    case kEvBackTab:
      f = current;
      p.needsAfter = 1;
      break;
    case kEvTabAfterLast:
    case kEvTabBeforeFirst:
    case kEvSentCommand:
      p.needsAfter = 1;
      break;
    case kEvHidden:
    case kEvShown:
      // A user-defined field hears of its own.
      if (p.event.field != nullptr && f && (f->state(3) & tqfld::kState3UserDefined)) break;
      [[fallthrough]];
    case kEvClose:
    case kEvWindowZoomed:
    case kEvWindowMinimised:
    case kEvWindowRestored:
    case kEvWindowMoved:
    case kEvWindowResized: {
      const bool named = p.event.field != nullptr && f != nullptr;
      p.needsAfter = named && ((p.code != kEvWindowMoved && p.code != kEvWindowResized) ||
                               (f->state(3) & tqfld::kState3UserDefined))
                         ? 1
                         : 0;
      toWindowField();
      const bool moves = p.code == kEvWindowZoomed || p.code == kEvWindowMinimised || p.code == kEvWindowMoved ||
                         p.code == kEvWindowResized;
      if (!domoveevent && moves) {
        f = nullptr;
        p.needsAfter = 0;
      }
      break;
    }
    case kEvCanClose: {
      toWindowField();
      auto* top = dynamic_cast<tqwfld*>(f);
      if (top && !(top->wfflags() & tqwfld::kWfClosing)) p.needsAfter = topfield(current) == f ? 1 : 0;
      break;
    }
    case kEvMakeCurrent:
      p.needsAfter = p.makeCurrent = f && f != current && f->needsCurfld(kEvMakeCurrent) ? 1 : 0;
      break;
    case kFevKeyClick:
      // A field that takes no clicks takes none by a key either.
      if (f != nullptr && !usable(f)) f = nullptr;
      p.needsAfter = f && f != current ? 1 : 0;
      p.code = kEvClick;
      break;
    default:
      break;
  }
  p.settarget(f);
}

// The field's notation item as a parameter (empty when the field is gone).
// For an event the mouse raised (mouse, not null) the item is made at the
// event's point on the screen, so that a field drawing several controls
// names the one clicked.
void fielditem(tqfld* field, fldval* into, const tqcFld* mouse = nullptr) {
  if (into == nullptr || !tqfld::isValid(field)) return;
  qpoint screen{};
  const qpoint* at = nullptr;
  if (mouse != nullptr)
    if (tqfld* const on = clickedfield(*mouse); on != nullptr && on->haswindow()) {
      screen = mouse->point;
      WNDmapWindowPoint(on->hwnd(), kHWNDdesktop, &screen);
      at = &screen;
    }
  if (tqitemref* item = edwcsvc().fieldnotation(field, locptype{}, at)) into->setitemref(item, 1);
}

// Whether the event's window message is one of the mouse's.
bool bymouse(const tqcFld& e) {
  return e.message >= static_cast<int16_t>(kWMmouseMove) && e.message <= static_cast<int16_t>(kWMmouseWheel);
}

// Whether the event of code wraps another code and runs it after its own
// pass.
bool wrapping(int32_t code) {
  return code == kEvToTop || code == kEvBefore || code == kEvAfter || code == kEvWrapsFirst ||
         code == kEvWrapsSecond;
}

// A number as a parameter.
void numberparm(FLDedwcParms& parms, short number, int32_t value) {
  if (fldval* v = parms.add(number)) v->setlong(value);
}

// The parameters an event of code passes to its method; after: the code
// is the one an after event wraps, whose parameters follow the wrapped
// code's own. A wrapped code that itself wraps adds only its number: its
// own parameters would name the same wrapped code again.
void addparameters(pass& p, int32_t code, bool after, FLDedwcParms& parms) {
  tqcFld& e = p.event;
  tqfld* const f = p.target;
  // In an after event the field concerned is the one the wrapped event
  // was for (the field clicked), not the field being left.
  tqfld* const concerned = clickedfield(e);
  switch (code) {
    case kEvAfter:
      if (p.wrapped >= 1 && p.wrapped <= kLastEventCode) {
        numberparm(parms, kParmWrapped, kEventConstantBase + p.wrapped);
        if (!wrapping(p.wrapped)) addparameters(p, p.wrapped, true, parms);
      } else if (tqfToolObj* tool = tqfToolObj::smClickedObject) {
        // Left by a click on a tool: the tool's field.
        if (tqfld* at = tool->field()) fielditem(at, parms.add(kParmEventField));
      }
      break;
    case kEvLeftClick:
    case kEvMouseDouble:
    case kEvRightClick:
    case kEvRightDoubleClick:
    case kEvButtonUp:
    case kEvRightButtonUp:
      if (after && code != kEvButtonUp && code != kEvRightButtonUp) fielditem(concerned, parms.add(kParmEventField), &e);
      numberparm(parms, kParmMouseH, e.point.h);
      numberparm(parms, kParmMouseV, e.point.v);
      // The window by its serial, the number methods know windows by.
      numberparm(parms, kParmMouseWindow,
                 f != nullptr && f->haswindow() ? static_cast<int32_t>(WNDserialOf(f->hwnd())) : 0);
      break;
    case kEvPress:
    case kEvDoublePress:
    case kEvMakeCurrent:
      if (after) fielditem(concerned, parms.add(kParmEventField), bymouse(e) ? &e : nullptr);
      break;
    case kEvKeyDown:
    case kEvKeyUp:
      if (fldval* ch = parms.add(kParmKeyChar)) {
        const uchar c = e.key.getpchar();
        ch->setchar(2, &c, c ? 1 : 0, 0);
      }
      numberparm(parms, kParmKeyVirtual, e.key.getvchar());
      break;
    case kEvWindowToFront:
      // The clicked field, when it lies in a window, and whether the click
      // that raised the event leaves its window behind.
      if (fldval* clicked = parms.add(kParmClickedField))
        if (tqfld* at = clickedfield(e); at && at->haswindow()) fielditem(at, clicked);
      numberparm(parms, kParmStaysBehind, p.carry != nullptr ? p.carry->stayBehind() : 0);
      break;
    case kEvClick:
    case kEvDoubleClick:
      numberparm(parms, kParmEventValue, e.value);
      // A double click that left the current field names the field it was on.
      if (code == kEvClick && after && e.message == static_cast<int16_t>(kWMlButtonDblClk))
        fielditem(concerned, parms.add(kParmEventField), &e);
      break;
    case kEvStandardMenu:
      numberparm(parms, kParmCommandNumber, p.number + kStandardMenuParmBase);
      break;
    case kEvMenuLine:
      // The item of the line the event's menu command chose.
      if (fldval* item = parms.add(kParmMenuLine)) {
        tqcmd* const chosen = p.carry != nullptr ? p.carry->getCmd() : nullptr;
        if (chosen != nullptr && chosen->kind == kCmdUdmenu) static_cast<const tqcUdmenu*>(chosen)->lineitem(*item);
        else item->setempty(kCharacter, 0);
      }
      break;
    case kEvDragStart:
    case kEvDrop:
    case kEvWillDrop:
    case kEvCanDrop:
      // The drag's type and value, then the other field of a drop: the
      // source for the target, the field under the drag for the source.
      if (FLDdragDrop* drag = p.carry != nullptr ? p.carry->getDrag() : nullptr) {
        drag->addParameters(parms);
        tqfld* const other = code == kEvWillDrop ? drag->target : drag->sourcefield;
        if (code != kEvDragStart && tqfld::isValid(other))
          fielditem(other, parms.add(code == kEvWillDrop ? kParmDragUnder : kParmDragSource));
      }
      break;
    case kEvSentCommand:
      numberparm(parms, kParmSentFirst, 0);
      numberparm(parms, kParmSentSecond, 0);
      numberparm(parms, kParmSentThird, 0);
      break;
    default:
      break;
  }
}

// The parameters an event of the code passes to its method, then the
// method; false when it discarded the event.
bool runmethod(pass& p) {
  FLDedwcParms parms;
  addparameters(p, p.code, false, parms);
  FLDdragDrop* const drag = p.carry != nullptr ? p.carry->getDrag() : nullptr;
  return runFieldEdwc(p.code, p.target, &p.event.key, p.target, parms, drag) != 0;
}

// The standard command's own method call: its number plus one.
bool runstandardcommand(pass& p) {
  fldval number;
  number.setlong(p.number + kStandardCommandParmBase);
  return runFieldEdwc(kEvStandardCommand, p.target, &p.event.key, p.target, kParmCommandNumber, &number) != 0;
}

// A field event handed back for the caller to run: code for field with the
// event's key, its after event done when afterDone.
tqcFld* handback(const pass& p, int32_t code, tqfld* field, uchar afterDone) {
  auto* e = new (std::nothrow) tqcFldCarry(code, field, &p.event.key, 0);
  if (e == nullptr) return nullptr;
  e->mayrun = p.event.mayrun;
  e->afterDone = afterDone;
  return e;
}

// What a default action leaves: the next code to run through the loop, or
// the end of the event.
constexpr int32_t kEnd = 0;

// A field found by tab order becomes current and hears event 108.
int32_t tabto(pass& p, tqfld* next, tqcmd*& out) {
  tqfld::setCurField(next);
  tqfld::checkCurField(0, 0, 0);
  if (tqfld::isValid(next)) out = handback(p, kEvGoCurrent, next, 0);
  return kEnd;
}

// A click on its window's cancel button does not leave the current field:
// what was typed there is not checked for a cancel. That field is
// remembered, to be current again when the cancel does not go through.
void passcancel(pass& p, tqfld* clicked) {
  if (clicked == nullptr) return;
  if (tqwfld* owner = clicked->getWrfmtField(); owner && owner->hasButton(clicked) == kCancelButton) {
    p.afterDone = 1;
    gCancelAfterMissed.set(tqfld::smCurField);
  }
}

// Whether the window in front refuses clicks on the windows behind it:
// a window instance opened with the code that keeps the others back.
bool frontkeepsothersback() {
  tqwnd* const front = tqwnd::topWindow();
  tqwfld* const top = front != nullptr ? front->wfld : nullptr;
  return top != nullptr && top->getWndopenField(0) == top && top->getmodal() == kOpenedKeepingOthersBack;
}

// The window comes to the front and what waits to be painted in it is
// painted; the window on top before goes to the back when the event says
// so, and every field hears of it. Brought forward without a click, a
// hidden window shows (not by a right click).
void bringtofront(pass& p, tqwnd* w) {
  tqwnd* const former = tqwnd::topWindow();
  const bool show = p.number == kFrontOnly && p.event.message != static_cast<int16_t>(kWMrButtonDown);
  w->tofront(1, show ? 1 : 0);
  if (tqwnd::isValid(w) && tqfld::isValid(w->wfld) && w->wfld->haswindow())
    WNDdoSystemUpdates(w->wfld->frameHwnd(), 0);
  if (p.carry != nullptr && p.carry->sendTopBack && former != w && tqwnd::isValid(former)) former->toback();
  tqfld::stdMessAll(tqfld::kStdWindowToFront, 0, 0);
}

// The window a click on a field of w brings to the front: w's parent
// window, when w is marked as a child window or its parent is a sheet;
// else w.
tqwnd* clickwindow(tqwnd* w) {
  if (w == nullptr || !tqwnd::isValid(w->parentWindow)) return w;
  if (w->isChildWindow || (w->parentWindow->linkFlags & tqwnd::kLinkSheet)) return w->parentWindow;
  return w;
}

}  // namespace

namespace frontpress {
namespace {
// The field of the last press whose click has not run (0: none) and
// whether its window was in front then (the main thread's: set by the
// press, taken by its click).
int32_t sField = 0;
bool sInFront = false;
}  // namespace
void mark(int32_t field, bool infront) {
  sField = field;
  sInFront = infront;
}
bool takeinfront(int32_t field) {
  const bool was = field != 0 && field == sField && sInFront;
  sField = 0;
  sInFront = false;
  return was;
}
}  // namespace frontpress

namespace {

// A window click (7): the window comes to the front unless its top field
// says it may not, then the click goes on as a click, or the field
// becomes current.
int32_t windowclick(pass& p, tqcmd*& out) {
  // The window is the clicked field's, whoever heard the click (without
  // one, the field that is current).
  tqfld* const f = p.event.field != nullptr ? clickedfield(p.event) : tqfld::smCurField;
  if (f == nullptr) return kEnd;
  tqwnd* const own = tqwfld::windowOf(f);
  tqwnd* const w = clickwindow(own);
  uchar toFront = 0, sendClick = 1;
  // A window behind, or a drawer brought forward without the click. A
  // press made on the front window is not on one behind, though another
  // window came forward before its click ran.
  const bool pressedInFront = p.number == kFrontClick && frontpress::takeinfront(f->uniqueid());
  const bool behind =
      w != nullptr && ((w != tqwnd::topWindow() && !pressedInFront) ||
                       (p.number == kFrontOnly && (own->linkFlags & tqwnd::kLinkDrawer)));
  if (behind && !w->isToolbar())
    if (tqwfld* top = f->getWrfmtField()) {
      if (p.number == kFrontOnly) {
        toFront = 1;
      } else {
        toFront = sendClick = 1;
        top->needsToFront(p.number == kFrontClick ? 1 : 0, toFront, sendClick);
        if (frontkeepsothersback()) {
          toFront = sendClick = 0;
          if (p.number != kFrontMakeCurrent) bellp();
        }
        // In the background, the working message keeps its place.
        if (tqwnd::inback() && isworkwind()) toFront = sendClick = 0;
      }
    }
  if (p.number == kFrontOnly || p.number == kFrontMakeCurrent) sendClick = 0;
  // A click that stays behind leaves the window where it is.
  const bool staysBehind = p.carry != nullptr && p.carry->stayBehind();
  if (toFront && !staysBehind && tqwnd::isValid(w)) bringtofront(p, w);
  if (p.number == kFrontMakeCurrent) return kEvMakeCurrent;
  if (!sendClick) {
    if (toFront) tqfld::checkCurField(0, 0, 0);
    // A click the window refused is discarded.
    if (p.event.message != 0 && !toFront) return -1;
    return kEnd;
  }
  if (p.carry != nullptr && p.carry->getCmd() != nullptr) {
    out = p.carry->takeCmd();
    return kEnd;
  }
  passcancel(p, f);
  if (p.event.message == static_cast<int16_t>(kWMlButtonDown)) return kEvLeftClick;
  if (p.event.message == static_cast<int16_t>(kWMrButtonDown)) return kEvRightClick;
  return kEnd;
}

// A press on a field being designed, in a window that was behind another
// and has just come forward: the press is played again through the
// field's window, whose design side now takes it (selecting or starting
// a drag), with the let-go when the button is already up. False when the
// window is still not in front.
bool replaydesignpress(const tqcFld& e, tqfld* f) {
  const bool left = e.message == static_cast<int16_t>(kWMlButtonDown);
  if (!left && e.message != static_cast<int16_t>(kWMrButtonDown)) return false;
  if (!f->haswindow() || clickwindow(tqwfld::windowOf(f)) != tqwnd::topWindow()) return false;
  const int32_t self = f->uniqueid();
  const bool down = WNDmouseLeftButtonDown();
  HWNDstruct* const hwnd = f->hwnd();
  const auto at = WNDpackPoint(e.point.v, e.point.h);
  f->WndProc(hwnd, static_cast<unsigned>(e.message), 0, at, 1);
  if (left && !down && tqfld::isValid(f, self) && WNDisValid(hwnd)) f->WndProc(hwnd, kWMlButtonUp, 0, at, 1);
  return true;
}

// The window message of a mouse event's default action.
unsigned mousemessage(int32_t code) {
  switch (code) {
    case kEvLeftClick: return kWMlButtonDown;
    case kEvButtonUp: return kWMlButtonUp;
    case kEvMouseDouble: return kWMlButtonDblClk;
    case kEvRightClick: return kWMrButtonDown;
    case kEvRightButtonUp: return kWMrButtonUp;
    default: return kWMrButtonDblClk;
  }
}

// The default action of the present code: the next code, kEnd, or -1 when
// the event ends discarded.
int32_t defaultaction(pass& p, tqcmd*& out) {
  tqfld* const f = p.targetlives() ? p.target : nullptr;
  tqcFld& e = p.event;
  switch (p.code) {
    case kEvToTop:
    case kEvBefore:
    case kEvAfter:
    case kEvWrapsFirst:
    case kEvWrapsSecond: {
      // The wrapped code runs once: one that is itself a wrapping code
      // ends after its pass instead of going round for ever.
      const int32_t next = p.wrapped;
      p.wrapped = 0;
      return next;
    }
    case kEvClick:
      return kFevAfterClick;
    case kEvWindowToFront:
      return windowclick(p, out);
    case kEvWindowFieldClick:
      // The cancel button is known before the window click leaves the
      // current field.
      passcancel(p, clickedfield(e));
      return kEvWindowToFront;
    case kEvLeftClick:
    case kEvRightClick: {
      // The press has come through: a double click after it does not
      // play it again.
      if (f != nullptr && p.code == kEvLeftClick && e.message == static_cast<int16_t>(kWMlButtonDown))
        tqfld::smClickDiscardedUnq = 0;
      // A right click reaches a field that is not enabled as well: its
      // context menu still opens.
      // A field being designed in a window the click brought forward
      // takes the press as the design does.
      if (f != nullptr && designed(f) && p.number == kFrontClick && replaydesignpress(e, f)) return kEnd;
      if (f == nullptr || (p.code == kEvLeftClick ? !usable(f) : designed(f))) return kEnd;
      if (p.code == kEvRightClick) {
        tqfld::checkCurField(1, 0, 1);
        tqfld::checkCurField(0, 0, 1);
        if (!p.targetlives()) return kEnd;
      }
      qpoint at = e.point;
      // A left click may start a drag, which ends the click.
      if (p.code == kEvLeftClick && f->haswindow() &&
          f->dragDrop(f->hwnd(), kWMlButtonDown, 0, WNDpackPoint(at.v, at.h), 1))
        return kEnd;
      // A button the user let go of before the click got here comes up
      // for the field after it (it runs no method).
      const bool down = WNDmouseLeftButtonDown();
      if (p.targetlives()) f->mouse(f->hwnd(), mousemessage(p.code), &e.key, &at, 1);
      if (p.code == kEvLeftClick && p.event.message == static_cast<int16_t>(kWMlButtonDown) && !down &&
          p.targetlives() && gstack != nullptr)
        if (auto* up = new (std::nothrow) tqcFldCarry(kEvButtonUp, f, &e.key, 0)) {
          up->point = e.point;
          up->message = static_cast<int16_t>(kWMlButtonUp);
          up->mayrun = 0;
          up->setExtraField(f);
          gstack->push(up);
        }
      return kEnd;
    }
    case kEvButtonUp:
    case kEvMouseDouble:
    case kEvRightButtonUp:
    case kEvRightDoubleClick: {
      if (f != nullptr) {
        qpoint at = e.point;
        f->mouse(f->hwnd(), mousemessage(p.code), &e.key, &at, 1);
      }
      // The field a cancel button's click passed over becomes current
      // again, unless it is so still.
      if (p.code == kEvButtonUp) {
        tqfld* const missed = gCancelAfterMissed.get();
        gCancelAfterMissed.set(nullptr);
        if (missed != nullptr && missed != tqfld::smCurField) out = handback(p, kEvMakeCurrent, missed, 1);
      }
      return kEnd;
    }
    case kEvKeyDown:
    case kEvKeyUp: {
      if (f == nullptr || p.dialogCameUp) return kEnd;
      // The current field's keys go to a field that holds the mouse.
      tqfld* to = f;
      HWNDstruct* window = f->hwnd();
      if (f == tqfld::smCurField)
        if (HWNDstruct* held = WNDgetCapture(kCaptureMouse))
          if (tqfld* holder = tqfld::fromHwnd(held)) {
            to = holder;
            window = held;
          }
      tqfld::doKey(to, window, p.code == kEvKeyDown ? kWMkeyDown : kWMkeyUp, &e.key, 1);
      return kEnd;
    }
    case kEvClose: {
      auto* top = dynamic_cast<tqwfld*>(topfield(f));
      if (top == nullptr) return kEnd;
      const int32_t self = top->uniqueid();
      top->wfflags() |= tqwfld::kWfClosing;
      top->wClose(0, 1);
      if (tqfld::isValid(top, self)) top->wfflags() &= static_cast<uchar>(~tqwfld::kWfClosing);
      return kEnd;
    }
    case kEvOK:
    case kEvCancel:
      if (p.code == kEvCancel) {
        gCancelAfterMissed.set(nullptr);
        // The event's own field has heard it; the window field hears it
        // next, with nothing more to leave.
        if (!p.afterDone) {
          p.afterDone = 1;
          return kEvCancel;
        }
      }
      // Only on the main stack, the enter-data wait ends by it.
      if (tqcSstack::getStackForCurrentThread() != static_cast<tqcSstack*>(mainStack)) return kEnd;
      if (tqcEdmode* wait = tqcEdmode::topmost(mainStack))
        wait->testedwc(p.code == kEvOK ? 1 : 0, e.key.isqueued() ? 1 : 0);
      return kEnd;
    case kEvTab:
    case kEvBackTab: {
      tqfld* const current = tqfld::smCurField;
      if (current == nullptr) return kEnd;
      const uchar back = p.code == kEvBackTab ? 1 : 0;
      uchar stop = 0;
      tqfld* next = nullptr;
      // With control the tab moves at the level of the current field's
      // parent; out of a grid that finds none there, past the grid.
      if (e.key.iscontrol() && current->parent() != nullptr) {
        next = tqfld::nextTab(current->parent(), 0, back, stop);
        if (next == nullptr && !stop && (current->kind() == kKindDataGrid || current->kind() == kKindStringGrid))
          next = tqfld::nextTab(current, 0, back, stop);
      } else {
        next = tqfld::nextTab(current, e.key.isoption() ? 0 : 1, back, stop);
      }
      if (stop) return kEnd;
      if (next) return tabto(p, next, out);
      if (tqfld* top = topfield(current))
        out = handback(p, back ? kEvTabBeforeFirst : kEvTabAfterLast, top, 1);
      return kEnd;
    }
    case kEvTabAfterLast:
    case kEvTabBeforeFirst: {
      if (f == nullptr) return kEnd;
      tqfld* const next = f->needsTab(1, p.code == kEvTabBeforeFirst ? 1 : 0, 0);
      return next ? tabto(p, next, out) : kEnd;
    }
    case kEvMenuLine:
    case kEvSentCommand:
      // The command the event carries runs, handed back to the caller.
      if (p.carry != nullptr) out = p.carry->takeCmd();
      return kEnd;
    case kEvStandardMenu: {
      if (!fieldcommand(p.number)) {
        auto* command = new (std::nothrow) tqcGnum(p.number);
        if (command == nullptr) return kEnd;
        command->setkey(e.key);
        out = command;
        return kEnd;
      }
      if (f == nullptr) return kEnd;
      if (f->WndProc(tqfld::kMsgEditCommand, 2, p.number) == 0)
        if (tqfld* top = topfield(f); top && top != f) top->WndProc(tqfld::kMsgEditCommand, 2, p.number);
      return kEnd;
    }
    case kEvStandardCommand:
      return kEvStandardMenu;
    case kEvPress:
      if (f != nullptr) out = handback(p, kEvClick, f, 1);
      return kEnd;
    case kEvDoublePress:
      if (f != nullptr) out = handback(p, kEvDoubleClick, f, 1);
      return kEnd;
    case kFevScroll: {
      // A scroll by the key's character, the low 16 bits of the number
      // times.
      for (int32_t n = p.number & 0xFFFF; n > 0 && p.targetlives(); n--)
        if (!f->scrollByKey(e.key.getvchar(), e.mayrun)) break;
      return kEnd;
    }
    case kEvHelp:
      // The help key's event has no default action.
      if (ishelpkey(e)) return kEnd;
      if (f != nullptr) p.error = doEditEvent(p.code, f);
      return kEnd;
    case kFevEditMenu:
      p.error = doEditMenuEvent(f);
      return kEnd;
    case kEvDropText:
      if (auto* drop = dynamic_cast<tqcFldDropText*>(&e)) drop->insert();
      return kEnd;
    default:
      if (iseditevent(p.code) && f != nullptr) p.error = doEditEvent(p.code, f);
      return kEnd;
  }
}

// Whether the target's event method may run: not for a field being
// designed or in a window being designed, not in a design tool group, and
// not in a tool group that no instance holds.
bool methodruns(const pass& p) {
  if (designed(p.target)) return false;
  // A field that is not enabled runs no methods, but for the one that
  // tells it so: it is disabled before that event reaches it.
  if (!p.target->isActive() && p.code != kEvDisabled) return false;
  tqfld* const host = p.target->getWrfmtField(0, 1);
  if (host == nullptr) return true;
  if ((host->state(2) & tqfld::kState2Design) || host->kind() == kKindDesignToolGroup) return false;
  if (host->kind() == kKindToolGroup) {
    auto* group = dynamic_cast<tqfToolGroup*>(host);
    return group != nullptr && group->instance() != nullptr;
  }
  return true;
}

// Whether the click an after event wraps is on a part of the same
// user-defined field as the field being left: that field is not left.
bool leftforitself(const pass& p) {
  if (p.code != kEvAfter || (p.wrapped != kEvLeftClick && p.wrapped != kEvRightClick)) return false;
  tqfld* const clicked = clickedfield(p.event);
  tqfld* const own = p.target->getUdField();
  return clicked != nullptr && own != nullptr && clicked->getUdField() == own;
}

// Whether the target's event method hears the code at all: a field's
// own entering and leaving only when it has a parent, and no leaving for
// a click inside it; mouse, right-mouse and key events only when its
// library (or its user-defined field) asks for them; a key up and the
// tabs out of the last or first field never.
bool methodwants(const pass& p) {
  struct needs {
    int32_t first, last;
    short kind;
  };
  static constexpr needs kNeeds[] = {{kEvLeftClick, kEvMouseDouble, tqappfile::kMouseEvents},
                                     {kEvRightClick, kEvRightMouseLast, tqappfile::kRMouseEvents},
                                     {kEvKeyDown, kEvKeyDown, tqappfile::kKeyEvents}};
  tqfld* const f = p.target;
  if (p.code == kEvBefore || p.code == kEvAfter) return f->parent() != nullptr && !leftforitself(p);
  if (p.code == kEvKeyUp || p.code == kEvTabAfterLast || p.code == kEvTabBeforeFirst) return false;
  for (const needs& n : kNeeds)
    if (p.code >= n.first && p.code <= n.last) return FLDneedsEvents(f, f, n.kind) != 0;
  return true;
}

// The passes of the loop; 1, or 0 when the event ended discarded.
int16_t runloop(pass& p, tqcmd*& out) {
  // The field that passed the check of being left, while its after event
  // runs.
  tqfld* left = nullptr;
  const auto discarded = [&] {
    // A click the method discarded is not told as discarded any more.
    if (p.code == kEvLeftClick || (p.code == kEvAfter && p.wrapped == kEvLeftClick)) tqfld::smClickDiscardedUnq = 0;
    // A field whose leave is discarded after its check stays current.
    if (p.code == kEvAfter && tqfld::isValid(left)) left->leaveDiscarded();
    return static_cast<int16_t>(0);
  };
  for (int32_t passes = 0;; passes++) {
    // Every action that loops changes the code; a cycle would be a fault.
    assert(passes < 64);
    getexecinfo(p);
    if (p.needsAfter && !p.afterDone && tqfld::smCurField != nullptr) {
      p.afterDone = 1;
      p.wrapped = p.code;
      p.code = kEvAfter;
      p.settarget(tqfld::smCurField);
      p.makeCurrent = 0;
    }
    if (p.makeCurrent && p.target) {
      tqfld::setCurField(p.target);
      tqfld::checkCurField(0, 0, 0);
      if (!p.targetlives()) p.settarget(nullptr);
    }
    // The field's own handlers first: one may take the event's place with
    // a command of its own (the caller runs it), discard it, or answer with
    // an event that passes through (it runs after this one, which goes on).
    if (p.sendToField && p.target != nullptr) {
      tqcmd* replacement = nullptr;
      if (p.code == kEvAfter) {
        if (!leaveField(p.target, &p.event.key, p.wrapped)) return discarded();
        left = p.target;
      } else {
        const FLDsendingEvent sending(&p.event);
        p.target->sendEvent(p.code, p.wrapped, p.event.key, replacement, p.number);
      }
      if (replacement != nullptr) {
        // A command's kind alone does not make it a field event.
        auto* instead = dynamic_cast<tqcFld*>(replacement);
        if (instead != nullptr && instead->fccode == 0) {
          delete replacement;
          sSendClipEvent(p.targetlives() ? p.target : nullptr, p.code);
          return discarded();
        }
        delete out;
        out = replacement;
        auto* carried = dynamic_cast<tqcFldCarry*>(instead);
        if (carried == nullptr || !carried->passThrough) return 1;
      }
      if (!p.targetlives()) p.settarget(nullptr);
    }
    // The event method.
    if (p.event.mayrun && p.code <= kLastMethodEvent && p.target != nullptr && methodruns(p) && methodwants(p)) {
      // A transaction with a pending error takes no events.
      if (!dmcTransok()) return discarded();
      tqfld* const host = p.target->getWrfmtField(0, 1);
      // A method run in the top window ends design mode.
      if (gDesignMode && tqwfld::windowOf(host) != nullptr && tqwfld::windowOf(host) == tqwnd::topWindow())
        if (const buildmodehook switchmode = getbuildmodehook()) switchmode(0, 0, 0);
      tqwnd* const topBefore = tqwnd::topWindow();
      if (!runmethod(p)) {
        delete out;
        out = nullptr;
        return discarded();
      }
      if (p.targetlives()) tqfld::checkCurField(0, 0, 0);
      else p.settarget(nullptr);
      tqwnd* const topAfter = tqwnd::topWindow();
      if (topAfter != topBefore && topAfter != nullptr && topAfter->gnum == kDialogWindow) p.dialogCameUp = 1;
    } else if (p.event.mayrun && p.code == kEvStandardCommand && p.target != nullptr && !designed(p.target)) {
      if (!runstandardcommand(p)) return discarded();
      if (!p.targetlives()) p.settarget(nullptr);
    }
    // What a handler let pass through runs after this event; with no
    // stack to wait on it runs now, before an action hands back its own.
    if (out != nullptr) {
      if (gstack != nullptr) gstack->push(out);
      else out->exec();
      out = nullptr;
    }
    // An event that is not the field's own has no default action, until
    // it has turned into another code when it waits for that.
    if (!p.sendToField && !(p.sendWhenChanged && p.code != p.startCode)) return 1;
    const int32_t next = defaultaction(p, out);
    if (next < 0) return discarded();
    if (next == kEnd) return 1;
    p.code = next;
  }
}

}  // namespace

int16_t executeFieldEvent(tqcFld& event, tqcmd*& out, int16_t* error) {
  out = nullptr;
  if (error) *error = 0;
  if (event.fccode == kEvMultiKey) {
    // The characters of a multi-character key no window took: a key-down
    // event each, then one key-up with the last character.
    uchar last = 0;
    for (int32_t i = 0; i < event.multiKey.count(); i++) {
      last = event.multiKey.bytes()[i];
      tqcFld one(kEvKeyDown, event.field, nullptr, 0);
      one.key = makekey(last, 0, 0, 0);
      one.mayrun = event.mayrun;
      (void)fieldevents().send(one);
    }
    if (event.multiKey.count() > 0) {
      tqcFld up(kEvKeyUp, event.field, nullptr, 0);
      up.key = makekey(last, 0, 0, 0);
      up.mayrun = event.mayrun;
      (void)fieldevents().send(up);
    }
    return 1;
  }
  auto* carry = dynamic_cast<tqcFldCarry*>(&event);
  pass p{event,
         carry,
         event.fccode,
         carry ? carry->wrapped : 0,
         carry ? carry->afterDone : uchar{0},
         event.value,
         carry ? carry->sendToField : uchar{1},
         carry ? carry->sendWhenChanged : uchar{0},
         event.fccode};
  // A window click the window layer raises is its first click.
  if ((p.code == kEvWindowFieldClick || p.code == kEvWindowToFront) && p.number == 0)
    p.number = event.message != 0 ? kFrontClick : kFrontOnly;
  const int16_t result = runloop(p, out);
  if (carry != nullptr) carry->afterDone = p.afterDone;
  if (error) *error = p.error;
  return result;
}
