// Web component objects: the call block of every message to an object's
// control, its construction with the stored properties, properties,
// methods and data as component messages, the object's component window
// painted into the form and given the mouse and keys, the placeholder of a
// missing library, and the services a component calls back through (its
// events, the object's own properties and the component's application).

#include "webclient/twexextobj.h"

#include <cairo.h>
#include <strings.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/wirelist.h"
#include "core/iface/locptype.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "fields/fldwndmsgs.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/pixdraw.h"
#include "platform/screen.h"
#include "platform/oswindow.h"
#include "platform/wndtheme.h"
#include "plugins/cbtables.h"
#include "webclient/twexapi.h"
#include "webclient/twexeditmenu.h"
#include "webclient/twexextlib.h"
#include "webclient/twexform.h"
#include "webclient/twexicons.h"
#include "webclient/twexinst.h"
#include "webclient/twexnav.h"

namespace {

// The window message of painting, and the control codes a component asks
// its window (message 1025 with wParam 30000 up).
constexpr uint32_t kMsgPaint = 15, kMsgSetCursor = 32, kMsgKeyDown = 256, kMsgFocus = 28681;
// The object became enabled or disabled.
using fldwndmsgs::kMsgEnabled, fldwndmsgs::kMsgDisabled;
// Its colours changed.
constexpr uint32_t kMsgAppearance = fldwndmsgs::kMsgFillChanged, kMsgTextSpec = fldwndmsgs::kMsgTextSpecChanged;
constexpr uintptr_t kFirstControlCode = 30000;
// WNDgetWindow's code for a window's first (topmost) child.
constexpr unsigned kWindowFirstChild = 1;
// Standard events a component sends under their negated numbers.
constexpr int32_t kStandardClick = -5, kStandardDoubleClick = -6;
// A component's change states that the framework fetches.
constexpr int32_t kFirstChangedState = 2, kLastChangedState = 5;
// The placeholder's colours and text.
constexpr const char kPlaceholderFont[] = "DejaVu Sans 11px";

std::map<HWNDstruct*, tTWEXextObj*>& windows() {
  static std::map<HWNDstruct*, tTWEXextObj*> all;
  return all;
}

// The framework's own table of the component services: the plug-in host's,
// with the slots that concern the object behind a component window taken
// by the framework.
uint8_t webCompEvent(HWNDstruct* window, EXTCompInfo* eci, int32_t eventId, uint8_t mode);
uint8_t webUdAttrib(HWNDstruct* window, const locptype* loc, int16_t attnum, int16_t op, int16_t index, fldval& value);
tqappfile* webGetApp(const locptype* loc);
void webGetFont(HWNDstruct* window, qfnt* font, int16_t index, int16_t size);
void webGetFontOfApp(tqappfile* app, uint8_t report, qfnt* font, int16_t index, int16_t size);
uint8_t webGetStyle(tqappfile* app, uint8_t* name, int16_t length, GDItextSpecStruct* spec);
uint8_t webCanSendEvent(HWNDstruct* window, int32_t event);
uint8_t webGetCrbFieldInfo(strxxx& name, const locptype* object, crbFieldInfo& info);
HWNDstruct* webConstructObject(HWNDstruct* parent, HWNDstruct* owner, const qrect* rect, const ECOobjProp* props);
void webDestructObject(HWNDstruct* window);

fldval* webGetField(HWNDstruct* window, strxxx& name, uint8_t forWrite);
fldval* webGetFieldAt(const locptype* loc, strxxx& name, uint8_t forWrite);

// The value services: the program's, with a variable named by a component
// found among its form's instance variables.
EXTcallbacks webFvalTable() {
  static void* table[kFVALslots] = {};
  static bool filled = false;
  return twexOwnTable(table, filled, cbgroup::fval, kFVALslots,
                      {{kFvalGetField, reinterpret_cast<void*>(static_cast<extslot::FvalGetField>(&webGetField))},
                       {kFvalGetField2, reinterpret_cast<void*>(static_cast<extslot::FvalGetField2>(&webGetFieldAt))}});
}

// The list services: the program's, with a pointer that names no live
// list refused (the component's handle then has no list and every member
// answers its neutral result), and a list rebuilt from bytes that cannot
// be read made an empty standard list (the error still told).
qlist* webQlistConstruct(lsttype* list) {
  if (list && !lsttype::isvalid(list)) return nullptr;
  auto program = reinterpret_cast<extslot::QlistConstruct>(cbtable(cbgroup::qlist)[kQlistConstruct]);
  return program ? program(list) : nullptr;
}

qlist* webQlistConstruct2(uint8_t* data, int32_t length, int16_t* error) {
  auto program = reinterpret_cast<extslot::QlistConstruct2>(cbtable(cbgroup::qlist)[kQlistConstruct2]);
  qlist* made = program ? program(data, length, error) : nullptr;
  if (made && !made->getlist()) made->clear(listVariable);
  return made;
}

EXTcallbacks webQlistTable() {
  static void* table[kQLISTslots] = {};
  static bool filled = false;
  return twexOwnTable(table, filled, cbgroup::qlist, kQLISTslots,
                      {{kQlistConstruct, reinterpret_cast<void*>(&webQlistConstruct)},
                       {kQlistConstruct2, reinterpret_cast<void*>(&webQlistConstruct2)}});
}

EXTcallbacks webEcoTable() {
  static void* table[kECOslots] = {};
  static bool filled = false;
  return twexOwnTable(table, filled, cbgroup::eco, kECOslots,
                      {{kEcoCompEvent, reinterpret_cast<void*>(&webCompEvent)},
                       {kEcoUdAttrib, reinterpret_cast<void*>(&webUdAttrib)},
                       {kEcoGetApp, reinterpret_cast<void*>(&webGetApp)},
                       {kEcoGetFont, reinterpret_cast<void*>(&webGetFont)},
                       {kEcoGetFont2, reinterpret_cast<void*>(&webGetFontOfApp)},
                       {kEcoGetStyle, reinterpret_cast<void*>(&webGetStyle)},
                       {kEcoCanSendEvent, reinterpret_cast<void*>(&webCanSendEvent)},
                       {kEcoGetCrbFieldInfo, reinterpret_cast<void*>(&webGetCrbFieldInfo)},
                       {kEcoGetBundleRef, reinterpret_cast<void*>(&TWEX_getBundleRef)},
                       {kEcoConstructObject, reinterpret_cast<void*>(&webConstructObject)},
                       {kEcoDestructObject, reinterpret_cast<void*>(&webDestructObject)}});
}

// The window services: the program's, with the framework's default
// window procedure (the edit context menu).
EXTcallbacks webHwndTable() {
  static void* table[kHWNDslots] = {};
  static bool filled = false;
  return twexOwnTable(table, filled, cbgroup::hwnd, kHWNDslots,
                      {{kHwndDefWindowProc, reinterpret_cast<void*>(&twexDefWindowProc)}});
}

// The object a call is being made for (the services read it).
tTWEXextObj*& currentObject() {
  static tTWEXextObj* current = nullptr;
  return current;
}

// The picture services: icon and cursor references on the client
// instance's icon pages (the instance of the component window's form).
// A reference is the framework's own record, known while it lives; one
// that outlives its instance draws nothing and frees only itself.
struct webpicture {
  tTWEXinst* inst = nullptr;
  int32_t id = 0;
  tTWEXiconPages::reference icon;
  GDIcursor* cursor = nullptr;  // the cursor made last (cursor references)
};

std::set<webpicture*>& livePictures() {
  static std::set<webpicture*> all;
  return all;
}

webpicture* knownPicture(void* r) {
  auto* p = static_cast<webpicture*>(r);
  return livePictures().count(p) ? p : nullptr;
}

tTWEXinst* instOfWindow(HWNDstruct* window) {
  tTWEXextObj* ext = tTWEXextObj::fromWindow(window);
  if (!ext) ext = currentObject();
  tTWEXobj* obj = ext ? ext->object() : nullptr;
  tTWEXinst* inst = obj && obj->form ? obj->form->inst() : nullptr;
  return inst && tTWEXinst::isValid(inst) ? inst : nullptr;
}

// The reference's icon while its instance lives (null page else).
const tTWEXiconPages::reference& iconOf(const webpicture& p) {
  static const tTWEXiconPages::reference none;
  return tTWEXinst::isValid(p.inst) ? p.icon : none;
}

webpicture* newPicture(int32_t id, HWNDstruct* window, bool cursor) {
  auto* p = new webpicture;
  p->inst = instOfWindow(window);
  p->id = id;
  if (p->inst && !cursor) p->icon = p->inst->iconPages().find(id);
  livePictures().insert(p);
  return p;
}

void freePicture(void* r) {
  webpicture* p = knownPicture(r);
  if (!p) return;
  livePictures().erase(p);
  if (tTWEXinst::isValid(p->inst)) p->inst->iconPages().release(p->icon);
  if (p->cursor) GDIdeleteCursor(p->cursor);
  delete p;
}

BMPref* webGetBMP(int32_t id, int32_t, HWNDstruct* window) {
  return reinterpret_cast<BMPref*>(newPicture(id, window, false));
}
void webBmpDestruct(BMPref* r) { freePicture(r); }
int32_t webBmpGetPicId(BMPref* r) {
  const webpicture* p = knownPicture(r);
  return p ? p->id : 0;
}
void webBmpGetRect(BMPref* r, qrect* out, int32_t size) {
  if (!out) return;
  const webpicture* p = knownPicture(r);
  const twexrect a = p ? tTWEXiconPages::rect(iconOf(*p), size) : twexrect{};
  *out = qrect{a.top, a.left, a.bottom, a.right};
}
uint8_t webBmpHasSize(BMPref* r, int32_t size) {
  const webpicture* p = knownPicture(r);
  return p && iconOf(*p).at && tTWEXiconPages::drawnSize(iconOf(*p), size) == size ? 1 : 0;
}
uint8_t webBmpHasMode(BMPref* r, int32_t) {
  const webpicture* p = knownPicture(r);
  return p && iconOf(*p).at ? 1 : 0;
}
uint32_t webBmpTransColor(BMPref* r) {
  const webpicture* p = knownPicture(r);
  return p ? tTWEXiconPages::transparentColour(iconOf(*p)) : tTWEXiconPages::transparentColour({});
}
// The icon of a reference placed in the rectangle of a context by the
// justifications (0 left or top, 1 right or bottom, 2 centre): where it
// goes, or null when there is nothing to draw.
const webpicture* placeIcon(BMPref* r, HDCstruct* dc, const qrect* rect, int32_t size, int32_t hjst, int32_t vjst,
                            twexrect& at) {
  const webpicture* p = knownPicture(r);
  if (!p || !rect || !GDIisValidDC(dc) || !iconOf(*p).at) return nullptr;
  const twexrect icon = tTWEXiconPages::rect(iconOf(*p), size);
  at = tTWEXiconPages::place(twexrect{rect->left, rect->top, rect->right, rect->bottom}, icon.width(), icon.height(),
                             hjst, vjst);
  dc->doCheckCGContext();
  return p;
}
// Draws the icon, placed so.
void webBmpDraw(BMPref* r, HDCstruct* dc, qrect* rect, int32_t size, int32_t mode, uint8_t disabled, int32_t hjst,
                int32_t vjst, uint32_t colour, uint8_t) {
  twexrect at;
  if (const webpicture* p = placeIcon(r, dc, rect, size, hjst, vjst, at))
    if (tTWEXiconPages::draw(dc->cr, iconOf(*p), size, at.left, at.top, disabled != 0, mode, colour)) dc->noteChange();
}
// The icon's mask, placed as the icon is.
void webBmpDrawMask(BMPref* r, HDCstruct* dc, qrect* rect, int32_t size, int32_t mode, int32_t hjst, int32_t vjst,
                    uint8_t) {
  twexrect at;
  if (const webpicture* p = placeIcon(r, dc, rect, size, hjst, vjst, at))
    if (tTWEXiconPages::drawMask(dc->cr, iconOf(*p), size, at.left, at.top, mode)) dc->noteChange();
}
// New bitmaps of the icon: over a colour (the page's transparent colour
// when none is given), and its mask.
void* webBmpCopyImage2(BMPref* r, int32_t size, uint32_t colour) {
  const webpicture* p = knownPicture(r);
  return p ? tTWEXiconPages::copyImage(iconOf(*p), size, colour) : nullptr;
}
void* webBmpCopyImage(BMPref* r, int32_t size) {
  const webpicture* p = knownPicture(r);
  return p ? webBmpCopyImage2(r, size, tTWEXiconPages::transparentColour(iconOf(*p))) : nullptr;
}
void* webBmpCopyMask(BMPref* r, int32_t size) {
  const webpicture* p = knownPicture(r);
  return p ? tTWEXiconPages::copyMask(iconOf(*p), size) : nullptr;
}

CURref* webCursConstruct(int32_t id, int32_t, HWNDstruct* window) {
  return reinterpret_cast<CURref*>(newPicture(id, window, true));
}
void webCursDestruct(CURref* r) { freePicture(r); }
// The cursor of the reference, made anew each time (the one made before
// let go): a built-in cursor's number (the id's high byte when its low 24
// bits are 0), else one made from a cursor page; 0 when none.
void* webCursGetCursor(CURref* r) {
  constexpr uint32_t kBuiltInBits = 0x00FFFFFF;
  constexpr int kBuiltInShift = 24;
  webpicture* p = knownPicture(r);
  if (!p) return nullptr;
  if ((static_cast<uint32_t>(p->id) & kBuiltInBits) == 0)
    return reinterpret_cast<void*>(static_cast<intptr_t>(p->id >> kBuiltInShift));
  if (p->cursor) GDIdeleteCursor(p->cursor);
  p->cursor = tTWEXinst::isValid(p->inst) ? p->inst->iconPages().makeCursor(p->id) : nullptr;
  return p->cursor;
}
int32_t webCursGetCursorId(CURref* r) {
  const webpicture* p = knownPicture(r);
  return p ? p->id : 0;
}

EXTcallbacks webBmpTable() {
  static void* table[kBMPslots] = {};
  static bool filled = false;
  return twexOwnTable(table, filled, cbgroup::bmp, kBMPslots,
                      {{kBmpGetBMP, reinterpret_cast<void*>(&webGetBMP)},
                       {kBmpDestruct, reinterpret_cast<void*>(&webBmpDestruct)},
                       {kBmpGetPicId, reinterpret_cast<void*>(&webBmpGetPicId)},
                       {kBmpGetRect, reinterpret_cast<void*>(&webBmpGetRect)},
                       {kBmpHasSize, reinterpret_cast<void*>(&webBmpHasSize)},
                       {kBmpHasMode, reinterpret_cast<void*>(&webBmpHasMode)},
                       {kBmpTransColor, reinterpret_cast<void*>(&webBmpTransColor)},
                       {kBmpDraw, reinterpret_cast<void*>(&webBmpDraw)},
                       {kBmpDrawMask, reinterpret_cast<void*>(&webBmpDrawMask)},
                       {kBmpCopyImage, reinterpret_cast<void*>(&webBmpCopyImage)},
                       {kBmpCopyImage2, reinterpret_cast<void*>(&webBmpCopyImage2)},
                       {kBmpCopyMask, reinterpret_cast<void*>(&webBmpCopyMask)},
                       {kBmpCursConstruct, reinterpret_cast<void*>(&webCursConstruct)},
                       {kBmpCursDestruct, reinterpret_cast<void*>(&webCursDestruct)},
                       {kBmpCursGetCursor, reinterpret_cast<void*>(&webCursGetCursor)},
                       {kBmpCursGetCursorId, reinterpret_cast<void*>(&webCursGetCursorId)}});
}

// The component data of every object of the form that a component changed
// goes into its variable, marked altered, so that it travels with the event.
void collectChangedData(tTWEXform* form) {
  for (const auto& o : form->objects()) {
    if (!o->ext || o->dataName.empty()) continue;
    fldval value;
    const int32_t state = o->ext->getData(value);
    if (state < kFirstChangedState || state > kLastChangedState) continue;
    // The state the component answers is the variable's: a list whose
    // current line alone changed sends only the line.
    if (tTWEXform::ivar* v = form->findIvar(o->dataName)) {
      v->value = value;
      v->value.makemine1();
      form->markAltered(v, static_cast<eIVState>(state));
    }
  }
}

uint8_t webCompEvent(HWNDstruct* window, EXTCompInfo* eci, int32_t eventId, uint8_t) {
  tTWEXextObj* ext = tTWEXextObj::fromWindow(window);
  tTWEXobj* obj = ext ? ext->object() : nullptr;
  tTWEXform* form = obj ? obj->form : nullptr;
  tTWEXinst* inst = form ? form->inst() : nullptr;
  if (!inst || !tTWEXinst::isValid(inst)) return 0;
  collectChangedData(form);
  // A click goes by its number, any other event by the name its library
  // gives it; both with the parameters by the names the library gives them.
  const bool click = eventId == kStandardClick || eventId == kStandardDoubleClick;
  std::string name;
  if (!click && (!ext->library() || !ext->library()->getEventName(ext->controlId(), eventId, name))) return 0;
  std::shared_ptr<lsttype> params(wire::newlist(2));
  for (tag_EXTParamInfo* p = eci ? eci->parms : nullptr; p; p = p->next) {
    if (p->number == kParmResult || p->number == kParmNone || !p->value) continue;
    std::string pname;
    if (!ext->library() || !ext->library()->getParameterName(ext->controlId(), eventId, p->number, pname) ||
        pname.empty())
      continue;
    const int32_t r = wire::addrow(params.get(), 0);
    wire::settext(params.get(), r, 1, pname);
    fldval v = *p->value;
    v.makemine1();
    wire::set(params.get(), r, 2, v);
  }
  if (click) return inst->queueEvent(form, obj->number, -eventId, std::string(), params->linecnt() > 0 ? params : nullptr) ? 1 : 0;
  return inst->queueEvent(form, obj->number, 0, name, params) ? 1 : 0;
}

// The attributes of a component's object (a positive number): its colours
// and states from the object's look, any other from the object's
// properties; an assignment goes to the object.
uint8_t webUdAttrib(HWNDstruct* window, const locptype*, int16_t attnum, int16_t op, int16_t, fldval& value) {
  tTWEXextObj* ext = tTWEXextObj::fromWindow(window);
  tTWEXobj* obj = ext ? ext->object() : nullptr;
  if (!obj) return 0;
  constexpr int16_t kRead = 0;
  int64_t* colour = obj->colourOf(attnum);
  if (op != kRead) {
    // As by notation: a colour the object keeps comes back by message 1028.
    fldval v = value;
    fldval which;
    which.setlong(attnum);
    obj->setProperty(which, v, false);
    return 1;
  }
  if (colour) {
    if (*colour < 0) return 0;
    value.setlong(static_cast<int32_t>(*colour));
    return 1;
  }
  if (attnum == kAttEnabled || attnum == kAttActive) {
    value.setlong((attnum == kAttEnabled ? obj->enabled : obj->active) ? 1 : 0);
    return 1;
  }
  return obj->getProperty(attnum, value) ? 1 : 0;
}

// The variable a component names ("name" or "$cinst.name") among the
// instance variables its object's form has at the object's class level.
tTWEXform::ivar* namedIvar(tTWEXobj* obj, strxxx& name) {
  tTWEXform* form = obj ? TWEX_GetForm(obj->form, obj) : nullptr;
  if (!form) return nullptr;
  str255 text(name);
  text.convcset(kCsetPlatform);
  std::string n(text.view());
  constexpr char kInstance[] = "$cinst.";
  constexpr size_t kInstanceLength = sizeof kInstance - 1;
  if (n.size() > kInstanceLength && strncasecmp(n.c_str(), kInstance, kInstanceLength) == 0) n.erase(0, kInstanceLength);
  return form->findIvarAtLevel(obj->classLevel, n);
}

tTWEXobj* objectOf(HWNDstruct* window) {
  tTWEXextObj* ext = window ? tTWEXextObj::fromWindow(window) : currentObject();
  return ext ? ext->object() : nullptr;
}

// The location a component passes for its object is the client object of
// one of the component windows; any other (an empty one) stands for the
// object being called.
tTWEXobj* objectOf(const locptype* loc) {
  for (const auto& [window, ext] : windows())
    if (loc && reinterpret_cast<const locptype*>(ext->object()) == loc) return ext->object();
  return objectOf(static_cast<HWNDstruct*>(nullptr));
}

// A variable a component names; one it may write is marked altered, so
// that it goes with the next event.
fldval* fieldOf(tTWEXobj* obj, strxxx& name, uint8_t forWrite) {
  tTWEXform::ivar* v = namedIvar(obj, name);
  if (!v) return nullptr;
  if (forWrite) TWEX_GetForm(obj->form, obj)->markAltered(v);
  return &v->value;
}

fldval* webGetField(HWNDstruct* window, strxxx& name, uint8_t forWrite) {
  return fieldOf(objectOf(window), name, forWrite);
}

fldval* webGetFieldAt(const locptype* loc, strxxx& name, uint8_t forWrite) {
  return fieldOf(objectOf(loc), name, forWrite);
}

// The field information of a variable of the object's form: the type,
// subtype and length its class declares it with.
uint8_t webGetCrbFieldInfo(strxxx& name, const locptype* object, crbFieldInfo& info) {
  info = crbFieldInfo{};
  const tTWEXform::ivar* v = namedIvar(objectOf(object), name);
  if (!v) return 0;
  info.type = v->type;
  info.subtype = static_cast<int16_t>(v->subtype);
  info.length = v->length;
  return 1;
}

// An object a component made ends: its component goes and it is hidden
// and inactive, kept (so that every pointer to it stays good) until its
// form goes.
void endObject(tTWEXobj& obj) {
  obj.visible = false;
  obj.active = false;
  obj.ext.reset();
}

// A child object a component makes: a field of the owner's form inside
// the owner (the rectangle is in the owner's coordinates), showing the
// component it names, constructed in its own window.
HWNDstruct* webConstructObject(HWNDstruct* parent, HWNDstruct* owner, const qrect* rect, const ECOobjProp* props) {
  tTWEXextObj* holderExt = tTWEXextObj::fromWindow(owner ? owner : parent);
  tTWEXobj* holder = holderExt ? holderExt->object() : nullptr;
  if (!parent || !rect || !props || !holder || !holder->form) return nullptr;
  auto obj = std::make_unique<tTWEXobj>();
  obj->parent = holder;
  obj->classLevel = holder->classLevel;
  obj->madeByComponent = true;
  obj->left = holder->left + rect->left;
  obj->top = holder->top + rect->top;
  obj->width = std::max(rect->right - rect->left + 1, 0);
  obj->height = std::max(rect->bottom - rect->top + 1, 0);
  obj->fontNumber = props->fontNumber;
  obj->fontSize = props->fontSize;
  obj->fontStyle = props->fontStyle;
  obj->fieldStyle = props->fieldStyle;
  obj->look.textColour = props->textColour;
  obj->look.backColour = props->backColour;
  obj->look.pattern = props->pattern;
  obj->look.borderStyle = props->borderStyle;
  obj->active = props->active != 0;
  obj->visible = props->visible != 0;
  obj->enabled = props->enabled != 0;
  const std::string library = props->library ? props->library : "", control = props->control ? props->control : "";
  tTWEXobj* made = holder->form->adoptObject(std::move(obj));
  if (!made) return nullptr;
  made->ext = std::make_unique<tTWEXextObj>(made, library, control);
  made->ext->construct();
  if (made->ext->loaded() && made->ext->window()) return made->ext->window();
  // A component that cannot be shown leaves an ended object.
  endObject(*made);
  return nullptr;
}

// Ends an object a component made; objects of the class are left alone.
void webDestructObject(HWNDstruct* window) {
  tTWEXextObj* ext = window ? tTWEXextObj::fromWindow(window) : nullptr;
  tTWEXobj* obj = ext ? ext->object() : nullptr;
  if (obj && obj->madeByComponent && obj->ext.get() == ext) endObject(*obj);
}

// The application of a component is the client instance of its object's form.
tqappfile* webGetApp(const locptype*) {
  tTWEXextObj* ext = currentObject();
  return ext && ext->object() && ext->object()->form ? reinterpret_cast<tqappfile*>(ext->object()->form->inst())
                                                      : nullptr;
}

// The fonts of the form's font table: by the window's object (nothing
// changes when its instance names no font there) or by the instance
// ECOgetApp gave (the size set in every case).
void webGetFont(HWNDstruct* window, qfnt* font, int16_t index, int16_t size) {
  tTWEXextObj* ext = font ? tTWEXextObj::fromWindow(window) : nullptr;
  tTWEXobj* obj = ext ? ext->object() : nullptr;
  tTWEXinst* inst = obj && obj->form ? obj->form->inst() : nullptr;
  if (!inst || !tTWEXinst::isValid(inst)) return;
  const std::string name = inst->fontName(index);
  if (name.empty()) return;
  font->font = xFONTgetFontNumber(name);
  font->size = size;
}

void webGetFontOfApp(tqappfile* app, uint8_t, qfnt* font, int16_t index, int16_t size) {
  auto* inst = reinterpret_cast<tTWEXinst*>(app);
  if (!font || !tTWEXinst::isValid(inst)) return;
  if (const std::string name = inst->fontName(index); !name.empty()) font->font = xFONTgetFontNumber(name);
  font->size = size;
}

// A text style of the form's style table over a text description; the
// application a component names is the client instance ECOgetApp gave.
uint8_t webGetStyle(tqappfile* app, uint8_t* name, int16_t length, GDItextSpecStruct* spec) {
  auto* inst = reinterpret_cast<tTWEXinst*>(app);
  if (!name || length <= 0 || !spec || !tTWEXinst::isValid(inst)) return 0;
  return inst->applyTextStyle(std::string(reinterpret_cast<const char*>(name), static_cast<size_t>(length)), *spec) ? 1
                                                                                                                   : 0;
}

// Whether the window's object sends an event: its events list asks for it.
uint8_t webCanSendEvent(HWNDstruct* window, int32_t event) {
  tTWEXextObj* ext = window ? tTWEXextObj::fromWindow(window) : nullptr;
  const tTWEXobj* obj = ext ? ext->object() : nullptr;
  return obj && obj->canSendEvent(event) ? 1 : 0;
}

}  // namespace

