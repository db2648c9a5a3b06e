// CRegistryHelper on the real file-backed store (its root is the test's own).
#include "setup/common/cregistryhelper.h"
#include "setup/common/setupconstants.h"

#include "platform/registrystore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using platform::RegistryStore;
using platform::RegistryType;
using platform::RegistryValue;

namespace {

const QString kMachineKey = QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstallKeyPath;

void put(const QString &name, const RegistryValue &value)
{
    ASSERT_TRUE(RegistryStore().setValue(kMachineKey, name, value));
}

TEST(CRegistryHelper, StringsUpToTheBufferAreReadLongerOnesAreNot)
{
    const struct { int buffer; int length; bool fits; } rows[] = {
        {CRegistryHelper::kUpdaterStringBuffer, 259, true},
        {CRegistryHelper::kUpdaterStringBuffer, 260, false},
        {CRegistryHelper::kInstallerStringBuffer, 260, true},
        {CRegistryHelper::kInstallerStringBuffer, 519, true},
        {CRegistryHelper::kInstallerStringBuffer, 520, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.buffer << " / " << row.length);
        const QString text(row.length, QChar(u'版'));
        put("Long", RegistryValue::fromString(text));
        QString out = QStringLiteral("before");
        EXPECT_EQ(CRegistryHelper(row.buffer).ReadString(kUninstallKeyPath, "Long", out), row.fits);
        EXPECT_EQ(out, row.fits ? text : QStringLiteral("before"));
    }
}

TEST(CRegistryHelper, OnlyStringTypesReadAsStringsAndOnlyDwordsAsDwords)
{
    put("Expand", RegistryValue::fromString("%ProgramFiles%\\ZEFA", RegistryType::ExpandString));
    put("Multi", RegistryValue::fromStrings({"a", "b"}));
    put("Number", RegistryValue::fromDword(7));
    put("Text", RegistryValue::fromString("1"));
    put("Empty", RegistryValue{RegistryType::String, QByteArray()});
    put("Unterminated", RegistryValue{RegistryType::String, QByteArray("a\0b\0", 4)});
    put("Odd", RegistryValue{RegistryType::String, QByteArray("a\0\0", 3)});
    put("EmbeddedZero", RegistryValue{RegistryType::String, QByteArray("a\0\0\0b\0\0\0", 8)});
    put("ShortDword", RegistryValue{RegistryType::Dword, QByteArray("\1\0", 2)});

    const struct { const char *name; bool ok; const char *text; } strings[] = {
        {"Expand", true, "%ProgramFiles%\\ZEFA"}, // unexpanded
        {"Multi", false, nullptr},
        {"Number", false, nullptr},
        {"Empty", true, ""},
        {"Unterminated", false, nullptr},
        {"Odd", false, nullptr},
        {"EmbeddedZero", true, "a"},
        {"Missing", false, nullptr},
    };
    for (const auto &row : strings) {
        SCOPED_TRACE(row.name);
        QString out = QStringLiteral("unchanged");
        EXPECT_EQ(CRegistryHelper().ReadString(kUninstallKeyPath, row.name, out), row.ok);
        EXPECT_EQ(out, row.ok ? QString::fromUtf8(row.text) : QStringLiteral("unchanged"));
    }

    const struct { const char *name; bool ok; quint32 value; } dwords[] = {
        {"Number", true, 7}, {"Text", false, 0}, {"ShortDword", false, 0}, {"Missing", false, 0},
    };
    for (const auto &row : dwords) {
        SCOPED_TRACE(row.name);
        quint32 out = 99;
        EXPECT_EQ(CRegistryHelper().ReadDword(kUninstallKeyPath, row.name, out), row.ok);
        EXPECT_EQ(out, row.ok ? row.value : 99u);
    }
}

TEST(CRegistryHelper, ReadingNeverCreatesAKeyWritingDoes)
{
    RegistryStore store;
    QString text = QStringLiteral("unchanged");
    quint32 number = 5;
    EXPECT_FALSE(CRegistryHelper().ReadString(kUninstallKeyPath, "DisplayVersion", text));
    EXPECT_FALSE(CRegistryHelper().ReadDword(kUninstallKeyPath, "ShowMSG", number));
    EXPECT_FALSE(store.keyExists(kMachineKey));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    EXPECT_EQ(number, 5u);

    CRegistryHelper helper;
    EXPECT_TRUE(helper.WriteString(kUninstallKeyPath, "DisplayVersion", "1.0.0"));
    EXPECT_TRUE(helper.WriteDword(kUninstallKeyPath, "ShowMSG", 0));
    EXPECT_EQ(store.value(kMachineKey, "DisplayVersion"), RegistryValue::fromString("1.0.0"));
    EXPECT_EQ(store.value(kMachineKey, "ShowMSG"), RegistryValue::fromDword(0));
    // The main program reads the 64-bit spelling of the same key.
    EXPECT_EQ(store.value("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\"
                          "Uninstall\\ZEFA",
                          "displayversion"),
              RegistryValue::fromString("1.0.0"));

    // The key held serves SetStringValue and QueryStringValue.
    helper.SetStringValue("Publisher", "Morvik");
    helper.SetStringValue("Ignored", QString());
    QString publisher;
    EXPECT_TRUE(helper.QueryStringValue("Publisher", publisher));
    EXPECT_EQ(publisher, QStringLiteral("Morvik"));
    EXPECT_FALSE(store.value(kMachineKey, "Ignored").has_value()) << "a null text writes nothing";
}

TEST(CRegistryHelper, AFailedOpenDropsTheKeyHeldBefore)
{
    CRegistryHelper helper;
    helper.WriteString(kUninstallKeyPath, "DisplayVersion", "2.3.2");
    QString out;
    EXPECT_FALSE(helper.ReadString("SOFTWARE\\Nothing", "DisplayVersion", out));
    EXPECT_FALSE(helper.QueryStringValue("DisplayVersion", out));
    helper.SetStringValue("DisplayVersion", "9.9.9");
    EXPECT_EQ(RegistryStore().value(kMachineKey, "DisplayVersion"), RegistryValue::fromString("2.3.2"));
}

TEST(CRegistryHelper, WritesThatFailAreReported)
{
    // The installer records the Uninstall entry and the updater the new
    // version through these: a write that did not happen must say so.
    {
        SCOPED_TRACE("the key cannot be created: the store's parent is a regular file");
        QTemporaryDir dir;
        QFile blocker(dir.filePath("file"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QByteArray before = qgetenv("ZEFA_REGISTRY_ROOT");
        qputenv("ZEFA_REGISTRY_ROOT", dir.filePath("file/registry").toUtf8());
        testing::internal::CaptureStderr();
        CRegistryHelper helper;
        const bool stringWritten = helper.WriteString(kUninstallKeyPath, "DisplayVersion", "1.0.0");
        const bool dwordWritten = helper.WriteDword(kUninstallKeyPath, "ShowMSG", 0);
        const std::string diagnostics = testing::internal::GetCapturedStderr();
        QString out;
        const bool read = helper.ReadString(kUninstallKeyPath, "DisplayVersion", out);
        qputenv("ZEFA_REGISTRY_ROOT", before);
        EXPECT_FALSE(stringWritten);
        EXPECT_FALSE(dwordWritten);
        EXPECT_FALSE(read);
        EXPECT_NE(diagnostics.find(dir.filePath("file").toStdString()), std::string::npos) << diagnostics;
    }
    {
        SCOPED_TRACE("the key exists but the value cannot be stored");
        const QString unstorable = QStringLiteral("Display") + QChar(0xD800); // a lone surrogate
        testing::internal::CaptureStderr();
        CRegistryHelper helper;
        EXPECT_FALSE(helper.WriteString(kUninstallKeyPath, unstorable, "1.0.0"));
        EXPECT_FALSE(helper.WriteDword(kUninstallKeyPath, unstorable, 1));
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(RegistryStore().keyExists(kMachineKey));
        EXPECT_TRUE(helper.WriteString(kUninstallKeyPath, "DisplayVersion", "1.0.0"));
        EXPECT_TRUE(helper.WriteDword(kUninstallKeyPath, "ShowMSG", 1));
    }
}

} // namespace
