#include "setup/common/setuphelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

struct Interface
{
    const char *name;
    int index;
    int type;         // 1 Ethernet-like, 772 loopback, 65534 tunnel
    const char *flags;
    const char *address;
};

class MacAddressTest : public ::testing::Test
{
protected:
    void add(const Interface &i)
    {
        const QString dir = m_root.filePath(QString::fromLatin1(i.name));
        ASSERT_TRUE(QDir().mkpath(dir));
        write(dir + "/ifindex", QByteArray::number(i.index));
        write(dir + "/type", QByteArray::number(i.type));
        write(dir + "/flags", i.flags);
        write(dir + "/address", i.address);
    }
    static void write(const QString &path, const QByteArray &value)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(value + "\n");
    }
    QTemporaryDir m_root;
};

TEST_F(MacAddressTest, TheFirstRealAdapterByIndex)
{
    const Interface lo{"lo", 1, 772, "0x9", "00:00:00:00:00:00"};
    const Interface tun{"tun0", 2, 65534, "0x1091", ""};
    const Interface zero{"dummy0", 3, 1, "0x1083", "00:00:00:00:00:00"};
    const Interface loopLike{"lo2", 4, 1, "0x9", "02:00:00:00:00:01"};
    const Interface eth{"zeth", 5, 1, "0x1003", "0a:1b:2c:3d:4e:5f"};
    const Interface wlan{"awlan", 6, 1, "0x1003", "aa:bb:cc:dd:ee:ff"}; // earlier by name, later by index
    for (const Interface &i : {lo, tun, zero, loopLike, eth, wlan})
        add(i);
    EXPECT_EQ(GetMacAddress(m_root.path()), QStringLiteral("0A1B2C3D4E5F"));
}

TEST_F(MacAddressTest, NoAdapterGivesEmptyText)
{
    EXPECT_EQ(GetMacAddress(m_root.path()), QString()) << "empty folder";
    add({"lo", 1, 772, "0x9", "00:00:00:00:00:00"});
    add({"bad", 2, 1, "0x1003", "0a:1b:2c"});
    EXPECT_EQ(GetMacAddress(m_root.path()), QString());
    EXPECT_EQ(GetMacAddress(m_root.filePath("missing")), QString());
}

TEST(MacAddress, TheSystemsAnswerIsTwelveHexDigitsOrEmpty)
{
    const QString mac = GetMacAddress();
    EXPECT_TRUE(mac.isEmpty() || QRegExp("[0-9A-F]{12}").exactMatch(mac)) << mac.toStdString();
}

} // namespace
