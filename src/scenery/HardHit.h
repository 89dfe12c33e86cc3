#pragma once
// What the street and holiday props count as a hard hit.

#include "platform/core/Types.h"

namespace korvalo {

// A body faster than 7.5 units per second (its speed doubled above 15) hits hard.
inline bool isHardHit(Vec2 velocity) { return velocity.length() * 2 > 15; }

}  // namespace korvalo
