#pragma once
// The variant value: what every field, variable, list cell, row-buffer field,
// parameter, attribute value and calculation result holds.
//
// A value carries a data type (ffttype), a subtype and a storage kind that
// says where its data lives: nowhere, inline, in the extended value's own
// string, in a field of a row buffer's record, in a handle, in a separate
// string, or in an object the value owns or borrows. Assignment borrows;
// a copy made new owns its bytes (see the copy constructor); makefrom moves
// ownership; makemine1 makes borrowed data the value's own.

#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "platform/types.h"

class lsttype;
class rdeftype;
class crbtype;
class tqitemref;
class objectinst;
class objectref;
class fldfnxn;
struct locptype;
class exfldval;

// Data type codes. Codes 0 to 19 are older codes found only in stored
// definitions.
using ffttype = int32_t;
inline constexpr ffttype fftNone = 20;
inline constexpr ffttype kCharacter = 21;
inline constexpr ffttype kBoolean = 22;
inline constexpr ffttype kDate = 23;
inline constexpr ffttype kSequence = 24;
inline constexpr ffttype kNumber = 25;
inline constexpr ffttype kInteger = 26;
inline constexpr ffttype kPicture = 27;
inline constexpr ffttype kBinary = 28;
inline constexpr ffttype kList = 29;
inline constexpr ffttype fftRecordDefinition = 30;
inline constexpr ffttype fftRowBuffer = 31;
inline constexpr ffttype kFieldreference = 32;
inline constexpr ffttype kItemref = 33;
inline constexpr ffttype fftCalculation = 34;
inline constexpr ffttype fftConstant = 35;
inline constexpr ffttype kRow = 36;
inline constexpr ffttype kObject = 37;
inline constexpr ffttype fftObjectReference = 38;
// Accepted by setempty, setnull and setdefault: character with subtype 0.
inline constexpr ffttype fftAnyChar = 127;
// The type and subtype a read or an evaluation is given to leave the value
// as it is stored or worked out, with no conversion.
inline constexpr ffttype kAsStoredType = fftAnyChar;
inline constexpr short kAsStoredSubtype = 255;

// Subtypes of the language.
inline constexpr short kSimplechar = 0;
inline constexpr short kNatchar = 1;
inline constexpr short kLongint = 0;
inline constexpr short kShortint = 32;
inline constexpr short kFloatdp = 24;
inline constexpr short k0dpShortnum = 32;
inline constexpr short k2dpShortnum = 34;
inline constexpr short kDate1900 = 0;
inline constexpr short kDate1980 = 1;
inline constexpr short kDate2000 = 2;
inline constexpr short kDateDefault = 4;
inline constexpr short kTime = 6;
inline constexpr short kDatetime = 255;

// Storage kinds. Kinds 0 to 5 never own anything.
enum fvkind : int32_t {
  fvEmpty = 0,
  fvNull = 1,
  fvInline = 2,
  fvExstr = 3,
  fvRowField = 4,
  fvUnused = 5,
  fvHandle = 6,
  fvString = 7,
  fvFieldRef = 8,
  fvList = 9,
  fvRecDef = 10,
  fvRowBuffer = 11,
  fvItemRef = 12,
  fvObject = 13,
  fvSmallCalc = 14,
  fvObjectRef = 15,
};

// Boolean states.
inline constexpr short kBoolEmpty = 0;
inline constexpr short kBoolFalse = 1;
inline constexpr short kBoolTrue = 2;

// The default mode of a field: bit 0x02 makes a new value null.
using fdmtype = uchar;

// Stored data types of record bytes and keys.
using dfttype = uint32_t;

// A small calculation block: a 16-bit length and up to 256 token bytes.
struct smallcalc {
  int16_t len;
  uchar bytes[256];
};

class fldval {
 public:
  fldval() = default;
  // A copy made new may outlive its source (kept in a container or a
  // member, returned, captured), so it owns the bytes it holds: a handle, a
  // string, a calculation block, a field reference or a row buffer's field
  // are copied. The objects it holds (lists, definitions, rows, items,
  // instances, references) it borrows, as assignment does: each is known
  // to its registry, and one that has gone reads as nothing. Assignment,
  // which every read of a cell, field or variable into a value uses, keeps
  // borrowing.
  fldval(const fldval& src) {
    *this = src;
    ownbytes();
  }
  // A value about to go takes its data with it: what it owned becomes the
  // new value's (a borrowed copy of a temporary would be left pointing at
  // freed data). The source keeps borrowing it.
  fldval(fldval&& src) noexcept { *this = std::move(src); }
  ~fldval() { release(); }

