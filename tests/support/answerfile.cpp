#include "support/answerfile.h"

#include "platform/messagebox.h"

#include <json/reader.h>
#include <json/writer.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Step
{
    QString title;
    QString text;
    QMessageBox::StandardButton answer = QMessageBox::NoButton; // NoButton: closed
    int signal = 0; // sent while the box is up; the box then ends closed
};

struct Script
{
    std::mutex mutex;
    std::vector<Step> steps;
    size_t next = 0;
    QString log;
};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "answer file: %s\n", what);
    std::exit(3);
}

QMessageBox::StandardButton buttonNamed(const std::string &name)
{
    static const struct { const char *name; QMessageBox::StandardButton button; } buttons[] = {
        {"Close", QMessageBox::NoButton}, {"Ok", QMessageBox::Ok},         {"Yes", QMessageBox::Yes},
        {"No", QMessageBox::No},          {"Cancel", QMessageBox::Cancel}, {"Abort", QMessageBox::Abort},
        {"Retry", QMessageBox::Retry},    {"Ignore", QMessageBox::Ignore}, {"Save", QMessageBox::Save},
        {"Discard", QMessageBox::Discard},
    };
    for (const auto &b : buttons)
        if (name == b.name)
            return b.button;
    fail("unknown answer");
}

void appendLog(const QString &path, const Json::Value &line)
{
    if (path.isEmpty())
        return;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QByteArray::fromStdString(Json::writeString(builder, line) + "\n"));
}

} // namespace

void installAnswerFile()
{
    const QByteArray path = qgetenv("ZEFA_TEST_ANSWER_FILE");
    if (path.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        fail("cannot be read");
    const QByteArray bytes = file.readAll();
    Json::Value root;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!reader->parse(bytes.constData(), bytes.constData() + bytes.size(), &root, &errors) || !root.isObject())
        fail("is not a JSON object");

    static Script script; // lives as long as the process
    script.log = QString::fromStdString(root["log"].asString());
    for (const Json::Value &box : root["boxes"])
        script.steps.push_back({QString::fromStdString(box["title"].asString()),
                                QString::fromStdString(box["text"].asString()),
                                buttonNamed(box["answer"].asString()), box["signal"].asInt()});

    platform::setMessageBoxAnswerer([](const platform::MessageBoxRequest &request) {
        QMessageBox::StandardButton answer = platform::closedResult(request.buttons);
        int signal = 0;
        {
            std::lock_guard<std::mutex> lock(script.mutex);
            Json::Value line;
            line["kind"] = "box";
            line["title"] = request.title.toStdString();
            line["text"] = request.text.toStdString();
            const bool expected = script.next < script.steps.size() &&
                                  script.steps[script.next].title == request.title &&
                                  script.steps[script.next].text == request.text;
            if (expected) {
                const Step &step = script.steps[script.next++];
                signal = step.signal;
                if (step.answer != QMessageBox::NoButton && !signal)
                    answer = step.answer;
            }
            line["expected"] = expected;
            appendLog(script.log, line);
        }
        if (signal) {
            // The box's own loop, which the application's quit ends (at once
            // when the quit came before it).
            std::raise(signal);
            QEventLoop loop;
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return answer;
    });
    platform::setChooserAnswerer([](const platform::ChooserRequest &request) {
        std::lock_guard<std::mutex> lock(script.mutex);
        Json::Value line;
        line["kind"] = "chooser";
        line["title"] = request.caption.toStdString();
        line["expected"] = false;
        appendLog(script.log, line);
        return QString();
    });
}
