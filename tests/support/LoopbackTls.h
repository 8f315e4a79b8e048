#pragma once

#include <QSslCertificate>
#include <QSslConfiguration>

// A self-signed certificate for 127.0.0.1, valid from 2000 to 2126, with its key: for TLS tests on the
// loopback interface. Nothing trusts it unless a test says so.
namespace LoopbackTls {

QSslCertificate certificate();
// What FakeHttpServer::listenTls() needs to serve as 127.0.0.1.
QSslConfiguration serverConfiguration();

// Trusts the certificate in the process's default TLS configuration while it exists.
class Trust
{
public:
    Trust();
    ~Trust();
    Trust(const Trust&) = delete;
    Trust& operator=(const Trust&) = delete;

private:
    QSslConfiguration m_previous;
};

} // namespace LoopbackTls
