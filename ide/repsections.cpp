// Report section names from the catalogue's texts, and the answer the
// conversion of old report classes asks for (installed when the program
// loads).

#include "ide/repsections.h"

#include <string>

#include "core/util/resources.h"
#include "library/convert.h"

namespace {

// The text of a kind without a level (0: none).
int32_t nametext(short type) {
  switch (type) {
    case REPfmtObjInfo::kFirstPageHeading: return 5317;
    case REPfmtObjInfo::kPageHeading: return 5300;
    case REPfmtObjInfo::kSubtotalsHeading: return 5301;
    case REPfmtObjInfo::kRecord: return 5302;
    case REPfmtObjInfo::kPageFooter: return 5318;
    case REPfmtObjInfo::kTotals: return 5303;
    case REPfmtObjInfo::kSection: return 5304;
    case REPfmtObjInfo::kPosition: return 5305;
    default: return 0;
  }
}
constexpr int32_t kSubtotalHeadingText = 5319;
constexpr int32_t kSubtotalText = 5306;

class sectionnames : public sectionnameservice {
 public:
  bool sectionname(short type, str255& text) override {
    REPfmtObjInfo::getSectionName(type, text, nullptr);
    return true;
  }
};

const bool gInstalled = [] {
  static sectionnames names;
  setsectionnameservice(&names);
  return true;
}();

}  // namespace

void REPfmtObjInfo::getSectionName(short type, str255& text, const strxxx* name) {
  text.setlen(0);
  int level = 0;
  if (type >= kSubtotalHeadingFirst && type < kRecord) {
    rstr(kSubtotalHeadingText, text);
    level = type - 3;
  } else if (type >= kSubtotalFirst && type < kPageFooter) {
    rstr(kSubtotalText, text);
    level = 23 - type;
  } else if (const int32_t n = nametext(type); n != 0) {
    rstr(n, text);
  } else {
    return;
  }
  if (level > 0)
    text.insertstr(str255(std::to_string(level).c_str(), kCsetNative));
  else if (name)
    text.insertstr(*name);
}
