#pragma once
// The conversion of an older picture file (one record per icon, each with
// up to four pictures, in a native data file's picture slot) into a new
// icon file: single pictures go to pages of twenty icons, records of
// several pictures to multi-state pages of four icons, pictures larger
// than 48 pixels to free-size pages of their own; the LOOKUP rows find
// them again by icon id.

#include <cstdint>
#include <string>

#include "core/text/strxxx.h"
#include "icons/iconstore.h"

namespace iconconvert {

// The messages a conversion can end with: the older file has no picture
// slot (or cannot be opened), the new icon file cannot be made.
inline constexpr int32_t kMsgNotOlderFile = 14459, kMsgCannotMake = 14457;

// The size class of a picture of width w and height h: 1, 2 or 3 for the
// smallest cell that holds it, 4 when it is larger than 48 pixels.
int32_t sizeclass(int32_t w, int32_t h);

// Converts the older file at oldPath into a new icon file at newPath,
// showing its progress (null: none): 0, or the message it ends with (the
// new file is not made when the older one cannot be read).
int32_t convertFromZemraPic(iconprogress* progress, const strxxx& oldPath, const strxxx& newPath);
// The same with both paths asked through the file dialogs; a cancel ends
// it silently, a failure shows its message.
void convertWithDialogs(iconprogress* progress);

}  // namespace iconconvert
