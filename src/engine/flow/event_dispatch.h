// How every game hands out the pending input events: each goes to the
// responders in the order given until one takes it.
#pragma once
#include "display/input.h"

// Each responder returns nonzero when it took the event; the later ones do
// not see it then.
template <typename... Responders>
void D_DispatchEventsTo(Responders... responders)
{
    for (InputEvent *event = I_NextEvent(); event != nullptr; event = I_NextEvent())
        (void)((responders(event) != 0) || ...);
}
