#pragma once
// The `dump` and `tree` queries of scripts: the game's state as JSON.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace korvalo {

nlohmann::json dumpState();
// One JSON object per active object of the running scene.
std::vector<nlohmann::json> dumpTree();

}  // namespace korvalo
