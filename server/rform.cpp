// Remote form instances: opening one for a remote task, its result buffer
// and the reply rows its methods write, its events, client method calls and
// method errors; the lookup and the walk of the open ones.

#include "server/rform.h"

#include <cstdio>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmrhooks.h"
#include "engine/calc/names.h"
#include "engine/edwc.h"
#include "engine/method/gnum.h"
#include "engine/methodtrace.h"
#include "engine/notation/idesvc.h"
#include "engine/stacks.h"
#include "engine/method/instfmt.h"
#include "engine/tstack.h"
#include "fields/fieldstyles.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/fonttab.h"
#include "server/formcache.h"
#include "server/rtask.h"
#include "server/tqiremoteformopen.h"
#include "server/webtext.h"
#include "server/wirelist.h"

namespace {

constexpr int32_t kTargetClass = 0;
constexpr int32_t kTargetForm = 77;
constexpr int32_t kTargetTask = 79;
constexpr int32_t kTargetField = 89;
// Limit on the parameter rows of one client call; sendMethod refuses a longer call before anything
// runs.
constexpr int32_t kMaxCallParameters = 998;
// Run-time error codes are message numbers raised by this much.
constexpr int32_t kFirstRuntimeError = 100000;
constexpr int32_t kEventNamed = 99;
constexpr int32_t kClickEvent = 4;
constexpr ffttype kTypeFieldReference = 32;
constexpr uchar kFirstPrintable = 32;

// A line or column outside the list, or no list at all, gives an untouched fldval and no error, so
// callers can read optional cells of a client's row without checking its size first.
fldval cell(lsttype* l, int32_t line, short col) {
  fldval v;
  if (l && line >= 1 && line <= l->linecnt() && col >= 1 && col <= l->colcnt()) l->getcval(line, col, 127, 255, v);
  return v;
}

// Runs a method of level's instance by name (or by number when name holds
// one) with an array of values.
bool callmethod(superinst* level, short field, fldval& name, std::vector<fldval>& parms, fldval& result) {
  std::vector<fldval*> array;
  array.reserve(parms.size());
  // The array holds the addresses of the elements of parms, so parms must not grow or be
  // reassigned until the call is back. What the method writes through these pointers is found in
  // parms afterwards.
  for (fldval& p : parms) array.push_back(&p);
  const int32_t n = static_cast<int32_t>(array.size());
  // A negative length tells that the block is an array of value pointers and not calculation
  // tokens: three parameters go as -3, none as a null block with 0.
  uchar* block = n ? reinterpret_cast<uchar*>(array.data()) : nullptr;
  if (name.gettype() != kCharacter) {
    const int32_t number = name.getlong();
    // The number goes on as a short, so one outside 1 to 32767 is refused here; the cast would
    // otherwise turn 32769 into a negative number.
    if (number <= 0 || number > 32767) return false;
    return level->customattrib(nullptr, field, nullptr, static_cast<short>(number), nullptr, block, n ? -n : 0,
                               &result);
  }
  return level->customattrib(nullptr, field, &name, 0, nullptr, block, n ? -n : 0, &result);
}

// The parameters of the method of that name (or number) in level's class
// that are field references: by parameter number.
std::vector<uchar> referenceparms(superinst* level, fldval& name) {
  std::vector<uchar> refs;
  if (!level || !level->getfref().app) return refs;
  instfmt view(level->getfref());
  if (!view.hasclass()) return refs;
  short method = -1;
  if (name.gettype() == kCharacter) {
    str255 text;
    name.getchar(text, 0);
    method = view.fastfindname(0, text);
  }
  if (method < 0) return refs;
  view.setsqnum(0, method);
  rdeftype* def = view.getlocvars();
  if (!def) return refs;
  for (short f = 1; f <= def->fldcnt(); ++f) {
    short flags = 0;
    const short p = def->getparmno(f, flags);
    finfotype info;
    def->getfinfo(f, info);
    if (p <= 0 || info.type != kTypeFieldReference) continue;
    // The vector is indexed by parameter number and grows to the highest reference found:
    // parameter 3 alone makes the four elements 0, 0, 0, 1, with element 0 unused.
    if (refs.size() <= static_cast<size_t>(p)) refs.resize(static_cast<size_t>(p) + 1, 0);
    refs[static_cast<size_t>(p)] = 1;
  }
  return refs;
}

// The number of the event parameter of that name (0: none).
int32_t eventParameterNumber(const locptype& loc, const strxxx& name) {
  rdeftype* def = nullptr;
  uchar owned = 0;
  if (!tqclientsvc::gettokenffmt(loc, kDmrEventParms, def, owned, nullptr) || !def) return 0;
  short n = 0;
  const bool found = def->findname(name, n, 1);
  // The lookup may hand the definition over or keep it, and owned tells which. It is deleted after
  // findname has used it.
  if (owned) delete def;
  return found ? n : 0;
}

// "%" and two upper-case hexadecimal digits for a character.
void printHexCode(std::string& out, uchar c) {
  // Four bytes hold the percent sign, two digits and the closing zero: a line feed (10) becomes
  // %0A, a double quote %22.
  char buf[4];
  std::snprintf(buf, sizeof buf, "%%%02X", c);
  out += buf;
}

}  // namespace

