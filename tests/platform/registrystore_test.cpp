/*
 * Exercises RegistryStore, which keeps Windows-style registry keys and values in files under a
 * root folder, one JSON file per hive such as HKEY_LOCAL_MACHINE.json. The fixture gives each test
 * a store under the test root variable, plus helpers that write and read raw files and read a
 * value back as text. The tests cover several areas. One is key spellings that differ in case or
 * in a WOW6432Node step but name one key. Others are exact round trips of typed data, the readable
 * forms in the file, and refusal of bad paths, damaged files and unusable roots. A separate writer
 * program covers concurrent writers and a writer killed in mid-write.
 */
#include "platform/registrystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

using platform::RegistryStore;
using platform::RegistryType;
using platform::RegistryValue;

namespace {

// The same uninstall key with a WOW6432Node step; the tests expect the store to treat it and
// kUninstall32 as one key.
const QString kUninstall64 =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEFA");
const QString kUninstall32 =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEFA");

class RegistryStoreTest : public testing::Test
{
protected:
    // The missing-key test expects this folder not to exist when it starts, so that test needs a
    // root no earlier write has created.
    QString root = qEnvironmentVariable("ZEFA_TEST_ROOT") + QStringLiteral("/store");
    RegistryStore store{root};

    // The hive file the tests read, overwrite and damage directly.
    QString hiveFile() const { return root + QStringLiteral("/HKEY_LOCAL_MACHINE.json"); }

