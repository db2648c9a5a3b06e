#include "mydrawlabel.h"

#include "app/resources/appresources.h"
#include "app/editor/displayimage.h"
#include "app/editor/picturearea.h"
#include "app/window/windowsize.h"

#include <QMouseEvent>
#include <QResizeEvent>

namespace {

const char *const kPlainStyle = "QLabel{background-color:transparent;border:none;}";
const char *const kTintStyle = "QLabel{background-color:rgba(255,0,0,0.1);border:none;}";
const char *const kFreeFrame = ":/RAVQT/Resources/cropBj.png";
const char *const kRatioFrame = ":/RAVQT/Resources/cropBj_ratio.png";

} // namespace

MyDrawLabel::MyDrawLabel(QWidget *parent)
    : QLabel(parent)
{
    initAppResources();
    m_originalLabel = new QLabel(this);
    m_originalLabel->setObjectName(QStringLiteral("originalLabel"));
    m_originalLabel->setStyleSheet(QLatin1String(kPlainStyle));
    m_originalLabel->setAlignment(Qt::AlignCenter);
    m_originalLabel->hide();

    m_frameLabel = new QLabel(this);
    m_frameLabel->setObjectName(QStringLiteral("frameLabel"));
    m_frameLabel->setPixmap(QPixmap(QLatin1String(kFreeFrame)));
    m_frameLabel->setScaledContents(true);
    m_frameLabel->setStyleSheet(QLatin1String(kPlainStyle));
    m_frameLabel->hide();
    m_frameLabel->setGeometry(172, 94, 0, 0);
    m_frameLabel->setMouseTracking(true);
}

MyDrawLabel::~MyDrawLabel() = default;

void MyDrawLabel::setImage(cv::Mat image)
{
    if (image.empty())
        return;
    m_image = image;
    fitOriginal();
    updateCropRect();
}

void MyDrawLabel::setCropEnabled(bool enabled)
{
    m_cropEnabled = enabled;
    m_frameLabel->setVisible(enabled);
    m_originalLabel->hide();
    if (!enabled) {
        // A press cut short by leaving crop mode must not carry over into
        // the next crop.
        if (m_frame.isPressing())
            m_frame.release();
        setCursor(Qt::ArrowCursor);
    }
    showFrame();
}

void MyDrawLabel::setCropRatio(int index)
{
    if (!m_frame.setRatio(index))
        return;
    m_frameLabel->setPixmap(QPixmap(QLatin1String(index == 0 ? kFreeFrame : kRatioFrame)));
    updateCropRect();
}

void MyDrawLabel::updateCropRect()
{
    const QSize picture(m_image.cols, m_image.rows);
    m_frame.reset(pictureRect(picture, pictureArea(windowMaximized)));
    showFrame();
}

void MyDrawLabel::refresh()
{
    if (m_cropEnabled && !m_image.empty())
        updateCropRect();
}

void MyDrawLabel::setOriginalShown(bool shown)
{
    m_originalLabel->setVisible(shown);
    m_frameLabel->hide();
}

bool MyDrawLabel::isOriginalShown() const
{
    // Asked also while the editor page is hidden, so not isVisible().
    return !m_originalLabel->isHidden();
}

bool MyDrawLabel::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (m_cropEnabled)
            m_frame.press(static_cast<QMouseEvent *>(e)->localPos());
        break;
    case QEvent::MouseMove:
        if (m_cropEnabled) {
            const QPointF pos = static_cast<QMouseEvent *>(e)->localPos();
            if (m_frame.isPressing()) {
                m_frame.drag(pos);
                showFrame();
            } else {
                setCursor(m_frame.hover(pos.toPoint()));
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_cropEnabled) {
            m_frame.release();
            setCursor(Qt::ArrowCursor);
        }
        break;
    case QEvent::MouseButtonDblClick:
        emit mouseButtonDBClicke();
        break;
    default:
        break;
    }
    return QLabel::event(e);
}

void MyDrawLabel::resizeEvent(QResizeEvent *e)
{
    m_originalLabel->setGeometry(QRect(QPoint(0, 0), e->size()));
    if (!m_image.empty())
        fitOriginal();
    QLabel::resizeEvent(e);
}

void MyDrawLabel::showFrame()
{
    m_frameLabel->setGeometry(m_frame.cropRect());
    const bool tinted = m_cropEnabled && !m_frame.cropRect().isEmpty();
    if (tinted != m_tinted) {
        m_tinted = tinted;
        m_originalLabel->setStyleSheet(QLatin1String(tinted ? kTintStyle : kPlainStyle));
    }
}

void MyDrawLabel::fitOriginal()
{
    m_originalLabel->setPixmap(fittedPixmap(m_image, m_originalLabel->size()));
}