// The setters store this result directly, so a null, empty or non-character value clears an
// address, frame or property text set before.
std::unique_ptr<std::string> tResultBuffer::getStrParm(fldval* v) {
  if (!v || v->isnull() || v->gettype() != kCharacter) return nullptr;
  str255 text;
  v->getchar(text, 0);
  if (text.empty()) return nullptr;
  // Converted before the scan, so that the tests and the hexadecimal codes below work on the bytes
  // of the converted text.
  text.convcset(kCsetPlatform);
  auto out = std::make_unique<std::string>();
  for (short i = 1; i <= text.len(); ++i) {
    const uchar c = text[i];
    // A percent sign is copied unchanged, so a text that already holds %20 keeps it.
    if (c < kFirstPrintable || c == '"')
      printHexCode(*out, c);
    else
      out->push_back(static_cast<char>(c));
  }
  return out;
}

// ---------------------------------------------------------------- font tables

void gGetFontTable(tqappfile* lib, uchar platform, fldval& out) {
  constexpr int32_t kFontLines = 15;
  const char* name = platform == 'M'   ? "#MAWFONTS"
                     : platform == 'U' ? "#UXWFONTS"
                     : platform == 'W' ? "#WIWFONTS"
                     : platform == 'X' ? "#MXWFONTS"
                                       : nullptr;
  if (!lib || !name) return;
  GENfontTable table(lib, str255(name, kCsetNative));
  lsttype* fonts = table.list().getlist();
  if (!fonts) return;
  lsttype* list = wire::newlist(1);
  // The list gets 15 lines whatever the table's length, since cell gives an untouched value for a
  // line the table lacks.
  for (int32_t line = 1; line <= kFontLines; ++line) {
    const int32_t at = wire::addrow(list, 0);
    fldval v = cell(fonts, line, 1);
    v.makemine1();
    wire::set(list, at, 1, v);
  }
  out.setlist(list, 1, 0);
}

// ---------------------------------------------------------------- life

rforminst::rforminst(const fmtref& cls, rtaskinst* t, uchar& failed, tqiRemoteFormopen* parent)
    : appinst(cls, nullptr, nullptr, kInstRemoteForm, t), task(t), taskident(t ? t->ident() : 0), mParent(parent) {
  // Construction can stop half way: with failed set, the form has its buffer but no place in the
  // forms array, no class row from formcache and no notation item, and open closes it at once.
  failed = 0;
  if (cls.app) cls.app->getname(cls.cls, classname);
  // A subform writes into the buffer of the form that holds its field.
  auto* container = parent ? dynamic_cast<rforminst*>(parent->form()) : nullptr;
  // mOwnsBuffer stays 0 on this path, so the subform's destructor leaves the shared buffer alone.
  // The container's ident is kept so that getCform can tell that same instance from another one at
  // its address.
  if (container && container->mBuffer) {
    mBuffer = container->mBuffer;
    mParentIdent = container->ident();
  } else {
    mBuffer = new tResultBuffer;
    mOwnsBuffer = 1;
  }
  if (task && !task->addFormToArray(this)) {
    failed = 1;
    return;
  }
  formcache::takeClassRow(this);
  setnotation(tqiRemoteFormopen::make(this, nullptr, 0, 0), 1);
}