    void writeFile(const QString &path, const QByteArray &bytes)
    {
        // Creates the parent folders first, so blocker and hive files can be written even when the
        // root does not exist yet.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file reads as empty bytes; the damaged-file test compares this
        // result with the bytes it wrote.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString text(const QString &key, const QString &name) const
    {
        const std::optional<RegistryValue> v = store.value(key, name);
        return v && v->text() ? *v->text() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(RegistryStoreTest, ValueIsReadBackUnderEverySpellingOfItsKey)
{
    ASSERT_TRUE(store.setValue(kUninstall64, QStringLiteral("DisplayVersion"),
                               RegistryValue::fromString(QStringLiteral("2.3.2"))));
    const struct {
        QString key;
        QString name;
    } spellings[] = {
        {kUninstall64, QStringLiteral("DisplayVersion")},
        {kUninstall32, QStringLiteral("DisplayVersion")},
        {kUninstall32.toLower(), QStringLiteral("displayversion")},
        {kUninstall64.toUpper(), QStringLiteral("DISPLAYVERSION")},
        {QStringLiteral("hkey_local_machine\\\\Software\\wow6432node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZEFA\\"),
         QStringLiteral("displayVersion")},
    };
    // Each spelling differs from the written one in letter case, in the WOW6432Node step, or, in
    // the last, by a doubled and a trailing backslash; every one must find the key and the value.
    for (const auto &s : spellings) {
        SCOPED_TRACE(s.key.toStdString() + " / " + s.name.toStdString());
        EXPECT_TRUE(store.keyExists(s.key));
        EXPECT_EQ(text(s.key, s.name), QStringLiteral("2.3.2"));
    }
    // A write through another spelling replaces the same value.
    ASSERT_TRUE(store.setValue(kUninstall32.toLower(), QStringLiteral("DISPLAYVERSION"),
                               RegistryValue::fromString(QStringLiteral("2.4.0"))));
    // The second write went through kUninstall32 in lower case, yet the WOW6432Node spelling reads
    // back the new text.
    EXPECT_EQ(text(kUninstall64, QStringLiteral("DisplayVersion")), QStringLiteral("2.4.0"));
    // Other keys and hives stay apart.
    EXPECT_EQ(text(QStringLiteral("HKEY_CURRENT_USER") + kUninstall32.mid(18), QStringLiteral("DisplayVersion")),
              QStringLiteral("<none>"));
    // Appending X gives a key whose name only starts the same. Above, mid(18) drops the 18
    // characters of HKEY_LOCAL_MACHINE, so the same path lands in HKEY_CURRENT_USER.
    EXPECT_EQ(text(kUninstall32 + QStringLiteral("X"), QStringLiteral("DisplayVersion")), QStringLiteral("<none>"));
}

TEST_F(RegistryStoreTest, ReadsOfAMissingKeyCreateNothingAndTheFirstWriteCreatesTheKey)
{
    EXPECT_FALSE(store.keyExists(kUninstall64));
    EXPECT_FALSE(store.value(kUninstall64, QStringLiteral("channel")).has_value());
    // A read of a missing key must not create the root folder.
    EXPECT_FALSE(QFileInfo::exists(root)) << "a read created the store folder";

    ASSERT_TRUE(store.setValue(kUninstall64, QStringLiteral("directClose"), RegistryValue::fromString("1")));
    // The value was written under the WOW6432Node spelling, so finding the key under kUninstall32
    // shows both spellings name one key.
    EXPECT_TRUE(store.keyExists(kUninstall32));
    // Ancestors exist as keys of their own; a sibling does not.
    EXPECT_TRUE(store.keyExists(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows")));
    EXPECT_FALSE(store.keyExists(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run")));
    // The key holds only what was written.
    EXPECT_FALSE(store.value(kUninstall64, QStringLiteral("channel")).has_value());
    EXPECT_EQ(text(kUninstall64, QStringLiteral("directClose")), QStringLiteral("1"));
}

TEST_F(RegistryStoreTest, CreateKeyMakesAnEmptyKeyAndKeepsAnExistingOne)
{
    const QString run = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    ASSERT_TRUE(store.createKey(run));
    EXPECT_TRUE(store.keyExists(run));
    ASSERT_TRUE(store.setValue(run, QStringLiteral("ZEFA"), RegistryValue::fromString(QStringLiteral("/opt/ZEFA//ZEFA"))));
    // Creating an existing key again, here in upper case, succeeds and keeps the value added in
    // between.
    ASSERT_TRUE(store.createKey(run.toUpper()));
    EXPECT_EQ(text(run, QStringLiteral("zefa")), QStringLiteral("/opt/ZEFA//ZEFA"));
}

TEST_F(RegistryStoreTest, RemoveValueTakesOnlyThatValueUnderAnySpellingAndAcceptsAMissingOne)
{
    const QString run = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    ASSERT_TRUE(store.setValue(run, QStringLiteral("ZEFA"), RegistryValue::fromString(QStringLiteral("/opt/ZEFA//ZEFA"))));
    ASSERT_TRUE(store.setValue(run, QStringLiteral("Other"), RegistryValue::fromString(QStringLiteral("x"))));
    // Removal matches both the key and the value name without regard to case; the other value and
    // the key itself stay.
    ASSERT_TRUE(store.removeValue(run.toLower(), QStringLiteral("zefa")));
    EXPECT_FALSE(store.value(run, QStringLiteral("ZEFA")).has_value());
    EXPECT_EQ(text(run, QStringLiteral("Other")), QStringLiteral("x"));
    EXPECT_TRUE(store.keyExists(run));
    // Gone already, or a key that never existed: nothing to do, no failure.
    EXPECT_TRUE(store.removeValue(run, QStringLiteral("ZEFA")));
    EXPECT_TRUE(store.removeValue(run + QStringLiteral("\\Missing"), QStringLiteral("ZEFA")));

    const QString blocker = qEnvironmentVariable("ZEFA_TEST_ROOT") + QStringLiteral("/blocker");
    writeFile(blocker, "not a folder");
    // The store also reports failures on stderr; capturing keeps that expected output out of the
    // test log, and the captured text is discarded.
    testing::internal::CaptureStderr();
    QString error;
    // The root lies under a regular file, so the hive cannot be reached; the error must name the
    // blocking path.
    EXPECT_FALSE(RegistryStore(blocker + QStringLiteral("/registry")).removeValue(run, QStringLiteral("ZEFA"), &error));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(error.indexOf(blocker), -1) << error.toStdString();
}

TEST_F(RegistryStoreTest, RemoveKeyTakesTheKeyAndEverythingBelowItAndNothingElse)
{
    const QString run = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");
    ASSERT_TRUE(store.setValue(kUninstall32, QStringLiteral("DisplayVersion"), RegistryValue::fromString("2.3.2")));
    ASSERT_TRUE(store.setValue(kUninstall32 + QStringLiteral("\\Sub"), QStringLiteral("x"), RegistryValue::fromString("1")));
    ASSERT_TRUE(store.setValue(kUninstall32 + QStringLiteral("Other"), QStringLiteral("y"), RegistryValue::fromString("2")));
    ASSERT_TRUE(store.setValue(run, QStringLiteral("ZEFA"), RegistryValue::fromString("/opt/ZEFA//ZEFA")));

    // Through the other view's spelling, in other letter case.
    ASSERT_TRUE(store.removeKey(kUninstall64.toLower()));
    // Removing through the lower-case WOW6432Node spelling took the key and its Sub child too.
    EXPECT_FALSE(store.keyExists(kUninstall32));
    EXPECT_FALSE(store.keyExists(kUninstall32 + QStringLiteral("\\Sub")));
    EXPECT_EQ(text(kUninstall32 + QStringLiteral("Other"), QStringLiteral("y")), QStringLiteral("2"))
        << "a key whose name only starts the same stays";
    EXPECT_EQ(text(run, QStringLiteral("ZEFA")), QStringLiteral("/opt/ZEFA//ZEFA"));
    // The removed key's parent remains as a key of its own.
    EXPECT_TRUE(store.keyExists(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall")));
    EXPECT_TRUE(store.removeKey(kUninstall32)) << "a missing key is no failure";

    testing::internal::CaptureStderr();
    QString error;
    // Removing a hive's root is refused, and the error must explain that the whole hive would go.
    EXPECT_FALSE(store.removeKey(QStringLiteral("HKEY_LOCAL_MACHINE"), &error));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(error.indexOf(QStringLiteral("whole hive")), -1) << error.toStdString();
    EXPECT_TRUE(store.keyExists(run));
}

TEST_F(RegistryStoreTest, NamesKeepTheSpellingTheyWereCreatedWith)
{
    ASSERT_TRUE(store.createKey(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Vendor")));
    ASSERT_TRUE(store.setValue(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\VENDOR\\Product"), QStringLiteral("Name"),
                               RegistryValue::fromString(QStringLiteral("x"))));
    // Reads the hive file directly; key paths there are relative to the hive.
    const QJsonDocument doc = QJsonDocument::fromJson(readFile(hiveFile()));
    QStringList paths;
    for (const auto &key : doc[QStringLiteral("keys")].toArray())
        paths << key.toObject().value(QStringLiteral("path")).toString();
    // Software and Vendor were created first by createKey, so they keep that spelling; only
    // Product was new to setValue.
    EXPECT_TRUE(paths.contains(QStringLiteral("Software\\Vendor\\Product"))) << paths.join(", ").toStdString();
    EXPECT_FALSE(paths.contains(QStringLiteral("SOFTWARE\\VENDOR\\Product")));
    // canonicalKeyPath upper-cases the hive name, leaves the other steps as given and drops the
    // WOW6432Node step.
    EXPECT_EQ(RegistryStore::canonicalKeyPath(QStringLiteral("hkey_local_machine\\SOFTWARE\\WOW6432Node\\Vendor")),
              QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor"));
}

TEST_F(RegistryStoreTest, TheFileShowsEachValueInItsReadableFormWhenItHasOne)
{
    const struct {
        const char *name;
        RegistryValue value;
        const char *form;
        const char *json; // the form's value, compact JSON
    } cases[] = {
        {"sz", RegistryValue::fromString(QStringLiteral("a b")), "text", R"("a b")"},
        {"dword", RegistryValue::fromDword(4294967295u), "dword", "4294967295"},
        {"multi", RegistryValue::fromStrings({QStringLiteral("a"), QStringLiteral("bc")}), "strings", R"(["a","bc"])"},
        {"one empty string", RegistryValue::fromStrings({QString()}), "strings", R"([""])"},
        {"no strings", RegistryValue::fromStrings({}), "strings", "[]"},
        {"multi without its last zero", RegistryValue{RegistryType::MultiString, QByteArray("a\0\0\0", 4)}, "raw",
         R"("YQAAAA==")"},
    };
    // All cases go into one key under distinct names, so the file can be searched by value name
    // alone.
    for (const auto &c : cases)
        ASSERT_TRUE(store.setValue(kUninstall32, QString::fromUtf8(c.name), c.value));
    QJsonObject values;
    // Collects the values of every key into one object by name; the last case's data lacks the
    // zero that ends a list, so the file must keep it in raw base64 form.
    for (const auto &key : QJsonDocument::fromJson(readFile(hiveFile()))[QStringLiteral("keys")].toArray()) {
        for (const auto &v : key.toObject().value(QStringLiteral("values")).toArray())
            values.insert(v.toObject().value(QStringLiteral("name")).toString(), v);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject entry = values.value(QString::fromUtf8(c.name)).toObject();
        const QJsonValue form = entry.value(QLatin1String(c.form));
        ASSERT_FALSE(form.isUndefined()) << QJsonDocument(entry).toJson().toStdString();
        // Wrapping the form in an array lets a bare number or string be written as compact JSON;
        // mid then strips the brackets, so [4294967295] becomes 4294967295.
        const QByteArray compact = QJsonDocument(QJsonArray{form}).toJson(QJsonDocument::Compact);
        EXPECT_EQ(compact.mid(1, compact.size() - 2).toStdString(), c.json);
        // Whatever form the file used, reading through the WOW6432Node spelling must give back the
        // exact value.
        EXPECT_EQ(store.value(kUninstall64, QString::fromUtf8(c.name)), c.value);
    }
}

TEST_F(RegistryStoreTest, TypesAndRawDataAreKeptExactly)
{
    // The explicit sizes keep the embedded zero bytes, where the char-pointer constructor alone
    // would stop at the first one.
    QByteArray noTerminator("a\0b\0", 4);
    QByteArray oddSize("a\0b", 3);
    QByteArray threeBytes("\x01\x02\x03", 3);
    const struct {
        const char *name;
        RegistryValue value;
        const char *text; // nullptr: not readable as text
    } cases[] = {
        {"sz", RegistryValue::fromString(QStringLiteral("自然景观 D:\\x")), "自然景观 D:\\x"},
        {"empty sz", RegistryValue::fromString(QString()), ""},
        {"expand", RegistryValue::fromString(QStringLiteral("%TEMP%\\a"), RegistryType::ExpandString), "%TEMP%\\a"},
        {"inner zero", RegistryValue{RegistryType::String, QByteArray("a\0\0\0b\0\0\0", 8)}, "a"},
        {"no terminator", RegistryValue{RegistryType::String, noTerminator}, "ab"},
        {"odd size", RegistryValue{RegistryType::String, oddSize}, "a"},
        {"no data", RegistryValue{RegistryType::String, QByteArray()}, ""},
        {"dword 0", RegistryValue::fromDword(0), "0"},
        {"dword 1", RegistryValue::fromDword(1), "1"},
        {"dword max", RegistryValue::fromDword(4294967295u), "4294967295"},
        {"short dword", RegistryValue{RegistryType::Dword, threeBytes}, nullptr},
        {"multi", RegistryValue::fromStrings({QStringLiteral("a"), QStringLiteral("bc")}), nullptr},
        {"odd multi", RegistryValue{RegistryType::MultiString, QByteArray("a\0\0\0", 4)}, nullptr},
    };
    // Every case is written before any is read, so each later write must leave the earlier values
    // intact.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store.setValue(kUninstall32, QString::fromUtf8(c.name), c.value));
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RegistryValue> back = store.value(kUninstall64, QString::fromUtf8(c.name));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->type, c.value.type);
        // Comparing hex strings checks every byte and shows the differing bytes on failure.
        EXPECT_EQ(back->data.toHex().toStdString(), c.value.data.toHex().toStdString());
        // The expected text is the UTF-16 data up to its first zero unit or its end, with a
        // trailing odd byte dropped. So a, zero, zero, zero, b gives a, and the three bytes a,
        // zero, b also give a.
        if (c.text)
            EXPECT_EQ(back->text(), QString::fromUtf8(c.text));
        else
            EXPECT_FALSE(back->text().has_value());
    }
    // Text that UTF-8 cannot carry (a lone surrogate) keeps its raw data too.
    const RegistryValue lone{RegistryType::String, QByteArray("\x00\xd8\x00\x00", 4)};
    // Such data cannot become a UTF-8 text form in the file, yet must still come back byte for
    // byte.
    ASSERT_TRUE(store.setValue(kUninstall32, QStringLiteral("lone"), lone));
    EXPECT_EQ(store.value(kUninstall32, QStringLiteral("lone")), lone);
    // Names and texts with JSON's special characters survive the file.
    const QString odd = QStringLiteral("q\"b\\s/n\nt\tc\x01 е");
    // The same odd string serves at once as a key step, the value name and the text.
    ASSERT_TRUE(store.setValue(kUninstall32 + QLatin1Char('\\') + odd, odd, RegistryValue::fromString(odd)));
    EXPECT_EQ(text(kUninstall32 + QLatin1Char('\\') + odd, odd), odd);

    // fromString stores UTF-16 little-endian plus a zero terminator: two characters take 4 bytes
    // and the terminator 2, 6 in all.
    EXPECT_EQ(RegistryValue::fromString(QStringLiteral("ab")).data, QByteArray("a\0b\0\0\0", 6));
    // DWORD data is little-endian, lowest byte first.
    EXPECT_EQ(RegistryValue::fromDword(0x01020304).data, QByteArray("\x04\x03\x02\x01", 4));
    // The single string a takes 2 bytes and its terminator 2, and a further zero unit ends the
    // list: 6 bytes.
    EXPECT_EQ(RegistryValue::fromStrings({QStringLiteral("a")}).data, QByteArray("a\0\0\0\0\0", 6));
    EXPECT_EQ(RegistryValue::fromDword(7).dword(), 7u);
    // dword() answers only for DWORD data, even when a text looks like a number.
    EXPECT_FALSE(RegistryValue::fromString(QStringLiteral("7")).dword().has_value());
}

TEST_F(RegistryStoreTest, AWriteTheFileCannotHoldIsRefusedAndHarmsNothing)
{
    ASSERT_TRUE(store.setValue(kUninstall64, QStringLiteral("InstallLocation"),
                               RegistryValue::fromString(QStringLiteral("/opt/ZEFA"))));
    const QString lone = QStringLiteral("bad") + QChar(0xd800); // UTF-8 cannot carry it
    const struct {
        const char *name;
        QString key;
        QString value;
        RegistryType type;
    } cases[] = {
        {"key name", kUninstall32 + QLatin1Char('\\') + lone, QStringLiteral("v"), RegistryType::String},
        {"value name", kUninstall32, lone, RegistryType::String},
        {"type without a name", kUninstall32, QStringLiteral("v"), RegistryType(3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Twice: a second write must not find a mangled copy of the first.
        for (int attempt = 0; attempt < 2; ++attempt) {
            testing::internal::CaptureStderr();
            QString error;
            // Only the key name, the value name or the type makes each case unstorable; the error
            // must say the value cannot be stored.
            EXPECT_FALSE(store.setValue(c.key, c.value, RegistryValue{c.type, QByteArray("x\0\0\0", 4)}, &error));
            testing::internal::GetCapturedStderr();
            EXPECT_NE(error.indexOf(QLatin1String("cannot be stored")), -1) << error.toStdString();
        }
        // The rest of the hive stays readable and writable.
        QString error;
        // Reading the earlier value and then writing a new one show that the refused writes left
        // the hive file usable.
        EXPECT_EQ(store.value(kUninstall64, QStringLiteral("InstallLocation"), &error),
                  RegistryValue::fromString(QStringLiteral("/opt/ZEFA")))
            << error.toStdString();
        EXPECT_TRUE(store.setValue(kUninstall64, QStringLiteral("after"), RegistryValue::fromDword(1), &error))
            << error.toStdString();
    }
    testing::internal::CaptureStderr();
    // createKey must refuse a key name that cannot be stored too.
    EXPECT_FALSE(store.createKey(kUninstall32 + QLatin1Char('\\') + lone));
    testing::internal::GetCapturedStderr();
}

TEST_F(RegistryStoreTest, EveryCallSeesWhatOthersWroteAMomentEarlier)
{
    // A second store on the same root; each call must see the file's current content, not anything
    // a store remembered earlier.
    RegistryStore other(root);
    ASSERT_TRUE(other.setValue(kUninstall32, QStringLiteral("ShowMSG"), RegistryValue::fromDword(1)));
    EXPECT_EQ(text(kUninstall64, QStringLiteral("ShowMSG")), QStringLiteral("1"));
    ASSERT_TRUE(other.setValue(kUninstall32, QStringLiteral("ShowMSG"), RegistryValue::fromDword(0)));
    // The overwrite by the other store is visible at once as well.
    EXPECT_EQ(text(kUninstall64, QStringLiteral("ShowMSG")), QStringLiteral("0"));

    // A file written by hand in the documented format is read as it stands.
    writeFile(hiveFile(), R"({"format": "zefa-registry-1", "keys": [
        {"path": "", "values": []},
        {"path": "SOFTWARE", "values": [
            {"name": "a", "type": "REG_SZ", "text": "hand"},
            {"name": "b", "type": "REG_DWORD", "dword": 42},
            {"name": "c", "type": "REG_MULTI_SZ", "strings": ["x", "y"]},
            {"name": "d", "type": "REG_EXPAND_SZ", "raw": "YQBiAA=="}]}]})");
    // The hand-written file replaces the hive: the empty path is the hive's root, and each of a,
    // b, c and d uses a different readable form.
    EXPECT_EQ(text(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node"), QStringLiteral("a")),
              QStringLiteral("hand"));
    // The stored step is SOFTWARE, yet the mixed-case Software finds b.
    EXPECT_EQ(text(QStringLiteral("HKEY_LOCAL_MACHINE\\Software"), QStringLiteral("b")), QStringLiteral("42"));
    EXPECT_EQ(store.value(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE"), QStringLiteral("c")),
              RegistryValue::fromStrings({QStringLiteral("x"), QStringLiteral("y")}));
    // d's raw base64 must come back as exactly these bytes, with its expand type kept.
    EXPECT_EQ(store.value(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE"), QStringLiteral("d")),
              (RegistryValue{RegistryType::ExpandString, QByteArray("a\0b\0", 4)}));
    // The earlier ShowMSG writes lived in the file just overwritten, so their key is gone.
    EXPECT_FALSE(store.keyExists(kUninstall32));
}

TEST_F(RegistryStoreTest, PathsThatAreNotRegistryPathsAreRefused)
{
    // Each path is tried for a write, a key check and a read; all must fail, and the reason must
    // appear in the error and on stderr.
    for (const char *path : {"", "\\", "SOFTWARE\\Microsoft", "HKEY_NOWHERE\\SOFTWARE", "C:\\Windows"}) {
        SCOPED_TRACE(path);
        const QString p = QString::fromUtf8(path);
        EXPECT_EQ(RegistryStore::canonicalKeyPath(p), QString());
        testing::internal::CaptureStderr();
        QString error;
        EXPECT_FALSE(store.setValue(p, QStringLiteral("v"), RegistryValue::fromString("x"), &error));
        EXPECT_NE(error.indexOf(QStringLiteral("not a registry key path")), -1) << error.toStdString();
        EXPECT_FALSE(store.keyExists(p));
        EXPECT_FALSE(store.value(p, QStringLiteral("v")).has_value());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("not a registry key path"), std::string::npos);
    }
    // None of the refused calls may have created the root folder.
    EXPECT_FALSE(QFileInfo::exists(root));
}

TEST_F(RegistryStoreTest, ADamagedFileIsReportedAndNeverReplaced)
{
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"not json", "{\"format\": \"zefa-registry-1\", \"keys\": [", "damaged"},
        {"empty", "", "empty"},
        {"other format", R"({"format": "other", "keys": []})", "format"},
        {"unknown type", R"({"format": "zefa-registry-1", "keys": [{"path": "SOFTWARE", "values": [
                             {"name": "a", "type": "REG_QWORD", "raw": ""}]}]})", "REG_QWORD"},
        {"two forms", R"({"format": "zefa-registry-1", "keys": [{"path": "SOFTWARE", "values": [
                          {"name": "a", "type": "REG_SZ", "text": "x", "raw": ""}]}]})", "exactly one"},
        {"bad base64", R"({"format": "zefa-registry-1", "keys": [{"path": "SOFTWARE", "values": [
                           {"name": "a", "type": "REG_SZ", "raw": "@@@"}]}]})", "base64"},
        {"dword out of range", R"({"format": "zefa-registry-1", "keys": [{"path": "SOFTWARE", "values": [
                                   {"name": "a", "type": "REG_DWORD", "dword": 4294967296}]}]})", "dword"},
        {"raw that is not a string", R"({"format": "zefa-registry-1", "keys": [{"path": "SOFTWARE", "values": [
                                         {"name": "a", "type": "REG_SZ", "raw": 12}]}]})", "not a string"},
        {"strings that are not a list", R"({"format": "zefa-registry-1", "keys": [{"path": "SOFTWARE", "values": [
                                            {"name": "a", "type": "REG_MULTI_SZ", "strings": "x"}]}]})",
         "not a list"},
        {"one name in two spellings", R"({"format": "zefa-registry-1", "keys": [{"path": "SOFTWARE", "values": [
                                          {"name": "Path", "type": "REG_SZ", "text": "x"},
                                          {"name": "PATH", "type": "REG_SZ", "text": "y"}]}]})", "twice"},
        {"key under WOW6432Node", R"({"format": "zefa-registry-1", "keys": [
                                      {"path": "", "values": []}, {"path": "SOFTWARE", "values": []},
                                      {"path": "SOFTWARE\\WOW6432Node", "values": []}]})", "WOW6432Node"},
        {"key path with an empty name", R"({"format": "zefa-registry-1", "keys": [
                                            {"path": "SOFTWARE\\\\Microsoft", "values": []}]})", "form"},
    };
    // A damaged file must fail reads and writes alike, name the file and the reason, and stay byte
    // for byte as written.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the hive with its own bytes, so no case depends on an earlier one.
        writeFile(hiveFile(), c.bytes);
        testing::internal::CaptureStderr();
        QString readError, writeError;
        EXPECT_FALSE(store.value(kUninstall64, QStringLiteral("a"), &readError).has_value());
        EXPECT_FALSE(store.setValue(kUninstall64, QStringLiteral("a"), RegistryValue::fromString("y"), &writeError));
        EXPECT_FALSE(store.createKey(kUninstall64));
        const std::string diagnostics = testing::internal::GetCapturedStderr();
        for (const QString &error : {readError, writeError}) {
            EXPECT_NE(error.indexOf(hiveFile()), -1) << error.toStdString();
            EXPECT_NE(error.indexOf(QLatin1String(c.reason)), -1) << error.toStdString();
        }
        // The stderr diagnostic must name the damaged file too.
        EXPECT_NE(diagnostics.find(hiveFile().toStdString()), std::string::npos) << diagnostics;
        // The store must never rewrite a file it could not read, even while a write was being
        // attempted.
        EXPECT_EQ(readFile(hiveFile()), c.bytes) << "the damaged file was replaced";
        // Other hives live on.
        EXPECT_TRUE(store.setValue(QStringLiteral("HKEY_CURRENT_USER\\Software\\ZEFA"), QStringLiteral("a"),
                                   RegistryValue::fromString("z")));
    }
}

