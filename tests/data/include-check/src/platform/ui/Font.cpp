// The glyph rasteriser is the one file outside the back ends that may use SDL (SDL_ttf).
#include <SDL_ttf.h>
