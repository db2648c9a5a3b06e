#pragma once
// What the controls of one skinned window share: the skin's files (images),
// its font list and the receiver of notifications. Owned by the window; the
// controls keep a pointer to it for their lifetime. GUI thread only.

#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QVector>

class CControlUI;
class INotifyUI;

class SkinContext
{
public:
    // Files of the skin zip, by name (looked up without regard to case).
    void setFiles(const QHash<QString, QByteArray> &files);
    bool hasFile(const QString &name) const;
    QByteArray file(const QString &name) const;
    // The decoded image of a file; a null image when it is missing or broken.
    QImage image(const QString &name) const;

    // Fonts in declaration order; index -1 and indices past the end give the
    // default font: the one declared default, else the application's font
    // (a skin that declares no default leaves it to the system's).
    void addFont(const QFont &font, bool isDefault);
    QFont font(int index) const;
    int fontCount() const { return m_fonts.size(); }

    void setNotifier(INotifyUI *notifier) { m_notifier = notifier; }
    void notify(const QString &type, CControlUI *sender) const;

private:
    QHash<QString, QByteArray> m_files; // keys in lower case
    mutable QHash<QString, QImage> m_images;
    QVector<QFont> m_fonts;
    int m_defaultFont = -1;
    INotifyUI *m_notifier = nullptr;
};
