// Background objects taken over by another object and cleared, as an
// object moved from one owner's objects to another's is: the new object
// keeps the unique number and the component, the old one is left empty.

#include "fields/tqbobj.h"

namespace {

// The flags a copy takes over; the others stay the target's.
constexpr uchar kTakenFlags = tqbobj::kFlagDesign | tqbobj::kFlagOwnWindow | tqbobj::kFlagFlippedH |
                              tqbobj::kFlagFlippedV | tqbobj::kFlagPictureCache;
constexpr uchar kTakenMoreFlags = tqbobj::kMoreTiled;

}  // namespace

tqbobj& tqbobj::operator=(tqbobj& from) {
  if (&from == this) return *this;
  dropsaveline();
  unique = from.unique;
  kind = from.kind;
  recordnumber = from.recordnumber;
  ident = from.ident;
  rect = from.rect;
  floatedges = from.floatedges;
  backcolour = from.backcolour;
  forecolour = from.forecolour;
  pattern = from.pattern;
  border = from.border;
  text = from.text;
  owner = from.owner;
  window = from.window;
  library = from.library;
  stylelib = from.stylelib;
  flags = static_cast<uchar>((flags & ~kTakenFlags) | (from.flags & kTakenFlags));
  moreflags = static_cast<uchar>((moreflags & ~kTakenMoreFlags) | (from.moreflags & kTakenMoreFlags));
  data = from.data;
  calc = from.calc;
  calc.makemine1();
  picture = from.picture;
  complibrary = from.complibrary;
  compcontrol = from.compcontrol;
  // The values the style replaced go with the object.
  style = from.style;
  from.style.saveline = 0;
  clearCachedPicture();
  // The component goes with the object.
  dropcomponent();
  mComp = from.mComp;
  compinstance = from.compinstance;
  from.mComp = nullptr;
  from.compinstance = 0;
  return *this;
}

tqbobj& tqbobj::operator=(qniltype) {
  data.clear();
  calc = qnil;
  picture.clear();
  clearCachedPicture();
  dropcomponent();
  dropsaveline();
  style = STYstyleCache{};
  ident = 0;
  unique = 0;
  return *this;
}

void tqbobj::setnull() {
  data.clear();
  calc = qnil;
  picture.clear();
  clearCachedPicture();
  mComp = nullptr;
  compinstance = 0;
  dropsaveline();
  style = STYstyleCache{};
}
