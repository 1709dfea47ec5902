// The window-format field's fields made and taken down while it runs
// (background objects too), the construct and destruct messages, the
// handler walk of their events, and the answers the field installs for
// the method engine.

#include "fields/evcodes.h"
#include "library/appfile.h"
#include "windows/tqfwrfmt.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/keys.h"
#include "core/util/sets.h"
#include "engine/edmode.h"
#include "engine/edvars.h"
#include "engine/edwc.h"
#include "engine/method/clipfield.h"
#include "engine/notation/tasksvc.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqitoolbar.h"
#include "engine/notation/valpass.h"
#include "engine/tqcfld.h"
#include "engine/tqcsent.h"
#include "engine/stacks.h"
#include "fields/editcmds.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/fldscale.h"
#include "fields/oldedwc.h"
#include "fields/rowpaint.h"
#include "fields/bobjarray.h"
#include "fields/tqbobj.h"
#include "fields/tqibobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqfcombo.h"
#include "fields/tqfdroplist.h"
#include "fields/tqfedit.h"
#include "fields/tqfeditmultrans.h"
#include "fields/tqfhlist.h"
#include "fields/tqfulist.h"
#include "fields/tqffontcombo.h"
#include "fields/tqfextcomp.h"
#include "fields/stdfields.h"
#include "fields/tqfpush.h"
#include "fields/tqfstatusbar.h"
#include "fields/tqftoolbar.h"
#include "fields/tqftoolgroup.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/instance.h"
#include "library/instevents.h"
#include "library/tqiappfmtobj.h"
#include "library/tqiappinst.h"
#include "platform/gdihelpers.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"
#include "platform/tqwnd.h"
#include "windows/tqfsubwin.h"
#include "windows/tqiwndopen.h"
#include "windows/tqiwndopenobj.h"
#include "windows/wndopen.h"
#include "windows/wrcomp.h"
#include "windows/wrlink.h"
#include "windows/wrrecords.h"
#include "windows/tqfwrfmtrec.h"

using namespace wrfmtrec;

namespace {

// The stages of the handler walk of a field's event.
enum : short {
  kStageStart = 0,
  kStageWindow = 1,      // next: the window's control method
  kStageTask = 2,        // next: the task's control method
  kStageSubwindow = 3,   // next: the format's own control method (a subwindow's, a tool group's), the last
  kStageOuter = 4,       // next: the event method of the subwindow field in the window
  kStageContainer = 5,   // next: the container's control method
};

// The method of message attnum of field n of inst (0: the instance's own)
// along its levels; with needCode, only when its event lines name code.
bool findmethod(appinst* inst, short n, short attnum, int32_t code, bool needCode, seqpt& where) {
  if (!appinst::isvalid(inst)) return false;
  set255 codes;
  if (!inst->getEventMethod(n, attnum, where, needCode ? &codes : nullptr)) return false;
  return !needCode || (code >= 0 && code <= 255 && (codes & static_cast<short>(code)));
}

// The library option that sends a window's own events to its control
// method when it has no event method: the preference the open library
// keeps (a method may have changed it since the library was opened).
bool windoweventstocontrol(tqappfile* library) {
  return tqappfile::isvalid(library) && library->getprefflag(tqappfile::kItemEventsOption);
}

// The task's control method for an event of own's window: the method the
// task commands chose stands in place of the one the task's class marks
// (the built-in task has no class, so none).
bool taskhandler(appinst* own, int32_t code, seqpt& where) {
  appinst* const task = own->gettaskinst();
  if (task == nullptr || task == own) return false;
  bool takes = false;
  if (!taskopens().controlmethod(task, code, where, takes))
    takes = findmethod(task, 0, tqfWrfmt::kControlMethod, code, true, where);
  if (takes && where.level == nullptr) where.level = task;
  return takes;
}

// Stages 1 and 2 of the walk from stage on: the control method of the open
// window whose instance is window, for the events its lines name, then
// the task's. False (stage at the end) when neither takes the event.
bool windowortask(appinst* window, appinst* own, int32_t code, short& stage, seqpt& where) {
  if (stage == kStageWindow) {
    stage = kStageTask;
    if (findmethod(window, 0, tqfWrfmt::kControlMethod, code, true, where)) return true;
  }
  stage = tqfWrfmt::kLastStage;
  return taskhandler(own, code, where);
}

void report(const seqpt& where, short kind, short fieldNumber, superinst*& inst, fmtref& cls, short& fieldOut,
            short& group, short& method, short& kindOut) {
  inst = where.level;
  cls = fmtref{where.app, where.cls};
  fieldOut = fieldNumber;
  group = where.group;
  method = where.method;
  kindOut = kind;
}

}  // namespace

