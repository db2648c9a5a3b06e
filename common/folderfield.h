// The download-folder field of the settings and save dialogs: a read-only
// line edit with a folder button at its trailing end that asks for a folder.
#pragma once

class QLineEdit;
class QPushButton;
class QWidget;

namespace folderfield {

// Creates the folder button and puts it at the trailing end inside `edit`,
// through a QWidgetAction (child of `edit`) whose default widget it is. The
// button is owned by the action; connect its clicked() to the dialog.
QPushButton *addFolderButton(QLineEdit *edit);

// Asks for a folder with the folder chooser ("选择一个文件夹来存储", from "/",
// folders only). A folder chosen: `edit` shows it with "/" appended and the
// result is true. Cancelled: the message "文件存储地址不能为空，请重新输入！"
// is shown, `edit` keeps its text and the result is false. Nothing is stored.
bool chooseFolderInto(QWidget *parent, QLineEdit *edit);

// The message "文件存储地址不能为空，请重新输入！" (modal, titled "提示").
void showFolderMissing();

} // namespace folderfield
