#include "combolistopener.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>

ComboListOpener::ComboListOpener(QComboBox *combo)
    : QObject(combo)
    , m_combo(combo)
    , m_list(combo->view()->window())
{
    if (QLineEdit *edit = combo->lineEdit())
        edit->installEventFilter(this);
    m_list->installEventFilter(this);
}

bool ComboListOpener::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list) {
        // The list window gets the release that ends the opening click
        // when it falls outside the list.
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (m_holdRelease) {
                m_holdRelease = false;
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            m_holdRelease = false;
            break;
        default:
            break;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        m_combo->showPopup();
        m_holdRelease = m_list->isVisible();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
