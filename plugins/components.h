#pragma once
// The plug-in host's services for old-style externals and component
// bundles that calculations call (they reach them through
// engine/calc/fnhost.h): a bundle's localised texts, and pictures through
// the formats the program and its component libraries convert. No
// old-style external can be loaded in this build, and component archives
// are not made yet, so those calls answer that there is none (false, 0 or
// an empty text).

#include <cstdint>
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
// Makes a compressed archive of a component bundle: 1 on success with the
// archive's path.
int16_t createComponentArchive(const std::string& bundle, std::string& archive);
// Extracts a component bundle from an archive: 1 on success with the
// bundle's path.
int16_t extractComponent(const std::string& archive, std::string& bundle);
// The archive file name for a component bundle; false on failure.
bool getCompressedComponentName(const std::string& bundle, std::string& name);
