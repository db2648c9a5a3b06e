#include "platform/desktopentry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What a desktop environment does with an Exec value read from a file: undo
// the string escaping, then split the quoted arguments and undo the Exec
// escaping ("%%" is a percent sign).
QStringList readExec(const QString &fileValue)
{
    QString value;
    for (int i = 0; i < fileValue.size(); ++i) {
        if (fileValue[i] == QLatin1Char('\\') && i + 1 < fileValue.size()) {
            const QChar n = fileValue[++i];
            value += n == QLatin1Char('n') ? QChar('\n') : n == QLatin1Char('t') ? QChar('\t')
                   : n == QLatin1Char('r') ? QChar('\r') : n;
        } else {
            value += fileValue[i];
        }
    }
    QStringList args;
    QString current;
    bool inQuotes = false;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (inQuotes && c == QLatin1Char('\\') && i + 1 < value.size()) {
            current += value[++i];
        } else if (c == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            if (!inQuotes) {
                args << current;
                current.clear();
            }
        } else if (c == QLatin1Char('%') && i + 1 < value.size() && value[i + 1] == QLatin1Char('%')) {
            current += c;
            ++i;
        } else if (inQuotes) {
            current += c;
        }
    }
    return args;
}

QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(DesktopEntry, ExecArgumentsAreQuotedAndEscaped)
{
    const struct {
        const char *argument;
        const char *quoted;
    } cases[] = {
        {"/opt/ZEFA/ZEFA", "\"/opt/ZEFA/ZEFA\""},
        {"/home/li wei/ZEFA", "\"/home/li wei/ZEFA\""},
        {"/a\"b", "\"/a\\\"b\""},
        {"/a$HOME`id`", "\"/a\\$HOME\\`id\\`\""},
        {"/a\\b", "\"/a\\\\b\""},
        {"/100%u", "\"/100%%u\""},
        {"", "\"\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(platform::quoteExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.quoted));
    }
}

TEST(DesktopEntry, WrittenExecGivesBackTheSameArguments)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList programs = {
        QStringLiteral("/opt/ZEFA//ZEFA"),
        QStringLiteral("/home/李 伟/My \"Apps\"/$x/`y`/back\\slash/100%/ZEFA"),
        QStringLiteral("/tmp/line\nbreak/tab\there"),
    };
    for (const QString &program : programs) {
        SCOPED_TRACE(program.toStdString());
        const QString path = dir.filePath(QStringLiteral("autostart/ZEFA.desktop"));
        QString error;
        ASSERT_TRUE(platform::writeDesktopEntry(path,
                                                {{QStringLiteral("Type"), QStringLiteral("Application")},
                                                 {QStringLiteral("Exec"), platform::execValue({program, "-x"})}},
                                                &error))
            << error.toStdString();
        const QStringList lines = readFile(path).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[0], QStringLiteral("[Desktop Entry]"));
        EXPECT_EQ(lines[1], QStringLiteral("Type=Application"));
        ASSERT_TRUE(lines[2].startsWith(QStringLiteral("Exec=")));
        EXPECT_EQ(readExec(lines[2].mid(5)), QStringList({program, QStringLiteral("-x")}));
    }
}

TEST(DesktopEntry, WriteFailureIsReportedWithThePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = dir.filePath(QStringLiteral("file/autostart/ZEFA.desktop"));
    QString error;
    EXPECT_FALSE(platform::writeDesktopEntry(path, {{QStringLiteral("Name"), QStringLiteral("ZEFA")}}, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(DesktopEntry, RemoveDeletesTheFileAndAcceptsAMissingOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ZEFA.desktop"));
    ASSERT_TRUE(platform::writeDesktopEntry(path, {{QStringLiteral("Name"), QStringLiteral("ZEFA")}}));
    EXPECT_TRUE(platform::removeDesktopEntry(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(platform::removeDesktopEntry(path));
}
