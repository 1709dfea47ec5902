// The remote task instance: its making and ending, closing with its
// connection and forms, the forms array, the connection text and token,
// the remote error of the running stack, finding and walking the remote
// tasks, and the services it installs when the program is loaded.

#include "server/rtask.h"

#include <sys/random.h>

#include <cstdio>

#include "core/data/crbtype.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/valpass.h"
#include "engine/tstack.h"
#include "server/formcache.h"
#include "server/rform.h"
#include "server/rtaskfmt.h"
#include "server/tqiremoteformopen.h"
#include "server/tqiremotetaskopen.h"

namespace {

// Characters of the connection text are moved up by this much, so that the
// text does not read as hexadecimal.
constexpr int kTextOffset = 0x11;
constexpr size_t kTextLength = 32;
constexpr size_t kMaxRemoteError = 255;
constexpr size_t kFormsGrowth = 16;
// With 256 slots at most, a slot number fits the low byte of a form's ident.
constexpr size_t kMostForms = 256;
constexpr int32_t kTicksPerMinute = 3600;

// The remote error of the method stack the calling thread runs (each
// method stack runs on a thread of its own).
thread_local std::string tRemoteError;

// getrandom may give fewer bytes than asked for, or fail when a signal interrupts it, so the rest
// is asked for again until all 8 are there.
uint64_t randombits() {
  uint64_t v = 0;
  size_t got = 0;
  auto* p = reinterpret_cast<uchar*>(&v);
  while (got < sizeof v) {
    const ssize_t n = ::getrandom(p + got, sizeof v - got, 0);
    if (n > 0) got += static_cast<size_t>(n);
  }
  return v;
}

void hex8(std::string& out, uint32_t v) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08X", v);
  out += buf;
}

}  // namespace

// ===================================================================== the instance

rtaskinst::rtaskinst(const fmtref& cls, strxxx* name, uchar ws) : taskinst(cls, name), webService(ws) {
  short err = 0;
  rtaskfmt fmt(cls, &err);
  if (!err) {
    // Minutes become ticks: a limit of 10 is kept as 36000. When the class cannot be read, the
    // limits and the way of sending keep their initial values.
    totalLimit = fmt.getHeadAttribLong(2) * kTicksPerMinute;
    idleLimit = fmt.getHeadAttribLong(3) * kTicksPerMinute;
    explicitSending = fmt.getHeadAttribLong(6) == 0 ? 1 : 0;
  }
  // The token the client names the connection by: never 0, never negative.
  do {
    mToken = static_cast<int32_t>(randombits() & 0x7FFFFFFF);
  } while (mToken == 0);
}

rtaskinst::~rtaskinst() {
  // destruct frees the connection as well; the -1 set after freeing keeps it from being given back
  // a second time.
  if (connection >= 0) connArrClass::freeConnection(connection, mToken);
  connection = -1;
  for (rforminst* f : forms)
    if (f) f->task = nullptr;
}

// An unforced close during a message is refused for now and noted in closeDeferred. The base class
// is asked first, so a refusal from there leaves no note.
bool rtaskinst::canclose(uchar ask, appinst* task, uchar force) {
  if (!taskinst::canclose(ask, task, force)) return false;
  if (inMessage && !force) {
    closeDeferred = 1;
    return false;
  }
  return true;
}

bool rtaskinst::close(uchar destruct, uchar ask, uchar spare) {
  // A deferred close returns true although the task still stands; a plain refusal returns false.
  if (!(getflags() & kClosing) && ask && !canclose(1, threadGMvars::current().curtask
                                                           ? threadGMvars::current().curtask->gettop()
                                                           : nullptr,
                                                   0))
    return closeDeferred != 0;
  // The references the forms' sending took go back with the task.
  if (cacheArrClass::enabled()) cacheArrClass::freeCache(this);
  // The forms go while the task is still whole. The base close is then told not to ask, as that
  // was settled above.
  closeForms();
  return taskinst::close(destruct, 0, spare);
}

void rtaskinst::destruct(uchar withFields) {
  appinst::destruct(withFields);
  if (connection >= 0) connArrClass::freeConnection(connection, mToken);
  connection = -1;
}

appinst* rtaskinst::find(const locptype& loc, const strxxx& name, uchar byNotation) {
  return appinst::find(kInstRemoteTask, loc, name, byNotation);
}

bool rtaskinst::next(appinst*& cursor) { return appinst::next(cursor, kInstRemoteTask, 0); }

// ===================================================================== forms

bool rtaskinst::addFormToArray(rforminst* form) {
  size_t slot = 0;
  while (slot < forms.size() && forms[slot]) ++slot;
  if (slot == forms.size()) {
    // The array grows by 16 slots at a time. The step from 240 to 256 passes; the next one is
    // refused and the form gets no ident.
    if (forms.size() + kFormsGrowth > kMostForms) return false;
    forms.resize(forms.size() + kFormsGrowth, nullptr);
  }
  forms[slot] = form;
  // The low byte holds the slot, the rest a running count: slot 3 with count 2 gives 515, and 515
  // & 0xFF is 3 again. A slot used anew gets a different ident, so an old ident does not reach the
  // new form.
  form->formident = static_cast<int32_t>(slot) + formCounter * 256;
  ++formCounter;
  return true;
}

