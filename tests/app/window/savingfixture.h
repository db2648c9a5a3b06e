// An editor window whose saves land in a download folder of the test's own,
// with the folders the window opens caught instead of shown.
#pragma once

#include "editorfixture.h"

#include "app/dialogs/setting.h"
#include "support/linkcatcher.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

#include <opencv2/core/mat.hpp>

// One step of the look chain computed from the engine's own parts: `source`
// mapped through the look file `fileNumber` of `category` and blended with it
// by `strength`.
cv::Mat lookStep(const cv::Mat &source, int category, int fileNumber, int strength);

class SavingTest : public EditorTest
{
protected:
    // Stores the download folder "<temporary folder>/downloads" (made).
    void SetUp() override;
    void TearDown() override;

    // "<temporary folder>/downloads".
    static QString downloads();
    // Options as the save dialog hands them over, for the download folder.
    static setting options(const char *fileName, const char *format, bool fullSave = true);
    // The picture saved as "<downloads>/<file>", as it was written.
    static cv::Mat readSaved(const QString &file);
    // The folders opened so far.
    QList<QUrl> openedFolders() const { return m_folders->opened; }

private:
    std::unique_ptr<LinkCatcher> m_folders;
};
