#pragma once
// How long the game has been running, from the kernel's record of the process's start (10 ms steps): start-up
// is measured from before main(), including loading the shared libraries. When the process ran other programs
// before it became the game (a script's `exec`), from the game's first code instead, which leaves out the
// loading of the libraries.

namespace korvalo {

// Milliseconds since the process started; -1 when /proc cannot tell. When KORVALO_EXEC_MONOTONIC_NS holds the
// CLOCK_MONOTONIC nanoseconds read just before the program was run, to the millisecond from that stamp.
long millisecondsSinceStart();

// The most memory the process has held so far (its peak resident set, KiB), as the kernel keeps it; -1 when
// /proc cannot tell.
long peakResidentKib();

}  // namespace korvalo
