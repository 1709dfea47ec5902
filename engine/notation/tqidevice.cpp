// The device item, and the built-in answers of the print engine's device
// service (no device).

#include "engine/notation/tqidevice.h"

#include <string>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "core/value/fvbytes.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/devicesvc.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"

// ---------------------------------------------------------------- the service

int16_t printdeviceservice::getdeviceinfo(int32_t, PRIdeviceInfoStruct&) { return kErrNoDevice; }
// The number lies in the table's range of 1 to 32, yet the built-in getdeviceinfo still refuses
// it, so reading the current device gives a number while its information cannot be had.
int32_t printdeviceservice::currentdevice() { return 3; }
int16_t printdeviceservice::setcurrentdevice(int32_t) { return kErrNoDevice; }
bool printdeviceservice::jobshowsprogress() { return false; }
// The name is emptied before failing because tqiDevice::value1 ignores the status and answers with
// whatever the name holds; with this built-in service a device's name therefore reads as empty.
int16_t printdeviceservice::getdevicename(int32_t, strxxx& name) {
  name.setlen(0);
  return kErrNoDevice;
}
// With false here, value1 answers 0 when asked whether the two parameter methods can be called,
// and passes a call of them to the item base without reaching the customparms helper.
bool printdeviceservice::iscustomdevice(int32_t) { return false; }
uint32_t printdeviceservice::customparms(int32_t, bool) { return kErrNoDevice; }
uint32_t printdeviceservice::getcustomparm(int32_t, int32_t, fldval&) { return kErrNoDevice; }
int16_t printdeviceservice::setdeviceinfo(int32_t, const PRIdeviceInfoStruct&) { return kErrNoDevice; }
int16_t printdeviceservice::opendevice(int32_t) { return kErrNoDevice; }
int16_t printdeviceservice::closedevice(int32_t) { return kErrNoDevice; }
int16_t printdeviceservice::sendtext(int32_t, const uchar*, int32_t, bool, bool) { return kErrNoDevice; }
int16_t printdeviceservice::senddata(int32_t, const uchar*, int32_t) { return kErrNoDevice; }
int16_t printdeviceservice::flushdevice(int32_t) { return kErrNoDevice; }
uint32_t printdeviceservice::setcustomparm(int32_t, int32_t, fldval&) { return kErrNoDevice; }
void printdeviceservice::printerlist(lsttype*) {}

namespace {
// The slot is a function-local static, so it is built at the first call and can be used even while
// other static objects are still being constructed. Setting and getting the service both go
// through this one slot.
serviceslot<printdeviceservice>& slot() {
  static serviceslot<printdeviceservice> s;
  return s;
}
}  // namespace

printdeviceservice* setprintdeviceservice(printdeviceservice* service) { return slot().set(service); }
printdeviceservice& printdevices() { return slot().get(); }

// ---------------------------------------------------------------- the item

namespace {

// Values of b, which tells value1 what is being asked about attribute a: its value (or, for a
// method, the call itself), whether it can be assigned, or whether the method can be called.
constexpr short kRead = 0;
constexpr short kCanAssign = 10;
constexpr short kCanDo = 11;
// The methods that read and set a plug-in device's parameters.
constexpr short kAttGetParm = 909;
constexpr short kAttSetParm = 910;
// The device's information and the methods that use it. The device keeps
// its settable 32-bit value under the icon attribute ($paneicon, kAttIcon)
// and its settable availability flag under $visible (kAttVisible).
constexpr short kAttOpen = 820;
constexpr short kAttClose = 323;
constexpr short kAttIsOpen = 128;
constexpr short kAttCharDevice = 129;
constexpr short kAttMustBeOpen = 130;
constexpr short kAttPaged = 923;
constexpr short kAttSendText = 131;
constexpr short kAttFlush = 133;
constexpr short kDescOpen = 1989;
// The longest device name that information stores. A longer one is cut, so a name of 40 characters
// keeps its first 31.
constexpr short kTextMax = 31;
// The 14 attributes this item adds to the common ones. The size of attnum0 follows this list, but
// a number added here also needs its case in value1 to be answered by the item.
constexpr short kOwn[] = {kAttTitle,      kAttIcon,  kAttVisible,  kAttOpen,     kAttClose, kAttIsOpen,  kAttCharDevice,
                          kAttMustBeOpen, kAttPaged, kAttSendText, kAttSendData, kAttFlush, kAttGetParm, kAttSetParm};

// The read-only flag each information attribute reads.
uchar flagof(short a) {
  switch (a) {
    case kAttIsOpen: return PRIdeviceInfoStruct::kOpen;
    case kAttCharDevice: return PRIdeviceInfoStruct::kCharDevice;
    case kAttMustBeOpen: return PRIdeviceInfoStruct::kMustBeOpen;
    case kAttPaged: return PRIdeviceInfoStruct::kPaged;
    // 0 means the attribute is not a read-only flag; information then goes on to treat it as one
    // of the settable ones: title, icon or visible.
    default: return 0;
  }
}

// The static's initialiser runs filltable once, and the comma expression makes its value true
// whatever filltable returns. The constructor calls this while building the arguments of its base,
// so the table is filled before the base receives it.
short* filledtable() {
  static const bool filled =
      (attnums::filltable(tqiDevice::attnum0, kOwn, static_cast<int>(sizeof kOwn / sizeof kOwn[0])), true);
  (void)filled;
  return tqiDevice::attnum0;
}

}  // namespace

