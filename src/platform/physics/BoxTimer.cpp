// Box2D times every step for its profile (about 150 wall-clock reads a frame, a quarter of a headless match)
// and nothing here reads that profile. Its timer is exported from the shared library and called through the
// symbol table, so these do-nothing versions, linked into the program, take its place: no clock is read inside
// a step, the library stays Debian's, and every profile field stays 0. The link pulls this file in by name
// (see CMakeLists.txt), since nothing in the game calls the timer itself.
#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const { return 0.0f; }
