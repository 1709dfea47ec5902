#pragma once
// The libFuzzer flags a data file target starts with, ahead of those of its
// command line (which win). A header of its own: it defines an entry point
// of the fuzz programs, which the ordinary tests (compiling the targets in
// under names of their own) leave out.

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
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (!argc || !argv || *argc < 1) return 0;
  static char plain[] = "-entropic=0";
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, plain);
  args.push_back(nullptr);
  *argv = args.data();
  *argc = static_cast<int>(args.size() - 1);
  return 0;
}

#endif
