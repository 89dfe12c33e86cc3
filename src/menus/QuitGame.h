#pragma once
// The yes-action of the quit dialogues of every menu.

#include "platform/app/Application.h"
#include "platform/core/Log.h"

namespace korvalo {

// Asks the application to quit, then logs "App quit".
inline void quitGame() {
    app().requestQuit();
    logInfo("App quit");
}

}  // namespace korvalo
