// Internal error reports, kept in memory.

#include "core/util/interror.h"

#include <deque>
#include <mutex>

#include "core/text/strxxx.h"

namespace {
struct interrorstore {
  std::mutex lock;
  std::deque<interrorreport> reports;
};

interrorstore& store() {
  static interrorstore* s = new interrorstore;
  return *s;
}
}  // namespace

void gReportInternalError(const char* source, int32_t number, int32_t value, const strxxx* text) {
  interrorreport r;
  r.source = source ? source : "";
  r.number = number;
  r.value = value;
  if (text) r.text.assign(reinterpret_cast<const char*>(text->chars()), text->len());
  interrorstore& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.reports.size() >= kInterrorKeep) s.reports.pop_front();
  s.reports.push_back(std::move(r));
}

std::vector<interrorreport> interrorlog() {
  interrorstore& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  return {s.reports.begin(), s.reports.end()};
}

void clearinterrorlog() {
  interrorstore& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  s.reports.clear();
}
