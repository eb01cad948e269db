#include "core/network_address.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kRfc2217Scheme = "rfc2217://";
constexpr std::string_view kTcpScheme = "tcp://";
constexpr std::size_t kMaxHost = 253;  // the longest DNS name
constexpr long kMaxPort = 65535;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
           // The prefixes are lower case, so only the text's character is folded.
           return std::tolower(static_cast<unsigned char>(c)) == lower;
         });
}

bool ValidPort(std::string_view port) {
  // At most five digits keeps stol in range, so it cannot throw here. "0" and values above 65535
  // are refused on the next lines.
  if (port.empty() || port.size() > 5) return false;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const long n = std::stol(std::string(port));
  return n >= 1 && n <= kMaxPort;
}

// Letters, digits, '-', '.', and ':' only inside brackets: nothing that could make the name
// mean something else to the resolver.
bool ValidHost(std::string_view host, bool bracketed) {
  if (host.empty() || host.size() > kMaxHost) return false;
  return std::all_of(host.begin(), host.end(), [bracketed](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' ||
           (bracketed && c == ':');
  });
}

}  // namespace

bool IsNetworkLinkName(std::string_view name) {
  return StartsWithNoCase(name, kRfc2217Scheme) || StartsWithNoCase(name, kTcpScheme);
}

std::optional<NetworkAddress> ParseNetworkAddress(std::string_view name) {
  NetworkAddress address{};
  if (StartsWithNoCase(name, kRfc2217Scheme)) {
    address.kind = NetworkKind::Rfc2217;
    name.remove_prefix(kRfc2217Scheme.size());
  } else if (StartsWithNoCase(name, kTcpScheme)) {
    address.kind = NetworkKind::RawTcp;
    name.remove_prefix(kTcpScheme.size());
  } else {
    return std::nullopt;
  }
  const bool bracketed = !name.empty() && name.front() == '[';
  // For a bracketed host the port colon follows "]": "[::1]:80" gives 5, and otherwise the last
  // colon is used. A missing "]:" makes npos + 1 wrap to 0, which is rejected below like an empty
  // host such as ":80".
  const std::size_t colon = bracketed ? name.find("]:") + 1 : name.rfind(':');
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  std::string_view host = name.substr(0, colon);
  // Drops the brackets, leaving "::1".
  if (bracketed) host = host.substr(1, host.size() - 2);
  const std::string_view port = name.substr(colon + 1);
  if (!ValidHost(host, bracketed) || !ValidPort(port)) return std::nullopt;
  address.host = std::string(host);
  address.port = std::string(port);
  return address;
}
