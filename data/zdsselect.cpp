// The chooser of a remote server's databases, headless: the list, its
// current line, OK and Cancel, and the user through a hook.

#include "data/zdsselect.h"

#include <cstdio>

#include "core/util/resources.h"
#include "platform/qfile.h"
#include "platform/zmdsfile.h"

namespace {
// Asks a remote server for its databases, offers them in a window object and writes the pick into
// the server name. doSelZDS fetches the list and hands the window to the installed hook, which
// drives it through sendp. The pick comes back through a pointer that the window and doSelZDS
// share.
selzdsanswer sAnswer = nullptr;
}

tqfSelZDS::tqfSelZDS(const std::vector<std::pair<std::string, std::string>>& list, std::string*& chosen)
    : mChosen(chosen) {
  mChosen = nullptr;
  for (const auto& [name, description] : list) mLines.push_back({description.empty() ? name : description, name});
  // With an empty list this leaves 0 current, so OK can only beep.
  setcurrent(1);
}

void tqfSelZDS::sendp(short field, short code) {
  if (field == kList && code == kEventChoose) field = kOK;
  if (field == kOK) {
    if (mCurrent == 0) {
      bellp();
      return;
    }
    mValue = mLines[static_cast<std::size_t>(mCurrent - 1)].name;
    // The pointer leads into the window's own mValue, so it must be used while the window lives.
    mChosen = &mValue;
    mClosed = true;
  } else if (field == kCancel) {
    mChosen = nullptr;
    mClosed = true;
  }
}

void setselzdsanswer(selzdsanswer answer) { sAnswer = answer; }

int16_t doSelZDS(std::string& name) {
  uint32_t address = 0;
  uint16_t port = 0;
  std::string rest;
  if (!qZMDSFile::splitZDS(name, address, port, rest)) return kErrFileNotFound;
  auto* client = new qZMDSFile(&name);
  std::vector<std::pair<std::string, std::string>> list;
  int16_t err = client->open(address, port, nullptr, false, false);
  if (!err) err = client->getdblist(list);
  // Never logged on: destroying it sends nothing.
  client->decUsage();
  if (err) return err;
  std::string* chosen = nullptr;
  tqfSelZDS window(list, chosen);
  if (sAnswer) {
    sAnswer(window);
  } else {
    std::fprintf(stderr, "choose a database of %s:\n", name.c_str());
    for (const tqfSelZDS::line& l : window.lines()) std::fprintf(stderr, "  %s\n", l.shown.c_str());
  }
  if (!window.closed() || !chosen) return 3;
  // The chosen name follows the port.
  const std::size_t portend = name.find(':', name.find(':', 6) + 1);
  if (portend != std::string::npos) name.erase(portend);
  name += ":" + *chosen;
  return 0;
}
