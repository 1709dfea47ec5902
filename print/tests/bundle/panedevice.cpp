// A device procedure living in a bundle's module for the destination
// dialog's tests: the program calls a device's procedure only when it is a
// loaded bundle's code, and this one hands each call on to the test's own.

#include <cstdint>

using devproc = uint32_t (*)(void* job, void* device, uintptr_t instance, uint32_t message, uintptr_t p1,
                             uintptr_t p2, uintptr_t p3);

namespace {
devproc gForward = nullptr;
}  // namespace

extern "C" __attribute__((visibility("default"))) void panedeviceforward(devproc forward) { gForward = forward; }

extern "C" __attribute__((visibility("default"))) uint32_t panedevice(void* job, void* device, uintptr_t instance,
                                                                      uint32_t message, uintptr_t p1, uintptr_t p2,
                                                                      uintptr_t p3) {
  return gForward ? gForward(job, device, instance, message, p1, p2, p3) : 0;
}
