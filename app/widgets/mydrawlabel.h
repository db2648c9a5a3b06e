// The editor's picture label. Its own pixmap is the retouched preview, which
// the editor puts there; the label never touches it. Over it the label keeps
// two child labels of its own:
// - the original overlay, covering the whole label, shows the untouched
//   preview given to setImage() while the user compares;
// - the crop frame, a translucent frame picture stretched over the crop
//   rectangle, which the mouse moves and resizes while cropping is on.
//
// The frame lives in the label's pixel coordinates, on the picture as it is
// drawn in the picture area of the window's current size (pictureArea() of
// windowMaximized, pictureRect()); cropRectInPreview() turns it into preview
// pixels. The geometry itself is CropFrame's. The two children are named
// "originalLabel" and "frameLabel". Mouse tracking must be on for
// the hover cursors (the editor page switches it on). GUI thread only.
#pragma once

#include "app/editor/cropframe.h"

#include <QLabel>
#include <QRect>

#include <opencv2/core/mat.hpp>

class MyDrawLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MyDrawLabel(QWidget *parent = nullptr);
    ~MyDrawLabel() override;

    // Keeps `image` (sharing its pixels) as the untouched preview: shown on
    // the original overlay, fitted to the label, and the frame laid out
    // afresh for its size (updateCropRect). An empty image changes nothing.
    void setImage(cv::Mat image);
    // Turns cropping on or off: the frame is shown while it is on, and the
    // original overlay is hidden either way.
    void setCropEnabled(bool enabled);
    bool isCropEnabled() const { return m_cropEnabled; }
    // Ratio `index` of the ratio combo box (0 free, 1..9 locked, see
    // CropFrame): the frame picture for it, and the frame laid out afresh,
    // also while cropping is off. Other indices are ignored.
    void setCropRatio(int index);
    int cropRatio() const { return m_frame.ratio(); }
    // Lays the frame out afresh for the picture and the ratio in the picture
    // area of the window's current size; a frame the user adjusted is lost.
    // The window calls it after switching its size.
    void updateCropRect();
    // updateCropRect() while cropping is on and a picture is set.
    void refresh();
    // The crop frame, label pixels. May be empty or inverted after a side was
    // dragged onto or past its opposite.
    QRect cropRectangle() const { return m_frame.cropRect(); }
    // Shows or hides the original overlay; the frame is hidden either way.
    void setOriginalShown(bool shown);
    bool isOriginalShown() const;

signals:
    // Every double-click on the label, cropping on or off.
    void mouseButtonDBClicke();

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // The frame label over the crop rectangle, and the original overlay's
    // tint while cropping is on with a frame that is not empty (set here,
    // when the state changes, never while painting).
    void showFrame();
    void fitOriginal();

    bool m_cropEnabled = false;
    bool m_tinted = false;      // the original overlay's tint is set
    QLabel *m_originalLabel;    // child, owned by the label
    QLabel *m_frameLabel;       // child, owned by the label
    CropFrame m_frame;
    cv::Mat m_image;
};
