// The tinted light tables of coloured sectors: for each registry colour a
// sector uses, a copy of the lit rows of the light table scaled per channel.
#pragma once
#include <cstdint>

#include "engine/play/sector_colors.h"
#include "karn/play/play_services.h"  // what play reads of this module

// (Re)builds the entry's tables for the current light_rows. In palette
// emulation every tinted colour is mapped back to its nearest palette colour.
void R_BuildSectorColorTables(SectorColor *entry);
// Frees the tables of every entry (the registry itself stays).
void R_FreeSectorColorTables();
