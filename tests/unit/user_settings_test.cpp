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

INSTANTIATE_TEST_SUITE_P(Cases, UserSettingsParse,
                         testing::Values(ParseCase{"", false}, ParseCase{"autoReconnect=1\n", true},
                                         ParseCase{"autoReconnect=0\n", false},
                                         ParseCase{"other=5\r\n autoReconnect = true \r\n", true},
                                         ParseCase{"autoReconnect=maybe\n", false},
                                         ParseCase{"autoReconnect\n", false},
                                         ParseCase{"autoReconnect=1", true},
                                         ParseCase{"\x01\xff=\n==\n", false}));

TEST(UserSettings, WritesOneLinePerSettingAndReadsItBack) {
  EXPECT_EQ(FormatUserSettings({.autoReconnect = true, .historyServer = ""}), "autoReconnect=1\n");
  EXPECT_EQ(FormatUserSettings({.autoReconnect = false, .historyServer = ""}), "autoReconnect=0\n");
  EXPECT_TRUE(ParseUserSettings(FormatUserSettings({.autoReconnect = true, .historyServer = ""}))
                  .autoReconnect);
  const UserSettings team{.autoReconnect = false, .historyServer = "host='db' user='tech'"};
  EXPECT_EQ(FormatUserSettings(team), "autoReconnect=0\nhistoryServer=host='db' user='tech'\n");
  EXPECT_EQ(ParseUserSettings(FormatUserSettings(team)).historyServer, team.historyServer);
}

}  // namespace
