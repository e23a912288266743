#pragma once
// Salted slow password hashes (PBKDF2-SHA256), stored as one text:
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".

#include <QString>

namespace server {

QString hashPassword(const QString &password);
bool verifyPassword(const QString &password, const QString &stored);

} // namespace server
