// Stand-in for the join-game window until ng-join lands: an empty window
// of the same title.
#include "standins/launcher_join_window.h"

#include "display/textui/windows.h"

void NG_JoinGameWindow(TxtWidget *, void *)
{
    TXT_NewWindow("Join multiplayer game");
}
