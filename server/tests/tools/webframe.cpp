// A helper of the web server's client tests: turns a short text into the
// stored form of a protocol list (the body of a web-client frame) and a
// stored list back into text, so that the tests can speak the web-client
// protocol over a plain socket.
//
//   webframe list SPEC     prints the stored list as hex
//   webframe decode HEX    prints the list: one row a line, cells apart by
//                          tabs as i:NUMBER, s:TEXT, b:HEX, L{ROWS} (rows
//                          apart by " | "), n: for an empty cell
//
// SPEC: rows apart by ";", cells apart by ","; a cell is iNUMBER, sTEXT
// (%XX for a byte), bHEX, n (empty) or L(SPEC) for a list.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/text/csetclass.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "server/wirelist.h"

namespace {

int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits at a separator outside parentheses.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  int depth = 0;
  std::string cur;
  for (char c : s) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == sep && depth == 0) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  out.push_back(cur);
  return out;
}

lsttype* build(const std::string& spec);

void cell(lsttype* l, int32_t line, short col, const std::string& c) {
  if (c.empty() || c == "n") return;
  fldval v;
  switch (c[0]) {
    case 'i':
      v.setlong(static_cast<int32_t>(std::strtol(c.c_str() + 1, nullptr, 10)));
      break;
    case 's': {
      std::string t;
      for (size_t i = 1; i < c.size(); ++i)
        if (c[i] == '%' && i + 2 < c.size() + 1 && hexdigit(c[i + 1]) >= 0 && hexdigit(c[i + 2]) >= 0) {
          t.push_back(static_cast<char>(hexdigit(c[i + 1]) * 16 + hexdigit(c[i + 2])));
          i += 2;
        } else {
          t.push_back(c[i]);
        }
      v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(t.size()), 0);
      break;
    }
    case 'b': {
      std::vector<uchar> bytes;
      for (size_t i = 1; i + 1 < c.size(); i += 2)
        bytes.push_back(static_cast<uchar>(hexdigit(c[i]) * 16 + hexdigit(c[i + 1])));
      v.setbinary(kBinary, bytes.data(), static_cast<int32_t>(bytes.size()), 0);
      break;
    }
    case 'L':
      v.setlist(build(c.substr(2, c.size() - 3)), 1, 0);
      break;
    default:
      return;
  }
  wire::set(l, line, col, v);
}

lsttype* build(const std::string& spec) {
  lsttype* l = wire::newlist();
  if (spec.empty()) return l;
  for (const std::string& row : split(spec, ';')) {
    int32_t line = 0;
    l->insline(line);
    short col = 0;
    for (const std::string& c : split(row, ',')) cell(l, line, ++col, c);
  }
  return l;
}

std::string show(lsttype* l);

std::string showcell(fldval& v) {
  if (v.isnull() || v.isempty()) return "n:";
  switch (v.gettype()) {
    case kInteger:
    case kNumber:
    case kBoolean:
    case kSequence:
      return "i:" + std::to_string(v.getlong());
    case kBinary: {
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      v.getbinary(p, n, lock);
      std::string h;
      char buf[3];
      for (int32_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", p[i]);
        h += buf;
      }
      return "b:" + h;
    }
    case kList:
    case kRow:
      return "L{" + show(v.getlist(0, 1, 0)) + "}";
    default: {
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      v.getchar(kCsetPlatform, p, n, lock, 0);
      return "s:" + std::string(reinterpret_cast<const char*>(p), p && n > 0 ? static_cast<size_t>(n) : 0);
    }
  }
}

std::string show(lsttype* l) {
  std::string out;
  for (int32_t line = 1; l && line <= l->linecnt(); ++line) {
    if (line > 1) out += " | ";
    for (short c = 1; c <= l->colcnt(); ++c) {
      if (c > 1) out += "\t";
      fldval v = wire::get(l, line, c);
      out += showcell(v);
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  if (csetclass::initialise() != 0) return 1;
  const std::string what = argv[1];
  if (what == "list") {
    lsttype* l = build(argv[2]);
    for (uchar b : wire::stored(l)) std::printf("%02x", b);
    std::printf("\n");
    delete l;
    return 0;
  }
  if (what == "decode") {
    const std::string hex = argv[2];
    std::vector<uchar> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      bytes.push_back(static_cast<uchar>(hexdigit(hex[i]) * 16 + hexdigit(hex[i + 1])));
    int16_t err = 0;
    lsttype* l = wire::fromstored(bytes.data(), static_cast<int32_t>(bytes.size()), err);
    if (!l) return 1;
    for (int32_t line = 1; line <= l->linecnt(); ++line) {
      for (short c = 1; c <= l->colcnt(); ++c) {
        fldval v = wire::get(l, line, c);
        std::printf("%s%s", c > 1 ? "\t" : "", showcell(v).c_str());
      }
      std::printf("\n");
    }
    delete l;
    return 0;
  }
  return 2;
}
