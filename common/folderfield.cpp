#include "folderfield.h"

#include "dialoglook.h"
#include "platform/messagebox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidgetAction>

namespace folderfield {

QPushButton *addFolderButton(QLineEdit *edit)
{
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("folderButton"));
    button->setStyleSheet(dialoglook::folderButton());
    auto *action = new QWidgetAction(edit);
    action->setDefaultWidget(button);
    edit->addAction(action, QLineEdit::TrailingPosition);
    return button;
}

bool chooseFolderInto(QWidget *parent, QLineEdit *edit)
{
    const QString folder = platform::chooseExistingDirectory(parent, QStringLiteral("选择一个文件夹来存储"),
                                                             QStringLiteral("/"), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        showFolderMissing();
        return false;
    }
    edit->setText(folder + QLatin1Char('/'));
    return true;
}

void showFolderMissing()
{
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("提示"),
                             QStringLiteral("文件存储地址不能为空，请重新输入！"), QMessageBox::Yes);
}

} // namespace folderfield
