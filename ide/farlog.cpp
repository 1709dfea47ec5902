// The find and replace log: the list and its sequence numbers, message and
// separator lines, the header block of a run, and reading a line's text
// back without its escapes.

#include "ide/farlog.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "platform/userbreak.h"

lsttype* gFALlogList = nullptr;

namespace {

constexpr int32_t kTitleFind = 2883;
constexpr int32_t kTitleReplace = 2884;
constexpr uchar kEscape = 27;
constexpr uchar kEscapeIcon = 8;
constexpr uchar kEscapePosition = 3;
constexpr int32_t kTextPosition = 24;
constexpr size_t kSeparatorLength = 200;

DMRcolumnDefn sLogDefn[] = {
    {kCharacter, 0, 255, 0}, {kCharacter, 0, 255, 0}, {kCharacter, 0, 255, 0},
    {kBinary, 0, 0x7FFFFFF0, 0}, {kInteger, kLongint, 0, 0}, {fftNone, 0, 0, 0},
};

// The order of the lines added.
int32_t sLogSeqNum = 1;
// The mode of the last header written.
eFARseqsmode sLastTitleMode = kFARfind;

bool replacemode(eFARseqsmode mode) { return mode == kFARreplace || mode == kFARreplaceAll; }

std::string escape(uchar code, int32_t value) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(value));
  return std::string(1, static_cast<char>(kEscape)) + static_cast<char>(code) + hex + "#";
}

std::string textof(const strxxx* s) { return s ? std::string(s->view()) : std::string(); }

void puttext(int32_t line, short col, const std::string& text) {
  str255 s;
  s.set(text.data(), static_cast<short>(std::min<size_t>(text.size(), 255)), kCsetNative);
  fldval v;
  v.setchar(s, 0);
  gFALlogList->putcval(line, col, v);
}

}  // namespace

void FALinitLogList() {
  if (gFALlogList == nullptr) gFALlogList = lsttype::create(sLogDefn);
}

int32_t FALaddLogLine(bool& redrawAll) {
  redrawAll = false;
  FALinitLogList();
  if (gFALlogList == nullptr) return 0;
  int32_t line = 0;
  if (gFALlogList->insline(line) != 0 || line == 0) return 0;
  fldval seq;
  seq.setlong(sLogSeqNum++);
  gFALlogList->putcval(line, kFALcolSeq, seq);
  return line;
}

void FALaddLogList(const strxxx* first, const strxxx* second, int32_t icon) {
  bool redrawAll = false;
  const int32_t line = FALaddLogLine(redrawAll);
  if (line == 0) return;
  std::string text;
  if (icon != 0) text = escape(kEscapeIcon, icon) + escape(kEscapePosition, kTextPosition);
  text += textof(first) + " " + textof(second);
  puttext(line, kFALcolWhere, text);
}

void FALsetupLogList(const FARseqsvarstype& state, eFARseqsmode mode, bool always, int32_t& lineCount,
                     const strxxx& locationText, bool targeted) {
  lineCount = gFALlogList ? gFALlogList->linecnt() : 0;
  testesc(0, 0);
  if (targeted) return;
  if (!always && !(replacemode(mode) && !replacemode(sLastTitleMode))) return;
  if (lineCount > 0) FALaddLogList(nullptr, nullptr, 0);
  const str255 separator(std::string(kSeparatorLength, '-').c_str(), kCsetNative);
  FALaddLogList(&separator, nullptr, 0);
  str255 title;
  rstr(replacemode(mode) ? kTitleReplace : kTitleFind, title);
  title.insertstr(state.findtext);
  if (replacemode(mode)) title.insertstr(state.replacetext);
  title.insertstr(locationText);
  FALaddLogList(&title, nullptr, 0);
  FALaddLogList(&separator, nullptr, 0);
  sLastTitleMode = mode;
}

void FALclearLogList() {
  delete gFALlogList;
  gFALlogList = nullptr;
}

std::string FALlineText(int32_t line) {
  if (gFALlogList == nullptr || line < 1 || line > gFALlogList->linecnt()) return {};
  fldval v;
  gFALlogList->getcval(line, kFALcolWhere, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  std::string text(s.view()), out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<uchar>(text[i]) == kEscape && i + 11 <= text.size() && text[i + 10] == '#') {
      i += 10;
      continue;
    }
    out += text[i];
  }
  return out;
}
