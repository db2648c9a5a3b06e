// One run of the main program's test build (maintestbuild.cpp) as a child
// process of the test, in the test's own world (HOME, TMPDIR, store and
// loopback service come from the test's environment, see
// support/hermetic-run). Its message boxes are answered from a script, its
// progress read from its report.
//
//   MainProgramRun run("first");
//   run.answer(QStringLiteral("更新"), updateDueText, "Yes");
//   run.start();
//   ASSERT_TRUE(run.waitForShown());
//   run.sendSignal(SIGTERM);
//   ASSERT_TRUE(run.waitForExit());
//   EXPECT_EQ(run.exitCode(), 0);
//
// The files of a run (answer file, box log, report, standard output and
// error) lie in "$ZEFA_TEST_ROOT/runs/<name>", outside HOME and TMPDIR. A run
// still going when the object ends is killed.
#pragma once

#include "support/waituntil.h"
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <json/value.h>

#include <functional>
#include <vector>

class MainProgramRun
{
public:
    explicit MainProgramRun(const QString &name, const QString &program = QString());
    ~MainProgramRun();
    MainProgramRun(const MainProgramRun &) = delete;
    MainProgramRun &operator=(const MainProgramRun &) = delete;

    // Before start(): the next message box expected and its answer ("Yes",
    // "Ok", ...); a box out of this script is answered as closed. With
    // `signalWhileUp`, the program gets that signal while the box is up and
    // the box ends closed (support/answerfile.h).
    void answer(const QString &title, const QString &text, const char *button, int signalWhileUp = 0);
    // Before start(): an environment variable of the run.
    void setEnv(const QString &name, const QString &value);
    // Before start(): the working folder (default: the run's folder).
    void setWorkingFolder(const QString &folder);
    // Before start(): the arguments of the program started (default: none).
    void setArguments(const QStringList &arguments);

    void start();
    qint64 pid() const;

    // Waits until the window has been exposed; false after `ms` or when the
    // program ended first.
    bool waitForShown(int ms = 60000);
    bool waitForExit(int ms = 60000);
    int exitCode() const;
    void sendSignal(int signal);

    // The report's lines of one event ("step" or "shown").
    std::vector<Json::Value> report(const char *event) const;
    // The names of the steps reported, in order.
    std::vector<std::string> steps() const;
    // The boxes shown, as the answer log has them (title, text, expected).
    std::vector<Json::Value> boxes() const;
    QString standardError() const;
    QString standardOutput() const;
    QString folder() const { return m_folder; }
    QString workingFolder() const { return m_workingFolder; }

private:
    QString m_folder;
    QString m_program;
    QString m_workingFolder;
    QStringList m_arguments;
    Json::Value m_boxes{Json::arrayValue};
    QProcessEnvironment m_environment;
    QProcess m_process;
};

// Lines of a JSON-lines file (missing file: none).
std::vector<Json::Value> readJsonLines(const QString &path);