TEST_F(RegistryStoreTest, AWriteThatCannotBeStoredIsReported)
{
    // Root ignores permissions, so the store folder's parent is a regular file.
    const QString blocker = qEnvironmentVariable("ZEFA_TEST_ROOT") + QStringLiteral("/blocker");
    writeFile(blocker, "not a folder");
    // The store folder's parent is a regular file, so creating the store folder fails.
    const RegistryStore broken(blocker + QStringLiteral("/registry"));
    testing::internal::CaptureStderr();
    QString error;
    EXPECT_FALSE(broken.setValue(kUninstall64, QStringLiteral("a"), RegistryValue::fromString("x"), &error));
    EXPECT_FALSE(broken.createKey(kUninstall64));
    EXPECT_NE(testing::internal::GetCapturedStderr().find((blocker + QStringLiteral("/registry")).toStdString()),
              std::string::npos);
    // The error must point at the file in the way.
    EXPECT_NE(error.indexOf(blocker), -1) << error.toStdString();
    // Reads of such a store are simply empty.
    EXPECT_FALSE(broken.keyExists(kUninstall64));
    EXPECT_FALSE(broken.value(kUninstall64, QStringLiteral("a")).has_value());
}

TEST_F(RegistryStoreTest, ARootInsideTheApplicationDataFolderIsRefusedWithAClearMessage)
{
    // The main program removes that folder at every start, so a store there
    // would lose every option. The variables may name one folder for both.
    const QString shared = qEnvironmentVariable("ZEFA_TEST_ROOT") + QStringLiteral("/shared");
    // The old values are saved so both variables can be put back once the calls are done.
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(shared));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(shared));
    // A root inside the program's data folder under the shared folder.
    const QString inside = shared + QStringLiteral("/ZEFA/registry");
    const RegistryStore refused(inside);

    testing::internal::CaptureStderr();
    QString writeError;
    QString readError;
    // The calls run under the changed variables; the checks come only after the variables are
    // restored.
    const bool written = refused.setValue(kUninstall64, QStringLiteral("a"), RegistryValue::fromString("x"), &writeError);
    const bool created = refused.createKey(kUninstall64);
    const bool found = refused.value(kUninstall64, QStringLiteral("a"), &readError).has_value();
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    // The default place in the same environment is usable.
    const bool defaultWorks = RegistryStore(platform::registryRoot()).setValue(kUninstall64, QStringLiteral("a"),
                                                                               RegistryValue::fromString("x"));
    // Restoring before any check means every check, and any later test, runs under the original
    // environment.
    qputenv("XDG_DATA_HOME", savedData);
    qputenv("XDG_CONFIG_HOME", savedConfig);

    EXPECT_FALSE(written);
    EXPECT_FALSE(created);
    EXPECT_FALSE(found);
    // A refused root must not be created as a side effect.
    EXPECT_FALSE(QFileInfo::exists(inside)) << "the refused folder was created";
    for (const QString &message : {writeError, readError}) {
        EXPECT_NE(message.indexOf(inside), -1) << message.toStdString();
        EXPECT_NE(message.indexOf(shared + QStringLiteral("/ZEFA")), -1) << message.toStdString();
        // Each message names the refused folder, the data folder it lies in and the variable that
        // picks another root.
        EXPECT_NE(message.indexOf(QLatin1String("ZEFA_REGISTRY_ROOT")), -1) << message.toStdString();
    }
    EXPECT_NE(diagnostics.find("removes at every start"), std::string::npos) << diagnostics;
    // With the same variables set, the default root lies outside the removed folder and accepts
    // writes.
    EXPECT_TRUE(defaultWorks);
}

