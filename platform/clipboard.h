#pragma once
// The system clipboard as the rest of the program sees it: a set of
// flavours (plain text, pictures and private flavours named by four
// characters), each holding bytes, written all together and read one at a
// time. A file of its own because the clipboard is a platform service.
//
// Text is held as UTF-8, the form Linux speaks; pictures and private
// flavours are bytes passed through unchanged. Until the window layer
// installs a system clipboard (setclipboardsystem), the clipboard is an
// in-process store: what one part of the program writes, another reads back.
// That is also what tests use without a display (SDL_VIDEODRIVER=offscreen).

#include <cstdint>
#include <string>

// Flavours: four characters in one number, first character highest.
using clipflavour = uint32_t;
inline constexpr clipflavour clipcode(char a, char b, char c, char d) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) | static_cast<unsigned char>(d);
}
inline constexpr clipflavour kClipText = clipcode('T', 'E', 'X', 'T');     // UTF-8 text
inline constexpr clipflavour kClipPicture = clipcode('P', 'I', 'C', 'T');  // picture bytes

// A system clipboard the window layer installs. Every call answers whether
// it did its work; the clipboard functions below report a failure as such.
class clipsystem {
 public:
  virtual ~clipsystem() = default;
  // Empties the clipboard and starts a new set of flavours.
  virtual bool clear() = 0;
  // Adds one flavour to the set being written.
  virtual bool put(clipflavour flavour, const std::string& bytes) = 0;
  // Ends the writing: the set becomes what the clipboard holds.
  virtual bool finish() = 0;
  // Drops the set being written; the clipboard keeps what it held.
  virtual void abandon() = 0;
  // Reads one flavour; false when the clipboard holds none of it.
  virtual bool get(clipflavour flavour, std::string& bytes) = 0;
  virtual bool has(clipflavour flavour) = 0;
};

// Installs the system clipboard (null: the in-process store again);
// answers the one installed before (null when none was).
clipsystem* setclipboardsystem(clipsystem* system);
// With a display (a video driver that is not the offscreen or dummy one,
// and DISPLAY or WAYLAND_DISPLAY set), installs the display's clipboard
// through SDL2 (platform/sdlclipboard.cpp): text is the display's, other
// flavours the program's own while the display still shows its text. False,
// the in-process store kept, without one. Called at start-up.
bool startsystemclipboard();

// Writing: clipboardclear starts a new set, clipboardput adds flavours to it, clipboardfinish makes the set
// what readers see. Until clipboardfinish, readers see the old contents of
// the in-process store, so a reader never sees half a set. Each gives false
// when the system clipboard refused the work.
bool clipboardclear();
bool clipboardput(clipflavour flavour, const std::string& bytes);
bool clipboardfinish();
// Drops the set being written (a write that failed half-way): the clipboard
// keeps what it held before clipboardclear.
void clipboardabandon();

// Reading: false (bytes emptied) when the clipboard holds no such flavour.
bool clipboardget(clipflavour flavour, std::string& bytes);
bool clipboardhas(clipflavour flavour);

// Counts every finished write: readers tell whether the clipboard changed.
uint32_t clipboardchanges();
