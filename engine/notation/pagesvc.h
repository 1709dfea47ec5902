#pragma once
// What the preferences item needs of the print engine's page setup: the
// whole setup as a row, single items, and lengths in the user's unit. A
// file of its own because the print engine sits above the notation core
// and installs its answers here (setpagesetupservice).
//
// The built-in answers say there is no page setup: nothing reads, nothing
// is assigned.

#include <cstdint>

class fldval;
class strxxx;

class pagesetupservice {
 public:
  virtual ~pagesetupservice() = default;
  // The current setup as a row into result; false (result untouched) when
  // it could not be made.
  virtual bool readrow(fldval& result);
  // Makes the row the current setup; false, with the setup unchanged, when
  // the row does not convert or is refused.
  virtual bool assignrow(fldval& row);
  // A number item of the current setup; false when there is none.
  virtual bool getitem(int32_t code, int32_t& value);
  virtual bool setitem(int32_t code, int32_t value);
  // A text item; false when the setup holds no text there.
  virtual bool gettext(int32_t code, strxxx& text);
  virtual bool settext(int32_t code, const strxxx& text);
  // Lengths between the print engine's unit and centimetres or inches.
  virtual bool tocmorinch(int32_t length, double& out);
  virtual bool fromcmorinch(double in, int32_t& length);
  // The same answers over a setup of its own kept in a row value (a
  // class's stored setup; a value that holds no row starts as a copy of
  // the current setup): an accepted change rewrites row, never the current
  // setup. The caller deletes it; null when no print engine is installed.
  virtual pagesetupservice* ofrow(fldval& row) {
    (void)row;
    return nullptr;
  }
};

pagesetupservice* setpagesetupservice(pagesetupservice* service);

class tqitemref;
class valpasstype;
// The page setup attributes (134 the whole setup as a row, 165 to 179 and
// 1119, 1120, 1152 its items) of page, as item answers attribute a with
// operation b (0 read, 9 assign, 10 whether it may be assigned): true when
// a is one of them and b one of these.
bool pagesetupattrib(pagesetupservice& page, tqitemref& item, short a, short b, valpasstype& vp, fldval& result);
pagesetupservice& pagesetup();
