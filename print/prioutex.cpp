// The output device of a plug-in, the messages it sends to the plug-in's
// device procedure and the program's handling of those it hands back.

#include "print/prioutex.h"

#include <set>
#include <string>

#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "platform/bundle.h"
#include "platform/pixmap.h"
#include "print/destwindow.h"
#include "print/pridest.h"
#include "print/prihdc.h"
#include "print/prijob.h"
#include "print/pritextdev.h"

namespace {

// The print error a plug-in's own code carries, and where the device
// number goes in it.
constexpr uint32_t kOwnCode = kPriDevOwnCode1 | kPriDevOwnCode2;
constexpr uint32_t kDeviceBits = 0x00FF0000;
constexpr int kDeviceShift = 16;
// A pane number the plug-in sets to this takes its inner device's pane.
constexpr int32_t kInnerPane = 1;
// The device objects of plug-ins that live now: a device a plug-in hands
// back is followed only when it is one of them.
std::set<PRIoutputEx*>& liveset() {
  static auto* s = new std::set<PRIoutputEx*>;
  return *s;
}

// The kinds whose inner device draws through a context the plug-in hands
// over: the drawing device, the printer and the screen's two views.
bool takescontext(int32_t kind) {
  constexpr int32_t builtin = kPriKindBuiltin;
  return kind == kPriKindDrawing || (kind >= builtin + kDevPrinter && kind <= builtin + kDevScreen);
}

// The inner device of the text-pages kind: each finished page goes to the
// plug-in as text.
class PRIoutputTextPages final : public PRIoutputText {
 public:
  uint32_t sendPage() override {
    if (!mLines || mOwner == nullptr) return 0;
    std::string text;
    if (const uint32_t err = pageToHan(text)) return err;
    fldval value;
    value.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    auto* owner = static_cast<PRIoutputEx*>(mOwner);
    owner->mPage = mPage;
    return owner->send(kPriDevTextPage, reinterpret_cast<uintptr_t>(&owner->mPage),
                       reinterpret_cast<uintptr_t>(&value));
  }
};

// The inner device of a kind; null for a kind out of range.
PRIoutput* innerof(int32_t kind) {
  if (kind == kPriKindPlain) return new PRIoutput;
  if (kind == kPriKindDrawing) return new PRIoutputHDC;
  if (kind == kPriKindTextPages) return new PRIoutputTextPages;
  if (kind > kPriKindBuiltin && kind <= kPriKindLast) return PRIoutput::constructBuiltin(kind - kPriKindBuiltin);
  return nullptr;
}

template <class T>
uintptr_t arg(T* p) {
  return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

PRIoutputEx::PRIoutputEx(const PRIdeviceInfoStruct* info, int32_t kind, PriDeviceProc proc, uint32_t* error) {
  mDevice = kind;
  mFlags2 |= kCustom;
  *error = 0;
  mInner.reset(innerof(kind));
  if (!mInner) {
    *error = kPriErrNoDevice;
    return;
  }
  mInner->mOwner = this;
  using rec = PRIdeviceInfoStruct;
  const struct {
    uchar record, device;
  } flags[] = {{rec::kKeepsPages, kKeepsPages}, {rec::kCharDevice, kCharDevice}, {rec::kPaged, kPaged},
               {rec::kMustBeOpen, kMustBeOpen}, {rec::kCanOpen, kCanOpen},     {rec::kAcceptsText, kAcceptsText}};
  for (const auto& f : flags)
    if (info->mFlags & f.record) mFlags |= f.device;
  if (info->mFlags2 & rec::kAvailable) mFlags |= kAvailable;
  if (info->mFlags & rec::kAcceptsData) mFlags2 |= kAcceptsData;
  mIcon = info->mIcon;
  mIconId = info->mIconId;
  mValue1 = info->mValue1;
  mValue2 = info->mValue2;
  mName = info->mName;
  mTitle = info->mName;
  mProc = proc;
  liveset().insert(this);
  send(kPriDevConstruct, arg(&mInstance));
  send(kPriDevPanes, arg(&mPaneRid), arg(&mOptionsRid));
  if (mPaneRid == kInnerPane) mPaneRid = mInner->mPaneRid;
  if (mOptionsRid == kInnerPane) mOptionsRid = mInner->mOptionsRid;
}

PRIoutputEx::~PRIoutputEx() {
  if (liveset().count(this)) send(kPriDevDestruct, arg(&mInstance));
  liveset().erase(this);
  mInner.reset();
  if (mOwnsIcon) GDIdeleteHPIXMAP(static_cast<HPIXMAPstruct*>(mIcon));
}

PRIoutputEx* PRIoutputEx::live(void* p) {
  auto* device = static_cast<PRIoutputEx*>(p);
  return p != nullptr && liveset().count(device) ? device : nullptr;
}

uint32_t PRIoutputEx::send(uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3) {
  // A plug-in that went without unregistering its device is not called.
  if (mProc == nullptr || !qbundle::isbundlecode(reinterpret_cast<const void*>(mProc))) return kPriErrNoDevice;
  uint32_t result = mProc(mJob, this, mInstance, message, p1, p2, p3);
  if (result & kOwnCode)
    result = (result & ~kDeviceBits) | ((static_cast<uint32_t>(mSlot) << kDeviceShift) & kDeviceBits);
  return result;
}

uint32_t PRIoutputEx::open(PRIjobStruct* job, PRIdestParmStruct* dest) {
  if (const uint32_t err = PRIoutput::open(job, dest)) return err;
  sSaveLoadCustomParms(this, kPriDevLoadParms, dest);
  if (const uint32_t err = send(kPriDevOpen, arg(dest))) return err;
  return openDevice(dest);
}

uint32_t PRIoutputEx::close() {
  if (mFlags & kClosed) return kPriErrDeviceBusy;
  uint32_t result = closeDevice();
  const uint32_t closed = send(kPriDevClose);
  if (result == 0) result = closed;
  const uint32_t base = PRIoutput::close();
  return result != 0 ? result : base;
}

uint32_t PRIoutputEx::openDevice(PRIdestParmStruct* dest) {
  sSaveLoadCustomParms(this, kPriDevLoadParms, dest);
  return send(kPriDevOpenDevice, arg(dest));
}

uint32_t PRIoutputEx::closeDevice() { return send(kPriDevCloseDevice); }

uint32_t PRIoutputEx::sendDevice(const uchar* text, int32_t length, uchar endofline, uchar formfeed) {
  constexpr uint32_t kEolShift = 16;
  const uintptr_t ends = (static_cast<uintptr_t>(endofline ? 1 : 0) << kEolShift) | (formfeed ? 1 : 0);
  return send(kPriDevSendText, arg(text), static_cast<uintptr_t>(length), ends);
}

uint32_t PRIoutputEx::sendDevice(const uchar* data, int32_t length) {
  return send(kPriDevSendData, arg(data), static_cast<uintptr_t>(length));
}

uint32_t PRIoutputEx::flushDevice() { return send(kPriDevFlush); }

bool PRIoutputEx::isDeviceOpen() {
  uchar open = 0;
  send(kPriDevIsOpen, arg(&open));
  return open != 0;
}

uint32_t PRIoutputEx::validateParms(PRIdestParmStruct* dest) {
  sSaveLoadCustomParms(this, kPriDevLoadParms, dest);
  const uint32_t result = send(kPriDevValidate, arg(dest));
  sSaveLoadCustomParms(this, kPriDevSaveParms, dest);
  return result;
}

uint32_t PRIoutputEx::addPage(const qpripage* page) { return send(kPriDevAddPage, arg(page)); }
uint32_t PRIoutputEx::drawPage(const qpripage* page) { return send(kPriDevDrawPage, arg(page)); }
uint32_t PRIoutputEx::drawObject(PRIobjectStruct* object, qprirect* clip) {
  return send(kPriDevDrawObject, arg(object), arg(clip));
}
uint32_t PRIoutputEx::adjPosForOutput(PRIpageStruct* page, qpripos* pos, qprirect* clip) {
  return send(kPriDevAdjustPos, arg(page), arg(pos), arg(clip));
}
void PRIoutputEx::getEOL(strxxx& eol) { send(kPriDevGetEOL, arg(&eol)); }

uint32_t sPRIsendCustom(PRIoutputEx* device, uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3) {
  return device == nullptr ? kPriErrNoDevice : device->send(message, p1, p2, p3);
}

uint32_t sPRIsendCustom(int32_t device, uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3) {
  return sPRIsendCustom(PRIcustomDevice(device), message, p1, p2, p3);
}

uint32_t sSaveLoadCustomParms(PRIoutputEx* device, uint32_t message, PRIdestParmStruct* dest) {
  if (device == nullptr || dest == nullptr || dest->mCustomParms == nullptr) return 0;
  lsttype* list = dest->mCustomParms->getlist(0, 0, 0);
  if (list == nullptr || device->mSlot < 1) return 0;
  // The list has a line for every device number up to this one.
  while (list->linecnt() < device->mSlot) {
    int32_t line = 0;
    if (list->insline(line) != 0) return kPriErrMemory;
  }
  list->setcurline(device->mSlot);
  return device->send(message, arg(dest->mCustomParms));
}

uint32_t saveLoadCustomParms(int32_t device, uint32_t message, PRIdestParmStruct* dest) {
  return sSaveLoadCustomParms(PRIcustomDevice(device), message, dest);
}

uint32_t PRIdefCustomMessage(PRIoutputEx* device, uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3) {
  if (message == kPriDevSetDialogField)
    return PRIsetDestDialogField(static_cast<int32_t>(p1), reinterpret_cast<fldval*>(p2));
  if (device == nullptr || !device->mInner) return 0;
  PRIoutput* inner = device->mInner.get();
  switch (message) {
    // In a job the inner device is opened and closed for it as the device
    // it is (a save device, the clipboard and the text devices do their
    // job's work so, the last text page among it); outside one its device
    // alone.
    case kPriDevOpenDevice: {
      auto* dest = reinterpret_cast<PRIdestParmStruct*>(p1);
      if (device->mJob == nullptr) return inner->openDevice(dest);
      return dest == nullptr ? kPriErrNoValue : inner->open(device->mJob, dest);
    }
    case kPriDevCloseDevice:
      return device->mJob != nullptr && !(inner->mFlags & PRIoutput::kClosed) ? inner->close() : inner->closeDevice();
    case kPriDevValidate: return inner->validateParms(reinterpret_cast<PRIdestParmStruct*>(p1));
    case kPriDevAddPage: return inner->addPage(reinterpret_cast<const qpripage*>(p1));
    case kPriDevDrawPage: return inner->drawPage(reinterpret_cast<const qpripage*>(p1));
    case kPriDevDrawObject:
      return inner->drawObject(reinterpret_cast<PRIobjectStruct*>(p1), reinterpret_cast<qprirect*>(p2));
    case kPriDevAdjustPos:
      return inner->adjPosForOutput(reinterpret_cast<PRIpageStruct*>(p1), reinterpret_cast<qpripos*>(p2),
                                    reinterpret_cast<qprirect*>(p3));
    case kPriDevGetEOL:
      if (p1 != 0) inner->getEOL(*reinterpret_cast<strxxx*>(p1));
      return 0;
    case kPriDevBrowse: {
      auto* dest = reinterpret_cast<PRIdestParmStruct*>(p1);
      if (dest == nullptr) return kPriErrNoValue;
      // The file dialog of the inner device's number: a text file name
      // for the text file's kind, a saved job's for the disk file's.
      const int32_t number = dest->mDevice;
      dest->mDevice = inner->mDevice;
      const bool chosen = xPRIbrowseOutput(dest, reinterpret_cast<strxxx*>(p2), reinterpret_cast<strxxx*>(p3));
      dest->mDevice = number;
      return chosen ? 0 : kPriErrCancel;
    }
    case kPriDevSetContext:
      // The drawing device, the printer and the screen draw into the
      // context from now on; the other kinds draw through none.
      if (auto* drawing = dynamic_cast<PRIoutputHDC*>(inner); drawing != nullptr && takescontext(device->mDevice)) {
        drawing->mHdc = reinterpret_cast<HDCstruct*>(p1);
        return 0;
      }
      return kPriErrNoDevice;
    default:
      return 0;
  }
}
