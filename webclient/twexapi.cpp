// The exported entries: each checks its arguments, finds the instance that
// owns the form or object given, and forwards to it.

#include "webclient/twexapi.h"

#include "webclient/twexexec.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/value/fldval.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/qfile.h"
#include "platform/textdraw.h"
#include "webclient/twexcache.h"
#include "webclient/twexextobj.h"
#include "webclient/twexform.h"
#include "webclient/twexicons.h"
#include "webclient/twexitems.h"
#include "webclient/twexnav.h"
#include "webclient/twexrecord.h"

namespace {

constexpr int32_t kDefaultTimeout = 60;
constexpr int32_t kBundleKinds = 3;
bool gFatClient = false;
bool gSilentMode = false;
void* gBundleRefs[kBundleKinds] = {nullptr, nullptr, nullptr};

// A form is live when one of the live instances holds it.
tTWEXinst* owner(tTWEXform* form) {
  if (!form || !tTWEXinst::isValid(form->inst())) return nullptr;
  return form->inst()->findForm(form->formNumber()) == form ? form->inst() : nullptr;
}

std::string defaultCacheFolder() {
  if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::string(x) + "/zemra-webclient";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.cache/zemra-webclient";
  return std::string();
}

// Draws an icon of the bitmap-callback instance's icon pages into rect, by
// the justifications (0 left or top, 1 right or bottom, 2 centred); unless
// keep, rect first takes the icon's size. False, nothing changed, when no
// instance has the icon.
bool drawInstanceIcon(HDCstruct* dc, int32_t id, qrect& rect, int32_t hjst, int32_t vjst, bool keep, bool draw,
                      int32_t mode, bool greyed) {
  tTWEXinst* inst = tTWEXinst::bitmapCallbackInst();
  if (!inst || !GDIisValidDC(dc)) return false;
  tTWEXiconPages& pages = inst->iconPages();
  tTWEXiconPages::reference r = pages.find(id);
  if (!r.at) {
    pages.release(r);
    return false;
  }
  const int32_t size = tTWEXiconPages::drawnSize(r, tTWEXiconPages::getBmpSize(id));
  const twexrect icon = tTWEXiconPages::rect(r, size);
  if (!keep) {
    rect.right = rect.left + icon.width() - 1;
    rect.bottom = rect.top + icon.height() - 1;
  }
  const twexrect at = tTWEXiconPages::place(twexrect{rect.left, rect.top, rect.right, rect.bottom}, icon.width(),
                                            icon.height(), hjst, vjst);
  bool drawn = true;
  if (draw) {
    dc->doCheckCGContext();
    drawn = tTWEXiconPages::draw(dc->cr, r, size, at.left, at.top, greyed, mode);
    if (drawn) dc->noteChange();
  }
  pages.release(r);
  return drawn;
}

// The drawing layer's pictures while client instances live: the icons of
// the bitmap-callback instance's pages, else those of the drawer that was
// installed before.
class instancePictureDrawer : public GDIpictureDrawer {
 public:
  bool drawIcon(HDCstruct* dc, int32_t id, qrect& rect, bool fit, bool draw) override {
    if (drawInstanceIcon(dc, id, rect, 0, 0, fit, draw, 0, false)) return true;
    return before && before->drawIcon(dc, id, rect, fit, draw);
  }
  void drawPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t hjst, int32_t vjst, bool keep, bool draw,
                   tqappfile* library, uchar* alpha) override {
    if (drawInstanceIcon(dc, id, rect, hjst, vjst, keep, draw, 0, false)) return;
    if (before) before->drawPicture(dc, id, rect, hjst, vjst, keep, draw, library, alpha);
  }
  void drawIconState(HDCstruct* dc, int32_t id, const qrect& rect, int32_t mode, bool greyed, int32_t hjst,
                     int32_t vjst, tqappfile* library) override {
    qrect r = rect;
    if (drawInstanceIcon(dc, id, r, hjst, vjst, true, true, mode, greyed)) return;
    if (before) before->drawIconState(dc, id, rect, mode, greyed, hjst, vjst, library);
  }
  GDIpictureDrawer* before = nullptr;
  bool installed = false;
};

instancePictureDrawer& pictureDrawer() {
  static instancePictureDrawer drawer;
  return drawer;
}

}  // namespace

