// Running received web-client messages, finding and walking the remote
// task instances, and the remote tasks' answers to calculation functions
// and to the root's groups of remote instances, installed when the program
// is loaded.

#include "server/rtask.h"

#include "engine/notation/rootsvc.h"
#include "server/rform.h"
#include "server/tqiremoteformopen.h"
#include "server/tqiremotetaskopen.h"

int16_t rtaskinst::execRemoteMessage(COMMmsgInfo*) { return kErrNoRemoteTasks; }

appinst* rtaskinst::find(const locptype& loc, const strxxx& name, uchar byNotation) {
  return appinst::find(kInstRemoteTask, loc, name, byNotation);
}

bool rtaskinst::next(appinst*& cursor) {
  return appinst::next(cursor, kInstRemoteTask, 0);
}

namespace {

class rtaskhostservice final : public rtaskservice {
 public:
  int16_t execRemoteMessage(COMMmsgInfo* info) override { return rtaskinst::execRemoteMessage(info); }
};

class remoteinsthost final : public remoteinstservice {
 public:
  appinst* findremotetask(const locptype& loc, const strxxx& name) override { return rtaskinst::find(loc, name, 0); }
  appinst* findremoteform(const locptype& loc, const strxxx& name) override { return rforminst::find(loc, name, 0); }
  bool nextremotetask(appinst*& cursor) override { return rtaskinst::next(cursor); }
  bool nextremoteform(appinst*& cursor) override { return rforminst::next(cursor); }
  tqitemref* makeremotetaskitem(appinst* task, tqitemref* parent, short attnum) override {
    return tqiRemoteTaskopen::make(task, parent, attnum);
  }
  tqitemref* makeremoteformitem(appinst* form, tqitemref* parent, short attnum) override {
    return tqiRemoteFormopen::make(form, parent, attnum);
  }
};

const bool kInstalled = (setrtaskservice(new rtaskhostservice), setremoteinstservice(new remoteinsthost), true);

}  // namespace