  // --- setting a typed value ---
  // Inline: every number a calculation or a row stores is set here.
  void setlong(int32_t v) {
    prepare(kInteger, 0);
    mKind = fvInline;
    mInl.l = v;
  }
  void setnum(double x, short dp) {
    prepare(kNumber, dp == 255 ? kFloatdp : dp & 0x1F);
    mKind = fvInline;
    mInl.d = x;
  }
  // A number again into a value that takenumber made a number and nothing
  // has touched since: only the number and its places change.
  void retakenumber(double x, uchar sub) {
    assert(mKind == fvInline && mType == kNumber);
    mSubtype = sub;
    mInl.d = x;
  }
  void setdate(const datestamptype& d, short sub);
  void setbool(short state, short sub);
  void setconstant(short n);
  void setchar(const strxxx& s, short sub);
  void setchar(uchar cs, const uchar* p, int32_t n, short sub);
  void setchar(uchar cs, handle h, uchar own, short sub);
  void setchar(qniltype, short sub);
  // Borrows the caller's string (kind 7, not owned).
  void setcharptr(strxxx& s, short sub);
  // UTF-8 bytes converted to the native set; false (and an empty value) when
  // the bytes are not well-formed UTF-8.
  bool setUtf8Chars(const uchar* p, int32_t n);
  // Bytes of a type; a null p with n > 0 reserves the room without copying.
  void setbinary(ffttype t, const uchar* p, int32_t n, short sub);
  void setbinary(ffttype t, handle h, uchar own, short sub);
  void setbinary(ffttype t, qniltype, short sub);
  void setempty(ffttype t, short sub);
  void setnull(ffttype t, short sub);
  void setdefault(ffttype t, short sub, fdmtype mode);
  // Becomes what a value made new and then given setdefault holds, its own
  // data let go of first: a renewed row's values in one pass, without the
  // value ended and made again.
  void renewdefault(ffttype t, short sub, fdmtype mode) {
    release();
    mIsext = 0;
    mInl = inlpayload{};
    mHan = handle();
    mMine = 0;
    emptyas(t, sub);
    if (mode & 0x02) mKind = fvNull;
  }
  // Refers to field n of a row buffer's record bytes (kind 4).
  void settocrb(ffttype t, short sub, crbtype* row, short n);
  void setfnxnptr(fldfnxn* f, uchar own);
  void setitemref(tqitemref* item, uchar own);
  // Lists, record definitions and rows held as objects (kinds 9 to 11); a
  // null pointer leaves an empty value of the type.
  void setlist(lsttype* list, uchar own, uchar isrow);
  void setrdef(rdeftype* def, uchar own);
  void setcrbptr(crbtype* row, uchar own);
  // Object instances and references to them (kinds 13 and 15).
  void setobject(objectinst* inst, uchar own);
  void setobjref(objectref* ref, uchar own);

  // --- reading ---
  ffttype gettype() const { return mType; }
  short getsubtype() const { return mSubtype; }
  void setsubtype(short sub) { mSubtype = static_cast<uchar>(sub); }
  fvkind getkind() const { return mKind; }
  bool isnull() const { return mKind == fvNull; }
  bool ismine() const { return mMine != 0; }
  bool isext() const { return mIsext != 0; }
  // The character set of character data; 1 for every other type.
  uchar getcset() const { return mType == kCharacter ? mCset : kCsetNative; }
  void setcset(uchar cs) { mCset = cs; }
  bool islongchar() const;
  int32_t getlong();
  const datestamptype& inldate() const { return mInl.date; }
  // The number a number or integer held inline gives, as getnum gives it,
  // read without a call; false (nothing set) for any other value.
  bool inlinenum(double& x, short& dp) const {
    if (mKind != fvInline) return false;
    if (mType == kNumber) {
      x = mInl.d;
      dp = mSubtype;
      return true;
    }
    if (mType != kInteger) return false;
    x = mInl.l;
    dp = 0;
    return true;
  }

