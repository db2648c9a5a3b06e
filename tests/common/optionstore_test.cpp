#include "common/constants.h"
#include "common/optionstore.h"
#include "platform/registrystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using platform::RegistryStore;
using platform::RegistryType;
using platform::RegistryValue;

namespace {

// The same key as the setup programs name it (the 32-bit view).
const QString kSetupUninstallPath =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEFA");

QString storeRoot()
{
    return qEnvironmentVariable("ZEFA_REGISTRY_ROOT");
}

} // namespace

TEST(OptionStore, AValueWrittenIsReadBackByTheNextCall)
{
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, QStringLiteral("/home/u/图片/")));
    EXPECT_EQ(readSetting(uninstallRegPath, downLoadPathKey), QStringLiteral("/home/u/图片/"));
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, QString()));
    EXPECT_EQ(readSetting(uninstallRegPath, downLoadPathKey), QString());
    // Through another spelling of the path and the name.
    ASSERT_TRUE(writeSetting(uninstallRegPath, directCloseKey, QStringLiteral("1")));
    EXPECT_EQ(readSetting(kSetupUninstallPath.toUpper(), QStringLiteral("DIRECTCLOSE")), QStringLiteral("1"));
}

TEST(OptionStore, WithoutAnInstallationEveryReadIsEmptyAndTheFirstWriteCreatesTheKey)
{
    const RegistryStore store;
    for (const QString &key : {directCloseKey, downLoadPathKey, installLocationKey, displayVersionKey, channelKey}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(readSetting(uninstallRegPath, key), QString());
    }
    EXPECT_FALSE(store.keyExists(kSetupUninstallPath)) << "a read created the key";

    ASSERT_TRUE(writeSetting(uninstallRegPath, lastTimeVersionKey, QStringLiteral("2.3.2")));
    EXPECT_TRUE(store.keyExists(kSetupUninstallPath));
    EXPECT_EQ(store.value(kSetupUninstallPath, lastTimeVersionKey),
              RegistryValue::fromString(QStringLiteral("2.3.2")));
    EXPECT_EQ(readSetting(uninstallRegPath, directCloseKey), QString());
}

TEST(OptionStore, ReadsWhatTheSetupProgramsWrote)
{
    const RegistryStore store;
    ASSERT_TRUE(store.setValue(kSetupUninstallPath, installLocationKey,
                               RegistryValue::fromString(QStringLiteral("/home/u/.local/opt/ZEFA"))));
    ASSERT_TRUE(store.setValue(kSetupUninstallPath, QStringLiteral("ShowMSG"), RegistryValue::fromDword(1)));
    ASSERT_TRUE(store.setValue(kSetupUninstallPath, QStringLiteral("expand"),
                               RegistryValue::fromString(QStringLiteral("%HOME%/x"), RegistryType::ExpandString)));
    ASSERT_TRUE(store.setValue(kSetupUninstallPath, QStringLiteral("multi"),
                               RegistryValue::fromStrings({QStringLiteral("a"), QStringLiteral("b")})));
    EXPECT_EQ(readSetting(uninstallRegPath, installLocationKey), QStringLiteral("/home/u/.local/opt/ZEFA"));
    EXPECT_EQ(readSetting(uninstallRegPath, QStringLiteral("ShowMSG")), QStringLiteral("1"));
    EXPECT_EQ(readSetting(uninstallRegPath, QStringLiteral("expand")), QStringLiteral("%HOME%/x"));
    EXPECT_EQ(readSetting(uninstallRegPath, QStringLiteral("multi")), QString());
}

TEST(OptionStore, TheAutoStartValueLandsInTheRunKey)
{
    const QString command = QStringLiteral("/home/u/.local/opt/ZEFA//") + mainExeName;
    ASSERT_TRUE(writeSetting(autoRunRegPath, productName, command));
    EXPECT_EQ(RegistryStore().value(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"),
                                    QStringLiteral("zefa")),
              RegistryValue::fromString(command));
    EXPECT_EQ(readSetting(uninstallRegPath, productName), QString()) << "the Run value leaked into the product key";
}

TEST(OptionStore, AWriteThatCannotBeStoredIsReported)
{
    // CI runs as root, which ignores permissions: the store's parent is a regular file.
    const QString blocker = qEnvironmentVariable("ZEFA_TEST_ROOT") + QStringLiteral("/blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray saved = qgetenv("ZEFA_REGISTRY_ROOT");
    qputenv("ZEFA_REGISTRY_ROOT", (blocker + QStringLiteral("/registry")).toLocal8Bit());

    testing::internal::CaptureStderr();
    const bool stored = writeSetting(uninstallRegPath, directCloseKey, QStringLiteral("0"));
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readSetting(uninstallRegPath, directCloseKey), QString());
    qputenv("ZEFA_REGISTRY_ROOT", saved);

    EXPECT_FALSE(stored);
    EXPECT_NE(diagnostics.find("directClose"), std::string::npos) << diagnostics;
    EXPECT_NE(diagnostics.find(blocker.toStdString()), std::string::npos) << diagnostics;
}

TEST(OptionStore, ADamagedStoreReadsEmptyAndIsNotOverwritten)
{
    const QString hive = storeRoot() + QStringLiteral("/HKEY_LOCAL_MACHINE.json");
    ASSERT_TRUE(QDir().mkpath(storeRoot()));
    QFile file(hive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ broken");
    file.close();

    testing::internal::CaptureStderr();
    EXPECT_EQ(readSetting(uninstallRegPath, directCloseKey), QString());
    EXPECT_FALSE(writeSetting(uninstallRegPath, directCloseKey, QStringLiteral("1")));
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_NE(diagnostics.find("damaged"), std::string::npos) << diagnostics;
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{ broken"));
}

TEST(OptionStore, AValueExistsUntilItIsRemovedEvenWhenEmpty)
{
    EXPECT_FALSE(hasSetting(autoRunRegPath, productName));
    ASSERT_TRUE(writeSetting(autoRunRegPath, productName, QString()));
    EXPECT_TRUE(hasSetting(autoRunRegPath, productName));
    EXPECT_TRUE(hasSetting(autoRunRegPath, productName.toLower()));
    ASSERT_TRUE(removeSetting(autoRunRegPath, productName.toLower()));
    EXPECT_FALSE(hasSetting(autoRunRegPath, productName));
    EXPECT_TRUE(removeSetting(autoRunRegPath, productName)) << "a missing value counts as removed";
}

TEST(OptionStore, ARemovalThatCannotBeStoredIsReported)
{
    ASSERT_TRUE(writeSetting(autoRunRegPath, productName, QStringLiteral("x")));
    const QString hive = storeRoot() + QStringLiteral("/HKEY_LOCAL_MACHINE.json");
    QFile file(hive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ damaged");
    file.close();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(removeSetting(autoRunRegPath, productName));
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_NE(diagnostics.find("ZEFA"), std::string::npos) << diagnostics;
    EXPECT_NE(diagnostics.find("was not saved"), std::string::npos) << diagnostics;
}
