// Descriptors of events between programs: making them, their fields, and
// reading their data as another type.

#include "platform/aedesc.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string fourccText(uint32_t code) {
  std::string s(4, ' ');
  for (int k = 0; k < 4; ++k) s[static_cast<std::size_t>(k)] = static_cast<char>((code >> (24 - 8 * k)) & 0xFF);
  return s;
}

aedesc::aedesc() = default;

aedesc aedesc::text(std::string_view t) { return bytes(aetype::kText, std::string(t)); }

aedesc aedesc::longint(int32_t v) {
  aedesc d;
  d.type = aetype::kLong;
  d.data.assign(reinterpret_cast<const char*>(&v), sizeof v);
  return d;
}

aedesc aedesc::boolean(bool v) { return bytes(aetype::kBool, std::string(1, v ? '\1' : '\0')); }

aedesc aedesc::number(double v) {
  aedesc d;
  d.type = aetype::kDouble;
  d.data.assign(reinterpret_cast<const char*>(&v), sizeof v);
  return d;
}

aedesc aedesc::code(uint32_t type, uint32_t value) { return bytes(type, fourccText(value)); }

aedesc aedesc::bytes(uint32_t type, std::string data) {
  aedesc d;
  d.type = type;
  d.data = std::move(data);
  return d;
}

aedesc aedesc::record(uint32_t type) {
  aedesc d;
  d.type = type;
  return d;
}

aedesc aedesc::list() {
  aedesc d;
  d.type = aetype::kList;
  return d;
}

const aedesc* aedesc::get(uint32_t key) const {
  for (const auto& [k, v] : fields)
    if (k == key) return &v;
  return nullptr;
}

aedesc* aedesc::get(uint32_t key) {
  for (auto& [k, v] : fields)
    if (k == key) return &v;
  return nullptr;
}

void aedesc::put(uint32_t key, aedesc value) {
  if (aedesc* old = get(key)) {
    *old = std::move(value);
    return;
  }
  fields.emplace_back(key, std::move(value));
}

bool aedesc::astext(std::string& out) const {
  int32_t n = 0;
  switch (type) {
    case aetype::kText:
      out = data;
      return true;
    case aetype::kLong:
    case aetype::kShort:
    case aetype::kBool:
      if (!aslong(n)) return false;
      out = std::to_string(n);
      return true;
    case aetype::kDouble: {
      double v = 0;
      if (data.size() != sizeof v) return false;
      std::memcpy(&v, data.data(), sizeof v);
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.15g", v);
      out = buf;
      return true;
    }
    case aetype::kType:
    case aetype::kEnum:
      out = data;
      return true;
    default:
      return false;
  }
}

bool aedesc::aslong(int32_t& out) const {
  switch (type) {
    case aetype::kLong:
      if (data.size() != sizeof out) return false;
      std::memcpy(&out, data.data(), sizeof out);
      return true;
    case aetype::kShort: {
      int16_t s = 0;
      if (data.size() != sizeof s) return false;
      std::memcpy(&s, data.data(), sizeof s);
      out = s;
      return true;
    }
    case aetype::kBool:
      if (data.size() != 1) return false;
      out = data[0] != 0 ? 1 : 0;
      return true;
    case aetype::kDouble: {
      double v = 0;
      if (data.size() != sizeof v) return false;
      std::memcpy(&v, data.data(), sizeof v);
      if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0) return false;
      out = static_cast<int32_t>(v);
      return true;
    }
    case aetype::kText: {
      errno = 0;
      char* end = nullptr;
      const std::string t(data);
      const long v = std::strtol(t.c_str(), &end, 10);
      if (t.empty() || *end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
      out = static_cast<int32_t>(v);
      return true;
    }
    default:
      return false;
  }
}

bool aedesc::asbool(bool& out) const {
  int32_t n = 0;
  if (!aslong(n)) return false;
  out = n != 0;
  return true;
}

bool aedesc::ascode(uint32_t& out) const {
  if (data.size() != 4) return false;
  out = fourcc(data);
  return true;
}
