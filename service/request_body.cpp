/*
 * Streams a request's body through the content reader into a private file. For a form,
 * ReceiveForm's first callback sees each part's header and decides where the data callback writes
 * next: the file or the newest field. A body of another type goes straight to the file. A callback
 * that returns false stops the reading, and StateOf then turns the reader's result and the file's
 * flags into the state.
 */
#include "service/request_body.h"

#include <httplib.h>

#include <QFile>

namespace {

// A form field holds an option's value or a page number: more is no field of ours.
constexpr std::size_t kFieldLimit = 4096;

// Writes what arrives into the file while it stays within the limit.
class BoundedFile {
 public:
  BoundedFile(const QString& path, std::size_t limit) : m_file(path), m_limit(limit) {
    // NewOnly makes the open fail when the path already exists, so no earlier file is overwritten.
    // The failure shows up later, in Write or Finish.
    m_open = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::NewOnly);
  }
  bool Write(const char* data, std::size_t length) {
    // Counted before writing: with a limit of 10, chunks of 6 and 5 bytes make 11, so the second
    // is refused whole.
    m_size += length;
    if (m_size > m_limit) {
      m_tooLarge = true;
      return false;
    }
    return m_open && m_file.write(data, qint64(length)) == qint64(length);
  }
  bool Finish() { return m_open && m_file.flush(); }
  bool TooLarge() const { return m_tooLarge; }
  bool Used() const { return m_size > 0 || m_used; }
  void MarkUsed() { m_used = true; }

 private:
  QFile m_file;
  std::size_t m_limit;
  std::size_t m_size = 0;
  bool m_open = false;
  bool m_tooLarge = false;
  bool m_used = false;
};

RequestBody::State StateOf(bool read, const BoundedFile& file) {
  // Tested first, because a refused Write also makes the read fail and would otherwise pass for
  // kUnreadable.
  if (file.TooLarge()) return RequestBody::State::kTooLarge;
  return read ? RequestBody::State::kTaken : RequestBody::State::kUnreadable;
}

RequestBody ReceiveForm(const httplib::ContentReader& reader, BoundedFile& file) {
  RequestBody body;
  bool inFile = false;
  bool fieldTooLarge = false;
  const bool read = reader(
      [&](const httplib::MultipartFormData& part) {
        inFile = part.name == "file";
        if (inFile) {
          body.fileName = QString::fromStdString(part.filename);
          // The part's header alone marks the file as used, so an empty workbook is not reported
          // as kNoFile.
          file.MarkUsed();
        } else {
          body.fields.emplace_back(QString::fromStdString(part.name), QString());
        }
        return true;
      },
      [&](const char* data, std::size_t length) {
        if (inFile) return file.Write(data, length);
        QString& value = body.fields.back().second;
        fieldTooLarge = std::size_t(value.size()) + length > kFieldLimit;
        value += QString::fromUtf8(data, qsizetype(length));
        return !fieldTooLarge;
      });
  body.state = fieldTooLarge ? RequestBody::State::kUnreadable : StateOf(read && file.Finish(), file);
  if (body.state == RequestBody::State::kTaken && !file.Used()) body.state = RequestBody::State::kNoFile;
  return body;
}

}  // namespace

RequestBody ReceiveBody(const httplib::Request& request, const httplib::ContentReader& reader,
                        const QString& privateFile, std::size_t limit) {
  BoundedFile file(privateFile, limit);
  if (request.is_multipart_form_data()) return ReceiveForm(reader, file);
  RequestBody body;
  const bool read = reader([&](const char* data, std::size_t length) { return file.Write(data, length); });
  body.state = StateOf(read && file.Finish(), file);
  return body;
}
