// The web-service log: its data file and slots, the records written for
// logged calls, the maximum kept with the oldest removed first, and the
// redaction of what looks like a secret before anything is written.

#include "server/wslog.h"

#include <array>
#include <cctype>
#include <string_view>

#include "core/data/cdeftype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/dmctables.h"
#include "data/tqchan.h"
#include "data/tqclf.h"
#include "data/tqslot.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "library/wsindex.h"
#include "platform/qfile.h"
#include "server/comm.h"
#include "server/webtext.h"

namespace {

constexpr int32_t kResLogFile = 17296;
constexpr int32_t kResCannotOpen = 8951;
constexpr int32_t kResNoSlot = 8952;
constexpr int32_t kResTrimQuestion = 16521;
constexpr int32_t kResUnknown = 17262;  // a library or service no longer there
constexpr int32_t kCfgLogLevel = 1040;
constexpr int32_t kCfgLogRecords = 1041;
constexpr int32_t kDefaultRecords = 100;
constexpr int32_t kLogFile = 1;
constexpr int16_t kEndOfTable = 22;
constexpr int32_t kLongText = 100000000;
constexpr int32_t kLongBinary = 2147483632;
constexpr int32_t kKindWsReply = 28;
constexpr int32_t kKindWsFault = 29;
constexpr short kDatetimeSubtype = 7;
// The library header item that turns the logging of its services off.
constexpr short kMiscNoLogging = 57;

enum : short { kColSeqno = 1, kColDatetime, kColLibrary, kColService, kColSoapfault, kColRequest, kColResponse, kColClientip };

struct logstate {
  int32_t maximum = kDefaultRecords;
  bool maximumRead = false;
};
logstate& state() {
  static logstate s;
  return s;
}

locptype logloc() {
  locptype loc;
  loc.app = appWebServiceLog();
  return loc;
}

fldfnxn column(short n) {
  fldfnxn f;
  f.set(logloc(), kLogFile, n);
  return f;
}

void field(rdeftype& d, short n, const char* name, ffttype type, short subtype, int32_t length) {
  finfotype f;
  f.type = type;
  f.subtype = subtype;
  f.length = length;
  d.setname(n, str255(name, kCsetNative));
  d.setfinfo(n, f);
}

rdeftype* logdefinition() {
  short err = 0;
  auto* d = new rdeftype(err);
  field(*d, kColSeqno, "seqno", kSequence, 0, 0);
  field(*d, kColDatetime, "datetime", kDate, kDatetimeSubtype, 0);
  field(*d, kColLibrary, "library", kCharacter, 0, kLongText);
  field(*d, kColService, "service", kCharacter, 0, kLongText);
  field(*d, kColSoapfault, "soapfault", kBoolean, 0, 0);
  field(*d, kColRequest, "request", kBinary, 0, kLongBinary);
  field(*d, kColResponse, "response", kBinary, 0, kLongBinary);
  field(*d, kColClientip, "clientip", kCharacter, 0, kLongText);
  d->buildnameind();
  return d;
}

rdeftype* testdefinition() {
  short err = 0;
  auto* d = new rdeftype(err);
  field(*d, 1, "library", kCharacter, 0, kLongText);
  field(*d, 2, "service", kCharacter, 0, kLongText);
  field(*d, 3, "testdata", kList, 0, 0);
  d->setind(2, 1, 0, 0, 0, 0, 0);
  d->setind(3, 2, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

void show(int32_t message, const std::string& insert) {
  str255 text;
  rstr(message, text);
  if (!insert.empty()) text.insertstr(str255(insert.c_str(), kCsetNative));
  okText(message, text);
}

// Makes a slot unless the file has it; true when it is there after.
bool ensureslot(tqtrans* tr, tqdbase* db, const char* name, rdeftype* def) {
  str255 n(name, kCsetNative);
  int32_t number = 0;
  if (db->findslot(tr, n, number)) {
    delete def;
    return true;
  }
  tqslot* s = db->newslot(tr, n, def, 0, 0);
  delete def;
  return s != nullptr;
}

bool bindlog(tqtrans* tr, tqchan* chan, int32_t& slot) {
  const str255 name("WSSLOG", kCsetNative);
  tqdbase* db = chan->dbase();
  if (db == nullptr || !db->findslot(tr, name, slot)) return false;
  rdeftype* def = nullptr;
  db->getslotffmt(tr, slot, def);
  if (def == nullptr) return false;
  const locptype loc = logloc();
  if (dmcSetfileno(loc, kLogFile, name, kDmdReadWrite, chan, 1) != 0) {
    delete def;
    return false;
  }
  dmcSetfilechan(loc, kLogFile, chan, 1);
  tqclf* clf = dmcFindclf(loc, kLogFile);
  if (clf == nullptr) {
    delete def;
    dmcDelclfno(loc, kLogFile);
    return false;
  }
  clf->setffmt(def);
  return true;
}

// Counts the records of the log (inside a transaction of the caller).
int32_t countrecords() {
  fldfnxn seq = column(kColSeqno);
  fldfnxn anyorder;
  handle none;
  int32_t table = 0;
  if (dmcBuildtable(0, seq, anyorder, 0, none, nullptr, table, 0, 0) != 0) return 0;
  int32_t n = 0;
  for (fpmode mode = 0; dmcFetch(table, mode, 0, 0) == 0; mode = 2) ++n;
  dmcDisposetable(table);
  return n;
}

// Removes the oldest count records (in "seqno" order).
void removeoldest(int32_t count) {
  if (count <= 0) return;
  fldfnxn seq = column(kColSeqno);
  stfldtype sort;
  sort.count = 1;
  sort.items[0].ref = seq;
  fldfnxn anyorder;
  handle none;
  int32_t table = 0;
  if (dmcBuildtable(0, seq, anyorder, 0, none, &sort, table, 0, 0) != 0) return;
  for (fpmode mode = 0; count > 0 && dmcFetch(table, mode, 0, 0) == 0; mode = 2, --count) {
    if (dmcPreptrans(seq, 0) != 0) break;
    const int16_t e = dmcDeleterec(seq, 0);
    dmcFinishtrans(e == 0 ? 1 : 0, 0);
    if (e != 0) break;
  }
  dmcDisposetable(table);
}

void putchar(short col, const std::string& platformText) {
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(platformText.data()),
            static_cast<int32_t>(platformText.size()), 0);
  fldfnxn f = column(col);
  dmcPutfval(f, v);
}

void putbinary(short col, const std::string& bytes) {
  fldval v;
  v.setbinary(kBinary, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
  fldfnxn f = column(col);
  dmcPutfval(f, v);
}

// Words in the name of an element or attribute whose value is not written:
// it may carry a password or a session's secret.
const char* const kSecretWords[] = {"password", "passwd", "pwd",  "secret",   "token",        "session",
                                    "credential", "auth", "apikey", "api_key", "connectionid"};

bool secretname(std::string_view name) {
  std::string low(name);
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* w : kSecretWords)
    if (low.find(w) != std::string::npos) return true;
  return false;
}

bool namechar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':';
}

}  // namespace

