// The destination dialog's panes over the working copy of a destination,
// its events, and OK with the device's check.

#include "print/destdialog.h"

#include <cassert>
#include <cstdlib>

#include "core/text/strxxx.h"
#include "core/value/fvbytes.h"
#include "core/util/resources.h"
#include "platform/bundle.h"
#include "print/prijob.h"
#include "print/prioutex.h"
#include "print/prioutput.h"

namespace {

using namespace destfld;

constexpr int32_t kDevicesRid = 91, kPluginPane = -1;
constexpr int32_t kCaptionBase = 1609, kBaseDeviceText = 2730, kIconBase = 1940;
// Hundredths of a millimetre in an inch, and the metrics that stand for
// ten characters and six lines to the inch.
constexpr int32_t kInch = 25400, kTenPerInch = 2540, kSixPerInch = 4233;

std::string number(int32_t n) { return std::to_string(n); }
int32_t typed(const destfield& f) { return static_cast<int32_t>(std::strtol(f.text.c_str(), nullptr, 10)); }

void setfile(str255& name, const destfield& f) { name.set(f.text.c_str(), kCsetNative); }

// The file name a device kind keeps.
str255& filename(PRIdestParmStruct& dest, int32_t kind) {
  if (kind == kDevDisk) return dest.mDiskFile;
  if (kind == kDevTextFile) return dest.mTextFile;
  return dest.mEditionName;
}

void setflag(uchar& flags, uchar bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }

// A value that owns a copy of another's list (none: an empty value).
void copyparms(fldval& to, fldval* from) {
  lsttype* list = from ? from->getlist(1, 1, 0) : nullptr;
  if (list == nullptr) {
    to = fldval();
    return;
  }
  to.setlist(list, 1, 0);
}

// A pane that a plug-in device supplies (resource number -1): the device
// loads its parameters from, or saves them to, its line. True when so.
bool pluginpane(int32_t rid, PRIdestParmStruct& dest, uint32_t message) {
  if (rid != kPluginPane) return false;
  if (PRIoutputEx* custom = PRIcustomDevice(dest.mDevice)) sSaveLoadCustomParms(custom, message, &dest);
  return true;
}

uintptr_t arg(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The pane a plug-in's device describes for pane n: "number:identifier",
// the number before the first colon; an empty pane for an empty or
// malformed description or a bundle that is not loaded.
destpane devicepane(PRIoutputEx* device, int16_t n) {
  fldval description;
  const uint32_t message = n == PRItqfPickDest::kParmsPane ? kPriDevParmPane : kPriDevOptionsPane;
  sPRIsendCustom(device, message, arg(&description), 0, 0);
  const std::string text = textbytes(description, kCsetNative);
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return destpane(kPluginPane);
  char* end = nullptr;
  const long rid = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + colon || rid <= 0) return destpane(kPluginPane);
  const std::string folder = qbundle::loadedfolder(text.substr(colon + 1));
  return folder.empty() ? destpane(kPluginPane) : destpane(static_cast<int32_t>(rid), folder);
}

}  // namespace

PRItqfPickDest::PRItqfPickDest(PRIdestParmStruct* parm, uchar parmsonly, uchar* ok)
    : mWork(*parm), mCaller(parm), mOkOut(ok), mParmsOnly(parmsonly) {
  assert(parm != nullptr);
  if (mOkOut) *mOkOut = 0;
  copyparms(mCustom, parm->mCustomParms);
  mWork.mCustomParms = &mCustom;
  enablePanes();
  loadPane(kDevicesPane);
  const int16_t first = mParmsOnly ? kParmsPane : kDevicesPane;
  // A device without a parameter pane shows it empty.
  if (!showPane(first)) mShown = first;
}

size_t PRItqfPickDest::index(int16_t pane) {
  assert(pane >= kDevicesPane && pane <= kOptionsPane);
  return static_cast<size_t>(pane - 1);
}

