// The type table of an SQL group: for each data type and subtype, the C
// form a value travels in to and from the external, whether large values
// of the type travel in pieces, and how a literal of the type is written
// into SQL text; with the conversions between values and their C forms.

#include <cmath>
#include <cstring>
#include <string>

#include "library/appfile.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "sql/channels/sqlchan.h"

namespace {

// Describes how values of a type cross to and from the external, and carries out the crossing. A
// group's table starts from the default rows; SetAttributes and the group's rewriting methods
// change them, and AlignConvTable then shows the rows to the external. The getters by type look a
// row up through Find and have a fallback where there is none. ConvData writes a value into a bind
// buffer, while DataToFval and ConvPassVal build values from the external's bytes and finish
// character results with the channel's ConvIn.
struct defaultrow {
  uint8_t type;
  int16_t subtype;
  uint8_t ctype;
  int32_t threshold;
  int32_t chunk;
};

// The rows every group starts with. (Row 14 is the row type: the type code
// of a row is 36 in this program.)
constexpr defaultrow kDefaults[SQLTypeTable::kRows] = {
    {21, 0, kCText, 32767, 32767}, {22, 0, kCUByte, 0, 0},     {23, 4, kCDateTime, 0, 0},
    {24, 0, kCLong, 0, 0},         {25, 0, kCExtended, 0, 0},  {25, 32, kCDouble, 0, 0},
    {26, 0, kCLong, 0, 0},         {26, 32, kCByte, 0, 0},     {27, 0, kCBinary, -1, -1},
    {28, 0, kCBinary, -1, -1},     {29, 0, kCBinary, -1, -1},  {23, 6, kCTime, 0, 0},
    {23, 1, kCDate, 0, 0},         {36, 0, kCBinary, -1, -1},
};

constexpr int kMaxFormat = 32;

// Stores a length byte followed by the characters. The capacity leaves out the length byte, so a
// capacity of 15 needs 16 bytes at the target; longer text is cut.
void putpstr(uint8_t* at, int capacity, const strxxx& s) {
  const int n = s.len() > capacity ? capacity : s.len();
  at[0] = static_cast<uint8_t>(n);
  std::memcpy(at + 1, s.chars(), static_cast<size_t>(n));
}

// Reads back what putpstr stored, taking the characters as native.
void getpstr(const uint8_t* at, strxxx& out) {
  out.set(at + 1, static_cast<short>(at[0]), kCsetNative);
}

// In SetConvTableDefault, SetConvTableChunkUp and SetConvTableThresh, which test kCharacter by
// name, a row that fits neither group keeps its limits.
bool isbig(int32_t type) { return type == kPicture || type == kBinary || type == kList || type == kRow; }
bool issmall(int32_t type) { return type >= kBoolean && type <= kInteger; }

// The length of a C form's bytes (text without its NUL).
int32_t cformlength(uint8_t ctype) {
  // Text, binary and other forms without a fixed size give 0, and ConvData depends on that to
  // recognise them.
  switch (ctype) {
    case kCShort: return 2;
    case kCLong: case kCFloat: return 4;
    case kCDouble: return 8;
    case kCUByte: case kCByte: return 1;
    case kCDateTime: case kCDate: case kCTime: return static_cast<int32_t>(sizeof(datestamptype));
    case kCExtended: return 10;
    default: return 0;
  }
}

}  // namespace

SQLTypeTable::SQLTypeTable() {
  const str15 quote("'", kCsetNative);
  for (int16_t i = 0; i < kRows; ++i) {
    const defaultrow& d = kDefaults[i];
    sqltyperow& r = mRows[i];
    // Starts from a fresh row, so the fields not assigned below, such as format and isinline, hold
    // their initial values.
    r = sqltyperow{};
    r.type = d.type;
    r.subtype = d.subtype;
    r.ctype = d.ctype;
    putpstr(r.prefix, 15, quote);
    putpstr(r.postfix, 15, quote);
    r.threshold = d.threshold;
    r.chunk = d.chunk;
  }
}

