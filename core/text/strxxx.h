#pragma once
// Length-prefixed strings of at most 255 single-byte characters that carry
// the character set their bytes are in. Every operation keeps the string
// within its capacity by cutting, never by failing; every operation that
// combines two texts first brings them into one character set.
//
// Layout: [capacity][cset][length][capacity + 1 characters]. The base class
// holds the three header bytes and the first character; the fixed-capacity
// classes (str255, str80, str15) supply the rest of the storage directly
// behind it, so the length byte and the characters form a plain
// length-prefixed string.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types.h"

class handle;
class osstring;
struct HFSUniStr255;

class strxxx {
 public:
  strxxx(const strxxx&) = delete;

  // --- setting (every source is cut to the capacity) ---
  void set(const uchar* p, short n, uchar cset);
  void set(const char* p, short n, uchar cset) { set(reinterpret_cast<const uchar*>(p), n, cset); }
  // A zero-terminated byte string, read up to its zero byte or the capacity.
  void set(const uchar* p, uchar cset);
  // A zero-terminated C string, measured whole, then cut.
  void set(const char* p, uchar cset);
  // Exactly one character (also character 0).
  void set(uchar ch, uchar cset);
  void set(const strxxx& s) { assign(s); }
  // A platform string in the platform set, cut to the capacity; a character
  // the set lacks becomes the inverted question mark (0xC0).
  void set(const osstring& s);
  // A 16-bit Unicode file-system name, as a platform string.
  void set(const HFSUniStr255& name);
  void assign(const strxxx& s);
  strxxx& operator=(const strxxx& s) {
    assign(s);
    return *this;
  }
  // Characters pos .. pos + n - 1 of src (1-based), clipped; empty when pos is
  // below 1 or beyond the end.
  void copy(const strxxx& src, short pos, short n);
  // Empties the string, keeping its character set.
  void clear() { mLen = 0; }

  // --- access ---
  uchar capacity() const { return mCap; }
  uchar cset() const { return mCset; }
  void setcset(uchar cs) { mCset = cs; }
  uchar len() const { return mLen; }
  void setlen(short n);  // clipped to 0 .. capacity
  bool empty() const { return mLen == 0; }
  bool full() const { return mLen >= mCap; }
  uchar* chars() { return reinterpret_cast<uchar*>(this) + 3; }
  const uchar* chars() const { return reinterpret_cast<const uchar*>(this) + 3; }
  // 1-based character access.
  uchar& operator[](short i) { return chars()[i - 1]; }
  uchar operator[](short i) const { return chars()[i - 1]; }
  std::string_view view() const { return {reinterpret_cast<const char*>(chars()), mLen}; }

  // --- conversion ---
  // Converts in place to a character set. An empty string only changes its
  // code; a failed conversion leaves text and code and gives false.
  bool convcset(uchar to);
  // Upper case (1) or lower case (0) in the string's own set.
  void convcase(uchar upper);
  // Converts to the set and gives the length-prefixed form (length byte first).
  uchar* pstring(uchar cs);
  // Converts to the set, terminates with a zero byte and gives the characters.
  char* cstring(uchar cs);
  // A new platform string made from the bytes read as Mac OS Roman, with no
  // conversion (convert to the platform set first when the text may hold
  // characters above 127).
  osstring getCFStringRef() const;

  // --- editing (positions are 1-based) ---
  void concat(const strxxx& s);
  void concat(const uchar* p, short n, uchar cset);
  void concat(const char* p, short n, uchar cset) { concat(reinterpret_cast<const uchar*>(p), n, cset); }
  void concat(const char* p, uchar cset);
  void concat(uchar ch, uchar cset);
  void concat(const strxxx& a, const strxxx& b) {
    concat(a);
    concat(b);
  }
  void concat(const strxxx& a, const strxxx& b, const strxxx& c) {
    concat(a, b);
    concat(c);
  }
  void concat(const strxxx& a, const strxxx& b, const strxxx& c, const strxxx& d) {
    concat(a, b, c);
    concat(d);
  }
  void insert(const strxxx& s, short pos);
  void insert(uchar ch, short pos, uchar cset);
  short deleet(short pos, short n);
  // Replaces the first placeholder character by a text; nothing when the
  // result would not fit.
  void insertstrAtChar(const strxxx& s, uchar placeholder);
  void insertstr(const strxxx& s) { insertstrAtChar(s, '$'); }
  void insertstr0(const strxxx& s) { insertstrAtChar(s, 0); }
  void repwith0();
  void justify(const strxxx& text, short column, uchar right, uchar escape, uchar hexform);
  short replaceDoubleSlashWithNewLine();
  // Marks each quote marker (dslash) in a text that will be shown as a
  // message, so that turning double slashes into line breaks gives the
  // marker back as it stands (a notation path quotes names with it).
  void keepQuoteMarkers();

