#pragma once
#include "service/service_settings.h"

namespace httplib {
class Server;
}

class ConversionService;
class OfficePool;
class ServiceMetrics;

// The service's routes on one HTTP server: POST /convert, GET /health, GET /metrics, a JSON
// body for every error httplib answers itself (413, 404, ...), and one line per request on
// standard error (method, path and status: never a query, a header or a password).
void InstallRoutes(httplib::Server& server, const ServiceSettings& settings, ConversionService& service,
                   OfficePool& pool, ServiceMetrics& metrics);

// The header that carries a workbook's open password.
inline constexpr const char* kPasswordHeader = "X-Open-Password";
// The header that tells a converted PDF's page count.
inline constexpr const char* kPageCountHeader = "X-Page-Count";
