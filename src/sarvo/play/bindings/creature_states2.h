// The states and thing types of the stalkers, dark bishops, wendigos and
// afrits beyond their standing states: the sequences their actions enter
// by number, and the things they spawn. Included where the rows and the
// actions are, not through info.h: other files name some of these types.
#pragma once
#include <cstdint>

// Stalkers: the swim (hidden), the hump, the surfacing (their melee
// state), the walk, attack, fireball, pain and dive on the surface, the
// deaths; the head a gory death pops and the three gibs; the fireball.
constexpr int32_t S_STALKER_LOOK = 15;
constexpr int32_t S_STALKER_SWIM1 = 2300;
constexpr int32_t S_STALKER_HUMP1 = 2303;
constexpr int32_t S_STALKER_SURFACE1 = 2318;
constexpr int32_t S_STALKER_WALK1 = 2323;
constexpr int32_t S_STALKER_ATTACK1 = 2327;
constexpr int32_t S_STALKER_FIREBALL = 2330;
constexpr int32_t S_STALKER_PAIN1 = 2331;
constexpr int32_t S_STALKER_DIVE1 = 2333;
constexpr int32_t S_STALKER_DEATH1 = 2343;
constexpr int32_t S_STALKER_XDEATH1 = 2355;
constexpr int32_t S_STALKER_HEAD1 = 2363;
constexpr int32_t S_STALKER_HEAD_REST = 2371;
constexpr int32_t S_STALKER_GIB1_1 = 2372;
constexpr int32_t S_STALKER_GIB2_1 = 2384;
constexpr int32_t S_STALKER_GIB3_1 = 2396;
constexpr int32_t S_STALKER_FX1 = 2408;
constexpr int32_t S_STALKER_FX_DEATH1 = 2410;
// Dark bishops: the float with its bob, the blur, the bolts, the pain
// with its blurs, the death; the bolt, the blur images and the puff.
constexpr int32_t S_BISHOP_LOOK = 17;
constexpr int32_t S_BISHOP_WALK1 = 2420;
constexpr int32_t S_BISHOP_BLUR1 = 2427;
constexpr int32_t S_BISHOP_ATTACK1 = 2429;
constexpr int32_t S_BISHOP_PAIN1 = 2434;
constexpr int32_t S_BISHOP_DEATH1 = 2439;
constexpr int32_t S_BISHOP_FX1 = 2450;
constexpr int32_t S_BISHOP_FX_DEATH1 = 2455;
constexpr int32_t S_BISHOP_BLUR_IMAGE1 = 2459;
constexpr int32_t S_BISHOP_PAIN_BLUR1 = 2461;
constexpr int32_t S_BISHOP_PUFF1 = 2463;
// Wendigos: the chase, pain, the ice missiles, the shattering death; the
// missile, its puff, the shards of its burst, the two wisps.
constexpr int32_t S_WENDIGO_LOOK = 19;
constexpr int32_t S_WENDIGO_CHASE1 = 2470;
constexpr int32_t S_WENDIGO_PAIN = 2474;
constexpr int32_t S_WENDIGO_ATTACK1 = 2475;
constexpr int32_t S_WENDIGO_DEATH = 2479;
constexpr int32_t S_WENDIGO_FX1 = 2480;
constexpr int32_t S_WENDIGO_FX_DEATH1 = 2483;
constexpr int32_t S_WENDIGO_PUFF1 = 2488;
constexpr int32_t S_WENDIGO_SHARD1 = 2491;
constexpr int32_t S_WENDIGO_SHARD_DEATH1 = 2493;
constexpr int32_t S_WENDIGO_WISP1_1 = 2495;
constexpr int32_t S_WENDIGO_WISP2_1 = 2500;
// Afrits: the wait, the waking out of the rocks, the strafing chase, the
// fireballs, the deaths; the five rocks, the fireball, the two splotches.
constexpr int32_t S_AFRIT_SPAWN = 21;
constexpr int32_t S_AFRIT_LOOK1 = 22;
constexpr int32_t S_AFRIT_LOOK2 = 2510;
constexpr int32_t S_AFRIT_WAKE1 = 2512;
constexpr int32_t S_AFRIT_CHASE1 = 2521;
constexpr int32_t S_AFRIT_PAIN = 2524;
constexpr int32_t S_AFRIT_ATTACK1 = 2525;
constexpr int32_t S_AFRIT_DEATH1 = 2529;
constexpr int32_t S_AFRIT_CRASH1 = 2533;
constexpr int32_t S_AFRIT_ROCK1 = 2536;  // three states a rock kind
constexpr int32_t S_AFRIT_FX1 = 2551;
constexpr int32_t S_AFRIT_FX_DEATH1 = 2553;
constexpr int32_t S_AFRIT_SPLOTCH1 = 2557;  // three states a kind

constexpr int32_t MT_STALKER = 315;
constexpr int32_t MT_STALKER_LEADER = 316;
constexpr int32_t MT_STALKER_FX = 317;
constexpr int32_t MT_STALKER_HEAD = 318;
constexpr int32_t MT_STALKER_GIB1 = 319;
constexpr int32_t MT_DARK_BISHOP = 322;
constexpr int32_t MT_BISHOP_PUFF = 323;
constexpr int32_t MT_BISHOP_BLUR = 324;
constexpr int32_t MT_BISHOP_PAIN_BLUR = 325;
constexpr int32_t MT_BISHOP_FX = 326;
constexpr int32_t MT_AFRIT = 352;
constexpr int32_t MT_AFRIT_SPLOTCH1 = 353;
constexpr int32_t MT_AFRIT_SPLOTCH2 = 354;
constexpr int32_t MT_AFRIT_ROCK1 = 355;
constexpr int32_t MT_AFRIT_FX = 360;
constexpr int32_t MT_WENDIGO = 361;
constexpr int32_t MT_WENDIGO_FX = 362;
constexpr int32_t MT_WENDIGO_PUFF = 363;
constexpr int32_t MT_WENDIGO_SHARD = 364;
constexpr int32_t MT_WENDIGO_WISP1 = 366;
constexpr int32_t MT_WENDIGO_WISP2 = 367;
constexpr int32_t MT_SUMMON_FLASH = 379;