int32_t PRItqfPickDest::getRid(int16_t pane) const {
  if (pane == kDevicesPane) return kDevicesRid;
  const PRIoutput* device = PRItableDevice(mWork.mDevice);
  if (device == nullptr) return 0;
  if (pane == kParmsPane) return device->mPaneRid;
  if (pane == kOptionsPane) return device->mOptionsRid;
  return 0;
}

std::string PRItqfPickDest::caption(int16_t pane) const {
  str255 s;
  rstr(kCaptionBase + pane, s);
  return std::string(s.view());
}

void PRItqfPickDest::enablePanes() {
  for (int16_t n = kDevicesPane; n <= kOptionsPane; ++n) {
    const int32_t rid = getRid(n);
    if (pane(n).rid() != rid) mPanes[index(n)] = destpane(rid);
    mEnabled[index(n)] = rid != 0 && !(n == kDevicesPane && mParmsOnly);
  }
}

bool PRItqfPickDest::showPane(int16_t n) {
  if (!tabEnabled(n)) return false;
  if (mShown != 0 && !mStale) savePane(mShown);
  mStale = false;
  mShown = n;
  loadPane(n);
  return true;
}

void PRItqfPickDest::loadPane(int16_t n) {
  if (n == kDevicesPane) loadDestinations();
  if (n == kParmsPane) loadParms();
  if (n == kOptionsPane) loadPageSizes();
}

void PRItqfPickDest::savePane(int16_t n) {
  if (n == kParmsPane) saveParms();
  if (n == kOptionsPane) savePageSizes();
}

void PRItqfPickDest::loadDestinations() {
  mDevices.clear();
  mCurrentLine = 0;
  for (int32_t n = 1; n <= kDevLast; ++n) {
    const PRIoutput* device = PRItableDevice(n);
    if (device == nullptr || !(device->mFlags & PRIoutput::kAvailable)) continue;
    deviceline line;
    line.device = n;
    line.title = std::string(device->mTitle.view());
    if (device->mIconId != 0)
      line.icon = device->mIconId;
    else if (device->mFlags2 & PRIoutput::kCustom)
      line.bitmap = true;
    else
      line.icon = kIconBase + n;
    mDevices.push_back(line);
    if (n == mWork.mDevice) mCurrentLine = static_cast<int32_t>(mDevices.size());
  }
  if (mCurrentLine == 0 && !mDevices.empty() && !mParmsOnly) {
    // The destination's device is not available: the first is chosen
    // (unless only its settings may change).
    mCurrentLine = 1;
    mWork.mDevice = mDevices.front().device;
    enablePanes();
  }
}

void PRItqfPickDest::setWork(const PRIdestParmStruct& shown) {
  const int32_t device = mWork.mDevice;
  mWork = shown;
  mWork.mCustomParms = &mCustom;
  if (mParmsOnly) mWork.mDevice = device;
  enablePanes();
  // The record is newer than what the panes hold: they are not saved over
  // it, and show it once loaded again. The device list keeps its lines,
  // its current line following the record.
  mStale = true;
  mCurrentLine = 0;
  for (size_t i = 0; i < mDevices.size(); ++i)
    if (mDevices[i].device == mWork.mDevice) mCurrentLine = static_cast<int32_t>(i) + 1;
}

void PRItqfPickDest::chooseDevice(int32_t line) {
  if (mParmsOnly || line < 1 || line > static_cast<int32_t>(mDevices.size())) return;
  mCurrentLine = line;
  mWork.mDevice = mDevices[static_cast<size_t>(line - 1)].device;
  enablePanes();
}

int32_t PRItqfPickDest::kind() const {
  if (const PRIoutputEx* custom = PRIcustomDevice(mWork.mDevice))
    return custom->mInner ? custom->mInner->mDevice : 0;
  const PRIoutput* device = PRItableDevice(mWork.mDevice);
  return device ? device->mDevice : 0;
}

