#pragma once
// The `dump` and `tree` queries of scripts: the game's state as JSON.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvalo {

// Adds keys for a subsystem to every dump (the match controllers add "ball" and "sp", the menus "panels").
// A provider leaves its keys out when its subsystem is not in the running scene.
void addDumpProvider(std::function<void(nlohmann::json&)> provider);

nlohmann::json dumpState();
// One JSON object per active object of the running scene.
std::vector<nlohmann::json> dumpTree();

}  // namespace korvalo
