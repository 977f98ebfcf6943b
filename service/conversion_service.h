#pragma once
#include "convert/conversion_settings.h"
#include "service/request_options.h"
#include "service/service_settings.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <set>
#include <string>

class OfficePool;
class ServiceFeedback;
class ServiceMetrics;

// A workbook a request brought: the private file its body was written to, the name to show
// for it in reasons, its fields and its open password (never logged).
struct IncomingWorkbook {
  QString file;
  QString shownName;
  RequestFields fields;
  QString password;
};

// What answers a request: a whole, verified PDF (200) or an error's JSON.
struct ServiceAnswer {
  int status = 500;
  std::string body;
  std::string contentType = "application/json";
  int pages = 0;
  int retryAfterSeconds = 0;  // 0: no Retry-After
};

// Converts one request's workbook with a warm office of the pool through the one
// per-workbook driver every run uses (ConvertOneWorkbook: the conversion job, its deadline
// and the check of the written PDF), into a private PDF that is read into the answer. Every
// private file of the request is removed before the answer goes out.
class ConversionService {
 public:
  ConversionService(const ServiceSettings& service, const ConversionSettings& settings, OfficePool& pool,
                    ServiceMetrics& metrics);

  // Removes the private files of services that were killed outright (their process is gone).
  static void RemoveFilesOfEndedServices();
  // A new private file name for a request's body (in the private temporary folder), or ""
  // when that folder cannot be used.
  QString NewPrivateName();
  ServiceAnswer Convert(const IncomingWorkbook& workbook);
  // A request answered without converting: its error body, counted by reason.
  ServiceAnswer Refuse(int status, const QString& kind, const QString& reason, int retryAfterSeconds = 0);
  // No room for the request (the offices, the queue or the connections): 503 with Retry-After.
  ServiceAnswer RefuseBusy(const QString& reason);
  // Ends every conversion now running as a stop request would (the service stops).
  void StopRunning();
  int Running() const;

 private:
  ServiceAnswer Failed(ErrorKind kind, const QString& reason, const IncomingWorkbook& workbook);
  ServiceAnswer ConvertWith(const QString& workbookPath, const IncomingWorkbook& incoming,
                            const ConversionSettings& settings);

  const ServiceSettings m_service;
  const ConversionSettings m_settings;
  OfficePool& m_pool;
  ServiceMetrics& m_metrics;
  std::atomic<long long> m_sequence{0};
  mutable std::mutex m_mutex;
  std::set<ServiceFeedback*> m_running;
};
