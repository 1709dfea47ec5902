// The texts of the program's own tool groups, parsed into the record each
// tool is made from.

#include "menus/toolobjres.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/text/strxxx.h"
#include "core/util/resources.h"

namespace {

// Turns catalogue texts into tool records and gathers runs of them into groups. The group reader
// walks the numbers upwards and builds a record from each text. Parsing takes the tooltip and kind
// off the front, then hands the remaining comma-separated fields to the extractor for that kind.
// Extractors consume fields from the left, so their reads must keep the order of the text. The
// edition flag is shared by all records and is read while an icon field is parsed.
std::atomic<bool> gEdition{false};

// Integers read as signed integers; anything else gives 0.
int32_t integer(const std::string& s) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // Without leading digits strtol leaves end at the start, which gives 0; "12x" still gives 12.
  return end != s.c_str() ? static_cast<int32_t>(v) : 0;
}

std::string cut(std::string s) {
  if (s.size() > ToolObjResource::kMostText) s.resize(ToolObjResource::kMostText);
  return s;
}

// The next field: the text up to the next "," (all of it without one),
// taken off the fields with its ",". Whether a "," followed.
bool nextfield(std::string& fields, std::string& field) {
  const size_t comma = fields.find(',');
  if (comma == std::string::npos) {
    // The last field empties the rest, so a further call yields an empty field, which reads as 0.
    field = fields;
    fields.clear();
    return false;
  }
  field = fields.substr(0, comma);
  fields.erase(0, comma + 1);
  return true;
}

// An icon field: "a%b" gives b for the other edition, a otherwise.
int32_t iconof(const std::string& field) {
  const size_t percent = field.find('%');
  if (percent == std::string::npos) return integer(field);
  return gEdition.load() ? integer(field.substr(percent + 1)) : integer(field.substr(0, percent));
}

std::string catalogue(int32_t number) {
  str255 text;
  rstr(number, text);
  return std::string(text.view());
}

}  // namespace

// Affects only texts parsed afterwards: a record keeps the icon number chosen when it was made.
void ToolObjResource::setedition(bool on) { gEdition = on; }

ToolObjResource::ToolObjResource(int32_t number, bool& empty) {
  const std::string text = catalogue(number);
  empty = text.empty();
  if (!empty) parse(text);
}

ToolObjResource::ToolObjResource(const std::string& text) {
  if (!text.empty()) parse(text);
}

// Case matters in the kinds: 'C' is a combo, 'c' a colour picker.
bool ToolObjResource::islist() const {
  return kind == kList || kind == kCombo || kind == kDropList || kind == kFontCombo || kind == kSizeCombo;
}

bool ToolObjResource::isbutton() const {
  return kind == kButton || kind == kToggle || kind == kRadio || kind == kMenu || kind == kColourPicker ||
         kind == kLinePicker || kind == kPatternPicker;
}

std::vector<std::string> ToolObjResource::lines() const {
  return listlines == 0 ? std::vector<std::string>{} : splitlines(catalogue(listlines));
}

std::vector<std::string> ToolObjResource::splitlines(std::string all) {
  std::vector<std::string> out;
  if (all.empty()) return out;
  // The closing "+" lets the loop take the last line like the others: "A+B" gives A and B, "A++B"
  // only A.
  if (all.back() != '+') all += '+';
  size_t from = 0;
  for (size_t plus = all.find('+'); plus != std::string::npos; plus = all.find('+', from)) {
    // The lines end at the first empty one.
    if (plus == from) break;
    out.push_back(all.substr(from, plus - from));
    from = plus + 1;
  }
  return out;
}

void ToolObjResource::parse(std::string text) {
  const size_t bracket = text.find('[');
  if (bracket != std::string::npos && bracket >= 1) tooltip = std::make_unique<std::string>(cut(text.substr(0, bracket)));
  if (bracket == std::string::npos) {
    // Without a bracket the kind is the first character and the one after it is dropped: "S,3"
    // leaves "3".
    kind = text[0];
    text.erase(0, std::min<size_t>(2, text.size()));
  } else {
    kind = bracket + 1 < text.size() ? text[bracket + 1] : 0;
    text.erase(0, std::min(bracket + 2, text.size()));
    // "Save[P]Keep,12,34" has become "]Keep,12,34" here; dropping the bracket leaves the label
    // first.
    if (const size_t close = text.find(']'); close != std::string::npos) text.erase(close, 1);
  }
  if (islist()) {
    extractListInfo(text);
  } else if (isbutton()) {
    extractButtonInfo(text);
  } else if (kind == kSeparator) {
    extractSeparatorInfo(text);
  } else {
    std::fputs("Unknown toolgroup object\n", stderr);
  }
}

void ToolObjResource::extractButtonInfo(std::string& fields) {
  std::string field;
  nextfield(fields, field);
  if (const size_t bang = field.find('!'); bang != std::string::npos) {
    int32_t bits = 0;
    for (char c : field.substr(0, bang)) {
      // Setting 0x20 folds letters to lower case, so "WM!" gives 1 | 2 = 3, replacing the default
      // platforms.
      switch (c | 0x20) {
        case 'a': bits = 15; break;
        case 'w': bits |= 1; break;
        case 'm': bits |= 2; break;
        case 'u': bits |= 4; break;
        case 'c': bits |= 8; break;
        default: break;
      }
      if (bits == 15) break;
    }
    platforms = bits;
    field.erase(0, bang + 1);
  }
  label = std::make_unique<std::string>(cut(field));
  nextfield(fields, field);
  icon = iconof(field);
  const bool more = nextfield(fields, field);
  if (!field.empty() && field[0] == '*') {
    menuflag = true;
    field.erase(0, 1);
  }
  command = integer(field);
  // Help is all that remains, commas included.
  if (more) help = cut(fields);
  fields.clear();
}

void ToolObjResource::extractListInfo(std::string& fields) {
  std::string field;
  nextfield(fields, field);
  listlines = integer(field);
  nextfield(fields, field);
  icon = iconof(field);
  const bool more = nextfield(fields, field);
  command = integer(field);
  if (!more) return;
  // Unlike a button's, this help ends at a comma, because the width follows it.
  nextfield(fields, field);
  help = cut(field);
  nextfield(fields, field);
  width = static_cast<int16_t>(integer(field));
  fields.clear();
}

void ToolObjResource::extractSeparatorInfo(std::string& fields) {
  // A bare separator counts as 1.
  separators = fields.empty() ? 1 : integer(fields);
  fields.clear();
}

builtingroup readbuiltingroup(int32_t number) {
  builtingroup g;
  g.number = number;
  int32_t at = number;
  const std::string first = catalogue(number);
  if (first.empty()) return g;
  // A first text without "[" is taken as the title, so an untitled group must start with a
  // bracketed tool text.
  if (first.find('[') == std::string::npos) {
    g.title = first;
    ++at;
  }
  for (;; ++at) {
    bool empty = false;
    ToolObjResource r(at, empty);
    if (empty) break;
    // Moved because the record owns its tooltip and label through unique_ptr and can't be copied.
    // Unknown kinds are kept too, so later tools keep their positions.
    g.tools.push_back(std::move(r));
  }
  return g;
}