// The web-service log while it is open: the channel of its data file and
// the number of its records' slot. A listener opens and closes it as it
// starts and stops listening; opening, closing, the server threads' writes
// and the counts each take threadCritical before they test the channel.
static tqchan* sLogFile = nullptr;
static int32_t sLogSlot = 0;

std::string redactSecrets(const std::string& text) {
  // One pass over the text: the content of an element whose name says it
  // holds a secret, and the value of such an attribute, become "***".
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      out.push_back(text[i++]);
      continue;
    }
    const size_t end = text.find('>', i);
    if (end == std::string::npos) {
      out.append(text, i, std::string::npos);
      break;
    }
    std::string_view tag(text.data() + i + 1, end - i - 1);
    // Attributes: name="value", name='value'.
    std::string t;
    size_t k = 0;
    while (k < tag.size()) {
      const size_t eq = tag.find('=', k);
      if (eq == std::string_view::npos) {
        t.append(tag.substr(k));
        break;
      }
      size_t n = eq;
      while (n > k && tag[n - 1] == ' ') --n;
      size_t nb = n;
      while (nb > k && namechar(tag[nb - 1])) --nb;
      t.append(tag.substr(k, eq + 1 - k));
      size_t v = eq + 1;
      while (v < tag.size() && tag[v] == ' ') t.push_back(tag[v++]);
      if (v < tag.size() && (tag[v] == '"' || tag[v] == '\'')) {
        const char q = tag[v];
        const size_t close = tag.find(q, v + 1);
        const size_t stop = close == std::string_view::npos ? tag.size() : close + 1;
        if (secretname(tag.substr(nb, n - nb)))
          t += std::string(1, q) + "***" + std::string(1, q);
        else
          t.append(tag.substr(v, stop - v));
        k = stop;
      } else {
        k = v;
      }
    }
    out += "<" + t + ">";
    size_t nameend = 0;
    while (nameend < tag.size() && namechar(tag[nameend])) ++nameend;
    const bool opening = !tag.empty() && tag[0] != '/' && tag[0] != '?' && tag[0] != '!' && tag.back() != '/';
    i = end + 1;
    if (opening && secretname(tag.substr(0, nameend))) {
      const size_t next = text.find('<', i);
      out += "***";
      i = next == std::string::npos ? text.size() : next;
    }
  }
  return out;
}