rforminst::~rforminst() {
  formcache::releaseClassRow(this);
  // The task may have gone before its form, so its pointer is used after the ident proves it
  // valid. currentForm and eventForm are cleared where they name this form, or the task would keep
  // pointers to freed memory.
  if (superinst::isvalid(task, taskident)) {
    task->removeFormFromArray(formident);
    if (task->currentForm == this) task->currentForm = nullptr;
    if (task->eventForm == this) task->eventForm = nullptr;
  }
  delete mParent;
  if (mOwnsBuffer) delete mBuffer;
}

int16_t rforminst::open(rtaskinst* task, const fmtref& cls, fldval* paramRow, rforminst*& out, lsttype* reply,
                        tqiRemoteFormopen* parent) {
  out = nullptr;
  uchar failed = 0;
  auto* form = new rforminst(cls, task, failed, parent);
  // Taken now because construct can end with the form destroyed; the check after it must not read
  // the ident from the form.
  const int32_t ident = form->ident();
  if (failed) {
    // Outside the forms array no client can name it: it goes at once.
    form->forceclose(0);
    return kErrFormsFull;
  }
  // The reply and the cleared change states come before construct, so that rows its methods write
  // have a list to go to and variables it changes count as changed. With explicit sending the
  // states are not made here.
  form->setResult(reply);
  if (task && !task->explicitSending) form->autoClearModifiedVarsStates();
  fldval result;
  fldval* parms[1] = {paramRow};
  if (paramRow && paramRow->gettype() == fftCalculation) {
    // A subform's parameters: a calculation worked out where the form that
    // holds the field stands.
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t n = 0;
    // The lock is declared in this block so that it outlives construct, which reads the tokens.
    hptrlock lock;
    paramRow->getcalc(kind, tokens, n, lock);
    rforminst* holder = parent ? parent->form() : nullptr;
    // The length says what the block is: above 0 it counts tokens, while the other branch passes
    // -1 for one value pointer; 0 means no parameters.
    form->construct(holder ? holder->getloc() : task ? task->getloc() : form->getloc(), n > 0 ? tokens : nullptr,
                    n > 0 ? n : 0, result, 1);
  } else {
    form->construct(task ? task->getloc() : form->getloc(), paramRow ? reinterpret_cast<uchar*>(parms) : nullptr,
                    paramRow ? -1 : 0, result, 1);
  }
  // A form that closed while constructing is not touched again: its pointer is checked against the
  // saved ident, and out stays null.
  if (!appinst::isvalid(form, ident, 1, 0)) return kErrFormNotOpened;
  form->setResult(nullptr);
  out = form;
  return 0;
}

void rforminst::getname(strxxx& name) { appinst::getname(name); }

bool rforminst::smClosingForDesign = false;
bool (*gLogAutoSendData)() = nullptr;

bool rforminst::canclose(uchar ask, appinst* t, uchar force) {
  // While the development environment closes the forms it shows itself,
  // only those of no task or of a task tied to a test window go.
  if (smClosingForDesign) return !superinst::isvalid(task, taskident) || task->testWindow() != nullptr;
  return appinst::canclose(ask, t, force);
}

bool rforminst::close(uchar destruct, uchar ask, uchar spare) { return appinst::close(destruct, ask, spare); }

// Climbs one container at a time. A form found above must still have the ident noted when the
// subform was made; if it has gone, the answer is null and not the last form reached.
rforminst* rforminst::getCform() {
  rforminst* at = this;
  while (at->mParent) {
    auto* up = dynamic_cast<rforminst*>(at->mParent->form());
    if (!up || !superinst::isvalid(up, at->mParentIdent)) return nullptr;
    at = up;
  }
  return at;
}

tqitemref* rforminst::getFieldNotation(short field) {
  // Field numbers start at 1; 0 stands for the form itself and so has no field item.
  return field > 0 ? tqiRemoteFormopen::make(this, nullptr, 0, field) : nullptr;
}

// ---------------------------------------------------------------- reply rows

void rforminst::setNotationError() {
  str255 text;
  rstr(kMsgNotInMessage, text);
  setrterror(kErrNotInMessage, text);
  // The flag belongs to the running thread, so methods on other threads keep theirs.
  threadGMvars::current().flag = 0;
}

