// The attribute each kind of design window shows in place of names.

#include "ide/designctx.h"

#include "library/appfmt.h"

namespace {

constexpr short kFieldNumber = 440, kIdent = 25;
// The attributes named for windows, remote forms and reports (0: none).
short sWindow = 0, sRemoteForm = 0, sReport = 0;

short* chosen(fmtty type) {
  switch (type) {
    case kFmtWindow: return &sWindow;
    case kFmtRemoteForm: return &sRemoteForm;
    case kFmtReport: return &sReport;
    default: return nullptr;
  }
}

}  // namespace

namespace designctx {

short property(fmtty type) {
  const short* named = chosen(type);
  if (named == nullptr) return 0;
  if (*named != 0) return *named;
  return type == kFmtReport ? kIdent : kFieldNumber;
}

void setproperty(fmtty type, short attribute) {
  if (short* named = chosen(type)) *named = attribute;
}

}  // namespace designctx
