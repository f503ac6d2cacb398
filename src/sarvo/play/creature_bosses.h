// The large creatures and the bosses of the third game: the flying dragon
// on its path of map spots, the summoned dark servant, the heresiarch and
// its orbiting spell balls, the final boss that drives the end of the game
// through level scripts, and the three player-class bosses.
#pragma once
#include <cstdint>
#include "sarvo/play/thing_types.h"

// These three types are only used through pointers here, so forward declarations are enough and a
// source file needs their full definitions only if it reads their fields.
struct MapObject;
struct Player;
struct PlayerSprite;

// Their thing types.

// The heresiarch's modes (its args[3]) and the numbers of its orbit.
enum HeresiarchMode : int32_t
{
    // The values count up from 0, so a zeroed args[3] reads as this mode and not as SORC_NORMAL,
    // which is 5. The order is not the order of a spell cycle: SORC_STOPPING is 2 and SORC_STOPPED
    // is 4, with SORC_FIRESPELL between them. Compare modes by name, and keep the order if any
    // stored value must keep its meaning.
    SORC_DECELERATE,
    SORC_ACCELERATE,
    SORC_STOPPING,
    SORC_FIRESPELL,
    SORC_STOPPED,
    SORC_NORMAL,
    SORC_FIRING_SPELL,
};
// The two speeds bound a range of 25 - 7 = 18 units, so a change to either one also changes how
// long a ramp between them takes at a given step.
constexpr int32_t SORC_INITIAL_SPEED = 7;
constexpr int32_t SORC_TERMINAL_SPEED = 25;
constexpr int32_t SORC_STOP_ROTATIONS = 5;
constexpr int32_t SORC_RAPID_SHOTS = 18;
// 255 is the largest value an unsigned byte can hold, so check the width of the field that stores
// it before raising it.
constexpr int32_t SORC_DEFENCE_TIME = 255;
constexpr int32_t BOUNCE_TIME_UNIT = 17;
// A dark servant serves this many tics after its summoning.
constexpr uint32_t SERVANT_LIFE_TICS = 875;

