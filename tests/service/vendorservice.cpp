#include "service/vendorservice.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

#include <QByteArray>

#include <cstdlib>
#include <memory>
#include <strings.h>

namespace {

size_t collect(char *data, size_t size, size_t count, void *userData)
{
    static_cast<std::string *>(userData)->append(data, size * count);
    return size * count;
}

std::string controlUrl(const std::string &name)
{
    const char *control = std::getenv("ZEFA_SERVICE_CONTROL");
    return control && *control ? std::string(control) + "/" + name : std::string();
}

// One control call; records a test failure and returns false on any error.
bool call(const char *method, const std::string &name, const std::string &body, std::string *reply)
{
    const std::string url = controlUrl(name);
    if (url.empty()) {
        ADD_FAILURE() << "no loopback vendor service: register the test with SERVICE";
        return false;
    }
    std::unique_ptr<CURL, void (*)(CURL *)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        ADD_FAILURE() << "curl_easy_init failed";
        return false;
    }
    std::string received;
    long status = 0;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
    if (!body.empty()) {
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.data());
    }
    const CURLcode code = curl_easy_perform(curl.get());
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status != 200) {
        ADD_FAILURE() << method << " " << url << ": " << curl_easy_strerror(code) << ", status "
                      << status << ": " << received;
        return false;
    }
    if (reply)
        *reply = received;
    return true;
}

} // namespace

std::string VendorService::origin()
{
    const char *origin = std::getenv("ZEFA_SERVICE_ORIGIN");
    return origin && std::getenv("ZEFA_SERVICE_CONTROL") ? std::string(origin) : std::string();
}

namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

std::string VendorService::tlsOrigin()
{
    return environment("ZEFA_SERVICE_TLS_ORIGIN");
}

std::string VendorService::tlsOtherHostOrigin()
{
    return environment("ZEFA_SERVICE_TLS_OTHER_HOST_ORIGIN");
}

std::string VendorService::tlsSelfSignedOrigin()
{
    return environment("ZEFA_SERVICE_TLS_SELF_SIGNED_ORIGIN");
}

std::string VendorService::url(const std::string &pathAndQuery)
{
    return origin() + pathAndQuery;
}

bool VendorService::script(const std::string &json)
{
    return call("POST", "routes", json, nullptr);
}

bool VendorService::script(const Json::Value &routes)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return script(Json::writeString(writer, routes));
}

Json::Value VendorService::requests(const std::string &path)
{
    std::string name = "log";
    if (!path.empty()) {
        std::unique_ptr<char, void (*)(void *)> escaped(
            curl_easy_escape(nullptr, path.c_str(), static_cast<int>(path.size())), curl_free);
        name += "?path=" + std::string(escaped.get());
    }
    std::string reply;
    if (!call("GET", name, std::string(), &reply))
        return Json::Value(Json::arrayValue);
    Json::Value root;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!reader->parse(reply.data(), reply.data() + reply.size(), &root, &errors)) {
        ADD_FAILURE() << "unreadable request log: " << errors;
        return Json::Value(Json::arrayValue);
    }
    return root["requests"];
}

bool VendorService::clearLog()
{
    return call("DELETE", "log", std::string(), nullptr);
}

bool VendorService::reset()
{
    return call("POST", "reset", std::string(), nullptr);
}

std::string VendorService::body(const Json::Value &entry)
{
    return QByteArray::fromBase64(QByteArray::fromStdString(entry["body_base64"].asString()))
        .toStdString();
}

std::string VendorService::header(const Json::Value &entry, const std::string &name, bool *found)
{
    for (const Json::Value &pair : entry["headers"]) {
        if (strcasecmp(pair[0].asCString(), name.c_str()) == 0) {
            if (found)
                *found = true;
            return pair[1].asString();
        }
    }
    if (found)
        *found = false;
    return std::string();
}
