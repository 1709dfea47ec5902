#pragma once
// The clipboard of the value layer: data staged in one or more formats
// (pending entries) and written to the platform clipboard together, read
// back one format at a time, and the derivation of plain text from styled
// text. A file of its own because every layer that copies or pastes
// (fields, class editors, methods) goes through it.
//
// Formats are class types and clipboard codes (fmtty):
//   1-15, 32-34  a class of that type in its stored record form
//   16           plain text in the platform character set
//   17           styled text (style sequences of 11 bytes: ESC ... '#')
//   18, 19       pictures
//   20           menu lines (prepared as a code class)
//   25-27        further private formats
// Text goes to the platform clipboard as UTF-8, pictures as their bytes,
// every other format under a private flavour of its own.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

class tqappfile;
class fldfnxn;

using fmtty = short;

// Clipboard codes.
inline constexpr fmtty kClipFmtText = 16;
inline constexpr fmtty kClipFmtStyled = 17;
inline constexpr fmtty kClipFmtPicture = 18;
inline constexpr fmtty kClipFmtPicture2 = 19;
inline constexpr fmtty kClipFmtMenuLines = 20;
// A colour picture (a picture file's PNG, in the shared picture form).
inline constexpr fmtty kClipFmtColourPicture = 26;
inline constexpr fmtty kClipFmtCodeClass = 7;

// The most entries that can be pending at once.
inline constexpr short kClipMaxPending = 7;

// Errors.
// Seven entries are already pending. The code stands apart from the file
// layer's, where 1222 is an alias whose target cannot be reached.
inline constexpr int16_t kErrClipFull = 1225;
inline constexpr int16_t kErrClipIo = 1043;    // the platform clipboard could not write or read a format

// True for the formats that hold a class record.
inline bool isclassformat(fmtty f) { return (f >= 1 && f <= 15) || (f >= 32 && f <= 34); }

// What the class layers do for the clipboard: preparing class records
// (their file class tables) and deriving text or pictures from window,
// report and remote form classes. The library layer installs it when the
// class formats exist; the built-in one knows no class: it refuses to
// prepare a class record (kErrClipIo, so that no class goes to or comes
// from the clipboard without its file table) and derives nothing.
class clipclassservice {
 public:
  virtual ~clipclassservice() = default;
  // Prepares a class record in data for the clipboard (toclipboard: adds
  // the file table of the file classes it refers to) or for the library it
  // is pasted into (removes the file table, with resolve first mapping the
  // file classes it names to those of the same names in lib). fmt is a
  // class type (menu lines come as the code class). 0 or an error code.
  virtual int16_t prepare(fmtty fmt, tqappfile* lib, handle& data, uchar toclipboard, uchar resolve);
  // Derives text (want 16) or a picture (want 18) from a window, report or
  // remote form class record (from 2, 3 or 33): to becomes 16, 17 or 18 and
  // out the new data. True when one was made.
  virtual bool derive(fmtty from, tqappfile* lib, const handle& data, fmtty& to, handle& out);
  // The clipboard changed: the Edit menu is brought up to date.
  virtual void clipboardchanged();
};

// Installs the class service (null: the built-in one); answers the previous one.
clipclassservice* setclipclassservice(clipclassservice* service);

// ---- the platform primitives ----

// Starts a new set of representations on the platform clipboard; 0.
int16_t xstartsetClipboard();
// Writes a handle's used bytes in a format (format 16 from the platform
// character set to UTF-8); 0 or kErrClipIo.
int16_t xsetClipboard(fmtty fmt, handle& data, uchar flag);
// Ends the writing; with ok clear, the set being written is dropped and the
// clipboard keeps what it held. 0 or kErrClipIo.
int16_t xendsetClipboard(uchar ok);
// Reads a format into data (made anew; format 16 in the platform character
// set). 0 or kErrClipIo (data null) when the clipboard holds none of it.
int16_t xgetClipboard(fmtty fmt, tqappfile* lib, handle& data, uchar flag, fldfnxn* ref);
// True when the platform clipboard holds data of a format.
bool isClipbardFormatAvail(fmtty fmt);
// True when the clipboard holds text, or a picture.
bool textOnClipboard();
bool pictureOnClipboard();
// True when the clipboard holds data a field of this type can take: a
// picture for pictures, text for every other type.
bool testifcanpaste(int32_t ffttype);

// ---- staging and reading ----

// Adds one representation (format 0 adds nothing) and, with commit, writes
// every pending one. The handle is taken over in every case (null on
// return). 0 or the first error: kErrClipFull when a representation is to
// be added to seven pending ones (nothing added, every pending entry
// released), the class preparation's, the platform clipboard's. A commit
// that finds the array full writes what is pending without derived copies.
// A write that fails half-way is dropped: the platform clipboard keeps what
// it held.
int16_t setClipboard(fmtty fmt, tqappfile* lib, handle& data, uchar commit, uchar flag);
// The same for a buffer, copied into a new handle of n + 2 bytes (used n);
// kErrNoMemory when that fails.
int16_t setClipboard(fmtty fmt, tqappfile* lib, const uchar* p, int32_t n, uchar commit, uchar flag);
// Reads one representation into data (released first) and prepares a class
// record for lib. Styled text that cannot be had falls back to plain text.
// 0 or an error code (data null).
int16_t getClipboard(fmtty fmt, tqappfile* lib, handle& data, uchar flag, fldfnxn* ref, uchar convert);
// Derives another representation of data: plain text from styled text
// (asked with to 16), text or a picture from window, report and remote form
// classes. out starts null; 0 when one was made, kErrNoMemory when memory
// ran out, 1 when there is nothing to derive.
int16_t convClipboard(fmtty from, tqappfile* lib, handle& data, fmtty& to, tqappfile*& outlib, handle& out);
// Prepares a class record for the clipboard or for the library it is pasted
// into; other formats are left alone (0).
int16_t convtoClipboard(fmtty fmt, tqappfile* lib, handle& data);
int16_t convfromClipboard(fmtty fmt, tqappfile* lib, handle& data, uchar resolve);

// Whether window and report classes carry copies of the field styles their
// records use while they are prepared for the clipboard (and take them back
// into the target library's style table when pasted). Off unless a
// conversion turns it on for its duration (embedstylesduring), on the stack
// that holds the execution turn, which alone reads it.
extern bool gEmbedStyles;
class embedstylesduring {
 public:
  embedstylesduring() : mWas(gEmbedStyles) { gEmbedStyles = true; }
  ~embedstylesduring() { gEmbedStyles = mWas; }
  embedstylesduring(const embedstylesduring&) = delete;
  embedstylesduring& operator=(const embedstylesduring&) = delete;

 private:
  bool mWas;
};

// The number of entries pending (tests and the Edit menu).
short pendingClipboardCount();

// Removes the style sequences (ESC, '#' ten bytes later, 11 bytes in all)
// from styled text in a handle and updates its used length.
void convRichText(handle& text);