  // --- raw data ---
  // The data bytes and their length; lock keeps the handle they live in.
  // The commonest kinds of a name or a text, in a handle or a string of
  // their own, are read in line.
  void getbinary(uchar*& p, int32_t& n, hptrlock& lock) {
    if (mKind == fvHandle && mHan && mHan.used() > 0) {
      p = mHan.data();
      n = mHan.used();
      lock.han = mHan;
    } else if (mKind == fvString) {
      lock.han = handle();
      p = stringptr()->chars();
      n = stringptr()->len();
    } else {
      getotherbinary(p, n, lock);
    }
  }
  int32_t getbinlen();
  // Copies the first min(max, length) bytes; n is the length copied, or the
  // full length when that is 0 or less.
  void getbinary(int32_t max, uchar* dst, int32_t& n);
  // Makes sure the data is in a handle; with copy a duplicate the caller owns.
  handle gethan(uchar copy);
  handle getbinary(handle& h, uchar copy);
  void concatBinary(const uchar* p, int32_t n);
  void concatBinary(fldval& other);
  fldfnxn* getfnxnptr() const { return mKind == fvFieldRef ? static_cast<fldfnxn*>(mInl.p) : nullptr; }
  tqitemref* getitemref(uchar copy, uchar nocreate);
  // The object forms: the held object, or one built from the value's
  // stored bytes (which it then replaces). With copy the caller owns the
  // result and the value keeps its own. nocreate: null rather than a new
  // empty object when the value holds none.
  lsttype* getlist(uchar copy, uchar nocreate, uchar makerow);
  rdeftype* getrdef(uchar copy, uchar nocreate);
  crbtype* getcrbptr(uchar copy);
  crbtype* getcrbptr(uchar copy, rdeftype* def, uchar a, uchar b);
  // Both values hold lists owned by different instances: this list takes the
  // other's contents and keeps its own instance.
  bool copyListKeepingInstance(fldval& other);
  // The held instance (or a duplicate the caller owns), or one made from the
  // value's stored bytes; null when none.
  objectinst* getobject(uchar copy);
  // The held reference (or a new one on the same instance); eight stored
  // bytes of an object reference give a reference when they name a live
  // instance. Null when none.
  objectref* getobjref(uchar copy);
  // The instance the value stands for: a reference's instance, else getobject(0).
  objectinst* getobjectinst();
  // The held item while it is still alive, else null.
  tqitemref* getliveitem() const;

  // --- ownership and copying ---
  void nulldata1();
  // Emptied: what it owned let go, typed as nothing. Inline: every scratch
  // value of a calculation is emptied so before use.
  fldval& operator=(qniltype) {
    if (mType == kUntyped) return *this;
    if (mKind > fvUnused) nulldata1();
    mType = fftNone;
    mSubtype = 255;
    mKind = fvEmpty;
    clrex();
    return *this;
  }
  fldval& operator=(const fldval& src);
  fldval& operator=(fldval&& src) noexcept;
  fldval& operator=(const class pfldval& src);
  void makefrom(fldval& src);
  // makefrom of a value held inline that carries no texts of its own (not
  // an exfldval): what this value held is let go, its own texts cleared.
  void takeinline(const fldval& src);
  // takeinline of a value just set by setnum(x, sub), sub a subtype as
  // setnum leaves it, without making the value.
  void takenumber(double x, uchar sub);
  void makemine1();
  void makeinline();
  void clrex() {
    mHasexstr = 0;
    mHasdfstr = 0;
  }
  void clrexstr();
  void clrdfstr();

  // --- reading as text, numbers, booleans and dates ---
  void getchar(strxxx& out, uchar zeroempty);
  bool getchar(strxxx*& p);
  strxxx* getchar(uchar zeroempty);
  void getchar(uchar*& p, int32_t& n, hptrlock& lock, uchar& cs, uchar zeroempty);
  void getchar(uchar cs, uchar*& p, int32_t& n, hptrlock& lock, uchar zeroempty);
  handle getchar(uchar cs, handle& h, uchar copy, uchar zeroempty);
  handle getchar(handle& h, uchar copy, uchar& cs, uchar zeroempty);
  void getchar(int32_t max, uchar* dst, int32_t& n, uchar& cs, uchar zeroempty);
  void getnum(double& x, short& dp, uchar* ok = nullptr);
  int32_t getlong(uchar* ok);
  short getbool(uchar* ok = nullptr);
  void getdate(datestamptype& d, short sub, uchar* ok = nullptr);

