// A browser plug-in of the tests: it takes the host's table, fills its own,
// and logs each call (the arguments, the window record, each event) as a
// line of text that the tests read through testplugin_log.

#include <cstdio>
#include <string>

#include "sdk/npshim.h"

namespace {

std::string sLog;
NPNetscapeFuncs* sHost = nullptr;

void note(const std::string& line) { sLog += line + "\n"; }

NPError newp(const char*, NPP instance, uint16_t mode, int16_t argc, char** argn, char** argv, void*) {
  std::string line = "new mode " + std::to_string(mode) + " agent " + sHost->uagent(instance);
  for (int i = 0; i < argc; ++i) line += std::string(" ") + argn[i] + "=" + argv[i];
  note(line);
  instance->pdata = sHost->memalloc(16);
  return 0;
}
NPError destroy(NPP instance, void**) {
  sHost->memfree(instance->pdata);
  note("destroy");
  return 0;
}
NPError setwindow(NPP, NPWindow* w) {
  const auto* port = static_cast<const NP_Port*>(w->window);
  note("window " + std::to_string(w->width) + "x" + std::to_string(w->height) + " type " + std::to_string(w->type) +
       (port && port->window ? " drawable" : " none"));
  return 0;
}
int16_t event(NPP, void* record) {
  const auto* e = static_cast<const NPEventRecord*>(record);
  std::string line = "event " + std::to_string(e->what);
  if (e->what == kNPSizeChange) line += " " + std::to_string(e->when >> 16) + "," + std::to_string(e->when & 0xFFFF);
  if (e->what == kNPKeyDown) line += " " + std::to_string(e->message);
  note(line);
  return 1;
}

}  // namespace

extern "C" {
__attribute__((visibility("default"))) NPError NP_Initialize(NPNetscapeFuncs* host) {
  sHost = host;
  note("initialize");
  return 0;
}
__attribute__((visibility("default"))) NPError NP_GetEntryPoints(NPPluginFuncs* f) {
  f->newp = &newp;
  f->destroy = &destroy;
  f->setwindow = &setwindow;
  f->event = &event;
  note("entries");
  return 0;
}
__attribute__((visibility("default"))) NPError NP_Shutdown() {
  note("shutdown");
  return 0;
}
// The log since the last call, which empties it.
__attribute__((visibility("default"))) const char* testplugin_log() {
  static std::string taken;
  taken = sLog;
  sLog.clear();
  return taken.c_str();
}
}
