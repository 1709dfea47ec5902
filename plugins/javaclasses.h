#pragma once
// The class files of the Java bridge's own Java half, built into the
// program so that the bridge defines them without reading a file.

#include <cstddef>
#include <span>

struct javaclass {
  const char* name;  // internal form, "zemra/bridge/Dispatch"
  const unsigned char* bytes;
  size_t length;
};

// Outer classes before their inner ones, as the class loader may want them.
std::span<const javaclass> javaClasses();