// Room for the common numbers and those of kOwn, plus two more entries. The header declares the
// array without a size, so sizeof on it works only after this definition.
short tqiDevice::attnum0[1 + attnums::kCommonCount + sizeof kOwn / sizeof kOwn[0] + 1] = {0};

namespace {

// A plug-in device's parameters, with the device's own stored ones loaded
// first: parameter 1 names the one read into the result; set takes the
// parameters in pairs, number and value, up to the first the device
// refuses (an unpaired last one is left out), answers whether all were
// taken, and stores them back.
void customparms(tqitemref& item, int32_t device, bool set, valpasstype& vp, fldval& result) {
  printdeviceservice& devices = printdevices();
  devices.customparms(device, false);
  fldval given;
  if (!set) {
    // When parameter 1 is missing, parameter number 0 is asked for. The status of the read is not
    // passed on, so the answer is whatever the service puts in result.
    const int32_t parm = item.getparmval(1, vp, given) ? given.getlong() : 0;
    devices.getcustomparm(device, parm, result);
    return;
  }
  uint32_t status = 0;
  const short count = item.getparmcount(vp);
  // With 5 parameters the pairs (1, 2) and (3, 4) are set and the fifth is ignored. With none or a
  // single one nothing is set, and the status stays 0, which answers 1.
  for (short i = 1; i + 1 <= count && status == 0; i += 2) {
    fldval value;
    const int32_t parm = item.getparmval(i, vp, given) ? given.getlong() : 0;
    item.getparmval(static_cast<short>(i + 1), vp, value);
    status = devices.setcustomparm(device, parm, value);
  }
  // This runs after a refusal too: if the second of three pairs is refused, the first has been
  // taken, the third is not tried, the set is stored back and the answer is 0.
  devices.customparms(device, true);
  result.setlong(status == 0 ? 1 : 0);
}

}  // namespace

tqiDevice::tqiDevice(int32_t device, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kDeviceItem, parent, anum, filledtable(), check), mDevice(device) {}

tqitemref* tqiDevice::makegroup() {
  const locptype none;
  return tqiRoot::make()->makeattitem(none, kGroupAnum, 0);
}

// A null parent gets a new group item here. The constructor does not do this, so code that calls
// it directly, as dup1 does, gets an item without a parent.
tqiDevice* tqiDevice::make(int32_t device, tqitemref* parent, short anum) {
  if (parent == nullptr) parent = makegroup();
  return new tqiDevice(device, parent, anum, nullptr);
}

