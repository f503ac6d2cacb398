// The world block of saved games and key frames, written alike by both
// games; each game reads it back with its own checks.
#pragma once

void P_ArchiveWorld();
