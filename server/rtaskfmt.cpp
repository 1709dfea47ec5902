// The remote task class record's header and the web-service index's view
// of remote task and schema classes, installed when the program is loaded.

#include "server/rtaskfmt.h"

#include <new>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/wsindex.h"
#include "platform/errors.h"
#include "server/soapcomp.h"
#include "sql/schemafmt.h"

namespace {

constexpr short kHeadWebService = 7;
constexpr short kHeadColumns = 7;

// The header row of task and remote task classes (built once, never freed).
rdeftype* headdef() {
  static rdeftype* def =
      heldfmt::makerowdef({kInteger, kInteger, kInteger, kInteger, kCharacter, kInteger, kCharacter});
  return def;
}

// Remote task and schema classes as their records keep them.
class recordclasses : public wsclassservice {
 public:
  void webservicename(const fmtref& cls, strxxx& name) override {
    name.setlen(0);
    short err = 0;
    rtaskfmt fmt(cls, &err);
    if (!err) fmt.getWebService(name);
  }
  rdeftype* schemacolumns(const fmtref& cls) override {
    short err = 0;
    schemafmt fmt(cls, &err);
    return err ? nullptr : fmt.columnsdef();
  }
  int32_t schemacreateflag(const fmtref& cls) override {
    short err = 0;
    schemafmt fmt(cls, &err);
    return !err && fmt.getCreateInstanceWhenSubtype() ? 1 : 0;
  }
  // A service's description that has to be made anew is written by the
  // web-services component and stored in the index.
  void notify(int32_t kind, tqappfile* lib, const strxxx& service) override {
    if (kind != kWSNotifyWSDL0 && kind != kWSNotifyWSDL1) {
      wsclassservice::notify(kind, lib, service);
      return;
    }
    wsComponent* component = wsComponent::find(wsComponent::name());
    WSindex* index = lib ? lib->getWebServiceIndex() : nullptr;
    if (!component || !index) return;
    std::string text;
    {
      threadCritical crit;
      WSindex::service* s = index->isService(service);
      if (!s) return;
      text = component->wsdl(*s, lib, kind == kWSNotifyWSDL1 ? 1 : 0);
    }
    fldval v;
    v.setbinary(kBinary, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
    index->setNewWSDL(service, v, kind == kWSNotifyWSDL1 ? 1 : 0);
  }
};

const bool gInstalled = [] {
  static recordclasses classes;
  setwsclassservice(&classes);
  return true;
}();

}  // namespace

rtaskfmt::rtaskfmt(const fmtref& cls, short* error) : heldfmt(cls, kFmtRemoteTask, error) {}

crbtype* rtaskfmt::head() { return headwith(headdef(), kHeadColumns); }

int32_t rtaskfmt::getHeadAttribLong(short column) {
  crbtype* h = head();
  return h ? h->getlong(column) : 0;
}

void rtaskfmt::getWebService(strxxx& name) { celltext(head(), kHeadWebService, name); }

void rtaskfmt::setWebService(const strxxx& name) {
  crbtype* h = head();
  if (!h) return;
  str255 lower(name);
  lower.convcase(0);
  str255 old;
  getWebService(old);
  if (old.len() == lower.len() && old.compare(lower) == 0) return;
  setalt(kFmtColHeader);
  setcelltext(h, kHeadWebService, lower);
  if (WSindex* index = WSindex::of(getfref().app)) index->serviceNameChanged(old, lower, getfref().cls);
}