tqitemref* tqiDevice::dup1(int32_t* check) const {
  auto* copy = new tqiDevice(mDevice, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiDevice::isequal(const locptype&, tqitemref* other) {
  // The null and liveident tests must come before kind(), so that nothing is called on an item
  // that is no longer live.
  if (other == nullptr || liveident(other) == 0 || other->kind() != kind()) return false;
  const auto* device = dynamic_cast<const tqiDevice*>(other);
  return device != nullptr && device->mDevice == mDevice;
}

// Returning true means the item has answered. A break, or a helper that returns false, leads to
// the base's value1 at the end, so combinations of a, b and c not handled here get the base's
// answer.
bool tqiDevice::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  switch (a) {
    case 0:
      // The new item has attribute number 0, not 127, so assigning to it later changes that item's
      // own number and leaves the thread's destination alone.
      result.setitemref(make(mDevice, nullptr, 0), 1);
      return true;
    case 1:
      if (c != 0) break;
      if (b == kRead) {
        str255 name;
        printdevices().getdevicename(mDevice, name);
        result.setchar(name, 0);
        return true;
      }
      if (b == kCanAssign) {
        result.setlong(0);
        return true;
      }
      break;
    case kAttAssign: {
      if (b != kRead) break;
      // Another device of the table: by its item, or by its number.
      fldval given;
      // 0 stands for no usable device, which works because device numbers start at 1.
      int32_t n = 0;
      if (getparmval(1, vp, given)) {
        if (given.gettype() == kItemref) {
          tqitemref* item = given.getitemref(0, 1);
          const auto* device = item != nullptr && liveident(item) != 0 && item->kind() == kDeviceItem
                                   ? dynamic_cast<const tqiDevice*>(item)
                                   : nullptr;
          if (device != nullptr) n = device->mDevice;
        } else {
          PRIdeviceInfoStruct info;
          const int32_t number = given.getlong();
          // A plain number must be in range and known to the service: 33 is refused without
          // asking, and 5 is taken if getdeviceinfo answers 0 for it. An item's number is taken
          // over without these tests.
          if (number >= kFirstDevice && number <= kLastDevice && printdevices().getdeviceinfo(number, info) == 0)
            n = number;
        }
      }
      // The root's current device is the thread's destination.
      const tqitemref* parent = validparent();
      const bool current = anum() == kCurrentAnum && parent != nullptr && parent->kind() == kRootItem;
      // The service is switched before mDevice changes, so if it refuses, the item keeps its old
      // device and the answer is 0. An item that is not the root's current device changes its own
      // number without telling the service.
      if (n == 0 || (current && printdevices().setcurrentdevice(n) != 0)) {
        result.setlong(0);
        return true;
      }
      mDevice = n;
      result.setlong(1);
      return true;
    }
    case kAttCanAssign:
      result.setlong(1);
      return true;
    case 24:
      if (c != 0) break;
      if (b == kRead) {
        // A group found among the item's parents is handed over with flag 0, while one made just
        // for this answer goes in with 1.
        tqitemref* group = findparent(kGroupAnum, kGroupAnum);
        if (group != nullptr)
          result.setitemref(group, 0);
        else
          result.setitemref(makegroup(), 1);
        return true;
      }
      if (b == kCanDo) {
        result.setlong(1);
        return true;
      }
      break;
    case 25:
      if (b == kRead) {
        result.setlong(mDevice);
        return true;
      }
      if (b == kCanDo && c == 0) {
        result.setlong(1);
        return true;
      }
      break;
    case kAttIsOpen:
    case kAttCharDevice:
    case kAttMustBeOpen:
    case kAttPaged:
    case kAttTitle:
    case kAttIcon:
    case kAttVisible:
      // False comes back for a device the service does not know as well as for an unhandled b;
      // both then go to the base.
      if (c == 0 && information(a, b, vp, result)) return true;
      break;
    case kAttOpen:
    case kAttClose:
    case kAttSendText:
    case kAttSendData:
    case kAttFlush:
      if (operation(a, b, c, vp, result)) return true;
      break;
    case kAttGetParm:
    case kAttSetParm:
      if (c != 0) break;
      if (b == kCanDo) {
        result.setlong(printdevices().iscustomdevice(mDevice) ? 1 : 0);
        return true;
      }
      if (b == kRead && printdevices().iscustomdevice(mDevice)) {
        customparms(*this, mDevice, a == kAttSetParm, vp, result);
        return true;
      }
      break;
    default:
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// Setting is read, change and write back: the whole structure is fetched, one part is altered and
// all of it is stored, so the other parts keep the values just read.
bool tqiDevice::information(short a, short b, valpasstype& vp, fldval& result) {
  printdeviceservice& devices = printdevices();
  PRIdeviceInfoStruct info;
  if (devices.getdeviceinfo(mDevice, info) != 0) return false;
  if (const uchar flag = flagof(a)) {
    if (b == kRead) result.setbool((info.mFlags & flag) != 0 ? kBoolTrue : kBoolFalse, 0);
    else if (b == kCanAssign) result.setlong(0);
    else return false;
    return true;
  }
  if (b == kCanAssign) {
    result.setlong(1);
    return true;
  }
  // Here b itself is passed as the attribute to finfotofval: 4 asks for the type, 5 for the
  // subtype and 6 for the length, which gives 255.
  if (a == kAttTitle && b >= 4 && b <= 6) {
    finfotofval(b, kCharacter, 0, 255, result);
    return true;
  }
  fldval given;
  switch (b) {
    case kRead:
      if (a == kAttTitle) result.setchar(info.mName, 0);
      else if (a == kAttIcon) result.setlong(info.mValue1);
      else result.setbool((info.mFlags2 & PRIdeviceInfoStruct::kAvailable) != 0 ? kBoolTrue : kBoolFalse, 0);
      return true;
    case kAttAssign:
      getparmval(1, vp, given);
      if (a == kAttTitle) {
        str255 text;
        if (!given.isnull()) given.getchar(text, 0);
        // An empty name leaves the device as it is, and answers nothing.
        if (text.empty()) return true;
        if (text.len() > kTextMax) text.setlen(kTextMax);
        info.mName = text;
      } else if (a == kAttIcon) {
        info.mValue1 = given.isnull() ? 0 : given.getlong();
      } else {
        // A null value counts as off, just as a null icon value is stored as 0. Only the
        // availability bit is changed; the other bits of mFlags2 stay as they were.
        const bool on = !given.isnull() && given.getlong() != 0;
        info.mFlags2 = static_cast<uchar>(on ? (info.mFlags2 | PRIdeviceInfoStruct::kAvailable)
                                             : (info.mFlags2 & ~PRIdeviceInfoStruct::kAvailable));
      }
      result.setlong(devices.setdeviceinfo(mDevice, info) == 0 ? 1 : 0);
      return true;
    default:
      return false;
  }
}

bool tqiDevice::operation(short a, short b, short c, valpasstype& vp, fldval& result) {
  printdeviceservice& devices = printdevices();
  PRIdeviceInfoStruct info;
  // Being known matters only to the can-do answer. The calls further down go to the service
  // regardless, and its status decides the result.
  const bool known = devices.getdeviceinfo(mDevice, info) == 0;
  if (b == kCanDo && c == 0) {
    uchar need = 0;
    if (a == kAttOpen) need = PRIdeviceInfoStruct::kCanOpen;
    if (a == kAttClose) need = PRIdeviceInfoStruct::kCanOpen | PRIdeviceInfoStruct::kOpen;
    if (a == kAttSendText) need = PRIdeviceInfoStruct::kAcceptsText;
    if (a == kAttSendData) need = PRIdeviceInfoStruct::kAcceptsData;
    // All the needed bits must be set: closing requires a device that can be opened and is open
    // now. Flush leaves need at 0, so it can be called for any known device.
    result.setlong(known && (need == 0 || (info.mFlags & need) == need) ? 1 : 0);
    return true;
  }
  if (a == kAttOpen && b == 2 && c == 0) {
    str255 text;
    attnums::getanumdesc(kDescOpen, text);
    result.setchar(text, 0);
    return true;
  }
  if ((a == kAttOpen || a == kAttClose) && (b == 7 || b == 8) && c == 0) {
    result.setlong(0);
    return true;
  }
  // A nonzero c is accepted only for the two send methods; for the others it leaves the request to
  // the base.
  if (b != kRead || (c != 0 && a != kAttSendText && a != kAttSendData)) return false;
  int16_t status = 0;
  switch (a) {
    case kAttOpen:
      status = devices.opendevice(mDevice);
      break;
    case kAttClose:
      status = devices.closedevice(mDevice);
      break;
    case kAttFlush:
      // Only a call flushes.
      if (!hasparms(vp)) return false;
      status = devices.flushdevice(mDevice);
      break;
    case kAttSendText: {
      if (getparmcount(vp) < 1) return false;
      fldval text, f1, f2;
      getparmval(1, vp, text);
      // Both flags are optional: a missing or null parameter counts as false, as does 0.
      const bool flag1 = getparmcount(vp) >= 2 && getparmval(2, vp, f1) && !f1.isnull() && f1.getlong() != 0;
      const bool flag2 = getparmcount(vp) >= 3 && getparmval(3, vp, f2) && !f2.isnull() && f2.getlong() != 0;
      // The converted text is kept in a local because sendtext gets a bare pointer into it, which
      // must stay valid until the call returns.
      const std::string bytes = textbytes(text, kCsetNative);
      status = devices.sendtext(mDevice, reinterpret_cast<const uchar*>(bytes.data()),
                                static_cast<int32_t>(bytes.size()), flag1, flag2);
      break;
    }
    case kAttSendData: {
      const short count = getparmcount(vp);
      if (count < 1) return false;
      // Each parameter is sent on its own, in order, up to the first failure. If the second of
      // three fails, the first has already gone out, the third is not sent and the answer is 0.
      for (short i = 1; i <= count && status == 0; ++i) {
        fldval v;
        getparmval(i, vp, v);
        if (v.gettype() == kCharacter) {
          const std::string bytes = textbytes(v, kCsetNative);
          status = devices.senddata(mDevice, reinterpret_cast<const uchar*>(bytes.data()),
                                    static_cast<int32_t>(bytes.size()));
        } else {
          // Values that are not character go out as their raw bytes, without character conversion.
          // A length of 0 or less gives an empty buffer, and senddata is still called, with length
          // 0.
          const int32_t n = v.getbinlen();
          std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
          int32_t got = 0;
          if (n > 0) v.getbinary(n, reinterpret_cast<uchar*>(bytes.data()), got);
          // The length sent is the count getbinary reported, not the size of the buffer, which may
          // be larger.
          status = devices.senddata(mDevice, reinterpret_cast<const uchar*>(bytes.data()), got);
        }
      }
      break;
    }
    default:
      return false;
  }
  result.setlong(status == 0 ? 1 : 0);
  return true;
}
