// Parsing the open dimensions off a window's name.

#include "engine/method/wnddims.h"

#include <cstdlib>
#include <string>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/method/sqctype.h"

namespace {

// The position keywords and the positions they give.
struct keyword {
  int32_t text;
  int32_t position;
};
constexpr keyword kKeywords[] = {{8210, 2}, {8211, 1}, {8212, 4}, {8217, 3}};

std::string upper(std::string s) {
  // The cast keeps bytes above 127 from reaching toupper as negative values, for which its
  // behaviour is undefined.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string stripped(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

// The keyword texts in upper case, read once.
const std::string& keywordtext(size_t i) {
  // Built on the first call and never freed, so the returned references stay valid until the
  // program ends; a later change of the resource texts is not picked up.
  static const auto* texts = [] {
    auto* t = new std::string[sizeof(kKeywords) / sizeof(kKeywords[0])];
    for (size_t k = 0; k < sizeof(kKeywords) / sizeof(kKeywords[0]); ++k) {
      str255 s;
      rstr(kKeywords[k].text, s);
      t[k] = upper(stripped(std::string(s.view())));
    }
    return t;
  }();
  return texts[i];
}

// A whole integer from -32766 to 32766.
bool smallinteger(const std::string& s, int32_t& out) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' || s[0] == '+' ? 1 : 0;
  // A lone sign is refused, and at most five digits keep strtol from overflowing; leading zeros
  // count, so "000012" is refused too.
  if (i == s.size() || s.size() - i > 5) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  const long v = std::strtol(s.c_str(), nullptr, 10);
  if (v < -32766 || v > 32766) return false;
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

void wnd_dims_struct::clear() {
  position = 0;
  count = 0;
  x = y = third = fourth = kNotGiven;
}

bool wnd_dims_struct::addPosAddBeginning(int32_t n) {
  if (count >= 4) return false;
  // Parts arrive last first, so each new one pushes the others back: adding 20 and then 10 leaves
  // x = 10, y = 20.
  fourth = third;
  third = y;
  y = x;
  x = n;
  ++count;
  return true;
}

void wnd_dims_struct::setRect(const qrect& r) {
  count = 4;
  x = r.left;
  y = r.top;
  // Both edges belong to the rectangle: left 10 and right 19 give a width of 10, and getRect takes
  // the 1 off again.
  third = r.right - r.left + 1;
  fourth = r.bottom - r.top + 1;
}

bool wnd_dims_struct::getRect(qrect& r) const {
  if (count < 4) return false;
  r.left = x;
  r.top = y;
  r.right = x + third - 1;
  r.bottom = y + fourth - 1;
  return true;
}

void sqctype::getwnddims(str255& text, wnd_dims_struct& dims) {
  dims.clear();
  std::string s(text.view());
  // Parts are taken from the end, each with the "/" before it.
  while (dims.count < 4) {
    const size_t slash = s.rfind('/');
    if (slash == std::string::npos) break;
    const std::string part = upper(stripped(s.substr(slash + 1)));
    bool isword = false;
    // An empty keyword text must not match, or an empty part would be taken as a keyword instead
    // of a dimension left out.
    for (size_t k = 0; k < sizeof(kKeywords) / sizeof(kKeywords[0]); ++k)
      if (!keywordtext(k).empty() && part == keywordtext(k)) {
        dims.position = kKeywords[k].position;
        isword = true;
      }
    if (!isword) {
      int32_t n = wnd_dims_struct::kNotGiven;
      // An empty part still takes a place as kNotGiven: "W//20" gives x not given, y = 20. Other
      // text ends the parse before the cut below, so it stays in the name: "A/B/5" leaves "A/B".
      if (!part.empty() && !smallinteger(part, n)) break;
      dims.addPosAddBeginning(n);
    }
    s.resize(slash);
  }
  text.set(s.c_str(), text.cset());
}
