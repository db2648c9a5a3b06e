// The version check when nothing answers: this program runs with the service
// origin pointing at a closed loopback port.
#include "common/constants.h"
#include "net/versioncheck.h"

#include <gtest/gtest.h>

TEST(VersionCheckUnreachable, NoAnswerStartsTheProgramWithoutAMessage)
{
    ASSERT_EQ(clientInitUrl, QStringLiteral("http://127.0.0.1:1/api/client/init"));
    // Any message box would fail the test through the strict answerer.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(checkClientVersion());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "req failed,network error: Couldn't connect to server");
}
