// The keep-alive exchange of every main-timer tick that does not poll the live record.
#pragma once

// Pings the controller; skipped (true) while the link is closed or a transfer is under way.
bool Ping();
