#pragma once
// The sent-event command (command kind 16): the value of a field or
// variable was set from outside (an arrived edition section or another
// application's set-data request). It rides on field event 37 and names
// the data it concerns; reading a section from an edition record is the
// editions' own business and not part of this least form.

#include "core/util/fldfnxn.h"
#include "engine/tqcmd.h"

class tqcSent : public tqcmd {
 public:
  explicit tqcSent(const fldfnxn& name) : tqcmd(kCmdSent), mName(name) {}
  tqcmd* dup() const override { return new tqcSent(mName); }
  // The data name the command carries.
  void getfnxn(fldfnxn& name) const { name = mName; }

 private:
  fldfnxn mName;
};
