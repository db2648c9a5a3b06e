// The main program as the start-up tests, the benchmark and the screenshot
// tool run it: the real start, with its message boxes answered from the file
// the test names ($ZEFA_TEST_ANSWER_FILE, see support/answerfile.h), and
// reports of its progress:
//
//   ZEFA_TEST_START_REPORT=FILE   one JSON line per finished step and one
//       when the window is first exposed on the screen:
//         {"event": "step", "step": "instance", "ms": 212}
//         {"event": "shown", "ms": 640, "title": "Morvik", "font": "微软雅黑",
//          "icon": true, "width": 1920, "height": 1040,
//          "looks": "/tmp/zefa-1000/ZEFA"}
//       ("looks": the folder the looks are read from, lutFolder())
//       "ms" counts from the start of the process (its start time in /proc),
//       so the loading of the program and its libraries is included.
//   ZEFA_TEST_CLOSE_WHEN_SHOWN=1  closes the window once it is shown, as its
//       close button does when closing is the stored choice.
//   ZEFA_TEST_SCREENSHOTS=FOLDER  once both web pages have loaded,
//       photographs the screen at the large window size ("large.png"),
//       clicks the window's restore button, photographs it at the small size
//       ("small.png") and quits.
#include "app/start/programstart.h"

#include "app/editor/lutfilepath.h"
#include "app/window/ravqt.h"
#include "support/answerfile.h"
#include "app/window/ravqtprobe.h"

#include <json/value.h>
#include <json/writer.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWebEngineView>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {

// Milliseconds since this process started, by the kernel's record of its
// start (clock ticks since boot).
qint64 processAgeMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name, which ends with the last ")".
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Field 22 of the whole line is the 20th after the name.
    if (fields.size() < 20)
        return -1;
    const double startSeconds = fields[19].toDouble() / double(::sysconf(_SC_CLK_TCK));
    timespec now = {};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return qint64((double(now.tv_sec) + now.tv_nsec / 1e9 - startSeconds) * 1000.0);
}

void report(Json::Value line)
{
    const QByteArray path = qgetenv("ZEFA_TEST_START_REPORT");
    if (path.isEmpty())
        return;
    line["ms"] = Json::Int64(processAgeMs());
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    QFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QByteArray::fromStdString(Json::writeString(builder, line) + "\n"));
}

void reportStep(const char *step)
{
    Json::Value line;
    line["event"] = "step";
    line["step"] = step;
    report(line);
}

void reportShown(RAVQT &window)
{
    Json::Value line;
    line["event"] = "shown";
    line["title"] = window.windowTitle().toStdString();
    line["font"] = QApplication::font().family().toStdString();
    line["icon"] = !QApplication::windowIcon().isNull() && !window.windowIcon().isNull();
    line["width"] = window.width();
    line["height"] = window.height();
    line["looks"] = lutFolder().toStdString();
    report(line);
}

void grabScreen(const QString &file)
{
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(file))
        std::fprintf(stderr, "maintestbuild: cannot save %s\n", qPrintable(file));
}

// Waits for both web pages, photographs both window sizes, then quits.
void takeScreenshots(RAVQT &window, const QString &folder)
{
    QDir().mkpath(folder);
    auto loaded = std::make_shared<int>(0);
    for (QWebEngineView *view : window.findChildren<QWebEngineView *>()) {
        QObject::connect(view, &QWebEngineView::loadFinished, &window, [&window, folder, loaded] {
            if (++*loaded != 2)
                return;
            // Time for the pages to paint after their load.
            QTimer::singleShot(1500, &window, [&window, folder] {
                grabScreen(folder + QStringLiteral("/large.png"));
                RavqtProbe(window).normalBtn->click();
                QTimer::singleShot(1500, &window, [folder] {
                    grabScreen(folder + QStringLiteral("/small.png"));
                    QCoreApplication::quit();
                });
            });
        });
    }
}

// Acts once the window is first exposed on the screen.
class ExposeWatch : public QObject
{
public:
    explicit ExposeWatch(RAVQT &window)
        : QObject(&window)
        , m_window(window)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && !m_done && static_cast<QWindow *>(watched)->isExposed()) {
            m_done = true;
            reportShown(m_window);
            if (qgetenv("ZEFA_TEST_CLOSE_WHEN_SHOWN") == "1")
                QTimer::singleShot(0, &m_window, &QWidget::close);
        }
        return false;
    }

private:
    RAVQT &m_window;
    bool m_done = false;
};

void watchWindow(RAVQT &window)
{
    window.windowHandle()->installEventFilter(new ExposeWatch(window));
    const QString shots = qEnvironmentVariable("ZEFA_TEST_SCREENSHOTS");
    if (!shots.isEmpty())
        takeScreenshots(window, shots);
}

} // namespace

int main(int argc, char **argv)
{
    installAnswerFile();
    ProgramStartHooks hooks;
    hooks.stepDone = reportStep;
    hooks.windowShown = watchWindow;
    return runMainProgram(argc, argv, hooks);
}
