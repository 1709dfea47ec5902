#pragma once
// The list field's lines as a model: each line a text and an identifier,
// one current line. The window layer that draws lists is not built yet; the
// fields that fill lists (the command list of the method editor) keep their
// lines here so that it can draw them. A line text may start with the
// indent escape: the byte 27, the byte 3 and 4 bytes (most significant
// first) holding the line's horizontal offset.

#include <cstdint>
#include <string>
#include <vector>

class tqfList {
 public:
  static constexpr char kEscape = 27;
  static constexpr char kIndentEscape = 3;
  static constexpr size_t kIndentLength = 6;

  virtual ~tqfList() = default;

  // Appends a line; answers its number (from 1).
  int32_t insertLine(const std::string& text, int32_t id);
  // Removes every line; no line is current.
  void clear();
  // The number of lines.
  int32_t lineCount() const { return static_cast<int32_t>(mLines.size()); }
  // The first line with the identifier, 0 when none.
  int32_t findLine(int32_t id) const;
  // Makes a line current (0: none); redraw asks the window to show it.
  void setCurrentLine(int32_t line, bool redraw);
  int32_t curLine() const { return mCurrent; }
  // The text of a line; false (text empty) for no such line.
  bool getLine(int32_t line, std::string& text) const;
  // The identifier of a line, 0 for no such line.
  int32_t lineId(int32_t line) const;

  // The indent escape for an offset, and a line text without its escape.
  static std::string indent(int32_t offset);
  static std::string withoutIndent(const std::string& text);

  // Redraws asked for since the list was made (the window layer clears it
  // when it draws).
  int32_t redraws = 0;

 private:
  struct line {
    std::string text;
    int32_t id;
  };
  std::vector<line> mLines;
  int32_t mCurrent = 0;
};
