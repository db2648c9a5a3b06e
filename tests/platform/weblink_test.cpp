#include "platform/weblink.h"
#include "support/linkcatcher.h"

#include <QUrl>

#include <gtest/gtest.h>

TEST(WebLink, OnlyWebAddressesReachTheBrowser)
{
    const struct {
        const char *link;
        bool opens;
    } cases[] = {
        {"https://help.example.com/articles/1?a=b", true},
        {"http://127.0.0.1:8080/", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/x", false},
        {"mailto:a@example.com", false},
        {"/usr/bin/xterm", false},
        {"https://", false},
        {"", false},
    };
    LinkCatcher catcher({"http", "https", "file", "javascript", "ftp", "mailto"});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        catcher.opened.clear();
        const QUrl url(QString::fromUtf8(c.link), QUrl::TolerantMode);
        EXPECT_EQ(platform::openWebLink(url), c.opens);
        if (c.opens) {
            ASSERT_EQ(catcher.opened.size(), 1);
            EXPECT_EQ(catcher.opened[0], url);
        } else {
            EXPECT_TRUE(catcher.opened.isEmpty());
        }
    }
}