// The procedure of an object's component window: the control codes the
// component asks are the framework's; everything else is the component's.
class tTWEXextObj::procAdapter : public WNDprocClass {
 public:
  explicit procAdapter(tTWEXextObj* owner) : mOwner(owner) {}
  // The component's child windows share its procedure: each message goes
  // to the component for the window it came to.
  uint32_t WndProc(HWNDstruct* window, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long) override {
    if (msg == kMsgCompControl && wParam >= kFirstControlCode) return control(wParam);
    return static_cast<uint32_t>(
        mOwner->callFor(window, msg, wParam, static_cast<intptr_t>(lParam), nullptr, false, nullptr));
  }

 private:
  uint32_t control(unsigned long code) const {
    tTWEXobj* obj = mOwner->object();
    tTWEXinst* inst = obj && obj->form ? obj->form->inst() : nullptr;
    switch (code) {
      case kCtlActiveEnterable: return obj && obj->effectivelyActive() ? 1 : 0;
      case kCtlHasFocus: return inst && inst->curField() == obj ? 1 : 0;
      case kCtlSetCurField:
        // Granted only where no field is current: a field being typed in
        // keeps the focus (the field the user moves to is current already).
        if (inst && obj && !inst->curField()) inst->setCurField(obj);
        return inst && inst->curField() == obj ? 1 : 0;
      case kCtlIsSetup: return mOwner->mConstructed ? 1 : 0;
      case kCtlIsTop: return 1;
      default: return 0;  // never in design, no IDE, not selected
    }
  }
  tTWEXextObj* mOwner;
};

