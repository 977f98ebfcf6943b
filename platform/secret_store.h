#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

// Protects short texts (passwords) for the current user: authenticated encryption
// (libsodium secretbox) under a random key kept in a key file that only the user
// can read. A protected text is the nonce followed by the ciphertext.
namespace platform {

// Encrypts text; makes the key file (mode 0600) on first need. Nothing when no
// usable key file can be had: the caller must then not store the text at all.
std::optional<QByteArray> ProtectText(const QString& keyFilePath, const QString& text);

// Decrypts what ProtectText made with the same key. Nothing when the key file is
// missing or unusable, or the data is damaged or was made with another key.
std::optional<QString> UnprotectText(const QString& keyFilePath, const QByteArray& data);

}  // namespace platform
