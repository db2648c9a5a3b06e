/*
 * Runs the program under test as a child process and reads back what it leaves in the run's
 * folder. The constructor fixes that folder under ZEFA_TEST_ROOT and creates it. answer, setEnv,
 * setWorkingFolder and setArguments only store settings, which start() then writes to answers.json
 * and passes through environment variables before launching. report, steps and boxes reread their
 * JSON-lines files on each call, so they show whatever the child has written so far.
 */
#include "mainprogramrun.h"

#include <json/reader.h>
#include <json/writer.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a report not yet written yields no lines
    // rather than a failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::vector<Json::Value> readJsonLines(const QString &path)
{
    std::vector<Json::Value> lines;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    for (const QByteArray &line : readFile(path).split('\n')) {
        // Blank lines, including the empty piece after the last newline, are skipped. Any other
        // unparsable line becomes a non-fatal test failure and is left out, so the later lines
        // still count.
        if (line.trimmed().isEmpty())
            continue;
        Json::Value value;
        std::string errors;
        if (reader->parse(line.constData(), line.constData() + line.size(), &value, &errors))
            lines.push_back(value);
        else
            ADD_FAILURE() << "not a JSON line in " << path.toStdString() << ": " << line.toStdString();
    }
    return lines;
}

MainProgramRun::MainProgramRun(const QString &name, const QString &program)
    : m_folder(qEnvironmentVariable("ZEFA_TEST_ROOT") + QStringLiteral("/runs/") + name)
    , m_program(program.isEmpty() ? QStringLiteral(ZEFA_TEST_MAIN_BUILD) : program)
    , m_workingFolder(m_folder)
    , m_environment(QProcessEnvironment::systemEnvironment())
{
    QDir().mkpath(m_folder);
}

MainProgramRun::~MainProgramRun()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        // Waits up to 10 s so the killed child has ended before m_process is destroyed.
        m_process.waitForFinished(10000);
    }
}

void MainProgramRun::answer(const QString &title, const QString &text, const char *button, int signalWhileUp)
{
    Json::Value box;
    box["title"] = title.toStdString();
    box["text"] = text.toStdString();
    box["answer"] = button;
    // Zero means no signal, so the key is written only for a nonzero signal.
    if (signalWhileUp)
        box["signal"] = signalWhileUp;
    m_boxes.append(box);
}

void MainProgramRun::setEnv(const QString &name, const QString &value)
{
    m_environment.insert(name, value);
}

void MainProgramRun::setWorkingFolder(const QString &folder)
{
    m_workingFolder = folder;
}

void MainProgramRun::setArguments(const QStringList &arguments)
{
    m_arguments = arguments;
}

void MainProgramRun::start()
{
    Json::Value answers;
    answers["boxes"] = m_boxes;
    answers["log"] = (m_folder + QStringLiteral("/boxes.jsonl")).toStdString();
    Json::StreamWriterBuilder builder;
    builder["emitUTF8"] = true;
    QFile file(m_folder + QStringLiteral("/answers.json"));
    // ASSERT_TRUE returns from start() on failure, so the program never runs without its answer
    // file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(Json::writeString(builder, answers)));
    file.close();

    QProcessEnvironment environment = m_environment;
    // The two test variables go into a copy and overwrite any setEnv value of the same name.
    environment.insert(QStringLiteral("ZEFA_TEST_ANSWER_FILE"), file.fileName());
    environment.insert(QStringLiteral("ZEFA_TEST_START_REPORT"), m_folder + QStringLiteral("/report.jsonl"));
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(m_workingFolder);
    m_process.setStandardOutputFile(m_folder + QStringLiteral("/stdout"));
    m_process.setStandardErrorFile(m_folder + QStringLiteral("/stderr"));
    m_process.start(m_program, m_arguments);
    ASSERT_TRUE(m_process.waitForStarted(10000)) << m_process.errorString().toStdString();
}

qint64 MainProgramRun::pid() const
{
    return m_process.processId();
}

bool MainProgramRun::waitForShown(int ms)
{
    // The poll also stops once the program has ended, so an early exit does not wait the full ms.
    // The second check then tells a shown window apart from an exit.
    return pollUntil([this] { return !report("shown").empty() || m_process.state() == QProcess::NotRunning; }, ms)
        && !report("shown").empty();
}

bool MainProgramRun::waitForExit(int ms)
{
    // A process that has already ended gives true at once, because waitForFinished returns false
    // when nothing is running.
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(ms);
}

int MainProgramRun::exitCode() const
{
    // A crash or a kill by signal gives -1 instead of an exit code.
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

void MainProgramRun::sendSignal(int signal)
{
    if (m_process.state() != QProcess::NotRunning)
        ::kill(pid_t(pid()), signal);
}

std::vector<Json::Value> MainProgramRun::report(const char *event) const
{
    std::vector<Json::Value> lines;
    for (const Json::Value &line : readJsonLines(m_folder + QStringLiteral("/report.jsonl")))
        if (line["event"].asString() == event)
            lines.push_back(line);
    return lines;
}

std::vector<std::string> MainProgramRun::steps() const
{
    std::vector<std::string> names;
    for (const Json::Value &line : report("step"))
        names.push_back(line["step"].asString());
    return names;
}

std::vector<Json::Value> MainProgramRun::boxes() const
{
    return readJsonLines(m_folder + QStringLiteral("/boxes.jsonl"));
}

QString MainProgramRun::standardError() const
{
    return QString::fromUtf8(readFile(m_folder + QStringLiteral("/stderr")));
}

QString MainProgramRun::standardOutput() const
{
    return QString::fromUtf8(readFile(m_folder + QStringLiteral("/stdout")));
}