int32_t webServiceLogLevel() {
  int32_t level = 0;
  CFGgetConfigLong(cfgPrefs, kCfgLogLevel, level, 0);
  return level;
}

int32_t webServiceMaxLogRecords() {
  logstate& s = state();
  if (!s.maximumRead) {
    int32_t m = kDefaultRecords;
    CFGgetConfigLong(cfgPrefs, kCfgLogRecords, m, kDefaultRecords);
    s.maximum = m <= 0 ? kDefaultRecords : m;
    s.maximumRead = true;
  }
  return s.maximum;
}

bool webServiceLogOpen() { return sLogFile != nullptr; }

void openWebServiceLogFile() {
  threadCritical crit;
  if (sLogFile) return;
  const std::string relative = webtext::platform(webtext::res(kResLogFile));
  std::string full;
  if (relative.empty() || !qfile::insertZemraFolder(relative, full)) return;
  ttrans trans;
  if (trans.err()) return;
  settrans scope(trans);
  const str255 path(full.c_str(), kCsetPlatform);
  // An error of the create only means that the file is there already.
  const bool made = dmCreateDbase(&dmclient, path, filevref_struct{}, 0, 0, nullptr) == 0;
  // A full path names one file whichever folder it is looked for in: it
  // is opened once.
  tqchan* chan = nullptr;
  if (const short err = dmcOpen(chan, path, vrefSearch, 0, 0, 0, nullptr)) {
    str255 text;
    errortext(err, text);
    show(kResCannotOpen, webtext::utf8(text));
    return;
  }
  (void)made;
  tqdbase* db = chan->dbase();
  if (!db || !ensureslot(trans.trans(), db, "WSSLOG", logdefinition())) {
    show(kResNoSlot, "WSSLOG");
    dmcClose(chan);
    return;
  }
  if (!ensureslot(trans.trans(), db, "WSSTEST", testdefinition())) show(kResNoSlot, "WSSTEST");
  if (!bindlog(trans.trans(), chan, sLogSlot)) {
    show(kResNoSlot, "WSSLOG");
    dmcClose(chan);
    return;
  }
  sLogFile = chan;
}

void closeWebServiceLogFile() {
  threadCritical crit;
  if (!sLogFile) return;
  dmcDelclfno(logloc(), kLogFile);
  dmcClose(sLogFile);
  sLogFile = nullptr;
  sLogSlot = 0;
}

void deleteWebServiceLogRecords(int32_t count) {
  threadCritical crit;
  if (!sLogFile) return;
  ttrans trans;
  if (trans.err()) return;
  settrans scope(trans);
  removeoldest(count);
}

int32_t webServiceLogCount() {
  threadCritical crit;
  if (!sLogFile) return 0;
  ttrans trans;
  if (trans.err()) return 0;
  settrans scope(trans);
  return countrecords();
}

void setWebServiceMaxLogRecords(int32_t maximum, bool ask) {
  threadCritical crit;
  logstate& s = state();
  const int32_t previous = webServiceMaxLogRecords();
  const int32_t m = maximum <= 0 ? kDefaultRecords : maximum;
  if (m == previous) return;
  s.maximum = m;
  if (!sLogFile) return;
  const int32_t excess = webServiceLogCount() - m;
  if (excess <= 0) return;
  if (ask) {
    str255 q;
    rstr(kResTrimQuestion, q);
    q.insertstr(str255(std::to_string(excess).c_str(), kCsetNative));
    if (!noyesText(kResTrimQuestion, q, 1)) {
      s.maximum = previous;
      return;
    }
  }
  deleteWebServiceLogRecords(excess);
}

