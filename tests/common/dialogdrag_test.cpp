#include "common/dialogdrag.h"

#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QApplication>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Readable points in failure messages.
void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace {

// The shape every draggable dialog has: the two members, the three handlers.
class DragDialog : public QDialog
{
public:
    explicit DragDialog(QWidget *parent) : QDialog(parent)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        resize(400, 180);
        label = new QLabel(QStringLiteral("当前进度已完成：0%"), this);
        label->setGeometry(30, 65, 180, 17);
        button = new QPushButton(this);
        button->setGeometry(370, 10, 20, 20);
    }

    QLabel *label = nullptr;
    QPushButton *button = nullptr;

protected:
    void mousePressEvent(QMouseEvent *e) override { dragMousePress(m_pressed, m_pressPos, e); }
    void mouseMoveEvent(QMouseEvent *e) override { dragMouseMove(this, m_pressed, m_pressPos, e); }
    void mouseReleaseEvent(QMouseEvent *e) override { dragMouseRelease(m_pressed, e); }

private:
    bool m_pressed = false;
    QPoint m_pressPos;
};

enum class Target { Surface, Label, Button };

// One pointer step, in the coordinates of the dialog's parent (or the screen
// for a top-level dialog): the pointer moves over the desk, not with the dialog.
struct Step {
    QEvent::Type type;
    QPoint at;
    Qt::MouseButton button;
};

struct Case {
    const char *name;
    bool parented;
    Target target;
    std::vector<Step> steps;
    QPoint expectedShift;
};

QWidget *targetOf(DragDialog &dialog, Target target)
{
    switch (target) {
    case Target::Label: return dialog.label;
    case Target::Button: return dialog.button;
    case Target::Surface: break;
    }
    return &dialog;
}

// Delivers a step the way the window system does: to the widget under the
// press, in that widget's coordinates; Qt propagates ignored presses upwards.
void deliver(DragDialog &dialog, QWidget *target, const Step &step, Qt::MouseButtons held)
{
    const QPoint inDialog = step.at - dialog.pos();
    const QPoint local = target->mapFrom(&dialog, inDialog);
    QMouseEvent event(step.type, local, local, step.at, step.button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

const QPoint kStart(100, 100);

const std::vector<Case> kCases = {
    {"left drag on the surface moves by the pointer's travel", true, Target::Surface,
     {{QEvent::MouseButtonPress, {110, 105}, Qt::LeftButton},
      {QEvent::MouseMove, {140, 125}, Qt::NoButton},
      {QEvent::MouseMove, {150, 90}, Qt::NoButton},
      {QEvent::MouseButtonRelease, {150, 90}, Qt::LeftButton}},
     {40, -15}},
    {"left drag that starts on a label moves the dialog", true, Target::Label,
     {{QEvent::MouseButtonPress, {140, 170}, Qt::LeftButton},
      {QEvent::MouseMove, {100, 200}, Qt::NoButton},
      {QEvent::MouseButtonRelease, {100, 200}, Qt::LeftButton}},
     {-40, 30}},
    {"a top-level dialog drags the same way", false, Target::Label,
     {{QEvent::MouseButtonPress, {140, 170}, Qt::LeftButton},
      {QEvent::MouseMove, {165, 180}, Qt::NoButton}},
     {25, 10}},
    {"right button does not drag", true, Target::Surface,
     {{QEvent::MouseButtonPress, {110, 105}, Qt::RightButton},
      {QEvent::MouseMove, {160, 165}, Qt::NoButton}},
     {0, 0}},
    {"moving without a press does not drag", true, Target::Surface,
     {{QEvent::MouseMove, {110, 105}, Qt::NoButton}, {QEvent::MouseMove, {160, 165}, Qt::NoButton}},
     {0, 0}},
    {"release ends the drag", true, Target::Surface,
     {{QEvent::MouseButtonPress, {110, 105}, Qt::LeftButton},
      {QEvent::MouseMove, {120, 105}, Qt::NoButton},
      {QEvent::MouseButtonRelease, {120, 105}, Qt::LeftButton},
      {QEvent::MouseMove, {200, 200}, Qt::NoButton}},
     {10, 0}},
    {"a release of another button also ends it", true, Target::Surface,
     {{QEvent::MouseButtonPress, {110, 105}, Qt::LeftButton},
      {QEvent::MouseButtonRelease, {110, 105}, Qt::RightButton},
      {QEvent::MouseMove, {200, 200}, Qt::NoButton}},
     {0, 0}},
    {"the close button keeps its presses", true, Target::Button,
     {{QEvent::MouseButtonPress, {475, 115}, Qt::LeftButton},
      {QEvent::MouseMove, {500, 160}, Qt::NoButton}},
     {0, 0}},
};

} // namespace

TEST(DialogDrag, PointerStepsMoveTheDialogOnlyWhileTheLeftButtonIsDown)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        QWidget desk;
        desk.resize(1200, 900);
        DragDialog dialog(c.parented ? &desk : nullptr);
        dialog.move(kStart);
        desk.show();
        dialog.show();
        ASSERT_EQ(dialog.isWindow(), !c.parented);
        QWidget *target = targetOf(dialog, c.target);
        Qt::MouseButtons held;
        for (const Step &step : c.steps) {
            if (step.type == QEvent::MouseButtonPress)
                held |= step.button;
            if (step.type == QEvent::MouseButtonRelease)
                held &= ~Qt::MouseButtons(step.button);
            deliver(dialog, target, step, held);
        }
        EXPECT_EQ(dialog.pos() - kStart, c.expectedShift);
    }
}