  // --- searching and comparing ---
  short pos(const strxxx& s) const;
  short pos(const uchar* p, short n, uchar cset) const;
  short pos(const char* p, short n, uchar cset) const { return pos(reinterpret_cast<const uchar*>(p), n, cset); }
  short pos(const uchar* p, uchar cset) const;  // zero-terminated, read at most capacity far
  short pos(const char* p, uchar cset) const;   // C string of up to 255 characters
  short pos(uchar ch, uchar cset) const;
  short compare(const strxxx& s) const;
  short compare(const strxxx& s, uchar ignorecase) const;
  short compare(const uchar* p, uchar cset) const;
  short compare(const char* p, uchar cset) const;
  short compare(const uchar* p, uchar cset, uchar ignorecase) const;
  short compare(const char* p, uchar cset, uchar ignorecase) const;
  short ncompare(const strxxx& s, short n, uchar ignorecase) const;

 protected:
  explicit strxxx(short cap, uchar cset = kCsetNative)
      : mCap(static_cast<uchar>(cap)), mCset(cset), mLen(0), mFirst(0) {}
  ~strxxx() = default;

 private:
  // Brings an incoming text of set cs into this string's set (or this string
  // into cs). Gives 0 to go on with the text as given, 1 to go on with the
  // converted copy in tmp, -1 when the conversion failed.
  int reconcile(const uchar*& p, short& n, uchar cs, class str255& tmp);
  short poscore(const uchar* p, short n) const;
  short compareraw(const uchar* p, short n, uchar cs) const;

  uchar mCap;
  uchar mCset;
  uchar mLen;
  uchar mFirst;  // the first character; the rest follows in the derived class
};

template <int CAP>
class strfixed : public strxxx {
 public:
  strfixed() : strxxx(CAP) {}
  explicit strfixed(uchar cset) : strxxx(CAP, cset) {}
  strfixed(uchar ch, uchar cset) : strxxx(CAP, cset) {
    if (ch) set(ch, cset);
  }
  strfixed(short n, const uchar* p, uchar cset) : strxxx(CAP, cset) { set(p, n, cset); }
  strfixed(short n, const char* p, uchar cset) : strxxx(CAP, cset) { set(p, n, cset); }
  strfixed(const uchar* p, uchar cset) : strxxx(CAP, cset) { set(p, cset); }
  strfixed(const char* p, uchar cset) : strxxx(CAP, cset) { set(p, cset); }
  strfixed(const strxxx& s) : strxxx(CAP, s.cset()) { assign(s); }
  explicit strfixed(const osstring& s) : strxxx(CAP, kCsetPlatform) { set(s); }
  explicit strfixed(const HFSUniStr255& name) : strxxx(CAP, kCsetPlatform) { set(name); }
  strfixed(const strfixed& s) : strxxx(CAP, s.cset()) { assign(s); }
  strfixed& operator=(const strfixed& s) {
    assign(s);
    return *this;
  }
  strfixed& operator=(const strxxx& s) {
    assign(s);
    return *this;
  }

 private:
  uchar mRest[CAP];
};

#define ZM_FIXED_STRING(NAME, CAP)                 \
  class NAME : public strfixed<CAP> {              \
   public:                                         \
    using strfixed<CAP>::strfixed;                 \
    using strfixed<CAP>::operator=;                \
    NAME() = default;                              \
    NAME(const NAME&) = default;                   \
    NAME& operator=(const NAME& s) = default;      \
  }
ZM_FIXED_STRING(str255, 255);
ZM_FIXED_STRING(str80, 80);
ZM_FIXED_STRING(str15, 15);
#undef ZM_FIXED_STRING

static_assert(sizeof(str255) == 259, "str255 must hold its header and 256 character bytes");

// A short block of raw bytes (binary values up to 256 bytes).
class binval {
 public:
  binval() = default;
  // Keeps at most 256 bytes; true when nothing was cut. A null buffer only sets the length.
  bool set(const uchar* p, int32_t n);
  bool set(const handle& h);
  bool operator!=(const binval& o) const;
  bool operator==(const binval& o) const { return !(*this != o); }
  void stripBlank(uchar leading, uchar trailing);
  short pos(uchar b) const;
  short len() const { return mLen; }
  const uchar* bytes() const { return mBytes; }
  uchar* bytes() { return mBytes; }

 private:
  short mLen = 0;
  uchar mBytes[256] = {};
};

// --- free functions on strings and buffers ---
void stripblank(strxxx& s, uchar leading, uchar trailing);
void stripblank(handle& h, uchar leading, uchar trailing);
uchar lowc(uchar ch, uchar cset);
uchar uppc(uchar ch, uchar cset);
void uppc(uchar* p, int32_t n, uchar cset);
void upps(strxxx& s);
short uprcmp(const uchar* a, const uchar* b, int32_t n, uchar cset);
void int2hexcat(uchar* text, short value, short digits);
void hex2intcat(uchar* out, const uchar* text);
void striptabch(strxxx& s);
// Builds a heading text with tab sequences: the "$" marks of resource text
// rescols give cols[1..n]; then, unless restext is 0, the words of resource
// text restext at those columns are positioned with tab sequences.
void convtabch(short n, short* cols, int32_t rescols, int32_t restext, str255& text, uchar needgap);
void convtabch(short n, short* cols, const strxxx& colstext, const strxxx* headings, str255& text, uchar needgap);

// The fatal error of a code with a string that explains it (see
// platform/errors.h; null: no text).
[[noreturn]] void gerror(int32_t code, const strxxx* text);