namespace {

// The construct or destruct messages of field f and the fields inside it:
// constructing, the fields inside first, the last made first, then f;
// destructing, f first, then the fields inside, the first made first.
// False once the instance is gone, or, constructing, once a close of the
// window waits: no construct message runs after that.
bool sendconstruct(appinst* inst, instDestroyNotify& watch, tqfld* f, uchar destruct) {
  const short n = f->udnumber();
  // The open window goes only with the instance, which the watch sees; a
  // close asked for while a field event runs on it waits (deferred).
  const auto* open = dynamic_cast<tqfWndopen*>(f->getWndopenField(0));
  const auto closewaits = [&watch, open] { return watch.alive() && open != nullptr && open->closedeferred(); };
  f->udConstructDestruct(destruct);
  if (!watch.alive()) return false;
  if (destruct && n > 0) inst->customattrib(nullptr, n, nullptr, kMsgDestruct, nullptr, nullptr, 0, nullptr);
  if (!watch.alive()) return false;
  if (auto* sub = dynamic_cast<tqfSubwindow*>(f)) {
    // What a subwindow shows belongs to the instance of its class.
    sub->constructcontent(destruct);
    if (!watch.alive()) return false;
  } else {
    for (tqfld* c = destruct ? f->firstchild() : f->lastchild(); c;
         c = destruct ? c->nextsibling() : c->prevsibling())
      if (!sendconstruct(inst, watch, c, destruct)) return false;
  }
  if (destruct) return true;
  if (closewaits()) return false;
  if (n > 0) inst->customattrib(nullptr, n, nullptr, kMsgConstruct, nullptr, nullptr, 0, nullptr);
  return watch.alive() && !closewaits();
}

// Tells container holder a notice about one of its children, through its
// window when it has one (what listens there hears it too).
uint32_t tellcontainer(tqfld* holder, unsigned long code, unsigned long a, unsigned long b) {
  HWNDstruct* const h = holder->haswindow() ? holder->hwnd() : nullptr;
  WNDprocClass* const proc = h != nullptr ? WNDgetProcInst(h) : nullptr;
  return proc != nullptr ? proc->WndProc(h, tqfld::kMsgContainer, code, a, b)
                         : holder->WndProc(h, tqfld::kMsgContainer, code, a, b);
}

}  // namespace

tqfld* tqfWrfmt::create1fld(appfmt& fmt, crbtype* record, tqfld* container, tqfld* after, const locptype& loc,
                            const fmtref& methods, short from) {
  appinst* const inst = getwinst();
  if (!appinst::isvalid(inst) || record == nullptr) return nullptr;
  const int32_t number = freenumber(fmt);
  if (number == 0) return nullptr;
  const auto n = static_cast<short>(number);
  std::unique_ptr<crbtype> moved;
  record = inlibrary(record, methods, moved);
  if (record == nullptr) return nullptr;
  // A container takes the record's link and may refuse the field; the
  // class takes the record's variables only once it is not refused.
  record->setlong(convrec::kObjLink, container != this ? container->udnumber() : 0);
  if (container != this) {
    FMTcreateStruct offered;
    offered.fmtflags = FMTcreateStruct::kSingleField;
    offered.udnumber = n;
    offered.parent = container;
    offered.insertafter = after;
    offered.container = container->udnumber();
    if (tellcontainer(container, kContainerMayAdd, reinterpret_cast<unsigned long>(&offered),
                      reinterpret_cast<unsigned long>(record)) == 0)
      return nullptr;
  }
  if (!takevariables(record, methods)) return nullptr;
  tqfld* f = make1fld(fmt, n, nextident(), record, container, after, newname(fmt, number), loc);
  if (f == nullptr) return nullptr;
  if (container != this) tellcontainer(container, kContainerObjectMade, reinterpret_cast<unsigned long>(f), 0);
  return startfield(f, methods, from) ? f : nullptr;
}

namespace {

// The last type of a background object's record, a line's, and the size
// an object made with none takes, and the bits the two flags set.
constexpr int32_t kLastBackgroundType = 79, kLineType = 70, kLeastObjectSize = 16;
constexpr int64_t kFirstFlagBit = 0x1, kSecondFlagBit = 0x2;

}  // namespace

std::unique_ptr<crbtype> tqfWrfmt::bobjrecord(const newbobj& asked) {
  short err = 0;
  if (auto* live = dynamic_cast<tqiBobj*>(asked.source)) {
    // An object of an open window as it is now.
    tqbobj* const object = live->getobj();
    auto record = object != nullptr ? std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err) : nullptr;
    if (record == nullptr || err != 0) return nullptr;
    object->saveobj(record.get(), 0);
    return record;
  }
  if (auto* object = dynamic_cast<tqiAppfmtobj*>(asked.source)) {
    // A background record of a window class.
    classholder other(object->fref());
    // Its item numbers it among the background records.
    const auto number = static_cast<short>(kFirstBackground + object->getfldno());
    crbtype* const stored =
        other.get() != nullptr && object->isback() ? wrrec::recordof(*other.get(), number, 0) : nullptr;
    auto record = stored != nullptr ? std::make_unique<crbtype>(stored, err) : nullptr;
    return record != nullptr && err == 0 ? std::move(record) : nullptr;
  }
  if (asked.source != nullptr) return nullptr;
  // A component object is made only with an installed background
  // component named (a component among the objects is one of their kind).
  const int32_t type = asked.type == tqfBaseExtcomp::kFieldType ? kBackgroundComponentType : asked.type;
  if (type < kFirstBackgroundType || type > kLastBackgroundType) return nullptr;
  const bool component = type == kBackgroundComponentType;
  if (component && (asked.library == nullptr || asked.control == nullptr ||
                    !wrcomp::namesinstalled(*asked.library, *asked.control, true)))
    return nullptr;
  auto record = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
  if (err != 0) return nullptr;
  if (component) {
    fldval names[] = {*asked.library, *asked.control};
    record->putfval(tqfBaseExtcomp::kColLibrary, names[0]);
    record->putfval(tqfBaseExtcomp::kColComponent, names[1]);
  }
  const auto size = [type](int32_t n) { return n == 0 && type != kLineType ? kLeastObjectSize : n; };
  record->setlong(convrec::kObjType, type);
  record->setlong(convrec::kObjTop, asked.top);
  record->setlong(convrec::kObjLeft, asked.left);
  record->setlong(convrec::kObjHeight, size(asked.height));
  record->setlong(convrec::kObjWidth, size(asked.width));
  record->setlong(convrec::kObjFlags, (asked.flag0 ? kFirstFlagBit : 0) | (asked.flag1 ? kSecondFlagBit : 0));
  return record;
}

