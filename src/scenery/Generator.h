#pragma once
// A spawner: a copy of its template at its own place, at start and then every `repeatInterval` seconds of game
// time. The copies look after themselves.

#include "platform/core/Component.h"
#include "platform/core/Template.h"

namespace korvalo {

class Generator : public Component {
    K_COMPONENT(Generator)
    bool generateBool = true;      // copies are made; read at every tick
    TemplateRef treeTemplate;      // what is copied
    float repeatInterval = 15;     // seconds of game time between copies, read at start; 0 or less: none

    // One tick: a copy at the spawner's world place, unturned, beside the spawner under its parent.
    void Generate();

    void onStart() override;
};

}  // namespace korvalo