// The caller gets the list but no line number; it finds the new row as the list's current line.
lsttype* rforminst::addResultRow(uchar atTop) {
  lsttype* list = result();
  if (!list) return nullptr;
  const int32_t line = wire::addrow(list, 0, atTop != 0);
  list->setcurline(line);
  return list;
}

bool rforminst::addResultParam(int32_t kind, int32_t number, const strxxx* text, const fldval* value4,
                               const fldval* value5, uchar atTop) {
  lsttype* list = result();
  if (!list) {
    setNotationError();
    return false;
  }
  const int32_t line = wire::addrow(list, kind, atTop != 0);
  wire::setlong(list, line, 2, formident);
  // A text takes column 3 whenever one is given, and number is then ignored.
  if (text) {
    fldval t;
    t.setchar(*text, 0);
    wire::set(list, line, 3, t);
  } else {
    wire::setlong(list, line, 3, number);
  }
  // A null pointer leaves its column unwritten, which differs from passing an empty value. The
  // caller's values are const, so makemine1 is called on a local copy.
  for (short c : {short{4}, short{5}}) {
    const fldval* v = c == 4 ? value4 : value5;
    if (!v) continue;
    fldval copy = *v;
    copy.makemine1();
    wire::set(list, line, c, copy);
  }
  // Unlike addResultRow, which leaves its row current for the caller to fill, this row is
  // complete, so no line stays current.
  list->setcurline(0);
  return true;
}

bool rforminst::addSetCurField(lsttype* reply) {
  // Field 0 means that no method chose a field. The three members are reset once the row is made,
  // so the next reply does not repeat it.
  if (!mBuffer || mBuffer->curField == 0) return false;
  const int32_t line = wire::addrow(reply, eTWEXparamSetCurField);
  wire::setlong(reply, line, 2, mBuffer->curFieldForm);
  wire::setlong(reply, line, 3, mBuffer->curField);
  wire::setlong(reply, line, 5, mBuffer->curFieldFlag);
  mBuffer->curFieldForm = 0;
  mBuffer->curField = 0;
  mBuffer->curFieldFlag = 0;
  // From here on the form has no reply to write to: addResultParam and setNewForm fail until a
  // result list is set again.
  mBuffer->result = nullptr;
  return true;
}

bool rforminst::addShowMessage(lsttype* reply) {
  // The first text decides: a second text alone makes no row and stays in the buffer.
  if (!mBuffer || mBuffer->message.empty()) return false;
  const int32_t line = wire::addrow(reply, eTWEXparamShowMessage);
  fldval v;
  v.setchar(mBuffer->message, 0);
  wire::set(reply, line, 2, v);
  v.setchar(mBuffer->secondMessage, 0);
  wire::set(reply, line, 3, v);
  // The second text stays for the next message that gives none.
  mBuffer->message.clear();
  return true;
}

bool rforminst::addURLredirect(lsttype* reply) {
  // The address decides: a frame or properties set without one make no row and stay for a later
  // address unless they are set anew. Once sent, all three are reset so that the redirect goes out
  // once.
  if (!mBuffer || !mBuffer->url) return false;
  const int32_t line = wire::addrow(reply, kParmURL);
  wire::settext(reply, line, 2, *mBuffer->url);
  wire::settext(reply, line, 3, mBuffer->frame ? *mBuffer->frame : std::string());
  wire::settext(reply, line, 4, mBuffer->props ? *mBuffer->props : std::string());
  mBuffer->url.reset();
  mBuffer->frame.reset();
  mBuffer->props.reset();
  return true;
}

