// Sending a command frame and receiving its reply over the open link, through one
// 135-byte frame buffer.
#pragma once

#include <cstdint>

#include "core/frame.h"

// Sends one frame; true when the link accepted all of it.
bool TxCommand(std::uint16_t code, std::uint8_t command, const std::uint8_t* data,
               std::uint8_t length);
// 0 a valid reply (its data in `data`, its length in *length), 1 nothing arrived within the read
// time-out, -1 a bad frame or invalid arguments (the receive queue has been purged).
int RxResponse(std::uint16_t code, std::uint8_t command, std::uint8_t* data, std::uint8_t maxLength,
               std::uint8_t* length);
