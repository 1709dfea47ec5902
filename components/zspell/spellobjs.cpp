// The spell checker's small objects: the parameter helpers and the result
// every method hands back, the options object with its private copy of the
// options row, and the handler chain that the bundle's events run on.

#include <cstring>

#include "components/zspell/spell.h"

namespace {

// The option properties are the option columns; the other-variant option
// can be assigned only for the English variants.
bool isOptionProperty(int32_t id) { return id >= kOptFirst && id <= kOptLast; }

constexpr int32_t kMethUpdate = 2100;
constexpr int32_t kMethRevert = 2101;

// Event names.
constexpr const char* kEvShowError = "$showerror";
constexpr const char* kEvSelectText = "$selecttext";
constexpr const char* kEvReplaceText = "$replacetext";
constexpr const char* kEvLoadMemLex = "$loadmemlex";
constexpr const char* kEvSaveMemLex = "$savememlex";
// Fifteen characters with the dollar sign, exactly what the str15 in sendEvent holds; a new event
// name must not be longer.
constexpr const char* kEvSetLangOptions = "$setlangoptions";

// The name of a method for the error event: its string resource up to the
// first colon.
str255 methodName(int32_t method) {
  str255 text;
  RESloadString(gInstLib, method, text);
  // Positions count from 1 and 0 means no colon, so a colon at position 7 leaves the 6 characters
  // before it.
  const int16_t colon = text.pos(static_cast<uint8_t>(':'));
  if (colon > 0) text.setLength(colon - 1);
  else if (text.len() > 80) text.setLength(80);
  return text;
}

// Runs the event on every handler from the newest while each answers 0.
void sendEvent(const char* name, EXTfldval* values, int16_t count) {
  // Without the global object there is no chain to walk, and the event is dropped.
  if (!gObjSpll) return;
  str15 event(name);
  for (tObjSpllHandler* h = gObjSpll->handlers; h; h = h->next)
    if (ECOdoMethod(h->instance(), &event, values, count, 1, nullptr) != 0) break;
}

}  // namespace

// ---------------------------------------------------------------- parameters and results

fldval* spellparams::value(int n) const {
  // Parameters count from 1. Null means that the caller passed nothing at this place, which the
  // getters below turn into kSpellNoParam.
  tag_EXTParamInfo* p = ECOfindParamNum(eci, n);
  return p ? p->value : nullptr;
}

bool spellparams::has(int n) const { return value(n) != nullptr; }

// When the parameter is missing, out keeps its old value, so callers test the answer against 0
// before they use it.
int32_t spellparams::getLong(int n, int32_t& out) const {
  fldval* v = value(n);
  if (!v) return kSpellNoParam;
  out = EXTfldval(v).getLong();
  return 0;
}

int32_t spellparams::getString(int n, str255& out) const {
  fldval* v = value(n);
  if (!v) return kSpellNoParam;
  EXTfldval(v).getChar(out);
  return 0;
}

void resultValue(EXTCompInfo* eci, EXTfldval& value) { ECOaddParam(eci, &value, 0, 0, 0, kParmResult); }

void resultLong(EXTCompInfo* eci, int32_t result) {
  EXTfldval v;
  v.setLong(result);
  resultValue(eci, v);
}

// Only a negative result raises the error event; a positive one is a finding, not a failure, and
// goes to the caller alone.
void tObjSpllBase::finish(EXTCompInfo* eci, int32_t result, int32_t method) {
  if (result < 0) sendShowError(result, 0, method);
  resultLong(eci, result);
}

// ---------------------------------------------------------------- the options object

tObjSpllOptions::tObjSpllOptions(objectinst* instance)
    : tObjSpllBase(instance, kObjOptions), mRow(CRBduplicate(gObjSpll->optionsRow())) {}

tObjSpllOptions::~tObjSpllOptions() { CRBdestroy(mRow); }

// The constructor fills the new object from the shared options; copy then swaps that row for this
// object's own, with changes not yet sent by an update.
tObjSpllBase* tObjSpllOptions::dup(objectinst* instance) {
  auto* copy = new tObjSpllOptions(instance);
  copy->copy(this);
  return copy;
}

void tObjSpllOptions::copy(tObjSpllBase* source) {
  // The test against this matters: the old row is destroyed before the source's is duplicated, so
  // an object copied onto itself would duplicate a destroyed row.
  if (!source || source->kind() != kObjOptions || source == this) return;
  auto* from = static_cast<tObjSpllOptions*>(source);
  CRBdestroy(mRow);
  mRow = CRBduplicate(from->mRow);
  mChanged = from->mChanged;
}