  // --- date formats ---
  void getdfstr(strxxx& out, short sub);
  void setdfstr(const strxxx& text);
  static void convdfstr(strxxx& s, uchar totext);

  // --- in-place conversions ---
  bool conv(ffttype t, short sub);
  bool ctoCharacter(short sub, uchar zeroempty);
  bool ctoCharacterWithCset(uchar cs, uchar zeroempty);
  bool ctoNumber(short dp);
  // The number an empty text converts to with dp places asked for (255:
  // none): 0, an integer where no places are asked for.
  void setemptynumber(short dp) {
    if (dp == 255 || dp == 0)
      setlong(0);
    else
      setnum(0, dp);
  }
  bool ctoInteger(short sub);
  bool ctoBoolean(short sub);
  bool ctoDate(short sub);

  // A one-line description for inspectors.
  void fvaltext(short max, strxxx& out, uchar& cut, int32_t* full);

  // --- comparison ---
  short compare(fldval& other);
  short compare(fldval& other, uchar nocase);
  short compare(const strxxx& s, uchar nocase);
  bool chkfunc(fldval& bound, uchar lower);
  bool isempty();
  bool isnullstring();
  static bool isnullstring(const uchar* p, int32_t n, uchar cs);

  // --- text operations ---
  int32_t pos(fldval& needle);
  int32_t pos(const uchar* p, int32_t n, uchar cs);
  int32_t pos(const strxxx& s);
  int32_t pos(uchar ch, uchar cs);
  void concat(const uchar* p, int32_t n, uchar cs);
  void concat(fldval& other);
  void concat(const strxxx& s);
  void concat(const char* p, int32_t n, uchar cs);
  void coljustifyAddColIndex(short col);
  void coljustify(strxxx& s, short col);
  void coljustify(fldval& v, short col);
  void substr(int32_t start, int32_t n);
  void deleet(int32_t start, int32_t n);
  void insertstr(int32_t at, const strxxx& s);
  bool replacestr(strxxx& find, const strxxx& repl, uchar nocase);
  bool replacestr(fldval& find, fldval& repl, uchar all);
  void reducecharlen(int32_t n);
  void convertCharacterToUnicode();

  // --- stored field values ---
  void setupcrbval(dfttype t, uchar nullable, int32_t room, uchar* dst, int32_t& n, uchar keep);
  void setfromcrbval(dfttype t, short sub, uchar nullable, const uchar* src, int32_t n, uchar);
  static void crbnull(dfttype t, int32_t n, uchar* p);

  // --- predefined constants ---
  bool setconstant(const strxxx& name);
  void setconstant(short from, short to, int32_t v);
  short getconstant(short from, short to, uchar* ok);
  int32_t getlong(short from, short to, uchar* ok);
  short getconstant(short from1, short to1, short from2, short to2, uchar* ok);
  int32_t getlong(short from1, short to1, short from2, short to2, uchar* ok);
  static void readResourceForConstant(int32_t id, strxxx& out);
  static void getpreconst(short n, strxxx& name);
  static void cfmpreconst(short n, strxxx& text);
  static void cfmpreconst(short n, int32_t& v);
  static void getpreconstdesc(short n, strxxx& text);
  static bool ctopreconst(short from, short to, int32_t v, short& n);
  static bool ctopreconst(short from, short to, const strxxx& t, short& n);
  static bool findpreconst(const strxxx& name, short& n);
  static bool nextpreconst(const strxxx& name, short& n, uchar exact);
  static bool nextpreconst(short& n);
  static bool isvalidpreconst(short n);

  // --- calculation values ---
  void setcalc(short kind, const uchar* tokens, int32_t n);
  void getcalc(short& kind, uchar*& p, int32_t& n, hptrlock& lock);
  void setfnxn(const locptype& loc, fldfnxn& f);
  void getfnxn(const locptype& loc, fldfnxn& f);
  int16_t toksetcalc(const locptype& loc, short kind, uchar flag, const uchar* text, int32_t n);
  void setchar(const locptype& loc, short kind, const uchar* tokens, int32_t n);
  int16_t convertCalculationToUnicode(const locptype& loc, const uchar* classes);

