// The picture functions: conversion between picture formats, the format of
// a picture, the list of formats and a picture's size, answered by the
// plug-in host (which knows the formats its component libraries convert).

#include <string>

#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnhost.h"
#include "engine/calc/fnlib.h"

namespace {

constexpr int16_t kPictConvert = 164;
constexpr int16_t kPictFrom = 165;
constexpr int16_t kPictFormat = 166;
constexpr int16_t kPictFormats = 167;

std::string textof(fldval& v) {
  str255 s;
  v.getchar(s, 0);
  s.convcset(kCsetPlatform);
  return std::string(s.view());
}

// The picture value of a result, or a null character value.
void setresult(exfldval& slot, bool ok, fldval& out) {
  if (ok) {
    slot = out;
    slot.makemine1();
    if (slot.gettype() != kPicture) slot.conv(kPicture, 0);
  } else {
    slot.setnull(kCharacter, 0);
  }
}

// Writes an integer into the variable a parameter was read from.
void putinto(calcrec& c, int16_t index, int32_t value) {
  fldfnxn* ref = c.slotref(index);
  if (!ref || ref->isempty1() || !c.gettrans()) return;
  fldfnxn target(*ref);
  fldfnxn next;
  if (dmcGetchain(target, next, 1)) target.set1(next);
  fldval* cell = nullptr;
  if (c.gettrans()->getfvalp(target, cell, 1, 0, 0) && cell) cell->setlong(value);
}

}  // namespace

int16_t fnpicture(calcrec& c, int16_t number, int16_t first) {
  exfldval& p1 = c.slot(first);
  const int16_t top = c.gettop();
  auto param = [&](int k) -> exfldval& { return c.slot(static_cast<int16_t>(first + k - 1)); };
  auto present = [&](int k) { return first + k - 1 <= top; };
  switch (number) {
    case kPictConvert: {
      if (!present(3)) {
        p1.setnull(kCharacter, 0);
        return 0;
      }
      fldval out;
      const bool ok = pluginhost().pictConvTo(textof(p1), param(2), textof(param(3)), out);
      setresult(p1, ok, out);
      return 0;
    }
    case kPictFrom: {
      if (!present(2)) {
        p1.setnull(kCharacter, 0);
        return 0;
      }
      fldval out;
      const bool ok = pluginhost().pictConvFrom(textof(p1), param(2), out);
      setresult(p1, ok, out);
      return 0;
    }
    case kPictFormat: {
      std::string name;
      pluginhost().pictType(p1, name);
      p1.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(name.data()), static_cast<int32_t>(name.size()), 0);
      return 0;
    }
    case kPictFormats: {
      lsttype* list = pluginhost().pictFormats();
      if (list)
        p1.setlist(list, 1, 0);
      else
        p1.setnull(kCharacter, 0);
      return 0;
    }
    default: {
      int32_t width = 0, height = 0;
      const bool ok = pluginhost().pictSize(p1, width, height);
      if (present(2)) putinto(c, static_cast<int16_t>(first + 1), width);
      if (present(3)) putinto(c, static_cast<int16_t>(first + 2), height);
      p1.setlong(ok ? 1 : 0);
      return 0;
    }
  }
}