void PRItqfPickDest::loadParms() {
  const PRIoutput* device = PRItableDevice(mWork.mDevice);
  if (device == nullptr) return;
  if (device->mPaneRid == kPluginPane) {
    loadCustomFields(kParmsPane);
    return;
  }
  destpane& p = pane(kParmsPane);
  const int32_t k = kind();
  if (k == kDevPort) {
    ixPRIGrayPortParms(p);
    ixPRIloadPortParms(p, mWork.mPort);
    ixPRIloadPortProfiles(p, mWork);
  }
  if (destfield* f = p.find(kBaseText); f && k == kDevBase) {
    str255 s;
    rstr(kBaseDeviceText, s);
    f->text = std::string(s.view());
  }
  if (destfield* f = p.find(kCharsPerInch)) f->text = number(mWork.mCharWidth > 0 ? kInch / mWork.mCharWidth : 0);
  if (destfield* f = p.find(kLinesPerInch)) f->text = number(mWork.mLineHeight > 0 ? kInch / mWork.mLineHeight : 0);
  if (destfield* f = p.find(kTimeout)) f->text = number(mWork.mPortTimeout);
  if (destfield* f = p.find(kFileName)) f->text = std::string(filename(mWork, k).view());
}

void PRItqfPickDest::saveParms() {
  const PRIoutput* device = PRItableDevice(mWork.mDevice);
  if (device == nullptr) return;
  const destpane& p = pane(kParmsPane);
  if (pluginpane(device->mPaneRid, mWork, kPriDevSaveParms)) return;
  const int32_t k = kind();
  if (k == kDevPort) {
    ixPRIsavePortProfile(p, mWork);
    ixPRIsavePortParms(p, mWork.mPort);
  }
  if (const destfield* f = p.find(kCharsPerInch)) {
    const int32_t n = typed(*f);
    mWork.mCharWidth = n < 1 ? kTenPerInch : kInch / n;
  }
  if (const destfield* f = p.find(kLinesPerInch)) {
    const int32_t n = typed(*f);
    mWork.mLineHeight = n < 1 ? kSixPerInch : kInch / n;
  }
  if (const destfield* f = p.find(kTimeout)) mWork.mPortTimeout = static_cast<int16_t>(std::max(typed(*f), 0));
  if (const destfield* f = p.find(kFileName)) setfile(filename(mWork, k), *f);
}

void PRItqfPickDest::loadPageSizes() {
  const PRIoutput* device = PRItableDevice(mWork.mDevice);
  if (device == nullptr) return;
  if (device->mOptionsRid == kPluginPane) {
    loadCustomFields(kOptionsPane);
    return;
  }
  destpane& p = pane(kOptionsPane);
  const bool paged = mWork.mFlags & PRIdestParmStruct::kPaged;
  const bool limit = mWork.mFlags & PRIdestParmStruct::kLimitLine;
  if (destfield* f = p.find(kPaged)) f->checked = paged;
  if (destfield* f = p.find(kFormFeed)) {
    f->checked = mWork.mFlags & PRIdestParmStruct::kFormFeed;
    f->visible = paged;
  }
  if (destfield* f = p.find(kLinesPerPage)) {
    f->text = number(mWork.mLinesPerPage);
    f->visible = paged;
  }
  if (destfield* f = p.find(kPageText)) f->visible = paged;
  if (destfield* f = p.find(kLimitLine)) f->checked = limit;
  if (destfield* f = p.find(kCharsPerLine)) {
    f->text = number(mWork.mCharsPerLine);
    f->visible = limit;
  }
  if (destfield* f = p.find(kLineText)) f->visible = limit;
}

