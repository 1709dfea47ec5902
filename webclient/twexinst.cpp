// The client instance: making it, connecting, building every message with
// its header row, handing messages to the host, the result codes and how
// they are shown, and the chain of open forms.

#include "webclient/twexinst.h"

#include "webclient/twexcritlist.h"
#include "webclient/twexdrag.h"
#include "webclient/twexexec.h"
#include "webclient/twexicons.h"
#include "webclient/twexrecord.h"
#include "webclient/twextip.h"

#include <glib.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <set>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/bundle.h"
#include "platform/ostext.h"
#include "webclient/twexcache.h"
#include "webclient/twexchr.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"

namespace {

std::set<const tTWEXinst*>& liveInstances() {
  static std::set<const tTWEXinst*> live;
  return live;
}

// Codes of the rows whose instance variable data go again with the next
// message when the last one's reply never came.
bool isIvarRow(int32_t code) {
  return code == eTWEXparamInstVars || code == eTWEXparamInstVar || code == eTWEXparamInstVarLine ||
         code == eTWEXparamInstVarSelection || code == eTWEXparamInstVarLineSelect;
}

constexpr const char kUnicodeServer[] = "ZEMRAUNICODESERVER";

}  // namespace

std::recursive_mutex& twexRegion() {
  static std::recursive_mutex region;
  return region;
}

std::u32string twexHostString(const std::string& platformText) {
  const std::string utf8 = ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(platformText.data()),
                                          platformText.size());
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + k < utf8.size(); ++k) v = v << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(v);
    i += n;
  }
  return out;
}