void logWebServiceMessage(const COMMmsgInfo* record, bool fault, const std::string& path, const uint8_t* request,
                          int32_t requestLength, const uint8_t* response, int32_t responseLength) {
  threadCritical crit;
  if (!sLogFile) return;
  ttrans trans;
  if (trans.err()) return;
  settrans scope(trans);
  const int32_t n = countrecords();
  if (n >= webServiceMaxLogRecords()) removeoldest(n - webServiceMaxLogRecords() + 1);
  // "/library/service": the library upper-cased, the service lower-cased.
  std::string lib, svc;
  const size_t second = path.size() > 1 ? path.find('/', 1) : std::string::npos;
  lib = path.size() > 1 ? path.substr(1, second == std::string::npos ? std::string::npos : second - 1) : std::string();
  if (second != std::string::npos) svc = path.substr(second + 1);
  for (char& c : lib) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : svc) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  fldfnxn seq = column(kColSeqno);
  dmcClearsval(seq);
  if (dmcPreptrans(seq, 0) != 0) return;
  datestamptype now{};
  todate(now);
  fldval v;
  v.setdate(now, kDatetimeSubtype);
  fldfnxn f = column(kColDatetime);
  dmcPutfval(f, v);
  putchar(kColLibrary, webtext::platform(lib));
  putchar(kColService, webtext::platform(svc));
  v.setbool(fault ? kBoolTrue : kBoolFalse, 0);
  f = column(kColSoapfault);
  dmcPutfval(f, v);
  const std::string req(reinterpret_cast<const char*>(request), requestLength > 0 ? requestLength : 0);
  const std::string resp(reinterpret_cast<const char*>(response), responseLength > 0 ? responseLength : 0);
  putbinary(kColRequest, redactSecrets(req));
  putbinary(kColResponse, redactSecrets(resp));
  const uint32_t address = record ? static_cast<uint32_t>(record->identifier) : 0;
  putchar(kColClientip, address ? clientIpAddressToString(address) : std::string());
  const int16_t e = dmcUpdaterec(1, seq, 0, 0, 0);
  dmcFinishtrans(e == 0 ? 1 : 0, 0);
}

void doLogWebServiceMessage(const COMMmsgInfo* record, int32_t kind, const uint8_t* reply, int32_t length) {
  const int32_t level = webServiceLogLevel();
  if (level <= 0 || !record) return;
  if (kind == kKindWsFault) {
    // Faults at every positive level.
  } else if (kind != kKindWsReply || level < 2) {
    return;
  }
  std::string lib = webtext::res(kResUnknown), svc = webtext::res(kResUnknown);
  {
    threadCritical crit;
    tqappfile* l = record->library;
    if (l && gIsOpenApp(l)) {
      fldval optout;
      l->getmisc(kMiscNoLogging, optout);
      if (!optout.isempty() && optout.getlong() != 0) return;
      lib = webtext::utf8(l->getinternalname());
      if (WSindex* index = l->getWebServiceIndex()) {
        auto* service = static_cast<WSindex::service*>(record->service);
        if (service && index->isService(service, service->unq)) svc = webtext::utf8(service->name);
      }
    }
  }
  logWebServiceMessage(record, kind == kKindWsFault, "/" + lib + "/" + svc, record->body, record->bodylength, reply,
                       length);
}

bool webServiceLogNewest(wslogrecord& out) {
  threadCritical crit;
  if (!sLogFile) return false;
  ttrans trans;
  if (trans.err()) return false;
  settrans scope(trans);
  fldfnxn seq = column(kColSeqno);
  stfldtype sort;
  sort.count = 1;
  sort.items[0].ref = seq;
  fldfnxn anyorder;
  handle none;
  int32_t table = 0;
  if (dmcBuildtable(0, seq, anyorder, 0, none, &sort, table, 0, 0) != 0) return false;
  bool found = false;
  for (fpmode mode = 0; dmcFetch(table, mode, 0, 0) == 0; mode = 2) {
    found = true;
    auto text = [](short col) {
      fldval v;
      fldfnxn f = column(col);
      dmcGetfval(f, kCharacter, 0, v);
      str255 s;
      v.getchar(s, 0);
      s.convcset(kCsetPlatform);
      return std::string(s.view());
    };
    auto bytes = [](short col) {
      fldval v;
      fldfnxn f = column(col);
      dmcGetfval(f, kBinary, 0, v);
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      v.getbinary(p, n, lock);
      return std::string(reinterpret_cast<const char*>(p), p && n > 0 ? static_cast<size_t>(n) : 0);
    };
    out.library = text(kColLibrary);
    out.service = text(kColService);
    out.clientip = text(kColClientip);
    fldval b;
    fldfnxn fb = column(kColSoapfault);
    dmcGetfval(fb, kBoolean, 0, b);
    out.fault = b.getbool() == kBoolTrue;
    out.request = bytes(kColRequest);
    out.response = bytes(kColResponse);
  }
  dmcDisposetable(table);
  return found;
}
