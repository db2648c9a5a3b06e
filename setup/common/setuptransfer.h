#pragma once
// The libcurl transfers of the setup programs (HttpGetText, the updater's
// package download) share these rules: http and https only, also for
// redirects; at most limits.maxRedirects redirects; TLS peers verified
// (certificate and host name); the connect and whole-transfer time limits;
// the low-speed limit of every transfer (platform/curlglobal.h); no signals
// (the programs run transfers on worker threads). libcurl's global state and
// the trusted certificate authorities come from platform::CurlGlobal, which
// every HTTP client of the process shares.

#include "setup/common/setuphelpers.h"

#include <curl/curl.h>

#include <QString>

#include <memory>

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;
using CurlUrl = std::unique_ptr<CURLU, CurlDeleter>;

// `url` parsed, with `port` filled in when the URL speaks http and names no
// port of its own (0: never). Null unless it is an absolute http or https URL
// with a host.
CurlUrl ParseHttpUrl(const QString &url, int port = 0);

// A new easy handle for `url` (which must outlive the transfer) with the
// rules above; the caller adds its callbacks. Null when libcurl refuses.
CurlHandle NewSetupTransfer(CURLU *url, const HttpGetLimits &limits);
