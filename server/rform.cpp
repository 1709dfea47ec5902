// Remote form instances: opening one for a remote task, its events, client
// method calls and method errors, and its instance variables as the web
// client receives and sends them; the lookup and the walk of the open ones.

#include "server/rform.h"

#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/edwc.h"
#include "engine/tstack.h"
#include "server/rtask.h"
#include "server/webtext.h"

namespace {

constexpr int32_t kTargetClass = 0;
constexpr int32_t kTargetForm = 77;
constexpr int32_t kTargetTask = 79;
constexpr int32_t kTargetField = 89;
constexpr int32_t kMaxCallParameters = 998;
constexpr int32_t kEventNamed = 99;

fldval cell(lsttype* l, int32_t line, short col) {
  fldval v;
  if (l && line >= 1 && line <= l->linecnt() && col >= 1 && col <= l->colcnt()) l->getcval(line, col, 127, 255, v);
  return v;
}

// Runs a method of level's instance by name with an array of values.
bool callbyname(superinst* level, short field, fldval& name, std::vector<fldval>& parms, fldval& result) {
  std::vector<fldval*> array;
  array.reserve(parms.size());
  for (fldval& p : parms) array.push_back(&p);
  const int32_t n = static_cast<int32_t>(array.size());
  return level->customattrib(nullptr, field, &name, 0, nullptr, n ? reinterpret_cast<uchar*>(array.data()) : nullptr,
                             n ? -n : 0, &result);
}

}  // namespace

rforminst::rforminst(const fmtref& cls, rtaskinst* t)
    : appinst(cls, nullptr, nullptr, kInstRemoteForm, t), task(t), taskident(t ? t->ident() : 0) {
  if (cls.app) cls.app->getname(cls.cls, classname);
}

rforminst::~rforminst() {
  if (superinst::isvalid(task, taskident)) {
    task->removeFormFromArray(formident);
    if (task->currentForm == this) task->currentForm = nullptr;
    if (task->eventForm == this) task->eventForm = nullptr;
  }
}

int16_t rforminst::open(rtaskinst* task, const fmtref& cls, fldval* paramRow, rforminst*& out) {
  out = nullptr;
  auto* form = new rforminst(cls, task);
  const int32_t ident = form->ident();
  if (!task->addFormToArray(form)) {
    form->forceclose(0);
    return kErrFormsFull;
  }
  fldval result;
  fldval* parms[1] = {paramRow};
  form->construct(task->getloc(), paramRow ? reinterpret_cast<uchar*>(parms) : nullptr, paramRow ? -1 : 0, result, 1);
  if (!appinst::isvalid(form, ident, 1, 0)) return kErrFormNotOpened;
  out = form;
  return 0;
}

void rforminst::getname(strxxx& name) { appinst::getname(name); }

bool rforminst::close(uchar destruct, uchar ask, uchar spare) { return appinst::close(destruct, ask, spare); }

// ---------------------------------------------------------------- events

bool rforminst::sendEvent(int32_t code, short field, int32_t flags) {
  auto* ev = new tqcEdwc(code, this, field, nullptr, flags);
  uchar contained = 0;
  int32_t errcode = 0;
  str255 errtext;
  const bool passed = ev->execute(contained, errcode, errtext) != 0;
  if (!contained) delete ev;
  if (errcode != 0) {
    if (errtext.empty()) errortext(errcode, errtext);
    rtaskinst::setRemoteError(errtext);
  }
  return passed;
}

bool rforminst::sendCustomEvent(int32_t code, const std::string& name, lsttype* params, short field, int32_t flags) {
  str255 text;
  webtext::toplatform(name, text);
  auto* ev = new tqcEdwc(code, this, field, code == kEventNamed ? &text : nullptr, flags);
  // The event's parameters travel by their number (a name that is a
  // number); others are not known to the event.
  for (int32_t line = 1; params && line <= params->linecnt(); ++line) {
    fldval n = cell(params, line, 1);
    fldval v = cell(params, line, 2);
    const int32_t number = n.getlong();
    if (number >= 1 && number < tqcEdwc::kMaxParms) ev->addParameter(static_cast<short>(number), v, 1);
  }
  uchar contained = 0;
  int32_t errcode = 0;
  str255 errtext;
  const bool passed = ev->execute(contained, errcode, errtext) != 0;
  if (!contained) delete ev;
  if (errcode != 0) {
    if (errtext.empty()) errortext(errcode, errtext);
    rtaskinst::setRemoteError(errtext);
  }
  return passed;
}

bool rforminst::sendMethod(lsttype* call, short field, lsttype* returned) {
  if (!call || call->linecnt() < 1) return false;
  const int32_t target = cell(call, 1, 1).getlong();
  fldval method = cell(call, 1, 2);
  const int32_t up = cell(call, 1, 4).getlong();
  const int32_t count = call->linecnt() - 1;
  if (count > kMaxCallParameters) return false;
  std::vector<fldval> parms(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) parms[static_cast<size_t>(i)] = cell(call, i + 2, 1);
  for (fldval& p : parms) p.makemine1();
  superinst* level = getsuperinst(static_cast<short>(up < 0 ? 0 : up));
  if (!level) return false;
  superinst* who = level;
  short onfield = 0;
  switch (target) {
    case kTargetClass:
    case kTargetForm:
      break;
    case kTargetTask:
      who = superinst::isvalid(task, taskident) ? task : nullptr;
      break;
    case kTargetField:
      if (field == 0) return false;
      onfield = field;
      break;
    default:
      return false;
  }
  if (!who) return false;
  fldval result;
  const int32_t ident = this->ident();
  if (!callbyname(who, onfield, method, parms, result)) return false;
  if (returned && appinst::isvalid(this, ident, 1, 0)) {
    int32_t line = 0;
    returned->insline(line);
    if (returned->colcnt() < 1) {
      finfotype t;
      t.type = result.gettype();
      returned->addcol(1, t, nullptr);
    }
    returned->putcval(line, 1, result);
  }
  return true;
}

