// The task and remote task class records' header, the class attributes of
// remote task classes, and the web-service index's view of remote task and
// schema classes, installed when the program is loaded.

#include "server/rtaskfmt.h"

#include <new>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/wsindex.h"
#include "platform/errors.h"
#include "server/soapcomp.h"
#include "sql/schemafmt.h"
#include "core/text/csetclass.h"
#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "engine/notation/valpass.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/tqiappfmthooks.h"
#include "sql/heldhead.h"

namespace {

// Keeps the settings of task and remote task classes in a one-row header, and reads and writes
// them through notation attributes. Opening a class prepares its header once, with one column
// recording that this was done. The setters share an order: fetch the header, mark its column
// altered, then write. An initialiser run at load time registers the object that answers the
// web-service index and the handler for the header attributes of remote task classes.
constexpr short kHeadColumns = 7;
constexpr int32_t kResReservedPrefix = 849;
constexpr short kAttTotalLimit = 945;
constexpr short kAttIdleLimit = 946;
constexpr short kAttMostUsers = 947;
constexpr short kAttExplicitSend = 1145;
constexpr short kAttWebService = 1161;

// The header row of task and remote task classes (built once, never freed).
rdeftype* headdef() {
  // The types stand in column order and their number has to agree with kHeadColumns.
  static rdeftype* def =
      heldfmt::makerowdef({kInteger, kInteger, kInteger, kInteger, kCharacter, kInteger, kCharacter});
  return def;
}

// Remote task and schema classes as their records keep them.
class recordclasses : public wsclassservice {
 public:
  // Emptied first, so a class whose record cannot be opened gives an empty name rather than the
  // caller's old text.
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
    // Only the two description kinds are handled here; the base class deals with the others.
    if (kind != kWSNotifyWSDL0 && kind != kWSNotifyWSDL1) {
      wsclassservice::notify(kind, lib, service);
      return;
    }
    wsComponent* component = wsComponent::find(wsComponent::name());
    WSindex* index = lib ? lib->getWebServiceIndex() : nullptr;
    // Without the component or an index nothing is written, and a stored description stays as it
    // was.
    if (!component || !index) return;
    std::string text;
    {
      // The service pointer is used only inside this block, under the lock. The finished text is
      // kept outside it, so storing it below needs neither the lock nor the pointer.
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

// The constant exists for its initialiser, which does the registering. The service object is
// static because the registered pointer has to stay good after the lambda returns.
const bool gInstalled = [] {
  static recordclasses classes;
  setwsclassservice(&classes);
  setheadattribanswer(kFmtRemoteTask, &answerheldhead<rtaskfmt>);
  return true;
}();

}  // namespace

// ===================================================================== task classes

taskfmt::taskfmt(const fmtref& cls, short* error) : taskfmt(cls, kFmtTask, error) {}

taskfmt::taskfmt(const fmtref& cls, fmtty type, short* error) : heldfmt(cls, type, error) {
  if (row()) initfmt();
}

taskfmt::taskfmt(handle& record, tqappfile* library, short* error) : taskfmt(record, library, kFmtTask, error) {}

taskfmt::taskfmt(handle& record, tqappfile* library, fmtty type, short* error)
    : heldfmt(record, library, type, error) {
  prepared(error);
}

taskfmt::taskfmt(appfmt& other, uchar, short* error) : heldfmt(other, error) { prepared(error); }

// An error already reported by the base class is left alone. Otherwise the outcome goes to the
// caller's error or, when no pointer was given, a failure is raised through gerror.
void taskfmt::prepared(short* error) {
  if (error && *error) return;
  const short answer = row() ? initfmt() : 0;
  if (error)
    *error = answer;
  else if (answer)
    gerror(answer);
}

crbtype* taskfmt::head() { return headwith(headdef(), kHeadColumns); }

// Safe to repeat: the first run sets the prepared column to 1 and saves, and a later one finds it
// set and changes nothing. Derived constructors rely on this when they prepare the record again.
// No row also answers 0.
short taskfmt::initfmt() {
  crbtype* h = row() ? head() : nullptr;
  if (h && h->getlong(kTaskHeadPrepared) == 0) {
    setalt(kFmtColHeader);
    h->setlong(kTaskHeadPrepared, 1);
    // A library that cannot keep it (read-only) prepares it again next
    // time: nothing is lost.
    save(1);
  }
  return 0;
}

// ===================================================================== remote task classes

rtaskfmt::rtaskfmt(const fmtref& cls, short* error) : taskfmt(cls, kFmtRemoteTask, error) {}

// The task class's preparation runs once more for the remote task class.
rtaskfmt::rtaskfmt(handle& record, tqappfile* library, short* error)
    : taskfmt(record, library, kFmtRemoteTask, error) {
  prepared(error);
}

rtaskfmt::rtaskfmt(appfmt& other, uchar unused, short* error) : taskfmt(other, unused, error) { prepared(error); }

// A class without a header reads as 0, the same as a stored 0.
int32_t rtaskfmt::getHeadAttribLong(short column) {
  crbtype* h = head();
  return h ? h->getlong(column) : 0;
}

// Answers 1 when the value was stored and 0 when there is no header; headattrib passes this on as
// the result of the assignment.
int16_t rtaskfmt::setHeadAttribLong(short column, int32_t value) {
  crbtype* h = head();
  if (!h) return 0;
  setalt(kFmtColHeader);
  h->setlong(column, value);
  return 1;
}

void rtaskfmt::getEditor(strxxx& name) { celltext(head(), kTaskHeadEditor, name); }

void rtaskfmt::setEditor(const strxxx& name) {
  crbtype* h = head();
  if (!h) return;
  setalt(kFmtColHeader);
  setcelltext(h, kTaskHeadEditor, name);
}

void rtaskfmt::getWebService(strxxx& name) { celltext(head(), kTaskHeadWebService, name); }

// Names are kept in lower case. With "orders" stored, assigning "Orders" changes nothing: the
// method returns before the header is marked and the index is not told.
void rtaskfmt::setWebService(const strxxx& name) {
  crbtype* h = head();
  if (!h) return;
  str255 lower(name);
  lower.convcase(0);
  str255 old;
  getWebService(old);
  if (old.len() == lower.len() && old.compare(lower) == 0) return;
  setalt(kFmtColHeader);
  setcelltext(h, kTaskHeadWebService, lower);
  // The index gets both names, so the old one has to be read before the header is overwritten.
  if (WSindex* index = WSindex::of(getfref().app)) index->serviceNameChanged(old, lower, getfref().cls);
}

// Accepts letters, digits and underscores, but not digits alone: "2024" is refused, "2024a" and
// "2024_" pass this test. An empty name is valid, which is how a class gives up its service name.
bool rtaskfmt::validWebServiceName(const strxxx& name) {
  bool digitsonly = true;
  for (short i = 1; i <= name.len(); ++i) {
    const uchar c = name[i];
    const bool digit = c >= '0' && c <= '9';
    // A letter is a character that has an upper and a lower case in the
    // text's character set.
    const bool letter = csetclass::convcase(name.cset(), c, 1) != csetclass::convcase(name.cset(), c, 0);
    if (!digit && !letter && c != '_') return false;
    digitsonly = digitsonly && digit;
  }
  if (name.len() > 0 && digitsonly) return false;
  str255 prefix, upper(name);
  rstr(kResReservedPrefix, prefix);
  prefix.convcase(1);
  upper.convcase(1);
  // The reserved prefix is compared without regard to case. A name shorter than the prefix cannot
  // start with it, and an empty prefix reserves nothing.
  return prefix.empty() || upper.len() < prefix.len() || upper.ncompare(prefix, prefix.len(), 0) != 0;
}

// The return value says whether the attribute was handled here, not whether an assignment worked;
// that is in result, as 1 or 0.
bool rtaskfmt::headattrib(tqitemref* item, short attnum, short op, short flag, valpasstype& params,
                          fldval& result) {
  const bool limit = attnum == kAttTotalLimit || attnum == kAttIdleLimit || attnum == kAttMostUsers;
  if (!limit && attnum != kAttEditor && attnum != kAttExplicitSend && attnum != kAttWebService) return false;
  // The editor is answered whatever the method argument; the rest only
  // as attributes.
  if (flag != 0 && attnum != kAttEditor) return false;
  // Means something only for the three limits. Other attributes also end up with the last column
  // here, but the code below uses it only when limit is set.
  const short column = attnum == kAttTotalLimit ? kTaskHeadTotalLimit
                       : attnum == kAttIdleLimit ? kTaskHeadIdleLimit
                                                 : kTaskHeadMostUsers;
  switch (op) {
    case kOpGet: {
      str255 text;
      if (limit) {
        result.setlong(getHeadAttribLong(column));
      } else if (attnum == kAttExplicitSend) {
        // The column stores the opposite of the attribute: 0 reads as 1 and anything else as 0.
        // Assigning turns it round the same way, so assigning 5 stores 0 and reads back as 1.
        result.setlong(getHeadAttribLong(kTaskHeadAutoSend) == 0 ? 1 : 0);
      } else {
        if (attnum == kAttEditor)
          getEditor(text);
        else
          getWebService(text);
        result.setchar(text, 0);
      }
      return true;
    }
    case kOpAssign: {
      fldval v;
      if (!parm1(item, params, v)) return false;
      if (limit) {
        result.setlong(setHeadAttribLong(column, v.getlong()));
      } else if (attnum == kAttExplicitSend) {
        result.setlong(setHeadAttribLong(kTaskHeadAutoSend, v.getlong() == 0 ? 1 : 0));
      } else {
        str255 text;
        // A null value leaves the text empty, so assigning null clears the editor or the service
        // name.
        if (!v.isnull()) v.getchar(text, 0);
        if (attnum == kAttEditor) {
          setEditor(text);
        } else if (!validWebServiceName(text)) {
          // The property inspector says why the name was refused.
          if (params.frominspector) {
            str255 why;
            rstr(kMsgBadWebServiceName, why);
            okText(kMsgBadWebServiceName, why);
          }
          // A refused name still counts as handled; the 0 tells the caller that nothing was
          // stored.
          result.setlong(0);
          return true;
        } else {
          setWebService(text);
        }
        result.setlong(1);
      }
      return true;
    }
    // Holds for all six attributes and does not look at a value; a service name can still be
    // refused when it is assigned.
    case kOpCanAssign:
      result.setlong(1);
      return true;
    default:
      return false;
  }
}