std::string twexUtf8(const char32_t* s) {
  std::string out;
  for (; s && *s; ++s) {
    const char32_t c = *s;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

char32_t* twexNewHostString(const std::string& utf8) {
  glong n = 0;
  gunichar* wide = g_utf8_to_ucs4(utf8.data(), static_cast<glong>(utf8.size()), nullptr, &n, nullptr);
  if (!wide) return nullptr;
  auto* out = static_cast<char32_t*>(std::malloc((static_cast<size_t>(n) + 1) * sizeof(char32_t)));
  if (out) {
    for (glong i = 0; i < n; ++i) out[i] = static_cast<char32_t>(wide[i]);
    out[n] = 0;
  }
  g_free(wide);
  return out;
}

void twexFreeUpdateRecord(tTWEXupdateRecord* record) {
  if (!record) return;
  for (int i = 0; i < kTWEXupdateFiles; ++i) std::free(record->files[i]);
  std::free(record->updater);
  std::free(record);
}

std::string twexFromHost(const char32_t* s) {
  std::string out;
  ostext::utf8ToMacRoman(twexUtf8(s), out, '?');
  return out;
}

namespace {
tTWEXinst* gLastConnected = nullptr;
}  // namespace

tTWEXinst* tTWEXinst::lastConnected() { return gLastConnected; }

int32_t tTWEXinst::dialogUpdate(int32_t flag) {
  return mCommError ? mCommError(nullptr, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(flag)), 0) : flag;
}

std::string twexText(int32_t number) {
  str255 s;
  rstr(kTWEXresBase + number, s);
  return std::string(s.view());
}

namespace {
tTWEXinst* gBitmapCallbackInst = nullptr;
}  // namespace

criticalRegionClass::criticalRegionClass(tTWEXinst* inst) : mLock(twexRegion()) {
  if (!tTWEXinst::isValid(inst)) return;
  gBitmapCallbackInst = inst;
  // Its server's character values travel as UTF-8 or the native set.
  twexgui::CHRunicode::setEncodingMode(inst->unicodeServer());
}

tTWEXinst* tTWEXinst::bitmapCallbackInst() {
  criticalRegionClass region;
  return isValid(gBitmapCallbackInst) ? gBitmapCallbackInst : nullptr;
}

size_t tTWEXinst::liveCount() {
  criticalRegionClass region;
  return liveInstances().size();
}

tTWEXinst::tTWEXinst(const std::string& pluginName) : mPlugin(pluginName) {
  criticalRegionClass region;
  liveInstances().insert(this);
  mIcons = std::make_unique<tTWEXiconPages>();
  mExec = std::make_unique<tTWEXexec>(this);
}

tTWEXinst::~tTWEXinst() {
  criticalRegionClass region;
  if (gLastConnected == this) gLastConnected = nullptr;
  if (gBitmapCallbackInst == this) gBitmapCallbackInst = nullptr;
  TIPtoolTip::forget(this);
  disconnect(1);
  if (!silentMode()) sendHost(eTWEXhostStopWaiting, nullptr, 0);
  liveInstances().erase(this);
  deleteOpenFormInstances();
  mExec.reset();
  mRecorder.reset();
}

bool tTWEXinst::isValid(const tTWEXinst* inst) {
  criticalRegionClass region;
  return inst && liveInstances().count(inst) != 0;
}

std::unique_ptr<lsttype> tTWEXinst::createParamsList(bool withForm, bool withVersion) {
  std::unique_ptr<lsttype> list = std::make_unique<CriticalLsttype>(this);
  const int32_t r = wire::addrow(list.get(), eTWEXparamHeader);
  wire::setlong(list.get(), r, 2, mConn[0]);
  wire::setlong(list.get(), r, 3, mConn[1]);
  wire::setlong(list.get(), r, 4, withForm && mForms ? mForms->formNumber() : 0);
  wire::setlong(list.get(), r, 5, withVersion ? kTWEXclientVersion : 0);
  wire::setlong(list.get(), r, 6, 1);
  wire::setlong(list.get(), r, 7, 0);
  return list;
}

int32_t tTWEXinst::connect(TWEXcommProc comm, TWEXcommErrorProc commError, lsttype* connectList, void* userData) {
  criticalRegionClass region(this);
  mComm = comm;
  mCommError = commError;
  mUser = userData;
  if (connectList && connectList->linecnt() > 0) {
    std::unique_ptr<lsttype> copy(wire::newlist(2));
    copy->dup(connectList);
    std::string first = wire::text(copy.get(), 1, 1);
    std::transform(first.begin(), first.end(), first.begin(), [](unsigned char c) { return std::toupper(c); });
    if (first == kUnicodeServer && wire::getlong(copy.get(), 1, 2) != 0) {
      copy->delline(1);
      mFlags |= kFlagUnicode;
    } else {
      mFlags &= ~kFlagUnicode;
    }
    twexgui::CHRunicode::setEncodingMode(unicodeServer());
    mConnectList = std::move(copy);
  }
  std::unique_ptr<lsttype> list = createParamsList(false, true);
  if (mConnectList) {
    tTWEXcacheFile cache(*this);
    mPendingCacheId = cache.makeCacheID(mConnectList.get());
    cache.addCacheInformation(mPendingCacheId, list.get());
    for (int32_t line = 1; line <= mConnectList->linecnt(); ++line) {
      const int32_t r = wire::addrow(list.get(), eTWEXparamConnect);
      wire::settext(list.get(), r, 2, wire::text(mConnectList.get(), line, 1));
      wire::settext(list.get(), r, 3, wire::text(mConnectList.get(), line, 2));
    }
    const int32_t r = wire::addrow(list.get(), eTWEXparamAlpha);
    wire::setlong(list.get(), r, 2, 1);
    if (mExec && mExec->needsCoreData()) addParamCoreData(list.get());
  }
  gLastConnected = this;
  const int32_t message = (mFlags & kFlagConnectedOnce) ? eTWEXmessReConnect : eTWEXmessConnect;
  const int32_t code = send(message, list.get());
  if (code == 0) mFlags |= kFlagConnectedOnce;
  return code;
}

void tTWEXinst::mergeParams(lsttype* list) {
  if (!mSaved) return;
  int32_t at = 1;
  while (at <= list->linecnt() && wire::kind(list, at) <= eTWEXparamCacheInfo) ++at;
  for (int32_t line = 1; line <= mSaved->linecnt(); ++line) {
    if (!isIvarRow(wire::kind(mSaved.get(), line))) continue;
    int32_t added = 0;
    if (at > list->linecnt()) {
      if (list->insline(added) != 0) continue;
    } else if (list->insline(at, nullptr, 0, added) != 0) {
      continue;
    }
    for (short c = 1; c <= 5; ++c) {
      fldval v = wire::get(mSaved.get(), line, c);
      v.makemine1();
      wire::set(list, added, c, v);
    }
    ++at;
  }
}

int32_t tTWEXinst::send(int32_t message, lsttype* list, uchar flag) {
  criticalRegionClass region(this);
  const bool toServer = message <= kTWEXlastServerMessage;
  if (toServer && (mFlags & kFlagDisconnected)) {
    mResult = kTWEXdisconnected;
    if (message != eTWEXmessDisconnect) showError();
    return kTWEXdisconnected;
  }
  if (toServer) {
    mLastSent = message;
    mFlags |= kFlagOutstanding;
  }
  if (mState == kStateWaiting) return kTWEXbusy;
  mResult = 0;
  mState = kStateWaiting;
  mAwaited = message;
  std::vector<uchar> body;
  if (list) {
    mergeParams(list);
    std::unique_ptr<lsttype> copy(wire::newlist(0));
    copy->dup(list);
    mSaved = std::move(copy);
    body = wire::stored(list);
  }
  if (toServer) {
    mLastLength = static_cast<int32_t>(body.size());
    ++mSentMessages;
    if (mRecorder) mRecorder->recordEvents(message, body.data(), static_cast<int32_t>(body.size()), true);
  }
  const std::u32string url = message == eTWEXmessConnect ? std::u32string() : twexHostString(mUrl);
  const int32_t accepted =
      mComm ? mComm(this, message, body.empty() ? nullptr : body.data(), static_cast<int32_t>(body.size()), mUser,
                    flag, url.empty() ? nullptr : url.c_str(), mServerFlag)
            : 0;
  if (accepted == 0 && mState == kStateWaiting && mAwaited == message) {
    mAwaited = 0;
    mResult = kTWEXrefused;
    mState = kStateIdle;
  }
  return mResult;
}

int32_t tTWEXinst::sendHost(int32_t message, const void* bytes, int32_t length, uchar flag) {
  if (!mComm) return 0;
  const int32_t accepted =
      mComm(this, message, static_cast<const uchar*>(bytes), length, mUser, flag, nullptr, mServerFlag);
  if (accepted == 0) mResult = kTWEXrefused;
  return accepted;
}

int32_t tTWEXinst::disconnect(uchar flag) {
  criticalRegionClass region(this);
  if (!(mFlags & kFlagConnectedOnce) || !mComm) return 0;
  if (silentMode()) {
    mFlags &= ~kFlagConnectedOnce;
    return 0;
  }
  if (mState == kStateWaiting) {
    sendHost(eTWEXhostStopWaiting, reinterpret_cast<const void*>(uintptr_t{1}), 0);
    mState = kStateIdle;
    mAwaited = 0;
  }
  std::unique_ptr<lsttype> list = createParamsList(false, false);
  const int32_t code = send(eTWEXmessDisconnect, list.get(), flag);
  mFlags &= ~kFlagConnectedOnce;
  return code;
}

void tTWEXinst::showMessage(const std::string& title, const std::string& text) {
  if (!mCommError) return;
  const std::u32string t = twexHostString(title), x = twexHostString(text);
  mCommError(title.empty() ? nullptr : t.c_str(), x.c_str(), mUser, 0);
}

void tTWEXinst::showError(const std::string& prefix) {
  if (mResult == 0 || mResult == kTWEXbusy) return;
  std::string text = mResult == kTWEXserverError ? mServerError : twexText(kTWEXresErrorBase + mResult);
  if (text.empty()) return;
  if (!prefix.empty()) text = prefix + " " + text;
  showMessage(std::string(), text);
}

void tTWEXinst::componentError(const std::string& text) {
  mServerError = text;
  mResult = kTWEXserverError;
  showError();
}

// ---------------------------------------------------------------- forms

tTWEXform* tTWEXinst::findForm(int32_t number) const {
  for (tTWEXform* f = mForms; f; f = f->next)
    if (f->formNumber() == number) return f;
  for (tTWEXform* f = mForms; f; f = f->next)
    if (tTWEXform* sub = f->findSubform(number)) return sub;
  return nullptr;
}

bool tTWEXinst::isOpen(const tTWEXform* form) const {
  for (tTWEXform* f = mForms; f; f = f->next)
    if (f->holds(form)) return true;
  return false;
}

std::vector<tTWEXform*> tTWEXinst::forms() const {
  std::vector<tTWEXform*> out;
  for (tTWEXform* f = mForms; f; f = f->next) out.push_back(f);
  return out;
}

void tTWEXinst::addForm(tTWEXform* form) {
  assert(form && !findForm(form->formNumber()));
  form->next = mForms;
  mFormToHide = mForms;
  mForms = form;
}

void tTWEXinst::makeCurrent(tTWEXform* form) {
  if (!form || form == mForms) return;
  tTWEXform** at = &mForms;
  while (*at && *at != form) at = &(*at)->next;
  if (!*at) return;
  saveCurField();
  *at = form->next;
  form->next = mForms;
  mForms = form;
  restoreCurField();
}

void tTWEXinst::saveCurField() {
  if (!mForms) return;
  const bool ours = mCurField && (mCurField->form == mForms || mForms->holds(mCurField->form));
  mForms->savedFieldForm = ours ? mCurField->form->formNumber() : 0;
  mForms->savedFieldIdent = ours ? mCurField->ident : 0;
}

void tTWEXinst::restoreCurField() {
  tTWEXform* top = mForms;
  tTWEXform* in = !top || !top->savedFieldForm ? nullptr
                  : top->savedFieldForm == top->formNumber() ? top
                                                         : top->findSubform(top->savedFieldForm);
  tTWEXobj* saved = nullptr;
  for (size_t i = 0; in && i < in->objects().size(); ++i)
    if (in->objects()[i]->ident == top->savedFieldIdent) saved = in->objects()[i];
  if (saved && saved->canFocus()) {
    setCurField(saved);
    return;
  }
  leaveCurField();
  mCurField = nullptr;
}

void tTWEXinst::closeFormInstances(const std::vector<int32_t>& marked) {
  for (int32_t number : marked)
    if (tTWEXform* f = findForm(number)) closeForm(f);
}

void tTWEXinst::closeForm(tTWEXform* form) {
  tTWEXform** at = &mForms;
  while (*at && *at != form) at = &(*at)->next;
  if (!*at) return;
  const bool wasTop = form == mForms;
  *at = form->next;
  if (mFormToHide == form) mFormToHide = nullptr;
  forgetForm(form);
  delete form;
  // The form under a closed top form is top again with its field.
  if (wasTop && mForms) restoreCurField();
}

void tTWEXinst::forgetForm(tTWEXform* form) {
  for (const auto& o : form->objects()) {
    if (const tTWEXsubform* sub = o->asSubform()) {
      if (sub->subform) forgetForm(sub->subform.get());
      // The icon pages of the classes it keeps go with it.
      for (tTWEXmultiForm* r = sub->records.get(); r; r = r->next.get())
        if (r->kept) {
          mIcons->deleteForm(r->lists.iconPages);
          r->lists.iconPages.clear();
        }
    }
  }
  if (mCurField && mCurField->form == form) mCurField = nullptr;
  if (mPressed && mPressed->form == form) mPressed = nullptr;
  twexdrag::formClosing(form);
  if (mExec) mExec->formClosing(form);
  mIcons->deleteForm(form->iconPages);
  form->iconPages.clear();
}

void tTWEXinst::deleteOpenFormInstances() {
  mPressed = nullptr;
  while (mForms) closeForm(mForms);
}

void tTWEXinst::setCurField(tTWEXobj* obj) {
  // A field of a class a subform keeps hidden cannot take the focus.
  tTWEXobj* next = obj && obj->canFocus() && !obj->form->hidden() ? obj : mCurField;
  if (next == mCurField) return;
  // A web component is told it gains or loses the focus (one that asked
  // is told first that it leaves it).
  leaveCurField();
  mCurField = next;
  if (mCurField) mCurField->scrollToView();
  if (mCurField && mCurField->ext && mActive) mCurField->ext->focus(true);
  if (mCurField) mCurField->evAfter(tTWEXobj::kBecameCurrent);
}

void tTWEXinst::activate(bool on) {
  if (on == mActive) return;
  mActive = on;
  // The current field's component gains or loses the focus with the
  // window; activated with none, the first field in tab order is asked for.
  if (mCurField && isOpen(mCurField->form)) {
    if (mCurField->ext) mCurField->ext->focus(on);
    return;
  }
  tTWEXform* form = currentForm();
  if (!on || !form) return;
  std::vector<tTWEXobj*> order;
  form->tabOrder(order);
  for (tTWEXobj* o : order)
    if (o->canFocus() && (o->type == kTWEXtypeEntry || o->ext)) {
      newCurFieldEvent(o, kMsgActivation);
      return;
    }
}

void tTWEXinst::leaveCurField() {
  if (!mCurField || !isOpen(mCurField->form)) return;
  if (mCurField->afterOwed) mCurField->evAfter(tTWEXobj::kLeavingCurrent);
  if (mCurField->ext) mCurField->ext->focus(false);
}

void tTWEXinst::dropCurField(const tTWEXobj* obj) {
  if (!obj || obj != mCurField || obj->canFocus()) return;
  leaveCurField();
  mCurField = nullptr;
}

// ---------------------------------------------------------------- client methods

void tTWEXinst::addParamCoreData(lsttype* list) {
  // The version of the core data kept from the last time: the server sends
  // them only when its own differ. (One row: a second, empty one would
  // tell the server the client has none.)
  tTWEXcacheFile cache(*this, tTWEXcacheFile::kCoreDataId);
  const int32_t r = wire::addrow(list, eTWEXparamCoreData);
  lsttype* kept = cache.getList();
  for (int32_t line = kept ? kept->linecnt() : 0; line >= 1; --line)
    if (wire::kind(kept, line) == eTWEXparamCoreDataReply) {
      wire::settext(list, r, 2, wire::text(kept, line, 2));
      return;
    }
  for (short c = 2; c <= 7; ++c) wire::setlong(list, r, c, 0);
}

void tTWEXinst::clientMethodsRan() {
  runQueuedEvents();
  if (onChanged) onChanged(this, changedData);
}

bool tTWEXinst::sendMethodCall(tTWEXform* form, tTWEXobj* obj, int32_t stackId, lsttype* call) {
  criticalRegionClass region;
  if (!form || !isOpen(form) || !call) return false;
  std::unique_ptr<lsttype> list = createParamsList(true, false);
  wire::setlong(list.get(), 1, 4, form->formNumber());
  form->addAlteredIvars(list.get());
  lsttype* copy = wire::newlist(0);
  copy->dup(call);
  const int32_t r = wire::addrow(list.get(), eTWEXparamMethod);
  wire::setlong(list.get(), r, 2, form->formNumber());
  wire::setlong(list.get(), r, 3, obj ? obj->number : 0);
  wire::setlong(list.get(), r, 4, stackId);
  wire::setlist(list.get(), r, 5, copy);
  return send(eTWEXmessMethod, list.get()) == 0;
}

bool tTWEXinst::sendMethodError(tTWEXform* form, tTWEXobj* obj, lsttype* rows) {
  criticalRegionClass region;
  if (!form || !isOpen(form) || !rows || rows->linecnt() < 2) return false;
  std::unique_ptr<lsttype> list = createParamsList(true, false);
  wire::setlong(list.get(), 1, 4, form->formNumber());
  const int32_t r = wire::addrow(list.get(), eTWEXparamMethodError);
  wire::setlong(list.get(), r, 2, form->formNumber());
  wire::setlong(list.get(), r, 3, obj ? obj->number : 0);
  for (short k = 0; k < 2; ++k) {
    lsttype* one = wire::newlist(0);
    const int32_t line = wire::addrow(one, wire::kind(rows, k + 1));
    for (short c = 2; c <= 7; ++c) {
      fldval v = wire::get(rows, k + 1, c);
      v.makemine1();
      wire::set(one, line, c, v);
    }
    wire::setlist(list.get(), r, static_cast<short>(4 + k), one);
  }
  return send(eTWEXmessMethodError, list.get()) == 0;
}

bool tTWEXinst::askUser(const std::string& title, const std::string& text, int32_t flags) {
  if (!mCommError) return false;
  const std::u32string t = twexHostString(title), x = twexHostString(text);
  const bool question = (flags & 6) != 0;
  return mCommError(t.c_str(), x.c_str(), mUser, question ? 1 : 0) != 0 || !question;
}

// ---------------------------------------------------------------- recorder

void tTWEXinst::startRecorder(const std::string& folder) {
  criticalRegionClass region;
  if (!mRecorder) mRecorder = std::make_unique<tTWEXrecorder>(*this);
  mRecorder->startEventRecorder(folder);
}

std::string tTWEXinst::connectValue(const std::string& name) const {
  for (int32_t line = 1; mConnectList && line <= mConnectList->linecnt(); ++line)
    if (wire::text(mConnectList.get(), line, 1) == name) return wire::text(mConnectList.get(), line, 2);
  return std::string();
}
