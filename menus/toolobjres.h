#pragma once
// The program's own tool groups, each a run of numbered texts of the
// resource catalogue: an optional title, then one text per tool (its kind,
// tooltip, label, icon, command and help, or a list's lines and width, or
// a separator's count) up to the first empty text. A group is named by the
// number of its first text.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ToolObjResource {
 public:
  // The kinds of tool a text describes.
  static constexpr char kButton = 'P', kToggle = 'T', kRadio = 'R', kMenu = 'M', kColourPicker = 'c',
                        kLinePicker = 'l', kPatternPicker = 'p', kList = 'L', kCombo = 'C', kDropList = 'D',
                        kFontCombo = 'f', kSizeCombo = 's', kSeparator = 'S';
  // The longest label, tooltip and help text.
  static constexpr size_t kMostText = 80;
  // The text platforms a label shows on without option letters.
  static constexpr int32_t kDefaultPlatforms = 2 + 8;
  // The width a container's field takes for 0.
  static constexpr int16_t kDefaultWidth = 70;

  // Text number of the catalogue: empty sets empty and leaves the record
  // blank; else it is parsed.
  ToolObjResource(int32_t number, bool& empty);
  // A text given directly (as the catalogue would hold it).
  explicit ToolObjResource(const std::string& text);

  char kind = 0;
  int32_t separators = 1;
  std::unique_ptr<std::string> tooltip;
  std::unique_ptr<std::string> label;
  int32_t icon = 0;
  int32_t listlines = 0;
  int32_t command = 0;
  std::string help;
  int32_t platforms = kDefaultPlatforms;
  int16_t width = 0;
  bool menuflag = false;

  // Whether the kind is one of the list kinds, the button kinds, the
  // separator, or none of them (reported and made into no tool).
  bool islist() const;
  bool isbutton() const;
  bool known() const { return islist() || isbutton() || kind == kSeparator; }
  // The lines of a list tool: its lines text split at "+".
  std::vector<std::string> lines() const;
  // Lines text split at "+" (a last line needs none), up to the first
  // empty line.
  static std::vector<std::string> splitlines(std::string text);

  // Whether the program runs as its other edition, which takes the icon
  // after a "%" (off unless set).
  static void setedition(bool on);

 private:
  void parse(std::string text);
  void extractButtonInfo(std::string& fields);
  void extractListInfo(std::string& fields);
  void extractSeparatorInfo(std::string& fields);
};

// A built-in group: its title (empty for none) and its tools in order
// (tools numbered from 1, kinds no parser takes among them).
struct builtingroup {
  int32_t number = 0;
  std::string title;
  std::vector<ToolObjResource> tools;
};
// Reads group number from the catalogue; empty (no tools) when it has no
// text.
builtingroup readbuiltingroup(int32_t number);

// The built-in groups the program opens by number.
inline constexpr int32_t kGroupStandard = 19100, kGroupView = 19115, kGroupDesktop = 19130, kGroupTools = 19145,
                         kGroupDebugger = 22400;