void SQLTypeTable::SetAttributes(int16_t index, uint8_t type, int16_t subtype, uint8_t ctype, uint8_t needsconv,
                                 uint8_t isinline, const strxxx& prefix, const strxxx& postfix, const strxxx& format,
                                 int32_t threshold, int32_t chunk) {
  // The index counts from 0 here, while OneConvType and the setters built on it count rows from 1:
  // index 0 is row 1. An index out of range is ignored.
  if (index < 0 || index >= mCount) return;
  sqltyperow& r = mRows[index];
  r.type = type;
  r.subtype = subtype;
  r.ctype = ctype;
  r.needsconv = needsconv;
  r.isinline = isinline;
  putpstr(r.prefix, 15, prefix);
  putpstr(r.postfix, 15, postfix);
  putpstr(r.format, kMaxFormat, format);
  r.threshold = threshold;
  r.chunk = chunk;
}

void SQLTypeTable::SimpleDate(ffttype type, int16_t& subtype) {
  if (type != kDate) return;
  // Folds the date subtypes into the three that the table has rows for: 2 becomes kDate1980, 6 is
  // kept, and -1, 3, 5 or 7 become kDateDefault.
  if (subtype < 0 || subtype == 3 || subtype == 4 || subtype == 5 || subtype > 6) subtype = kDateDefault;
  else if (subtype <= 2) subtype = kDate1980;
}

const sqltyperow* SQLTypeTable::Find(ffttype type, int16_t subtype) const {
  // Works on its own copy of the subtype, so the caller's stays as it was. Among duplicate rows
  // the first wins, and the pointer returned refers to the table itself, so later changes to the
  // row show through it.
  SimpleDate(type, subtype);
  for (int16_t i = 0; i < mCount; ++i)
    if (mRows[i].type == type && mRows[i].subtype == subtype) return &mRows[i];
  return nullptr;
}

uint8_t SQLTypeTable::GetCType(ffttype t, int16_t s) const {
  const sqltyperow* r = Find(t, s);
  // A type without a row travels as text.
  return r ? r->ctype : static_cast<uint8_t>(kCText);
}
bool SQLTypeTable::IsInline(ffttype t, int16_t s) const {
  const sqltyperow* r = Find(t, s);
  // Without a row the value is written into the statement, the same choice that AddInlineToText
  // makes.
  return r ? r->isinline != 0 : true;
}
bool SQLTypeTable::NeedsConvert(ffttype t, int16_t s) const {
  const sqltyperow* r = Find(t, s);
  return r ? r->needsconv != 0 : false;
}
void SQLTypeTable::FormatStr(ffttype t, int16_t s, str80& out) const {
  // Emptied first, so a missing row gives an empty format, which AddInlineToText and ConvData take
  // as a request for the ordinary text of the value.
  out.clear();
  if (const sqltyperow* r = Find(t, s)) getpstr(r->format, out);
}
int32_t SQLTypeTable::Threshold(ffttype t, int16_t s) const {
  const sqltyperow* r = Find(t, s);
  return r ? r->threshold : 0;
}
int32_t SQLTypeTable::ChunkSize(ffttype t, int16_t s) const {
  const sqltyperow* r = Find(t, s);
  return r ? r->chunk : 0;
}
void SQLTypeTable::Prefix(ffttype t, int16_t s, str15& out) const {
  if (const sqltyperow* r = Find(t, s)) getpstr(r->prefix, out);
  else out.set("'", kCsetNative);
}
void SQLTypeTable::PostFix(ffttype t, int16_t s, str15& out) const {
  if (const sqltyperow* r = Find(t, s)) getpstr(r->postfix, out);
  else out.set("'", kCsetNative);
}
int16_t SQLTypeTable::ItemID(ffttype t, int16_t s) const {
  // Compares the subtype as given, without the date folding that Find does. The result counts from
  // 1, and 0 means no such row, which OneConvType answers with null.
  for (int16_t i = 0; i < mCount; ++i)
    if (mRows[i].type == t && mRows[i].subtype == s) return static_cast<int16_t>(i + 1);
  return 0;
}
// The null for a row out of range makes SetThreshold and SetChunkSize ignore such a row.
sqltyperow* SQLTypeTable::OneConvType(int16_t row) { return row >= 1 && row <= mCount ? &mRows[row - 1] : nullptr; }
void SQLTypeTable::SetThreshold(int16_t row, int32_t v) {
  if (sqltyperow* r = OneConvType(row)) r->threshold = v;
}
void SQLTypeTable::SetChunkSize(int16_t row, int32_t v) {
  if (sqltyperow* r = OneConvType(row)) r->chunk = v;
}

