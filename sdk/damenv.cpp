// The DAM environment settings file: parsing its lines and setting what it
// holds in the process environment.

#include "sdk/damenv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool lineEnd(char c) { return c == '\n' || c == '\r'; }
bool blank(char c) { return c == ' ' || c == '\t' || lineEnd(c); }

void removeAll(std::string& s, char c) {
  std::string out;
  out.reserve(s.size());
  for (char x : s)
    if (x != c) out.push_back(x);
  s.swap(out);
}

// Variables the dynamic loader and the C library read at a process's start.
constexpr const char* kLoaderNames[] = {"GCONV_PATH", "GLIBC_TUNABLES", "LOCPATH", "MALLOC_TRACE", "NLSPATH"};
// 1 << 20 is 1048576 bytes. DAMapplyEnvFile stops reading once it holds that much, and what
// follows in the file is ignored.
constexpr size_t kMaxFile = 1 << 20;

}  // namespace

std::vector<DAMenvSetting> DAMparseEnvText(const char* data, size_t length) {
  std::vector<DAMenvSetting> out;
  size_t i = 0;
  while (i < length) {
    while (i < length && blank(data[i])) ++i;
    if (i >= length) break;
    const size_t start = i;
    while (i < length && !lineEnd(data[i])) ++i;
    // i already stands at the line end, so the outer loop goes on with the next line.
    if (data[start] == '#') continue;
    // The last "=" outside quotes splits the line.
    size_t split = std::string::npos;
    // Holds the open quote character, so an "=" inside quotes is passed over: A="b=c" gives A and
    // b=c, while A=b=c gives A=b and c. A quote left open hides the rest of the line.
    char quote = 0;
    for (size_t k = start; k < i; ++k) {
      const char c = data[k];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '=') {
        split = k;
      }
    }
    if (split == std::string::npos) continue;
    DAMenvSetting s{std::string(data + start, split - start), std::string(data + split + 1, i - split - 1)};
    for (std::string* t : {&s.name, &s.value}) {
      removeAll(*t, '"');
      removeAll(*t, '\'');
    }
    while (!s.name.empty() && (s.name.back() == ' ' || s.name.back() == '\t')) s.name.pop_back();
    out.push_back(std::move(s));
  }
  return out;
}

bool DAMenvNameAllowed(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  // The prefix is compared in this exact case and refuses whatever follows it, while a name in the
  // table has to match in full.
  if (name.compare(0, 3, "LD_") == 0) return false;
  for (const char* n : kLoaderNames)
    if (name == n) return false;
  return true;
}

int DAMapplyEnvFile(const char* path, const char* damName) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return 0;
  std::string bytes;
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0 && bytes.size() < kMaxFile) bytes.append(chunk, n);
  std::fclose(f);
  int set = 0;
  for (const DAMenvSetting& s : DAMparseEnvText(bytes.data(), bytes.size())) {
    if (!DAMenvNameAllowed(s.name)) {
      std::fprintf(stderr, "%s: Not setting %s\n", damName, s.name.c_str());
      continue;
    }
    // An existing variable is replaced, so of two lines with the same name the later one wins,
    // though both are counted. A setting that setenv rejects is left out of the count without a
    // message.
    if (::setenv(s.name.c_str(), s.value.c_str(), 1) != 0) continue;
    std::fprintf(stderr, "%s: Setting %s\n", damName, s.name.c_str());
    ++set;
  }
  return set;
}