tqbobj* tqfWrfmt::createbobj(tqfld* holder, const newbobj& asked) {
  if (!appinst::isvalid(getwinst())) return nullptr;
  if (holder == nullptr) holder = this;
  if (holder != this && (!tqfld::isValid(holder) || !ownfield(holder) || dynamic_cast<tqwfld*>(holder) != nullptr))
    return nullptr;
  std::unique_ptr<crbtype> record = bobjrecord(asked);
  if (record == nullptr) return nullptr;
  record->setlong(convrec::kObjLink, 0);
  if (holder != this) {
    record->setlong(convrec::kObjLink, holder->udnumber());
    FMTcreateStruct offered;
    offered.fmtflags = FMTcreateStruct::kSingleField;
    offered.fieldnumber = 1;
    offered.udnumber = 1;
    offered.parent = holder;
    offered.container = holder->udnumber();
    if (tellcontainer(holder, kContainerMayAdd, reinterpret_cast<unsigned long>(&offered),
                      reinterpret_cast<unsigned long>(record.get())) == 0)
      return nullptr;
  }
  tqbobj* const made = holder == this ? makebobj(record.get(), mRef.app)
                                      : bobjarray::makeContained(holder, record.get(), mRef.app);
  if (made == nullptr) return nullptr;
  made->ident = nextident();
  // Made at the end; moved to its place, under the objects after it.
  BOBJarray* const objects = holder == this ? &ownbobjs() : bobjarray::contained(holder, false);
  if (objects != nullptr && asked.place >= 0 && static_cast<size_t>(asked.place) + 1 < objects->size()) {
    std::unique_ptr<tqbobj> moving = std::move(objects->back());
    objects->pop_back();
    objects->insert(objects->begin() + asked.place, std::move(moving));
    made->inval();
  }
  if (holder != this) tellcontainer(holder, kContainerObjectMade, 0, reinterpret_cast<unsigned long>(made));
  return made;
}

bool tqfWrfmt::deletebobj(tqfld* holder, tqbobj* object) {
  if (holder == nullptr) holder = this;
  if (!tqbobj::isValid(object) || (holder != this && (!tqfld::isValid(holder) || !ownfield(holder)))) return false;
  // The window's own objects, or a container's (a subwindow keeps its own).
  BOBJarray* const objects = holder == this                             ? &ownbobjs()
                             : dynamic_cast<tqwfld*>(holder) == nullptr ? bobjarray::contained(holder, false)
                                                                        : nullptr;
  if (objects == nullptr) return false;
  const auto place = [objects, object] {
    const auto at = std::find_if(objects->begin(), objects->end(), [object](const auto& o) { return o.get() == object; });
    return at != objects->end() ? static_cast<int32_t>(at - objects->begin()) : -1;
  };
  if (place() < 0) return false;
  object->inval();
  if (holder != this) tellcontainer(holder, kContainerChildGoes, 0, reinterpret_cast<unsigned long>(object));
  // A container told may have let the object go already.
  if (const int32_t index = place(); index >= 0) bobjarray::deleteBobj(index, *objects);
  return true;
}

bool tqfWrfmt::startfield(tqfld* f, const fmtref& methods, short from) {
  appinst* const inst = getwinst();
  if (!appinst::isvalid(inst)) return false;
  // Its methods are a list of its own, which the class never holds.
  const short n = f->udnumber();
  if (const short group = inst->newsfldno(n); group != 0) {
    f->setmethodnumber(group);
    if (fmtref::isvalid(methods)) inst->takefieldmethods(n, methods, from);
  }
  f->udSetData(1);
  const int32_t unique = f->uniqueid();
  instDestroyNotify watch(inst);
  // A close that waits stops the construct messages, not the field.
  sendconstruct(inst, watch, f, 0);
  return watch.alive() && tqfld::isValid(f) && f->uniqueid() == unique;
}

bool tqfWrfmt::constructfields(appinst* inst, uchar destruct) {
  if (inst == nullptr) return false;
  instDestroyNotify watch(inst);
  for (tqfld* c = destruct ? firstchild() : lastchild(); c; c = destruct ? c->nextsibling() : c->prevsibling())
    if (!sendconstruct(inst, watch, c, destruct)) return false;
  return watch.alive();
}

namespace {

// The fields of a tool group that hand their events to the group's control
// method: a drop list, a combo box and the toolbar's two font boxes.
constexpr int32_t kToolControlKinds[] = {tqfDroplist::kKind, tqfComboBox::kKind, tqfFontComboBox::kKind,
                                        tqfFontSizeComboBox::kKind};

}  // namespace

