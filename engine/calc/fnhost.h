#pragma once
// What the calculation functions ask of the layers above the engine: the
// plug-in host (old-style external functions, component bundles and their
// archives) and the remote tasks (running a web-client message received as
// a value). Each layer installs its service when the program is loaded; the
// built-in ones answer that there is none (false, 0, an empty text or the
// errors below).

#include <cstdint>
#include <string>

#include "platform/types.h"

class fldval;
class lsttype;
class strxxx;
struct locptype;

// No external or component can be loaded.
inline constexpr int16_t kErrNoExternals = 1299;
// No remote task is there to run a message.
inline constexpr int16_t kErrNoRemoteTasks = 1722;

class pluginservice {
 public:
  virtual ~pluginservice() = default;
  // Calls the named old-style external function; 0 or an error code.
  virtual int16_t callExtFunction(const locptype& loc, const strxxx& name);
  // A localised text of a component bundle by key; false when the bundle or
  // the text is missing.
  virtual bool readBundleResource(const std::string& bundle, const char* key, std::string& text);
  // Makes a compressed archive of a component bundle: 1 on success with the
  // archive's path.
  virtual int16_t createComponentArchive(const std::string& bundle, std::string& archive);
  // Extracts a component bundle from an archive: 1 on success with the
  // bundle's path.
  virtual int16_t extractComponent(const std::string& archive, std::string& bundle);
  // The archive file name for a component bundle; false on failure.
  virtual bool getCompressedComponentName(const std::string& bundle, std::string& name);
  // Pictures through the picture formats the program and its components
  // know: between two formats, into the program's form, the format of a
  // picture, the list of formats (null: none) and a picture's size; false
  // (or an empty name) when nothing can do it.
  virtual bool pictConvTo(const std::string& from, fldval& picture, const std::string& to, fldval& out);
  virtual bool pictConvFrom(const std::string& format, fldval& picture, fldval& out);
  virtual void pictType(fldval& picture, std::string& name);
  virtual lsttype* pictFormats();
  virtual bool pictSize(fldval& picture, int32_t& width, int32_t& height);
};

class COMMconnection;
class tqappfile;

// A received web-client message: the record the web server fills for each
// request it reads and keeps in the connection until the reply is sent, or
// that a caller fills for a message it runs itself (the reply then goes to
// reply).
struct COMMmsgInfo {
  COMMconnection* connection = nullptr;  // the connection it came on; null for none
  int32_t kind = 0;          // message kind (the low 16 bits are read)
  int32_t bodylength = 0;    // bytes of the body (0: none)
  const uchar* body = nullptr;
  int32_t identifier = 0;    // the client address: the peer's for HTTP, the frame's for frames
  int32_t spare = 0;         // left untouched by reception
  uint32_t ticks = 0;        // tick count when it was queued
  fldval* reply = nullptr;   // where the framed reply goes when there is no connection
  tqappfile* library = nullptr;   // the library of a web-service request
  void* service = nullptr;        // its service (a web-service index entry)
  int32_t methoditem = 0;         // the service's method item
  int32_t clienttype = 0;         // 0, 1 or 2, as the request marks it
};

class rtaskservice {
 public:
  virtual ~rtaskservice() = default;
  // Runs a received message and leaves its reply in info.reply; 0 or an
  // error code.
  virtual int16_t execRemoteMessage(COMMmsgInfo* info);
};

// Install the services (null: the built-in one again); each answers the
// previous one (null when none was installed).
pluginservice* setpluginservice(pluginservice* service);
rtaskservice* setrtaskservice(rtaskservice* service);
// The installed services.
pluginservice& pluginhost();
rtaskservice& rtaskhost();
