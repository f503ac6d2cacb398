// The third game's part of the BSP walk: the segs of the polyobject that
// stands in a subsector are clipped before the subsector's own, in the
// polyobject's order.
#include "engine/render/bsp.h"
#include "sarvo/play/world.h"

void R_ClipPolyobjectSegs(uint32_t subsector, void (*clip)(Seg *seg))
{
    if (subsector_polyobjs == nullptr || subsector >= uint32_t(numsubsectors))
        return;
    const Polyobject *po = subsector_polyobjs[subsector];
    if (po == nullptr || po->segs == nullptr)
        return;
    for (int32_t i = 0; i < po->num_segs; ++i)
        if (po->segs[i] != nullptr)
            clip(po->segs[i]);
}
