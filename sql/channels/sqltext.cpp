// The text side of an SQL channel: the statement text and its limit, the
// bind list, the marker and placeholder texts of bind variables, the texts
// of nullable and non-null columns, the channel's separators, the
// character maps between the program and the server, and the final text
// in which some bind variables are written as literals.

#include <cstring>
#include <string>

#include "core/data/finfotype.h"
#include "library/appfile.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/charconvert.h"
#include "core/text/csetclass.h"
#include "core/text/dates.h"
#include "core/text/machine.h"
#include "engine/calc/names.h"
#include "sql/channels/sqlchan.h"

namespace {

// Gathers a statement's text and its bind variables on a channel and shapes both for the server.
// Text goes through AddBytes into one native string, and binds are kept in the order they were
// added, numbered from 1. AddInlineToText then walks the binds in that order, looks for their
// placeholders in the text and writes some of the values in as literals, guided by the group's
// type table. Marker and null texts are asked of the external and then kept on the channel.
// Character conversion uses the loaded maps, or the group's character set when there are none.
constexpr size_t kMaxStatement = 32000;
constexpr uchar kStyleLast = 4;

// Text of the native set from bytes of another.
std::string native(const uchar* p, int32_t n, uchar cset) {
  // Native and neutral bytes are taken as they stand; other sets are converted by way of a fldval.
  if (n <= 0) return {};
  if (cset == kCsetNative || cset == kCsetNeutral) return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  fldval v;
  v.setchar(cset, p, n, 0);
  return sqlchars(v);
}

// The result can be null when neither group exists, so callers test it.
SQLGroup* errorgroup(SQLChannel* c) { return gGroup ? gGroup : c->group; }

}  // namespace

// --- statement text ---

bool SQLChannel::AddBytes(const uchar* p, int32_t n, uchar cset) {
  if (n <= 0) return true;
  const std::string add = native(p, n, cset);
  // The limit is measured after conversion, in native bytes, and a piece that does not fit is
  // dropped whole. With 31990 bytes held, 10 more are accepted (exactly 32000) while 20 more are
  // refused and the 31990 stay.
  if (text.size() + add.size() > kMaxStatement) {
    if (SQLGroup* g = errorgroup(this)) g->TestErr(-kErrSqlTextLong);
    return false;
  }
  text += add;
  return true;
}

// These three forms drop AddBytes's result, so a text that is too long shows up only through the
// group's TestErr.
void SQLChannel::AddText(const strxxx& s) { AddBytes(s.chars(), s.len(), s.cset()); }
void SQLChannel::AddText(const uchar* p, int32_t n, uchar cset) { AddBytes(p, n, cset); }
void SQLChannel::AddText(uchar ch, uchar cset) { AddBytes(&ch, 1, cset); }

void SQLChannel::AddTokenizedChars(const uchar* p, int32_t n, int16_t& status, uchar) {
  status = AddBytes(p, n, kCsetNative) ? 0 : kErrSqlTextLong;
}

// The binds are left alone; ClearBinds empties them separately.
void SQLChannel::DisposeText() {
  text.clear();
  chanlisting = 0;
  curslisting = 0;
}

// --- binds ---

void SQLChannel::AddBind(fldfnxn& ref) {
  // The list holds its own reference, and resolve runs on that one rather than on the caller's.
  bind b;
  b.ref = fldfnxn(ref, 1, 0);
  b.ref.resolve(0);
  binds.push_back(std::move(b));
}

void SQLChannel::AddBind(fldfnxn& ref, finfotype&) { AddBind(ref); }

bool SQLChannel::GetBind(int32_t n, fldfnxn& out) const {
  // Bind 1 is binds[0]. A number outside the list returns false and leaves out untouched;
  // AddInlineToText uses that false to end its loop.
  if (n < 1 || n > static_cast<int32_t>(binds.size())) return false;
  out = binds[static_cast<size_t>(n - 1)].ref;
  return true;
}

void SQLChannel::SetBindInline(int32_t n) {
  if (n >= 1 && n <= static_cast<int32_t>(binds.size())) binds[static_cast<size_t>(n - 1)].isinline = 1;
}
void SQLChannel::SetBindNotInline(int32_t n) {
  if (n >= 1 && n <= static_cast<int32_t>(binds.size())) binds[static_cast<size_t>(n - 1)].isinline = 0;
}
bool SQLChannel::IsBindInline(int32_t n) const {
  return n >= 1 && n <= static_cast<int32_t>(binds.size()) && binds[static_cast<size_t>(n - 1)].isinline;
}
int32_t SQLChannel::GetDABindCount() const {
  // Counts the binds still sent as variables: of five binds with two written as literals, three
  // remain. The count is therefore final only after AddInlineToText has marked its binds.
  int32_t n = 0;
  for (const bind& b : binds) n += b.isinline ? 0 : 1;
  return n;
}
void SQLChannel::ClearBinds() { binds.clear(); }

