// Asks of the fuzz build's compiler plug-in (checkcompares.cpp) what its
// rewriting must keep: every undefined-behaviour check still stops the run
// on the value that breaks it and lets the one beside it through, and the
// comparison tracing still reports the program's own compares of four- and
// eight-byte values and those of the checks against fixed bounds, but none
// of an address check nor of one- or two-byte values, which decide as they
// did. Built with the fuzz build's flags and run after it is built: a
// failure fails the build. Linked without the fuzzer, it counts the traced
// compares itself.

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The traced compares since the last reset, and the operands of the last.
volatile int gTraced = 0;
volatile uint64_t gLeft = 0, gRight = 0;

}  // namespace

// The hooks the coverage instrumentation calls, which the fuzzer defines in
// a fuzz program.
extern "C" {
#define PROBE_CMP(name, type)          \
  void name(type a, type b) {          \
    gTraced = gTraced + 1;             \
    gLeft = static_cast<uint64_t>(a);  \
    gRight = static_cast<uint64_t>(b); \
  }
PROBE_CMP(__sanitizer_cov_trace_cmp1, uint8_t)
PROBE_CMP(__sanitizer_cov_trace_cmp2, uint16_t)
PROBE_CMP(__sanitizer_cov_trace_cmp4, uint32_t)
PROBE_CMP(__sanitizer_cov_trace_cmp8, uint64_t)
PROBE_CMP(__sanitizer_cov_trace_const_cmp1, uint8_t)
PROBE_CMP(__sanitizer_cov_trace_const_cmp2, uint16_t)
PROBE_CMP(__sanitizer_cov_trace_const_cmp4, uint32_t)
PROBE_CMP(__sanitizer_cov_trace_const_cmp8, uint64_t)
#undef PROBE_CMP
void __sanitizer_cov_trace_switch(uint64_t, uint64_t*) { gTraced = gTraced + 1; }
void __sanitizer_cov_trace_pc_indir(uintptr_t) {}
void __sanitizer_cov_8bit_counters_init(char*, char*) {}
void __sanitizer_cov_pcs_init(const uintptr_t*, const uintptr_t*) {}
}

