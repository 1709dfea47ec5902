// The IDE browser's calls: each method by name, with the items wrapped as
// item values and the numbers as integers, through the shell's call of
// the browser tool.

#include "ide/ebrowser.h"

#include <cstring>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqitemref.h"

namespace ebrowser {

namespace {


// An item as a value passed to the browser (a copy, the value's own).
fldval itemvalue(tqitemref* item) {
  fldval v;
  if (item != nullptr) v.setitemref(item->dup(nullptr), 1);
  return v;
}

fldval number(int32_t n) {
  fldval v;
  v.setlong(n);
  return v;
}

void call(const char* method, short kind, fldval& answer, fldval* v1, fldval* v2 = nullptr, fldval* v3 = nullptr,
          fldval* v4 = nullptr) {
  shellclasses().callbrowser(str255(method, kCsetNative), answer, v1, v2, v3, v4, kind);
}

}  // namespace

bool present(short kind) { return shellclasses().tooltask(kind) != nullptr; }

bool candropondesign(tqitemref* target, tqitemref* source) {
  if (target == nullptr || source == nullptr || !present(kKindEdition)) return false;
  fldval t = itemvalue(target), s = itemvalue(source), answer;
  call("$eb_candropondesign", kKindEdition, answer, &t, &s);
  return !answer.isnull() && answer.getlong() != 0;
}

void dropondesign(tqitemref* target, tqitemref* source, int32_t v, int32_t h) {
  if (target == nullptr || source == nullptr || !present(kKindEdition)) return;
  fldval t = itemvalue(target), s = itemvalue(source), top = number(v), left = number(h), answer;
  call("$eb_dropondesign", kKindEdition, answer, &t, &s, &top, &left);
}

const char* proppopupmethod(short attribute, const strxxx& name) {
  if (attribute == kAttDataName) return "$eb_proppopupdataname";
  if (attribute == kAttEvents) return "$eb_proppopupevents";
  const char* listname = "$listname";
  const bool named = name.len() == static_cast<short>(std::strlen(listname)) &&
                     str255(listname, kCsetNative).compare(name, 1) == 0;
  if (attribute == kAttListName || named) return "$eb_proppopuplistname";
  return nullptr;
}

bool proppopup(short attribute, const strxxx& name, tqitemref* field, int32_t bottom, int32_t left,
               int32_t rowheight) {
  const char* method = proppopupmethod(attribute, name);
  if (method == nullptr || field == nullptr || !present(kKindEdition)) return false;
  fldval f = itemvalue(field), b = number(bottom), l = number(left), r = number(rowheight), answer;
  call(method, kKindEdition, answer, &f, &b, &l, &r);
  return true;
}

void popupevents(tqitemref* item, int32_t bottom, int32_t left) {
  if (item == nullptr || !present(kKindEdition)) return;
  fldval i = itemvalue(item), b = number(bottom), l = number(left), zero = number(0), answer;
  call("$eb_proppopupevents", kKindEdition, answer, &i, &b, &l, &zero);
}

void modifyfield(tqitemref* item, bool nodata) {
  if (item == nullptr || !present(kKindEdition)) return;
  fldval i = itemvalue(item), flag = number(nodata ? 1 : 0), answer;
  call("$eb_modifyfld", kKindEdition, answer, &i, &flag);
}

tqitemref* getref(tqitemref* under, int32_t h, int32_t v, tqitemref* window) {
  fldval w;
  // The window instance's item is the call's to own.
  if (window != nullptr) w.setitemref(window, 1);
  if (under == nullptr || !present(kKindBrowser)) return nullptr;
  fldval u = itemvalue(under), x = number(h), y = number(v), answer;
  call("$v4_getref", kKindBrowser, answer, &u, &x, &y, window != nullptr ? &w : nullptr);
  if (answer.gettype() != kItemref) return nullptr;
  tqitemref* got = answer.getitemref(0, 1);
  return got != nullptr ? got->dup(nullptr) : nullptr;
}

}  // namespace ebrowser
