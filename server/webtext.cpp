// Catalogue and program texts as UTF-8, peer text as the platform's set,
// and the escapes of HTML and XML.

#include "server/webtext.h"

#include <chrono>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/ostext.h"

namespace webtext {

std::string utf8(const strxxx& s) {
  str255 copy(s);
  copy.convcset(kCsetPlatform);
  return ostext::macRomanToUtf8(copy.chars(), copy.len());
}

std::string res(int32_t number) {
  str255 t;
  rstr(number, t);
  return utf8(t);
}

std::string res(int32_t number, std::string_view insert) {
  std::string t = res(number);
  const size_t at = t.find('$');
  if (at != std::string::npos)
    t.replace(at, 1, insert);
  return t;
}

std::string platform(std::string_view utf8text) {
  std::string out;
  if (ostext::utf8ToMacRoman(utf8text, out, 0xC0)) return out;
  return std::string(utf8text);
}

void toplatform(std::string_view utf8text, strxxx& out) {
  const std::string p = platform(utf8text);
  out.set(p.data(), static_cast<short>(p.size() > 255 ? 255 : p.size()), kCsetPlatform);
}

namespace {
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  return out;
}
}  // namespace

std::string html(std::string_view text) { return escaped(text); }
std::string xml(std::string_view text) { return escaped(text); }

int64_t nowms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace webtext
