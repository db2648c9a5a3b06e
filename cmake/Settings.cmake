# Build-time defaults of the run-time settings. Each setting is an environment
# variable read at program start; the cache variable below is its default.
set(ZEFA_DEFAULT_SERVICE_ORIGIN "https://www.zefa-photo.com" CACHE STRING
    "Scheme, host and optional port of every vendor URL (ZEFA_SERVICE_ORIGIN)")
set(ZEFA_DEFAULT_HELP_ARTICLE_URL "https://help.zefa-photo.com/articles/getting-started" CACHE STRING
    "Address of the help article (ZEFA_HELP_ARTICLE_URL)")
set(ZEFA_DEFAULT_LUT_PACK_PASSWORD "kvd|rom8810" CACHE STRING
    "Password handed to the unpacker of the LUT pack (ZEFA_LUT_PACK_PASSWORD)")
set(ZEFA_DEFAULT_REPORT_SALT "zefa-report-salt-placeholder" CACHE STRING
    "Salt of the signed client-init report (ZEFA_REPORT_SALT)")
set(ZEFA_DEFAULT_TLS_CA_FILE "" CACHE STRING
    "File of the certificate authorities HTTP clients trust; empty: the system bundle (ZEFA_TLS_CA_FILE)")
