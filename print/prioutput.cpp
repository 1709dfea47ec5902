// The base output device and the table of devices with its functions.

#include "print/prioutput.h"

#include <array>

#include "core/util/resources.h"

namespace {

// The resource texts of the built-in devices' names: 1620 + number.
constexpr int32_t kDeviceNameBase = 1620;

// Indexed by device number; entry 0 is never used. Process-wide and read
// without a lock: only the stack that holds the execution turn prints.
std::array<PRIoutput*, kDevLast + 1>& entries() {
  static std::array<PRIoutput*, kDevLast + 1> table{};
  return table;
}

// The table, filled with the built-in devices on first use.
std::array<PRIoutput*, kDevLast + 1>& table() {
  static const bool filled = (PRIOUT_init(), true);
  (void)filled;
  return entries();
}

// The table's device n; null out of range or for an empty entry.
PRIoutput* tabledevice(int32_t n) { return n >= 1 && n <= kDevLast ? table()[static_cast<size_t>(n)] : nullptr; }

}  // namespace

PRIoutput::PRIoutput() : mName(kCsetNative), mTitle(kCsetNative) {}

PRIoutput* PRIoutput::construct(int32_t n) {
  switch (n) {
    case kDevBase:
      return new PRIoutput;
    default:
      // The printer, screen, save and text devices are not built yet, and
      // nothing registers devices 11 to 32.
      return nullptr;
  }
}

void PRIOUT_init() {
  auto& t = entries();
  for (PRIoutput*& entry : t) {
    PRIoutput::destruct(entry);
    entry = nullptr;
  }
  for (int32_t n = 1; n <= kDevLastBuiltin; ++n) {
    PRIoutput* device = PRIoutput::construct(n);
    if (device == nullptr) continue;
    rstr(kDeviceNameBase + n, device->mTitle);
    device->mName = device->mTitle;
    t[static_cast<size_t>(n)] = device;
  }
}

void PRIOUT_term() {
  auto& t = entries();
  for (int32_t n = 1; n <= kDevLastBuiltin; ++n) {
    PRIoutput::destruct(t[static_cast<size_t>(n)]);
    t[static_cast<size_t>(n)] = nullptr;
  }
}

int16_t PRIgetDeviceInfo(int32_t n, PRIdeviceInfoStruct* info) {
  PRIoutput* device = tabledevice(n);
  if (device == nullptr || info == nullptr) return kPriErrNoDevice;
  using rec = PRIdeviceInfoStruct;
  const uchar f = device->mFlags;
  uchar flags = 0;
  if (device->isDeviceOpen()) flags |= rec::kOpen;
  if (f & PRIoutput::kCharDevice) flags |= rec::kCharDevice;
  if (f & PRIoutput::kCanOpen) flags |= rec::kCanOpen;
  if (f & PRIoutput::kMustBeOpen) flags |= rec::kMustBeOpen;
  if (f & PRIoutput::kAcceptsText) flags |= rec::kAcceptsText;
  if (device->mFlags2 & PRIoutput::kAcceptsData) flags |= rec::kAcceptsData;
  if (f & PRIoutput::kPaged) flags |= rec::kPaged;
  if (f & PRIoutput::kKeepsPages) flags |= rec::kKeepsPages;
  info->mDevice = n;
  info->mIcon = nullptr;
  // Only a plug-in's device carries values of its own.
  info->mValue1 = 0;
  info->mValue2 = 0;
  info->mFlags = flags;
  info->mIconId = device->mIconId;
  info->mName = device->mTitle;
  info->mFlags2 = (f & PRIoutput::kAvailable) ? rec::kAvailable : 0;
  return 0;
}

int16_t PRIgetDeviceName(int32_t n, strxxx& name) {
  PRIoutput* device = tabledevice(n);
  if (device == nullptr) {
    name.setlen(0);
    return kPriErrNoDevice;
  }
  name = device->mName;
  return 0;
}

bool PRIisDeviceOpen(int32_t n) {
  PRIoutput* device = tabledevice(n);
  return device != nullptr && device->isDeviceOpen();
}

bool PRIisCustomDevice(int32_t n) {
  PRIoutput* device = tabledevice(n);
  return device != nullptr && (device->mFlags2 & PRIoutput::kCustom) != 0;
}

namespace {

// The device items' view of the table.
class tabledevices final : public printdeviceservice {
 public:
  int16_t getdeviceinfo(int32_t n, PRIdeviceInfoStruct& info) override { return PRIgetDeviceInfo(n, &info); }
  int16_t getdevicename(int32_t n, strxxx& name) override { return PRIgetDeviceName(n, name); }
};

const bool kInstalled = (setprintdeviceservice(new tabledevices), true);

}  // namespace
