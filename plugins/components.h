#pragma once
// The plug-in host's services for old-style externals and component
// bundles that calculations call (they reach them through
// engine/calc/fnhost.h): a bundle's localised texts, and pictures through
// the formats the program and its component libraries convert, and
// component archives: a 500-byte header naming the bundle, then a plain tar
// of the bundle folder.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/calc/fnhost.h"
#include "platform/types.h"

class strxxx;
struct locptype;

// Calls the named old-style external function; 0 or an error code.
int16_t callExtFunction(const locptype& loc, const strxxx& name);
// A localised text of a component bundle (a bundle folder, a platform
// path) by key, in the platform set; false when the bundle or the text is
// missing.
bool readBundleResource(const std::string& bundle, const char* key, std::string& text);
// Makes the archive of a component bundle beside it, named the bundle's
// base name with ".cmpz": 1 with the archive's path; -4 when the folder is
// no bundle, -3 when the archive cannot be written, 0 for other failures
// (a name without "." among them). Links in the bundle are left out.
int16_t createComponentArchive(const std::string& bundle, std::string& archive);
// Extracts a component bundle from an archive: 1 on success with the
// bundle's path.
int16_t extractComponent(const std::string& archive, std::string& bundle);
// The bundle's file name an archive's header holds (item 3); false when
// the archive cannot be read.
bool getCompressedComponentName(const std::string& archive, std::string& name);

// The header of an archive: items 1 the format version, 2 the bundle's
// name, 3 its file name, 4 "webclient", 5 its version. A file shorter than
// the header reads as its bytes and zeros.
class compHeaderInfo {
 public:
  explicit compHeaderInfo(const std::string& archivePath);
  ~compHeaderInfo();
  compHeaderInfo(const compHeaderInfo&) = delete;
  compHeaderInfo& operator=(const compHeaderInfo&) = delete;
  // An item's text; false for another number or when the file did not open.
  bool getItemFromHeader(int item, std::string& text) const;
  bool opened() const { return mFile != nullptr; }
  size_t bytesRead() const { return mRead; }

 private:
  FILE* mFile = nullptr;
  char mHeader[500] = {};
  size_t mRead = 0;
};

// A path split at its last "/" into the folder (empty directly under the
// root) and the name; a file name split at its first "." into the base and
// the rest (false, both empty, when there is no ".").
void splitFilePath(const std::string& path, std::string& folder, std::string& name);
bool splitFileName(const std::string& name, std::string& base, std::string& extension);
