// The interface of an external component object: its component, its name
// and its methods.

#include "ide/methcomp.h"

#include <algorithm>
#include <cctype>

#include "core/data/fieldtext.h"
#include "core/data/finfotype.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "ide/docmembers.h"
#include "library/objectinst.h"
#include "plugins/compindex.h"
#include "plugins/compmanager.h"
#include "plugins/extobj.h"

namespace methcomp {
namespace {

// A parameter's type word carries this bit when it is passed by reference.
constexpr int32_t kByReference = 0x200000;

// Only the low byte of the word is the type, so flags such as kByReference never reach the text.
std::string typetext(int32_t word) {
  finfotype type;
  type.type = static_cast<ffttype>(word & 0xff);
  str255 text;
  ffttext(type, nullptr, text, 1, 0, 0, nullptr);
  return std::string(text.view());
}

// After the first colon of a component text.
std::string after(const std::string& text) {
  const size_t colon = text.find(':');
  return colon == std::string::npos ? std::string() : text.substr(colon + 1);
}

}  // namespace

// If the type's letter is n, "pROWCOUNT:Number of rows" becomes "prowcount", then "pRowcount",
// then "nRowcount". The lowering comes first because it would undo the capital. A one-character
// name ends as the type letter alone, and an empty one stays empty.
std::string paramname(const std::string& named, int32_t word) {
  std::string n = named.substr(0, named.find(':'));
  str255 lower(static_cast<short>(n.size()), n.data(), kCsetPlatform);
  lower.convcase(0);
  n = std::string(lower.view());
  if (n.size() >= 2) n[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[1])));
  if (!n.empty()) n[0] = gEXTgetDataTypeChar(word & 0xff);
  return n;
}

std::string entryname(const std::string& name) { return name.substr(0, name.find('{')); }

bool infoof(objectinst* object, compinfo& info) {
  auto* e = dynamic_cast<extobjectinst*>(object);
  // An object that is no component object itself may still inherit from one, so its extsuper() is
  // tried before giving up.
  if (e == nullptr && object != nullptr) e = dynamic_cast<extobjectinst*>(object->extsuper());
  if (e == nullptr || e->binding() == nullptr || !e->binding()->valid()) return false;
  // A true answer promises that item and index are both set, which lets entriesof use them without
  // a test.
  return e->binding()->getExtInfo(info.item, info.id, info.line, info.index) && info.item && info.index;
}

std::string objectname(objectinst* object) {
  compinfo info;
  if (!infoof(object, info)) return std::string();
  std::string text;
  instExtObj::getname(text, info.item, info.line);
  const char sep = static_cast<char>(sepch ? sepch : '.');
  // The search starts at the second character, so a leading separator is not a cut. With '.',
  // "Lib.Grid.Row" gives "Grid.Row" and ".Row" stays whole.
  if (const size_t at = text.find(sep, 1); at != std::string::npos) text = text.substr(at + 1);
  return text;
}

namespace {

// The entries of the object's methods (or its properties) in the
// component's order: name, description and type; a method's parameters.
std::vector<methiface::entry> entriesof(objectinst* object, bool methods) {
  std::vector<methiface::entry> out;
  compinfo info;
  if (!infoof(object, info)) return out;
  EXTindex* const index = methods ? info.index->methods() : info.index->properties();
  if (index == nullptr) return out;
  std::vector<int32_t> lines;
  int32_t position = 0, line = 0;
  while (index->nextindex(position, line)) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  lsttype* table = info.index->table();
  for (const int32_t l : lines) {
    methiface::entry e;
    // A line without a name is left out, so e.method, not the position in the result, tells which
    // line an entry came from.
    if (!info.index->getString(l, e.name, true, false) || e.name.empty()) continue;
    e.name = entryname(e.name);
    info.index->getString(l, e.desc, false, true);
    gRemoveItalicMarkers(e.desc);
    e.inherited = true;
    e.method = static_cast<short>(l);
    // Position 0 asks for the return type; the parameters count from 1.
    e.returns = typetext(info.item->getDataType(l, 0, 0, nullptr, nullptr, table));
    int16_t optional = 0, count = 0;
    // For properties count stays 0, so the loop below adds no parameters.
    if (methods) info.item->getMinMaxParams(l, optional, count, table);
    for (int16_t p = 1; p <= count; ++p) {
      std::string named;
      const int32_t word = info.item->getDataType(l, 0, p, &named, nullptr, table);
      methiface::parameter param;
      // A word of 0x200001 gives "&" and type 1: the flag is tested on the whole word, and
      // paramname masks it off.
      param.name = ((word & kByReference) ? "&" : "") + paramname(named, word);
      param.type = typetext(word);
      param.desc = after(named);
      e.params.push_back(std::move(param));
    }
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

std::vector<methiface::entry> objectinterface(objectinst* object) { return entriesof(object, true); }

std::vector<methiface::entry> objectproperties(objectinst* object) { return entriesof(object, false); }

}  // namespace methcomp
