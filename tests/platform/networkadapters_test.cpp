// The adapter reading against folders laid out like /sys/class/net.
#include "platform/networkadapters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Interface {
    const char *name;
    int index;
    int type; // 1 Ethernet-like, 772 loopback, 65534 tunnel
    const char *flags;
    const char *address;
};

class NetworkAdaptersTest : public ::testing::Test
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

} // namespace

TEST_F(NetworkAdaptersTest, TheFirstRealAdapterByIndex)
{
    const Interface lo{"lo", 1, 772, "0x9", "00:00:00:00:00:00"};
    const Interface tun{"tun0", 2, 65534, "0x1091", ""};
    const Interface zero{"dummy0", 3, 1, "0x1083", "00:00:00:00:00:00"};
    const Interface loopLike{"lo2", 4, 1, "0x9", "02:00:00:00:00:01"};
    const Interface eth{"zeth", 5, 1, "0x1003", "0a:1b:2c:3d:4e:5f"};
    const Interface wlan{"awlan", 6, 1, "0x1003", "aa:bb:cc:dd:ee:ff"}; // earlier by name, later by index
    for (const Interface &i : {lo, tun, zero, loopLike, eth, wlan})
        add(i);
    EXPECT_EQ(platform::firstAdapterAddress(m_root.path()), QByteArray::fromHex("0a1b2c3d4e5f"));
}

TEST_F(NetworkAdaptersTest, NoAdapterGivesNothing)
{
    EXPECT_TRUE(platform::firstAdapterAddress(m_root.path()).isEmpty()) << "empty folder";
    add({"lo", 1, 772, "0x9", "00:00:00:00:00:00"});
    add({"short", 2, 1, "0x1003", "0a:1b:2c"});
    add({"long", 3, 1, "0x1003", "0a:1b:2c:3d:4e:5f:60"});
    add({"nothex", 4, 1, "0x1003", "0a:1b:2c:3d:4e:zz"});
    add({"wide", 5, 1, "0x1003", "0a:1b:2c:3d:4e:5ff"});
    EXPECT_TRUE(platform::firstAdapterAddress(m_root.path()).isEmpty());
    EXPECT_TRUE(platform::firstAdapterAddress(m_root.filePath("missing")).isEmpty());
}

TEST(NetworkAdapters, TheSystemsAnswerIsSixBytesOrNothing)
{
    const QByteArray address = platform::firstAdapterAddress();
    EXPECT_TRUE(address.isEmpty() || address.size() == 6) << address.toHex().toStdString();
}