 protected:
  // The payload of kind 2 and the pointers of kinds 4 and 7 to 15.
  union inlpayload {
    int32_t l;
    double d;
    int16_t b;
    datestamptype date;
    void* p;
    struct {
      crbtype* row;
      int16_t field;
    } rf;
    // A notation item and the identity it had when it was stored, so that an
    // item deleted elsewhere is recognised without reading its memory.
    struct {
      tqitemref* item;
      int32_t ident;
    } it;
    uchar raw[16];
  };

  // The extended part; only while mIsext is set.
  exfldval& ext();
  const exfldval& ext() const;
  // Makes borrowed bytes the value's own (objects stay borrowed).
  void ownbytes() {
    if (!mMine && (mKind == fvRowField || mKind == fvHandle || mKind == fvString || mKind == fvFieldRef ||
                   mKind == fvSmallCalc))
      makemine1();
  }
  // Releases owned data before the value is discarded.
  void release() {
    if (mKind > fvUnused && mType != kUntyped) nulldata1();
  }
  // An empty value of type t (any text type becomes plain text), with no
  // data of its own left to let go of.
  void emptyas(ffttype t, short sub) {
    clrex();
    if (t == fftAnyChar) {
      t = kCharacter;
      sub = 0;
    }
    mType = t;
    mSubtype = static_cast<uchar>(sub);
    mKind = fvEmpty;
    mCset = kCsetNative;
  }
  // Owned data released, string flags cleared, type and subtype set.
  void prepare(ffttype t, short sub) {
    if (mKind > fvUnused) nulldata1();
    clrex();
    mType = t;
    mSubtype = static_cast<uchar>(sub);
  }
  // Replaces a notation item by its token bytes (kept when it has none).
  void itemtobytes();
  // Replaces a list or record definition by its stored form in a handle.
  void objecttobytes();
  // The stored forms of lists, record definitions, rows and items in record
  // fields (writing them whole or not at all; reading them back).
  void writeobject(dfttype t, uchar nullable, int32_t room, uchar* dst, int32_t& n);
  bool readobject(dfttype t, short sub, const uchar* src, int32_t n);
  void writeobjectbytes(uchar* dst, int32_t len);
  // Stores an object pointer of a kind and type (the object setters' rule).
  void setobjectptr(fvkind kind, ffttype type, void* ptr, uchar own);
  // Copies of objects; an error of 100 or more while copying is fatal.
  static lsttype* copylist(lsttype* list);
  static rdeftype* copyrdef(rdeftype* def);
  static crbtype* copyrow(crbtype* row);
  // The texts of an extended value copied from another (both extended).
  void copyexts(fldval& src);
  // The payload of a value held inline, copied in its two halves: a number
  // just set was written in halves (over its cleared payload), and one read
  // of the whole would wait for both writes to land. Kept as two words in
  // registers, as the compiler would join the halves again.
  static void copypayload(inlpayload& to, const inlpayload& from) {
    static_assert(sizeof(inlpayload) == 16, "the payload is copied in two halves");
    uint64_t low = 0;
    uint64_t high = 0;
    std::memcpy(&low, &from, 8);
    std::memcpy(&high, reinterpret_cast<const uchar*>(&from) + 8, 8);
    asm("" : "+r"(low), "+r"(high));
    std::memcpy(&to, &low, 8);
    std::memcpy(reinterpret_cast<uchar*>(&to) + 8, &high, 8);
  }
  // Copies the nine words of another value (not the extended strings).
  void copywords(const fldval& src) {
    mType = src.mType;
    mSubtype = src.mSubtype;
    mKind = src.mKind;
    mCset = src.mCset;
    mInl = src.mInl;
    mHan = src.mHan;
    mMine = src.mMine;
  }
  strxxx* stringptr() const { return static_cast<strxxx*>(mInl.p); }
  // getbinary of the kinds it does not read in line.
  void getotherbinary(uchar*& p, int32_t& n, hptrlock& lock);
  smallcalc* calcptr() const { return static_cast<smallcalc*>(mInl.p); }

  // A type of -1 holds nothing to let go of, and emptying leaves it so.
  static constexpr ffttype kUntyped = -1;
  ffttype mType = fftNone;
  uchar mSubtype = 255;
  fvkind mKind = fvEmpty;
  uchar mCset = kCsetNative;
  uchar mIsext = 0;
  inlpayload mInl{};
  handle mHan;
  uchar mMine = 0;
  uchar mHasexstr = 0;
  uchar mHasdfstr = 0;

