#pragma once
// The web server's settings: the configuration items (group 0) that bound
// what a peer can make the server hold, with their defaults, read when a
// listener starts. A file of its own because the listener, reception, the
// remote debugging handler and the upload code all read them.
//
// Items of the preferences group the web server reads besides these: 1017
// the port text ("port", "address:port" or a service name; without an
// address the server listens on 127.0.0.1 only), 1040 and 1041 the
// web-service log's level and size.

#include <cstdint>
#include <string>

// Configuration items (group 0).
inline constexpr int32_t kCfgWebRequestTime = 1110;     // seconds a request may take to arrive whole
inline constexpr int32_t kCfgWebIdleTime = 1111;        // seconds a connection may stay silent
inline constexpr int32_t kCfgWebHeaderBytes = 1112;     // most bytes of an HTTP request's header block
inline constexpr int32_t kCfgWebBodyBytes = 1113;       // most bytes of an HTTP request's body
inline constexpr int32_t kCfgWebFrameBytes = 1114;      // most bytes of a web-client frame
inline constexpr int32_t kCfgWebDebugAllowed = 1115;    // 1: web clients may debug their methods
inline constexpr int32_t kCfgWebDebugAddresses = 1116;  // IPv4 addresses (blank or comma apart) that may
                                                        // debug; empty: loopback only
inline constexpr int32_t kCfgWebUploadFolder = 1117;    // folder for uploaded files; empty: a private one

struct websettings {
  int32_t requestSeconds = 30;
  int32_t idleSeconds = 15;
  int32_t headerBytes = 16384;
  int32_t bodyBytes = 8 * 1024 * 1024;
  int32_t frameBytes = 16 * 1024 * 1024;
  bool debugAllowed = false;
  std::string debugAddresses;
  std::string uploadFolder;

  // The settings as the configuration store holds them now (defaults for
  // items not set, and for values out of range).
  static websettings read();
  // Whether a client of this IPv4 address (as the message record holds it,
  // lowest byte first) may debug.
  bool maydebug(uint32_t address) const;
};

// The settings the running listener read when it started (the defaults
// before any did).
const websettings& webSettings();
void setWebSettings(const websettings& s);