int32_t tObjSpllOptions::methodCall(EXTCompInfo* eci) {
  // A call without parameters gets id 0, which ends in the default case as kSpellNoMethod.
  const int32_t method = eci->parms ? eci->parms->id : 0;
  int32_t r = 0;
  switch (method) {
    case kMethUpdate:
      // The private row reaches the shared options only here. An unchanged row is not sent, so it
      // cannot overwrite options set elsewhere since it was taken.
      if (mChanged) gObjSpll->setOptions(mRow, kMaskUpdate, false);
      mChanged = false;
      break;
    case kMethRevert:
      // Revert drops the private edits and takes the shared options as they are now, not as they
      // were when this object was made.
      CRBdestroy(mRow);
      mRow = CRBduplicate(gObjSpll->optionsRow());
      mChanged = false;
      break;
    default: r = kSpellNoMethod; break;
  }
  finish(eci, r, method);
  return r;
}

intptr_t tObjSpllOptions::property(uint32_t message, EXTCompInfo* eci, uint8_t) {
  const int32_t id = eci->parms ? eci->parms->id : 0;
  if (!isOptionProperty(id)) return 0;
  EXTcrb row(mRow);
  // The property id doubles as the column number in the options row, so the ids and the columns
  // must stay in step.
  const auto column = static_cast<int16_t>(id);
  switch (message) {
    case kCompGetProperty: resultLong(eci, row.getLong(column)); return 1;
    case kCompCanAssign: {
      if (id != kOptOtherVariant) return 1;
      // The language comes from the shared options, so one set in this object counts here only
      // after an update.
      const int32_t language = gObjSpll->option(kOptLanguage);
      return language == kSSCEAmerican || language == kSSCEBritish ? 1 : 0;
    }
    case kCompSetProperty: {
      int32_t value = 0;
      if (spellparams(eci).getLong(1, value) != 0) return 0;
      row.setLong(column, value);
      // The edit stays in the private row; this mark is what lets a later update send it.
      mChanged = true;
      return 1;
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------- handlers and events

tObjSpllHandler::tObjSpllHandler(objectinst* instance) : tObjSpllBase(instance, kObjHandler) {
  // New handlers go in at the head, which is why sendEvent reaches the newest first. The global
  // object must exist by now.
  next = gObjSpll->handlers;
  if (next) next->previous = this;
  gObjSpll->handlers = this;
}

// The head moves only if this handler is the head; the neighbours are joined in either case, even
// when the global object has already gone.
tObjSpllHandler::~tObjSpllHandler() {
  if (gObjSpll && gObjSpll->handlers == this) gObjSpll->handlers = next;
  if (previous) previous->next = next;
  if (next) next->previous = previous;
}

void sendShowError(int32_t code, int32_t second, int32_t method) {
  EXTfldval values[3];
  values[0].setLong(code);
  values[1].setLong(second);
  values[2].setChar(methodName(method), 0);
  sendEvent(kEvShowError, values, 3);
}

void sendSelectText(int32_t start, int32_t end) {
  EXTfldval values[2];
  values[0].setLong(start);
  values[1].setLong(end);
  sendEvent(kEvSelectText, values, 2);
}

void sendReplaceText(int32_t start, int32_t end, const uint8_t* text, int32_t length) {
  EXTfldval values[3];
  values[0].setLong(start);
  values[1].setLong(end);
  // The length is passed along because the text is a slice of a longer buffer without a
  // terminator; a deletion arrives with length 0.
  values[2].setChar(const_cast<uint8_t*>(text), length);
  sendEvent(kEvReplaceText, values, 3);
}

void sendLoadMemLex(const str255& name, int32_t number) {
  EXTfldval values[2];
  values[0].setChar(name, 0);
  values[1].setLong(number);
  sendEvent(kEvLoadMemLex, values, 2);
}

void sendSaveMemLex(const str255& name, int32_t number) {
  EXTfldval values[2];
  values[0].setChar(name, 0);
  values[1].setLong(number);
  sendEvent(kEvSaveMemLex, values, 2);
}

void sendSetLangOptions(int32_t language) {
  EXTfldval value;
  value.setLong(language);
  sendEvent(kEvSetLangOptions, &value, 1);
}
