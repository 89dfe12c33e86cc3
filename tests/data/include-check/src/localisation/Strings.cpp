// The string table may read shared game state, but not a match component.
#include "game/SettingsKeys.h"
#include "match/SP_Script.h"
