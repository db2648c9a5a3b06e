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
    QStringList stubborn; // running programs that ignore a polite close
    QStringList closed;   // ended politely
    QStringList killed;   // ended outright
    QStringList folders;  // install folders the processes were asked for
};

class FakeProcesses : public platform::Processes
{
public:
    explicit FakeProcesses(ProcessTable &table) : m_table(table) {}

    // The id of a running program is its place in the table, from 1.
    qint64 FindProcessByName(const QByteArray &name) const override
    {
        const int index = m_table.running.indexOf(QString::fromUtf8(name));
        return index < 0 ? 0 : index + 1;
    }
    bool CloseProcessGracefully(qint64 pid) override
    {
        const QString name = m_table.running.value(int(pid) - 1);
        if (name.isEmpty() || m_table.stubborn.contains(name))
            return false;
        m_table.closed << name;
        m_table.running.removeAt(int(pid) - 1);
        return true;
    }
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