// The whole ident is compared, so a late removal does not empty a slot that another form has
// taken.
void rtaskinst::removeFormFromArray(int32_t ident) {
  const size_t slot = static_cast<size_t>(ident & 0xFF);
  if (slot < forms.size() && forms[slot] && forms[slot]->formident == ident) forms[slot] = nullptr;
}

rforminst* rtaskinst::formInSlot(int32_t slot) {
  return slot >= 0 && static_cast<size_t>(slot) < forms.size() ? forms[static_cast<size_t>(slot)] : nullptr;
}

rforminst* rtaskinst::findForm(int32_t ident, bool report) {
  if (currentForm && currentForm->formident == ident) return currentForm;
  rforminst* f = formInSlot(ident & 0xFF);
  if (f && f->formident == ident) return f;
  // The two errors tell a slot held by another form from an empty one.
  if (report) setRemoteError(f ? kErrFormIdent : kErrFormNotFound);
  return nullptr;
}

rforminst* rtaskinst::findFormByName(const strxxx& className) {
  auto named = [&](rforminst* f) {
    return f && appinst::isvalid(f, 0, 1, 0) && f->classname.len() == className.len() &&
           f->classname.compare(className, 1) == 0;
  };
  if (named(currentForm)) return currentForm;
  for (rforminst* f : forms)
    if (named(f)) return f;
  return nullptr;
}

// An exact class match on one of the forms wins over inheritance. Only a caller that passes level
// gets the second search, through the forms' superclasses, and level is then the superclass
// instance found.
rforminst* rtaskinst::findForm(const fmtref& cls, superinst** level) {
  auto same = [&](rforminst* f) { return f && f->getfref().app == cls.app && f->getfref().cls == cls.cls; };
  if (same(currentForm)) {
    if (level) *level = currentForm;
    return currentForm;
  }
  for (rforminst* f : forms)
    if (same(f)) {
      if (level) *level = f;
      return f;
    }
  if (!level) return nullptr;
  for (rforminst* f : forms)
    if (superinst* at = f ? f->getsuperinst(cls) : nullptr) {
      *level = at;
      return f;
    }
  return nullptr;
}

// A walk starts with position -1 and passes the same variable back in; the search goes on behind
// that slot. At the end position stays as it was and form is null.
bool rtaskinst::getForm(short& position, rforminst*& form) {
  for (size_t i = static_cast<size_t>(position + 1); i < forms.size(); ++i)
    if (forms[i]) {
      position = static_cast<short>(i);
      form = forms[i];
      return true;
    }
  form = nullptr;
  return false;
}

bool rtaskinst::formHasSubForms(rforminst* form) {
  for (rforminst* f : forms)
    if (f && f != form && f->parentItem() && f->parentItem()->form() == form) return true;
  return false;
}

std::vector<rforminst*> rtaskinst::formsMarkedForClosing() {
  std::vector<rforminst*> marked;
  for (rforminst* f : forms)
    if (f && f->closeRequested) marked.push_back(f);
  return marked;
}

// A form with subforms is passed over until these have closed, so passes repeat until one closes
// nothing. Each pass works on a copy of the array, since forms may leave it as they close.
void rtaskinst::closeForms() {
  for (bool closed = true; closed;) {
    closed = false;
    for (rforminst* f : std::vector<rforminst*>(forms)) {
      if (!f || !appinst::isvalid(f, 0, 1, 0) || formHasSubForms(f)) continue;
      // The ident is read before the close because f may be gone afterwards; address and ident
      // together then tell whether it still stands.
      const int32_t id = f->ident();
      f->close(1, 0, 0);
      // A form that refuses ends the pass.
      if (appinst::isvalid(f, id, 1, 0)) break;
      closed = true;
    }
  }
  currentForm = eventForm = nullptr;
  formCounter = 0;
}

// Refuses while the task, or the remote form the call is located in, is being constructed or has
// been destructed.
bool rtaskinst::canDoOpenCloseChangeForm(valpasstype& call) {
  const uchar making = appinst::kConstructing | appinst::kDestructed;
  if (getflags() & making) return false;
  appinst* inst = call.location ? call.location->getinst() : nullptr;
  if (inst && superinst::isvalid(inst) && inst->gettype() == kInstRemoteForm && (inst->getflags() & making))
    return false;
  return true;
}

// The kept ident guards against a window that has gone and whose address another instance now has.
appinst* rtaskinst::testWindow() const {
  return mTestWindow && superinst::isvalid(mTestWindow, mTestWindowIdent) ? mTestWindow : nullptr;
}

void rtaskinst::setTestWindow(appinst* window) {
  mTestWindow = window;
  mTestWindowIdent = window ? window->ident() : 0;
}

// ===================================================================== connection text

