#pragma once

#include "scenes/common/RoomPlaceholder.h"

// Placeholder until the room is built.
GLINTWICK_ROOM_PLACEHOLDER(PoolCleaningScene)
