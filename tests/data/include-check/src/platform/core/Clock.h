#pragma once
// A deliberately wrong edge: core may include only the standard library and nlohmann-json.
#include <vector>

#include "platform/core/Types.h"
#include "platform/draw/Renderer.h"
