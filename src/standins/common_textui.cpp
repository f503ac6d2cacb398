// Stand-in for the text-mode screen's presentation, called while the exit
// text screen owns the window.
#include "display/neighbour_services.h"

void TXT_UpdateScreen()
{
}
