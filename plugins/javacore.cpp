// The Java core: the virtual machine loaded on first use, the dispatcher
// class defined from the bytes built into the program, the handle table of
// objects, the per-session last errors, and the packing of argument lists
// and replies (the layout is the dispatcher's, plugins/java/Dispatch.java).

#include "plugins/javacore.h"

#include <dlfcn.h>
#include <jni.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <mutex>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/strxxx.h"
#include "core/text/unicode.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "plugins/javaclasses.h"

namespace javacore {
namespace {

// This code means that no JNI environment could be had. The calls that return it record no session
// error, so the number itself is all the caller gets.
constexpr int32_t kNoBridge = -16;    // the answer of every call before the machine runs
constexpr int32_t kCallFailed = -1;   // the Java side threw, or no such object or method
constexpr int32_t kNoReply = 0;       // the call returned nothing (or null)
constexpr int32_t kReplied = 1;
constexpr jint kJniVersion = JNI_VERSION_1_8;
constexpr const char* kDispatchClass = "zemra/bridge/Dispatch";
// A reply carrying a null result has length 6: these 4 bytes, the tag byte 'R' and the value byte
// 'N'. The array around it may be longer, and the bytes after the sixth are not looked at.
constexpr size_t kReplyLengthBytes = 4;  // a reply's length, which counts itself
// javabridge.cpp keeps a constant of the same value and calls the slot through the table, so the
// two must change together.
constexpr int kJpiStartCoreJVM = 24;
// The subtype of a list column of no fixed type that keeps each value's own.
constexpr short kNoSubtype = 255;  // the slot of the core's own start

// Argument kinds of the dispatcher, by the type names of an argument list.
enum argkind : uint8_t {
  // The number of each kind goes into the packed bytes as the first byte of an argument.
  // Reordering the list or inserting into it therefore changes the format the dispatcher reads.
  argString, argInt, argBool, argCBool, argCLong, argCDouble, argCDate, argBytes, argObject, argArray
};
// The dispatcher's date kinds.
enum datekind : uint8_t { dateOnly = 1, timeOnly = 2, dateTime = 3 };

// An entry comes into being with a session's first failure. Later failures overwrite it and
// successes leave it as it is, so the status of a call tells whether it worked and this record
// tells why the last failing one did not.
struct sessionerror {
  int32_t code = 0;
  std::string text;
};

struct corestate {
  // The mutex is not recursive. Functions that take it, such as objectOf, keep and seterror, must
  // not be called while it is held, or the thread blocks on itself.
  std::mutex lock;  // guards everything below but vm, which is written once under it
  JavaVM* vm = nullptr;
  bool failed = false;  // the machine could not be started: not tried again
  // The classes are held as global references because they are used from later calls and other
  // threads. The method ids below stay valid only while their class is loaded, which the reference
  // to it ensures.
  jclass dispatch = nullptr;
  jclass classClass = nullptr;  // java.lang.Class: what a class handle holds
  jmethodID create = nullptr, call = nullptr, toString = nullptr;
  jmethodID forClass = nullptr, construct = nullptr, callStatic = nullptr, value = nullptr, elements = nullptr,
            kind = nullptr, className = nullptr, setRefs = nullptr, callKeep = nullptr;
  jclass objectClass = nullptr;  // java.lang.Object: the element class of an array of arguments
  // The first four are written by the set-text slots and read when the machine starts. The last is
  // written by a failing start and read by the slot for the machine's error text.
  std::string packagePath, classPath, jvmPath, options, jvmError;
  std::vector<jobject> objects;  // handle - 1 to a global reference; null when free
  intptr_t lastSession = 0;
  std::map<intptr_t, sessionerror> errors;
};

// Never destroyed: the machine outlives the program's statics, and a task
// that goes while the program ends still disposes of its session here.
corestate& core() {
  // A function-local static is built once even when several threads arrive together, and holding
  // only a pointer means that no destructor runs at exit.
  static auto* s = new corestate;
  return *s;
}

// ---------------------------------------------------------------- packing

class packer {
 public:
  void byte(uint8_t b) { mBytes.push_back(b); }
  void i32(int32_t v) { raw(&v, 4); }
  void i64(int64_t v) { raw(&v, 8); }
  void f64(double v) { raw(&v, 8); }
  void i16(int16_t v) { raw(&v, 2); }
  // The length counts bytes, not characters, and no terminator follows. The text "abc" takes 8
  // bytes: 'S', then 3 as four bytes, then the three letters.
  void text(const uchar* p, int32_t n) {
    byte('S');
    i32(n);
    raw(p, n);
  }
  void raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    mBytes.insert(mBytes.end(), b, b + n);
  }
  const std::vector<uint8_t>& bytes() const { return mBytes; }

