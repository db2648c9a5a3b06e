#include "savedialog.h"
#include "ui_savedialog.h"

#include "app/resources/appresources.h"
#include "common/constants.h"
#include "common/dialoglook.h"
#include "common/folderfield.h"
#include "common/optionstore.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

QLabel *fieldLabel(QWidget *parent, const QString &text, const QRect &geometry, const QString &style)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setStyleSheet(style);
    return label;
}

std::string local8Bit(const QString &text)
{
    return text.toLocal8Bit().toStdString();
}

} // namespace

SaveDialog::SaveDialog(QWidget *parent, const QString &imagePath, bool fullSave)
    : QDialog(parent)
    , m_imagePath(imagePath)
    , m_fullSave(fullSave)
    , ui(new Ui::SaveDialog)
{
    initAppResources();
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(dialoglook::roundedDialog());
    ui->closeBtn->setStyleSheet(dialoglook::closeButton());
    initUi();
    connect(ui->closeBtn, &QPushButton::clicked, this, &SaveDialog::CloseWindow);
}

SaveDialog::~SaveDialog()
{
    delete ui;
}

void SaveDialog::initUi()
{
    m_captionLabel = fieldLabel(this, QStringLiteral("图片保存设置"), QRect(30, 12, 180, 20),
                                QStringLiteral("QLabel{color:#FFFFFF;font-size:16px;background-color:#FA9062;border:none;}"));
    m_captionLabel->setObjectName(QStringLiteral("captionLabel"));

    m_dirLabel = fieldLabel(this, QStringLiteral("文件夹:"), QRect(30, 74, 60, 17),
                            QStringLiteral("QLabel{color:rgb(37, 37, 37);font-size:14px;background-color:#FFFFFF;border:none;}"));
    m_dirEdit = new QLineEdit(this);
    m_dirEdit->setObjectName(QStringLiteral("dirEdit"));
    m_dirEdit->setGeometry(95, 59, 390, 44);
    m_dirEdit->setStyleSheet(dialoglook::folderField());
    m_dirEdit->setFocusPolicy(Qt::NoFocus);
    m_dirEdit->setTextMargins(15, 0, 0, 0);
    const QString stored = readSetting(uninstallRegPath, downLoadPathKey);
    if (stored.isEmpty())
        m_dirEdit->setPlaceholderText(QStringLiteral("下载照片存放在此目录下"));
    else
        m_dirEdit->setText(stored);
    m_openDirBtn = folderfield::addFolderButton(m_dirEdit);
    connect(m_openDirBtn, &QPushButton::clicked, this, &SaveDialog::clickedOpenFileBtnBtn);

    const QString labelStyle =
        QStringLiteral("QLabel{color:rgb(51, 51, 51);font-size:16px;background-color:#FFFFFF;border:none;}");
    m_nameLabel = fieldLabel(this, QStringLiteral("文件名:"), QRect(30, 150, 60, 17), labelStyle);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_nameEdit->setGeometry(95, 135, 390, 44);
    m_nameEdit->setStyleSheet(dialoglook::folderField());
    m_nameEdit->setText(m_imagePath.mid(m_imagePath.lastIndexOf(QLatin1Char('/')) + 1));
    if (m_imagePath.isEmpty())
        m_nameEdit->setPlaceholderText(QStringLiteral("文件名"));

    m_formatLabel = fieldLabel(this, QStringLiteral("格式:"), QRect(30, 210, 60, 17), labelStyle);
    m_formatCombo = new QComboBox(this);
    m_formatCombo->setObjectName(QStringLiteral("formatCombo"));
    m_formatCombo->setGeometry(95, 200, 200, 44);
    m_formatCombo->setStyleSheet(QStringLiteral(
        "QComboBox{background-color:#FFFFFF;color:rgb(255, 123, 84);font-size:16px;font-weight:bold;"
        "border:2px solid #CCCCCC;border-radius:4px;padding-left:15px;}"
        "QComboBox::drop-down{border:none;width:30px;}"
        "QComboBox::down-arrow{image:url(:/RAVQT/Resources/combox_down.png);}"
        "QComboBox QAbstractItemView{background-color:#FFFFFF;border:1px solid #CCCCCC;outline:none;"
        "font-size:16px;font-weight:bold;}"
        "QComboBox QAbstractItemView::item{height:44px;color:rgb(255, 123, 84);padding-left:15px;"
        "background-color:#FFFFFF;}"
        "QComboBox QAbstractItemView::item:selected{background-color:#EEEEEE;color:rgb(255, 123, 84);}"));
    // The item height of the style sheet takes effect only with a view and a
    // delegate of the combo box's own, set after the style sheet (the dialog
    // has a style sheet of its own already).
    m_formatCombo->setView(new QListView(m_formatCombo));
    m_formatCombo->setItemDelegate(new QStyledItemDelegate(m_formatCombo));
    m_formatCombo->addItem(QStringLiteral("JPG"), 0);
    m_formatCombo->addItem(QStringLiteral("TIFF"), 1);
    m_formatCombo->setCurrentIndex(0);

    m_okBtn = new QPushButton(QStringLiteral("确定"), this);
    m_okBtn->setObjectName(QStringLiteral("okBtn"));
    m_okBtn->setGeometry(300, 330, 90, 40);
    m_okBtn->setStyleSheet(dialoglook::confirmButton(16));
    connect(m_okBtn, &QPushButton::clicked, this, &SaveDialog::clickedOkBtn);

    m_cancelBtn = new QPushButton(QStringLiteral("取消"), this);
    m_cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    m_cancelBtn->setGeometry(400, 330, 90, 40);
    m_cancelBtn->setStyleSheet(dialoglook::cancelButton(16));
    connect(m_cancelBtn, &QPushButton::clicked, this, &SaveDialog::clickedCancelBtn);
}

bool SaveDialog::CloseWindow()
{
    close();
    return true;
}

void SaveDialog::clickedOkBtn()
{
    setting st;
    const QString dir = m_dirEdit->text().isEmpty() ? readSetting(uninstallRegPath, downLoadPathKey)
                                                     : m_dirEdit->text();
    st.saveDir = local8Bit(dir);
    const QString name = m_nameEdit->text();
    if (name.isEmpty())
        st.fileName = local8Bit(QStringLiteral("zefa"));
    else
        st.fileName = local8Bit(name.contains(QLatin1Char('.')) ? name.left(name.lastIndexOf(QLatin1Char('.')))
                                                                : name);
    st.format = local8Bit(m_formatCombo->currentText());
    st.fullSave = m_fullSave;
    emit onSaveFile(st);
    close();
}

void SaveDialog::clickedCancelBtn()
{
    close();
}

void SaveDialog::clickedOpenFileBtnBtn()
{
    folderfield::chooseFolderInto(this, m_dirEdit);
}