TEST_F(RegistryStoreTest, ThreeProgramsWritingAtOnceLoseNothing)
{
    // The writers start writing together, so their writes interleave from
    // the first on: a write that read the file before another's rename
    // would drop that value.
    constexpr int kWriters = 3;
    constexpr int kValues = 100;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int id = 0; id < kWriters; ++id) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The writer's path comes from a build definition. The check below expects each writer,
        // given its id and count, to store values named w<id>-<i> with the text of i.
        writers.back()->start(QStringLiteral(ZEFA_REGISTRY_TEST_WRITER),
                              {root, QStringLiteral("values"), QString::number(id), QString::number(kValues)});
    }
    for (auto &w : writers) {
        // Each writer prints ready once set up; reading the whole line before sending any go keeps
        // all three waiting for the same start.
        while (!w->canReadLine())
            ASSERT_TRUE(w->waitForReadyRead(60000)) << "a writer never got ready";
        ASSERT_EQ(w->readLine(), "ready\n");
    }
    // QProcess sends written bytes only while one waits on that process.
    for (auto &w : writers) {
        // go is sent to each writer in turn, before any is waited on to finish, so the three start
        // close together; closing the channel ends their input.
        w->write("go\n");
        ASSERT_TRUE(w->waitForBytesWritten(60000));
        w->closeWriteChannel();
    }
    for (auto &w : writers) {
        ASSERT_TRUE(w->waitForFinished(240000));
        // A crash or a nonzero exit in any writer fails the test, even if no value was lost.
        EXPECT_EQ(w->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(w->exitCode(), 0);
    }
    int found = 0;
    for (int id = 0; id < kWriters; ++id) {
        for (int i = 0; i < kValues; ++i) {
            if (text(kUninstall32, QStringLiteral("w%1-%2").arg(id).arg(i)) == QString::number(i))
                ++found;
            else
                ADD_FAILURE() << "lost w" << id << "-" << i;
        }
    }
    // 3 writers times 100 values: all 300 must be present.
    EXPECT_EQ(found, kWriters * kValues);
}

