// The plug-in host's answers to calculation functions, installed when the
// program is loaded.

#include "plugins/components.h"

#include "core/data/lsttype.h"
#include "platform/bundle.h"
#include "platform/ostext.h"
#include "plugins/comppict.h"

bool readBundleResource(const std::string& bundle, const char* key, std::string& text) {
  text.clear();
  qbundle b;
  std::string utf8;
  if (!key || !b.create(bundle) || !b.localizedstring(key, utf8)) return false;
  if (!ostext::utf8ToMacRoman(utf8, text, 0xC0)) text = utf8;
  return true;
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
  bool pictConvTo(const std::string& from, fldval& picture, const std::string& to, fldval& out) override {
    return gPictConvTo(from, picture, to, out);
  }
  bool pictConvFrom(const std::string& format, fldval& picture, fldval& out) override {
    return gPictConvFrom(format, picture, out);
  }
  void pictType(fldval& picture, std::string& name) override { gGetPictType(picture, name); }
  lsttype* pictFormats() override { return gBuildPictList(0, 0); }
  bool pictSize(fldval& picture, int32_t& width, int32_t& height) override {
    return gPictSize(picture, width, height);
  }
};
const bool kInstalled = (setpluginservice(new componenthost), true);
}  // namespace
