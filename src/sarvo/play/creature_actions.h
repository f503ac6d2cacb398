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
// The end of the heresiarch's summoning spell: a flash, then a dark bishop
// where it landed.
void A_SummonBishopFlash(MapObject *actor, Player *player, PlayerSprite *psp);
void A_SummonBishopAppear(MapObject *actor, Player *player, PlayerSprite *psp);
