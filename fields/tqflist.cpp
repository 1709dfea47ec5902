// The list field's lines.

#include "fields/tqflist.h"

// Line numbers are the vector index plus one, so the count after the append is also the new line's
// number, and 0 is free to mean no line.
int32_t tqfList::insertLine(const std::string& text, int32_t id) {
  mLines.push_back({text, id});
  return lineCount();
}

void tqfList::clear() {
  mLines.clear();
  mCurrent = 0;
}

int32_t tqfList::findLine(int32_t id) const {
  for (size_t i = 0; i < mLines.size(); ++i)
    if (mLines[i].id == id) return static_cast<int32_t>(i + 1);
  return 0;
}

void tqfList::setCurrentLine(int32_t line, bool redraw) {
  mCurrent = line >= 1 && line <= lineCount() ? line : 0;
  if (redraw) ++redraws;
}

bool tqfList::getLine(int32_t line, std::string& text) const {
  if (line < 1 || line > lineCount()) {
    text.clear();
    return false;
  }
  text = mLines[static_cast<size_t>(line - 1)].text;
  return true;
}

int32_t tqfList::lineId(int32_t line) const {
  return line >= 1 && line <= lineCount() ? mLines[static_cast<size_t>(line - 1)].id : 0;
}

std::string tqfList::indent(int32_t offset) {
  std::string s{kEscape, kIndentEscape};
  // Offset 258 gives the bytes 0, 0, 1, 2 after the two escape bytes. The unsigned cast carries a
  // negative offset's bit pattern through the shifts.
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((static_cast<uint32_t>(offset) >> shift) & 0xff);
  return s;
}

std::string tqfList::withoutIndent(const std::string& text) {
  // A text too short to hold the whole escape comes back unchanged.
  if (text.size() >= kIndentLength && text[0] == kEscape && text[1] == kIndentEscape) return text.substr(kIndentLength);
  return text;
}
