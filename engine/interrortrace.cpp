// The trace log's side of internal error reports: each report becomes a
// trace line of two columns, the message and the detail (tabs taken out of
// both, since a tab separates the columns). Installed when the program is
// loaded.

#include <algorithm>
#include <string>

#include "core/util/interror.h"
#include "engine/tstack.h"

namespace {

std::string notabs(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\t'), s.end());
  return s;
}

void totrace(const interrorreport& r) { traceAdd(notabs(r.message) + "\t" + notabs(r.detail)); }

const bool gInstalled = (setinterrortrace(totrace), true);

}  // namespace
