#include "setup/kit/skincontext.h"

#include "setup/kit/inotifyui.h"
#include "setup/kit/tnotifyui.h"

#include <QApplication>

void SkinContext::setFiles(const QHash<QString, QByteArray> &files)
{
    m_files.clear();
    m_images.clear();
    for (auto it = files.begin(); it != files.end(); ++it)
        m_files.insert(it.key().toLower(), it.value());
}

bool SkinContext::hasFile(const QString &name) const
{
    return m_files.contains(name.toLower());
}

QByteArray SkinContext::file(const QString &name) const
{
    return m_files.value(name.toLower());
}

QImage SkinContext::image(const QString &name) const
{
    const QString key = name.toLower();
    auto it = m_images.find(key);
    if (it == m_images.end())
        it = m_images.insert(key, QImage::fromData(m_files.value(key)));
    return it.value();
}

void SkinContext::addFont(const QFont &font, bool isDefault)
{
    if (isDefault)
        m_defaultFont = m_fonts.size();
    m_fonts.append(font);
}

QFont SkinContext::font(int index) const
{
    if (index >= 0 && index < m_fonts.size())
        return m_fonts.at(index);
    if (m_defaultFont >= 0)
        return m_fonts.at(m_defaultFont);
    return QApplication::font();
}

void SkinContext::notify(const QString &type, CControlUI *sender) const
{
    if (!m_notifier)
        return;
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    m_notifier->Notify(msg);
}
