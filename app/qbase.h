#pragma once
// The base layer of the application object: the start-up sequence of the
// program and the forced close before a fatal error. The application object
// is a chain of layers (qmain on qrtime on qbuild on qappn on qbase on the
// machine layer), each starting its own work around the Start of the layer
// below, so the chain's order is the order in which the program comes up.

#include <cstdint>

#include "core/text/machine.h"

class qbase : public xmachine {
 public:
  qbase();
  ~qbase() override;
  qbase(const qbase&) = delete;
  qbase& operator=(const qbase&) = delete;

  // The start-up sequence; 0 on success, else the code that ends start-up.
  int16_t Start(StartParms& parms);
  // Closes every window and clears every command stack by force, before a
  // fatal error is reported.
  static void forceclose();
};