// --- marker, placeholders and null texts ---

namespace {

// Asks the external for a text of message 25; empty when it gives none.
std::string asktext(SQLChannel* c, int16_t code) {
  if (!c->group || !c->group->started) return {};
  // One byte more than the limit, and zeroed, so an answer of full length still ends in a NUL.
  char buffer[kMpxTextRequestMax + 1] = {};
  mpxtextrequest rec;
  rec.code = code;
  rec.buffer = buffer;
  // The external is called with this channel and its group as the working pair, whichever pair was
  // active before. curChan is not changed here but is restored too, so a change made during the
  // call does not outlast it.
  SQLChannel* saved = curChan;
  SQLChannel* savedg = gChan;
  SQLGroup* savedgroup = gGroup;
  gChan = c;
  gGroup = c->group;
  c->group->MPXExtcall(kMpxTextRequest, &rec);
  gChan = savedg;
  gGroup = savedgroup;
  curChan = saved;
  return std::string(buffer, strnlen(buffer, kMpxTextRequestMax));
}

}  // namespace

void SQLChannel::BindVarText(str255& out) {
  // An answer may end in a byte from 1 to 4, which is taken off and kept as the placeholder style.
  // An answer of ":" followed by byte 1 gives marker ":" and style 1, so bind 3 is written ":3".
  if (!markerasked || marker.empty()) {
    std::string answer = asktext(this, kMpxTextBindMarker);
    placestyle = 0;
    if (!answer.empty()) {
      const uchar last = static_cast<uchar>(answer.back());
      if (last >= 1 && last <= kStyleLast) {
        placestyle = last;
        answer.pop_back();
      }
    }
    // This also covers an answer that held nothing but a style byte: the marker falls back to the
    // resource while the style is kept.
    if (answer.empty()) answer = sqlresource(kResBindMarker);
    marker.set(answer.data(), static_cast<short>(answer.size()), kCsetPlatform);
    // Converted to native because the placeholder is later searched for in the native statement
    // text.
    marker.convcset(kCsetNative);
    markerasked = 1;
  }
  out = marker;
}

void SQLChannel::AddPlaceHoldeExtension(str255& s, int32_t n, fldfnxn& ref) {
  str255 name;
  // Style 0 adds nothing, so the binds then share one bare marker and can be told apart only by
  // their order in the text.
  switch (placestyle) {
    case 1: {
      const std::string digits = std::to_string(n);
      s.concat(digits.c_str(), kCsetNative);
      break;
    }
    case 2:
      tqclientnames::getname(ref, 0, 1, name);
      s.concat(name);
      break;
    case 3:
      tqclientnames::getname(ref, 1, 1, name);
      s.concat(name);
      break;
    case 4: {
      str255 lib;
      // With no valid library the name stays empty, and the extension starts with the dot.
      if (ref.loc.app && tqappfile::isvalid(ref.loc.app)) lib = ref.loc.app->getinternalname();
      s.concat(lib);
      s.concat(".", kCsetNative);
      tqclientnames::getname(ref, 1, 1, name);
      s.concat(name);
      break;
    }
    default:
      break;
  }
}

std::string SQLChannel::placeholder(int32_t n) {
  str255 m;
  BindVarText(m);
  fldfnxn ref;
  GetBind(n, ref);
  AddPlaceHoldeExtension(m, n, ref);
  return std::string(m.view());
}

void SQLChannel::NullText(str15& out) {
  if (!nullasked) {
    std::string a = asktext(this, kMpxTextNull);
    if (a.empty()) a = sqlresource(kResNull);
    nulltext.set(a.data(), static_cast<short>(a.size()), kCsetNative);
    // Set even when the resource supplied the text, so an external that gives no answer is not
    // asked again while the flag stands.
    nullasked = 1;
  }
  out = nulltext;
}

void SQLChannel::NotNullText(str15& out) {
  if (!notnullasked) {
    std::string a = asktext(this, kMpxTextNotNull);
    if (a.empty()) a = sqlresource(kResNotNull);
    notnulltext.set(a.data(), static_cast<short>(a.size()), kCsetNative);
    notnullasked = 1;
  }
  out = notnulltext;
}