TEST_F(RegistryStoreTest, AProgramKilledWhileWritingLeavesTheOldOrTheNewFile)
{
    // A large value makes every write long, so the kills land inside writes.
    const QString pad(200000, QLatin1Char('p'));
    // Every later rewrite of the hive must carry this 200000-character text, which keeps each
    // write long.
    ASSERT_TRUE(store.setValue(kUninstall64, QStringLiteral("pad"), RegistryValue::fromString(pad)));
    // Different delays spread the kills across different moments of a write.
    for (int delayMs : {0, 1, 2, 3, 5, 8, 13, 21}) {
        SCOPED_TRACE(testing::Message() << "killed after " << delayMs << " ms");
        QProcess writer;
        writer.start(QStringLiteral(ZEFA_REGISTRY_TEST_WRITER), {root, QStringLiteral("forever")});
        ASSERT_TRUE(writer.waitForStarted());
        // Kill it only once it is busy writing, then after a varying moment.
        ASSERT_TRUE(store.setValue(kUninstall64, QStringLiteral("step"), RegistryValue::fromString("none yet")));
        // Polls every 5 ms, at most 2000 times, about 10 seconds in all.
        for (int i = 0; i < 2000 && !store.value(kUninstall64, QStringLiteral("step")).value_or(RegistryValue()).dword(); ++i)
            QThread::msleep(5);
        QThread::msleep(delayMs);
        ::kill(pid_t(writer.processId()), SIGKILL);
        // SIGKILL gives the writer no chance to clean up, so whatever it was doing stays as it
        // was.
        ASSERT_TRUE(writer.waitForFinished());

        QString error;
        // Whatever moment the kill hit, the hive must still parse and keep the long value whole.
        const std::optional<RegistryValue> keep = store.value(kUninstall64, QStringLiteral("pad"), &error);
        ASSERT_TRUE(keep.has_value()) << error.toStdString();
        EXPECT_EQ(keep->text(), pad);
        const std::optional<RegistryValue> step = store.value(kUninstall64, QStringLiteral("step"));
        ASSERT_TRUE(step.has_value());
        // The writer had completed at least one write before it died, so step holds its DWORD.
        EXPECT_TRUE(step->dword().has_value()) << "the writer never completed a write";
        // The lock died with the writer: the next write goes through.
        ASSERT_TRUE(store.setValue(kUninstall64, QStringLiteral("after"), RegistryValue::fromDword(quint32(delayMs))));
        // The value written after the kill reads back as the delay in use.
        EXPECT_EQ(text(kUninstall64, QStringLiteral("after")), QString::number(delayMs));
    }
}

TEST_F(RegistryStoreTest, AHalfWrittenTemporaryFileIsIgnoredAndOverwritten)
{
    ASSERT_TRUE(store.setValue(kUninstall64, QStringLiteral("a"), RegistryValue::fromString("old")));
    const QByteArray before = readFile(hiveFile());
    // A partial copy of the real hive sits where a write's temporary file goes; reads must ignore
    // it.
    writeFile(hiveFile() + QStringLiteral(".tmp"), before.left(before.size() / 2));
    EXPECT_EQ(text(kUninstall64, QStringLiteral("a")), QStringLiteral("old"));
    ASSERT_TRUE(store.setValue(kUninstall64, QStringLiteral("a"), RegistryValue::fromString("new")));
    // The write replaced the file despite the stale temporary file.
    EXPECT_EQ(text(kUninstall64, QStringLiteral("a")), QStringLiteral("new"));
    // After the write, the stale temporary file is gone.
    EXPECT_FALSE(QFileInfo::exists(hiveFile() + QStringLiteral(".tmp")));
    // The hive file is readable only by its owner: neither group nor others may read it.
    EXPECT_EQ(QFileInfo(hiveFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}