EXTcallbacks twexOwnTable(void** table, bool& filled, cbgroup group, int slots,
                          std::initializer_list<std::pair<int, void*>> own) {
  criticalRegionClass region;
  if (!filled) {
    if (!callbacksInited()) initCallbacks();
    EXTcallbacks program = cbtable(group);
    for (int i = 0; i < slots; ++i) table[i] = program ? program[i] : nullptr;
    for (const auto& [slot, fn] : own) table[slot] = fn;
    filled = true;
  }
  return table;
}

tTWEXextObj::tTWEXextObj(tTWEXobj* obj, const std::string& library, const std::string& control)
    : mObj(obj), mLibraryName(library), mControl(control) {
  tTWEXinst* inst = obj && obj->form ? obj->form->inst() : nullptr;
  mLib = tTWEXextLibManager::getLib(inst, library);
  mCtrlId = mLib->getCtrlNum(control);
}

tTWEXextObj::~tTWEXextObj() {
  destruct();
  if (mWindow) {
    windows().erase(mWindow);
    WNDdestroyWindow(mWindow);
  }
  mWindow = nullptr;
  mHost.reset();
  tTWEXextLibManager::freeLib(mLib);
}

tTWEXextObj* tTWEXextObj::fromWindow(HWNDstruct* window) {
  for (HWNDstruct* w = window; w && !WNDisPseudo(w) && WNDisValid(w); w = WNDgetParent(w)) {
    const auto it = windows().find(w);
    if (it != windows().end()) return it->second;
  }
  return nullptr;
}

