#include "savingfixture.h"

#include "app/editor/lookblend.h"
#include "app/editor/lutfilepath.h"
#include "common/constants.h"
#include "common/optionstore.h"

#include <QDir>
#include <QFile>

#include <opencv2/imgcodecs.hpp>

#include "lut/applylutfile.h"

cv::Mat lookStep(const cv::Mat &source, int category, int fileNumber, int strength)
{
    const QByteArray path = QFile::encodeName(lutFilePath(lutFolder(), category, fileNumber));
    return blendLutResult(source, applyLutFile(source, path.constData()), strength);
}

void SavingTest::SetUp()
{
    m_folders = std::make_unique<LinkCatcher>(QStringList{QStringLiteral("file")});
    ASSERT_TRUE(QDir().mkpath(downloads()));
    ASSERT_TRUE(writeSetting(uninstallRegPath, downLoadPathKey, downloads()));
    EditorTest::SetUp();
}

void SavingTest::TearDown()
{
    EditorTest::TearDown();
    m_folders.reset();
}

QString SavingTest::downloads()
{
    return QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + QStringLiteral("/downloads");
}

setting SavingTest::options(const char *fileName, const char *format, bool fullSave)
{
    setting st;
    st.saveDir = QFile::encodeName(downloads()).toStdString();
    st.fileName = fileName;
    st.format = format;
    st.fullSave = fullSave;
    return st;
}

cv::Mat SavingTest::readSaved(const QString &file)
{
    return cv::imread(QFile::encodeName(downloads() + QLatin1Char('/') + file).toStdString(), cv::IMREAD_UNCHANGED);
}
