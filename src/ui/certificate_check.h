#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <string>

namespace fenwright::ui {

// Whether a server's certificate chain (leaf first) leads to a certificate of the PEM file caFile and names
// host. The web views accept a certificate the system store refuses only when this holds, as the transports do.
bool chainsToCaFile(const QList<QSslCertificate>& chain, const QString& host, const std::string& caFile);

} // namespace fenwright::ui
