#pragma once
// The slot through which a lower layer reaches a service that a higher layer
// installs at start-up. Until one is installed (and after null is
// installed) the slot answers a built-in object of the service's own class,
// whose answers say plainly that nothing is there.
//
// Installing is rare and happens before the threads that ask start, but the
// slot is read from every thread, so the pointer is atomic.

#include <atomic>

template <class Service>
class serviceslot {
 public:
  // The installed service, else the built-in one.
  Service& get() {
    Service* s = mService.load(std::memory_order_acquire);
    return s ? *s : builtin();
  }
  // Installs a service (null: the built-in one again); answers the one
  // installed before (null when none was).
  Service* set(Service* s) { return mService.exchange(s, std::memory_order_acq_rel); }

 private:
  static Service& builtin() {
    // Never freed: calls may come from static destructors at exit.
    static Service* b = new Service;
    return *b;
  }
  std::atomic<Service*> mService{nullptr};
};
