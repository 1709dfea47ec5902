// The notation helper's candidates and the completion of an entry field.

#include "ide/nothelp.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "core/text/strxxx.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/notparse.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqitemref.h"
#include "fields/tqfedit.h"
#include "menus/qmenu.h"
#include "platform/hwnd.h"

namespace {

// The menu the candidates pop up in, and the most it offers.
constexpr int32_t kMenuCandidates = 15480;
constexpr size_t kMostCandidates = 40;

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The item a notation path names (null: none), resolved through its value
// when it stands for an object.
tqitemref* itemof(const std::string& path, const locptype& loc) {
  if (path.empty()) return tqiRoot::make();
  str255 text(path.c_str(), kCsetNative);
  tqitemref* result = nullptr;
  int32_t end = text.len(), errstart = 0, errend = 0;
  if (notparse::setfromfullname(nullptr, result, loc, kCsetNative, text.chars(), 0, end, nullptr, errstart, errend, 0,
                                1) != 0 ||
      result == nullptr)
    return nullptr;
  fldval v;
  if (result->value(loc, 127, 0, nullptr, 0, v, 0) && v.gettype() == kItemref && !v.isnull())
    if (tqitemref* to = v.getitemref(0, 1)) {
      tqitemref* copy = to->dup(nullptr);
      delete result;
      return copy;
    }
  return result;
}

}  // namespace

std::vector<std::string> notationcandidates(const std::string& text, const locptype& loc, std::string& word) {
  // The path ends at the last character that can be in no name.
  size_t start = text.size();
  while (start > 0) {
    const unsigned char c = static_cast<unsigned char>(text[start - 1]);
    if (std::isalnum(c) || c == '$' || c == '_' || c == '.' || c == '#') --start;
    else break;
  }
  const std::string path = text.substr(start);
  const size_t dot = path.rfind('.');
  word = dot == std::string::npos ? path : path.substr(dot + 1);
  const std::string root = dot == std::string::npos ? std::string() : path.substr(0, dot);
  std::unique_ptr<tqitemref> item(itemof(root, loc));
  std::vector<std::string> out;
  if (!item) return out;
  short* table = item->attnumtable();
  if (table == nullptr) return out;
  attnums::ensureCounted(table);

  const std::string want = lower(word);
  // A path may start at the root itself or at any of its attributes.
  if (root.empty()) {
    str255 name;
    tqitemref::getanumtext(tqitemref::kAttRoot, name);
    name.convcset(kCsetPlatform);
    const std::string n(name.view());
    if (lower(n).rfind(want, 0) == 0 && lower(n) != want) out.push_back(n);
  }
  for (short i = 1; i <= table[0]; ++i) {
    str255 name;
    tqitemref::getanumtext(table[i], name);
    name.convcset(kCsetPlatform);
    std::string n(name.view());
    if (n.empty() || lower(n).rfind(want, 0) != 0) continue;
    // A name standing alone gives no more to type.
    if (lower(n) == want) continue;
    out.push_back(std::move(n));
  }
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool completenotation(tqfEdit* edit, const locptype& loc) {
  if (edit == nullptr || !edit->haswindow()) return false;
  const std::string& now = edit->gettext();
  const size_t caret = std::min<size_t>(static_cast<size_t>(std::max(0, edit->caretpos())), now.size());
  std::string word;
  std::vector<std::string> names = notationcandidates(now.substr(0, caret), loc, word);
  if (names.empty()) return false;
  if (names.size() > kMostCandidates) names.resize(kMostCandidates);
  std::string chosen;
  if (names.size() == 1) {
    chosen = names[0];
  } else {
    qmenu menu;
    if (!menu.open(kMenuCandidates, kMenuCandidates)) return false;
    for (size_t i = 0; i < names.size(); ++i)
      menu.addline(static_cast<int32_t>(i + 1), str255(names[i].c_str(), kCsetPlatform), qkey{}, 1, 0, 0, 0);
    qrect r;
    WNDgetClientRect(edit->hwnd(), &r);
    const int32_t picked = menu.popup(edit->hwnd(), qpoint{r.bottom, r.left});
    menu.close(0, 0);
    if (picked < 1 || picked > static_cast<int32_t>(names.size())) return false;
    chosen = names[static_cast<size_t>(picked - 1)];
  }
  const size_t from = caret - word.size();
  edit->setdroppedtext(now.substr(0, from) + chosen + now.substr(caret));
  const auto at = static_cast<int32_t>(from + chosen.size());
  edit->setSelection(at, at);
  return true;
}
