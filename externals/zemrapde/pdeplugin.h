#pragma once
// The print dialog extension as a plug-in: the factory the bundle exports,
// the instance with its reference-counting interface, and the extension
// interface whose ten operations run the pane (pdepane.h) for a print dialog.
// Both sides are built by the same compiler: the session, the dialog
// and the summary lists cross as the C++ types of pdepane.h.

#include <cstdint>
#include <string>
#include <vector>

#include "externals/zemrapde/pdepane.h"

namespace pde {

// A 16-byte identifier, written as 8-4-4-4-12 hexadecimal digits.
struct uuid {
  uint8_t bytes[16] = {};
  bool operator==(const uuid&) const = default;
};

namespace detail {
constexpr uint8_t hexdigit(char c) {
  return static_cast<uint8_t>(c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c - 'a' + 10);
}
}  // namespace detail

constexpr uuid makeuuid(const char (&text)[37]) {
  uuid u;
  int at = 0;
  for (int i = 0; i < 16; ++i) {
    if (text[at] == '-') ++at;
    u.bytes[i] = static_cast<uint8_t>(detail::hexdigit(text[at]) << 4 | detail::hexdigit(text[at + 1]));
    at += 2;
  }
  return u;
}

// The print dialog extension type of the application print dialog, this
// bundle's factory, the reference-counting interface and the extension's.
inline constexpr uuid kPrintDialogExtensionType = makeuuid("BCB07250-E57F-11D3-8CA6-0050E4603277");
inline constexpr uuid kFactoryID = makeuuid("BED2EC92-E57F-11D3-80C9-0050E4603277");
inline constexpr uuid kUnknownInterface = makeuuid("00000000-0000-0000-C000-000000000046");
inline constexpr uuid kExtensionInterface = makeuuid("A996FD7E-B738-11D3-8519-0050E4603277");

// The answer of QueryInterface for an interface the instance does not have.
inline constexpr int32_t kNoInterface = static_cast<int32_t>(0x80000004u);
// What Prologue gives: the creator 'OO$$' and the extension's option kind.
inline constexpr uint32_t kCreator = 0x4F4F2424u;
inline constexpr const char kOptionKind[] = "org.zemra.print.pde.selection";
// The name the factory is exported under.
inline constexpr const char kFactoryName[] = "ZemraPDEPluginFactory";

// The instance the factory makes: a pointer to its table, which is the next
// four words, then the factory's identifier and the reference count.
struct unknowntable {
  void* reserved = nullptr;
  int32_t (*QueryInterface)(void* self, uuid iid, void** result) = nullptr;
  uint32_t (*AddRef)(void* self) = nullptr;
  uint32_t (*Release)(void* self) = nullptr;
};
struct instance {
  unknowntable* table = nullptr;
  unknowntable functions;
  uuid factory;
  uint32_t count = 0;
};

// GetAPIVersion's record: build version, then base version, major and minor.
struct apiversion {
  uint32_t buildMajor = 0, buildMinor = 0, baseMajor = 0, baseMinor = 0;
};

struct extension;
// The extension interface's ten operations; a context is the pane Prologue
// makes and Terminate frees.
struct extensiontable {
  int32_t (*Retain)(extension* self) = nullptr;
  int32_t (*Release)(extension** self) = nullptr;
  int32_t (*GetAPIVersion)(extension* self, apiversion* version) = nullptr;
  int32_t (*Prologue)(pane** context, uint32_t* creator, std::string* kind, std::string* title, uint32_t* width,
                      uint32_t* height) = nullptr;
  int32_t (*Initialize)(pane* context, uint32_t* flags, uint32_t reference, dialog* parent, session* s) = nullptr;
  int32_t (*Sync)(pane* context, session* s, bool reinitialize) = nullptr;
  // The lists are made here and handed to the caller, which deletes them.
  int32_t (*GetSummaryText)(pane* context, std::vector<std::string>** titles,
                            std::vector<std::string>** summaries) = nullptr;
  int32_t (*Open)(pane* context) = nullptr;
  int32_t (*Close)(pane* context) = nullptr;
  int32_t (*Terminate)(pane* context, int32_t status) = nullptr;
};
struct extension {
  extensiontable* table = nullptr;
  uint32_t count = 0;
};

using factoryfunction = void* (*)(void* allocator, uuid type);

}  // namespace pde
