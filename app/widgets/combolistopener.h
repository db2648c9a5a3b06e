// Opens an editable combo box's list on a left press anywhere on its line
// edit, as a press on its arrow does (an editable combo box opens it only from
// its arrow otherwise), and keeps the list open until the user chooses an
// entry or clicks away: the release that ends the opening click is kept from
// the list, which would take a release outside itself for a click away and
// close at once.
// The editor page's read-only combo boxes (category, crop ratio) use it.
#pragma once

#include <QObject>

class QComboBox;
class QWidget;

class ComboListOpener : public QObject
{
    Q_OBJECT
public:
    // Watches the line edit `combo` holds now and the window of its list; a
    // child of `combo`.
    explicit ComboListOpener(QComboBox *combo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_combo;
    QWidget *m_list; // the popup window that holds the combo box's list
    bool m_holdRelease = false;
};
