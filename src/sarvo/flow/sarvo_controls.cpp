// The third game's own control variables and their binder.
#include "sarvo/flow/sarvo_controls.h"

#include "config/config_table.h"

SarvoControls sarvo_controls;

void M_BindSarvoControls()
{
#define SARVO_CONTROL(name, value) M_BindConfigVariable(#name, &sarvo_controls.name);
#include "sarvo/flow/sarvo_control_rows.inc"
#undef SARVO_CONTROL
}
