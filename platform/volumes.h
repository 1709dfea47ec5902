#pragma once
// The mounted volumes, as the volume window lists them: the mount points
// of the system's mount table, without the kernel's own file systems
// (proc, sysfs, device and control file systems), in the table's order.
// A file of its own so that the file layer's header stays as it is.

#include <cstdint>
#include <string>

// Walks the volumes: vref 0 starts the walk (the table is read again),
// each call gives the next volume's number (1 on); false after the last.
bool nextvref(int16_t& vref);
// The mount point of a volume number the last walk gave; false, path
// empty, for any other.
bool fullfnam(int16_t vref, std::string& path);

// Test seam: the mount table read (empty: the system's, /proc/self/mounts).
void setmounttable(const std::string& path);