 private:
  std::vector<uint8_t> mBytes;
};

// Values are packed little-endian, as the machine stores them.
static_assert(std::endian::native == std::endian::little, "the packing is the machine's own byte order");

// The names are matched exactly, including case. A missing type cell or a name not listed here
// makes the argument a string, so a misspelt type name does not fail at this point.
argkind kindOf(fldval* type) {
  str255 name;
  if (type) type->getchar(name, 0);
  const std::string_view n = name.view();
  if (n == "INTEGER") return argInt;
  if (n == "BOOLEAN") return argBool;
  if (n == "CBOOLEAN") return argCBool;
  if (n == "CLONG") return argCLong;
  if (n == "CDOUBLE") return argCDouble;
  if (n == "CDATE") return argCDate;
  if (n == "[BYTE") return argBytes;
  if (n == "OBJECT") return argObject;
  if (n == "ARRAY") return argArray;
  return argString;
}

// The value's characters are converted to UTF-8 before packing, since the length written must be
// that of the converted bytes. The lock and the converter have to live until the bytes are copied,
// so both stay in this scope.
void packText(packer& out, fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  uchar cs = 0;
  hptrlock lock;
  v.getchar(p, n, lock, cs, 0);
  CHRconvToEncodedCharacters utf8(1, p, n, cs);
  out.text(utf8.data(), utf8.length());
}

// The fields have fixed widths and come in the same order in which the 'T' case of unpacker::value
// reads them: kind, a two-byte year, five single bytes and a four-byte fraction, 12 bytes after
// the tag. Any change here has to be made there as well.
void packDate(packer& out, fldval& v) {
  datestamptype d;
  v.getdate(d, kDatetime);
  out.byte('T');
  // Without a date part the kind is timeOnly, whatever else is set, and the date fields below are
  // filled with 1 January 1970 so that they still form a valid date.
  out.byte(d.hasdate ? (d.hastime ? dateTime : dateOnly) : timeOnly);
  out.i16(d.hasdate ? d.year : 1970);
  out.byte(static_cast<uint8_t>(d.hasdate ? d.month : 1));
  out.byte(static_cast<uint8_t>(d.hasdate ? d.day : 1));
  out.byte(static_cast<uint8_t>(d.hastime ? d.hour : 0));
  out.byte(static_cast<uint8_t>(d.hastime ? d.minute : 0));
  out.byte(static_cast<uint8_t>(d.hasseconds ? d.second : 0));
  // The fraction is sent in billionths of a second: 25 hundredths become 250000000. The largest
  // value, 99 hundredths, gives 990000000 and fits 32 bits.
  out.i32(d.hashundredths ? d.hundredths * 10000000 : 0);
}

jobject objectOf(intptr_t handle);
void packArgs(packer& out, lsttype* args, std::vector<jobject>& refs);

// An object argument is packed as the index of its object among those the
// call passes beside the packed bytes.
void packArg(packer& out, argkind kind, fldval* v, std::vector<jobject>& refs) {
  // The declared kind is written before the null check, so a null argument takes two bytes, its
  // kind and 'N', and the receiver still learns which type was meant.
  out.byte(kind);
  if (!v || v->isnull()) {
    out.byte('N');
    return;
  }
  switch (kind) {
    case argObject: {
      out.byte('I');
      // The index is the size of the list before the object is added, so the first object argument
      // gets 0 and the next 1. A handle that names nothing adds a null reference, which keeps the
      // later indexes in step.
      out.i32(static_cast<int32_t>(refs.size()));
      refs.push_back(objectOf(v->getlong()));
      return;
    }
    case argInt:
    case argCLong: {
      // A number beyond 32 bits keeps its size: the host's integers are 32
      // bits, its numbers are not.
      double x = 0;
      short dp = 0;
      v->getnum(x, dp);
      out.byte('J');
      // The bound stays just below the largest 64-bit integer, about 9.223e18, because the result
      // of llround is not defined beyond it. 3000000000 goes through whole and 2.5 is sent as 3,
      // while infinities, NaN and numbers past the bound are sent as 0.
      out.i64(std::isfinite(x) && std::fabs(x) < 9.2e18 ? std::llround(x) : 0);
      return;
    }
    case argBool:
    case argCBool:
      out.byte('B');
      // The host's booleans count 2 as true. Any other answer is sent as false, and the 'B' case
      // of the reader maps back to 2 and 1.
      out.byte(v->getbool() == 2 ? 1 : 0);
      return;
    case argCDouble: {
      double x = 0;
      short dp = 0;
      v->getnum(x, dp);
      out.byte('D');
      out.f64(x);
      return;
    }
    case argCDate: packDate(out, *v); return;
    case argBytes: {
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      v->getbinary(p, n, lock);
      out.byte('Y');
      out.i32(n);
      out.raw(p, static_cast<size_t>(n));
      return;
    }
    case argString: packText(out, *v); return;
    case argArray: {
      // The elements are an argument list of their own.
      lsttype* rows = v->getlist(0, 1, 0);
      // The nested list is written by packArgs with the same refs vector, so object indexes run on
      // through all levels and one array of objects serves the whole call.
      out.byte('A');
      packArgs(out, rows, refs);
      return;
    }
  }
}

// The rows of an argument list (column 1 the value, column 2 its type name).
void packArgs(packer& out, lsttype* args, std::vector<jobject>& refs) {
  // Rows count from 1. A null list writes a row count of 0, four zero bytes, which is how a call
  // without arguments looks. A single INTEGER argument takes 14 bytes: 4 for the count, 1 for the
  // kind, 1 for the tag and 8 for the number.
  qlist q(args);
  const int32_t rows = args ? q.linecnt() : 0;
  out.i32(rows);
  for (int32_t r = 1; r <= rows; ++r) {
    // Both pointers start as null for each row, so a cell that is not delivered counts as a null
    // value or as a type of string instead of repeating the previous row.
    fldval* value = nullptr;
    fldval* type = nullptr;
    q.getcvalp(r, 1, value, 0);
    q.getcvalp(r, 2, type, 0);
    packArg(out, kindOf(type), value, refs);
  }
}

class unpacker {
 public:
  // The reader borrows the bytes. They must stay in place while it is used, and so must they for
  // pointers returned by bytes().
  unpacker(const uint8_t* p, size_t n) : mP(p), mEnd(p + n) {}
  bool ok() const { return mOk; }
  size_t remaining() const { return static_cast<size_t>(mEnd - mP); }
  // take() has already moved the position on, so the byte just passed is at index -1. Past the end
  // the answer is 0, which is no known tag, so value() then fails in its default case.
  uint8_t byte() { return take(1) ? mP[-1] : 0; }
  template <class T>
  T num() {
    // The number is copied out instead of read through a cast pointer, because values follow one
    // another without padding and may start at any address.
    T v{};
    if (take(sizeof v)) std::memcpy(&v, mP - sizeof v, sizeof v);
    return v;
  }
  // A negative length gives null without setting the error flag, so callers test the pointer and
  // not ok(). A length of 0 gives a valid pointer, which lets an empty text or binary be read as
  // such.
  const uint8_t* bytes(int32_t n) { return n >= 0 && take(static_cast<size_t>(n)) ? mP - n : nullptr; }
  // A packed value into v; false when the bytes end early or hold an
  // unknown tag.
  bool value(fldval& v, int depth = 0);

