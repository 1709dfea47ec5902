#pragma once
// A notation item for the documentation's tests: of a chosen kind, under
// an optional parent it then owns, answering its name and the attributes
// given to it, everything else as a plain item.

#include <map>
#include <string>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/tqitemref.h"

class fakemember : public tqitemref {
 public:
  fakemember(itemtype kind, std::string name, int32_t bobjKind = -1, std::string component = {},
             tqitemref* parent = nullptr)
      : tqitemref(kind, parent), mName(std::move(name)), mBobjKind(bobjKind), mComponent(std::move(component)) {}
  // Attribute a answers text (a class's user information, say).
  fakemember& answer(short a, std::string text) {
    mTexts[a] = std::move(text);
    return *this;
  }
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override {
    if (auto t = mTexts.find(a); t != mTexts.end() && b == 0) return settext(result, t->second);
    if (a == 1 && b == 0) return settext(result, mName);
    if (a == 441 && mBobjKind >= 0) {
      result.setlong(mBobjKind);
      return true;
    }
    if (a == 862) return settext(result, mComponent);
    return tqitemref::value1(a, b, c, vp, result);
  }
  void name1(const locptype&, fldval& name, uchar& separate, uchar& check, uchar) override {
    settext(name, mName);
    separate = check = 1;
  }

 private:
  static bool settext(fldval& v, const std::string& t) {
    str255 s(t.c_str(), kCsetPlatform);
    v.setchar(s, 0);
    return true;
  }
  std::string mName;
  int32_t mBobjKind;
  std::string mComponent;
  std::map<short, std::string> mTexts;
};
