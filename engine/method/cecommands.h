#pragma once
// Which commands may run in client-executed methods. The plug-in host keeps
// the command lists (plugins/extlist.h) and installs its answer when the
// program is loaded; the built-in answer knows no list, so no command
// passes.

#include <cstdint>

class clientcommandservice {
 public:
  virtual ~clientcommandservice() = default;
  // True when the command (command 510: the external command with the
  // identifier) is in the list of client-executable commands.
  virtual bool isclientexecutable(uint16_t command, int32_t extid);
};

// Installs the service (null: the built-in one); answers the one before.
clientcommandservice* setclientcommandservice(clientcommandservice* service);
bool isclientexecutable(uint16_t command, int32_t extid);
