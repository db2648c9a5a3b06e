#include "setup/common/setuphelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>

namespace {

TEST(ToOemText, TextBecomesTerminatedBytesAndNullStaysNull)
{
    EXPECT_TRUE(ToOemText(QString()).isNull());
    const QByteArray empty = ToOemText(QStringLiteral(""));
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.size(), 0);
    const QByteArray text = ToOemText(QStringLiteral("2.3.2更新"));
    EXPECT_EQ(text, QByteArray("2.3.2\xe6\x9b\xb4\xe6\x96\xb0"));
    EXPECT_EQ(text.constData()[text.size()], '\0');
}

TEST(MacAddress, TheFirstAdaptersAddressAsTwelveUpperCaseHexDigits)
{
    QTemporaryDir root;
    const QString dir = root.filePath("eth0");
    ASSERT_TRUE(QDir().mkpath(dir));
    const std::pair<const char *, QByteArray> files[] = {
        {"ifindex", "2\n"}, {"type", "1\n"}, {"flags", "0x1003\n"}, {"address", "0a:1b:2c:3d:4e:5f\n"}};
    for (const auto &[name, value] : files) {
        QFile f(dir + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(value);
    }
    EXPECT_EQ(GetMacAddress(root.path()), QStringLiteral("0A1B2C3D4E5F"));
    EXPECT_EQ(GetMacAddress(root.filePath("missing")), QString());
}

TEST(MacAddress, TheSystemsAnswerIsTwelveHexDigitsOrEmpty)
{
    const QString mac = GetMacAddress();
    EXPECT_TRUE(mac.isEmpty() || QRegExp("[0-9A-F]{12}").exactMatch(mac)) << mac.toStdString();
}

} // namespace
