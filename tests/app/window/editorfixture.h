// A shown main window for the editor's tests: photos and fixture looks
// written into the test's own temporary folder, and what the picture label
// shows.
#pragma once

#include "windowfixture.h"

#include "common/lookslot.h"

#include <QImage>
#include <QString>

#include <opencv2/core/mat.hpp>

class MyButtonGroup;
class MyDrawLutButton;

class EditorTest : public WindowTest
{
protected:
    // Shows the editor page alone, as opening it does (the picture label
    // lays its picture out only while shown).
    void SetUp() override;

    // "<temporary folder>/photos/<relative>".
    static QString photoPath(const QString &relative);
    // Writes `image` as a PNG under "<temporary folder>/photos/<relative>"
    // and returns its path.
    static QString writePhoto(const QString &relative, const cv::Mat &image);
    // Writes `bytes` under "<temporary folder>/photos/<relative>" and returns
    // its path.
    static QString writePhotoFile(const QString &relative, const QByteArray &bytes);
    // The folder the window looks its LUT files up in.
    static QString looksFolder();

    // The picture the label shows, as 24-bit RGB.
    QImage shownPicture() const;
    // `image` as showMat shows it in the picture area of the window's size.
    static QImage displayed(const cv::Mat &image);

    MyButtonGroup *group(LookGroup which) const;
    MyDrawLutButton *lookButton(LookGroup which, int id) const;
    // Clicks a look button as the user does.
    void clickLook(LookGroup which, int id);
};