 private:
  // A failure sticks: once a read would pass the end, every later one fails too. That lets the
  // cases of value() read several fields in a row and check ok() once at the end.
  bool take(size_t n) {
    if (!mOk || static_cast<size_t>(mEnd - mP) < n) return mOk = false;
    mP += n;
    return true;
  }
  const uint8_t* mP;
  const uint8_t* mEnd;
  bool mOk = true;
};

// The outermost value has depth 0, so lists at depths 0 to 31 are read and one at depth 32 makes
// the reply unreadable. This bounds the recursion, since each level uses stack.
constexpr int kMaxDepth = 32;  // lists within lists the reader follows

// The tag chooses the type that v takes. On false, v may already hold something, so the caller
// must not use it.
bool unpacker::value(fldval& v, int depth) {
  switch (byte()) {
    case 'N': v.setnull(fftNone, 0); return ok();
    case 'S': {
      const int32_t n = num<int32_t>();
      const uint8_t* p = bytes(n);
      if (!p) return false;
      v.setUtf8Chars(p, n);
      return true;
    }
    case 'I': v.setlong(num<int32_t>()); return ok();
    case 'J': {
      const int64_t x = num<int64_t>();
      // A number that fits 32 bits becomes an integer of the host and a larger one a floating
      // number: 7 arrives as an integer, 3000000000 as a number. Beyond 2 to the power of 53 the
      // conversion to double may round.
      if (x >= INT32_MIN && x <= INT32_MAX) v.setlong(static_cast<int32_t>(x));
      else v.setnum(static_cast<double>(x), 0);
      return ok();
    }
    case 'D': v.setnum(num<double>(), kFloatdp); return ok();
    case 'B': v.setbool(byte() ? 2 : 1, 0); return ok();
    case 'Y': {
      const int32_t n = num<int32_t>();
      const uint8_t* p = bytes(n);
      if (!p) return false;
      v.setbinary(kBinary, p, n, 0);
      return true;
    }
    case 'T': {
      const uint8_t kind = byte();
      datestamptype d;
      d.clear();
      d.year = num<int16_t>();
      d.month = static_cast<int8_t>(byte());
      d.day = static_cast<int8_t>(byte());
      d.hour = static_cast<int8_t>(byte());
      d.minute = static_cast<int8_t>(byte());
      d.second = static_cast<int8_t>(byte());
      // Dividing undoes the scale of packDate: 250000000 becomes 25, and anything finer than a
      // hundredth is cut off.
      d.hundredths = static_cast<int8_t>(num<int32_t>() / 10000000);
      d.hasdate = kind != timeOnly;
      // A date without time has neither time nor seconds, and the other two kinds have both.
      // Hundredths are marked as present for the full kind alone, even though the field above is
      // filled for every kind.
      d.hastime = d.hasseconds = kind != dateOnly;
      d.hashundredths = kind == dateTime;
      v.setdate(d, kind == dateOnly ? kDate1980 : kind == timeOnly ? kTime : kDateDefault);
      return ok();
    }
    case 'L': {
      const int32_t n = num<int32_t>();
      // Each element takes at least its tag byte, so a count above the bytes left cannot be true.
      // Checking it before the vector is made keeps a damaged count from asking for an enormous
      // allocation.
      if (!ok() || n < 0 || depth >= kMaxDepth || static_cast<size_t>(n) > remaining()) return false;
      // The elements are all decoded before the list is made, because the type of the column
      // depends on them. It also means that a bad element leaves no half-filled list behind.
      std::vector<fldval> cells(static_cast<size_t>(n));
      for (fldval& cell : cells)
        if (!value(cell, depth + 1)) return false;
      short err = 0;
      auto* list = new (std::nothrow) lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
      if (!list || err) {
        delete list;
        return false;
      }
      // The column takes the type of its values when they share one: a
      // column of no fixed type would store dates by the default date
      // format and lose their seconds.
      finfotype info;
      info.type = fftNone;
      info.subtype = kNoSubtype;
      for (fldval& cell : cells) {
        // Nulls do not take part in the choice. The cells null, date, date give a date column with
        // the subtype of the first date, while date, integer or integer, date falls back to no
        // fixed type and ends the search.
        if (cell.isnull()) continue;
        if (info.type == fftNone && cell.gettype() == kDate) {
          info.type = kDate;
          info.subtype = cell.getsubtype();
        } else if (cell.gettype() != kDate) {
          info.type = fftNone;
          info.subtype = kNoSubtype;
          break;
        }
      }
      // The column must exist before the lines are set and the values put. Up to setlist below
      // this function owns the list, so the failing path after this point deletes it.
      list->addcol(0, info, nullptr);
      // The lines all at once, then their values (the list is the core's
      // own until it is handed over: no handle checks on the way).
      if (n > list->linemax()) list->setlinemax(n);
      if (list->setfinalline(n, 0) != 0) {
        delete list;
        return false;
      }
      for (int32_t r = 1; r <= n; ++r) list->putcval(r, 1, cells[static_cast<size_t>(r - 1)]);
      v.setlist(list, 1, 0);
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------- the machine

JNIEnv* env() {
  // An environment pointer belongs to one thread, so each entry asks for it anew instead of
  // storing it. A thread Java does not know yet is attached on first use, as a daemon so that it
  // does not hold up the machine's shutdown.
  corestate& s = core();
  if (!s.vm) return nullptr;
  JNIEnv* e = nullptr;
  if (s.vm->GetEnv(reinterpret_cast<void**>(&e), kJniVersion) == JNI_EDETACHED &&
      s.vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), nullptr) != JNI_OK)
    return nullptr;
  return e;
}

// The text of the pending exception (cleared), or "".
std::string exceptionText(JNIEnv* e) {
  // The empty answer for no exception matters, since callers take it as the sign that nothing was
  // thrown. This has to run straight after a Java call, as most JNI functions may not be called
  // while an exception is pending.
  jthrowable t = e->ExceptionOccurred();
  if (!t) return "";
  // Clearing comes first because toString below is itself a Java call. If that one throws in turn,
  // its exception is dropped and the general text stands.
  e->ExceptionClear();
  std::string text = "Java exception";
  // The method id is still null when the start fails before reaching it, and the general text is
  // then all there is to report.
  if (core().toString) {
    auto s = static_cast<jstring>(e->CallObjectMethod(t, core().toString));
    if (e->ExceptionCheck()) e->ExceptionClear();
    if (s) {
      if (const char* c = e->GetStringUTFChars(s, nullptr)) {
        text = c;
        e->ReleaseStringUTFChars(s, c);
      }
      e->DeleteLocalRef(s);
    }
  }
  // A native thread that stays attached does not return to Java, which is when local references
  // would be freed. They are therefore deleted by hand here and in the slots, or they would pile
  // up with each call.
  e->DeleteLocalRef(t);
  return text;
}

// The order decides which of two classes of the same name is found: first the set class path, then
// the archives of the package folder, then the CLASSPATH variable. A set path /a.jar, a folder /p
// holding b.jar and a variable of /c give -Djava.class.path=/a.jar:/p/b.jar:/c.
std::string classPathOption(const corestate& s) {
  std::string path = s.classPath;
  auto add = [&path](const std::string& p) {
    if (p.empty()) return;
    if (!path.empty()) path += ':';
    path += p;
  };
  // With the error code, a folder that cannot be opened adds nothing instead of throwing.
  // Subfolders are not searched, and the extension must be exactly ".jar".
  std::error_code ec;
  if (!s.packagePath.empty())
    for (const auto& f : std::filesystem::directory_iterator(s.packagePath, ec))
      if (f.path().extension() == ".jar") add(f.path().string());
  if (const char* env = std::getenv("CLASSPATH")) add(env);
  return "-Djava.class.path=" + path;
}

// Called by startcore with the lock held and before vm is set, so it works with the environment
// passed in and must not call env(), which would still answer null. On failure an exception may be
// left pending, and startcore turns it into the error text.
bool defineDispatcher(JNIEnv* e, corestate& s) {
  jclass loaderClass = e->FindClass("java/lang/ClassLoader");
  jmethodID system = loaderClass ? e->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;")
                                 : nullptr;
  // The dispatcher is defined in the system class loader, the one that serves the class path, so
  // the classes and archives named there are visible to it.
  jobject loader = system ? e->CallStaticObjectMethod(loaderClass, system) : nullptr;
  if (!loader) return false;
  for (const javaclass& c : javaClasses()) {
    jclass k = e->DefineClass(c.name, loader, reinterpret_cast<const jbyte*>(c.bytes), static_cast<jsize>(c.length));
    if (!k) return false;
    // FindClass and DefineClass give local references that are good for this thread and call only,
    // hence the global one for the class that is kept.
    if (std::strcmp(c.name, kDispatchClass) == 0) s.dispatch = static_cast<jclass>(e->NewGlobalRef(k));
    e->DeleteLocalRef(k);
  }
  if (!s.dispatch) return false;
  // The signature strings must match the Java methods to the letter. A mismatch gives a null id,
  // and the check at the end then fails the whole start instead of a later call.
  s.create = e->GetStaticMethodID(s.dispatch, "create", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Object;");
  s.call = e->GetStaticMethodID(s.dispatch, "call", "(Ljava/lang/Object;Ljava/lang/String;[B)[B");
  s.forClass = e->GetStaticMethodID(s.dispatch, "forClass", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Class;");
  s.construct = e->GetStaticMethodID(s.dispatch, "construct", "(Ljava/lang/Class;[B)Ljava/lang/Object;");
  s.callStatic = e->GetStaticMethodID(s.dispatch, "callStatic", "(Ljava/lang/Class;Ljava/lang/String;[B)[B");
  s.value = e->GetStaticMethodID(s.dispatch, "value", "(Ljava/lang/Object;)[B");
  s.elements = e->GetStaticMethodID(s.dispatch, "elements", "(Ljava/lang/Object;)[Ljava/lang/Object;");
  s.kind = e->GetStaticMethodID(s.dispatch, "kind", "(Ljava/lang/Object;)I");
  s.className = e->GetStaticMethodID(s.dispatch, "className", "(Ljava/lang/Object;)Ljava/lang/String;");
  s.setRefs = e->GetStaticMethodID(s.dispatch, "setRefs", "([Ljava/lang/Object;)V");
  s.callKeep = e->GetStaticMethodID(s.dispatch, "callKeep",
                                    "(Ljava/lang/Object;Ljava/lang/Class;Ljava/lang/String;[B)[Ljava/lang/Object;");
  jclass object = e->FindClass("java/lang/Object");
  if (object) s.objectClass = static_cast<jclass>(e->NewGlobalRef(object));
  s.toString = object ? e->GetMethodID(object, "toString", "()Ljava/lang/String;") : nullptr;
  jclass cls = e->FindClass("java/lang/Class");
  if (cls) s.classClass = static_cast<jclass>(e->NewGlobalRef(cls));
  return s.create && s.call && s.toString && s.forClass && s.construct && s.callStatic && s.value && s.elements &&
         s.kind && s.className && s.classClass && s.setRefs && s.callKeep && s.objectClass;
}

// Options of the machine: the class path, signals left to the program, and
// the options set through the table (separated by blanks).
std::vector<std::string> machineOptions(const corestate& s) {
  std::vector<std::string> out{classPathOption(s), "-Xrs"};
  size_t at = 0;
  // Runs of blanks give empty pieces, which are skipped, so "-Xmx256m  -Xss1m" with two blanks
  // yields two options. There is no quoting: a blank inside an option's value splits it.
  while (at < s.options.size()) {
    const size_t end = s.options.find(' ', at);
    const std::string one = s.options.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!one.empty()) out.push_back(one);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

uint8_t startcore() {
  corestate& s = core();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.vm) return 1;
  if (s.failed) return 0;
  // The flag is set before the attempt and taken back on success alone, so each early return below
  // leaves it set without having to do so itself.
  s.failed = true;
  // A path set through the table wins over the library that jvmLibrary finds.
  const std::string lib = s.jvmPath.empty() ? jvmLibrary() : s.jvmPath;
  void* h = lib.empty() ? nullptr : dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
  using createvm = jint (*)(JavaVM**, void**, void*);
  auto make = h ? reinterpret_cast<createvm>(dlsym(h, "JNI_CreateJavaVM")) : nullptr;
  if (!make) {
    s.jvmError = "no Java virtual machine at " + lib;
    return 0;
  }
  std::vector<std::string> texts = machineOptions(s);
  std::vector<JavaVMOption> options(texts.size());
  // The options point into the strings of texts, which must therefore stay unchanged until the
  // machine has been created.
  for (size_t i = 0; i < texts.size(); ++i) options[i].optionString = texts[i].data();
  JavaVMInitArgs args{};
  args.version = kJniVersion;
  args.nOptions = static_cast<jint>(options.size());
  args.options = options.data();
  // An option the machine does not know makes the start fail instead of being passed over, so a
  // mistyped one shows up as an error.
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* e = nullptr;
  if (make(&vm, reinterpret_cast<void**>(&e), &args) != JNI_OK) {
    // The field is written directly because the lock is held here. The slot for this text takes
    // the same lock and so waits until the start is over.
    s.jvmError = "the Java virtual machine did not start";
    return 0;
  }
  if (!defineDispatcher(e, s)) {
    s.jvmError = "the Java bridge's classes could not be defined: " + exceptionText(e);
    vm->DestroyJavaVM();
    return 0;
  }
  // Set last on purpose: env() and isrunning() take a non-null vm as the sign that the bridge is
  // ready, so the classes and method ids must be in place before it.
  s.vm = vm;
  s.failed = false;
  return 1;
}

// The session number is not checked, so a number that newsession never gave gets an entry as well.
void seterror(intptr_t session, int32_t code, const std::string& text) {
  std::lock_guard<std::mutex> guard(core().lock);
  sessionerror& err = core().errors[session];
  err.code = code;
  err.text = text;
}

// Handles count from 1, so handle 1 is index 0. Zero, negative, too large and disposed handles all
// give null. The reference belongs to the table: the caller must not delete it, and it is good
// until the handle is disposed of.
jobject objectOf(intptr_t handle) {
  corestate& s = core();
  std::lock_guard<std::mutex> guard(s.lock);
  return handle >= 1 && static_cast<size_t>(handle) <= s.objects.size() ? s.objects[handle - 1] : nullptr;
}

// The first free place is used again: with handles 1, 2 and 3 taken and 2 disposed of, the next
// object gets 2. An old copy of a disposed handle may thus come to name another object. The local
// reference stays with the caller, who deletes it.
intptr_t keep(JNIEnv* e, jobject local) {
  corestate& s = core();
  jobject global = e->NewGlobalRef(local);
  std::lock_guard<std::mutex> guard(s.lock);
  for (size_t i = 0; i < s.objects.size(); ++i)
    if (!s.objects[i]) {
      s.objects[i] = global;
      return static_cast<intptr_t>(i + 1);
    }
  s.objects.push_back(global);
  return static_cast<intptr_t>(s.objects.size());
}

// A zero-terminated UTF-8 text as a Java string (null for none).
jstring jtext(JNIEnv* e, const uint8_t* text) {
  return text ? e->NewStringUTF(reinterpret_cast<const char*>(text)) : nullptr;
}

// ---------------------------------------------------------------- the slots

uint8_t isloaded() { return 1; }
// A machine that failed to start leaves vm null, so this tells running from not running but not
// why.
uint8_t isrunning() { return core().vm ? 1 : 0; }

intptr_t newsession() {
  std::lock_guard<std::mutex> guard(core().lock);
  // Counting up first makes 1 the first session and leaves 0 to mean none. Numbers are not used
  // again, so a new session does not inherit an old one's error.
  return ++core().lastSession;
}

// A handle of what the dispatcher's maker answers for the class name (and
// archive); 0 with the session's error when it throws.
intptr_t makeby(jmethodID maker, intptr_t session, const uint8_t* className, const uint8_t* archive) {
  JNIEnv* e = env();
  // Without a machine or a class name the answer is 0 with no error recorded. The archive may be
  // null, and Java then receives null for it.
  if (!e || !className) return 0;
  jstring c = jtext(e, className), a = jtext(e, archive);
  jobject o = e->CallStaticObjectMethod(core().dispatch, maker, c, a);
  const std::string error = exceptionText(e);
  intptr_t handle = 0;
  // Whether an object came back decides the outcome. The handle table takes its own global
  // reference, so the local one is deleted below either way.
  if (o) handle = keep(e, o);
  else seterror(session, kCallFailed, error.empty() ? "the object could not be made" : error);
  if (o) e->DeleteLocalRef(o);
  if (c) e->DeleteLocalRef(c);
  if (a) e->DeleteLocalRef(a);
  return handle;
}

intptr_t newobject(intptr_t session, const uint8_t* className, const uint8_t* archive) {
  // The method id is null until the machine runs. That does no harm, as makeby returns before
  // using it when there is no environment.
  return makeby(core().create, session, className, archive);
}
intptr_t newclass(intptr_t session, const uint8_t* className, const uint8_t* archive) {
  return makeby(core().forClass, session, className, archive);
}

// The object of a handle that must hold a class (null with the session's
// error otherwise): the dispatcher's class methods take nothing else.
jobject classOf(JNIEnv* e, intptr_t session, intptr_t handle) {
  jobject k = objectOf(handle);
  // The null test is needed as well, because IsInstanceOf answers true for a null object whatever
  // the class.
  if (k && e->IsInstanceOf(k, core().classClass)) return k;
  seterror(session, kCallFailed, "no such Java class");
  return nullptr;
}

// The packed arguments; the objects of object arguments are handed to the
// dispatcher for the call that follows on this thread.
jbyteArray packedArgs(JNIEnv* e, lsttype* args) {
  packer out;
  std::vector<jobject> refs;
  packArgs(out, args, refs);
  // For object arguments with handles 5 and 9 the array holds those two objects in that order, and
  // the packed bytes name them as 0 and 1. Without object arguments the extra call into Java is
  // saved.
  if (!refs.empty()) {
    jobjectArray objects = e->NewObjectArray(static_cast<jsize>(refs.size()), core().objectClass, nullptr);
    for (size_t i = 0; i < refs.size(); ++i) e->SetObjectArrayElement(objects, static_cast<jsize>(i), refs[i]);
    e->CallStaticVoidMethod(core().dispatch, core().setRefs, objects);
    e->DeleteLocalRef(objects);
  }
  jbyteArray packed = e->NewByteArray(static_cast<jsize>(out.bytes().size()));
  e->SetByteArrayRegion(packed, 0, static_cast<jsize>(out.bytes().size()),
                        reinterpret_cast<const jbyte*>(out.bytes().data()));
  // The array is a local reference that the caller deletes after the call.
  return packed;
}

// The tag and value of a packed reply: its length (4 bytes) and then
// them, in an array that may be longer. The array is read in place inside
// a critical region, which holds off the collector for every Java thread
// until the value is decoded (other threads run on until they need it);
// when the machine cannot lend the array, only the reply's length of it
// is copied. False when the bytes hold no whole reply.
bool unpackReply(JNIEnv* e, jbyteArray reply, uint8_t& tag, fldval& value) {
  auto n = static_cast<size_t>(e->GetArrayLength(reply));
  std::vector<uint8_t> copy;
  // Until the release below no JNI function may be called and the thread must not wait for another
  // one. Whatever the decoding of a value does has to keep to that.
  auto* bytes = static_cast<uint8_t*>(e->GetPrimitiveArrayCritical(reply, nullptr));
  const bool lent = bytes != nullptr;
  if (!lent) {
    uint8_t head[kReplyLengthBytes] = {};
    if (n >= kReplyLengthBytes) e->GetByteArrayRegion(reply, 0, kReplyLengthBytes, reinterpret_cast<jbyte*>(head));
    unpacker first(head, n >= kReplyLengthBytes ? kReplyLengthBytes : 0);
    const auto length = static_cast<size_t>(first.num<int32_t>());
    // The copy is cut to the length the reply states when that fits: a reply of 6 bytes in an
    // array of 64 copies 6. A senseless length leaves n alone, and the check below refuses the
    // reply.
    if (first.ok() && length <= n) n = length;
    copy.resize(n);
    e->GetByteArrayRegion(reply, 0, static_cast<jsize>(n), reinterpret_cast<jbyte*>(copy.data()));
    bytes = copy.data();
  }
  unpacker in(bytes, n);
  const auto length = static_cast<size_t>(in.num<int32_t>());
  // A negative length turns into a huge unsigned one and fails the upper bound. The lower bound
  // keeps the subtraction below from wrapping round.
  bool ok = in.ok() && length >= kReplyLengthBytes && length <= n;
  if (ok) {
    unpacker body(bytes + kReplyLengthBytes, length - kReplyLengthBytes);
    tag = body.byte();
    ok = body.value(value);
  }
  // The bytes were only read, so JNI_ABORT releases the array without copying anything back. A
  // copied reply has nothing to release.
  if (lent) e->ReleasePrimitiveArrayCritical(reply, bytes, JNI_ABORT);
  return ok;
}

// The status of a packed reply of the dispatcher (null when it threw, with
// error the exception's text), its value into result.
int32_t readReply(JNIEnv* e, intptr_t session, jbyteArray reply, std::string error, fldval* result,
                  int32_t* exception) {
  // Failure is the starting assumption, and only a reply tagged 'R' changes it. Any other tag
  // means that the value is the text of an error, which replaces the text passed in.
  int32_t status = kCallFailed;
  if (reply) {
    fldval value;
    uint8_t tag = 0;
    const bool read = unpackReply(e, reply, tag, value);
    // The reply is used up here, so callers must not touch or delete it afterwards.
    e->DeleteLocalRef(reply);
    if (!read) {
      error = "a reply of the Java bridge could not be read";
    } else if (tag == 'R') {
      status = value.isnull() ? kNoReply : kReplied;
      // A null result is handed over too, with the status kNoReply. On failure the caller's field
      // keeps what it had.
      if (result) *result = std::move(value);
    } else {
      str255 text;
      value.getchar(text, 0);
      CHRconvToEncodedCharacters utf8(1, text.chars(), text.len(), text.cset());
      error.assign(reinterpret_cast<const char*>(utf8.data()), static_cast<size_t>(utf8.length()));
    }
  }
  // This is the one place where failures of the reply path reach the session. The exception flag
  // is only ever raised here, so the method call slots set it to 0 first.
  if (status == kCallFailed) {
    seterror(session, kCallFailed, error);
    if (exception) *exception = 1;
  }
  return status;
}

int32_t construct2(intptr_t session, intptr_t cls, lsttype* args, intptr_t* object) {
  // The handle is cleared before anything can fail, so a caller that ignores the status holds 0
  // and not a leftover number.
  if (object) *object = 0;
  JNIEnv* e = env();
  if (!e) return kNoBridge;
  // The class is checked before the arguments are packed, because packing hands object arguments
  // to the dispatcher for a call that must then follow.
  jobject k = classOf(e, session, cls);
  if (!k) return kCallFailed;
  jbyteArray packed = packedArgs(e, args);
  jobject o = e->CallStaticObjectMethod(core().dispatch, core().construct, k, packed);
  const std::string error = exceptionText(e);
  e->DeleteLocalRef(packed);
  if (!o) {
    seterror(session, kCallFailed, error.empty() ? "the object could not be made" : error);
    return kCallFailed;
  }
  const intptr_t handle = keep(e, o);
  e->DeleteLocalRef(o);
  if (object) *object = handle;
  return kReplied;
}
int32_t construct1(intptr_t session, intptr_t cls, intptr_t* object) { return construct2(session, cls, nullptr, object); }

int32_t objectvalue(intptr_t session, intptr_t object, fldval* value, uint8_t) {
  JNIEnv* e = env();
  if (!e) return kNoBridge;
  jobject o = objectOf(object);
  if (!o) return seterror(session, kCallFailed, "no such Java object"), kCallFailed;
  auto reply = static_cast<jbyteArray>(e->CallStaticObjectMethod(core().dispatch, core().value, o));
  // The exception is fetched and cleared while the arguments are evaluated, so readReply starts
  // with none pending and is free to use JNI.
  return readReply(e, session, reply, exceptionText(e), value, nullptr);
}

// The elements of an array object as handles, one line each in a list of
// one integer column (0 for a null element).
int32_t fromarray(intptr_t session, intptr_t array, lsttype* list) {
  JNIEnv* e = env();
  if (!e) return kNoBridge;
  jobject o = objectOf(array);
  if (!o || !list) return seterror(session, kCallFailed, "no such Java object"), kCallFailed;
  auto items = static_cast<jobjectArray>(e->CallStaticObjectMethod(core().dispatch, core().elements, o));
  const std::string error = exceptionText(e);
  if (!items) return seterror(session, kCallFailed, error.empty() ? "not a Java array" : error), kCallFailed;
  const jsize n = e->GetArrayLength(items);
  qlist q(list);
  finfotype info;
  info.type = kInteger;
  // The list is cleared and given its column after Java has delivered the elements, so an object
  // that is no array leaves the caller's list as it was.
  if (q.clear(listVariable) != 0 || q.addcol(0, info, nullptr) == 0) {
    e->DeleteLocalRef(items);
    return seterror(session, kCallFailed, "the list could not be made"), kCallFailed;
  }
  for (jsize i = 0; i < n; ++i) {
    jobject item = e->GetObjectArrayElement(items, i);
    fldval h;
    // Each element that is not null gets a handle of its own, even when the same object occurs
    // twice, and each has to be disposed of separately.
    h.setlong(item ? static_cast<int32_t>(keep(e, item)) : 0);
    // Deleting inside the loop keeps the number of local references constant, however long the
    // array is.
    if (item) e->DeleteLocalRef(item);
    // Java counts elements from 0 and the list counts lines from 1.
    const int32_t line = q.insline(i + 1, nullptr, 0);
    if (line > 0) q.putcval(line, 1, h);
  }
  e->DeleteLocalRef(items);
  return kReplied;
}

int32_t kindof(intptr_t object) {
  JNIEnv* e = env();
  jobject o = e ? objectOf(object) : nullptr;
  if (!o) return 0;
  const jint k = e->CallStaticIntMethod(core().dispatch, core().kind, o);
  // Only the clearing is wanted here: an exception left pending would spoil the next JNI call on
  // this thread. No session is at hand to record the text in.
  exceptionText(e);
  return k;
}
// These must equal the numbers that the dispatcher's kind method returns. kindof answers 0 for a
// handle without an object, so such a handle is neither primitive nor array.
constexpr jint kKindPrimitive = 1, kKindArray = 2;
uint8_t isprimitive(intptr_t, intptr_t object) { return kindof(object) == kKindPrimitive ? 1 : 0; }
uint8_t isarray(intptr_t, intptr_t object) { return kindof(object) == kKindArray ? 1 : 0; }

// The one call every method call slot makes.
int32_t callmethod(intptr_t session, intptr_t object, const uint8_t* method, lsttype* args, fldval* result,
                   int32_t* exception) {
  if (exception) *exception = 0;
  JNIEnv* e = env();
  // Without a machine the flag stays 0 and nothing is recorded, so the returned code is the only
  // sign.
  if (!e) return kNoBridge;
  jobject target = objectOf(object);
  if (!target || !method) {
    seterror(session, kCallFailed, "no such Java object");
    if (exception) *exception = 1;
    return kCallFailed;
  }
  jbyteArray packed = packedArgs(e, args);
  jstring name = jtext(e, method);
  auto reply = static_cast<jbyteArray>(e->CallStaticObjectMethod(core().dispatch, core().call, target, name, packed));
  // The text is taken before the local references are deleted and handed on by value. readReply
  // uses it when the reply is null.
  std::string error = exceptionText(e);
  e->DeleteLocalRef(name);
  e->DeleteLocalRef(packed);
  return readReply(e, session, reply, error, result, exception);
}

int32_t callstatic(intptr_t session, intptr_t cls, const uint8_t* method, lsttype* args, fldval* result,
                   int32_t* exception, uint8_t) {
  if (exception) *exception = 0;
  JNIEnv* e = env();
  if (!e) return kNoBridge;
  jobject k = classOf(e, session, cls);
  if (!k || !method) {
    // classOf has already recorded its own error when there is no class, so this text is for a
    // missing method name alone.
    if (k) seterror(session, kCallFailed, "no method named");
    if (exception) *exception = 1;
    return kCallFailed;
  }
  jbyteArray packed = packedArgs(e, args);
  jstring name = jtext(e, method);
  auto reply = static_cast<jbyteArray>(e->CallStaticObjectMethod(core().dispatch, core().callStatic, k, name, packed));
  std::string error = exceptionText(e);
  e->DeleteLocalRef(name);
  e->DeleteLocalRef(packed);
  return readReply(e, session, reply, error, result, exception);
}

int32_t call1(intptr_t session, intptr_t object, const uint8_t* method, uint8_t) {
  // With no place for a result or an exception flag, a failure shows in the returned status and in
  // the session's last error.
  return callmethod(session, object, method, nullptr, nullptr, nullptr);
}
int32_t call2(intptr_t session, intptr_t object, const uint8_t* method, fldval* result, int32_t* exception,
              uint8_t) {
  return callmethod(session, object, method, nullptr, result, exception);
}
int32_t call3(intptr_t session, intptr_t object, const uint8_t* method, lsttype* args, uint8_t) {
  return callmethod(session, object, method, args, nullptr, nullptr);
}
int32_t call4(intptr_t session, intptr_t object, const uint8_t* method, lsttype* args, fldval* result,
              int32_t* exception, uint8_t) {
  return callmethod(session, object, method, args, result, exception);
}

// A call whose result stays in Java: the result's handle (0 for null) into
// result, on an object, or on a class for a static method.
int32_t callkeep(intptr_t session, intptr_t target, const uint8_t* method, lsttype* args, intptr_t* result,
                 int32_t* exception, uint8_t isStatic) {
  if (exception) *exception = 0;
  if (result) *result = 0;
  JNIEnv* e = env();
  if (!e) return kNoBridge;
  jobject on = isStatic ? classOf(e, session, target) : objectOf(target);
  if (!on || !method) {
    seterror(session, kCallFailed, isStatic ? "no such Java class" : "no such Java object");
    if (exception) *exception = 1;
    return kCallFailed;
  }
  jbyteArray packed = packedArgs(e, args);
  jstring name = jtext(e, method);
  // One Java method serves both forms: an instance call passes the object and a null class, a
  // static call the reverse.
  auto reply = static_cast<jobjectArray>(e->CallStaticObjectMethod(
      core().dispatch, core().callKeep, isStatic ? nullptr : on, isStatic ? on : nullptr, name, packed));
  std::string error = exceptionText(e);
  e->DeleteLocalRef(name);
  e->DeleteLocalRef(packed);
  // The reply is a pair: the result first, then an error text that is null when the call went
  // well. A null reply means that the dispatcher itself threw.
  jobject made = reply ? e->GetObjectArrayElement(reply, 0) : nullptr;
  auto why = reply ? static_cast<jstring>(e->GetObjectArrayElement(reply, 1)) : nullptr;
  if (why) {
    if (const char* c = e->GetStringUTFChars(why, nullptr)) {
      error = c;
      e->ReleaseStringUTFChars(why, c);
    }
    e->DeleteLocalRef(why);
  }
  if (reply) e->DeleteLocalRef(reply);
  if (!reply || why || !error.empty()) {
    if (made) e->DeleteLocalRef(made);
    seterror(session, kCallFailed, error.empty() ? "the call failed" : error);
    if (exception) *exception = 1;
    return kCallFailed;
  }
  // A method that returned null, or nothing, makes no handle. The result stays at the 0 set above
  // and the status tells this apart from a failure.
  if (!made) return kNoReply;
  const intptr_t handle = keep(e, made);
  e->DeleteLocalRef(made);
  if (result) *result = handle;
  return kReplied;
}

// Serves both the object and the class slot, since classes live in the same table. Null, zero and
// negative handles are ignored, and a place already free gives nothing to delete.
void disposeobject(intptr_t, intptr_t* object) {
  if (!object || *object <= 0) return;
  corestate& s = core();
  jobject global = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    // The swap empties the place and takes the reference in one step under the lock, so two
    // threads disposing of the same handle cannot both delete it. The JNI work then happens
    // outside the lock.
    if (static_cast<size_t>(*object) <= s.objects.size()) std::swap(global, s.objects[*object - 1]);
  }
  if (global)
    if (JNIEnv* e = env()) e->DeleteGlobalRef(global);
  *object = 0;
}

// A session owns no more than its error record. Objects made under it are not tied to it in the
// table and stay until their own handles are disposed of.
void disposesession(intptr_t* session) {
  if (!session || !*session) return;
  std::lock_guard<std::mutex> guard(core().lock);
  core().errors.erase(*session);
  *session = 0;
}

int32_t lasterror(intptr_t session) {
  std::lock_guard<std::mutex> guard(core().lock);
  auto it = core().errors.find(session);
  return it == core().errors.end() ? 0 : it->second.code;
}

void settext(fldval* out, const std::string& utf8) {
  if (out) out->setUtf8Chars(reinterpret_cast<const uchar*>(utf8.data()), static_cast<int32_t>(utf8.size()));
}

void lasterrortext(intptr_t session, fldval* out) {
  // The text is copied under the lock and handed out after it, so the host's field code does not
  // run while the lock is held.
  std::string text;
  {
    std::lock_guard<std::mutex> guard(core().lock);
    auto it = core().errors.find(session);
    if (it != core().errors.end()) text = it->second.text;
  }
  settext(out, text);
}

void lastjvmerrortext(intptr_t, fldval* out) {
  std::string text;
  {
    std::lock_guard<std::mutex> guard(core().lock);
    text = core().jvmError;
  }
  settext(out, text);
}

// The set-text slots: stored for the next start (false once it runs).
uint8_t store(std::string corestate::*field, const uint8_t* text, int32_t length) {
  // Sharing the lock with startcore means that a setting arrives either wholly before a start or
  // after it, when vm is set and the call is refused.
  std::lock_guard<std::mutex> guard(core().lock);
  if (core().vm) return 0;
  // Null or a length of 0 or less clears the setting. The length rules, so the text needs no
  // terminating zero.
  core().*field = text && length > 0 ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(length))
                                     : std::string();
  return 1;
}
uint8_t setpackagepath(const uint8_t* t, int32_t n) { return store(&corestate::packagePath, t, n); }
uint8_t setclasspath(const uint8_t* t, int32_t n) { return store(&corestate::classPath, t, n); }
uint8_t setjvmpath(const uint8_t* t, int32_t n) { return store(&corestate::jvmPath, t, n); }
uint8_t setoptions(const uint8_t* t, int32_t n) { return store(&corestate::options, t, n); }

int32_t classname(intptr_t session, intptr_t object, fldval* out) {
  JNIEnv* e = env();
  if (!e) return kNoBridge;
  jobject o = objectOf(object);
  if (!o) return seterror(session, kCallFailed, "no such Java object"), kCallFailed;
  auto name = static_cast<jstring>(e->CallStaticObjectMethod(core().dispatch, core().className, o));
  const std::string error = exceptionText(e);
  if (!name) return seterror(session, kCallFailed, error), kCallFailed;
  std::string text;
  // The characters are borrowed from the machine, so they are copied into a string and released
  // before the reference goes.
  if (const char* c = e->GetStringUTFChars(name, nullptr)) {
    text = c;
    e->ReleaseStringUTFChars(name, c);
  }
  e->DeleteLocalRef(name);
  settext(out, text);
  return kReplied;
}

// Asking for the environment attaches the calling thread if needed, and the pointer is good on
// that thread only. Both are null before the machine has started.
void environment(void** vm, void** e) {
  if (vm) *vm = core().vm;
  if (e) *e = env();
}

}  // namespace

std::string jvmLibrary() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A JAVA_HOME of /opt/jdk leads to /opt/jdk/lib/server/libjvm.so. When that file is absent, the
  // path set at build time is tried, if there is one. Only the file's existence is tested here;
  // loading it is left to startcore.
  if (const char* home = std::getenv("JAVA_HOME")) {
    const fs::path p = fs::path(home) / "lib" / "server" / "libjvm.so";
    if (fs::exists(p, ec)) return p.string();
  }
#ifdef ZEMRA_JVM_LIBRARY
  if (fs::exists(ZEMRA_JVM_LIBRARY, ec)) return ZEMRA_JVM_LIBRARY;
#endif
  return "";
}

