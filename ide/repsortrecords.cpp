// The order of a report class's records as its editor keeps it (see
// repsortrecords.h).

#include "ide/repsortrecords.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/data/crbtype.h"
#include "ide/tqfmmenumod.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "windows/wrobjattr.h"
#include "windows/wrrecords.h"

namespace {

// Record types: the first background object, text and text objects (which
// keep their place by position like fields), sections.
constexpr int32_t kFirstBackgroundType = 64, kTypeText = 64, kTypeTextObject = 74, kSectionRecord = 80;
// The offset of a floating object within its line.
constexpr short kColLineOffset = 8;
// The key of a record's place: its line, then its offset within the line.
constexpr int64_t kLineShift = 65536;
constexpr int32_t kThousandths = 1000, kPointsPerInch = 72;

struct record {
  short number = 0;
  int32_t type = 0, kind = 0, line = 0, offset = 0, x = 0;
  int32_t newline = 0;
  bool section() const { return type == kSectionRecord && kind > 0; }
  bool kindsection() const { return section() && kind != repsortrecords::kPositionKind; }
  // Background objects other than text keep their order, before the rest.
  bool byplace() const { return type < kFirstBackgroundType || type == kTypeText || type == kTypeTextObject; }
  int64_t key() const { return static_cast<int64_t>(newline) * kLineShift + offset; }
};

record readrecord(appfmt& fmt, short n) {
  record r;
  r.number = n;
  crbtype* c = wrrec::recordof(fmt, n, 0);
  if (c == nullptr) return r;
  r.type = static_cast<int32_t>(c->getlong(convrec::kObjType));
  r.kind = r.type == kSectionRecord ? wrrec::getsectype(c) : 0;
  r.line = static_cast<int32_t>(c->getlong(convrec::kObjTop));
  r.offset = static_cast<int32_t>(c->getlong(kColLineOffset));
  r.x = static_cast<int32_t>((c->getlong(convrec::kObjLeft) * kPointsPerInch + kThousandths / 2) / kThousandths);
  r.newline = r.line;
  return r;
}

// Deletes every section of a kind seen before it in the list (position
// sections may be many); true when one went.
bool deleteduplicates(appfmt& fmt) {
  bool changed = false;
  std::vector<bool> seen(repsortrecords::kLastKind + 1, false);
  for (short n = 1; n <= fmt.getownfldcnt();) {
    const record r = readrecord(fmt, n);
    if (!r.kindsection() || r.kind > repsortrecords::kLastKind) {
      ++n;
      continue;
    }
    if (!seen[static_cast<size_t>(r.kind)]) {
      seen[static_cast<size_t>(r.kind)] = true;
      ++n;
      continue;
    }
    fmt.deletefld(n);
    changed = true;
  }
  return changed;
}

// A run of records between two sections: background objects first in
// their order, the rest by line, offset and left edge.
void appendrun(std::vector<record>& run, std::vector<record>& out) {
  std::stable_partition(run.begin(), run.end(), [](const record& r) { return !r.byplace(); });
  const auto placed = std::find_if(run.begin(), run.end(), [](const record& r) { return r.byplace(); });
  std::stable_sort(placed, run.end(), [](const record& a, const record& b) {
    return a.key() != b.key() ? a.key() < b.key() : a.x < b.x;
  });
  out.insert(out.end(), run.begin(), run.end());
  run.clear();
}

// The records of a body in order: its records above its first position
// section, then each position section followed by its own.
void appendbody(std::vector<record> body, std::vector<record>& out) {
  std::stable_sort(body.begin(), body.end(), [](const record& a, const record& b) {
    if (a.newline != b.newline) return a.newline < b.newline;
    return a.section() && !b.section();
  });
  std::vector<record> run;
  for (const record& r : body) {
    if (r.section()) {
      appendrun(run, out);
      out.push_back(r);
    } else {
      run.push_back(r);
    }
  }
  appendrun(run, out);
}

// The order the records take, with their new lines.
std::vector<record> ordered(std::vector<record> all) {
  std::vector<const record*> sections;
  int32_t last = 0;
  for (const record& r : all) {
    if (r.kindsection() && r.kind <= repsortrecords::kLastKind) sections.push_back(&r);
    last = std::max(last, r.line);
  }
  std::vector<record> out;
  if (sections.empty()) {
    appendbody(all, out);
    return out;
  }
  std::sort(sections.begin(), sections.end(), [](const record* a, const record* b) { return a->line < b->line; });
  // Each section's body: from its line to the line before the next one's.
  std::map<int32_t, std::pair<int32_t, int32_t>> extent;  // kind -> first, last line
  for (size_t k = 0; k < sections.size(); ++k) {
    const int32_t end = k + 1 < sections.size() ? sections[k + 1]->line - 1 : last;
    extent[sections[k]->kind] = {sections[k]->line, std::max(end, sections[k]->line)};
  }
  std::map<int32_t, std::vector<record>> bodies;
  std::vector<record> above;
  record heads[repsortrecords::kLastKind + 1];
  for (const record& r : all) {
    if (r.kindsection() && extent.count(r.kind) && extent[r.kind].first == r.line) {
      heads[r.kind] = r;
      continue;
    }
    // The body whose lines hold the record, else the records above the
    // first section.
    const record* owner = nullptr;
    for (const record* s : sections)
      if (s->line <= r.line) owner = s;
    if (owner == nullptr)
      above.push_back(r);
    else
      bodies[owner->kind].push_back(r);
  }
  appendbody(above, out);
  // In kind order, each section on the next free line with its body.
  int32_t next = sections.front()->line;
  for (const auto& [kind, lines] : extent) {
    const int32_t shift = next - lines.first;
    record head = heads[kind];
    head.newline = next;
    out.push_back(head);
    std::vector<record> body = bodies[kind];
    for (record& r : body) r.newline = r.line + shift;
    appendbody(body, out);
    next += lines.second - lines.first + 1;
  }
  return out;
}

}  // namespace

namespace repsortrecords {

bool gRepModSortFmtFields(appfmt& fmt, const fmtref& cls) {
  bool changed = deleteduplicates(fmt);
  const short count = fmt.getownfldcnt();
  std::vector<record> all;
  for (short n = 1; n <= count; ++n) all.push_back(readrecord(fmt, n));
  const std::vector<record> order = ordered(all);
  // The list permuted to that order: where each record now is.
  std::vector<short> at(static_cast<size_t>(count) + 1), holds(static_cast<size_t>(count) + 1);
  for (short n = 1; n <= count; ++n) at[static_cast<size_t>(n)] = holds[static_cast<size_t>(n)] = n;
  for (short place = 1; place <= count; ++place) {
    const record& r = order[static_cast<size_t>(place - 1)];
    const short from = at[static_cast<size_t>(r.number)];
    if (from != place) {
      wrobjattr::swapfields(fmt, cls, place, from);
      const short other = holds[static_cast<size_t>(place)];
      std::swap(holds[static_cast<size_t>(place)], holds[static_cast<size_t>(from)]);
      at[static_cast<size_t>(r.number)] = place;
      at[static_cast<size_t>(other)] = from;
      changed = true;
    }
    if (r.newline != r.line) {
      if (crbtype* c = wrrec::recordof(fmt, place, 1)) c->setlong(convrec::kObjTop, r.newline);
      changed = true;
    }
  }
  if (!changed) return false;
  fmt.setalt(kFmtColFields);
  tqfMmenumod::objectChanged(cls, 0, -1);
  return true;
}

}  // namespace repsortrecords