// --- rewriting a group's table ---

namespace {
template <class F>
void eachrow(SQLTypeTable& t, F f) {
  // The pointer can be used untested because rows 1 to count() are exactly those OneConvType
  // accepts.
  for (int16_t row = 1; row <= t.count(); ++row) f(*t.OneConvType(row));
}
}  // namespace

void SQLGroup::SetConvTableDefault() {
  eachrow(*types, [](sqltyperow& r) {
    if (r.type == kCharacter) r.threshold = r.chunk = 32767;
    else if (issmall(r.type)) r.threshold = r.chunk = 0;
    else if (isbig(r.type)) r.threshold = r.chunk = -1;
  });
}

void SQLGroup::SetConvtableNoBlobs() {
  // Every row is rewritten here, character rows too, which get 0.
  eachrow(*types, [](sqltyperow& r) {
    if (isbig(r.type)) r.threshold = r.chunk = -1;
    else r.threshold = r.chunk = 0;
  });
}

void SQLGroup::SetConvTableChunkUp(int32_t chunk) {
  eachrow(*types, [chunk](sqltyperow& r) {
    // Character rows are treated like the big types here, whereas SetConvTableDefault gives them
    // limits of their own.
    if (r.type == kCharacter || isbig(r.type)) {
      r.threshold = -1;
      r.chunk = chunk;
    } else if (issmall(r.type)) {
      r.threshold = r.chunk = 0;
    }
  });
}

void SQLGroup::SetConvTableThresh(int32_t threshold, int32_t chunk) {
  eachrow(*types, [threshold, chunk](sqltyperow& r) {
    if (r.type == kCharacter || isbig(r.type)) {
      r.threshold = threshold;
      r.chunk = chunk;
    } else if (issmall(r.type)) {
      r.threshold = r.chunk = 0;
    }
  });
}

short SQLGroup::AlignConvTable(int16_t mode) {
  // Stops at the first error; rows already sent are not taken back. rec.row points at the group's
  // own row, so a change the external makes there stays in the table.
  for (int16_t row = 1; row <= types->count(); ++row) {
    if (!loaded) return TestErr(kErrSqlExternal);
    mpxalign rec;
    rec.mode = mode;
    rec.row = types->OneConvType(row);
    if (const short r = MPXExtcall(kMpxAlign, &rec)) return TestErr(r);
  }
  return 0;
}

namespace {
// A number of a text ("" or not a number: 0).
int32_t numberof(const std::string& s) {
  // Reads leading spaces, one sign and then digits up to the first other character: " -12x" gives
  // -12.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int64_t v = 0;
  bool any = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    any = true;
    v = v * 10 + (s[i] - '0');
    // Capped after each digit, so v * 10 cannot overflow the 64-bit value however long the text
    // is: "4000000000" gives 2147483647.
    if (v > INT32_MAX) v = INT32_MAX;
  }
  return any ? static_cast<int32_t>(neg ? -v : v) : 0;
}
constexpr int32_t kMinPiece = 256;
}  // namespace

short SQLChannel::SetBlobPrefs(short option, const strxxx& textparm) {
  if (!group) return 0;
  const std::string t(textparm.view());
  // The text is chunk, slash, threshold: "4096/65536" gives chunk 4096 and threshold 65536.
  // Without a slash the whole text is the chunk and the threshold is 0.
  const size_t slash = t.find('/');
  const int32_t chunk = numberof(t.substr(0, slash));
  const int32_t threshold = slash == std::string::npos ? 0 : numberof(t.substr(slash + 1));
  int16_t mode = 0;
  switch (option) {
    // The kDo names serve as plain option numbers here. This option and the next ignore the sizes
    // in the text.
    case kDoChannel:
      group->SetConvTableDefault();
      mode = 2;
      break;
    case kDoGroup:
      group->SetConvtableNoBlobs();
      mode = 3;
      break;
    case kDoAll:
      // Sizes are checked before the table is rewritten, so a refused option leaves the rows as
      // they were.
      if (chunk < kMinPiece) return group->TestErr(kErrSqlChunkSize);
      group->SetConvTableChunkUp(chunk);
      mode = 4;
      break;
    case kDoOption4:
      if (threshold < kMinPiece) return group->TestErr(kErrSqlThreshold);
      // A threshold may equal the chunk but not be smaller: chunk 4096 with threshold 1024 is
      // refused.
      if (threshold < chunk) return group->TestErr(kErrSqlThresholdChunk);
      group->SetConvTableThresh(threshold, chunk);
      mode = 5;
      break;
    default:
      return 0;
  }
  // Comes after the rewrite, so the external is shown the new limits.
  return group->AlignConvTable(mode);
}