const std::string& rtaskinst::getConnectionId() {
  // Made once and then kept: user number, token and 64 random bits, as 32 digits in all. The shift
  // turns '0' into 'A' and 'F' into 'W', so the text consists of capital letters.
  if (mConnectionText.empty()) {
    std::string t;
    hex8(t, static_cast<uint32_t>(usernumber));
    hex8(t, static_cast<uint32_t>(mToken));
    const uint64_t r = randombits();
    hex8(t, static_cast<uint32_t>(r >> 32));
    hex8(t, static_cast<uint32_t>(r));
    for (char& c : t) c = static_cast<char>(c + kTextOffset);
    mConnectionText = t;
  }
  return mConnectionText;
}

int16_t rtaskinst::parseConnectionId(const std::string& text, int32_t& conn, int32_t& token) {
  conn = token = -1;
  if (text.size() != kTextLength) return kErrConnectionText;
  uint64_t values[2] = {0, 0};
  for (size_t i = 0; i < kTextLength; ++i) {
    // Takes the shift back: 'R' becomes 'A', which counts as 10. The last 16 digits are checked
    // for form but not returned; findByConnectionId compares them as part of the text.
    const int c = static_cast<unsigned char>(text[i]) - kTextOffset;
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return kErrConnectionText;
    if (i < 16) values[i / 8] = values[i / 8] * 16 + static_cast<uint64_t>(d);
  }
  conn = static_cast<int32_t>(values[0]);
  token = static_cast<int32_t>(values[1]);
  return 0;
}

rtaskinst* rtaskinst::findByConnectionId(const std::string& text, TSKdisableTimeoutHandler& handler) {
  int32_t conn = 0, token = 0;
  if (parseConnectionId(text, conn, token) != 0) return nullptr;
  threadCritical crit;
  rtaskinst* task = connArrClass::getConnectionTask(conn, token, handler);
  // The whole text must be the task's own: the number and token alone,
  // which the first half carries, are not enough.
  if (task && (task->mConnectionText.empty() || task->mConnectionText != text)) {
    // The handler's destructor clears busy just for a task it still holds, so busy is cleared by
    // hand before the task is taken from it.
    task->busy = 0;
    handler.task = nullptr;
    return nullptr;
  }
  return task;
}

// ===================================================================== remote error

void rtaskinst::setRemoteError(int32_t message) {
  str255 t;
  rstr(message, t);
  setRemoteError(t);
}

void rtaskinst::setRemoteError(const strxxx& text) {
  str255 t(text);
  t.convcset(kCsetPlatform);
  setRemoteErrorText(std::string(t.view()));
}

void rtaskinst::setRemoteErrorText(const std::string& platformText) {
  // Longer texts are cut at 255 bytes. After prefixRemoteError it is the end of the older message
  // that is lost.
  tRemoteError = platformText.substr(0, kMaxRemoteError);
}

bool rtaskinst::haveRemoteError() { return !tRemoteError.empty(); }
void rtaskinst::clearRemoteError() { tRemoteError.clear(); }
const std::string& rtaskinst::remoteError() { return tRemoteError; }
void rtaskinst::prefixRemoteError(const std::string& text) { setRemoteErrorText(text + tRemoteError); }

// ===================================================================== busy marks

void TSKdisableTimeoutHandler::set(rtaskinst* t) {
  task = t;
  ident = t ? t->ident() : 0;
  if (t) t->busy = 1;
}

TSKdisableTimeoutHandler::~TSKdisableTimeoutHandler() {
  threadCritical crit;
  // The task may have ended during the handler's life, so its ident is checked under the lock
  // before busy is touched.
  if (task && superinst::isvalid(task, ident)) task->busy = 0;
}

// ===================================================================== services

namespace {

class rtaskhostservice final : public rtaskservice {
 public:
  int16_t execRemoteMessage(COMMmsgInfo* info) override { return rtaskinst::execRemoteMessage(info); }
};

class remoteinsthost final : public remoteinstservice {
 public:
  appinst* findremotetask(const locptype& loc, const strxxx& name) override { return rtaskinst::find(loc, name, 0); }
  appinst* findremoteform(const locptype& loc, const strxxx& name) override { return rforminst::find(loc, name, 0); }
  bool nextremotetask(appinst*& cursor) override { return rtaskinst::next(cursor); }
  bool nextremoteform(appinst*& cursor) override { return rforminst::next(cursor); }
  tqitemref* makeremotetaskitem(appinst* task, tqitemref* parent, short attnum) override {
    return tqiRemoteTaskopen::make(task, parent, attnum);
  }
  tqitemref* makeremoteformitem(appinst* form, tqitemref* parent, short attnum) override {
    return tqiRemoteFormopen::make(form, parent, attnum);
  }
  void clearcachedforms() override { gClearCachedForms(); }
};

// The initializer runs when the program is loaded and installs both services on the way; the
// closing true merely gives the constant a value.
const bool kInstalled = (setrtaskservice(new rtaskhostservice), setremoteinstservice(new remoteinsthost), true);

}  // namespace