bool rforminst::addOpenCloseChangeForm(lsttype* reply) {
  if (!mBuffer) return false;
  // Set before the closing below, because closeFormInstance and the methods of closing forms take
  // the list from the buffer.
  mBuffer->result = reply;
  bool wrote = false;
  // Worked out before newForm and change are cleared further down. Marked forms close when no form
  // is to be opened or when the opening is a change; a name with change 0 gives false.
  const bool mayclose = mBuffer->newForm.empty() || mBuffer->change;
  if (!mBuffer->newForm.empty()) {
    rforminst* open = nullptr;
    if (mBuffer->change && superinst::isvalid(task, taskident)) {
      open = task->findFormByName(mBuffer->newForm);
      // A form that is itself waiting to close is no place to switch to, so the client gets a
      // change row with the class name instead.
      if (open && open->closeRequested) open = nullptr;
    }
    int32_t line = 0;
    if (open) {
      line = wire::addrow(reply, kParmSwitchForm);
      wire::setlong(reply, line, 2, open->formident);
    } else {
      line = wire::addrow(reply, mBuffer->change ? kParmChangeForm : kParmOpenForm);
      fldval v;
      v.setchar(mBuffer->newForm, 0);
      wire::set(reply, line, 2, v);
    }
    mBuffer->newForm.clear();
    mBuffer->change = 0;
    wrote = true;
  }
  // This form's own closing waits until the others are done, since close can destroy the object
  // whose members the loop uses.
  bool self = false;
  if (superinst::isvalid(task, taskident)) {
    if (mayclose && task->formsToClose) {
      for (rforminst* f : task->formsMarkedForClosing()) {
        if (f == this) {
          self = true;
          continue;
        }
        closeFormInstance(f);
        wrote = true;
      }
    }
    task->formsToClose = 0;
  }
  if (self) {
    // Nothing of the form is read after this call, not even mBuffer, which may have gone with it;
    // hence the direct return.
    closeFormInstance(this);
    return true;
  }
  mBuffer->result = nullptr;
  return wrote;
}

void rforminst::closeFormInstance(rforminst* form) {
  // The row is written before close, because the ident cannot be read from a destroyed form. With
  // no reply list the form still closes, but without a row.
  lsttype* list = result();
  if (list) {
    const int32_t line = wire::addrow(list, kParmCloseForm);
    wire::setlong(list, line, 2, form->formident);
  }
  form->close(1, 0, 0);
}

bool rforminst::setNewForm(const strxxx& name, uchar change) {
  if (!result()) {
    setNotationError();
    return false;
  }
  // result() was not null, so mBuffer exists here. One name is held at a time: a second call
  // before the reply is written replaces the first.
  mBuffer->newForm = name;
  mBuffer->change = change;
  return true;
}

// ---------------------------------------------------------------- events

bool rforminst::sendEvent(int32_t code, short field, int32_t flags, lsttype* reply) {
  curEventCode = code;
  // The handler may close this form, so the ident is saved and the buffer is touched afterwards
  // under the validity check.
  const int32_t ident = this->ident();
  setResult(reply);
  auto* ev = new tqcEdwc(code, this, field, nullptr, flags);
  uchar contained = 0;
  int32_t errcode = 0;
  str255 errtext;
  const bool passed = ev->execute(contained, errcode, errtext) != 0;
  // contained tells that the event object is still held elsewhere after execute; deleting it then
  // would free it under its holder.
  if (!contained) delete ev;
  if (errcode != 0) {
    // An error without a text of its own gets the text of its code. It is reported beside the
    // answer and does not change passed.
    if (errtext.empty()) errortext(errcode, errtext);
    rtaskinst::setRemoteError(errtext);
  }
  if (superinst::isvalid(this, ident)) setResult(nullptr);
  return passed;
}

