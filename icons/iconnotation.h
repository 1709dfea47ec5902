#pragma once
// The icon tools' notation methods: the IDE's own library-based icon
// browser edits icon files through them rather than through the icon
// editor's window. Parameter 3 names the method ("$openiconfile",
// "$getpagelist", "$newpage" ...), parameter 4 on are its own; most take
// an open icon file's ident (iconFiles) in parameter 4 and call the
// matching operation of the open icon files. The icon browser's settings
// are kept in configuration group 26.
//
// The methods reach the parameters of the call through iconparms, so that
// the notation's modes item (its IDE operation 62 of tool kind 9) and the
// tests call them alike; iconEditToolMethod(item, vp, result) is the
// notation's side of it.

#include <cstdint>

class fldval;
class tqappfile;
class tqitemref;
class valpasstype;

class iconparms {
 public:
  virtual ~iconparms() = default;
  // The number of parameters of the call (from parameter 1).
  virtual int32_t count() = 0;
  // Parameter n's value (false when the call has none).
  virtual bool get(int32_t n, fldval& value) = 0;
  // Gives parameter n a new value when it names a variable or field (a
  // plain value is left as it is).
  virtual void put(int32_t n, fldval& value) = 0;
  // The library an item reference in parameter n names, null when it
  // names no valid library.
  virtual tqappfile* library(int32_t n) = 0;
};

// Runs the method parameter 3 names; an unknown name, a file ident that
// names no open file or an empty path does nothing (the result stays).
void iconEditToolMethod(iconparms& parms, fldval& result);
// The same for a call of the notation's modes item.
void iconEditToolMethod(tqitemref* item, valpasstype& vp, fldval& result);

// What "$bmpreload" and the icon editor's save ask of the picture
// manager: every page it holds loaded again (installed by the application
// layer; none: nothing is reloaded).
using iconreloader = void (*)();
void gSetIconReloader(iconreloader reload);
void gReloadIconPictures();
