// The plug-in host's answers to calculation functions, installed when the
// program is loaded.

#include "plugins/components.h"

int16_t callExtFunction(const locptype&, const strxxx&) { return kErrNoExternals; }

bool readBundleResource(const std::string&, const char*, std::string& text) {
  text.clear();
  return false;
}

int16_t createComponentArchive(const std::string&, std::string& archive) {
  archive.clear();
  return 0;
}

int16_t extractComponent(const std::string&, std::string& bundle) {
  bundle.clear();
  return 0;
}

bool getCompressedComponentName(const std::string&, std::string& name) {
  name.clear();
  return false;
}

namespace {
class componenthost final : public pluginservice {
 public:
  int16_t callExtFunction(const locptype& loc, const strxxx& name) override { return ::callExtFunction(loc, name); }
  bool readBundleResource(const std::string& bundle, const char* key, std::string& text) override {
    return ::readBundleResource(bundle, key, text);
  }
  int16_t createComponentArchive(const std::string& bundle, std::string& archive) override {
    return ::createComponentArchive(bundle, archive);
  }
  int16_t extractComponent(const std::string& archive, std::string& bundle) override {
    return ::extractComponent(archive, bundle);
  }
  bool getCompressedComponentName(const std::string& bundle, std::string& name) override {
    return ::getCompressedComponentName(bundle, name);
  }
};
const bool kInstalled = (setpluginservice(new componenthost), true);
}  // namespace
