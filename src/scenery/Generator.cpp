/*
 * Ticks on a repeating timer set up once at start, so a later change of repeatInterval does
 * nothing, while the switch and the template are checked at every tick.
 */
#include "scenery/Generator.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace korvalo {

void Generator::onStart() {
    if (repeatInterval <= 0) {
        logError("Generator on '" + object().path() + "': repeatInterval " + std::to_string(repeatInterval) +
                 " must be above 0; nothing is made");
        return;
    }
    invokeRepeating([this] { Generate(); }, 0, repeatInterval);
}

void Generator::Generate() {
    if (!generateBool || !treeTemplate) return;
    Scene* scene = object().scene();
    if (!scene) return;
    scene->instantiate(*treeTemplate, transform().position(), 0, object().parent());
}

}  // namespace korvalo
