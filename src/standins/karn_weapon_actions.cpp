// Stand-in for the first game's weapon state actions until the weapon module
// lands: every action exists and does nothing, so that the state table links.
// Delete this file when the real actions arrive.
#include "karn/play/info.h"

#define KARN_EMPTY_ACTION(m) \
  void A_##m(MapObject *, Player *, PlayerSprite *) {}
KARN_EMPTY_ACTION(Light0) KARN_EMPTY_ACTION(WeaponReady) KARN_EMPTY_ACTION(Lower) KARN_EMPTY_ACTION(Raise)
KARN_EMPTY_ACTION(Punch) KARN_EMPTY_ACTION(ReFire) KARN_EMPTY_ACTION(FirePistol) KARN_EMPTY_ACTION(Light1)
KARN_EMPTY_ACTION(FireShotgun) KARN_EMPTY_ACTION(Light2) KARN_EMPTY_ACTION(FireShotgun2)
KARN_EMPTY_ACTION(CheckReload) KARN_EMPTY_ACTION(OpenShotgun2) KARN_EMPTY_ACTION(LoadShotgun2)
KARN_EMPTY_ACTION(CloseShotgun2) KARN_EMPTY_ACTION(FireCGun) KARN_EMPTY_ACTION(GunFlash)
KARN_EMPTY_ACTION(FireMissile) KARN_EMPTY_ACTION(Saw) KARN_EMPTY_ACTION(FirePlasma) KARN_EMPTY_ACTION(BFGsound)
KARN_EMPTY_ACTION(FireBFG) KARN_EMPTY_ACTION(BFGSpray) KARN_EMPTY_ACTION(FireOldBFG)
#undef KARN_EMPTY_ACTION
