#pragma once
// The small fields of the program's own windows: a piece of static text
// in its justification, a placeholder that only holds a place and a
// window, and a field that draws one icon centred in it. None of them
// takes the focus.

#include <cstdint>

#include "fields/tqfld.h"

class tqappfile;

class tqfStatic : public tqfld {
 public:
  // The window resources' control type of a static text.
  static constexpr int32_t kControlType = 2020;
  explicit tqfStatic(FLDcreateStruct* create) : tqfld(create) {}
  // The nearest ancestor's background; the resource font (standard slot
  // 10), plain, in the window text colour.
  void setDefaults() override;
  void setFlags() override;
  // The field's data as text at the top of the field, by the text's
  // justification; an empty field paints as any field.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
};

class tqfStub : public tqfld {
 public:
  static constexpr int32_t kControlType = 2099;
  explicit tqfStub(FLDcreateStruct* create) : tqfld(create) {}
  void setFlags() override;
};

class tqfDrawIcon : public tqfStub {
 public:
  // The icon of a library (null: the program's own).
  tqfDrawIcon(int32_t iconId, FLDcreateStruct* create, tqappfile* library = nullptr)
      : tqfStub(create), mIconId(iconId), mLibrary(library) {}
  int32_t iconid() const { return mIconId; }
  // The face colour behind the icon.
  void setDefaults() override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 private:
  int32_t mIconId;
  tqappfile* mLibrary;
};
