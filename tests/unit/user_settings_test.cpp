/*
 * Checks how the settings text is read and written, one key=value line per setting. Unknown keys,
 * spaces, CRLF endings and a missing last newline are tolerated, and an unreadable value leaves
 * the default. Writing puts autoReconnect first, then historyServer only when it is set, then the
 * network links and the chosen link. RememberNetworkLink keeps the latest link first and drops the
 * oldest beyond five.
 */
#include "core/user_settings.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
  const char* text;
  bool autoReconnect;
};

class UserSettingsParse : public testing::TestWithParam<ParseCase> {};

TEST_P(UserSettingsParse, ReadsWhatItKnows) {
  EXPECT_EQ(ParseUserSettings(GetParam().text).autoReconnect, GetParam().autoReconnect);
}

// Only 1 and true read as on; maybe, a key without '=' and bytes that form no setting all leave it
// off.
INSTANTIATE_TEST_SUITE_P(Cases, UserSettingsParse,
                         testing::Values(ParseCase{"", false}, ParseCase{"autoReconnect=1\n", true},
                                         ParseCase{"autoReconnect=0\n", false},
                                         ParseCase{"other=5\r\n autoReconnect = true \r\n", true},
                                         ParseCase{"autoReconnect=maybe\n", false},
                                         ParseCase{"autoReconnect\n", false},
                                         ParseCase{"autoReconnect=1", true},
                                         ParseCase{"\x01\xff=\n==\n", false}));

TEST(UserSettings, WritesOneLinePerSettingAndReadsItBack) {
  UserSettings on;
  on.autoReconnect = true;
  EXPECT_EQ(FormatUserSettings(on), "autoReconnect=1\n");
  EXPECT_EQ(FormatUserSettings(UserSettings{}), "autoReconnect=0\n");
  EXPECT_TRUE(ParseUserSettings(FormatUserSettings(on)).autoReconnect);
  UserSettings team;
  team.historyServer = "host='db' user='tech'";
  // The value is everything after the first '=', quotes and spaces included, so it reads back
  // unchanged.
  EXPECT_EQ(FormatUserSettings(team), "autoReconnect=0\nhistoryServer=host='db' user='tech'\n");
  EXPECT_EQ(ParseUserSettings(FormatUserSettings(team)).historyServer, team.historyServer);
}

TEST(UserSettings, KeepsTheNetworkLinksValidOnceEachAndTheChoiceAmongThem) {
  const UserSettings read = ParseUserSettings(
      "networkLink=rfc2217://site-7:3001\n"
      "networkLink=tcp://10.0.0.5:4001\n"
      "networkLink=rfc2217://site-7:3001\n"  // again
      "networkLink=tcp://bad host:1\n"
      "networkLink=/dev/ttyS0\n"
      "chosenNetworkLink=tcp://10.0.0.5:4001\n");
  // A repeated link, a host containing a space and a device path are dropped; the rest keep their
  // order.
  EXPECT_EQ(read.networkLinks,
            (std::vector<std::string>{"rfc2217://site-7:3001", "tcp://10.0.0.5:4001"}));
  EXPECT_EQ(read.chosenNetworkLink, "tcp://10.0.0.5:4001");
  EXPECT_EQ(FormatUserSettings(read),
            "autoReconnect=0\n"
            "networkLink=rfc2217://site-7:3001\n"
            "networkLink=tcp://10.0.0.5:4001\n"
            "chosenNetworkLink=tcp://10.0.0.5:4001\n");
  // A choice that is not among the links is no choice.
  EXPECT_EQ(ParseUserSettings("chosenNetworkLink=tcp://h:1\n").chosenNetworkLink, "");
}

TEST(UserSettings, TheLatestNetworkLinkComesFirstAndTheOldestGoes) {
  UserSettings settings;
  for (int port = 1; port <= 6; ++port)
    RememberNetworkLink(settings, "tcp://h:" + std::to_string(port));
  // After the loop the list runs from h:6 down to h:2, with h:1 dropped as the sixth; remembering
  // h:4 again moves it to the front without adding a copy.
  RememberNetworkLink(settings, "tcp://h:4");
  EXPECT_EQ(settings.networkLinks, (std::vector<std::string>{"tcp://h:4", "tcp://h:6", "tcp://h:5",
                                                             "tcp://h:3", "tcp://h:2"}));
}

}  // namespace
