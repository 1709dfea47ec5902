// Window resources from outside (the program's resource files, component
// bundles, libraries): a malformed one must not open, and one that opens
// must give its window and field descriptions and its fields' creation
// records without a read outside its bytes.

#include <cstddef>
#include <cstdint>

#include "platform/wndresource.h"

namespace fuzzwndresource {

// Takes every creation record, as the field layer's maker would.
class sink : public WNDfieldMaker {
 public:
  tqfld* make(const WNDfieldCreate& c) override {
    sum += int64_t{c.kind} + c.id + c.rect.top + static_cast<int64_t>(c.text.size());
    // Group boxes become fields, so that their children nest under them.
    return c.fieldclass == WNDfieldCreate::kGroupBox ? reinterpret_cast<tqfld*>(this) : nullptr;
  }
  int64_t sum = 0;
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  uchar ok = 0;
  {
    WNDresource res(data, size, ok, 3, -4, 1);
    WNDwindowInfo info;
    res.getWindowInfo(info);
    WNDfieldInfo f;
    int32_t n = 0;
    while (res.getNextField(f) && n < 3 * WNDresource::kMaxControls) n++;
  }
  WNDresource again(data, size, ok);
  sink maker;
  WNDfieldMaker* old = WNDsetFieldMaker(&maker);
  again.loadFields(nullptr, nullptr);
  WNDsetFieldMaker(old);
  return 0;
}

}  // namespace fuzzwndresource
