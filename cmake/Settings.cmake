# Build-time defaults of the run-time settings. Each setting is an environment
# variable read at program start; the cache variable below is its default.
set(ZEFA_DEFAULT_SERVICE_ORIGIN "https://www.zefa-photo.com" CACHE STRING
    "Scheme, host and optional port of every vendor URL (ZEFA_SERVICE_ORIGIN)")
set(ZEFA_DEFAULT_HELP_ARTICLE_URL "https://help.zefa-photo.com/articles/getting-started" CACHE STRING
    "Address of the help article (ZEFA_HELP_ARTICLE_URL)")
set(ZEFA_DEFAULT_LUT_PACK_PASSWORD "kvd|rom8810" CACHE STRING
    "Password handed to the unpacker of the LUT pack (ZEFA_LUT_PACK_PASSWORD)")
# The service shares a salt of 17 characters; the default is a placeholder of
# that length.
set(ZEFA_DEFAULT_REPORT_SALT "zefa-salt-default" CACHE STRING
    "Salt of the signed client-init report, 17 characters (ZEFA_REPORT_SALT)")
# Build folders configured earlier hold an older placeholder of another length.
if(ZEFA_DEFAULT_REPORT_SALT STREQUAL "zefa-report-salt-placeholder")
  set(ZEFA_DEFAULT_REPORT_SALT "zefa-salt-default" CACHE STRING
      "Salt of the signed client-init report, 17 characters (ZEFA_REPORT_SALT)" FORCE)
endif()
set(ZEFA_DEFAULT_TLS_CA_FILE "" CACHE STRING
    "File of the certificate authorities HTTP clients trust; empty: the system bundle (ZEFA_TLS_CA_FILE)")
