// What the configuration code of each program's build differs in: which rows
// its binders take, the chat-key count, the configuration file's name and the
// "-cdrom" folder. Only the variant sources listed in src/CMakeLists.txt
// include this header.
#pragma once

#include "core/game_variant.h"

// One bit per program, for the tables that say which programs bind a row.
#define CONFIG_FOR_KARN 1
#define CONFIG_FOR_VELMORA 2
#define CONFIG_FOR_SARVO 4
#define CONFIG_FOR_GAMES (CONFIG_FOR_KARN | CONFIG_FOR_VELMORA | CONFIG_FOR_SARVO)

#if defined(MERID_GAME_KARN)
#define CONFIG_THIS_PROGRAM CONFIG_FOR_KARN
#define CONFIG_CHAT_PLAYERS 4
#define CONFIG_CDROM_FOLDER "karndata"
#define CONFIG_CDROM_NOTICE 1
#elif defined(MERID_GAME_VELMORA)
#define CONFIG_THIS_PROGRAM CONFIG_FOR_VELMORA
#define CONFIG_CHAT_PLAYERS 4
#define CONFIG_CDROM_FOLDER "velmora.cd"
#define CONFIG_CDROM_NOTICE 0
#elif defined(MERID_GAME_SARVO)
#define CONFIG_THIS_PROGRAM CONFIG_FOR_SARVO
#define CONFIG_CHAT_PLAYERS 8
#define CONFIG_CDROM_FOLDER "sarvdata"
#define CONFIG_CDROM_NOTICE 0
#elif defined(MERID_GAME_NETGAME)
// The launcher reads and writes no configuration file and binds no row.
#define CONFIG_THIS_PROGRAM 0
#define CONFIG_CHAT_PLAYERS 0
#define CONFIG_CDROM_FOLDER ""
#define CONFIG_CDROM_NOTICE 0
#endif

#define CONFIG_FILE_NAME MERID_PROGRAM_NAME ".ini"

// A default that the second and third games' programs give differently.
#if defined(MERID_GAME_VELMORA) || defined(MERID_GAME_SARVO)
#define CONFIG_VELMORA_SARVO_DEFAULT(karn, others) (others)
#else
#define CONFIG_VELMORA_SARVO_DEFAULT(karn, others) (karn)
#endif
