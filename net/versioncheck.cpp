#include "net/versioncheck.h"

#include "common/constants.h"
#include "common/optionstore.h"
#include "net/easy_request.h"
#include "platform/messagebox.h"

#include <json/reader.h>
#include <json/value.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

void print(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

} // namespace

ClientVersionVerdict decideClientVersion(const std::vector<char> &reply, const QString &installedVersion)
{
    const std::string text(reply.begin(), reply.end());
    print("context:" + text);
    try {
        Json::CharReaderBuilder builder; // comments allowed by default
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return ClientVersionVerdict::Unchecked;
        const Json::Value &constRoot = root;
        const int code = constRoot["code"].asInt();
        print("code:" + std::to_string(code));
        if (code != 200)
            return ClientVersionVerdict::Refused;
        const std::string offered = constRoot["data"]["version"]["newversion"].asString();
        return offered == installedVersion.toUtf8().toStdString() ? ClientVersionVerdict::Current
                                                                   : ClientVersionVerdict::UpdateDue;
    } catch (const std::exception &e) {
        // A member of the wrong kind, or nesting deeper than the reader takes.
        print(std::string("json paser error") + e.what());
        return ClientVersionVerdict::Unchecked;
    }
}

bool checkClientVersion()
{
    Network::net_request req;
    req.url = clientInitUrl.toUtf8().toStdString();
    Easy_request http;
    if (!http.request(&req))
        return false;

    switch (decideClientVersion(http.m_response, readSetting(uninstallRegPath, displayVersionKey))) {
    case ClientVersionVerdict::Unchecked:
    case ClientVersionVerdict::Current:
        return false;
    case ClientVersionVerdict::Refused:
        platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("失败"),
                                 QStringLiteral("请检查网络情况，再次启动程序!"), QMessageBox::Yes);
        std::exit(0);
    case ClientVersionVerdict::UpdateDue:
        break;
    }
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, QStringLiteral("更新"),
                             QStringLiteral("你当前版本已经过久，马上要进行更新版本！"), QMessageBox::Yes);
    return true;
}