// --- separators ---

short SQLChannel::SetSeptors(const strxxx& given) {
  // A lone character sets the thousands separator, and a slash divides thousands from decimal
  // point: "," or ",/" sets thousands, "/." sets the point and ",/." sets both. Blank text or a
  // lone "/" changes nothing and returns 0.
  str255 s(given);
  stripblank(s, 1, 1);
  const std::string t(s.view());
  if (t.empty()) return 0;
  if (t.size() > 3) return kErrSqlSeparators;
  const size_t slash = t.find('/');
  if (slash == std::string::npos) {
    if (t.size() != 1) return kErrSqlSeparators;
    // When one separator changes, it is compared with the other one in force, so the two cannot
    // become equal.
    if (static_cast<uchar>(t[0]) == point) return kErrSqlThousandsPoint;
    thousands = static_cast<uchar>(t[0]);
    return 0;
  }
  if (slash == 0) {
    if (t.size() > 2) return kErrSqlSeparators;
    if (t.size() == 2) {
      if (static_cast<uchar>(t[1]) == thousands) return kErrSqlPointThousands;
      point = static_cast<uchar>(t[1]);
    }
    return 0;
  }
  if (slash == 1) {
    if (t.size() == 2) {
      if (static_cast<uchar>(t[0]) == point) return kErrSqlThousandsPoint;
      thousands = static_cast<uchar>(t[0]);
      return 0;
    }
    // Both are replaced together, so they are compared with each other and not with the old pair;
    // this lets "./," swap a channel that used ",/.".
    if (t[0] == t[2]) return kErrSqlSameSeparators;
    thousands = static_cast<uchar>(t[0]);
    point = static_cast<uchar>(t[2]);
    return 0;
  }
  return 0;
}

// --- character conversion ---

void SQLChannel::ConvIn(fldval& v) {
  if (v.gettype() != kCharacter || v.isnull()) return;
  // The map rewrites the bytes in place, so the value first gets its own copy, and the result is
  // then labelled native without a second conversion.
  if (inmap) {
    v.makemine1();
    inmap->convert(v);
    v.setcset(kCsetNative);
    return;
  }
  const uchar mode = group ? group->csetmode : kCsetNative;
  // The bytes came from the server, so the label is corrected to the server's set first; the
  // conversion to native starts from that label.
  if (v.getcset() != mode) v.setcset(mode);
  if (mode != kCsetNative) v.ctoCharacterWithCset(kCsetNative, 0);
}

void SQLChannel::ConvOut(fldval& v) {
  if (v.gettype() != kCharacter || v.isnull()) return;
  if (outmap) {
    // The outgoing map works on native bytes, so a value in another set is brought to native
    // first.
    if (v.getcset() != kCsetNative) v.ctoCharacterWithCset(kCsetNative, 0);
    v.makemine1();
    outmap->convert(v);
    return;
  }
  const uchar mode = group ? group->csetmode : kCsetNative;
  v.ctoCharacterWithCset(mode, 0);
}

namespace {
void convertbytes(uchar* p, int32_t n, uchar from, uchar to) {
  if (from == to || n <= 0) return;
  uchar* out = nullptr;
  int32_t outlen = 0;
  tempbuf buf;
  // The caller's buffer and length are fixed, so the result is copied back only when its length is
  // unchanged. One byte that would become two leaves the whole run of bytes as it was.
  if (csetclass::convcset(from, p, n, to, out, outlen, buf, 1) && out && out != p && outlen == n)
    std::memcpy(p, out, static_cast<size_t>(n));
}
}  // namespace

void SQLChannel::ConvIn(uchar* p, int32_t n) {
  if (inmap) inmap->convert(p, n);
  else convertbytes(p, n, group ? group->csetmode : kCsetNative, kCsetNative);
}

void SQLChannel::ConvOut(uchar* p, int32_t n) {
  if (outmap) outmap->convert(p, n);
  else convertbytes(p, n, kCsetNative, group ? group->csetmode : kCsetNative);
}

