// The address of a network link as the operator writes it: "rfc2217://HOST:PORT" for a serial
// device server that takes the line settings over the connection, "tcp://HOST:PORT" for a raw
// byte pipe whose server is set up for the line already. HOST is a name, an IPv4 address or an
// IPv6 address in brackets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class NetworkKind { Rfc2217, RawTcp };

struct NetworkAddress {
  NetworkKind kind;
  std::string host;  // without the brackets of an IPv6 address
  std::string port;  // 1..65535, digits only
};

// True when `name` starts like a network link (so it is never taken for a device path).
bool IsNetworkLinkName(std::string_view name);
// std::nullopt when `name` is not a complete, valid network link name.
std::optional<NetworkAddress> ParseNetworkAddress(std::string_view name);
