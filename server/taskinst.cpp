// Calling every task: the walk over the task instances that goes on past a
// task closed meanwhile, and the system events sent that way.

#include "server/taskinst.h"

#include <optional>

#include "core/value/fldval.h"

namespace {

constexpr short kEventEmptyValue = 1131;

appinst* nexttask(appinst* from) {
  appinst* at = from;
  return appinst::next(at, static_cast<fmtty>(kInstTask), 0) ? at : nullptr;
}

}  // namespace

void taskinst::sendall(short method, uchar* parameters, int32_t count, fldval* result) {
  appinst* at = nexttask(nullptr);
  while (at != nullptr) {
    appinst* following = nexttask(at);
    const int32_t after = at->ident();
    std::optional<instDestroyNotify> watch;
    if (following != nullptr) watch.emplace(following);
    if (parameters != nullptr)
      at->customattrib(nullptr, 0, nullptr, method, &at->getloc(), parameters, -count, result);
    else
      at->customattrib(method);
    if (following != nullptr && !watch->alive()) {
      // The next task went: go on with the first task made after the one
      // just called.
      following = nexttask(nullptr);
      while (following != nullptr && following->ident() <= after) following = nexttask(following);
    }
    at = following;
  }
}

void taskinst::sendZemraEvent(short code, int32_t value) {
  fldval parm;
  if (code == kEventEmptyValue)
    parm.setempty(kInteger, 0);
  else
    parm.setlong(value);
  fldval* parms[1] = {&parm};
  fldval answer;
  sendall(code, reinterpret_cast<uchar*>(parms), 1, &answer);
}
