// Run-time settings: each one is an environment variable, read afresh at
// every call, falling back to a default fixed at build time (the CMake cache
// variables ZEFA_DEFAULT_*). All functions are thread-safe and may run before
// main (the URL constants are built from them during static initialisation).
#pragma once

#include <QString>

namespace platform {

// Scheme, host and optional port of every address of the vendor's service,
// from $ZEFA_SERVICE_ORIGIN, e.g. "https://www.example.com" or
// "http://127.0.0.1:8080"; never ends in "/". A value that is not a valid
// origin (see normalizeServiceOrigin) is reported on standard error and the
// build-time default is used instead.
QString serviceOrigin();

// Checks an origin: scheme http or https, a host, an optional port 1..65535,
// nothing else (no user, path other than "/", query or fragment). Returns it
// with scheme and host in lower case and without a trailing "/", or an empty
// string when it is not valid.
QString normalizeServiceOrigin(const QString &origin);

// The whole address of the help article, from $ZEFA_HELP_ARTICLE_URL. A value
// that is not an absolute http or https address is reported and the default
// is used.
QString helpArticleUrl();

// The password handed to the unpacker of the LUT pack, from
// $ZEFA_LUT_PACK_PASSWORD. Never logged.
QString lutPackPassword();

// The salt of the signed client-init report, from $ZEFA_REPORT_SALT; the
// service shares it (17 characters; the build's default is a placeholder of
// that length). Never logged.
QString reportSalt();

// The file of certificate authorities every HTTP client trusts, from
// $ZEFA_TLS_CA_FILE; empty (the default) means the system's bundle.
QString tlsCaFile();

// The root folder of the registry store: $ZEFA_REGISTRY_ROOT when set and not
// empty (used as it is; the store refuses it when it lies inside
// appDataDir()), else the folder "zefa-registry" under $XDG_CONFIG_HOME
// ($HOME/.config when XDG_CONFIG_HOME is unset or relative). The main program
// removes appDataDir() at every start, so the default never lies inside it:
// when the configuration folder does, the store goes next to appDataDir().
QString registryRoot();

} // namespace platform