bool tqfWrfmt::toolgroupEventHandler(tqfToolGroup* w, int32_t code, tqfld* field, superinst*& inst, fmtref& cls,
                                     short& fieldNumber, short& group, short& method, short& kind, short& stage) {
  fieldNumber = 0;
  if (stage >= kLastStage) return false;
  appinst* const own = w != nullptr ? w->instance() : nullptr;
  if (!appinst::isvalid(own) || field == nullptr) {
    stage = kLastStage;
    return false;
  }
  // While a tool's event runs the group stands for that tool: its method
  // list and ident.
  const short tool = w->currentTool();
  seqpt where;
  for (;;) {
    switch (stage) {
      case kStageStart:
        if (field == w) {
          if (w->currentMethod() == 0) {
            stage = kLastStage;
            return false;
          }
          stage = kStageSubwindow;
          if (own->getEventMethodAt(w->currentMethod(), tool, kEventMethod, where, nullptr)) {
            report(where, kEventMethod, tool, inst, cls, fieldNumber, group, method, kind);
            return true;
          }
          break;
        }
        stage = kStageContainer;
        if (own->getEventMethodAt(field->getmethodnumber(), field->udnumber(), kEventMethod, where, nullptr)) {
          report(where, kEventMethod, field->udnumber(), inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        break;
      case kStageContainer: {
        stage = kStageWindow;
        tqfld* const container = field->parent();
        if (container != nullptr && container != w) {
          const short n = container->udnumber();
          if (own->getEventMethodAt(container->getmethodnumber(), n, kControlMethod, where, nullptr)) {
            report(where, kControlMethod, n, inst, cls, fieldNumber, group, method, kind);
            return true;
          }
          break;
        }
        if (std::find(std::begin(kToolControlKinds), std::end(kToolControlKinds), field->kind()) ==
            std::end(kToolControlKinds))
          break;
        stage = kLastStage;
        if (!findmethod(own, 0, kControlMethod, code, false, where)) return false;
        report(where, kControlMethod, tool, inst, cls, fieldNumber, group, method, kind);
        return true;
      }
      case kStageWindow:
      case kStageTask: {
        // The open window the group's toolbar is in.
        auto* open = dynamic_cast<tqfWndopen*>(w->getWndopenField(0));
        if (!windowortask(open != nullptr ? open->getwinst() : nullptr, own, code, stage, where)) return false;
        report(where, kControlMethod, 0, inst, cls, fieldNumber, group, method, kind);
        return true;
      }
      case kStageSubwindow:
        // The group's own control method, for the events its lines name.
        stage = kLastStage;
        if (!findmethod(own, 0, kControlMethod, code, true, where)) return false;
        report(where, kControlMethod, 0, inst, cls, fieldNumber, group, method, kind);
        return true;
      default:
        stage = kLastStage;
        return false;
    }
  }
}

bool tqfWrfmt::deletefld(tqfld* field) {
  // A subwindow of this window is one of its fields too.
  if (!tqfld::isValid(field) || field == this || !ownfield(field) || !(field->state(3) & kState3UserDefined))
    return false;
  // A destruct method may have removed it already.
  if (!retirefield(field)) return true;
  delete field;
  updatescrollrange();
  return true;
}

bool tqfWrfmt::retirefield(tqfld* f) {
  const int32_t unique = f->uniqueid();
  const auto alive = [f, unique] { return tqfld::isValid(f) && f->uniqueid() == unique; };
  // Its container (a field holding it) hears first that it goes.
  if (tqfld* const holder = f->parent(); holder != this && tqfld::isValid(holder)) {
    tellcontainer(holder, kContainerChildGoes, reinterpret_cast<unsigned long>(f), 0);
    if (!alive()) return false;
  }
  // Then the destruct messages, through the instance that runs its methods.
  if (appinst* const inst = getwinst(); appinst::isvalid(inst)) {
    instDestroyNotify watch(inst);
    sendconstruct(inst, watch, f, 1);
  }
  return alive();
}

bool tqfWrfmt::getEventHandler(int32_t code, tqfld* field, superinst*& inst, fmtref& cls, short& fieldNumber,
                               short& group, short& method, short& kind, short& stage) {
  fieldNumber = 0;
  if (stage >= kLastStage) return false;
  appinst* own = getwinst();
  if (!appinst::isvalid(own) || field == nullptr) {
    stage = kLastStage;
    return false;
  }
  seqpt where;
  auto* subwindow = dynamic_cast<tqfSubwindow*>(this);
  for (;;) {
    switch (stage) {
      case kStageStart:
        if (field != this) {
          stage = kStageContainer;
          if (findmethod(own, field->udnumber(), kEventMethod, code, false, where)) {
            report(where, kEventMethod, field->udnumber(), inst, cls, fieldNumber, group, method, kind);
            return true;
          }
          break;
        }
        // A subwindow itself: its class's event method, then the window's
        // handlers for the field it is in the window.
        if (subwindow) {
          stage = kStageOuter;
          if (findmethod(own, 0, kEventMethod, code, true, where)) {
            report(where, kEventMethod, 0, inst, cls, fieldNumber, group, method, kind);
            return true;
          }
          break;
        }
        // The window itself: its event method takes the events its event
        // lines name. A window without one sends them to its control
        // method when its library says so.
        stage = kStageTask;
        // One a command set stands in place of the class's.
        if (auto* open = dynamic_cast<tqfWndopen*>(this); open && open->geteventmethod().app != nullptr) {
          const seqpt& set = open->geteventmethod();
          set255 codes;
          set.getfccodeset(codes, 1);
          if (code < 0 || code > 255 || !(codes & static_cast<short>(code))) break;
          where = set;
          if (where.level == nullptr) where.level = own;
          report(where, kEventMethod, 0, inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        if (findmethod(own, 0, kEventMethod, code, false, where)) {
          if (!findmethod(own, 0, kEventMethod, code, true, where)) break;
          report(where, kEventMethod, 0, inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        if (windoweventstocontrol(mRef.app) && findmethod(own, 0, kControlMethod, code, true, where)) {
          report(where, kControlMethod, 0, inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        break;
      case kStageContainer: {
        // A field of a subwindow goes on to the subwindow class's control
        // method and no further: the window's and the task's are not its.
        stage = subwindow ? kStageSubwindow : kStageWindow;
        tqfld* container = field->parent();
        if (container && container != this) {
          const short n = container->udnumber();
          if (findmethod(own, n, kControlMethod, code, false, where)) {
            report(where, kControlMethod, n, inst, cls, fieldNumber, group, method, kind);
            return true;
          }
        }
        break;
      }
      case kStageSubwindow:
        stage = kLastStage;
        if (findmethod(own, 0, kControlMethod, code, true, where)) {
          report(where, kControlMethod, 0, inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        return false;
      case kStageOuter: {
        // The field directly in the open window that holds this subwindow,
        // asked as a field of the window's class.
        stage = kStageWindow;
        tqfWndopen* open = subwindow ? subwindow->openwindow() : nullptr;
        tqfld* outer = this;
        while (open != nullptr && outer != nullptr && outer->parent() != open) outer = outer->parent();
        if (open == nullptr || outer == nullptr) break;
        const short n = outer->udnumber();
        if (findmethod(open->getwinst(), n, kEventMethod, code, false, where)) {
          report(where, kEventMethod, n, inst, cls, fieldNumber, group, method, kind);
          return true;
        }
        break;
      }
      case kStageWindow:
      case kStageTask: {
        // The open window's control method (for a subwindow itself, the one
        // of the window it sits in).
        tqfWndopen* open = subwindow ? subwindow->openwindow() : nullptr;
        appinst* window = subwindow ? (open != nullptr ? open->getwinst() : nullptr) : own;
        if (!windowortask(window, own, code, stage, where)) return false;
        report(where, kControlMethod, 0, inst, cls, fieldNumber, group, method, kind);
        return true;
      }
      default:
        stage = kLastStage;
        return false;
    }
  }
}

// ---------------------------------------------------------------- the services

namespace {

// The window-format field whose field field is: for a subwindow, the one
// it sits in.
tqfWrfmt* formatof(tqfld* field) {
  if (field == nullptr) return nullptr;
  if (dynamic_cast<tqfWrfmt*>(field) != nullptr && field->parent() != nullptr) field = field->parent();
  return dynamic_cast<tqfWrfmt*>(field->getWrfmtField());
}

// The toolbar's group of tools field is or is a field of (a window field
// of its own kind, not a window format), found by its kind; null when
// none.
tqfToolGroup* toolgroupof(tqfld* field) {
  tqwfld* const top = tqfld::isValid(field) ? field->getWrfmtField() : nullptr;
  return top != nullptr && top->kind() == tqfToolGroup::kKind ? dynamic_cast<tqfToolGroup*>(top) : nullptr;
}

// The events of fields of window formats, and their default actions, for
// the enter-data wait; the events of instances as the instance layer
// answers them.
class fieldedwcanswers : public instedwcservice {
 public:
  tqfld* userfield(tqfld* field) override {
    if (!tqfld::isValid(field)) return nullptr;
    tqfld* ud = field->getUdField();
    return ud ? ud : field;
  }
  int32_t fieldident(tqfld* field) override { return tqfld::isValid(field) ? field->uniqueid() : 0; }
  void mouseover(const locptype& loc, short what, const fldval* given, fldval& result) override {
    // An item names the field asked of (an item of no field: the field
    // under the mouse); 0 asks of no field.
    tqfld* field = nullptr;
    uchar nofield = 0;
    if (given != nullptr) {
      fldval v(*given);
      if (v.gettype() == kItemref) {
        field = tqfWrfmt::getNotationField(v.getitemref(0, 1));
      } else {
        nofield = v.getlong() == 0 ? 1 : 0;
      }
    }
    FLDevalMouseOver(loc, what, nofield, field, result, nullptr, 1);
  }
  bool fieldvalid(tqfld* field, int32_t ident) override {
    return tqfld::isValid(field) && field->uniqueid() == ident &&
           (formatof(field) != nullptr || toolgroupof(field) != nullptr);
  }
  bool fieldhandler(tqfld* field, int32_t code, edwchandler& out, short& message, short& state) override {
    superinst* level = nullptr;
    fmtref cls;
    short number = 0, group = 0, method = 0, kind = 0;
    const auto handled = [&](bool found) {
      if (!found) return false;
      out.level = level;
      out.cls = cls;
      out.field = number;
      out.group = group;
      out.method = method;
      message = kind;
      return true;
    };
    // A tool group and its fields go by the group's walk.
    if (tqfToolGroup* const tools = toolgroupof(field))
      return handled(tqfWrfmt::toolgroupEventHandler(tools, code, field, level, cls, number, group, method, kind,
                                                     state));
    // A window format's own event (a subwindow's too) starts at itself:
    // its class's event method comes first.
    auto* w = dynamic_cast<tqfWrfmt*>(field);
    if (w == nullptr) w = formatof(field);
    if (w == nullptr) {
      state = tqcEdwc::kLastLevel;
      return false;
    }
    return handled(w->getEventHandler(code, field, level, cls, number, group, method, kind, state));
  }
  tqitemref* fieldnotation(tqfld* field, const locptype& loc, const qpoint* screen) override {
    // A tool group and its tools on a window's toolbar are named by the
    // window, on any other toolbar by the group.
    if (tqfToolGroup* tools = toolgroupof(field)) {
      auto* window = dynamic_cast<tqfWndopen*>(tools->getWndopenField(0));
      const bool own = window != nullptr && tools->parent() == window->gettoolbarfield();
      return own ? window->makeNotation(loc, field, screen) : tools->makeNotation(loc, field, screen);
    }
    tqfWrfmt* w = formatof(field);
    return w ? w->makeNotation(loc, field, screen) : nullptr;
  }
  tqitemref* currentfieldnotation(const locptype& loc) override {
    tqfld* const field = tqfld::smCurField;
    if (!tqfld::isValid(field)) return nullptr;
    // A tool of a toolbar that no window holds is named by its group.
    tqfToolGroup* const tools = toolgroupof(field);
    tqfWrfmt* w = tools != nullptr ? dynamic_cast<tqfWrfmt*>(tools->getWndopenField(0)) : formatof(field);
    if (w == nullptr && tools == nullptr) w = dynamic_cast<tqfWrfmt*>(field);
    if (w == nullptr) return tools != nullptr ? tools->makeNotation(loc, field) : nullptr;
    return w->makeNotation(loc, field, true, true);
  }
  // The field framework takes the event (with no field framework yet, it
  // reaches no field: the framework's own answer says so).
  void fieldevent(tqfld* field, int32_t code) override {
    tqcFld event(code, field, nullptr, 0);
    (void)fieldevents().send(event);
  }
  // Only old-style handling gives the variables a copy of their event.
  void waitover(edvarstype& vars) override {
    if (vars.command() != nullptr) FLDqueueoldedwc(vars);
  }
  // The delayed OK (24) or Cancel (25) ends the enter-data wait.
  void edatatest(tqcmd* edata, uchar flag) override {
    if (tqcEdmode* wait = tqcEdmode::of(edata)) wait->testedwc(flag, 0);
  }
  void closewindow(tqfld* field, uchar flag) override {
    if (!tqfld::isValid(field)) return;
    if (tqwfld* w = field->getWrfmtField()) w->wClose(0, flag);
  }
};

// The current field for the clipboard commands that name no field, and
// redrawing the fields that show a field or variable.
class fieldredraw : public clipfieldservice {
 public:
  bool hascurrent() override { return tqfld::smCurField != nullptr; }
  // An editable entry field cuts, copies, pastes and clears its own
  // selection; any other current field gives its data.
  bool takesentry() override {
    auto* edit = dynamic_cast<tqfEdit*>(tqfld::smCurField);
    return edit != nullptr && edit->editable();
  }
  void sendevent(short code) override { (void)doEditEvent(code, nullptr); }
  void datareference(fldfnxn& ref) override {
    if (tqfld::smCurField == nullptr || !tqfld::smCurField->udGetFnXn(ref)) ref.set1(qnil);
  }
  void redraw(fldfnxn& ref, uchar allwindows) override {
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
      auto* format = tqwnd::isValid(w) ? dynamic_cast<tqfWrfmt*>(w->wfld) : nullptr;
      if (format == nullptr || w->gnum != kWindowInstanceKind) continue;
      redrawin(format, ref);
      if (!allwindows) return;
    }
  }
  static constexpr int32_t kWindowInstanceKind = 700;

 private:
  // Every field of a window format that shows ref, those of its
  // containers (a complex grid's among them) and of its subwindows too: a
  // field passed over would go on showing the old value.
  static void redrawin(tqfWrfmt* format, fldfnxn& ref) {
    for (tqfld* f = nullptr; format->belowChild(f, 1, 1);) {
      fldfnxn shown;
      if (f->udGetFnXn(shown) && shown.equal(ref, 1)) f->udSetData(1);
    }
  }
};

// The old-style handling of the events of window instances (those of a
// class); the completion is acted on when the variables were filled.
bool oldedwcofwindow(tqfld* field, const tqcFld& event, edvarstype& vars) {
  auto* const wf = dynamic_cast<tqfWrfmt*>(field->getWrfmtField());
  if (wf == nullptr || wf->getwinst() == nullptr) return false;
  uchar handled = 0;
  return wf->oldedwc(field, event, vars, handled);
}

const bool gInstalled = [] {
  static fieldedwcanswers events;
  FLDsetoldedwc(&oldedwcofwindow);
  static fieldredraw redraw;
  setedwcservice(&events);
  setclipfieldservice(&redraw);
  return true;
}();

}  // namespace

namespace {

// The field directly below a window-format field on the way up from field
// (field itself when its parent is one); its window goes to wf. Null when
// no window-format field lies above it.
tqfld* belowformat(tqfld* field, tqfWrfmt*& wf) {
  wf = nullptr;
  for (tqfld* step = field; step != nullptr; step = step->parent())
    if (auto* const up = dynamic_cast<tqfWrfmt*>(step->parent())) {
      wf = up;
      return step;
    }
  return nullptr;
}

// Old-style event types and codes, and the field types of lists.
constexpr int32_t kOldTypeFirstField = 1, kOldTypeLastField = 7, kOldTypeWindow = 10;
constexpr int32_t kOldTypeSent = 8, kOldTypeTop = 11, kOldTypeNotTop = 12;
constexpr int32_t kOldTypeDouble = 5, kOldCodeDouble = 6, kReturnCharacter = 28;
constexpr short kTypeList = 5, kTypeIconArray = 25, kTypeHeadedList = 30;
constexpr int32_t kOldCodeMenu = 11000;

// A sent event (8): the data its carried command names gives the name
// text; while the window (open) is on top, the number is the given field's.
void sentevent(const tqcFld& event, tqfld* field, tqfWndopen* open, int32_t& n, str255& text) {
  const auto* const carry = dynamic_cast<const tqcFldCarry*>(&event);
  const tqcmd* const carried = carry != nullptr ? carry->getCmd() : nullptr;
  if (carried == nullptr || carried->kind != kCmdSent) return;
  fldfnxn name;
  static_cast<const tqcSent*>(carried)->getfnxn(name);
  if (field != nullptr && open != nullptr && open == tqfWndopen::udtop(nullptr, 0, 0)) n = field->udnumber();
  dmcGetname(name, 0, text);
}

// The open window an event concerns: its field's, else the handling one;
// null when that is no live open window.
tqfWndopen* eventwindow(const tqcFld& event, tqfWrfmt* handling) {
  tqfld* at = livefieldof(event) ? event.field : handling;
  for (; at != nullptr; at = at->parent())
    if (auto* const open = dynamic_cast<tqfWndopen*>(at)) return open->kind() == tqfWndopen::kKind ? open : nullptr;
  return nullptr;
}

}  // namespace

bool tqfWrfmt::getparmval(tqitemref* item, short n, valpasstype& vp, fldfnxn& name) {
  for (tqwfld* w = this; item != nullptr && w != nullptr;) {
    locptype loc;
    if (w->getLocp(loc, 1) && item->getparmval(n, vp, loc, name) == 0 && !name.isempty1()) return true;
    tqfld* const above = w->parent();
    w = above != nullptr ? above->getWrfmtField() : nullptr;
  }
  name = fldfnxn();
  return false;
}

tqfld* tqfWrfmt::getNotationField(tqitemref* item) {
  if (tqfWndopen* window = tqiWndopen::windowof(item)) return window;
  auto* const field = dynamic_cast<tqiWndopenobj*>(item);
  return field != nullptr ? field->getfld() : nullptr;
}

namespace {
// Whether a field takes being made current is asked as for event 114; the
// event that makes it current carries 3 (its method may run).
constexpr int32_t kSetCurrentByItem = 3;
}  // namespace

bool tqfWrfmt::makecurrent(tqitemref* item) {
  tqfld* field = getNotationField(item);
  if (!tqfld::isValid(field) || gstack == nullptr) return false;
  if (!field->needsCurfld(kEvMakeCurrent)) field = field->needsTab(1, 0, 0);
  if (field == nullptr) return false;
  gstack->push(new tqcFld(kFevSetCurrent, field, nullptr, kSetCurrentByItem));
  return true;
}

tqfWrfmt* tqfWrfmt::formatofinst(appinst* inst) {
  if (auto* const sub = dynamic_cast<subwininst*>(inst)) return sub->field();
  if (auto* const win = dynamic_cast<wndinst*>(inst)) return win->getwindow();
  return nullptr;
}

tqfWrfmt* tqfWrfmt::getcurwrfmt(const locptype& loc) {
  tqfWrfmt* const current = formatofinst(loc.getinst());
  return current != nullptr ? current : tqfWndopen::udtop(loc.seqn, 0, 0);
}

int32_t tqfWrfmt::getedwcfldno(const locptype& loc, int32_t number, tqfWrfmt* wf) {
  tqfWrfmt* const current = getcurwrfmt(loc);
  if (wf == current) return number;
  if (!tqfld::isValid(wf)) return 0;
  for (tqfld* step = wf; step->parent() != nullptr; step = step->parent())
    if (step->parent() == current) return step->udnumber();
  return 0;
}

bool tqfWrfmt::oldedwc(tqfld* field, const tqcFld& event, edvarstype& vars, uchar& handled) {
  int32_t t = 0, c = 0, n = 0;
  qkey key;
  handled = 0;
  if (!isoldedwc(event, field, t, c, n, key)) return false;
  // 1. The enter-data mode of the open window (around a subwindow, the
  // open window that holds it).
  auto* const open = dynamic_cast<tqfWndopen*>(getWndopenField(0));
  const int32_t m = open != nullptr ? std::max<int32_t>(open->getedmode(), 0) : 0;
  // 2. By event type: accepted, ends the wait, field known.
  bool accepts = false, ends = true, known = false;
  str255 text;
  if (t >= kOldTypeFirstField && t <= kOldTypeLastField) {
    if (field != nullptr && n > 0) {
      short f = 0;
      if (!tqfld::convQftToType(field->kind(), f)) f = 0;
      if (t == 6 || t == 7) {
        accepts = m == 1 && !(f >= 1 && f <= 4);
      } else if (field->isActive() && !field->isReadOnly()) {
        accepts = m != 2;
        // Return on a line of a list counts as its double-click.
        // (the application's enter-data option).
        if ((f == kTypeList || f == kTypeIconArray || f == kTypeHeadedList) && t == kOldTypeDouble &&
            key.character == kReturnCharacter && appedwcoption())
          c = kOldCodeDouble;
      }
      known = true;
    }
    ends = m != 2 || accepts;
    handled = 1;
  } else if (t == kOldTypeSent || t == kOldTypeTop || t == kOldTypeNotTop) {
    if (t == kOldTypeSent) sentevent(event, field, open, n, text);
    handled = 1;
  } else if (t == kOldTypeWindow && event.kind == kCmdFld) {
    // An event of a window: the top window of its class takes it; a window
    // already in front as a runtime window or palette refuses it.
    tqfWndopen* const window = eventwindow(event, this);
    if (window == nullptr) {
      accepts = ends = false;
    } else {
      tqfWndopen* const first = tqfWndopen::udfind(window->getfref(), 0);
      if (first != nullptr && first != this) return first->oldedwc(field, event, vars, handled);
      tqwnd* const w = window->getwnd();
      const bool front = w != nullptr && ((w == tqwnd::topDocumentWindow() && w->isRuntimeWindow()) ||
                                          (w == tqwnd::topPaletteWindow() && w->isRuntimePalette()));
      accepts = ends = !front;
      if (appinst* const inst = window->getwinst(); appinst::isvalid(inst)) inst->getname(text);
      handled = 1;
    }
  }
  // 3. By event code.
  bool useCurrent = false;
  switch (c) {
    case 15:
      handled = 1;
      [[fallthrough]];
    case 35:
      ends = accepts = true;
      break;
    case 28:
    case 29:
      vars.key = event.key;
      setedvars(vars, t, c, this, static_cast<short>(n), text, field, &event, false, known, false);
      return true;
    case 6:
    case 7:
    case 9:
    case 10:
    case 14:
    case 33:
    case 34:
      handled = 1;
      ends = true;
      break;
    default:
      if ((c >= 16 && c <= 27) || (c >= 30 && c <= 32)) {
        ends = accepts = useCurrent = true;
      } else if (c >= kOldCodeMenu) {
        handled = 1;
        ends = true;
      }
      break;
  }
  // 4. Inside a complex grid.
  const bool inGrid = accepts && field != nullptr && field->parent() != nullptr &&
                      field->parent()->kind() == kFLDcomplexGridKind;
  if (!accepts && !ends) return false;
  // 5. The variables.
  vars.key = key;
  setedvars(vars, t, c, this, static_cast<short>(n), text, field, &event, useCurrent, known, inGrid);
  return true;
}

int32_t tqfWrfmt::numfromfld(tqfld* field, tqfWrfmt*& wf) {
  wf = nullptr;
  if (field == nullptr) return 0;
  for (tqfld* up = field->parent(); up != nullptr && wf == nullptr; up = up->parent())
    wf = dynamic_cast<tqfWrfmt*>(up);
  return wf != nullptr ? field->udnumber() : field->fieldnumber();
}

void tqfWrfmt::setedvars(edvarstype& vars, int32_t type, int32_t code, tqfWrfmt* wf, short number,
                         const strxxx& text, tqfld* field, const tqcmd* cmd, bool useCurrent, bool withName,
                         bool inGrid) {
  vars.fieldno = vars.secondfieldno = number;
  vars.wrfmt = vars.secondwrfmt = wf;
  if (useCurrent) {
    if (tqfld* const cur = tqfld::isValid(tqfld::smCurField) ? tqfld::smCurField : nullptr) {
      tqfWrfmt* curwf = nullptr;
      const int32_t number = numfromfld(cur, curwf);
      if (curwf != nullptr) {
        vars.fieldno = static_cast<short>(number);
        vars.wrfmt = curwf;
      }
    }
    const tqcFld* const ev = dynamic_cast<const tqcFld*>(cmd);
    tqfWrfmt* ownwf = nullptr;
    if (tqfld* const own = ev != nullptr && tqfld::isValid(ev->field) ? belowformat(ev->field, ownwf) : nullptr) {
      vars.secondfieldno = own->udnumber();
      vars.secondwrfmt = ownwf;
    }
    withName = true;
  }
  vars.text = text;
  if (field != nullptr && field->udGetFnXn(vars.fieldref) && withName) dmcGetname(vars.fieldref, 0, vars.text);
  vars.evkind = type;
  vars.evcode = code;
  vars.target = wf;
  vars.flag = inGrid ? 1 : 0;
  vars.setcommand(cmd != nullptr ? cmd->dup() : nullptr);
  vars.setedvars();
}
