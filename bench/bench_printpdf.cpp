// A 1,000-page report of boxes and text lines printed to a PDF file
// through the print engine's printer device, beside Cairo and Pango
// writing the same pages straight into a PDF surface; and the time until
// the first page of such a report shows in the screen device's window.

#include <SDL2/SDL.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/benchpair.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/value/fldval.h"
#include "engine/stacks.h"
#include "platform/hwnd.h"
#include "platform/tests/tempdir.h"
#include "platform/wndevents.h"
#include "print/pagesetup.h"
#include "print/pridevices.h"
#include "print/pridoc.h"
#include "print/prijob.h"
#include "print/prioutput.h"

namespace {

constexpr int kPages = 1000, kLines = 10, kRounds = 3;
constexpr int32_t kInch = kPriUnitsPerInch;
constexpr int32_t kLine = kInch / 4;
constexpr int kFontSize = 10;

class quietOwner final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct*, uint32_t, uintptr_t, void*) override { return 0; }
};

std::string lineText(int page, int line) {
  return "Invoice " + std::to_string(page * 100 + line) + "   Customer " + std::to_string(line) + "   1,204.50";
}

// One page of the report: a filled band, a frame and the text lines.
bool addPage(PRIjobStruct* job, int page) {
  if (PRIstartPage(job) != 0) return false;
  const qpripage at{1, static_cast<int16_t>(page)};
  PRIobjectStruct band;
  band.kind = kPriRect;
  band.fillpattern = 0;
  band.fillfore = 0xD0D0D0;
  band.border.penpattern = 15;
  band.pos = qpripos(kPosPrintable, at, qprirect(0, 0, 6 * kInch, kLine));
  if (PRIaddObject(job, &band) != 0) return false;
  PRIobjectStruct frame;
  frame.kind = kPriRect;
  frame.fillpattern = 15;
  frame.border.penpattern = 0;
  frame.border.penwidth = 1;
  frame.pos = qpripos(kPosPrintable, at, qprirect(0, kLine, 6 * kInch, (kLines + 2) * kLine));
  if (PRIaddObject(job, &frame) != 0) return false;
  for (int l = 0; l < kLines; ++l) {
    const std::string s = lineText(page, l);
    fldval v;
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
    PRIobjectStruct o;
    o.kind = kPriText;
    o.value = &v;
    o.spec.font.size = kFontSize;
    o.pos = qpripos(kPosPrintable, at, qprirect(kInch / 10, (l + 1) * kLine + kLine / 4, 6 * kInch, (l + 2) * kLine));
    if (PRIaddObject(job, &o) != 0) return false;
  }
  return true;
}

PRIjobStruct* startJob(PRIdestParmStruct& dest, quietOwner& owner) {
  PRIparmStruct parms;
  parms.dest = &dest;
  parms.owner = &owner;
  return PRIstartJob(&parms) == 0 ? parms.job : nullptr;
}

// The engine: the report to the printer device, whose setup writes PDF.
bool engineReport(const std::string& path) {
  PRIpageSetup setup;
  setup.output = kOutPdf;
  setup.outputfile.set(path.c_str(), kCsetNative);
  PRIdestParmStruct dest;
  PRIinitDestinationParms(&dest);
  dest.mDevice = kDevPrinter;
  dest.mPageSetup = &setup;
  quietOwner owner;
  PRIjobStruct* job = startJob(dest, owner);
  if (job == nullptr) return false;
  for (int p = 1; p <= kPages; ++p)
    if (!addPage(job, p)) return PRIkillJob(job), false;
  return PRIendJob(job) == 0;
}