void PRItqfPickDest::savePageSizes() {
  const PRIoutput* device = PRItableDevice(mWork.mDevice);
  if (device == nullptr) return;
  if (pluginpane(device->mOptionsRid, mWork, kPriDevSaveParms)) return;
  const destpane& p = pane(kOptionsPane);
  if (const destfield* f = p.find(kPaged)) setflag(mWork.mFlags, PRIdestParmStruct::kPaged, f->checked);
  if (const destfield* f = p.find(kFormFeed)) setflag(mWork.mFlags, PRIdestParmStruct::kFormFeed, f->checked);
  if (const destfield* f = p.find(kLinesPerPage)) mWork.mLinesPerPage = static_cast<int16_t>(typed(*f));
  if (const destfield* f = p.find(kLimitLine)) setflag(mWork.mFlags, PRIdestParmStruct::kLimitLine, f->checked);
  if (const destfield* f = p.find(kCharsPerLine)) mWork.mCharsPerLine = static_cast<int16_t>(typed(*f));
}

void PRItqfPickDest::loadCustomFields(int16_t n) {
  PRIoutputEx* device = PRIcustomDevice(mWork.mDevice);
  if (device == nullptr) return;
  destpane& p = mPanes[index(n)] = devicepane(device, n);
  sSaveLoadCustomParms(device, kPriDevLoadParms, &mWork);
  // The two values go from field to field; the device fills them.
  fldval value, lines;
  for (int32_t field : p.numbers()) {
    const destfield& f = *p.find(field);
    const std::vector<int32_t>* group = p.groupof(field);
    if (f.kind == destkind::kRadio && group && group->front() != field) continue;
    if (sPRIsendCustom(device, kPriDevGetParm, static_cast<uintptr_t>(field), arg(&value), arg(&lines)) == 0)
      sSetFldData(p, field, &value, &lines);
  }
}

bool PRItqfPickDest::customShown() const {
  return (mShown == kParmsPane || mShown == kOptionsPane) && getRid(mShown) == kPluginPane &&
         PRIcustomDevice(mWork.mDevice) != nullptr;
}

void PRItqfPickDest::customEvent(int32_t field, uint32_t message) {
  fldval value;
  sGetFldData(pane(mShown), field, value);
  sPRIsendCustom(PRIcustomDevice(mWork.mDevice), message, static_cast<uintptr_t>(field), arg(&value), 0);
}

void PRItqfPickDest::entered(int32_t field) {
  if (mOpen && customShown()) customEvent(field, kPriDevFieldEvent4);
}

void PRItqfPickDest::click(int32_t field) {
  if (!mOpen) return;
  if (customShown()) {
    customEvent(field, kPriDevFieldEvent5);
  } else if (field == kBrowse) {
    saveParms();
    if (xPRIbrowseOutput(&mWork, nullptr, nullptr)) loadParms();
  } else if (field == kPaged || field == kLimitLine) {
    // The fields that depend on the check box appear or disappear.
    savePageSizes();
    loadPageSizes();
  } else if (field == kProfiles) {
    ixPRIuseOptionsBelow(pane(kParmsPane));
  } else if (field >= 20 && field <= 99) {
    ixPRIcheckPortParms(pane(kParmsPane), field, mWork);
  }
}

void PRItqfPickDest::doubleClick(int32_t field) {
  if (mOpen && customShown())
    customEvent(field, kPriDevFieldEvent6);
  else if (mOpen && field == kDevices)
    doClose(true);
}

void PRItqfPickDest::doClose(bool ok) {
  if (!mOpen) return;
  if (ok) {
    if (!mStale) savePane(mShown);
    if (PRItableDevice(mWork.mDevice) == nullptr) {
      PRIshowError(kPriErrNoDevice);
      return;
    }
    if (const uint32_t err = PRIvalidateDest(&mWork); err != 0) {
      PRIshowError(err);
      return;
    }
    if (mOkOut) *mOkOut = 1;
    fldval* parms = mCaller->mCustomParms;
    *mCaller = mWork;
    mCaller->mCustomParms = parms;
    if (parms) copyparms(*parms, &mCustom);
  }
  mOpen = false;
}