bool tTWEXextObj::inTree(HWNDstruct* window) const {
  return window && mWindow && WNDisValid(window) && fromWindow(window) == this;
}

bool tTWEXextObj::loaded() const { return mLib && mLib->loaded() && mCtrlId != 0; }

void tTWEXextObj::fillCallBlock(EXTCompInfo& info, tTWEXinst*, tTWEXextObj*, int32_t compid) {
  info.compid = compid;
  info.eco = webEcoTable();
  info.hwnd = webHwndTable();
  info.fval = webFvalTable();
  info.qlist = webQlistTable();
  info.bmp = webBmpTable();
  info.qfile = twexFileTable();
}

std::string tTWEXextObj::placeholderText(const std::string& library, const std::string& control) {
  return (library.empty() ? "???" : library) + "::" + (control.empty() ? "???" : control);
}

intptr_t tTWEXextObj::call(uint32_t message, uintptr_t wParam, intptr_t lParam, tag_EXTParamInfo* params,
                           bool fromFramework, fldval* result) {
  return callFor(mWindow, message, wParam, lParam, params, fromFramework, result);
}

intptr_t tTWEXextObj::callFor(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                              tag_EXTParamInfo* params, bool fromFramework, fldval* result) {
  if (result) setReturnValue(nullptr, *result);
  if (!loaded()) return 0;
  // The component draws its icons from its form's instance.
  criticalRegionClass region(mObj && mObj->form ? mObj->form->inst() : nullptr);
  EXTCompInfo info(nullptr, nullptr, nullptr, mCtrlId);
  fillCallBlock(info, mObj && mObj->form ? mObj->form->inst() : nullptr, this, mCtrlId);
  std::vector<tag_EXTParamInfo*> callers;
  for (tag_EXTParamInfo* p = params; p; p = p->next) callers.push_back(p);
  info.parms = params;
  if (mObj && mObj->background()) {
    // A background object has no window: its field number stands for it.
    window = reinterpret_cast<HWNDstruct*>(static_cast<uintptr_t>(mObj->number));
    if (fromFramework) wParam += kCompBackgroundObject;
  }
  tTWEXextObj* was = currentObject();
  currentObject() = this;
  const intptr_t r = mLib->call(window, message, wParam, lParam, &info);
  currentObject() = was;
  // The records the component added give the result (the first numbered
  // 0) and go back to it; the caller's are the caller's.
  const auto isCallers = [&](tag_EXTParamInfo* p) {
    return std::find(callers.begin(), callers.end(), p) != callers.end();
  };
  tag_EXTParamInfo* added = nullptr;
  tag_EXTParamInfo** tail = &added;
  for (tag_EXTParamInfo* p = info.parms; p;) {
    tag_EXTParamInfo* next = p->next;
    if (!isCallers(p)) {
      if (result && p->number == kParmResult && p->value && result->gettype() == kCharacter &&
          result->isempty()) {
        *result = *p->value;
        result->makemine1();
      }
      p->next = nullptr;
      *tail = p;
      tail = &p->next;
    }
    p = next;
  }
  for (size_t i = 0; i < callers.size(); ++i) callers[i]->next = i + 1 < callers.size() ? callers[i + 1] : nullptr;
  info.parms = added;
  mLib->freeRecords(info);
  return r;
}

