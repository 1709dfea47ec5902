#pragma once
// How tall and how wide text is in a font record, for callers that measure
// without a device context: a font's metrics, its parts and line height,
// and the width of a run of UTF-8 text. The font objects come from the font
// cache (platform/fontcache.h), so repeated measuring loads nothing again.

#include <cstdint>
#include <string_view>

#include "platform/fontcache.h"
#include "platform/fonts.h"
#include "platform/types.h"

// The metrics of a font record in a style. An empty record, or a font the
// machine does not have, measures as the initial font.
FontInfo xFONTgetFontInfo(const qfnt& spec, uchar style);
// One part of them; for the height, the record's extra leading is added.
int32_t GDIfontPart(const qfnt* spec, uchar style, eGDIfontPart part);
// The line height of a font record: its height part plus its extra leading
// (which so counts twice).
int32_t GDIfontHeight(const qfnt* spec);
// The width of UTF-8 text drawn on one line in a font record and style.
int32_t GDItextWidth(std::string_view text, const qfnt& spec, uchar style);
