#pragma once
// Registries of live objects. Objects that others may hold pointers to after
// they are freed (rows, lists, notation items) register themselves while
// alive, so that a holder can test a pointer without reading memory that may
// already be freed, and so that stored forms can carry a 32-bit number in
// place of an address.

#include <cstdint>
#include <mutex>
#include <unordered_map>

class liveregistry {
 public:
  // Records a live object under a number (not 0).
  void add(const void* p, int32_t id);
  void remove(const void* p);
  // The number of a live object, 0 when the pointer names none.
  int32_t ident(const void* p) const;
  bool contains(const void* p) const { return ident(p) != 0; }
  // The live object of a number, null when none has it.
  void* find(int32_t id) const;

 private:
  // Addresses are kept complemented, so that the registry does not make a
  // leaked object look reachable to a leak checker.
  static uintptr_t keyof(const void* p) { return ~reinterpret_cast<uintptr_t>(p); }

  mutable std::mutex mLock;
  std::unordered_map<uintptr_t, int32_t> mByAddress;
  std::unordered_map<int32_t, uintptr_t> mById;
};

// A counter of identity numbers that wraps from -1 to 1, so 0 is never given.
class identcounter {
 public:
  int32_t next();
  void setlast(int32_t n);

 private:
  std::mutex mLock;
  uint32_t mLast = 0;
};
