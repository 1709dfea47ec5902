// Rendering method lines as text: every line of a library of 1,000 classes
// turned into the text the method editor shows, with and without its colour
// list, beside handing over the same lines' stored bytes.
//
// The library: 1,000 code classes in memory, each with the same three class
// variables and the same 12 methods of 20 lines (240 lines a class, 240,000
// in all), built once from text by the script builder: comments, in-line
// comments, conditions, calculations, a loop over a range, a switch, a while
// loop, a call with parameters and a result, a message in braces, options
// and a return. One iteration is one class (classes in turn): its 12 method
// records read from the class (getseqnrec1) with their local variables made
// known, then per line (walking each record's block line by line):
//   TextAndColours  getsqstr into a text value and a colour list.
//   Text            getsqstr into a text value alone.
//   StoredBytes     the peer: the line's stored bytes appended to a buffer,
//                   what a reader that shows no text would hand over.
// Like with like: the same classes and lines in the same order, the same
// record reads and variable set-up on every side; only the per-line work
// differs, so the gap is the cost of making the text (and its colours).
// Items are lines.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/benchengine.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"

namespace {

constexpr int kClasses = 1000;
constexpr short kMethods = 12;
constexpr int kLines = 20;
constexpr int32_t kFirstClass = 100;

// Method i's text: 20 lines, constants varying with i.
std::string methodtext(int i) {
  const std::string n = std::to_string(i + 1);
  return "# works out the totals, part " + n +
         "\r"
         "if pn>" + n + "     ;; only above the part number\r"
         "set lt to pn*" + n + "+cv_count\r"
         "else if cv_total=0\r"
         "set lt to cv_total-" + n + "\r"
         "else\r"
         "set cv_text to concat('part ',lt)\r"
         "end if\r"
         "for li from 1 to pn step " + n + "\r"
         "set cv_count to cv_count+li*" + n + "\r"
         "end for\r"
         "switch lt\r"
         "case 1,2\r"
         "set cv_total to cv_total+lt     ;; small ones\r"
         "default\r"
         "end switch\r"
         "while lt>" + n + "\r"
         "set lt to lt-1\r"
         "end while\r"
         "return lt+cv_total";
}

struct library {
  std::unique_ptr<benchengine::engine> e;
  std::vector<fmtref> classes;
  bool ok = false;
  const char* failed = "the engine could not start";
};

library& made() {
  static library l = [] {
    library out;
    out.e = std::make_unique<benchengine::engine>(
        std::initializer_list<std::pair<const char*, ffttype>>{{"cv_count", kNumber}, {"cv_total", kNumber}, {"cv_text", kCharacter}});
    if (!out.e->ready) return out;
    // The methods, built in the engine's class.
    out.failed = "a method could not be built";
    for (short m = 0; m < kMethods; ++m)
      if (!benchengine::storemethod(out.e->ref, m, methodtext(m), {{"pn", 1}, {"lt", 0}, {"li", 0}})) return out;
    out.failed = "a method could not be read back";
    std::vector<instfmt::storedmethod> methods;
    instfmt proto(out.e->ref);
    for (short m = 0; m < kMethods; ++m) {
      seqnrec1 rec;
      if (!proto.getseqnrec1(0, m, rec) || rec.getccnt() != kLines) return out;
      instfmt::storedmethod s;
      s.name.set(("$part" + std::to_string(m)).c_str(), kCsetNative);
      s.lines.assign(rec.bytes(), rec.bytes() + rec.getsize());
      short err = 0;
      s.locals = std::make_shared<rdeftype>(rec.locvars, err);
      if (err) return out;
      methods.push_back(std::move(s));
    }
    out.failed = "the classes could not be made";
    rdeftype* cvars = proto.getvardef(121);
    if (!cvars) return out;
    for (int c = 0; c < kClasses; ++c) {
      const int32_t number = kFirstClass + c;
      if (instfmt::newclass(&out.e->lib, number, kClassTypeCode,
                            str255(("cPart" + std::to_string(c)).c_str(), kCsetNative)) != 0)
        return out;
      const fmtref ref{&out.e->lib, number};
      instfmt view(ref);
      view.setgroup(0, methods, {});
      if (view.setvardef(121, cvars) != 0) return out;
      out.classes.push_back(ref);
    }
    // The lines must come back as they were written, names and all.
    out.failed = "a line does not render as it was written";
    {
      instfmt first(out.classes[0]);
      seqnrec1 rec;
      first.getseqnrec1(0, 3, rec);
      tqcSeqn context;
      locptype loc;
      loc.app = &out.e->lib;
      loc.seqn = &context;
      loc.cls = out.classes[0].cls + locptype::kClassBase;
      if (rdeftype* locals = vtGetffmt(loc, 127, 1)) locals->dup(rec.locvars);
      std::string written = methodtext(3) + "\r";
      for (short n = 1; n <= rec.getccnt(); ++n) {
        sqctype line;
        rec.getsqc(n, line);
        fldval text;
        line.getsqstr(out.classes[0], loc, text, nullptr, 0);
        str255 t;
        text.getchar(t, 0);
        const size_t end = written.find('\r');
        const bool same = written.compare(0, end, std::string(t.view())) == 0 && end == t.len();
        written.erase(0, end + 1);
        if (!same) {
          vtEndmethod(&context);
          return out;
        }
      }
      vtEndmethod(&context);
    }
    out.ok = true;
    return out;
  }();
  return l;
}

enum class work { colours, text, bytes };

void render(benchmark::State& state, work w) {
  library& l = made();
  if (!l.ok) {
    state.SkipWithError(l.failed);
    return;
  }
  size_t next = 0;
  int64_t lines = 0;
  std::string buffer;
  for (auto _ : state) {
    const fmtref& ref = l.classes[next++ % l.classes.size()];
    instfmt view(ref);
    for (short m = 0; m < kMethods; ++m) {
      seqnrec1 rec;
      view.getseqnrec1(0, m, rec);
      tqcSeqn context;
      locptype loc;
      loc.app = ref.app;
      loc.seqn = &context;
      loc.cls = ref.cls + locptype::kClassBase;
      if (rec.locvars)
        if (rdeftype* locals = vtGetffmt(loc, 127, 1)) locals->dup(rec.locvars);
      buffer.clear();
      // Both sides walk the record's lines the same way.
      const uchar* block = rec.bytes();
      const int32_t size = rec.getsize();
      int32_t off = 0;
      uint16_t command = 0;
      while (sqctype::next(block, size, off, command)) {
        if (w == work::bytes) {
          buffer.append(reinterpret_cast<const char*>(block + off), static_cast<size_t>(sqctype::length(block + off)));
        } else {
          sqctype line(hptr{rec.block.phan(), off});
          fldval text, colours;
          line.getsqstr(ref, loc, text, w == work::colours ? &colours : nullptr, 0);
          benchmark::DoNotOptimize(text);
        }
        ++lines;
      }
      vtEndmethod(&context);
    }
    benchmark::DoNotOptimize(buffer);
  }
  state.SetItemsProcessed(lines);
}

void BM_LineText_TextAndColours(benchmark::State& s) { render(s, work::colours); }
void BM_LineText_Text(benchmark::State& s) { render(s, work::text); }
void BM_LineText_StoredBytes(benchmark::State& s) { render(s, work::bytes); }

BENCHMARK(BM_LineText_TextAndColours);
BENCHMARK(BM_LineText_Text);
BENCHMARK(BM_LineText_StoredBytes);

}  // namespace
