// The first game's message convention: confirmations of toggles, pickups
// and cheats shown to the console player for four seconds.
#pragma once
#include <cstdint>

constexpr int32_t kMessageTics = 140;

// Set while a chat line or a revealed-secret notice shows: routine messages
// do not replace it. The ticker clears it when the displayed player's
// message runs out, and spawning the player clears it.
extern int32_t message_lock;

// The console player's message becomes text for 140 tics with the default
// colour, only when msg_show is on and no locked message is showing.
void show_message(const char *text);
// The same, regardless of msg_show and of a locked message; the message is
// locked until its time runs out (chat lines and the like).
void show_locked_message(const char *text);

// The revealed-secret notice is drawn gold, in the message line and in the
// centre alike; null until the text translations are built.
constexpr int32_t kSecretMessageTranslation = 23;
const uint8_t *secret_message_color();