// The peer: the same pages straight into Cairo's PDF surface, the text
// laid out by Pango, the printable area 1 cm in, each page with its
// outline entry.
bool cairoReport(const std::string& path) {
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), 612, 792);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans 10");
  pango_layout_set_font_description(layout, desc);
  const double pt = 72.0 / kInch, margin = 10000 * pt, line = kLine * pt;
  for (int p = 1; p <= kPages; ++p) {
    cairo_set_source_rgb(cr, 0xD0 / 255.0, 0xD0 / 255.0, 0xD0 / 255.0);
    cairo_rectangle(cr, margin, margin, 6 * 72, line);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, margin + 0.5, margin + line + 0.5, 6 * 72 - 1, (kLines + 1) * line - 1);
    cairo_stroke(cr);
    for (int l = 0; l < kLines; ++l) {
      const std::string text = lineText(p, l);
      pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
      cairo_move_to(cr, margin + 7.2, margin + (l + 1) * line + line / 4);
      pango_cairo_show_layout(cr, layout);
    }
    cairo_show_page(cr);
    // The page's outline entry, as the engine's documents have.
    const std::string n = std::to_string(p);
    cairo_pdf_surface_add_outline(s, CAIRO_PDF_OUTLINE_ROOT, ("Page " + n).c_str(), ("page=" + n).c_str(),
                                  static_cast<cairo_pdf_outline_flags_t>(0));
  }
  pango_font_description_free(desc);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_finish(s);
  const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

void startup() {
  static const bool started = [] {
    csetclass::initialise();
    gxmachine().Start();
    stacksStart();
    WND_init();
    PRIopen();
    return true;
  }();
  (void)started;
}

void BM_ThousandPagesToPdf(benchmark::State& state) {
  startup();
  const std::string dir = maketempdir("benchpdf");
  const std::string ours = dir + "/engine.pdf", peer = dir + "/cairo.pdf";
  benchpair::alternate(state, kRounds, [&] { return engineReport(ours); }, [&] { return cairoReport(peer); });
  std::error_code ec;
  state.counters["engine_kb"] = static_cast<double>(std::filesystem::file_size(ours, ec)) / 1024;
  state.counters["cairo_kb"] = static_cast<double>(std::filesystem::file_size(peer, ec)) / 1024;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_ThousandPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// From the job's start until its first page is painted in the continuous
// view's window; the other 999 pages follow untimed.
void BM_ScreenFirstPageShown(benchmark::State& state) {
  startup();
  double first = 0;
  int runs = 0;
  for (auto _ : state) {
    PRIdestParmStruct dest;
    PRIinitDestinationParms(&dest);
    dest.mDevice = kDevScreen;
    dest.mWindowRect[0] = 0, dest.mWindowRect[1] = 0, dest.mWindowRect[2] = 599, dest.mWindowRect[3] = 799;
    quietOwner owner;
    const auto start = std::chrono::steady_clock::now();
    PRIjobStruct* job = startJob(dest, owner);
    // Page 1 goes to the screen as page 2 starts, as a report's pages do.
    if (job == nullptr || !addPage(job, 1) || !addPage(job, 2) || PRIejectPage(job, 1) != 0) {
      state.SkipWithError("the job did not start");
      return;
    }
    wndevents::updateWindows();
    auto* shown = dynamic_cast<PRIoutputScreen*>(job->device);
    if (shown == nullptr || shown->pageCount() != 1 || shown->window() == nullptr) {
      state.SkipWithError("the first page is not on the screen");
      return;
    }
    first += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++runs;
    state.PauseTiming();
    bool ok = true;
    for (int p = 3; p <= kPages && ok; ++p) ok = addPage(job, p) && PRIejectPage(job, p - 1) == 0;
    ok = PRIendJob(job) == 0 && ok;
    auto* screen = dynamic_cast<PRIoutputScreen*>(job->device);
    if (!ok || screen == nullptr || screen->pageCount() != kPages) {
      state.SkipWithError("the report did not reach the screen");
      return;
    }
    screen->close();
    delete screen;
    state.ResumeTiming();
  }
  state.counters["first_page_ms"] = runs > 0 ? first / runs : 0;
}
BENCHMARK(BM_ScreenFirstPageShown)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
