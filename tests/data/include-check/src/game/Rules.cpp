// Shared game state reaching up into the folders that use it.
#include "platform/app/SettingsStore.h"
#include "localisation/LS.h"
#include "menus/PauseMenuScript.h"
