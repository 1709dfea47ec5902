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