bool rforminst::sendCustomEvent(int32_t code, const std::string& name, lsttype* params, short field, int32_t flags,
                                lsttype* reply) {
  curEventCode = code;
  const int32_t ident = this->ident();
  setResult(reply);
  str255 text;
  webtext::toplatform(name, text);
  // The name goes along with code 99 alone; for other codes it is dropped.
  auto* ev = new tqcEdwc(code, this, field, code == kEventNamed ? &text : nullptr, flags);
  // The event's parameters are named (or numbered); names that are none
  // of the event parameters are left out.
  for (int32_t line = 1; params && line <= params->linecnt(); ++line) {
    fldval n = cell(params, line, 1);
    fldval v = cell(params, line, 2);
    int32_t number = 0;
    if (n.gettype() == kCharacter) {
      str255 pname;
      n.getchar(pname, 0);
      if (pname.empty()) continue;
      number = eventParameterNumber(getloc(), pname);
    } else {
      number = n.getlong();
    }
    // An unknown name arrives as 0 and is dropped here together with numbers too high for an
    // event; the other parameters are still added.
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
  if (superinst::isvalid(this, ident)) setResult(nullptr);
  return passed;
}

bool rforminst::sendMethod(lsttype* call, short field, lsttype* returned, lsttype* reply) {
  if (!call || call->linecnt() < 1) return false;
  const int32_t target = cell(call, 1, 1).getlong();
  fldval method = cell(call, 1, 2);
  const int32_t up = cell(call, 1, 4).getlong();
  const int32_t count = call->linecnt() - 1;
  if (count > kMaxCallParameters) return false;
  superinst* level = getsuperinst(static_cast<short>(up < 0 ? 0 : up));
  if (!level) return false;
  superinst* who = level;
  short onfield = 0;
  switch (target) {
    case kTargetClass:
    case kTargetForm:
      break;
    case kTargetTask:
      // The task replaces the level found above, so the levels-up value does not choose where a
      // task method runs.
      who = superinst::isvalid(task, taskident) ? task : nullptr;
      break;
    case kTargetField:
      if (field == 0) return false;
      // A field's method still runs through the chosen level; the field number goes along with the
      // call.
      onfield = field;
      break;
    default:
      return false;
  }
  if (!who) return false;
  const int32_t ident = this->ident();
  setResult(reply);
  // Sized in one step, since callmethod passes on the addresses of these elements and a later
  // growth would move them.
  mCallParms.assign(static_cast<size_t>(count), fldval());
  for (int32_t i = 0; i < count; ++i) mCallParms[static_cast<size_t>(i)] = cell(call, i + 2, 1);
  for (fldval& p : mCallParms) p.makemine1();
  mHasParms = count > 0 ? 1 : 0;
  // This is the starting value. setExecParms1 rebuilds the same vector when it is called during
  // the method's start, so the rows below follow whichever filled it last. Calls to a field or the
  // task begin with no references marked.
  mRefParms = onfield == 0 && who != task ? referenceparms(who, method) : std::vector<uchar>();
  fldval result;
  const bool ran = callmethod(who, onfield, method, mCallParms, result);
  // A method may close its own form. Its members are then out of bounds, so the answer goes back
  // without a returned row even if the method ran.
  if (!superinst::isvalid(this, ident)) return ran;
  if (ran && returned) {
    const int32_t line = wire::addrow(returned, 0);
    fldval copy = result;
    copy.makemine1();
    wire::set(returned, line, 1, copy);
    // The new values of the parameters that were field references.
    for (size_t i = 1; i < mRefParms.size() && i <= mCallParms.size(); ++i) {
      if (!mRefParms[i]) continue;
      const int32_t r = wire::addrow(returned, static_cast<int32_t>(i));
      fldval v = mCallParms[i - 1];
      v.makemine1();
      wire::set(returned, r, 2, v);
    }
  }
  // The parameters belong to this one call; left in place, they would still be there when a later
  // event runs.
  mCallParms.clear();
  mRefParms.clear();
  mHasParms = 0;
  setResult(nullptr);
  return ran;
}

void rforminst::setExecParms1(rdeftype* parameters) {
  // The old marks go first, so a method without parameter definitions does not inherit the
  // references of the one before it.
  mHasParms = 0;
  mRefParms.clear();
  if (!parameters) return;
  for (short f = 1; f <= parameters->fldcnt(); ++f) {
    short flags = 0;
    const short p = parameters->getparmno(f, flags);
    finfotype info;
    parameters->getfinfo(f, info);
    if (p <= 0 || info.type != kTypeFieldReference) continue;
    if (mRefParms.size() <= static_cast<size_t>(p)) mRefParms.resize(static_cast<size_t>(p) + 1, 0);
    mRefParms[static_cast<size_t>(p)] = 1;
  }
}

bool rforminst::showError(short field, fldval& error, fldval& detail) {
  lsttype* call = error.isnull() || error.isempty() ? nullptr : error.getlist(0, 1, 0);
  if (call == nullptr) return false;
  fldval method = wire::get(call, 1, 2);
  const int32_t up = wire::getlong(call, 1, 4);
  superinst* level = getsuperinst(static_cast<short>(up < 0 ? 0 : up));
  if (level == nullptr || level->getfref().app == nullptr) return false;
  // The method as a client call of the class finds it: among the field's
  // methods, then the class's own.
  instfmt view(level->getfref());
  if (!view.hasclass()) return false;
  short owner = field;
  short number = -1;
  if (method.gettype() == kCharacter) {
    str255 name;
    method.getchar(name, 0);
    number = view.fastfindname(owner, name);
    // The assignment inside the call moves owner to the class together with the second search, so
    // that the trace names the place where the method was found.
    if (number < 0 && field != 0) number = view.fastfindname(owner = 0, name);
  } else if (const int32_t n = method.getlong(); n > 0 && n <= kMaxMethodNumber) {
    number = static_cast<short>(n);
  }
  if (number < 0) return false;
  lsttype* about = detail.isnull() || detail.isempty() ? nullptr : detail.getlist(0, 1, 0);
  int32_t code = about != nullptr ? wire::getlong(about, 1, 1) : 0;
  // A run-time code is brought back to its message number: 101697 becomes 1697. 100000 itself and
  // lower codes are used as they come.
  if (code > kFirstRuntimeError) code -= kFirstRuntimeError;
  str255 given, text;
  if (about != nullptr) given.set(wire::text(about, 1, 2).c_str(), kCsetNative);
  rstr(code, text);
  // A text of the client's goes where the code's text takes one; without
  // one the code's text stands as it is (its "$" may be its own).
  if (!given.empty()) text.insertstr(given);
  // Held to the end of the method, so that it covers the trace entry as well as the check and the
  // push for the trace window.
  threadCritical crit;
  traceMethodError(text, &level->getfref(), owner, number, wire::getlong(call, 1, 6));
  // The window is not opened here: an item is pushed on mainStack for it, unless the window is
  // already open or there is no such stack.
  if (!idetools().tracewindowopen() && mainStack != nullptr) mainStack->push(new tqcGnum(kGnumTraceWindow));
  return true;
}

// ---------------------------------------------------------------- inherited styles

namespace {
// An object's line tells in its inherited column's high 16 bits the level
// of the superclass it came from.
constexpr int kLevelShift = 16;
}  // namespace

void rforminst::fixInheritedStyles() {
  crbtype* row = getfmtcrb();
  tqappfile* own = getfref().app;
  if (row == nullptr || own == nullptr) return;
  short err = 0;
  appfmt fmt(row, 0, own, &err);
  if (err != 0) return;
  int32_t level = 1;
  // The first superclass is level 1. The count goes on in the loop head, so superclasses skipped
  // for sharing the form's library still take a level; otherwise the levels recorded with the
  // objects would be matched to the wrong class.
  for (superinst* at = getnext(); at != nullptr; at = at->getnext(), ++level) {
    tqappfile* theirs = at->getfref().app;
    if (theirs == nullptr || theirs == own) continue;
    // The objects a superclass of another library gave the form name its
    // styles by their numbers there.
    for (short column : {kFmtColSuperFields, kFmtColBackground, kFmtColFields}) {
      fldval* held = fmt.getfvalp(column, 1);
      lsttype* objects = held == nullptr || held->isnull() || held->isempty() ? nullptr : held->getlist(0, 1, 0);
      for (int32_t line = 1; objects != nullptr && line <= objects->linecnt(); ++line) {
        // An inherited value of 0x00020005 gives 2 and so belongs to the second superclass. The
        // unsigned cast keeps a set top bit from spreading into the shifted level.
        if ((static_cast<uint32_t>(wire::getlong(objects, line, kFldColInherited)) >> kLevelShift) !=
            static_cast<uint32_t>(level))
          continue;
        crbtype* def = convrec::definitionrow(objects, line, convrec::objectdef(), convrec::kObjColumns);
        if (def == nullptr) continue;
        const int32_t style = def->getlong(convrec::kObjFieldStyle);
        const int32_t mapped = STYfieldstyles::mapStyle(style, own, theirs);
        // Written back when the number differs, so definition rows that already fit are left
        // alone.
        if (mapped != style) def->setlong(convrec::kObjFieldStyle, mapped);
      }
    }
  }
}

// ---------------------------------------------------------------- lookup

appinst* rforminst::find(const locptype& loc, const strxxx& name, uchar byNotation) {
  return appinst::find(kInstRemoteForm, loc, name, byNotation);
}

// The caller keeps the cursor between calls; the kind passed on limits the walk to remote forms.
bool rforminst::next(appinst*& cursor) { return appinst::next(cursor, kInstRemoteForm, 0); }