// --- values to C forms ---

int16_t SQLTypeTable::ConvData(fldval& value, uint8_t* buffer, int32_t& capacity, int32_t& large, uint8_t ctype,
                               int16_t decimals, SQLChannel* channel, const str80* dateformat) {
  // Whatever the form, the result is assembled here first, so the one room test further down comes
  // before anything is written to the buffer.
  std::string bytes;
  uint8_t fixed[16] = {};
  int32_t n = cformlength(ctype);
  // Apart from binary, a form that cformlength gives no size for is treated as text.
  const bool text = ctype == kCText || ctype == kCText2 || (ctype != kCBinary && n == 0);
  if (text) {
    // The row's date format applies only when the value is a date and the format is not empty;
    // otherwise sqlchars supplies the text.
    if (dateformat && !dateformat->empty() && value.gettype() == kDate) {
      datestamptype d{};
      value.getdate(d, kDateDefault);
      str255 out;
      datestr(d, *dateformat, out);
      bytes.assign(out.view());
    } else {
      bytes = sqlchars(value);
    }
    n = static_cast<int32_t>(bytes.size());
  } else if (ctype == kCBinary) {
    uchar* p = nullptr;
    int32_t len = 0;
    hptrlock lock;
    if (value.gettype() == kList || value.gettype() == kRow) {
      // Lists and rows are converted on a copy, so the caller's value keeps its type. The bytes
      // are copied out before that copy and its lock go away.
      fldval copy(value);
      copy.conv(kBinary, 0);
      copy.getbinary(p, len, lock);
      bytes.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(len > 0 ? len : 0));
    } else {
      value.getbinary(p, len, lock);
      bytes.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(len > 0 ? len : 0));
    }
    n = static_cast<int32_t>(bytes.size());
  } else {
    double x = 0;
    short dp = 0;
    switch (ctype) {
      case kCShort: {
        const int16_t v = static_cast<int16_t>(value.getlong());
        std::memcpy(fixed, &v, 2);
        break;
      }
      case kCLong: {
        const int32_t v = value.getlong();
        std::memcpy(fixed, &v, 4);
        break;
      }
      // Both forms keep the low eight bits, so 200 and -56 are stored as the same byte; the C form
      // tells them apart when DataToFval reads it.
      case kCUByte: case kCByte: fixed[0] = static_cast<uint8_t>(value.getlong()); break;
      case kCFloat: {
        value.getnum(x, dp);
        const float f = static_cast<float>(x);
        std::memcpy(fixed, &f, 4);
        break;
      }
      case kCDouble: {
        value.getnum(x, dp);
        std::memcpy(fixed, &x, 8);
        break;
      }
      case kCExtended: {
        value.getnum(x, dp);
        const long double e = x;
        // Ten bytes are the value part of an 80-bit extended number; the long double that holds it
        // may be larger in memory.
        std::memcpy(fixed, &e, 10);
        break;
      }
      case kCDateTime: case kCDate: case kCTime: {
        datestamptype d{};
        value.getdate(d, ctype == kCDate ? kDate1980 : ctype == kCTime ? kTime : kDateDefault);
        std::memcpy(fixed, &d, sizeof d);
        break;
      }
      default: break;
    }
    (void)decimals;
    bytes.assign(reinterpret_cast<const char*>(fixed), static_cast<size_t>(n));
  }
  const int32_t offset = ctype == kCText2 ? 2 : 0;
  // "abc" as kCText2 needs 6 bytes: 3 characters, 2 ahead of them and the NUL.
  const int32_t need = n + offset + (text ? 1 : 0);
  if (capacity < need) return kErrSqlBindRoom;
  // On entry capacity is the room in the buffer; on success it becomes the data length without the
  // NUL or the offset, 3 for "abc". When the room is too small it is left unchanged.
  capacity = n;
  large = 0;
  if (n > 0) std::memcpy(buffer + offset, bytes.data(), static_cast<size_t>(n));
  if (text) {
    buffer[offset + n] = 0;
    // The conversion works in place on n bytes, so the NUL just written still marks the end.
    if (channel) channel->ConvOut(buffer + offset, n);
  }
  return 0;
}

