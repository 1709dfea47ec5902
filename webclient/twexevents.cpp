// What the forms send: events of their objects with the variables the user
// changed, method calls of the form, and requests for other forms; an
// event while a reply is awaited waits in the queue and goes after it.

#include <memory>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "webclient/twexcache.h"
#include "webclient/twexexec.h"
#include "webclient/twexform.h"
#include "webclient/twexinst.h"

namespace {
// The name of a form's progress object.
constexpr const char kProgressObjectName[] = "_progressbar_";
// The event number under which a named event (a web component's) is
// offered to the client's handlers, its name beside it.
constexpr int32_t kEvNamed = 99;
}  // namespace

bool tTWEXinst::queueEvent(tTWEXobj* obj, int32_t eventCode) {
  return obj && queueEvent(obj->form, obj->number, eventCode);
}

bool tTWEXinst::queueEvent(tTWEXform* form, int32_t object, int32_t eventCode, const std::string& name,
                           std::shared_ptr<lsttype> params) {
  criticalRegionClass region;
  if (!form || !isOpen(form) || (object != 0 && !form->findObject(object))) return false;
  mQueue.push_back({form->formNumber(), object, eventCode, name, std::move(params), false});
  return execQueuedEvent(false);
}

bool tTWEXinst::execQueuedEvent(bool force) {
  // The first event waits while client methods run (unless forced), while
  // a reply is awaited and while its form is not yet ready.
  if (mQueue.empty() || (!force && mExec && mExec->hasMethods()) || waiting()) return false;
  tTWEXform* form = findForm(mQueue.front().form);
  if (form && !form->ready) return false;
  const queued q = mQueue.front();
  mQueue.erase(mQueue.begin());
  return form && execEvent(form, q.object, q.code, q.name, q.params, q.clientTried);
}

bool tTWEXinst::execEvent(tTWEXform* form, int32_t object, int32_t eventCode, const std::string& name,
                          std::shared_ptr<lsttype> params, bool clientTried) {
  criticalRegionClass region;
  if (!form || !isOpen(form) || (object != 0 && !form->findObject(object))) return false;
  // A handler the client has runs here, and nothing goes to the server: a
  // named event is offered as the event of names.
  if (!clientTried && mExec && form->methodCount() > 0) {
    bool discarded = false;
    if (mExec->startEvent(form, object ? form->findObject(object) : nullptr, name.empty() ? eventCode : kEvNamed,
                          name.empty() ? nullptr : &name, params.get(), discarded)) {
      ++mClientEvents;
      return true;
    }
  }
  if (waiting()) {
    // Back at the front, the client's handlers asked already.
    mQueue.insert(mQueue.begin(), {form->formNumber(), object, eventCode, name, std::move(params), true});
    return false;
  }
  int32_t r = 0;
  std::unique_ptr<lsttype> list = eventList(form, object, r);
  if (name.empty()) wire::setlong(list.get(), r, 4, eventCode);
  else wire::settext(list.get(), r, 4, name);
  putEventParams(list.get(), r, params.get());
  return send(eTWEXmessEvent, list.get()) == 0;
}

// The parameter rows (name and value) of an event into column 5 of its
// row; the row takes a copy, so that a queued event keeps its own.
void tTWEXinst::putEventParams(lsttype* list, int32_t row, lsttype* params) {
  if (!params) return;
  std::unique_ptr<lsttype> copy(wire::newlist(2));
  for (int32_t line = 1; line <= params->linecnt(); ++line) {
    const int32_t p = wire::addrow(copy.get(), 0);
    fldval n = wire::get(params, line, 1), v = wire::get(params, line, 2);
    n.makemine1();
    v.makemine1();
    wire::set(copy.get(), p, 1, n);
    wire::set(copy.get(), p, 2, v);
  }
  wire::setlist(list, row, 5, copy.release());
}

std::unique_ptr<lsttype> tTWEXinst::eventList(tTWEXform* form, int32_t object, int32_t& row) {
  std::unique_ptr<lsttype> list = createParamsList(true, false);
  wire::setlong(list.get(), 1, 4, form->formNumber());
  form->addAlteredIvars(list.get());
  row = wire::addrow(list.get(), eTWEXparamEvent);
  wire::setlong(list.get(), row, 2, form->formNumber());
  wire::setlong(list.get(), row, 3, object);
  wire::setlong(list.get(), row, 6, 0);
  return list;
}

void tTWEXinst::runQueuedEvents() {
  // One at a time, until the first waits.
  while (!mQueue.empty() && !waiting()) {
    const size_t before = mQueue.size();
    execQueuedEvent(false);
    if (mQueue.size() >= before) break;
  }
}

