// What the renderer asks of the game flow above it: whether Escape was
// pressed on the graphical start-up screen while the sprites are read.
#pragma once

// 1 when Escape was pressed on the start-up screen, else 0.
int ST_EscapePressed();
