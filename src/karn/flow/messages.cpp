// The first game's message convention. message_lock keeps a chat line or a
// revealed-secret notice from being replaced by routine messages.
#include "karn/flow/messages.h"

#include "config/system_variables.h"
#include "karn/play/player.h"
#include "engine/render/light_tables.h"
#include "karn/flow/game_main.h"

int32_t message_lock = 0;

void show_message(const char *text)
{
    if (!system_variables.msg_show || message_lock)
        return;
    Player *player = &players[console_player];
    player->message = text;
    player->message_time = kMessageTics;
    player->message_color = nullptr;
}

void show_locked_message(const char *text)
{
    Player *player = &players[console_player];
    player->message = text;
    player->message_time = kMessageTics;
    player->message_color = nullptr;
    message_lock = 1;
}

const uint8_t *secret_message_color()
{
    return text_translations[kSecretMessageTranslation];
}
