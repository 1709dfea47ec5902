// The field-name entry: showing a reference's name, reading a typed name
// back as a reference, and checking the name when the field is left.

#include "ide/fldname.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "engine/calc/names.h"
#include "engine/tqcfld.h"
#include "fields/fieldedwc.h"
#include "fields/fldevent.h"
#include "ide/fldnamelist.h"
#include "library/appfile.h"

namespace {

std::string stripped(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

char separatorchar() { return static_cast<char>(sepch != 0 ? sepch : '.'); }

// Blanks after the first separator (all of them when there is none) as
// underscores; false when there was none to change.
bool underscored(std::string& text) {
  const size_t sep = text.find(separatorchar());
  bool changed = false;
  for (size_t i = sep == std::string::npos ? 0 : sep + 1; i < text.size(); ++i)
    if (text[i] == ' ') {
      text[i] = '_';
      changed = true;
    }
  return changed;
}

// The codes an after event wraps that give the old-style completion a
// reason of its own.
constexpr int32_t kReasoned[] = {7, 10, 23, 24, 26, 27, 28, 29, 30, 31, 37, 114, 115, 119, 120, 123, 124};
constexpr int32_t kWrapsCancel = 25;

// A leave is not checked when it is for Cancel, or for an event whose
// code the old-style completions give no reason (their reason 99). A leave
// told no code (a tab, the window going behind) is checked.
bool uncheckedleave(int32_t wrapped) {
  if (wrapped == 0) return false;
  if (wrapped == kWrapsCancel) return true;
  return std::find(std::begin(kReasoned), std::end(kReasoned), wrapped) == std::end(kReasoned);
}

}  // namespace

tqfFldname::tqfFldname(FLDcreateStruct* create) : tqfEdit(create) { setMaxChars(kMostChars); }

void tqfFldname::setfldname(const locptype& loc, fldfnxn& ref, uchar option) {
  mLoc = loc;
  mOption = option;
  std::string text;
  if (ref.irefset() || ref.xn > 0) {
    str255 name;
    dmcGetname(ref, 1, name);
    text.assign(name.view());
  } else if (option != 0 && ref.fn > 0) {
    text = std::to_string(ref.fn);
  }
  mShown = text;
  settext(text);
}

bool tqfFldname::findname(const std::string& text, uchar option, fldfnxn& ref) const {
  ref = fldfnxn();
  if (option != 0 && text.size() == 1 && text[0] >= '1' && text[0] <= '8') {
    ref.set(mLoc, kFnHash, static_cast<int16_t>(kDigitBase + (text[0] - '0')));
    return true;
  }
  return tqclientnames::findsimplename(mLoc, str255(text.c_str(), kCsetPlatform), ref, 0, 0);
}

bool tqfFldname::getfldname(fldfnxn& ref) const {
  ref = fldfnxn();
  if (mLoc.app == nullptr) return false;
  const std::string& text = gettext();
  if (text.empty()) return true;
  if (lookup(text, ref)) return true;
  ref = fldfnxn();
  return false;
}

tqfFldname::~tqfFldname() {
  if (mList != nullptr) mList->close();
}

bool tqfFldname::sharedname(const fldfnxn& ref, bool uniquetest) {
  if (uniquetest && ref.loc.app != nullptr && ref.loc.app->uniquefldname()) return false;
  return fldfnxn::isfilefield(ref.fn);
}

bool tqfFldname::check(const std::string& text) {
  if (stripped(text).empty()) {
    mShown.clear();
    settext(std::string());
    return true;
  }
  fldfnxn ref;
  const bool hasseparator = text.find(separatorchar()) != std::string::npos;
  bool found = lookup(text, ref);
  bool wanted = found && !hasseparator && sharedname(ref, true);
  // Blanks inside the name (not those around it) may stand for
  // underscores.
  std::string tried = stripped(text);
  if (!found && underscored(tried)) {
    found = lookup(tried, ref);
    wanted = found && !hasseparator && sharedname(ref, false);
  }
  if (found) {
    // The name in its own spelling.
    setfldname(mLoc, ref, mOption);
    return !wanted || openlist(tried);
  }
  if (!hasseparator) return openlist(tried);
  notfound();
  return false;
}

void tqfFldname::notfound() {
  str255 t;
  rstr(kMsgNotFound, t);
  okText(kMsgNotFound, t);
}

bool tqfFldname::openlist(const std::string& text) {
  const std::vector<std::string> names = tqfFldnameList::loadlist(mLoc, text);
  fldfnxn ref;
  if (names.size() == 1 && findname(names[0], mOption, ref)) {
    // The one match is taken at once; no list shows.
    setfldname(mLoc, ref, mOption);
    return true;
  }
  auto* list = names.size() >= 2 ? new (std::nothrow) tqfFldnameList(mLoc, this, names, mOption) : nullptr;
  if (list == nullptr) {
    notfound();
    return false;
  }
  // The focus goes to the list; this field keeps its place.
  mList = list;
  list->open();
  return false;
}

void tqfFldname::picked() {
  mShown = gettext();
  (void)entered();
}

void tqfFldname::listclosed(const tqfFldnameList* list) {
  if (mList == list) mList = nullptr;
}

bool tqfFldname::entered() { return true; }

intptr_t tqfFldname::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kStdMessage + kStdLocation && wParam != 0) mLoc = *reinterpret_cast<const locptype*>(wParam);
  return tqfEdit::WndProc(message, wParam, lParam);
}

void tqfFldname::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  tqfEdit::sendc(code, key, replacement);
  if (code != kEvAfter || replacement != nullptr || mLoc.app == nullptr || mList != nullptr || gettext() == mShown)
    return;
  if (uncheckedleave(leavingwraps())) return;
  if (!check(gettext()) || !entered()) {
    // The focus stays in the field.
    qkey k = key;
    replacement = new (std::nothrow) tqcFld(0, this, &k, 0);
  }
}