// --- C forms to values ---

bool stripsresultspaces() {
  // Uses the location last stored in the command state; a missing or invalid library means that
  // spaces are kept.
  tqappfile* lib = sqlcommandstate::current().loc.app;
  return lib && tqappfile::isvalid(lib) && lib->Sqlstripspaces();
}

// A loaded map makes ConvIn deliver native text, so native is the label to start with. Without a
// map, the label names the set that ConvIn has to convert from.
uchar SQLChannel::servercset() const { return inmap ? kCsetNative : (group ? group->csetmode : kCsetNative); }

short DataToFval(SQLChannel* chan, S_SQLVar& var, int16_t column, int32_t row, ffttype fieldtype, int16_t fieldsub,
                 fldval& out) {
  // A row flagged as large is fetched by other means, before its length or buffer is looked at.
  if (var.large && var.large[row] >= 1) return LargeResultValue(chan, var, column, row, fieldtype, out);
  // A length beyond the row's room in the buffer is not believed.
  int32_t len = var.lengths ? var.lengths[row] : 0;
  if (len < 0) len = 0;
  if (var.elemsize > 0 && len > var.elemsize) len = var.elemsize;
  // Rows lie one after another, elemsize bytes apart: row 3 with elemsize 40 starts at byte 120.
  // The factors are widened first so that a big buffer does not overflow 32 bits.
  const uint8_t* p = var.data ? var.data + static_cast<size_t>(row) * static_cast<size_t>(var.elemsize) : nullptr;
  // No bytes means an empty value, of the field's type if one is given and otherwise of the
  // column's. A value reference is exempt because its pointer, not the length, says whether there
  // is a value.
  if (len == 0 && var.ctype != kCValueRef) {
    if (fieldtype) out.setempty(fieldtype, fieldsub);
    else out.setempty(var.type, 255);
    return 0;
  }
  switch (var.ctype) {
    case kCText: case kCText2: {
      // In kCText2 the characters start after two leading bytes. Trailing spaces are taken off for
      // kCText alone: "ab" with two spaces after it shrinks from 4 to 2.
      const uint8_t* t = var.ctype == kCText2 ? p + 2 : p;
      int32_t n = len;
      // A channel's retrieve decided it once for all its rows.
      const bool strip = chan ? chan->plan.stripspaces != 0 : stripsresultspaces();
      if (var.ctype == kCText && strip)
        while (n > 0 && t[n - 1] == ' ') --n;
      out.setchar(chan ? chan->servercset() : kCsetNative, t, n, 0);
      break;
    }
    case kCShort: {
      int16_t v = 0;
      // Copied rather than read through a cast pointer, because a row's bytes need not be aligned
      // for the number type.
      std::memcpy(&v, p, 2);
      out.setlong(v);
      break;
    }
    case kCLong: {
      int32_t v = 0;
      std::memcpy(&v, p, 4);
      out.setlong(v);
      break;
    }
    case kCUByte: out.setlong(p[0]); break;
    // The byte 200 gives -56 here and 200 for kCUByte.
    case kCByte: out.setlong(static_cast<int8_t>(p[0])); break;
    case kCFloat: {
      float f = 0;
      std::memcpy(&f, p, 4);
      out.setnum(f, var.decimals);
      break;
    }
    case kCDouble: {
      double x = 0;
      std::memcpy(&x, p, 8);
      out.setnum(x, var.decimals);
      break;
    }
    case kCExtended: {
      long double e = 0;
      std::memcpy(&e, p, 10);
      out.setnum(static_cast<double>(e), var.decimals);
      break;
    }
    case kCBinary:
      out.setbinary(fieldtype ? fieldtype : (var.type >= kCharacter ? var.type : kBinary), p, len, 0);
      // Replaces the binary value for a character field, so that the bytes carry the server's
      // character set and go through ConvIn below.
      if (fieldtype == kCharacter) out.setchar(chan ? chan->servercset() : kCsetNative, p, len, 0);
      break;
    case kCDateTime: case kCDate: case kCTime: {
      datestamptype d{};
      std::memcpy(&d, p, sizeof d);
      // A date field decides the subtype itself; otherwise it follows from the C form.
      const short sub = fieldtype == kDate ? fieldsub
                        : var.ctype == kCDate ? kDate1980
                        : var.ctype == kCTime ? kTime
                                              : kDateDefault;
      out.setdate(d, sub);
      break;
    }
    case kCValueRef: {
      fldval* ref = nullptr;
      // The row's bytes are the address of a fldval, not its contents; a null address gives a null
      // value.
      if (p) std::memcpy(&ref, p, sizeof ref);
      if (ref) out = *ref;
      else out.setnull(var.type >= kCharacter ? var.type : kCharacter, 0);
      // A copy of its own: the external's value lasts only until its next row.
      out.makemine1();
      break;
    }
    case kCResource: {
      int32_t n = 0;
      // The bytes hold the number of a resource, and its text becomes the value.
      std::memcpy(&n, p, 4);
      sqlsetchars(out, sqlresource(n));
      break;
    }
    default:
      out.setchar(kCsetNative, p, len, 0);
      break;
  }
  // Reached by the character results of all the forms above; without a channel the text stays in
  // the set it was given.
  if (chan && out.gettype() == kCharacter) chan->ConvIn(out);
  return 0;
}

