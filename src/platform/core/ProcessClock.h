#pragma once
// How long the process has been running, from the kernel's record of its start (10 ms steps): start-up is
// measured from before main(), including loading the shared libraries.

namespace korvalo {

// Milliseconds since the process started; -1 when /proc cannot tell.
long millisecondsSinceStart();

}  // namespace korvalo
