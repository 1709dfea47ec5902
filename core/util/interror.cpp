// Internal error reports: the trace line, the in-memory log and the log file.

#include "core/util/interror.h"

#include <deque>
#include <mutex>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/ostext.h"
#include "platform/qfile.h"

namespace {

constexpr int32_t kResInterror = 1503;  // "$" the number, then "$" the source

struct interrorstore {
  // Recursive, so that a report made while one is filed reaches the
  // in-progress test below instead of waiting for itself.
  std::recursive_mutex lock;
  bool filing = false;  // a report is being filed
  std::deque<interrorreport> reports;
  // Whether the log file existed when first looked for, for this program
  // folder (looked for again when the folder changes).
  bool looked = false;
  bool haveFile = false;
  std::string folder;
  interrortrace trace = nullptr;
};

interrorstore& store() {
  static interrorstore* s = new interrorstore;
  return *s;
}

// Appends the line to the log file when it existed the first time.
void appendtofile(interrorstore& s, const interrorreport& r) {
  if (!s.looked || s.folder != qfile::programFolder()) {
    s.looked = true;
    s.folder = qfile::programFolder();
    std::string path;
    qfile probe;
    s.haveFile = qfile::makeProgramPath({}, kInterrorFileName, path) && probe.openpath(path, 1) == 0;
    if (s.haveFile) probe.close();
  }
  if (!s.haveFile) return;
  std::string path;
  if (!qfile::makeProgramPath({}, kInterrorFileName, path)) return;
  const std::string line =
      r.message.empty() ? r.detail : r.detail.empty() ? r.message : r.message + ": " + r.detail;
  const std::string out =
      ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(line.data()), line.size()) + "\r";
  qfile f;
  if (f.openpath(path, 0) != 0) return;  // removed since: nothing is created
  f.write(out.data(), f.getlength(), static_cast<int32_t>(out.size()));
  f.close();
}

}  // namespace

void gReportInternalError(const char* source, int32_t number, int32_t value, const strxxx* text) {
  interrorreport r;
  r.source = source ? source : "";
  if (r.source.size() > 80) r.source.resize(80);
  r.number = number;
  r.value = value;
  if (text) r.text.assign(reinterpret_cast<const char*>(text->chars()), text->len());

  str255 message;
  rstr(kResInterror, message);
  const std::string num = std::to_string(number);
  message.insertstr(str255(static_cast<short>(num.size()), num.data(), kCsetPlatform));
  message.insertstr(str255(static_cast<short>(r.source.size()), r.source.data(), kCsetPlatform));
  r.message.assign(message.view());
  r.detail = text ? r.text : std::to_string(value);

  interrorstore& s = store();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (s.filing) return;
  s.filing = true;
  if (s.trace) s.trace(r);
  appendtofile(s, r);
  if (s.reports.size() >= kInterrorKeep) s.reports.pop_front();
  s.reports.push_back(std::move(r));
  s.filing = false;
}

void gAppendInternalErrorFile(const std::string& first, const std::string& second) {
  interrorreport r;
  r.message = first;
  r.detail = second;
  interrorstore& s = store();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  appendtofile(s, r);
}

std::vector<interrorreport> interrorlog() {
  interrorstore& s = store();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return {s.reports.begin(), s.reports.end()};
}

void clearinterrorlog() {
  interrorstore& s = store();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.reports.clear();
}

void resetinterrorfile() {
  interrorstore& s = store();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.looked = false;
}

interrortrace setinterrortrace(interrortrace trace) {
  interrorstore& s = store();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  const interrortrace before = s.trace;
  s.trace = trace;
  return before;
}