void tTWEXextObj::makeWindow() {
  if (mWindow || !mObj || mObj->background()) return;
  qrect size{0, 0, std::max(mObj->height, 1) - 1, std::max(mObj->width, 1) - 1};
  mProc = std::make_unique<procAdapter>(this);
  mHost = std::make_unique<OSwindow>(size, 0);
  // The window is the component's before its creation message arrives.
  mWindow = doCreateWindow(nullptr, mHost.get(), 0, 0, mProc.get(), &size, nullptr);
  if (mWindow) windows()[mWindow] = this;
}

int32_t tTWEXextObj::construct() {
  if (!loaded() || mConstructed) return 1;
  makeWindow();
  call(kCompConstruct, 0, 0, nullptr, true);
  mConstructed = true;
  call(kCompLoadObject, 0, 0, nullptr, true);
  // The property values the class keeps, one message each.
  for (size_t i = 0; mObj && i < mObj->storedProperties.size(); ++i) {
    auto* value = new fldval(mObj->storedProperties[i].second);
    value->makemine1();
    EXTCompInfo info(nullptr, nullptr, nullptr, mCtrlId);
    info.pushFldVal(locptype{}, 1, value)->id = mObj->storedProperties[i].first;
    call(kCompSetProperty, 0, 0, info.parms, true);
  }
  call(kCompLoadObject, 1, 0, nullptr, true);
  return 1;
}

