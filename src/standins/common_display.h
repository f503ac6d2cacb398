// Stand-in for the display's screenshot writer; delete with common_display.cpp.
#pragma once

// Writes the next numbered screenshot of the current frame.
void V_ScreenShot();