// Their states: the first of each sequence.
constexpr int32_t S_DRAGON_LOOK = 2900;
// State numbers rise through the whole list, and the gaps leave room for the frames that have no
// name here: 2901 to 2903 lie before S_DRAGON_FLY1 at 2904. Adding a frame inside a sequence
// shifts every later constant, and the state table has to shift with them.
constexpr int32_t S_DRAGON_INIT = 2901;
constexpr int32_t S_DRAGON_FLY1 = 2904;
constexpr int32_t S_DRAGON_ATTACK1 = 2916;
// The attack at 2916 and the pain at 2917 have one number each, with no spare between them and the
// death at 2918. A second frame for either means renumbering what follows.
constexpr int32_t S_DRAGON_PAIN1 = 2917;
constexpr int32_t S_DRAGON_DEATH1 = 2918;
// This is the fourth death state, 2918 + 3 = 2921, named apart from the first so that code can
// refer to it directly. The crash sequence begins at the very next number.
constexpr int32_t S_DRAGON_DEATH4 = 2921;
constexpr int32_t S_DRAGON_CRASH1 = 2922;
constexpr int32_t S_DRAGON_FX1 = 2925;
constexpr int32_t S_DRAGON_FX_DEATH1 = 2931;
constexpr int32_t S_DRAGON_BURST1 = 2937;
constexpr int32_t S_SERVANT_SPAWN1 = 2946;
constexpr int32_t S_SERVANT_LOOK1 = 2949;
constexpr int32_t S_SERVANT_CHASE1 = 2951;
constexpr int32_t S_SERVANT_ROAM1 = 2955;
constexpr int32_t S_SERVANT_MELEE1 = 2959;
constexpr int32_t S_SERVANT_DECIDE1 = 2962;
constexpr int32_t S_SERVANT_FLOORFIRE1 = 2965;
// An entry point inside the floor fire sequence: 2965 + 3 = 2968, so a jump here skips its first
// three states.
constexpr int32_t S_SERVANT_FLOORFIRE_AGAIN = 2968;
constexpr int32_t S_SERVANT_CHARGE1 = 2969;
constexpr int32_t S_SERVANT_PAIN1 = 2970;
constexpr int32_t S_SERVANT_DEATH1 = 2972;
constexpr int32_t S_SERVANT_FX1 = 2981;
constexpr int32_t S_SERVANT_FX_DEATH1 = 2983;
constexpr int32_t S_SERVANT_FLOORFIRE_FX1 = 2987;
constexpr int32_t S_SERVANT_FIRE_DEATH1 = 2988;
constexpr int32_t S_SERVANT_FLAME1 = 2993;
constexpr int32_t S_SERVANT_SMOKE1 = 3002;
constexpr int32_t S_SORC_SPAWN1 = 3006;
constexpr int32_t S_SORC_LOOK1 = 3008;
constexpr int32_t S_SORC_CHASE1 = 3009;
constexpr int32_t S_SORC_PAIN1 = 3013;
constexpr int32_t S_SORC_ATTACK1 = 3015;
constexpr int32_t S_SORC_WAIT1 = 3017;
constexpr int32_t S_SORC_CAST1 = 3018;
// The third state of the cast, 3018 + 2 = 3020, and the last number before S_SORC_END1.
constexpr int32_t S_SORC_CAST3 = 3020;
constexpr int32_t S_SORC_END1 = 3021;
constexpr int32_t S_SORC_DEATH1 = 3023;
// The three balls have blocks of the same layout, 23 numbers apart: 3042, 3065 and 3088. Within
// each block the pop is at +16, the bounce at +17 and the death at +18, so for the second ball
// 3065 + 18 = 3083. A change to one block should be made to all three if that spacing is to hold.
constexpr int32_t S_SORCBALL1_1 = 3042;
constexpr int32_t S_SORCBALL1_POP1 = 3058;
constexpr int32_t S_SORCBALL1_BOUNCE = 3059;
constexpr int32_t S_SORCBALL1_DEATH1 = 3060;
constexpr int32_t S_SORCBALL2_1 = 3065;
constexpr int32_t S_SORCBALL2_POP1 = 3081;
constexpr int32_t S_SORCBALL2_BOUNCE = 3082;
constexpr int32_t S_SORCBALL2_DEATH1 = 3083;
constexpr int32_t S_SORCBALL3_1 = 3088;
constexpr int32_t S_SORCBALL3_POP1 = 3104;
constexpr int32_t S_SORCBALL3_BOUNCE = 3105;
constexpr int32_t S_SORCBALL3_DEATH1 = 3106;
constexpr int32_t S_SORCFX1_1 = 3111;
constexpr int32_t S_SORCFX1_DEATH1 = 3115;
// This family has no state ending in _1 like the other three spells; it starts with a single split
// state, followed by the orbit at 3119.
constexpr int32_t S_SORCFX2_SPLIT1 = 3118;
constexpr int32_t S_SORCFX2_ORBIT1 = 3119;
constexpr int32_t S_SORCFX2_DEATH1 = 3135;
constexpr int32_t S_SORCFX2_TRAIL1 = 3136;
constexpr int32_t S_SORCFX3_1 = 3139;
constexpr int32_t S_SORCFX3_DEATH1 = 3142;
constexpr int32_t S_SORCFX4_1 = 3153;
constexpr int32_t S_SORCFX4_DEATH1 = 3156;
constexpr int32_t S_SORC_SPARK1 = 3161;
constexpr int32_t S_KORAX_LOOK1 = 3165;
constexpr int32_t S_KORAX_CHASE1 = 3166;
constexpr int32_t S_KORAX_PAIN1 = 3182;
constexpr int32_t S_KORAX_ATTACK1 = 3184;
constexpr int32_t S_KORAX_MISSILE1 = 3186;
constexpr int32_t S_KORAX_COMMAND1 = 3189;
constexpr int32_t S_KORAX_DEATH1 = 3194;
constexpr int32_t S_KORAX_SPIRIT1 = 3208;
constexpr int32_t S_KORAX_SPIRIT_DEATH1 = 3210;
constexpr int32_t S_KORAX_BOLT1 = 3216;
// The third bolt state, 3216 + 2 = 3218, named so that code can enter or test for it without
// passing through the first two.
constexpr int32_t S_KORAX_BOLT3 = 3218;
// The fighter and mage blocks share their offsets: look +2, chase +3, pain +7, attack +9, death
// +11 and extreme death +18.
constexpr int32_t S_FIGHTER_BOSS_SPAWN1 = 3223;
constexpr int32_t S_FIGHTER_BOSS_LOOK1 = 3225;
constexpr int32_t S_FIGHTER_BOSS_CHASE1 = 3226;
constexpr int32_t S_FIGHTER_BOSS_PAIN1 = 3230;
constexpr int32_t S_FIGHTER_BOSS_ATTACK1 = 3232;
constexpr int32_t S_FIGHTER_BOSS_DEATH1 = 3234;
constexpr int32_t S_FIGHTER_BOSS_XDEATH1 = 3241;
// The cleric block matches the other two only up to the attack at +9. Its death is at +12 (3261)
// and its extreme death at +21 (3270), so an offset taken from another class would land on the
// wrong state.
constexpr int32_t S_CLERIC_BOSS_SPAWN1 = 3249;
constexpr int32_t S_CLERIC_BOSS_LOOK1 = 3251;
constexpr int32_t S_CLERIC_BOSS_CHASE1 = 3252;
constexpr int32_t S_CLERIC_BOSS_PAIN1 = 3256;
constexpr int32_t S_CLERIC_BOSS_ATTACK1 = 3258;
constexpr int32_t S_CLERIC_BOSS_DEATH1 = 3261;
constexpr int32_t S_CLERIC_BOSS_XDEATH1 = 3270;
constexpr int32_t S_MAGE_BOSS_SPAWN1 = 3280;
constexpr int32_t S_MAGE_BOSS_LOOK1 = 3282;
constexpr int32_t S_MAGE_BOSS_CHASE1 = 3283;
constexpr int32_t S_MAGE_BOSS_PAIN1 = 3287;
constexpr int32_t S_MAGE_BOSS_ATTACK1 = 3289;
constexpr int32_t S_MAGE_BOSS_DEATH1 = 3291;
constexpr int32_t S_MAGE_BOSS_XDEATH1 = 3298;
// The dark servant's summoning missile, flying and landed.
constexpr int32_t S_SUMMON_FX1 = 3307;
// The highest number named here. The flying state before it has only 3307, so it cannot gain a
// frame without moving this one.
constexpr int32_t S_SUMMON_FX_DEATH1 = 3308;

