// The state actions particular to the third game's creatures, on the
// shared behaviour of the monster core.
#pragma once

struct MapObject;
struct Player;
struct PlayerSprite;

// The ettin's mace and the chaos serpents' bite: 2 to 16 damage in reach.
void A_EttinMaceBlow(MapObject *actor, Player *player, PlayerSprite *psp);
// The ettin's mace falls from its hands at an extreme death.
void A_EttinDropMace(MapObject *actor, Player *player, PlayerSprite *psp);
// Dropped gear falls until it lands, then lies as its death sequence.
void A_GearCheckFloor(MapObject *actor, Player *player, PlayerSprite *psp);
// Centaurs: the sword, the slaughtaur's fireball, the shield raised and
// lowered, the defence broken off to strike, the gear dropped at death.
void A_CentaurSwordBlow(MapObject *actor, Player *player, PlayerSprite *psp);
void A_SlaughtaurFireball(MapObject *actor, Player *player, PlayerSprite *psp);
void A_CentaurShieldCheck(MapObject *actor, Player *player, PlayerSprite *psp);
void A_RaiseShield(MapObject *actor, Player *player, PlayerSprite *psp);
void A_LowerShield(MapObject *actor, Player *player, PlayerSprite *psp);
void A_CentaurDropGear(MapObject *actor, Player *player, PlayerSprite *psp);
// The reiver's touch: what it takes it gains.
void A_ReiverDrain(MapObject *actor, Player *player, PlayerSprite *psp);
// The chaos serpents' fireball, green or brown by the serpent.
void A_ChaosSerpentFireball(MapObject *actor, Player *player, PlayerSprite *psp);
// Reivers: raised to float on spawn, bobbing as they chase with a trail of
// sparks, the fireball with its sparks, the drops of the draining touch;
// the buried one shows itself and rises out of the floor, throwing dirt.
void A_ReiverInit(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ReiverLook(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ReiverChase(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ReiverFireball(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ReiverMissileSparks(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ReiverDrops(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ReiverEmerge(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ReiverRise(MapObject *actor, Player *player, PlayerSprite *psp);
// Stalkers: they swim hidden on the floor picture they started on, hump
// and surface to bite (the leader also spits fireballs), dive again, and
// leave a head and gibs at a gory death.
void A_StalkerSurface(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerSubmerge(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerHumpUp(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerHumpDown(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerChase(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerWalk(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerHumpDecide(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerAttackCheck(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerChooseAttack(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerBite(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerFireball(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerBirthCry(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerDiveSound(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerHeadPop(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerGibs(MapObject *actor, Player *player, PlayerSprite *psp);
void A_GibFloat(MapObject *actor, Player *player, PlayerSprite *psp);
void A_GibSink(MapObject *actor, Player *player, PlayerSprite *psp);
void A_GibDelay(MapObject *actor, Player *player, PlayerSprite *psp);
void A_StalkerHeadCheck(MapObject *actor, Player *player, PlayerSprite *psp);
// Dark bishops: they bob as they float, blur aside, fire weaving seeking
// bolts, blur in pain, and burst at death; the bishop a summoning spell
// leaves behind.
void A_BishopBlurDecide(MapObject *actor, Player *player, PlayerSprite *psp);
void A_BishopBlurStart(MapObject *actor, Player *player, PlayerSprite *psp);
void A_BishopBlurStep(MapObject *actor, Player *player, PlayerSprite *psp);
void A_BishopBob(MapObject *actor, Player *player, PlayerSprite *psp);
void A_BishopAttackStart(MapObject *actor, Player *player, PlayerSprite *psp);
void A_BishopBolt(MapObject *actor, Player *player, PlayerSprite *psp);
void A_BishopBoltWeave(MapObject *actor, Player *player, PlayerSprite *psp);
void A_BishopBoltSeek(MapObject *actor, Player *player, PlayerSprite *psp);
void A_BishopHurtBlur(MapObject *actor, Player *player, PlayerSprite *psp);
void A_BishopDeathPuff(MapObject *actor, Player *player, PlayerSprite *psp);
void A_SummonBishopAppear(MapObject *actor, Player *player, PlayerSprite *psp);
void A_SummonBishopFlash(MapObject *actor, Player *player, PlayerSprite *psp);
// Wendigos: wisps drift off them, they throw two ice missiles that burst
// into shards, and they shatter at death.
void A_WendigoLook(MapObject *actor, Player *player, PlayerSprite *psp);
void A_WendigoChase(MapObject *actor, Player *player, PlayerSprite *psp);
void A_WendigoAttack(MapObject *actor, Player *player, PlayerSprite *psp);
void A_WendigoShardPuff(MapObject *actor, Player *player, PlayerSprite *psp);
void A_WendigoShardBurst(MapObject *actor, Player *player, PlayerSprite *psp);
void A_WendigoShatter(MapObject *actor, Player *player, PlayerSprite *psp);
// Afrits: they wake out of a burst of rocks, strafe and bob as they chase,
// throw fireballs, and splotch where they fall.
void A_AfritRocks(MapObject *actor, Player *player, PlayerSprite *psp);
void A_RockBounce(MapObject *actor, Player *player, PlayerSprite *psp);
void A_AfritWake(MapObject *actor, Player *player, PlayerSprite *psp);
void A_AfritChase(MapObject *actor, Player *player, PlayerSprite *psp);
void A_AfritFireball(MapObject *actor, Player *player, PlayerSprite *psp);
void A_AfritSplotches(MapObject *actor, Player *player, PlayerSprite *psp);
