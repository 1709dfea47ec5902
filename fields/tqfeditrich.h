#pragma once
// The rich-text entry field: the multi-line field for text whose colour,
// style and inline icons are text escapes inside it (ESC, a kind, 8 hex
// digits, "#"). The caret steps over them, an icon counts as one
// character, deletions keep the style of what follows, and a colour or
// style is applied to the selection or given to the next typed text.

#include <cstdint>
#include <string>

#include "fields/richtext.h"
#include "fields/tqfeditmul.h"

class tqfEditRich : public tqfEditMul {
 public:
  static constexpr int32_t kKind = 1031;
  // An icon stands in the text this wide.
  static constexpr int32_t kIconWidth = 16;
  // Mixed colours and styles in a selection.
  static constexpr uint32_t kMixedColour = 0xFFFFFFFF;
  static constexpr uchar kMixedStyle = 255;

  explicit tqfEditRich(FLDcreateStruct* create);
  // The engine without a window that lays out and paints styled text
  // (text objects, tips): wrapping at wrapWidth, its icons from library;
  // with separatorBreaks lines also break after the calculations'
  // parameter separator.
  tqfEditRich(int16_t wrapWidth, tqappfile* library, uchar separatorBreaks);
  tqappfile* getApp(tqappfile* def = nullptr) const override;
  // Lays out text in spec and paints it at the box's top left, every line
  // clipped to the box.
  void paintTmpData(HDCstruct* dc, const std::string& text, const GDItextSpecStruct& spec, const qrect& box);
  // A line's bytes (its length without a final return or wrap space) and
  // the colour and style in effect at its start; false outside the table.
  bool getLineInfo(int32_t line, const uchar*& text, int32_t& length, uint32_t& colour, uchar& style) const;
  // Rich text always wraps: the horizontal scroll bar goes.
  bool setup(FLDcreateStruct* create) override;

  // --- the escapes ---
  // Whether an escape starts at an offset, its kind and value.
  static bool escapeat(const std::string& text, int32_t at, uchar* kind = nullptr, uint32_t* value = nullptr);
  static std::string escape(uchar kind, uint32_t value);
  // The colour and style in effect at an offset: those of the nearest
  // complete escapes of the kinds before it (the field's own without).
  void stateat(int32_t offset, uint32_t& colour, uchar& style) const;
  // The selection's colour and style (mixed when they change in it).
  void getOverallStyleAndColor(uchar& style, uint32_t& colour) const;
  // The text without its escapes.
  static std::string convRichText(const std::string& text);
  // The normal form: of the leading escapes only the last colour and style,
  // no escapes but icons at the end, no escape repeating the one before of
  // its kind; a text of escapes only becomes empty.
  static std::string cleanUp(const std::string& text);

  // --- styling ---
  // A colour (kind 1) or style bits set or cleared (kind 2) for the
  // selection; with nothing selected, for the next typed text.
  void applySelectionStyle(uchar kind, uchar bits, uint32_t colour, bool on);
  void setIconAtSelection(int32_t icon);

  // --- the caret ---
  // The offset one character (an icon) back or on, over invisible escapes.
  int32_t stepBack(int32_t offset) const;
  int32_t stepForward(int32_t offset) const;

  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  int32_t calcLineLength(const uchar* text, int32_t length) const override;
  int32_t offsetatx(int32_t line, int32_t x) const override;

 protected:
  int32_t spanwidth(const uchar* text, int32_t length) const override;
  void deletekey(bool forward) override;
  void paintline(HWNDstruct* hwnd, HDCstruct* dc, int32_t line, const qrect& r, bool selection) override;
  // Typed text takes a pending colour or style; what follows a deletion
  // keeps its colour and style.
  void replaceSelection(const std::string& text) override;

 private:
  // The width of a byte or escape at offset in a style, and the bytes it
  // takes.
  int32_t advance(const std::string& text, int32_t at, uchar& style, int32_t& bytes) const;
  tqappfile* mEngineLibrary = nullptr;
  // Where a window-less paint puts the lines across.
  int32_t mPaintDx = 0;
  uchar mSeparatorBreaks = 0;
  uint32_t mPendingColour = 0;
  uchar mPendingStyle = 0;
  bool mPendingColourSet = false, mPendingStyleSet = false;
};
