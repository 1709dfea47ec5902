// The built-in answers of the plug-in host and remote task services, and
// their slots.

#include "engine/calc/fnhost.h"

#include "core/util/service.h"

int16_t pluginservice::callExtFunction(const locptype&, const strxxx&) { return kErrNoExternals; }

bool pluginservice::readBundleResource(const std::string&, const char*, std::string& text) {
  text.clear();
  return false;
}

int16_t pluginservice::createComponentArchive(const std::string&, std::string& archive) {
  archive.clear();
  return 0;
}

int16_t pluginservice::extractComponent(const std::string&, std::string& bundle) {
  bundle.clear();
  return 0;
}

bool pluginservice::getCompressedComponentName(const std::string&, std::string& name) {
  name.clear();
  return false;
}

bool pluginservice::pictConvTo(const std::string&, fldval&, const std::string&, fldval&) { return false; }
bool pluginservice::pictConvFrom(const std::string&, fldval&, fldval&) { return false; }
void pluginservice::pictType(fldval&, std::string& name) { name.clear(); }
lsttype* pluginservice::pictFormats() { return nullptr; }
bool pluginservice::pictSize(fldval&, int32_t& width, int32_t& height) {
  width = height = 0;
  return false;
}

int16_t rtaskservice::execRemoteMessage(COMMmsgInfo*) { return kErrNoRemoteTasks; }

namespace {
serviceslot<pluginservice> gPlugins;
serviceslot<rtaskservice> gRtasks;
}  // namespace

pluginservice* setpluginservice(pluginservice* s) { return gPlugins.set(s); }
rtaskservice* setrtaskservice(rtaskservice* s) { return gRtasks.set(s); }
pluginservice& pluginhost() { return gPlugins.get(); }
rtaskservice& rtaskhost() { return gRtasks.get(); }
