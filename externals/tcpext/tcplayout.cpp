// The TCP/IP external's field layout: a list whose columns travel as
// fields ended by a delimiter character (or by a zero byte for a column
// of a given length), received into the list or sent from it.

#include <cstring>

#include "externals/tcpext/tcpext.h"

namespace tcpext {

namespace {

constexpr int kNameMax = 254;
constexpr int32_t kMaxSpecs = 60;
constexpr int32_t kCellMax = 32000;
constexpr size_t kListMax = 31999;

std::string cell(int16_t list, int32_t line, int16_t column, int32_t most, extcode_table t) {
  std::string text(static_cast<size_t>(most) + 1, '\0');
  GetLstVal(list, line, column, kXCString, most, text.data(), t);
  text.resize(std::strlen(text.c_str()));
  return text;
}

int32_t lines(int16_t list, extcode_table t) {
  EXTlistInfo info;
  MoreListOps(list, &info, t);
  return info.lineCount;
}

bool resolved(call& c) { return c.resolve() && c.ses; }

}  // namespace

int16_t SetFieldLayout(call& c) {
  if (c.count < 5) return kBadParams;
  if (!resolved(c)) return kBadRef;
  session& s = *c.ses;
  auto named = [&](int n) {
    const std::string name = c.text(n, kNameMax);
    return name.empty() ? int16_t{0} : GetFldRef(name.c_str(), c.t);
  };
  const int16_t layout = named(2);
  if (!layout) return kNoField;
  int16_t specs = 0;
  GetFldVal(c.ref(3), kXReference, 2, &specs, c.t);
  const int32_t n = specs ? lines(specs, c.t) : 0;
  if (n < 1 || n > kMaxSpecs) return kBadParams;
  const int16_t names = named(4), kinds = named(5);
  if (!names || !kinds) return kNoField;
  s.layoutlist = layout;
  s.layout.clear();
  for (int32_t line = 1; line <= n; ++line) {
    const std::string field = cell(specs, line, names, kNameMax, c.t);
    session::fieldspec spec;
    spec.field = field.empty() ? 0 : GetFldRef(field.c_str(), c.t);
    if (!spec.field) return kNoField;
    const std::string kind = cell(specs, line, kinds, kNameMax, c.t);
    if (!kind.empty() && kind[0] >= '0' && kind[0] <= '9') spec.length = static_cast<int16_t>(std::atoi(kind.c_str()));
    else spec.delimiter = kind.empty() ? '\0' : kind[0];
    s.layout.push_back(spec);
  }
  return kOK;
}

int16_t ReceiveFieldsToList(call& c) {
  if (c.count < 2) return kBadParams;
  if (!resolved(c) || !c.tr) return kBadRef;
  session& s = *c.ses;
  if (!s.layoutlist || s.layout.empty()) return kNotKind;
  auto want = static_cast<int32_t>(c.number(2));
  if (want <= 0) want = 1;
  const bool decode = c.count >= 3 && c.number(3) != 0;
  DoListOp(kOldListClear, s.layoutlist, 0, c.t);
  for (int32_t line = 1; line <= want; ++line) {
    if (!DoListOp(kOldListAdd, s.layoutlist, 0, c.t)) return kNoMemory;
    for (const session::fieldspec& spec : s.layout) {
      std::string value;
      if (const int32_t error = ReadUpTo(*c.tr, spec.length ? '\0' : spec.delimiter, value)) {
        c.neterror = error;
        return kOK;
      }
      if (decode) {
        xext::cblock b;
        if (b.assign(value)) {
          xext::ConvertHex2(b, false);
          value = b.str();
        }
      }
      std::string v(2, '\0');
      const auto len = static_cast<uint16_t>(value.size());
      std::memcpy(v.data(), &len, 2);
      v += value;
      SetLstVal(s.layoutlist, line, spec.field, kXShortCounted, v.data(), c.t);
    }
  }
  return kOK;
}

int16_t SendList(call& c) {
  if (!resolved(c) || !c.tr || c.tr->fd < 0) return kBadRef;
  session& s = *c.ses;
  if (!s.layoutlist || s.layout.empty()) return kNotKind;
  const int32_t n = lines(s.layoutlist, c.t);
  if (n < 1) return kBadParams;
  std::string block = c.count >= 2 ? c.text(2, s.chunksize - 100) : std::string();
  const size_t lead = block.size();
  // The block stops before a value that would take it past its room.
  bool fits = true;
  for (int32_t line = 1; line <= n && fits; ++line)
    for (const session::fieldspec& spec : s.layout) {
      const std::string value = cell(s.layoutlist, line, spec.field, kCellMax, c.t) + spec.delimiter;
      fits = block.size() + value.size() <= lead + kListMax;
      if (!fits) break;
      block += value;
    }
  if (block.size() == lead) return kBadParams;
  return queue(c, std::move(block));
}

}  // namespace tcpext
