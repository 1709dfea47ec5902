#pragma once
// The data modes of a file class instance (data/tqclf.h): how its record
// buffers reach the data file. The default data modes of file classes are
// asked of the runtime (core/iface/dmrhooks.h), which answers in these.

#include <cstdint>

using dmdtype = int32_t;

inline constexpr dmdtype kDmdReadWrite = 0;  // buffers bound to a slot; locked when prepared
inline constexpr dmdtype kDmdReadOnly = 1;   // bound to a slot, never locked
inline constexpr dmdtype kDmdMemory = 2;     // values only, no data file
inline constexpr dmdtype kDmdClosed = 3;     // no buffers: reads give empty values, stores fail (1232)
inline constexpr dmdtype kDmdRemove = 4;     // a request: the instance is deleted
inline constexpr dmdtype kDmdDefault = 15;   // a request: the file class's own mode