  friend class exfldval;
  friend class bsfldval;
  friend class pfldval;
};

// A value that also carries a short text (its data or its text form) and a
// date display format of its own.
class exfldval : public fldval {
 public:
  exfldval() { mIsext = 1; }
  // Owns its bytes, as a plain value's copy does.
  exfldval(const exfldval& src) : fldval() {
    mIsext = 1;
    *this = src;
    ownbytes();
  }
  // Takes over what its source owned, texts and all, as a plain value's
  // move does: a container of extended values grows without copying bytes.
  exfldval(exfldval&& src) noexcept : fldval() {
    mIsext = 1;
    fldval::operator=(std::move(src));
  }
  exfldval& operator=(const exfldval& src);
  exfldval& operator=(exfldval&& src) noexcept {
    fldval::operator=(std::move(src));
    return *this;
  }
  exfldval& operator=(const fldval& src) {
    fldval::operator=(src);
    return *this;
  }
  exfldval& operator=(qniltype) {
    fldval::operator=(qnil);
    return *this;
  }
  // For character data the value becomes the text; for other types the text
  // is kept as the value's text form.
  void setexstr(const strxxx& s);
  // The text in the extended string as a number.
  bool ctonumber();
  bool hasexstr() const { return mHasexstr != 0; }
  bool hasdfstr() const { return mHasdfstr != 0; }
  const str255& exstr() const { return mExstr; }
  const str80& dfstr() const { return mDfstr; }

 private:
  friend class fldval;
  str255 mExstr;
  str80 mDfstr;
};

// A growing container moves its values only when moving cannot throw;
// otherwise it copies each one, bytes and all.
static_assert(std::is_nothrow_move_constructible_v<fldval>);
static_assert(std::is_nothrow_move_constructible_v<exfldval>);

inline exfldval& fldval::ext() { return static_cast<exfldval&>(*this); }

// Inline: every field read of a record passes here.
inline void fldval::settocrb(ffttype t, short sub, crbtype* row, short n) {
  if (mKind > fvUnused) nulldata1();
  mType = t;
  mSubtype = static_cast<uchar>(sub);
  mKind = fvRowField;
  mInl.rf.row = row;
  mInl.rf.field = n;
}

inline void fldval::takenumber(double x, uchar sub) {
  if (mKind > fvUnused) nulldata1();
  mType = kNumber;
  mSubtype = sub;
  mKind = fvInline;
  mCset = kCsetNative;
  mInl = inlpayload{};
  mInl.d = x;
  mHan = handle();
  mMine = 0;
  clrex();
}

inline void fldval::takeinline(const fldval& src) {
  if (mKind > fvUnused) nulldata1();
  mType = src.mType;
  mSubtype = src.mSubtype;
  mKind = fvInline;
  mCset = src.mCset;
  copypayload(mInl, src.mInl);
  mHan = src.mHan;
  mMine = src.mMine;
  clrex();
}
inline const exfldval& fldval::ext() const { return static_cast<const exfldval&>(*this); }

// An extended value whose copies never borrow.
class bsfldval : public exfldval {
 public:
  bsfldval() = default;
  bsfldval(const bsfldval& src) : exfldval() { *this = src; }
  bsfldval& operator=(const bsfldval& src);
  static bool isAlmostCertainlyUtf8(const uchar* p, int32_t n);
  // The text in the native set: decoded when it is almost certainly UTF-8,
  // else its bytes taken as platform text.
  void toStringFromUtf8OrApi(strxxx& out);
};

// A packed, self-contained snapshot of a value's type, subtype and bytes.
class pfldval {
 public:
  pfldval() = default;
  pfldval(const pfldval&) = delete;
  pfldval& operator=(const pfldval&) = delete;
  ~pfldval() { mHan.alloc(0); }
  pfldval& operator=(fldval& src);
  pfldval& operator=(qniltype);

  ffttype type() const { return mType; }
  short subtype() const { return mSubtype; }
  const handle& han() const { return mHan; }

 private:
  friend class fldval;
  ffttype mType = fftNone;
  int16_t mSubtype = 255;
  handle mHan;
};

// Error codes of values.
inline constexpr int16_t kErrNotCalculation = 25261;
inline constexpr int16_t kErrBadNotationToken = 25264;
