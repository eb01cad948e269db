// The block transfer of the data areas, controller side: a write announced by command 4 and
// carried by command 5 blocks (each acknowledged with the next offset expected), and the reads
// of command 8.
#pragma once

#include <cstddef>
#include <cstdint>

#include "reply.h"

namespace sim {

void HandleWriteBegin(const std::uint8_t* data, std::size_t length, Reply& reply);
void HandleWriteBlock(const std::uint8_t* data, std::size_t length, Reply& reply);
void HandleReadBlock(const std::uint8_t* data, std::size_t length, Reply& reply);

// Forgets a write under way (a system reset does that).
void AbandonWrite();

}  // namespace sim
