// The real service: `gridscribe serve` on a loopback port with real offices and the real
// engine, answering real workbooks over HTTP; the PDFs are judged with poppler as users do.
#include "pdf_tools.h"
#include "process_env.h"

#include <httplib.h>

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace {

const QString kProgram = QStringLiteral(GRIDSCRIBE_EXE);
const QString kFixtures = QStringLiteral(TEST_SOURCE_DIR "/tests/fixtures/");
constexpr int kMultipagePages = MULTIPAGE_PAGES;
constexpr auto kReadyLimit = std::chrono::seconds(180);

QByteArray Fixture(const QString& name) {
  QFile file(kFixtures + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page count poppler reads from a PDF held in memory.
int PagesOf(const std::string& pdf, const QString& folder) {
  const QString path = folder + QStringLiteral("/answer.pdf");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return -1;
  file.write(pdf.data(), qint64(pdf.size()));
  file.close();
  const int pages = PageCount(path);
  QFile::remove(path);
  return pages;
}

QJsonObject JsonOf(const std::string& body) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

// One `gridscribe serve` in a private world of its own, stopped with SIGTERM at the end.
class RunningService {
 public:
  RunningService(const QString& root, const QStringList& arguments)
      : m_root(root), m_port(20000 + int(getpid() % 20000)) {
    m_environment = ConversionEnvironment(root, QStringLiteral(JOBCATCH_EXE));
    m_process.setProcessEnvironment(m_environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(kProgram, QStringList{QStringLiteral("serve"), QStringLiteral("--listen"),
                                          QStringLiteral("127.0.0.1:%1").arg(m_port)} +
                                  arguments);
  }
  RunningService(const RunningService&) = delete;
  RunningService& operator=(const RunningService&) = delete;
  ~RunningService() {
    if (m_process.state() != QProcess::NotRunning) {
      m_process.kill();
      m_process.waitForFinished(10000);
    }
  }

  QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
  int Port() const { return m_port; }
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", m_port);
    client.set_read_timeout(std::chrono::seconds(300));
    return client;
  }
  const QProcessEnvironment& Environment() const { return m_environment; }

  // True once /health says an office is warm.
  bool WaitReady() {
    const auto until = std::chrono::steady_clock::now() + kReadyLimit;
    while (std::chrono::steady_clock::now() < until && m_process.state() != QProcess::NotRunning) {
      if (const auto answer = Client().Get("/health"); answer && answer->status == 200) return true;
      QThread::msleep(200);
    }
    return false;
  }
  // SIGTERM; the exit code, or -1 when it did not end within the bound.
  int Terminate(int limitMs) {
    ::kill(pid_t(m_process.processId()), SIGTERM);
    if (!m_process.waitForFinished(limitMs)) return -1;
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
  }
  // What a scrape of /metrics says for that series ("" when missing).
  QString Metric(const QString& series) {
    const auto answer = Client().Get("/metrics");
    if (!answer) return {};
    for (const QString& line : QString::fromStdString(answer->body).split(u'\n')) {
      if (line.startsWith(series + u' ')) return line.mid(series.size() + 1);
    }
    return {};
  }

 private:
  QString m_root;
  int m_port;
  QProcessEnvironment m_environment;
  QProcess m_process;
};

// Posts the workbook over a plain socket, sending its body only 4 s after the headers; the
// answer's status, or -1.
int SlowUpload(int port, const QByteArray& body, std::atomic<int>& headersSent) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int status = -1;
  if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const QByteArray head =
        "POST /convert HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n"
        "Content-Type: application/octet-stream\r\nContent-Length: " +
        QByteArray::number(body.size()) + "\r\n\r\n";
    const auto send = [socket](const QByteArray& bytes) {
      return ::send(socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    };
    char answer[64] = {};
    if (send(head)) {
      ++headersSent;
      std::this_thread::sleep_for(std::chrono::seconds(4));
      // "HTTP/1.1 200 ..."
      if (send(body) && ::recv(socket, answer, sizeof answer - 1, MSG_WAITALL) > 12)
        status = atoi(answer + 9);
    }
  }
  ::close(socket);
  return status;
}

// The private files a run could leave: request bodies and PDFs of the service.
QStringList ServiceLeftovers(const QString& root) {
  QStringList found;
  QDirIterator entries(root, {QStringLiteral("serve-*")}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) found << entries.next();
  return found;
}

class ServiceProcess : public testing::Test {
 protected:
  void TearDown() override {
    EXPECT_EQ(LeftoverOffices(m_root.path()), QStringList());
    EXPECT_EQ(LeftoverEngines(m_root.path()), QStringList());
    EXPECT_EQ(ServiceLeftovers(m_root.path()), QStringList());
  }
  QTemporaryDir m_root;
};

// Good, broken, protected and hostile requests against one warm office: each gets a whole
// PDF with the office's page count, or its failure's kind with the status that fits it.
TEST_F(ServiceProcess, ConvertsRefusesAndRenewsItsOffice) {
  RunningService service(m_root.path(),
                         {QStringLiteral("--offices"), QStringLiteral("1"), QStringLiteral("--max-body"),
                          QStringLiteral("1"), QStringLiteral("--recycle-after"), QStringLiteral("2")});
  ASSERT_TRUE(service.WaitReady());
  httplib::Client client = service.Client();
  struct Case {
    const char* what;
    std::string path;
    QByteArray body;
    httplib::Headers headers;
    int status;
    int pages;          // for 200
    const char* error;  // the kind, for the others
  };
  const QByteArray multipage = Fixture(QStringLiteral("multipage.xlsx"));
  const Case cases[] = {
      {"workbook as the body", "/convert", multipage, {}, 200, kMultipagePages, ""},
      {"pages 2 to 3 of an .xls",
       "/convert?first=2&last=3",
       Fixture(QStringLiteral("multipage.xls")),
       {},
       200,
       2,
       ""},
      {"protected, no password",
       "/convert",
       Fixture(QStringLiteral("encrypted.xlsx")),
       {},
       422,
       0,
       "password"},
      {"protected, its password",
       "/convert",
       Fixture(QStringLiteral("encrypted.xlsx")),
       {{"X-Open-Password", "Tarnwick-2024"}},
       200,
       kMultipagePages,
       ""},
      {"a cut zip archive",
       "/convert",
       Fixture(QStringLiteral("corrupt.xlsx")),
       {},
       422,
       0,
       "not-a-workbook"},
      {"a zip without a workbook",
       "/convert",
       Fixture(QStringLiteral("notbook.xlsx")),
       {},
       422,
       0,
       "not-a-workbook"},
      {"plain text", "/convert", Fixture(QStringLiteral("text.xlsx")), {}, 422, 0, "not-a-workbook"},
      {"a bad option", "/convert?nLevel=7", multipage, {}, 400, 0, "bad-arguments"},
      {"pages past the end", "/convert?first=20&last=30", multipage, {}, 400, 0, "bad-arguments"},
      {"a body past --max-body", "/convert", QByteArray(2 << 20, 'x'), {}, 413, 0, "too-large"},
      {"a compressed body", "/convert", multipage, {{"Content-Encoding", "gzip"}}, 415, 0, "bad-arguments"},
      {"no such route", "/nothing", multipage, {}, 404, 0, "not-found"},
  };
  for (const Case& c : cases) {
    const auto answer =
        client.Post(c.path, c.headers, c.body.constData(), size_t(c.body.size()), "application/octet-stream");
    ASSERT_TRUE(answer) << c.what;
    EXPECT_EQ(answer->status, c.status) << c.what << ": " << answer->body.substr(0, 300);
    if (c.status == 200) {
      EXPECT_EQ(answer->get_header_value("Content-Type"), "application/pdf") << c.what;
      EXPECT_EQ(answer->get_header_value("X-Page-Count"), std::to_string(c.pages)) << c.what;
      EXPECT_EQ(PagesOf(answer->body, m_root.path()), c.pages) << c.what;
    } else {
      const QJsonObject error = JsonOf(answer->body);
      EXPECT_EQ(error.value(QStringLiteral("error")).toString().toStdString(), c.error) << c.what;
      EXPECT_FALSE(error.value(QStringLiteral("reason")).toString().isEmpty()) << c.what;
    }
  }
  // The same sentence --set gives, and no private name in any reason.
  const auto bad = client.Post("/convert?nLevel=7", multipage.constData(), size_t(multipage.size()),
                               "application/octet-stream");
  ASSERT_TRUE(bad);
  EXPECT_EQ(JsonOf(bad->body).value(QStringLiteral("reason")).toString(),
            QStringLiteral("--set nLevel: the value \"7\" cannot be read; expected a number from 0 to 2"));
  // A form with the workbook as its "file" part and its fields beside it.
  const httplib::MultipartFormDataItems form = {
      {"file", multipage.toStdString(), "book.xlsx", "application/octet-stream"},
      {"first", "1", "", ""},
      {"last", "4", "", ""}};
  const auto formAnswer = client.Post("/convert", form);
  ASSERT_TRUE(formAnswer);
  EXPECT_EQ(formAnswer->status, 200) << formAnswer->body.substr(0, 300);
  EXPECT_EQ(PagesOf(formAnswer->body, m_root.path()), 4);

  // An office that stops answering: the request's timeout ends it (504), and the renewed
  // office converts the next one.
  ASSERT_TRUE(service.WaitReady());  // renewed after the form's conversion
  const pid_t office = OfficeOfSlot(m_root.path(), 1);
  ASSERT_GT(office, 0);
  ASSERT_EQ(::kill(office, SIGSTOP), 0);
  const auto hung = client.Post("/convert?timeout=2", multipage.constData(), size_t(multipage.size()),
                                "application/octet-stream");
  ASSERT_TRUE(hung);
  EXPECT_EQ(hung->status, 504) << hung->body.substr(0, 300);
  EXPECT_EQ(JsonOf(hung->body).value(QStringLiteral("error")).toString(), QStringLiteral("timeout"));
  const auto renewed =
      client.Post("/convert", multipage.constData(), size_t(multipage.size()), "application/octet-stream");
  ASSERT_TRUE(renewed);
  EXPECT_EQ(renewed->status, 200) << renewed->body.substr(0, 300);

  EXPECT_EQ(service.Metric(QStringLiteral("gridscribe_conversions_total")), QStringLiteral("5"));
  EXPECT_EQ(service.Metric(QStringLiteral("gridscribe_conversion_failures_total{kind=\"timeout\"}")),
            QStringLiteral("1"));
  EXPECT_EQ(service.Metric(QStringLiteral("gridscribe_conversion_failures_total{kind=\"password\"}")),
            QStringLiteral("1"));
  EXPECT_EQ(service.Metric(QStringLiteral("gridscribe_conversion_failures_total{kind=\"not-a-workbook\"}")),
            QStringLiteral("2"));
  EXPECT_EQ(service.Metric(QStringLiteral("gridscribe_requests_refused_total{reason=\"too-large\"}")),
            QStringLiteral("1"));
  EXPECT_EQ(service.Metric(QStringLiteral("gridscribe_conversion_duration_seconds_count")),
            QStringLiteral("10"));
  // Renewed after every failure but the page range (4) and after every second conversion
  // since its start (2: the .xls, the form).
  EXPECT_EQ(service.Metric(QStringLiteral("gridscribe_office_restarts_total")), QStringLiteral("6"));
  EXPECT_GT(service.Metric(QStringLiteral("gridscribe_resident_memory_bytes")).toDouble(), 0.0);

  // The command line hands its workbook to the service and writes the PDF itself.
  const QString pdf = m_root.filePath(QStringLiteral("handed.pdf"));
  const ProcessResult handed = RunProgram(
      kProgram,
      {QStringLiteral("--server"), service.Url(), QStringLiteral("-f"), QStringLiteral("1"),
       QStringLiteral("-l"), QStringLiteral("5"), kFixtures + QStringLiteral("multipage.xlsx"), pdf},
      service.Environment(), 300000);
  EXPECT_EQ(handed.exitCode, 0) << handed.standardError.toStdString();
  EXPECT_EQ(PageCount(pdf), 5);
  const ProcessResult refused = RunProgram(
      kProgram,
      {QStringLiteral("--server"), service.Url(), QStringLiteral("--json"),
       kFixtures + QStringLiteral("encrypted.xlsx"), m_root.filePath(QStringLiteral("locked.pdf"))},
      service.Environment(), 300000);
  EXPECT_EQ(refused.exitCode, 254);
  EXPECT_EQ(JsonOf(refused.standardOutput.split(u'\n').first().toStdString())
                .value(QStringLiteral("error"))
                .toString(),
            QStringLiteral("password"));
  EXPECT_FALSE(QFile::exists(m_root.filePath(QStringLiteral("locked.pdf"))));

  EXPECT_EQ(service.Terminate(120000), 0);
}

// With its one office busy and no queue, a request is refused at once with Retry-After;
// SIGTERM then lets the running conversion end within the grace and the service exits 0.
TEST_F(ServiceProcess, FullQueueIsRefusedAndTerminationEndsEverything) {
  RunningService service(m_root.path(),
                         {QStringLiteral("--offices"), QStringLiteral("1"), QStringLiteral("--queue"),
                          QStringLiteral("0"), QStringLiteral("--stop-grace"), QStringLiteral("60")});
  ASSERT_TRUE(service.WaitReady());
  const QByteArray multipage = Fixture(QStringLiteral("multipage.xlsx"));
  auto running = std::async(std::launch::async, [&] {
    httplib::Client client = service.Client();
    const auto answer =
        client.Post("/convert", multipage.constData(), size_t(multipage.size()), "application/octet-stream");
    return answer ? std::make_pair(answer->status, answer->body) : std::make_pair(-1, std::string());
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (service.Metric(QStringLiteral("gridscribe_conversions_running")) != QStringLiteral("1") &&
         std::chrono::steady_clock::now() < until)
    QThread::msleep(20);
  const auto busy = service.Client().Post("/convert", multipage.constData(), size_t(multipage.size()),
                                          "application/octet-stream");
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 503);
  EXPECT_EQ(busy->get_header_value("Retry-After"), "5");
  EXPECT_EQ(JsonOf(busy->body).value(QStringLiteral("error")).toString(), QStringLiteral("busy"));

  EXPECT_EQ(service.Terminate(120000), 0);
  const auto [status, body] = running.get();
  // Finished within the grace: a whole PDF.
  EXPECT_EQ(status, 200) << body.substr(0, 300);
  EXPECT_EQ(PagesOf(body, m_root.path()), kMultipagePages);
}

// Connections wait for a request thread in a bounded queue: with the 5 threads (1 office, no
// queue, 4 spare) held by slow uploads and 4 more connections waiting, the next is answered
// at once on the accepting thread, while they still upload.
TEST_F(ServiceProcess, ConnectionsPastTheWaitingOnesAreRefusedAtOnce) {
  RunningService service(m_root.path(), {QStringLiteral("--offices"), QStringLiteral("1"),
                                         QStringLiteral("--queue"), QStringLiteral("0")});
  ASSERT_TRUE(service.WaitReady());
  const QByteArray multipage = Fixture(QStringLiteral("multipage.xlsx"));
  // The headers now, the body after 4 s: each holds a request thread (or a waiting place) meanwhile.
  std::vector<std::future<int>> slow;
  std::atomic<int> headersSent = 0;
  for (int i = 0; i < 9; ++i)
    slow.push_back(
        std::async(std::launch::async, [&] { return SlowUpload(service.Port(), multipage, headersSent); }));
  // On a busy machine the uploads start late: wait for all of them, then for the service to take them.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (headersSent < 9 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto overflow = service.Client().Post("/convert", multipage.constData(), size_t(multipage.size()),
                                              "application/octet-stream");
  ASSERT_TRUE(overflow);
  EXPECT_EQ(overflow->status, 503);
  EXPECT_EQ(overflow->get_header_value("Retry-After"), "5");
  EXPECT_TRUE(JsonOf(overflow->body)
                  .value(QStringLiteral("reason"))
                  .toString()
                  .startsWith(QStringLiteral("every request thread is busy")))
      << overflow->body;
  // Then each slow upload is served: the first converted, the others refused, as the office is busy.
  int converted = 0;
  for (auto& request : slow) {
    const int status = request.get();
    EXPECT_TRUE(status == 200 || status == 503) << status;
    converted += status == 200;
  }
  EXPECT_GE(converted, 1);
  EXPECT_EQ(service.Terminate(120000), 0);
}

}  // namespace
