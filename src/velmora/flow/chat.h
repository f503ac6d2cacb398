// The second game's chat: the queue of typed characters that the tic
// command builder sends one a command.
#pragma once
#include <cstdint>

constexpr int CHAT_QUEUE_SIZE = 128;
extern uint8_t chat_queue[CHAT_QUEUE_SIZE];
// Where the next typed character goes; the queue is empty when the
// builder's read position is here.
extern int32_t chat_queue_head;