short SQLChannel::SetMap(const std::string& mapname) {
  // The old maps go first, so a failed load leaves the channel with no map at all. The new ones
  // are installed after both have loaded, which rules out having one direction without the other.
  ClearMap();
  auto out = std::make_unique<charConvert>();
  auto in = std::make_unique<charConvert>();
  const std::string outname = mapname + sqlresource(kResOutMap);
  const std::string inname = mapname + sqlresource(kResInMap);
  const str255 o(outname.c_str(), kCsetPlatform), i(inname.c_str(), kCsetPlatform);
  if (out->LoadFromFile(o) != 0 || in->LoadFromFile(i) != 0) return 1;
  outmap = std::move(out);
  inmap = std::move(in);
  return 0;
}

void SQLChannel::ClearMap() {
  inmap.reset();
  outmap.reset();
}

// --- the final text ---

namespace {

// The subtype key of a bind's type for the type table.
int16_t inlinekey(const finfotype& info) {
  if (info.type == kBinary) return 0;
  if (info.type == kDate) {
    // Date subtypes 0 to 2 share one key, kTime has its own, and the rest, negative ones included,
    // use kDateDefault.
    if (info.subtype < 0) return kDateDefault;
    if (info.subtype <= 2) return kDate1980;
    if (info.subtype == kTime) return kTime;
    return kDateDefault;
  }
  return (info.subtype & kShortint) ? kShortint : 0;
}

}  // namespace

short SQLChannel::AddInlineToText(std::string& out) {
  // An empty statement returns with out unchanged, without even the closing NUL.
  if (text.empty()) return 0;
  const std::string& t = text;
  // copy marks where the text not yet copied to built begins, search where the next placeholder is
  // looked for, and passover counts the binds left as variables whose markers have still to be
  // stepped over.
  size_t copy = 0, search = 0;
  int passover = 0;
  std::string built;
  for (int32_t n = 1;; ++n) {
    fldfnxn ref;
    if (!GetBind(n, ref)) break;
    finfotype info{};
    tqclientsvc::getfinfo(ref, info, nullptr, 0);
    if (info.type == kFieldreference) dmcGetftyp(ref, info, nullptr);
    const int16_t key = inlinekey(info);
    const sqltyperow* row = group ? group->types->Find(info.type, key) : nullptr;
    // A bind stays a variable only if its type has a row that is not inline; a type without a row,
    // or a channel without a group, is written as a literal.
    if (row && !row->isinline) {
      ++passover;
      continue;
    }
    const std::string ph = placeholder(n);
    if (ph.empty()) continue;
    size_t at = t.find(ph, search);
    // Steps over markers of binds that stay variables. With a bare "?" marker, "a=? and b=?", bind
    // 1 kept and bind 2 inline, passover is 1, so the first "?" is skipped and the second
    // replaced.
    while (at != std::string::npos && passover > 0) {
      --passover;
      search = at + ph.size();
      at = t.find(ph, search);
    }
    if (at == std::string::npos) continue;
    built.append(t, copy, at - copy);
    // Marks the bind so that GetDABindCount leaves it out.
    SetBindInline(n);
    inlines = 1;
    fldval value;
    dmcGetfval(ref, 127, 255, value);
    if (value.isnull()) {
      // The null text goes in without prefix or postfix, since quotes would make it a string.
      built += sqlresource(kResNull);
    } else {
      str15 prefix, postfix;
      if (group) {
        group->types->Prefix(info.type, key, prefix);
        group->types->PostFix(info.type, key, postfix);
      } else {
        prefix.set("'", kCsetNative);
        postfix.set("'", kCsetNative);
      }
      std::string v;
      str80 format;
      if (value.gettype() == kDate && group) group->types->FormatStr(kDate, key, format);
      if (value.gettype() == kDate && !format.empty()) {
        datestamptype d{};
        value.getdate(d, kDateDefault);
        str255 s;
        datestr(d, format, s);
        v.assign(s.view());
      } else {
        // Numbers are written with this channel's separators while the scope lasts.
        septorscope numbers(this);
        v = sqlchars(value);
      }
      // The value cannot end its literal: every character that would close
      // it is doubled, whatever the literal's opening text.
      const char close = postfix.empty() ? '\'' : static_cast<char>(postfix[postfix.len()]);
      built.append(prefix.view());
      // With a quote on both sides, O'Brien becomes 'O''Brien'.
      for (char ch : v) {
        if (ch == close) built += close;
        built += ch;
      }
      built.append(postfix.view());
    }
    // Both positions move past the placeholder in the original text, so a value that happens to
    // contain a marker is not searched.
    copy = search = at + ph.size();
  }
  built.append(t, copy, std::string::npos);
  out = built;
  // The closing NUL is part of the string, so out.size() is one more than the length of the
  // statement.
  out.push_back('\0');
  return 0;
}
