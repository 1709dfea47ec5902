#pragma once
// The machine's serial ports as the port layer lists them: the terminal
// devices that have hardware behind them, by name, with their device
// paths. A file of its own so that tests can stand in a machine's ports.

#include <string>
#include <vector>

struct xSerialPort {
  std::string name;  // the device's name ("ttyUSB0")
  std::string path;  // its device path ("/dev/ttyUSB0")
};

// The ports in name order: every terminal device of /sys/class/tty with a
// device behind it (the consoles and pseudo-terminals have none).
std::vector<xSerialPort> XListSerialPorts();

// The enumeration the port layer walks, one at a time: XFindFirstPort
// lists the ports (0); XFindNextPort gives the next one's name and device
// path (0; -50 without a path buffer, -903 past the last, both buffers
// cleared); XEndFindPort ends the listing.
int32_t XFindFirstPort();
int32_t XFindNextPort(char* name, char* devicePath, long nameSize, long pathSize);
void XEndFindPort();

// Test seam: the ports a listing finds (null: the machine's).
using serialportlister = std::vector<xSerialPort> (*)();
void setserialportlister(serialportlister lister);