namespace {

// Each function holds one kind of check; volatile operands keep the
// compiler from deciding the checks itself.
struct base {
  virtual ~base() = default;
  int tag = 1;
};
struct kinda : base {
  int a = 2;
};
struct kindb : base {
  int b = 3;
};

__attribute__((noinline)) int shift(int x, int by) { return x << by; }
__attribute__((noinline)) int element(int i) {
  static int a[4] = {1, 2, 3, 4};
  return a[i];
}
__attribute__((noinline)) char* advance(char* p, long n) { return p + n; }
__attribute__((noinline)) int divide(int a, int b) { return a / b; }
__attribute__((noinline)) int loadint(const char* p) { return *reinterpret_cast<const int*>(p); }
__attribute__((noinline)) int asa(base* b) { return static_cast<kinda*>(b)->a; }
__attribute__((noinline)) bool loadbool(const bool* b) { return *b; }
// Only checks: an address computed from an index, and its alignment.
__attribute__((noinline)) int indexed(const int* p, long i) { return p[i]; }
// The program's own compare.
__attribute__((noinline)) int smaller(long a, long b) { return a < b ? 7 : 9; }
// The program's compares of one- and two-byte values, each of the six
// orders (bit 0 <, 1 <=, 2 ==, 3 !=, 4 >=, 5 >), signed and unsigned.
template <class T>
__attribute__((noinline)) int orders(T a, T b) {
  return (a < b) | (a <= b) << 1 | (a == b) << 2 | (a != b) << 3 | (a >= b) << 4 | (a > b) << 5;
}
// The same worked out on four-byte values, which keep their compares.
__attribute__((noinline)) int wideorders(int a, int b) {
  return (a < b) | (a <= b) << 1 | (a == b) << 2 | (a != b) << 3 | (a >= b) << 4 | (a > b) << 5;
}

volatile int gSink;

alignas(8) char gBytes[16];
kinda gA;
kindb gB;
bool gBools[2];

// Runs one case in a child; true when the child was stopped (a check
// reported it), false when it ran through.
template <class Body>
bool stops(Body body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The report of the expected stops is not wanted on the build's output.
    if (std::freopen("/dev/null", "w", stderr) == nullptr) ::_exit(3);
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

int main() {
  int failed = 0;
  auto expect = [&failed](bool ok, const char* what) {
    if (!ok) {
      std::fprintf(stderr, "probe: %s\n", what);
      ++failed;
    }
  };
  volatile long n = 0;
  std::memset(gBytes, 0, sizeof gBytes);
  std::memcpy(&gBools[1], "\x02", 1);  // a bool that holds 2
  gBools[0] = true;

  // Each check stops on the breaking value and not on the one beside it.
  const struct {
    const char* what;
    bool (*run)();
    bool stop;
  } cases[] = {
      {"a shift by 31 runs", [] { return stops([] { gSink = shift(1, 31 + static_cast<int>(gBytes[0])); }); }, false},
      {"a shift by 32 stops", [] { return stops([] { gSink = shift(1, 32 + static_cast<int>(gBytes[0])); }); }, true},
      {"a shift by -1 stops", [] { return stops([] { gSink = shift(1, -1 + static_cast<int>(gBytes[0])); }); }, true},
      {"element 3 runs", [] { return stops([] { gSink = element(3 + gBytes[0]); }); }, false},
      {"element 4 stops", [] { return stops([] { gSink = element(4 + gBytes[0]); }); }, true},
      {"element -1 stops", [] { return stops([] { gSink = element(-1 + gBytes[0]); }); }, true},
      {"an address up to the last byte runs",
       [] {
         return stops([] { gSink = advance(reinterpret_cast<char*>(UINTPTR_MAX - 15), 15 + gBytes[0]) != nullptr; });
       },
       false},
      {"an address that wraps stops",
       [] {
         return stops([] { gSink = advance(reinterpret_cast<char*>(UINTPTR_MAX - 15), 16 + gBytes[0]) != nullptr; });
       },
       true},
      {"a division by 1 runs", [] { return stops([] { gSink = divide(INT_MIN, 1 + gBytes[0]); }); }, false},
      {"a division by 0 stops", [] { return stops([] { gSink = divide(5, 0 + gBytes[0]); }); }, true},
      {"INT_MIN / -1 stops", [] { return stops([] { gSink = divide(INT_MIN, -1 + gBytes[0]); }); }, true},
      {"an aligned load runs", [] { return stops([] { gSink = loadint(gBytes + 4 + gBytes[0]); }); }, false},
      {"a misaligned load stops", [] { return stops([] { gSink = loadint(gBytes + 1 + gBytes[0]); }); }, true},
      {"a cast to the object's type runs", [] { return stops([] { gSink = asa(&gA + gBytes[0]); }); }, false},
      {"a cast to another type stops", [] { return stops([] { gSink = asa(&gB + gBytes[0]); }); }, true},
      {"a true bool loads", [] { return stops([] { gSink = loadbool(&gBools[0] + gBytes[0]); }); }, false},
      {"a bool of 2 stops", [] { return stops([] { gSink = loadbool(&gBools[1] + gBytes[0]); }); }, true},
  };
  for (const auto& c : cases) expect(c.run() == c.stop, c.what);

  // The checks' compares are not traced; the program's are, with their
  // operands.
  // Called through pointers the compiler cannot see through: it would
  // otherwise take the functions to leave the counts alone (the tracing is
  // added after it decided so).
  static const int values[4] = {10, 20, 30, 40};
  int (*volatile checksonly)(const int*, long) = indexed;
  int (*volatile owncompare)(long, long) = smaller;
  gTraced = 0;
  gSink = checksonly(values, 2 + n);
  const int bychecks = gTraced;
  expect(bychecks == 0, "a function with only checks traced a compare");
  // A check of a value against a fixed bound (an index against its
  // array's length) stays traced: the fuzzer may try the bound.
  int (*volatile boundcheck)(int) = element;
  gTraced = 0;
  gSink = boundcheck(2 + static_cast<int>(n));
  const int bybound = gTraced;
  expect(bybound >= 1, "the check of an index against its array's length was not traced");
  gTraced = 0;
  gSink = owncompare(11 + n, 12 + n);
  // Taken before they are compared: the compares below are traced too.
  const int byprogram = gTraced;
  const uint64_t l = gLeft, r = gRight;
  expect(byprogram >= 1 && ((l == 11 && r == 12) || (l == 12 && r == 11)),
         "the program's compare was not traced with its operands");

  // Compares of one- and two-byte values are not traced (the fuzzer keeps
  // nothing of them but the value profile), and decide as before: each
  // order of the values at the ends of each type and beside them.
  int (*volatile s8)(int8_t, int8_t) = orders<int8_t>;
  int (*volatile u8)(uint8_t, uint8_t) = orders<uint8_t>;
  int (*volatile s16)(int16_t, int16_t) = orders<int16_t>;
  int (*volatile u16)(uint16_t, uint16_t) = orders<uint16_t>;
  int (*volatile wide)(int, int) = wideorders;
  static const int ends[] = {INT16_MIN, INT16_MIN + 1, -129, -128, -127, -2,  -1,  0,         1,     2,
                             126,       127,           128,  254,  255,  256, INT16_MAX - 1, INT16_MAX, 65534, 65535};
  int narrowtraced = 0, wrong = 0;
  for (const int a : ends)
    for (const int b : ends) {
      gTraced = 0;
      const int got[] = {s8(static_cast<int8_t>(a), static_cast<int8_t>(b)),
                         u8(static_cast<uint8_t>(a), static_cast<uint8_t>(b)),
                         s16(static_cast<int16_t>(a), static_cast<int16_t>(b)),
                         u16(static_cast<uint16_t>(a), static_cast<uint16_t>(b))};
      narrowtraced += gTraced;
      const int want[] = {wide(static_cast<int8_t>(a), static_cast<int8_t>(b)),
                          wide(static_cast<uint8_t>(a), static_cast<uint8_t>(b)),
                          wide(static_cast<int16_t>(a), static_cast<int16_t>(b)),
                          wide(static_cast<uint16_t>(a), static_cast<uint16_t>(b))};
      for (int k = 0; k < 4; ++k) wrong += got[k] != want[k];
    }
  expect(narrowtraced == 0, "a compare of one- or two-byte values was traced");
  expect(wrong == 0, "a compare of one- or two-byte values decided otherwise than on four bytes");
  gTraced = 0;
  gSink = wide(1 + static_cast<int>(n), 2);
  expect(gTraced >= 1, "a compare of four-byte values was not traced");

  if (failed) return 1;
  std::printf("probe: the checks stop as they did; the address checks' compares and those of one- and two-byte values "
              "are not traced, and decide as before\n");
  return 0;
}