extern "C" {

int32_t gBMPdrawCALLBACK(HDCstruct* dc, int32_t iconId, qrect* rect, int32_t hjst, int32_t vjst, uint8_t keepSize) {
  return rect && drawInstanceIcon(dc, iconId, *rect, hjst, vjst, keepSize != 0, true, 0, false) ? 1 : 0;
}

void TWEX_InitInstance() { twexRegion(); }
void TWEX_ExitInstance() {}
void TWEX_MakeCommProc(TWEXcommProc, void*) {}
void TWEX_MakeCommErrorProc(TWEXcommErrorProc, void*) {}

tTWEXinst* TWEX_Create(void*, void*, const char32_t* pluginName) {
  // The drawing layer draws its icons through the instances' pages.
  if (instancePictureDrawer& drawer = pictureDrawer(); !drawer.installed) {
    drawer.before = GDIsetPictureDrawer(&drawer);
    drawer.installed = true;
  }
  auto* inst = new tTWEXinst(twexFromHost(pluginName));
  inst->setCacheFolder(defaultCacheFolder());
  return inst;
}

void TWEX_Delete(tTWEXinst* inst) {
  if (tTWEXinst::isValid(inst)) delete inst;
  // The last one gone, the drawer of before draws again (unless another
  // has been installed since).
  if (instancePictureDrawer& drawer = pictureDrawer(); drawer.installed && tTWEXinst::liveCount() == 0) {
    if (GDIpictureDrawer* now = GDIsetPictureDrawer(drawer.before); now != &drawer) GDIsetPictureDrawer(now);
    drawer.installed = false;
  }
}

void TWEX_setCacheFolder(tTWEXinst* inst, const char* path) {
  if (tTWEXinst::isValid(inst) && path) inst->setCacheFolder(path);
}

int32_t TWEX_Connect(tTWEXinst* inst, TWEXcommProc comm, TWEXcommErrorProc commError, lsttype* connectList,
                     void* userData) {
  if (!tTWEXinst::isValid(inst)) return kTWEXrefused;
  const int32_t r = inst->connect(comm, commError, connectList, userData);
  if (r != 0) inst->showError();
  return r;
}

int32_t TWEX_CommsResult(tTWEXinst* inst, int32_t message, const uchar* body, int32_t length, const char32_t* url) {
  if (!tTWEXinst::isValid(inst)) return kTWEXrefused;
  const int32_t r = inst->result(message, body, length, url);
  if (r != 0) inst->showError();
  if (!inst->waiting()) inst->runQueuedEvents();
  return r;
}

int32_t TWEX_Disconnect(tTWEXinst* inst) { return tTWEXinst::isValid(inst) ? inst->disconnect(1) : 0; }

int32_t TWEX_CommsStillWaiting(tTWEXinst* inst) { return tTWEXinst::isValid(inst) && inst->waiting() ? 1 : 0; }

void TWEX_Playback(tTWEXinst*, int32_t) {}

void TWEX_AdjustContainer(HWNDstruct* window, int32_t width, int32_t height) {
  if (!window) return;
  qrect r;
  WNDgetWindowRect(window, &r);
  WNDsetWindowPos(window, nullptr, 0, 0, r.right - r.left + 1 + width, r.bottom - r.top + 1 + height,
                  kSWPnoMove | kSWPnoZOrder);
}

namespace {

// The recorder of a live instance, null for none.
const tTWEXrecorder* recorderOf(tTWEXinst* inst) { return tTWEXinst::isValid(inst) ? inst->recorder() : nullptr; }

}  // namespace

int32_t TWEX_isTestMode(tTWEXinst* inst) {
  const tTWEXrecorder* r = recorderOf(inst);
  return r ? r->isTestMode() : 0;
}

int32_t TWEX_isPlaybackComplete(tTWEXinst* inst) {
  const tTWEXrecorder* r = recorderOf(inst);
  return r && r->isPlaybackComplete() ? 1 : 0;
}

int32_t TWEX_isPlaybackError(tTWEXinst* inst) {
  const tTWEXrecorder* r = recorderOf(inst);
  return r && r->isPlaybackError() ? 1 : 0;
}

int32_t TWEX_isReconnect(tTWEXinst* inst) {
  const tTWEXrecorder* r = recorderOf(inst);
  return r && r->isReconnect() ? 1 : 0;
}

int32_t TWEX_getPlaybackInstance(tTWEXinst* inst) {
  const tTWEXrecorder* r = recorderOf(inst);
  return r ? r->getPlaybackInstance() : 0;
}

void TWEX_GetPluginFolder(std::string& out) { out = qfile::programFolder(); }

int32_t TWEX_GetFormNumber(tTWEXform* form) { return form ? form->formNumber() : -1; }

tTWEXform* TWEX_GetForm(tTWEXform* form, tTWEXobj* object) {
  if (object && owner(object->form)) return object->form;
  return owner(form) ? form : nullptr;
}

tTWEXobj* TWEX_GetParentObject(tTWEXobj* object) { return object ? object->parent : nullptr; }

tTWEXobj* TWEX_FindObject(tTWEXform* form, int32_t number, int32_t ident, const char* name) {
  if (!owner(form)) return nullptr;
  if (!name) {
    for (const auto& o : form->objects())
      if (o->number == number && o->ident == ident) return o;
    return nullptr;
  }
  tTWEXobj* exact = nullptr;
  tTWEXobj* above = nullptr;
  tTWEXobj* below = nullptr;
  const std::string wanted(name);
  for (const auto& o : form->objects()) {
    std::string a = o->name, b = wanted;
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (a != b) continue;
    if (o->number == number) exact = o;
    else if (o->number > number && (!above || o->number < above->number)) above = o;
    else if (o->number < number && (!below || o->number < below->number)) below = o;
  }
  return exact ? exact : above ? above : below;
}

void TWEX_GetDownloadInfo(tTWEXinst* inst, char32_t* buffer, int32_t size, int32_t* last, int32_t* total) {
  if (!tTWEXinst::isValid(inst) || !last || !total) return;
  inst->getDownloadInfo(buffer, size, *last, *total);
}

int32_t TWEX_handleProgressField(tTWEXinst* inst, int32_t show) {
  if (!tTWEXinst::isValid(inst)) return 0;
  return inst->handleProgressField(show != 0) ? 1 : 0;
}

int32_t TWEX_GetProperty(tTWEXform* form, tTWEXobj* object, int32_t property, fldval* out) {
  if (!form && !object) return 0;
  if (!out || !owner(object ? object->form : form)) return 0;
  if (!object && form->getFormProperty(property, *out)) return 1;
  const auto& props = object ? object->properties : form->properties;
  const auto it = props.find("#" + std::to_string(property));
  if (it == props.end()) return 0;
  out->setchar(kCsetPlatform, reinterpret_cast<const uchar*>(it->second.data()),
               static_cast<int32_t>(it->second.size()), 0);
  return 1;
}

int32_t TWEX_SetProperty(tTWEXform* form, tTWEXobj* object, int32_t property, fldval* value) {
  if (!form && !object) return 0;
  if (!object && form && value && owner(form)) return form->setFormProperty(property, *value) ? 1 : 0;
  if (!object || !value || !owner(object->form)) return 0;
  fldval which;
  which.setlong(property);
  object->setProperty(which, *value);
  return 1;
}

int32_t TWEX_CallMethod(tTWEXform*, tTWEXobj* object, int32_t method, fldval* value, tag_EXTParamInfo* params,
                        fldval* result) {
  if (!object || !result || !owner(object->form)) return 0;
  if (tTWEXpagePaneObj* pane = object->pagePane()) {
    // The object the pane's method is about: the item of the first
    // parameter's value.
    tTWEXobj* about = nullptr;
    for (tag_EXTParamInfo* p = params; p && !about; p = p->next)
      if (p->number == 1 && p->value)
        if (const tqiForminst* item = tqiForminst::of(*p->value)) about = item->object();
    if (pane->callPaneMethod(method, about, value, *result)) return 1;
  }
  // The object's operations take the method negated, as its component's.
  if (!object->ext || !object->ext->loaded()) return 0;
  return object->ext->callMethod(static_cast<int16_t>(-method), nullptr, params, *result) ? 1 : 0;
}

int32_t TWEX_SetCurField(tTWEXform* form, tTWEXobj* object) {
  if (!form || !object || !owner(form) || !object->canFocus()) return 0;
  form->inst()->setCurField(object);
  return 1;
}

int32_t TWEX_GetCurField(tTWEXform** form, tTWEXobj** object) {
  if (!form || !*form || !owner(*form)) return 0;
  tTWEXobj* cur = (*form)->inst()->curField();
  if (object) *object = cur;
  if (!cur) return 0;
  *form = cur->form;
  return 1;
}

int32_t TWEX_SendMethodList(tTWEXform* form, tTWEXobj* object, int32_t stackId, lsttype* call) {
  tTWEXinst* inst = form ? form->inst() : nullptr;
  return inst && inst->sendMethodCall(form, object, stackId, call) ? 1 : 0;
}

int32_t TWEX_MethodError(tTWEXform* form, tTWEXobj* object, lsttype* rows) {
  tTWEXinst* inst = form ? form->inst() : nullptr;
  return inst && inst->sendMethodError(form, object, rows) ? 1 : 0;
}

int32_t TWEX_FindMethod(tTWEXform* form, tTWEXobj* object, int32_t lowLevel, int32_t highLevel, int32_t id,
                        const std::string* name, int32_t operation, method_info& info) {
  if (!owner(form)) return 0;
  return form->findMethod(object, lowLevel, highLevel, id, name, operation, info) ? 1 : 0;
}

int32_t TWEX_FindIvarName(tTWEXform* form, tTWEXobj* object, const std::string& name, int32_t* column, int32_t* level) {
  tTWEXform* f = TWEX_GetForm(form, object);
  tTWEXform::ivar* v = f ? f->findIvar(name) : nullptr;
  if (!v) return 0;
  if (column) *column = v->numberInLevel;
  if (level) *level = v->level;
  return 1;
}

void TWEX_GetIvarName(tTWEXform* form, tTWEXobj* object, int32_t column, int32_t level, std::string* out) {
  if (!out) return;
  tTWEXform* f = TWEX_GetForm(form, object);
  tTWEXform::ivar* v = f ? f->findIvar(level, column) : nullptr;
  *out = v ? v->name : std::string();
}

int32_t TWEX_SetIvarAltered(tTWEXform* form, tTWEXobj* object, int32_t column, const std::string* name) {
  tTWEXform* f = TWEX_GetForm(form, object);
  tTWEXform::ivar* v = !f ? nullptr : column != 0 ? f->findIvar(0, column) : name ? f->findIvar(*name) : nullptr;
  if (!v) return 0;
  f->markAltered(v);
  return 1;
}

rdeftype* TWEX_GetIvarsRdef(tTWEXform* form, tTWEXobj* object) {
  tTWEXform* f = TWEX_GetForm(form, object);
  return f ? f->InstVarsRdef() : nullptr;
}

crbtype* TWEX_GetIvarsCrb(tTWEXform* form, tTWEXobj* object) {
  tTWEXform* f = TWEX_GetForm(form, object);
  return f ? f->InstVarsCrb() : nullptr;
}

int32_t TWEX_GetCrbXn(tTWEXform* form, tTWEXobj* object, int32_t number, int32_t level) {
  if (!TWEX_GetForm(form, object) || number < 1) return level;
  return number;
}

void TWEX_Redraw(tTWEXform* form, tTWEXobj*, int32_t refreshData, int32_t redraw) {
  tTWEXinst* inst = owner(form);
  if (inst && (refreshData || redraw) && inst->onChanged) inst->onChanged(inst, inst->changedData);
}

void TWEX_GetCurFieldData(tTWEXform*) {}

int32_t TWEX_SetDialogUpdate(int32_t flag) {
  tTWEXinst* inst = tTWEXinst::lastConnected();
  return inst ? inst->dialogUpdate(flag) : flag;
}

void TWEX_runningStandardAlert(int32_t flag) {
  tTWEXexec* bridge = tTWEXexec::current();
  if (tTWEXinst* inst = bridge ? bridge->instance() : nullptr; inst && tTWEXinst::isValid(inst))
    inst->sendHost(eTWEXhostAlertRunning, reinterpret_cast<const void*>(static_cast<intptr_t>(flag)), 0);
}

int32_t TWEX_SendMethod(tTWEXform* form, tTWEXobj* object, const char* method, lsttype* params) {
  tTWEXinst* inst = owner(form);
  return inst && method && inst->sendMethod(form, object, method, params) ? 1 : 0;
}

void TWEX_RedirectClient(tTWEXform* form, const char32_t* url, const char32_t* target, const char32_t* options) {
  tTWEXinst* inst = owner(form);
  if (!inst || !url || !*url || tTWEXinst::silentMode()) return;
  const char32_t* parts[3] = {url, target, options};
  inst->sendHost(eTWEXhostRedirect, parts, sizeof parts);
}

int32_t TWEX_InitMethodPt(method_pt* point, tTWEXinst* inst) {
  if (!point) return 0;
  point->valid = false;
  if (!inst) inst = point->form && tTWEXinst::isValid(point->form->inst()) ? point->form->inst() : nullptr;
  if (!inst && tTWEXexec::current()) inst = tTWEXexec::current()->instance();
  if (!inst || !tTWEXinst::isValid(inst)) return 0;
  if (point->form) {
    if (!inst->isOpen(point->form)) return 0;
    point->formNumber = point->form->formNumber();
  } else {
    if (point->formNumber < 0 || !(point->form = inst->findForm(point->formNumber))) return 0;
  }
  if (point->object) {
    const auto& objs = point->form->objects();
    if (std::none_of(objs.begin(), objs.end(), [&](const auto& o) { return o == point->object; })) return 0;
    point->objectNumber = point->object->number;
  } else if (point->objectNumber != 0) {
    if (!(point->object = point->form->findObject(point->objectNumber))) return 0;
  }
  point->valid = true;
  return 1;
}

int32_t TWEX_Debug(const method_pt* point, int32_t kind, fldval* value) {
  if (!point) return 0;
  tTWEXinst* inst = point->form && tTWEXinst::isValid(point->form->inst()) ? point->form->inst() : nullptr;
  if (!inst && tTWEXexec::current()) inst = tTWEXexec::current()->instance();
  return inst && tTWEXinst::isValid(inst) && inst->debug(*point, kind, value) ? 1 : 0;
}

void TWEX_ShowMessage(tTWEXform* form, const char32_t* title, const char32_t* text) {
  if (tTWEXinst* inst = owner(form)) inst->showMessage(twexFromHost(title), twexFromHost(text));
}

int32_t TWEX_GetCommsTimeout(tTWEXform* form) {
  int32_t seconds = kDefaultTimeout;
  if (tTWEXinst* inst = owner(form)) inst->sendHost(eTWEXhostGetTimeout, &seconds, sizeof seconds);
  return seconds;
}

void TWEX_SetCommsTimeout(tTWEXform* form, int32_t seconds) {
  if (tTWEXinst* inst = owner(form)) inst->sendHost(eTWEXhostSetTimeout, &seconds, sizeof seconds);
}

tTWEXform* TWEX_GetCForm(tTWEXobj* object) { return object && owner(object->form) ? object->form : nullptr; }

int32_t TWEX_IsSubform(tTWEXobj* object) { return object && object->kind == eTWEXobjSubform ? 1 : 0; }

tTWEXobj* TWEX_NextObject(tTWEXform* form, int32_t background, tTWEXobj* object) {
  if (!owner(form)) return nullptr;
  for (tTWEXobj* o = form->nextChildAll(nullptr, object, true); o; o = form->nextChildAll(nullptr, o, true))
    if (o->background() == (background != 0)) return o;
  return nullptr;
}

void TWEX_getCachePath(tTWEXform* form, std::string* out) {
  if (!out) return;
  tTWEXinst* inst = owner(form);
  *out = inst ? tTWEXcacheFile::folder(*inst) : std::string();
}

void TWEX_getLocale(tTWEXform* form, std::string* out) {
  if (!out) return;
  out->clear();
  tTWEXinst* inst = owner(form);
  if (!inst) return;
  char32_t locale[256] = {0};
  inst->sendHost(eTWEXhostLocale, locale, sizeof locale, 1);
  locale[255] = 0;
  *out = twexFromHost(locale);
}

void TWEX_FatClientMsg(int32_t kind, int32_t value) {
  if (kind == 1) gFatClient = value > 0;
}

int32_t TWEX_isFatClient() { return gFatClient ? 1 : 0; }

void tTWEXinst::setSilentMode(bool on) { gSilentMode = on; }
bool tTWEXinst::silentMode() { return gSilentMode; }

void TWEX_setBundleRef(int32_t kind, void* ref) {
  if (kind >= 1 && kind <= kBundleKinds && ref) gBundleRefs[kind - 1] = ref;
}

void* TWEX_getBundleRef(int32_t kind) { return kind >= 1 && kind <= kBundleKinds ? gBundleRefs[kind - 1] : nullptr; }

FILE* TWEX_openFileUsingFSRef(const twexFileRef* ref, const char* mode) { return FSRef_fopen(ref, mode); }

int32_t TWEX_closeFile(FILE* stream) { return stream ? std::fclose(stream) : EOF; }

}  // extern "C"
