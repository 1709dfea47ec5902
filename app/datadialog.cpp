// The data file dialog without a window layer: what the user is shown, the
// answer through the hook, opening the chosen file and asking again after
// a file that did not open.

#include "app/datadialog.h"

#include "app/prefs.h"
#include "app/qappn.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "engine/method/datafiles.h"

namespace {

constexpr int32_t kResTitleCreate = 402;
constexpr int32_t kResTitleOpen = 407;
constexpr int32_t kResProposedName = 403;
// The user refused to convert an older file: asked already, not shown again.
constexpr int16_t kErrNotConverted = 1285;

datafileanswer sAnswer = nullptr;

}  // namespace

void setdatafileanswer(datafileanswer answer) { sAnswer = answer; }

int16_t doChangedata(qappn& app, tqchan*& chan, uchar closeothers, uchar readonly, const strxxx* internal,
                     uchar create) {
  chan = nullptr;
  threadGMvars& gm = threadGMvars::current();
  datafileshown shown;
  shown.create = create;
  rstr(create ? kResTitleCreate : kResTitleOpen, shown.title);
  rstr(kResProposedName, shown.proposed);
  for (;;) {
    std::string path;
    if (sAnswer == nullptr) {
      // Nobody can answer: the question is shown where it can be, answered
      // as Cancel.
      askmessage(1, shown.title, shown.proposed);
      break;
    }
    if (!sAnswer(shown, path)) break;
    if (closeothers && dfAnyopen()) app.closedata(nullptr);
    int16_t err = app.opendata(chan, str255(path.c_str(), kCsetPlatform), create, 0, readonly, internal);
    if (err == 0) {
      gm.flag = 1;
      return 0;
    }
    shown.failed.clear();
    if (err >= 100 && err != kErrNotConverted) {
      rstr(err, shown.failed);
      okText(err, shown.failed);
    }
  }
  gm.flag = 0;
  return 1;
}