bool tTWEXinst::sendMethod(tTWEXform* form, tTWEXobj* obj, const std::string& method, lsttype* params) {
  criticalRegionClass region;
  if (!form || !isOpen(form)) return false;
  std::unique_ptr<lsttype> list = createParamsList(true, false);
  wire::setlong(list.get(), 1, 4, form->formNumber());
  form->addAlteredIvars(list.get());
  lsttype* call = wire::newlist(4);
  constexpr int32_t kCallByName = 77;
  int32_t c = wire::addrow(call, kCallByName);
  wire::settext(call, c, 2, method);
  for (int32_t line = 1; params && line <= params->linecnt(); ++line) {
    c = wire::addrow(call, 0);
    fldval v = wire::get(params, line, 1);
    v.makemine1();
    wire::set(call, c, 1, v);
  }
  const int32_t r = wire::addrow(list.get(), eTWEXparamMethod);
  wire::setlong(list.get(), r, 2, form->formNumber());
  wire::setlong(list.get(), r, 3, obj ? obj->number : 0);
  wire::setlong(list.get(), r, 4, 1);
  wire::setlist(list.get(), r, 5, call);
  mMethodResult.clear();
  return send(eTWEXmessMethod, list.get()) == 0;
}

bool tTWEXinst::handleProgressField(bool show) {
  tTWEXform* form = currentForm();
  tTWEXobj* progress = nullptr;
  for (tTWEXobj* o = form ? form->nextChildAll(nullptr, nullptr, true) : nullptr; o && !progress;
       o = form->nextChildAll(nullptr, o, true))
    if (o->name == kProgressObjectName) progress = o;
  if (!progress) return false;
  progress->setVisible(show);
  return true;
}

void tTWEXinst::awaitClass() {
  if (!mExec) return;
  mExec->haltExecution();
  mClassAwaited = true;
}

void tTWEXinst::classArrived() {
  if (!mClassAwaited) return;
  mClassAwaited = false;
  if (!mExec) return;
  mExec->continueExecution();
  bool discarded = false;
  mExec->runMethods(discarded);
}

void tTWEXinst::openSubforms(const tTWEXform* form) {
  for (const tTWEXobj* o : form->subformsToOpen())
    mSubformQueue.emplace_back(o->asSubform()->subformClass, subformPlace{form->formNumber(), o->number});
}

void tTWEXinst::queueOpenForm(const std::string& className, subformPlace subform) {
  if (subform.field) mSubformQueue.emplace_back(className, subform);
  else mOpenQueue.push_back(className);
}

void tTWEXinst::popOpenForm() {
  if (!mSubformQueue.empty()) {
    const auto [name, place] = mSubformQueue.front();
    mSubformQueue.erase(mSubformQueue.begin());
    openForm(name, place);
  } else if (!mOpenQueue.empty()) {
    const std::string name = mOpenQueue.front();
    mOpenQueue.erase(mOpenQueue.begin());
    openForm(name);
  }
}

bool tTWEXinst::openForm(const std::string& className, subformPlace subform) {
  criticalRegionClass region;
  if (waiting()) {
    queueOpenForm(className, subform);
    return false;
  }
  std::unique_ptr<lsttype> list = createParamsList(false, true);
  // The connect list names the library and platform; the class is the new one.
  std::unique_ptr<lsttype> params(wire::newlist(2));
  bool named = false;
  for (int32_t line = 1; mConnectList && line <= mConnectList->linecnt(); ++line) {
    const int32_t p = wire::addrow(params.get(), 0);
    std::string name = wire::text(mConnectList.get(), line, 1);
    wire::settext(params.get(), p, 1, name);
    const bool isClass = name == "ZemraClass";
    named = named || isClass;
    wire::settext(params.get(), p, 2, isClass ? className : wire::text(mConnectList.get(), line, 2));
  }
  if (!named) {
    const int32_t p = wire::addrow(params.get(), 0);
    wire::settext(params.get(), p, 1, "ZemraClass");
    wire::settext(params.get(), p, 2, className);
  }
  {
    tTWEXcacheFile cache(*this);
    mPendingCacheId = tTWEXcacheFile::makeCacheID(params.get());
    cache.addCacheInformation(mPendingCacheId, list.get());
  }
  for (int32_t line = 1; line <= params->linecnt(); ++line) {
    const int32_t r = wire::addrow(list.get(), eTWEXparamConnect);
    wire::settext(list.get(), r, 2, wire::text(params.get(), line, 1));
    wire::settext(list.get(), r, 3, wire::text(params.get(), line, 2));
  }
  const int32_t r = wire::addrow(list.get(), eTWEXparamAlpha);
  wire::setlong(list.get(), r, 2, 1);
  if (subform.field) {
    // What was typed goes first: a class switched from may be kept.
    tTWEXform* holder = findForm(subform.form);
    if (holder) holder->addAlteredIvars(list.get());
    const int32_t at = wire::addrow(list.get(), eTWEXparamSubform);
    wire::setlong(list.get(), at, 2, subform.form);
    wire::setlong(list.get(), at, 3, subform.field);
    wire::setlong(list.get(), at, 4, subform.shown);
    // A kept class stays open on the server; any other is closed there.
    const tTWEXsubform* field = holder && holder->findObject(subform.field) ? holder->findObject(subform.field)->asSubform() : nullptr;
    wire::setlong(list.get(), at, 6, field && field->multipleClasses ? 1 : 0);
    // The parameters the class is constructed with (attribute 579).
    if (field && !field->subformParameters.isnull() && field->subformParameters.gettype() != fftNone) {
      fldval parameters(field->subformParameters);
      wire::set(list.get(), at, 5, parameters);
    }
  }
  return send(subform.field ? eTWEXmessOpenSubform : eTWEXmessOpenAnotherForm, list.get()) == 0;
}
