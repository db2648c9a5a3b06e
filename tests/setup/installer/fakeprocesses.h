// Running programs for the installer's tests: a table of names that "run",
// matched without regard to letter case as the real layer does, and a log of
// what the code under test asked. The table outlives the Processes objects
// the wizard makes and drops.
#pragma once

#include "platform/processes.h"

#include <QStringList>

#include <memory>

struct ProcessTable
{
    QStringList running;
    QStringList killed;
    QStringList folders; // install folders the processes were asked for
};

class FakeProcesses : public platform::Processes
{
public:
    explicit FakeProcesses(ProcessTable &table) : m_table(table) {}

    qint64 FindProcessByName(const QByteArray &) const override { return 0; }
    bool CloseProcessGracefully(qint64) override { return true; }
    bool IsProcessRunning(const QString &name) const override
    {
        return m_table.running.contains(name, Qt::CaseInsensitive);
    }
    void KillProcessByName(const QString &name) override
    {
        m_table.killed << name;
        for (int i = m_table.running.size() - 1; i >= 0; --i)
            if (m_table.running.at(i).compare(name, Qt::CaseInsensitive) == 0)
                m_table.running.removeAt(i);
    }

private:
    ProcessTable &m_table;
};
