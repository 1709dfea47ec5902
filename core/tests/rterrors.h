#pragma once
// The runtime's current error as the value layer's tests read it: an
// application service that keeps the code (and the text it was set with),
// installed for the scope of a test in place of the shell's.

#include <cstdint>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"

class rterrorkeeper final : public appservice {
 public:
  rterrorkeeper() : mPrevious(setappservice(this)) {}
  ~rterrorkeeper() override { setappservice(mPrevious); }
  rterrorkeeper(const rterrorkeeper&) = delete;
  rterrorkeeper& operator=(const rterrorkeeper&) = delete;

  void seterrcode(int32_t code) override {
    mCode = code;
    mText.clear();
  }
  void seterrcodetext(int32_t code, const strxxx& text) override {
    mCode = code;
    mText.set(text);
  }
  int32_t geterrcode() override { return mCode; }
  const str255& text() const { return mText; }

 private:
  appservice* mPrevious;
  int32_t mCode = 0;
  str255 mText;
};
