// Which program this build of the common code belongs to. Common sources that
// need the program's variant include this header and read the constants below;
// they never test MERID_GAME_* themselves.
#pragma once

#if defined(MERID_GAME_KARN)
#define MERID_PROGRAM_NAME "merid-karn"
#define MERID_LAUNCHER_TITLE "Meridian Karn"
#define MERID_SCREENSHOT_PREFIX "KARN"
#define MERID_SOUND_MISSION 0
#define MERID_IS_LAUNCHER 0
#elif defined(MERID_GAME_VELMORA)
#define MERID_PROGRAM_NAME "merid-velmora"
#define MERID_LAUNCHER_TITLE "Meridian Velmora"
#define MERID_SCREENSHOT_PREFIX "VLMR"
#define MERID_SOUND_MISSION 6
#define MERID_IS_LAUNCHER 0
#elif defined(MERID_GAME_SARVO)
#define MERID_PROGRAM_NAME "merid-sarvo"
#define MERID_LAUNCHER_TITLE "Meridian Sarvo"
#define MERID_SCREENSHOT_PREFIX "SARVO"
#define MERID_SOUND_MISSION 7
#define MERID_IS_LAUNCHER 0
#elif defined(MERID_GAME_NETGAME)
#define MERID_PROGRAM_NAME "merid-netgame"
#define MERID_LAUNCHER_TITLE "Meridian"
#define MERID_SCREENSHOT_PREFIX "KARN"  // the launcher takes no screenshots
#define MERID_SOUND_MISSION 10        // the launcher plays no sound
#define MERID_IS_LAUNCHER 1
#else
#error "game_variant.h is for the variant sources listed in src/CMakeLists.txt"
#endif