int32_t tTWEXextObj::destruct() {
  if (!mConstructed) return 1;
  mConstructed = false;
  call(kCompDestruct, 0, 0, nullptr, true);
  return 1;
}

void tTWEXextObj::setReturnValue(tag_EXTParamInfo* params, fldval& result) {
  result.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(""), 0, 0);
  for (tag_EXTParamInfo* p = params; p; p = p->next)
    if (p->number == kParmResult && p->value) {
      result = *p->value;
      result.makemine1();
      return;
    }
}

bool tTWEXextObj::getProperty(int16_t id, fldval& result) {
  EXTCompInfo info(nullptr, nullptr, nullptr, mCtrlId);
  info.pushFldVal(locptype{}, 1, nullptr)->id = id;
  return call(kCompGetProperty, 0, 0, info.parms, false, &result) > 0;
}

bool tTWEXextObj::setProperty(int16_t id, const fldval& value) {
  EXTCompInfo info(nullptr, nullptr, nullptr, mCtrlId);
  info.pushFldVal(locptype{}, 1, new fldval(value))->id = id;
  return call(kCompSetProperty, 0, 0, info.parms, false) > 0;
}

namespace {
std::string componentName(const std::string& name) {
  std::string n = name;
  if (n.size() > 2 && n.compare(1, 2, "::") == 0) n.erase(1, 2);
  return n;
}
}  // namespace

bool tTWEXextObj::getProperty(const std::string& name, fldval& result) {
  const int32_t id = mLib ? mLib->findPropertyOrMethod(mCtrlId, componentName(name), false) : 0;
  return id && getProperty(static_cast<int16_t>(id), result);
}

bool tTWEXextObj::setProperty(const std::string& name, const fldval& value) {
  const int32_t id = mLib ? mLib->findPropertyOrMethod(mCtrlId, componentName(name), false) : 0;
  return id && setProperty(static_cast<int16_t>(id), value);
}

bool tTWEXextObj::callMethod(int16_t id, const std::string* name, tag_EXTParamInfo* params, fldval& result) {
  int32_t method = -id;
  if (name) {
    method = mLib ? mLib->findPropertyOrMethod(mCtrlId, componentName(*name), true) : 0;
    if (!method) return false;
  }
  EXTCompInfo info(nullptr, nullptr, nullptr, mCtrlId);
  tag_EXTParamInfo* first = params ? params : info.pushFldVal(locptype{}, kParmNone, nullptr);
  first->id = method;
  return call(kCompCallMethod, 0, 0, first, false, &result) > 0;
}

int32_t tTWEXextObj::getData(fldval& value) {
  const intptr_t state = call(0x440000, 0, 0, nullptr, false);
  if (state < kFirstChangedState || state > kLastChangedState) return static_cast<int32_t>(state);
  fldval got;
  call(kCompGetPrimary, 0, 0, nullptr, false, &got);
  value = got;
  value.makemine1();
  return static_cast<int32_t>(state);
}

void tTWEXextObj::setData(const fldval& value) {
  EXTCompInfo info(nullptr, nullptr, nullptr, mCtrlId);
  fldval* copy = new fldval(value);
  copy->makemine1();
  info.pushFldVal(locptype{}, 1, copy);
  const intptr_t type = static_cast<intptr_t>(copy->gettype()) << 16;
  call(kCompSetPrimary, 0, type, info.parms, true);
}

// ---------------------------------------------------------------- the window in the form

void tTWEXextObj::paint(cairo_t* cr) {
  if (!mObj) return;
  if (!loaded()) {
    // The placeholder: a frame and the names of library and control.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, mObj->left + 0.5, mObj->top + 0.5, mObj->width - 1, mObj->height - 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, mObj->left + 2, mObj->top + 2, std::max(0, mObj->width - 4), std::max(0, mObj->height - 4));
    cairo_clip(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string(kPlaceholderFont);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    const std::string text = placeholderText(mLibraryName, mControl);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, mObj->left + 2, mObj->top + 2);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_restore(cr);
    return;
  }
  if (!mWindow || !mHost) return;
  HDCstruct* dc = mHost->dc();
  qrect all{0, 0, mHost->height() - 1, mHost->width() - 1};
  if (void* painting = WNDchildPaintBegin(nullptr, nullptr, dc, mWindow, &all, &all)) {
    WNDsendMessage(mWindow, kMsgPaint, 0, 0);
    WNDchildPaintEnd(painting);
  }
  paintChildren(mWindow, dc, all);
  // The layer draws the bars of windows painted into another context as
  // inactive: they are drawn again as the user works them.
  paintBars(mWindow, dc);
  cairo_surface_t* s = mHost->backbuffer();
  cairo_surface_flush(s);
  cairo_save(cr);
  cairo_rectangle(cr, mObj->left, mObj->top, mObj->width, mObj->height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, s, mObj->left, mObj->top);
  cairo_paint(cr);
  cairo_restore(cr);
}

