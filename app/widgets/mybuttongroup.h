// A button group that re-emits a click together with itself, so one slot can
// serve several groups.
#pragma once

#include <QButtonGroup>

class MyButtonGroup : public QButtonGroup
{
    Q_OBJECT
public:
    // `parent` may be any object; it owns the group.
    explicit MyButtonGroup(QObject *parent = nullptr);
    ~MyButtonGroup() override;

signals:
    void myButtonGroupClicked(MyButtonGroup *group, int id);

public slots:
    // Emits myButtonGroupClicked(this, id).
    void on_changeButtonGroup(int id);
};
