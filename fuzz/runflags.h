#pragma once
// The libFuzzer flags and the AddressSanitizer options a data file target
// starts with (its command line and ASAN_OPTIONS win). A header of its own:
// it defines entry points of the fuzz programs, which the ordinary tests
// (compiling the targets in under names of their own) leave out.

#include <sys/personality.h>
#include <unistd.h>

#include <vector>

// The tests name the entry point of each target they compile in by a macro
// of the same name; only a fuzz program defines the flags.
#ifndef LLVMFuzzerTestOneInput

// The entropic schedule weighs every feature of every run against the rare
// features seen so far, by a linear search among all that fewer than 256
// runs have reached. A run of a data file target reaches thousands of
// features, and that bookkeeping took more than the target itself: half of
// the run's time, and a third of the runs per CPU-second. The plain
// schedule reaches at least as much coverage in the same time; -entropic=1
// on the command line brings the entropic one back.
//
// The data manager keys its block cache and its marks of checked blocks by
// the addresses of its file objects, and its rows' registry by theirs: with
// the layout of memory drawn anew for every process, the same inputs in the
// same order met other collisions there, and so other code, from one run of
// the program to the next. The program starts itself again once with the
// layout fixed (a child it starts keeps it); where that cannot be done it
// goes on as it is.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (!argc || !argv || *argc < 1) return 0;
  const int persona = ::personality(0xffffffff);
  if (persona != -1 && !(persona & ADDR_NO_RANDOMIZE) && ::personality(persona | ADDR_NO_RANDOMIZE) != -1)
    ::execv("/proc/self/exe", *argv);
  static char plain[] = "-entropic=0";
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, plain);
  args.push_back(nullptr);
  *argv = args.data();
  *argc = static_cast<int>(args.size() - 1);
  return 0;
}

// Freed memory is kept from reuse for a while so that a later use of it is
// caught: 256 MB of it by default. A data file run frees tens of kilobytes,
// so nearly every allocation came from memory never touched before, and
// the page faults and cache misses of that made the target's own runs take
// twice as long. 16 MB still holds the frees of hundreds of runs: a use of
// freed memory within a run, or by the next, is caught as before.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }

#endif
