// The event methods of instances: the search for the method of a message
// along the levels that have methods for a field, the order in which an
// event tries an instance's handlers, and the join of that order to the
// enter-data wait command.

#include "library/instevents.h"

#include "core/util/sets.h"
#include "engine/method/instfmt.h"
#include "library/instance.h"
#include "library/instlib.h"
#include "library/tqiappinst.h"
#include "platform/errors.h"

namespace {

// The messages of event handlers: a field's (or the instance's) own event
// method, and the class's handler of its fields' events.
constexpr short kMsgEvent = 300;
constexpr short kMsgFieldEvents = 301;

}  // namespace

bool appinst::getEventMethod(short field, short attnum, seqpt& where, set255* codes) {
  return eventmethod(field, attnum, where, codes, nullptr);
}

bool appinst::getEventMethodAt(int32_t place, short field, short attnum, seqpt& where, set255* codes) {
  return eventmethod(field, attnum, where, codes, &place);
}

bool appinst::eventmethod(short field, short attnum, seqpt& where, set255* codes, const int32_t* place) {
  if (codes != nullptr) codes->zero(8);  // every word of a set255
  bool found = false;
  const instmethodvisit visit = [&](superinst* level, instfmt& view, short group, short m) {
    if (view.isseqnempty(group, m, 0)) return false;
    if (!found) {
      where = seqpt{};
      where.app = level->getfref().app;
      where.cls = level->getfref().cls;
      where.group = group;
      where.method = m;
      where.level = level;
      found = true;
      if (codes == nullptr) return true;
    }
    view.getfccodeset(group, m, *codes, false);
    return false;
  };
  if (place != nullptr) instvisitmethodsat(this, *place, field, attnum, visit);
  else instvisitmethods(this, field, attnum, visit);
  return found;
}

bool appinst::getEventHandler(int32_t, short field, superinst*& level, fmtref& cls, short& fieldOut, short& group,
                              short& method, short& attnum, short& state) {
  short searched = 0;
  short at = 0;
  switch (state) {
    case 0:
      state = field <= 0 ? tqcEdwc::kLastLevel : 1;
      searched = kMsgEvent;
      at = field > 0 ? field : 0;
      break;
    case 1:
      state = tqcEdwc::kLastLevel;
      if (field <= 0) return false;
      searched = kMsgFieldEvents;
      break;
    default:
      state = tqcEdwc::kLastLevel;
      return false;
  }
  seqpt where;
  if (!getEventMethod(at, searched, where, nullptr)) return false;
  level = where.level;
  cls = fmtref{where.app, where.cls};
  fieldOut = at;
  group = where.group;
  method = where.method;
  attnum = searched;
  return true;
}

bool instedwcservice::insthandler(appinst* inst, short objno, int32_t code, edwchandler& out, short& message,
                                  short& state) {
  if (!appinst::isvalid(inst)) {
    state = tqcEdwc::kLastLevel;
    return false;
  }
  superinst* level = nullptr;
  fmtref cls;
  short field = 0, group = 0, method = 0, attnum = 0;
  if (!inst->getEventHandler(code, objno, level, cls, field, group, method, attnum, state)) return false;
  out.level = level;
  out.cls = cls;
  out.field = field;
  out.group = group;
  out.method = method;
  message = attnum;
  return true;
}

tqitemref* instedwcservice::instnotation(appinst* inst, short objno, const locptype&) {
  if (!appinst::isvalid(inst)) return nullptr;
  return objno != 0 ? inst->getFieldNotation(objno) : tqiAppinst::make(inst);
}

namespace {

// The layer of fields installs a service derived from this one; whichever
// is loaded first, that one stays.
const bool gInstalled = [] {
  static instedwcservice service;
  if (edwcservice* before = setedwcservice(&service)) setedwcservice(before);
  return true;
}();

}  // namespace