namespace {
// The component's window lives on a hidden host, so the layer never marks
// its tree shown: a child shows while its own style asks for it (its
// parents' are looked at on the way down).
bool wantsShown(HWNDstruct* w) { return (WNDgetWindowLong(w, kLongStyle) & kWSvisible) != 0; }
}  // namespace

void tTWEXextObj::paintChildren(HWNDstruct* parent, HDCstruct* dc, const qrect& clip) {
  HWNDstruct* child = WNDgetWindow(parent, kWindowFirstChild);
  HWNDstruct* bottom = nullptr;
  for (HWNDstruct* w = child; w; w = w->next) bottom = w;
  for (HWNDstruct* w = bottom; w; w = w->prev) {
    if (!wantsShown(w)) continue;
    // The layer keeps rectangles in the host's coordinates: the component's
    // window sits at its origin.
    qrect target = GDIconv(w->wrect);
    const qrect client = GDIconv(parent->crect);
    qrect within;
    if (!GDIintersectRect(&within, &client, &clip)) continue;
    if (void* painting = WNDchildPaintBegin(nullptr, parent, dc, w, &target, &within)) {
      WNDsendMessage(w, kMsgPaint, 0, 0);
      WNDchildPaintEnd(painting);
    }
    const qrect own = GDIconv(w->crect);
    qrect inner;
    if (GDIintersectRect(&inner, &own, &within)) paintChildren(w, dc, inner);
  }
}

std::vector<HWNDstruct*> tTWEXextObj::overflowing() const {
  std::vector<HWNDstruct*> out;
  if (!mWindow || !mHost) return out;
  const qrect own{0, 0, mHost->height() - 1, mHost->width() - 1};
  // Down the shown windows of the tree; one reaching out of the host is
  // taken whole, with what it holds.
  std::vector<HWNDstruct*> todo{mWindow};
  while (!todo.empty()) {
    HWNDstruct* parent = todo.back();
    todo.pop_back();
    for (HWNDstruct* w = WNDgetWindow(parent, kWindowFirstChild); w; w = w->next) {
      if (!wantsShown(w)) continue;
      const qrect r = GDIconv(w->wrect);
      if (r.top < own.top || r.left < own.left || r.bottom > own.bottom || r.right > own.right) out.push_back(w);
      else todo.push_back(w);
    }
  }
  return out;
}

HWNDstruct* tTWEXextObj::overflowAtPort(const qpoint& port) const {
  for (HWNDstruct* w : overflowing()) {
    const qrect r = GDIconv(w->wrect);
    if (GDIptInRect(&r, &port)) return w;
  }
  return nullptr;
}

bool tTWEXextObj::overflowAt(int32_t x, int32_t y) const {
  if (!mWindow || !loaded()) return false;
  return overflowAtPort(qpoint{static_cast<int16_t>(y + mWindow->crect.top), static_cast<int16_t>(x + mWindow->crect.left)});
}

