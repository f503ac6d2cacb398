// Stand-ins for the second game's state actions until the monsters, weapons and
// pickups that own them are built: every action here does nothing. Each line goes
// when its real action lands, and the file goes with the last one.
#include "velmora/play/info.h"

void A_AddPlayerRain(MapObject *, Player *, PlayerSprite *) {}
void A_BeakAttack1(MapObject *, Player *, PlayerSprite *) {}
void A_BeakAttack2(MapObject *, Player *, PlayerSprite *) {}
void A_BoltSparkTrail(MapObject *, Player *, PlayerSprite *) {}
void A_DeathBallImpact(MapObject *, Player *, PlayerSprite *) {}
void A_FireDragonClaw1(MapObject *, Player *, PlayerSprite *) {}
void A_FireDragonClaw2(MapObject *, Player *, PlayerSprite *) {}
void A_FireCrossbow1(MapObject *, Player *, PlayerSprite *) {}
void A_FireCrossbow2(MapObject *, Player *, PlayerSprite *) {}
void A_FireWand1(MapObject *, Player *, PlayerSprite *) {}
void A_FireWand2(MapObject *, Player *, PlayerSprite *) {}
void A_FireMace1(MapObject *, Player *, PlayerSprite *) {}
void A_FireMace2(MapObject *, Player *, PlayerSprite *) {}
void A_FirePhoenix1(MapObject *, Player *, PlayerSprite *) {}
void A_FirePhoenix2(MapObject *, Player *, PlayerSprite *) {}
void A_FireHellstaff1(MapObject *, Player *, PlayerSprite *) {}
void A_FireHellstaff2(MapObject *, Player *, PlayerSprite *) {}
void A_FlameFloat1(MapObject *, Player *, PlayerSprite *) {}
void A_FlameFloat2(MapObject *, Player *, PlayerSprite *) {}
void A_HideItem(MapObject *, Player *, PlayerSprite *) {}
void A_GauntletAttack(MapObject *, Player *, PlayerSprite *) {}
void A_RainSourceToCeiling(MapObject *, Player *, PlayerSprite *) {}
void A_InitPhoenix2(MapObject *, Player *, PlayerSprite *) {}
void A_MaceBallBounce1(MapObject *, Player *, PlayerSprite *) {}
void A_MaceBallBounce2(MapObject *, Player *, PlayerSprite *) {}
void A_MaceBallPush(MapObject *, Player *, PlayerSprite *) {}
void A_PhoenixPuff(MapObject *, Player *, PlayerSprite *) {}
void A_RainImpact(MapObject *, Player *, PlayerSprite *) {}
void A_RemovedPhoenixAction(MapObject *, Player *, PlayerSprite *) {}
void A_RestoreArtifact(MapObject *, Player *, PlayerSprite *) {}
void A_RepositionFiremace(MapObject *, Player *, PlayerSprite *) {}
void A_RestoreItem(MapObject *, Player *, PlayerSprite *) {}
void A_ShutdownPhoenix2(MapObject *, Player *, PlayerSprite *) {}
void A_HellstaffMissileSeek(MapObject *, Player *, PlayerSprite *) {}
void A_HellstaffRainSpawn(MapObject *, Player *, PlayerSprite *) {}
void A_DragonClawShards(MapObject *, Player *, PlayerSprite *) {}
void A_StaffAttack1(MapObject *, Player *, PlayerSprite *) {}
void A_StaffAttack2(MapObject *, Player *, PlayerSprite *) {}
