#include "setup/updater/updatereply.h"

#include <json/reader.h>

#include <memory>

bool ParseUpdateReply(const QString &text, Json::Value *reply)
{
    if (text.isEmpty())
        return false;
    const QByteArray bytes = text.toUtf8();
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    if (!reader->parse(bytes.constData(), bytes.constData() + bytes.size(), &parsed, &errors))
        return false;
    *reply = parsed;
    return true;
}

std::optional<int> ReplyCode(const Json::Value &reply)
{
    if (!reply.isObject())
        return std::nullopt;
    const Json::Value &code = reply["code"];
    // isInt() also holds for a real number with no fraction that fits.
    if (!code.isNumeric() || !code.isInt())
        return std::nullopt;
    return code.asInt();
}

QString ReplyVersionText(const Json::Value &reply, const char *member)
{
    if (!reply.isObject())
        return QString();
    const Json::Value &data = reply["data"];
    if (!data.isObject())
        return QString();
    const Json::Value &version = data["version"];
    if (!version.isObject())
        return QString();
    const Json::Value &value = version[member];
    if (!value.isString())
        return QString();
    return QString::fromStdString(value.asString());
}

bool IsNoUpdateCode(int code)
{
    return code == -101 || code == -2 || code == -7;
}
