#include "setup/common/cm_d5.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <string>

namespace {

QString digest(const std::string &data)
{
    Cm_d5 md5;
    md5.Update(data.data(), static_cast<quint32>(data.size()));
    md5.Finish();
    return md5.m_hex;
}

QString independent(const std::string &data)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(data), QCryptographicHash::Md5).toHex().toUpper());
}

TEST(Cm_d5, TheRfc1321Suite)
{
    const struct { const char *input; const char *md5; } rows[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(digest(row.input), QString::fromLatin1(row.md5));
    }
}

TEST(Cm_d5, PaddingBoundaries)
{
    for (size_t length : {55u, 56u, 63u, 64u, 65u, 120u, 128u}) {
        SCOPED_TRACE(length);
        std::string data;
        for (size_t i = 0; i < length; ++i)
            data += char('a' + i % 26);
        EXPECT_EQ(digest(data), independent(data));
    }
}

TEST(Cm_d5, DataFedInOddPiecesGivesTheSameDigest)
{
    std::string data;
    for (int i = 0; i < 300; ++i)
        data += char(i * 7 + 3);
    const QString whole = digest(data);
    for (size_t piece : {1u, 3u, 7u, 55u, 63u, 64u, 65u, 129u}) {
        SCOPED_TRACE(piece);
        Cm_d5 md5;
        for (size_t at = 0; at < data.size(); at += piece) {
            const size_t n = std::min(piece, data.size() - at);
            md5.Update(data.data() + at, static_cast<quint32>(n));
        }
        md5.Finish();
        EXPECT_EQ(md5.m_hex, whole);
    }
    EXPECT_EQ(whole, independent(data));
}

} // namespace
