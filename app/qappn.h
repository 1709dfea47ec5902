#pragma once
// The open-library layer of the application object: the list of open
// libraries and the only place where libraries and data files are opened
// and closed.

#include <cstdint>

#include "app/qbase.h"

class qappn : public qbase {
 public:
  qappn();
  ~qappn() override;

  int16_t Start(StartParms& parms);
};
