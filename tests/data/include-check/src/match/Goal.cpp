// Game code reaching past the platform: SDL and a back end.
#include <SDL.h>

#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Engine.h"
