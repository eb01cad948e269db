#include "core/network_address.h"

#include <gtest/gtest.h>

namespace {

struct AddressCase {
  const char* name;
  bool valid;
  NetworkKind kind;
  const char* host;
  const char* port;
};

class NetworkAddressParse : public testing::TestWithParam<AddressCase> {};

TEST_P(NetworkAddressParse, TakesOnlyCompleteAddresses) {
  const AddressCase& c = GetParam();
  const std::optional<NetworkAddress> address = ParseNetworkAddress(c.name);
  ASSERT_EQ(address.has_value(), c.valid) << c.name;
  // Kind, host and port are compared only for accepted names; for rejected cases they are left
  // unchecked.
  if (!c.valid) return;
  EXPECT_EQ(address->kind, c.kind);
  EXPECT_EQ(address->host, c.host);
  EXPECT_EQ(address->port, c.port);
}

constexpr auto kRfc = NetworkKind::Rfc2217;
constexpr auto kTcp = NetworkKind::RawTcp;

// The rejections cover each part: port 0 or 65536, an empty port or one with a sign or letter, a
// missing host or port, an unbracketed or unclosed IPv6 host, a space in the host, an unknown
// scheme, and plain device names.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkAddressParse,
    testing::Values(AddressCase{"rfc2217://site-7:3001", true, kRfc, "site-7", "3001"},
                    AddressCase{"RFC2217://10.0.0.5:1", true, kRfc, "10.0.0.5", "1"},
                    AddressCase{"tcp://127.0.0.1:65535", true, kTcp, "127.0.0.1", "65535"},
                    AddressCase{"tcp://[::1]:4001", true, kTcp, "::1", "4001"},
                    AddressCase{"tcp://host:0", false, kTcp, "", ""},
                    AddressCase{"tcp://host:65536", false, kTcp, "", ""},
                    AddressCase{"tcp://host:", false, kTcp, "", ""},
                    AddressCase{"tcp://:4001", false, kTcp, "", ""},
                    AddressCase{"tcp://host", false, kTcp, "", ""},
                    AddressCase{"tcp://::1:4001", false, kTcp, "", ""},
                    AddressCase{"tcp://[::1:4001", false, kTcp, "", ""},
                    AddressCase{"tcp://ho st:4001", false, kTcp, "", ""},
                    AddressCase{"tcp://host:40x1", false, kTcp, "", ""},
                    AddressCase{"tcp://host:+401", false, kTcp, "", ""},
                    AddressCase{"udp://host:4001", false, kTcp, "", ""},
                    AddressCase{"/dev/pts/3", false, kTcp, "", ""},
                    AddressCase{"COM7", false, kTcp, "", ""}));

TEST(NetworkAddress, ANetworkSchemeIsNeverADevicePath) {
  EXPECT_TRUE(IsNetworkLinkName("rfc2217://x"));
  // A bare scheme with nothing after it still counts as a network name; a single slash after the
  // colon does not.
  EXPECT_TRUE(IsNetworkLinkName("TCP://"));
  EXPECT_FALSE(IsNetworkLinkName("/dev/ttyS0"));
  EXPECT_FALSE(IsNetworkLinkName("tcp:/x"));
}

}  // namespace