void tTWEXextObj::paintOverflow(cairo_t* cr) {
  if (!mWindow || !loaded()) return;
  for (HWNDstruct* w : overflowing()) {
    // Painted on a host of its own size (the component's own ends at the
    // object), then laid over the form where it lies.
    const qrect r = GDIconv(w->wrect);
    qrect own{0, 0, r.bottom - r.top, r.right - r.left};
    OSwindow host(own, 0);
    if (void* painting = WNDchildPaintBegin(nullptr, WNDgetParent(w), host.dc(), w, &own, &own)) {
      WNDsendMessage(w, kMsgPaint, 0, 0);
      WNDchildPaintEnd(painting);
    }
    cairo_surface_t* s = host.backbuffer();
    cairo_surface_flush(s);
    cairo_save(cr);
    cairo_set_source_surface(cr, s, mObj->left + r.left, mObj->top + r.top);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

HWNDstruct* tTWEXextObj::windowAt(int32_t x, int32_t y, qpoint& local) const {
  // The point in the host's coordinates, where the layer keeps its
  // rectangles; a window reaching out of the object lies over the rest,
  // else the topmost shown child holding it; then its children.
  qpoint port{y + mWindow->crect.top, x + mWindow->crect.left};
  HWNDstruct* found = overflowAtPort(port);
  if (!found) found = mWindow;
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (HWNDstruct* w = WNDgetWindow(found, kWindowFirstChild); w; w = w->next) {
      const qrect r = GDIconv(w->wrect);
      if (wantsShown(w) && GDIptInRect(&r, &port)) {
        found = w;
        deeper = true;
        break;
      }
    }
  }
  local = qpoint{port.v - found->crect.top, port.h - found->crect.left};
  return found;
}

bool tTWEXextObj::barOf(HWNDstruct* window, bool vertical, barState& bar) {
  const auto style = static_cast<uint32_t>(WNDgetWindowLong(window, kLongStyle));
  if (!(style & (vertical ? kWSvScroll : kWShScroll))) return false;
  // Along the client area's right (bottom) edge, as the layer lays it; the
  // vertical one reaches the horizontal one's corner.
  const qrect c = GDIconv(window->crect);
  const bool both = (style & kWSscrollBars) == kWSscrollBars;
  bar.rect = vertical ? qrect{c.top, c.right + 1, c.bottom + (both ? 1 : 0), c.right + kScrollBarWidth}
                      : qrect{c.bottom + 1, c.left, c.bottom + kScrollBarWidth, c.right + (both ? 1 : 0)};
  long mn = 0, mx = 0, page = 0, pos = 0;
  WNDgetScrollRange(window, vertical ? 1 : 0, &mn, &mx, &page);
  WNDgetScrollPos(window, vertical ? 1 : 0, &pos);
  bar.window = window;
  bar.vertical = vertical;
  bar.min = static_cast<int32_t>(mn);
  bar.page = static_cast<int32_t>(page);
  bar.last = static_cast<int32_t>(page > 0 ? std::max(mn, mx - page + 1) : mx);
  bar.pos = static_cast<int32_t>(pos);
  return true;
}

bool tTWEXextObj::barMouse(uint32_t message, qpoint port) {
  if (mThumb.window) {
    // The thumb follows the mouse until the button comes up.
    if (!WNDisValid(mThumb.window) || !inTree(mThumb.window)) {
      mThumb = barState{};
      return false;
    }
    const uint32_t msg = mThumb.vertical ? kWMvScroll : kWMhScroll;
    const int32_t at = mThumb.vertical ? port.v : port.h;
    const int32_t value =
        theme::scrollValueFor(mThumb.rect, mThumb.vertical, mThumb.min, mThumb.last, mThumb.page, mThumb.pos, at - mThumbFrom);
    if (message == kWMmouseMove && value != mThumbValue) {
      mThumbValue = value;
      WNDsendMessage(mThumb.window, msg, kSBthumbTrack, static_cast<unsigned long>(value));
    } else if (message == kWMlButtonUp) {
      HWNDstruct* window = mThumb.window;
      mThumb = barState{};
      WNDsendMessage(window, msg, kSBthumbPosition, static_cast<unsigned long>(value));
      if (WNDisValid(window)) WNDsendMessage(window, msg, kSBendScroll, 0);
    }
    return true;
  }
  if (message != kWMlButtonDown) return false;
  // The deepest shown window whose bars hold the point.
  HWNDstruct* found = nullptr;
  barState hit;
  for (HWNDstruct* w = mWindow; w;) {
    barState bar;
    for (bool vertical : {true, false})
      if (barOf(w, vertical, bar) && GDIptInRect(&bar.rect, &port)) found = w, hit = bar;
    HWNDstruct* next = nullptr;
    for (HWNDstruct* c = WNDgetWindow(w, kWindowFirstChild); c && !next; c = c->next) {
      const qrect r = GDIconv(c->wrect);
      if (wantsShown(c) && GDIptInRect(&r, &port)) next = c;
    }
    w = next;
  }
  if (!found) return false;
  if (hit.min >= hit.last) return true;  // no room to move: the press does nothing
  const uint32_t msg = hit.vertical ? kWMvScroll : kWMhScroll;
  const int32_t part = theme::scrollPart(hit.rect, hit.vertical, hit.min, hit.last, hit.pos, hit.page, port);
  if (part == theme::kPartThumb) {
    mThumb = hit;
    mThumbFrom = hit.vertical ? port.v : port.h;
    mThumbValue = hit.pos;
    return true;
  }
  const unsigned long code = part == theme::kPartUpArrow     ? kSBlineUp
                             : part == theme::kPartDownArrow ? kSBlineDown
                             : part == theme::kPartPageUp    ? kSBpageUp
                             : part == theme::kPartPageDown  ? kSBpageDown
                                                             : kSBendScroll;
  if (code != kSBendScroll) WNDsendMessage(found, msg, code, 0);
  if (WNDisValid(found)) WNDsendMessage(found, msg, kSBendScroll, 0);
  return true;
}

void tTWEXextObj::paintBars(HWNDstruct* parent, HDCstruct* dc) {
  for (bool vertical : {true, false}) {
    barState bar;
    if (barOf(parent, vertical, bar))
      theme::drawScrollBar(dc, bar.rect, vertical, bar.min, bar.last, bar.pos, bar.page, bar.min < bar.last, 0);
  }
  for (HWNDstruct* w = WNDgetWindow(parent, kWindowFirstChild); w; w = w->next)
    if (wantsShown(w)) paintBars(w, dc);
}

bool tTWEXextObj::mouse(uint32_t message, int32_t x, int32_t y) {
  if (!mWindow || !loaded()) return false;
  if (barMouse(message, qpoint{static_cast<int16_t>(y + mWindow->crect.top), static_cast<int16_t>(x + mWindow->crect.left)}))
    return true;
  qpoint local{y, x};
  HWNDstruct* target = WNDgetCapture(kCaptureMouse);
  if (inTree(target)) {
    // The window holding the capture hears the mouse wherever it is.
    local = qpoint{y + mWindow->crect.top - target->crect.top, x + mWindow->crect.left - target->crect.left};
  } else {
    target = windowAt(x, y, local);
  }
  WNDsendMessage(target, message, 0, WNDpackPoint(local.v, local.h));
  return true;
}

bool tTWEXextObj::setCursorAt(int32_t x, int32_t y) {
  if (!mWindow || !loaded()) return false;
  qpoint local{y, x};
  HWNDstruct* target = windowAt(x, y, local);
  return WNDsendMessage(target, kMsgSetCursor, 0, WNDpackPoint(local.v, local.h)) != 0;
}

bool tTWEXextObj::hasCapture() const { return mWindow && inTree(WNDgetCapture(kCaptureMouse)); }

bool tTWEXextObj::key(uint8_t character, uint16_t flags) {
  if (!mWindow || !loaded()) return false;
  qkey k;
  k.character = character;
  k.flags = flags;
  // An editor among the child windows shows the caret where it is typed into.
  HWNDstruct* caret = WNDcaretWindow();
  HWNDstruct* target = inTree(caret) ? caret : mWindow;
  if (WNDsendMessage(target, kMsgKeyDown, 0, reinterpret_cast<unsigned long>(&k)) != 0) return true;
  // A key the component left may be an edit command it carries out.
  const int32_t command = getClipboardCommandFromKey(character, flags);
  return command && twexEditCommand(target, command);
}

void tTWEXextObj::focus(bool on) {
  if (mWindow && loaded()) WNDsendMessage(mWindow, kMsgFocus, on ? 1 : 0, 0);
}

bool tTWEXextObj::currentNotice(uint32_t message) {
  return mConstructed && call(message, 0, 0, nullptr, true) != 0;
}

void tTWEXextObj::appearanceChanged() {
  if (mWindow && loaded() && mConstructed) WNDsendMessage(mWindow, kMsgAppearance, 0, 0);
}

void tTWEXextObj::textSpecChanged(const GDItextSpecStruct& spec) {
  // The component copies the description before the call returns.
  if (mWindow && loaded() && mConstructed)
    WNDsendMessage(mWindow, kMsgTextSpec, 0, reinterpret_cast<unsigned long>(&spec));
}

void tTWEXextObj::enabledState(bool on) {
  if (mWindow && loaded() && mConstructed) WNDsendMessage(mWindow, on ? kMsgEnabled : kMsgDisabled, 0, 0);
}
