// The print destination parameters in configuration group 32.

#include "app/rtprint.h"

#include "core/util/config.h"
#include "print/pridest.h"

namespace {

enum : int32_t {
  kKeyCharWidth = 1001,
  kKeyLineHeight = 1002,
  kKeyPageLength = 1003,
  kKeyPageWidth = 1004,
  kKeyLayout = 1005,
  kKeyPortIndex = 1006,
  kKeySpeed = 1007,
  kKeyPortBits = 1008,
  kKeyProfile = 1013,
  kKeyPortName = 1014,
  kKeyFurther = 1015,
};
// Bit values of the three layout flags in key 1005.
constexpr int32_t kBitPageLength = 2;
constexpr int32_t kBitFormFeed = 4;
constexpr int32_t kBitPageWidth = 8;

void getlong(int32_t key, int32_t& v) { CFGgetConfigLong(cfgPrintDestination, key, v, v); }

void getstring(int32_t key, str255& v) {
  const str255 held(v);
  CFGgetConfigString(cfgPrintDestination, key, v, held);
}

}  // namespace

void rtprintparms::load() {
  getlong(kKeyCharWidth, charwidth);
  getlong(kKeyLineHeight, lineheight);
  getlong(kKeyPageLength, pagelength);
  getlong(kKeyPageWidth, pagewidth);
  int32_t layout = (usepagelength ? kBitPageLength : 0) | (formfeed ? kBitFormFeed : 0) |
                   (usepagewidth ? kBitPageWidth : 0);
  getlong(kKeyLayout, layout);
  usepagelength = (layout & kBitPageLength) ? 1 : 0;
  formfeed = (layout & kBitFormFeed) ? 1 : 0;
  usepagewidth = (layout & kBitPageWidth) ? 1 : 0;
  getlong(kKeyPortIndex, portindex);
  getstring(kKeyProfile, portprofile);
  getstring(kKeyPortName, portname);
  getlong(kKeyFurther, further);
  getlong(kKeySpeed, speed);
  getlong(kKeyPortBits, portbits);
}

void rtprintparms::save() const {
  CFGsetConfigLong(cfgPrintDestination, kKeyCharWidth, charwidth);
  CFGsetConfigLong(cfgPrintDestination, kKeyLineHeight, lineheight);
  CFGsetConfigLong(cfgPrintDestination, kKeyPageLength, pagelength);
  CFGsetConfigLong(cfgPrintDestination, kKeyPageWidth, pagewidth);
  CFGsetConfigLong(cfgPrintDestination, kKeyLayout,
                   (usepagelength ? kBitPageLength : 0) | (formfeed ? kBitFormFeed : 0) |
                       (usepagewidth ? kBitPageWidth : 0));
  CFGsetConfigLong(cfgPrintDestination, kKeyPortIndex, portindex);
  CFGsetConfigString(cfgPrintDestination, kKeyProfile, portprofile);
  CFGsetConfigString(cfgPrintDestination, kKeyPortName, portname);
  CFGsetConfigLong(cfgPrintDestination, kKeyFurther, further);
  CFGsetConfigLong(cfgPrintDestination, kKeySpeed, speed);
  CFGsetConfigLong(cfgPrintDestination, kKeyPortBits, portbits);
}

void rtprintparms::restore(PRIdestParmStruct& dest) {
  load();
  applylayout(dest);
}

void rtprintparms::applylayout(PRIdestParmStruct& dest) const {
  dest.mCharWidth = charwidth;
  dest.mLineHeight = lineheight;
  dest.mLinesPerPage = static_cast<int16_t>(pagelength);
  dest.mCharsPerLine = static_cast<int16_t>(pagewidth);
  const auto set = [&dest](uchar flag, bool on) {
    if (on)
      dest.mFlags |= flag;
    else
      dest.mFlags &= static_cast<uchar>(~flag);
  };
  set(PRIdestParmStruct::kPaged, usepagelength != 0);
  set(PRIdestParmStruct::kFormFeed, formfeed != 0);
  set(PRIdestParmStruct::kLimitLine, usepagewidth != 0);
}
