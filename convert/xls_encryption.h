#pragma once
#include <QString>

// Which encryption an Excel 97-2003 workbook declares: its workbook stream (inside the
// compound file) starts with a record that names it. Read without the office, because the
// office opens the strong kind (RC4 with CryptoAPI) without asking for its password.
enum class XlsEncryption {
  kNone,  // not encrypted, or not an Excel 97-2003 workbook
  kXor,
  kRc4,
  kRc4CryptoApi,
  kUnknown,  // encrypted in a way not listed here
};

XlsEncryption XlsEncryptionOf(const QString& path);
