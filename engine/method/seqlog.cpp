// The method line log: the log switches, choosing a free SEQLOG<n>.TXT on the
// first record and writing fixed-size records (a ring or a growing file).

#include "engine/method/seqlog.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/qfile.h"

uchar seqlog = 0;
std::atomic<int32_t> gSeqlogLines{0};
uchar gSeqlogIDEtasks = 0;

namespace {

// File type and creator of the log (not kept on this platform).
constexpr int32_t kTypeText = 0x54455854;     // 'TEXT'
constexpr int32_t kCreatorAny = 0x3F3F3F3F;   // '????'

// The end-of-line characters of the text output device. Text files of
// this platform end their lines with a line feed.
constexpr char kEol[] = "\n";
// The most records a file of 32-bit positions holds.
constexpr int32_t kMaxRecords = INT32_MAX / kSeqlogRecord;

struct logstate {
  std::mutex lock;
  std::string path;    // full path of the chosen file
  bool started = false;
  bool failed = false;
  // The next record. Kept 32-bit: a log that does not wrap soon passes the
  // 32,767 records a 16-bit number holds.
  int32_t index = 0;
  int32_t sequence = 0;
  std::string eol;
  seqlogmessageproc message = nullptr;
};

logstate& state() {
  static logstate* s = new logstate;
  return *s;
}

void show(logstate& s, const std::string& text) {
  if (s.message)
    s.message(text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Chooses the file on the first record of the run; false when the log
// must stay silent.
bool choosefile(logstate& s) {
  s.eol = kEol;
  for (int32_t n = 0;; n++) {
    if (n == kSeqlogNeverUsed) return false;
    std::string path;
    if (!qfile::makeProgramPath({}, seqlogname(n), path)) return false;
    qfile probe;
    if (probe.openpath(path, 1) == 0) {
      probe.close();
      continue;  // in use
    }
    qfile f;
    if (f.createpath(path, 0, kTypeText, kCreatorAny) != 0) continue;
    f.close();
    s.path = path;
    show(s, "Your log file for this session is: //" + seqlogname(n));
    return true;
  }
}

}  // namespace

std::string seqlogname(int32_t n) { return "SEQLOG" + std::to_string(n) + ".TXT"; }

void storeseqtext(const strxxx& text) {
  logstate& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.failed) return;
  if (!s.started) {
    s.started = true;
    if (!choosefile(s)) {
      s.failed = true;
      return;
    }
  }
  qfile f;
  if (f.openpath(s.path, 0) != 0) {
    show(s, "Can not open log file");
    s.failed = true;
    return;
  }
  const int32_t pos = s.index * kSeqlogRecord;
  s.index++;
  char area[kSeqlogRecord];
  std::memset(area, ' ', sizeof area);
  char number[16];
  const int digits = std::snprintf(number, sizeof number, "%d", static_cast<int>(s.sequence));
  s.sequence++;
  std::memcpy(area, number, static_cast<size_t>(digits));
  const int32_t e = static_cast<int32_t>(s.eol.size());
  const int32_t room = kSeqlogRecord - e - kSeqlogNumberWidth;
  const int32_t n = text.len() < room ? text.len() : room;
  std::memcpy(area + kSeqlogNumberWidth, text.chars(), static_cast<size_t>(n));
  f.write(area, pos, kSeqlogRecord - e);
  f.write(s.eol.data(), pos + kSeqlogRecord - e, e);
  f.close();
  if ((gSeqlogLines != 0 && s.index > gSeqlogLines) || s.index >= kMaxRecords) s.index = 0;
}

bool seqlogsys(int32_t code) {
  switch (code) {
    case kSeqlogOnRing:
      seqlog = 1;
      gSeqlogLines = kSeqlogRingLines;
      return true;
    case kSeqlogOff:
      seqlog = 0;
      return true;
    case kSeqlogOnGrow:
      seqlog = 1;
      gSeqlogLines = 0;
      return true;
    case kSeqlogIDEOn:
      gSeqlogIDEtasks = 1;
      return true;
    case kSeqlogIDEOff:
      gSeqlogIDEtasks = 0;
      return true;
    default:
      return false;
  }
}

bool seqlogwanted(bool ideTask) { return seqlog != 0 && (gSeqlogIDEtasks != 0 || !ideTask); }

void setseqlogmessageproc(seqlogmessageproc proc) {
  logstate& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.message = proc;
}

void seqlogrestart() {
  logstate& s = state();
  std::lock_guard<std::mutex> g(s.lock);
  s.path.clear();
  s.started = false;
  s.failed = false;
  s.index = 0;
  s.sequence = 0;
}
