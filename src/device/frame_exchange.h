// Sending a command frame and receiving its reply over a unit's open link, through the unit's
// one 135-byte frame buffer.
#pragma once

#include <cstdint>

#include "core/frame.h"
#include "device/unit_link.h"

namespace device {

// Sends one frame; true when the link accepted all of it.
bool TxCommand(UnitLink& unit, std::uint16_t code, std::uint8_t command, const std::uint8_t* data,
               std::uint8_t length);
// 0 a valid reply (its data in `data`, its length in *length), 1 nothing arrived within the read
// time-out, -1 a bad frame or invalid arguments (the receive queue has been purged).
int RxResponse(UnitLink& unit, std::uint16_t code, std::uint8_t command, std::uint8_t* data,
               std::uint8_t maxLength, std::uint8_t* length);

}  // namespace device

// The same on the panel tool's link.
bool TxCommand(std::uint16_t code, std::uint8_t command, const std::uint8_t* data,
               std::uint8_t length);
int RxResponse(std::uint16_t code, std::uint8_t command, std::uint8_t* data, std::uint8_t maxLength,
               std::uint8_t* length);