bool install(slotarray t) {
  // Checked once, when the table is filled: without a library none of these slots is set. The
  // bridge's flag and text helpers treat an empty slot as false, so isJCoreLoaded then answers
  // false and no start is tried.
  if (jvmLibrary().empty()) return false;
  fill(t, kJpiIsJCoreLoaded, &isloaded);
  fill(t, kJpiCreateJavaSession, &newsession);
  fill(t, kJpiCreateJavaObject, &newobject);
  fill(t, kJpiCreateJavaClass, &newclass);
  fill(t, kJpiConstructJavaObject1, &construct1);
  fill(t, kJpiConstructJavaObject2, &construct2);
  fill(t, kJpiGetObjectValue, &objectvalue);
  fill(t, kJpiDisposeJavaClass, &disposeobject);
  fill(t, kJpiCreateObjectsFromArray, &fromarray);
  fill(t, kJpiIsPrimitive, &isprimitive);
  fill(t, kJpiIsArray, &isarray);
  fill(t, kJpiGetClassName, &classname);
  fill(t, kJpiCallStaticJavaMethod, &callstatic);
  fill(t, kJpiCallJavaMethod1, &call1);
  fill(t, kJpiCallJavaMethod2, &call2);
  fill(t, kJpiCallJavaMethod3, &call3);
  fill(t, kJpiCallJavaMethod4, &call4);
  fill(t, kJpiDisposeJavaObject, &disposeobject);
  fill(t, kJpiDisposeJavaSession, &disposesession);
  fill(t, kJpiGetLastError, &lasterror);
  fill(t, kJpiGetLastErrorText, &lasterrortext);
  fill(t, kJpiGetLastJVMErrorText, &lastjvmerrortext);
  fill(t, kJpiIsJVMrunning, &isrunning);
  fill(t, kJpiSetPackagePath, &setpackagepath);
  fill(t, kJpiSetClassPath, &setclasspath);
  fill(t, kJpiSetJVMPath, &setjvmpath);
  fill(t, kJpiStartCoreJVM, &startcore);
  fill(t, kJpiGetJavaEnvironment, &environment);
  fill(t, kJpiSetJVMOptions, &setoptions);
  fill(t, kJpiCallKeep, &callkeep);
  return true;
}

}  // namespace javacore