// The dragon.
void A_DragonFindPath(MapObject *actor, Player *player, PlayerSprite *psp);
// All the A_ functions share one signature, so a single function pointer type can hold any of
// them. Keep all three parameters even where an action has no use for the player or the sprite.
void A_DragonFly(MapObject *actor, Player *player, PlayerSprite *psp);
void A_DragonFlap(MapObject *actor, Player *player, PlayerSprite *psp);
void A_DragonFireball(MapObject *actor, Player *player, PlayerSprite *psp);
void A_DragonFireballBurst(MapObject *actor, Player *player, PlayerSprite *psp);
void A_DragonPain(MapObject *actor, Player *player, PlayerSprite *psp);
void A_DragonCheckCrash(MapObject *actor, Player *player, PlayerSprite *psp);
// The dark servant; it dies by itself SERVANT_LIFE_TICS after its summoning.
void A_ServantFadeOut(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ServantSolid(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ServantLook(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ServantRoam(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ServantChase(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ServantSwing(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ServantDecide(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ServantCharge(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ServantFireballs(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ServantFloorFire(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ServantFloorFlame(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ServantSmoke(MapObject *actor, Player *player, PlayerSprite *psp);
// The heresiarch, its three balls and its spells.
void A_HeresiarchSpinBalls(MapObject *actor, Player *player, PlayerSprite *psp);
void A_HeresiarchSpeedBalls(MapObject *actor, Player *player, PlayerSprite *psp);
void A_HeresiarchAttackStart(MapObject *actor, Player *player, PlayerSprite *psp);
void A_HeresiarchFizzle(MapObject *actor, Player *player, PlayerSprite *psp);
// One orbit action and one pop action are declared for three separate ball sequences, and neither
// takes a ball number. Which ball is meant has to be worked out from the arguments.
void A_HeresiarchBallOrbit(MapObject *actor, Player *player, PlayerSprite *psp);
void A_HeresiarchBallPop(MapObject *actor, Player *player, PlayerSprite *psp);
void A_SpellBounceCheck(MapObject *actor, Player *player, PlayerSprite *psp);
void A_SpellBallSeek(MapObject *actor, Player *player, PlayerSprite *psp);
void A_DefenceSpellSplit(MapObject *actor, Player *player, PlayerSprite *psp);
void A_DefenceSpellOrbit(MapObject *actor, Player *player, PlayerSprite *psp);
void A_RapidSpellLife(MapObject *actor, Player *player, PlayerSprite *psp);
// The final boss, its spirits and its lightning.
void A_KoraxChase(MapObject *actor, Player *player, PlayerSprite *psp);
void A_KoraxStep(MapObject *actor, Player *player, PlayerSprite *psp);
void A_KoraxStepLoud(MapObject *actor, Player *player, PlayerSprite *psp);
void A_KoraxDecide(MapObject *actor, Player *player, PlayerSprite *psp);
void A_KoraxMissiles(MapObject *actor, Player *player, PlayerSprite *psp);
void A_KoraxCommand(MapObject *actor, Player *player, PlayerSprite *psp);
// KoraxSpiritInit below takes a spirit and its boss instead of the action parameters, so it must
// be called directly and cannot be stored as a state's action.
void A_KoraxDeathSpirits(MapObject *actor, Player *player, PlayerSprite *psp);
void A_KoraxSpiritRoam(MapObject *actor, Player *player, PlayerSprite *psp);
void A_KoraxBoltLife(MapObject *actor, Player *player, PlayerSprite *psp);
void A_KoraxBoltRaise(MapObject *actor, Player *player, PlayerSprite *psp);
// The player-class bosses.
void A_ClassBossHealth(MapObject *actor, Player *player, PlayerSprite *psp);
// Health and chase are declared once for the three class bosses, while each class has its own
// attack. A change to either shared action therefore reaches every boss whose states use it.
void A_ClassBossChase(MapObject *actor, Player *player, PlayerSprite *psp);
void A_FighterBossAttack(MapObject *actor, Player *player, PlayerSprite *psp);
void A_ClericBossAttack(MapObject *actor, Player *player, PlayerSprite *psp);
void A_MageBossAttack(MapObject *actor, Player *player, PlayerSprite *psp);

// Prepares a spirit of the final boss's death: its life, its master, its
// weave and its tail.
void KoraxSpiritInit(MapObject *spirit, MapObject *boss);