void SQLChannel::ConvPassVal(ffttype type, int16_t subtype, int32_t kind, int32_t length, const uint8_t* data,
                             fldval& out) {
  const uchar cs = servercset();
  switch (kind) {
    case 1001:
      // Zero length gives an empty value of the wanted type, not a null; kind 1005 is the one for
      // null.
      if (length == 0) out.setempty(type, subtype);
      else if (type == kPicture || type == kBinary) out.setbinary(type, data, length, 0);
      else {
        out.setchar(cs, data, length, 0);
        // The bytes enter as text in the server's set and are then converted to the wanted type; a
        // result that is still character is finished by ConvIn at the end.
        out.conv(type, subtype);
      }
      break;
    case 1002: {
      datestamptype d{};
      if (length >= static_cast<int32_t>(sizeof d)) std::memcpy(&d, data, sizeof d);
      // The subtype follows from the parts present: date alone gives kDate1980, time alone kTime,
      // both or neither kDateDefault. Data too short to hold a date leaves d zeroed and so ends as
      // kDateDefault.
      const short sub = d.hasdate && !d.hastime ? kDate1980 : !d.hasdate && d.hastime ? kTime : kDateDefault;
      out.setdate(d, sub);
      break;
    }
    case 1003: {
      const fldval* ref = nullptr;
      if (length >= static_cast<int32_t>(sizeof ref)) std::memcpy(&ref, data, sizeof ref);
      if (ref) out = *ref;
      else out.setnull(kCharacter, 0);
      // Detached from the referenced value before ConvIn can alter it.
      out.makemine1();
      break;
    }
    case 1004: {
      // The length tells the two float forms apart, 8 for a double and 10 for an extended; any
      // other length gives 0.
      if (length == 8) {
        double x = 0;
        std::memcpy(&x, data, 8);
        out.setnum(x, kFloatdp);
      } else if (length == 10) {
        long double e = 0;
        std::memcpy(&e, data, 10);
        out.setnum(static_cast<double>(e), kFloatdp);
      } else {
        out.setnum(0, kFloatdp);
      }
      break;
    }
    case 1005: out.setnull(kCharacter, 0); break;
    default: out.setchar(cs, data, length, 0); break;
  }
  if (out.gettype() == kCharacter) ConvIn(out);
}
