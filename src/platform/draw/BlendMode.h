#pragma once
// How a picture lands on what is below it.

namespace korvalo {

enum class BlendMode {
    Alpha,     // blended over by its alpha (the usual)
    Additive,  // its colour times its alpha added to what is below: fire, lights and flashes glow
};

}  // namespace korvalo