void rforminst::showError(int32_t error, fldval& first, fldval& second) {
  fldval name;
  name.setchar(str255("$clienterror", kCsetNative), 0);
  std::vector<fldval> parms(3);
  parms[0].setlong(error);
  parms[1] = first;
  parms[2] = second;
  for (fldval& p : parms) p.makemine1();
  fldval result;
  quietcustomscope quiet;
  callbyname(this, 0, name, parms, result);
}

// ---------------------------------------------------------------- variables

void rforminst::getInstVarsData(handle& data) {
  data.alloc(0);
  for (superinst* level = this; level; level = level->getnext())
    if (crbtype* row = level->getivars()) crbtype::concatdata(data, row);
}

lsttype* rforminst::getInstVars() {
  qlist l;
  l.clear(listVariable);
  const ffttype types[] = {kCharacter, kInteger, kInteger, kInteger, kInteger, kInteger};
  for (short c = 1; c <= 6; ++c) {
    finfotype t;
    t.type = types[c - 1];
    t.length = c == 1 ? 255 : 0;
    l.addcol(c, t, nullptr);
  }
  short levelno = 0;
  for (superinst* level = this; level; level = level->getnext(), ++levelno) {
    rdeftype* def = nullptr;
    if (!level->getffmt(126, def) || !def) continue;
    for (short v = 1; v <= def->fldcnt(); ++v) {
      const int32_t line = l.insline(0, nullptr, 0);
      if (line <= 0) break;
      fldval x;
      x.setlong(levelno);
      l.putcval(line, 2, x);
      x.setlong(v);
      l.putcval(line, 6, x);
      if (def->isempty(v)) continue;
      str255 name;
      def->getname(v, name);
      finfotype info;
      def->getfinfo(v, info);
      x.setchar(name, 0);
      l.putcval(line, 1, x);
      x.setlong(info.type);
      l.putcval(line, 3, x);
      x.setlong(info.subtype);
      l.putcval(line, 4, x);
      x.setlong(info.length);
      l.putcval(line, 5, x);
    }
  }
  return l.getlist();
}

int32_t rforminst::getInstVarsCnt() {
  int32_t n = 0;
  for (superinst* level = this; level; level = level->getnext()) {
    rdeftype* def = nullptr;
    if (level->getffmt(126, def) && def) n += def->fldcnt();
  }
  return n;
}

void rforminst::setInstVarsData(const uchar* data, int32_t length) {
  crbtype* row = getivars();
  if (!row || !data || length <= 0) return;
  row->setrec(data, length, 0);
  row->recset(1);
}

namespace {
// The level and variable of a form-wide number; false past the last level.
bool locate(superinst* top, int32_t number, superinst*& level, short& variable) {
  for (superinst* at = top; at; at = at->getnext()) {
    rdeftype* def = nullptr;
    const int32_t n = at->getffmt(126, def) && def ? def->fldcnt() : 0;
    if (number <= n) {
      level = at;
      variable = static_cast<short>(number);
      return number >= 1;
    }
    number -= n;
  }
  return false;
}
}  // namespace

bool rforminst::setInstVar(int32_t id, fldval& value) {
  superinst* level = nullptr;
  short variable = 0;
  const int32_t column = (id >> 16) & 0xFFFF;
  if (!locate(this, id & 0xFFFF, level, variable)) return false;
  crbtype* row = level->getivars();
  if (!row) return false;
  if (column == 0) {
    fldval copy = value;
    copy.makemine1();
    row->putfval(variable, copy);
    return true;
  }
  fldval* slot = nullptr;
  row->getfvalp(variable, slot, 1);
  lsttype* list = slot ? slot->getlist(0, 1, 0) : nullptr;
  if (!list || column > list->colcnt()) return false;
  const int32_t line = list->isrow() ? 1 : list->curline();
  if (line < 1 || line > list->linecnt()) return false;
  fldval copy = value;
  copy.makemine1();
  list->putcval(line, static_cast<short>(column), copy);
  return true;
}

bool rforminst::setInstVarLine(int32_t kind, int32_t id, int32_t line, fldval* selection) {
  superinst* level = nullptr;
  short variable = 0;
  if (!locate(this, id & 0xFFFF, level, variable)) return false;
  crbtype* row = level->getivars();
  if (!row) return false;
  fldval* slot = nullptr;
  row->getfvalp(variable, slot, 1);
  lsttype* list = slot ? slot->getlist(0, 1, 0) : nullptr;
  if (!list) return false;
  if (kind == kParmVarSingleLine) list->selline(list->isrow() ? 1 : list->curline(), 0, 0);
  if (line >= 0 && line <= list->linecnt()) list->setcurline(line);
  if (kind == kParmVarSingleLine && line >= 1 && line <= list->linecnt()) list->selline(line, 1, 0);
  if (kind == kParmVarSelection && selection) list->setselectionstate(*selection);
  return true;
}

// ---------------------------------------------------------------- lookup

appinst* rforminst::find(const locptype& loc, const strxxx& name, uchar byNotation) {
  return appinst::find(kInstRemoteForm, loc, name, byNotation);
}

bool rforminst::next(appinst*& cursor) { return appinst::next(cursor, kInstRemoteForm, 0); }
