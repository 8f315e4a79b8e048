#include "LoopbackTls.h"

#include <QSslKey>

namespace {

// A P-256 key; the certificate self-signed with "openssl ca -selfsign" for CN and subjectAltName
// IP:127.0.0.1, basicConstraints CA:TRUE, valid from 2000-01-01 to 2126-01-01.
constexpr char CertificatePem[] = R"(
-----BEGIN CERTIFICATE-----
MIIBXDCCAQKgAwIBAgIBATAKBggqhkjOPQQDAjAUMRIwEAYDVQQDDAkxMjcuMC4w
LjEwIBcNMDAwMTAxMDAwMDAwWhgPMjEyNjAxMDEwMDAwMDBaMBQxEjAQBgNVBAMM
CTEyNy4wLjAuMTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABO4m1GAAxFeDF73q
+JHLKlqQKSO2CJgxrVi4N8UEgQUD2I1Snp6ysedn4R0KcP9nUcUdLCayKrYCrqGy
WVRjnyWjQzBBMA8GA1UdEwEB/wQFMAMBAf8wDwYDVR0RBAgwBocEfwAAATAdBgNV
HQ4EFgQU+FRZywNGidzZVxri/nOqn9vbJOYwCgYIKoZIzj0EAwIDSAAwRQIgcnx3
SCN3bXHctr4gDSDiCppudVwfH3S9nOL62BV2VJQCIQChs0GgeBEQd9554w+qEO4p
ajZ/9KmBhVu4wAa7sHi37A==
-----END CERTIFICATE-----)";

constexpr char KeyPem[] = R"(
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgGeB21WLYKkIOKN+X
tCUZDdgCtHPGk5i6TEgGtFGb+CKhRANCAATuJtRgAMRXgxe96viRyypakCkjtgiY
Ma1YuDfFBIEFA9iNUp6esrHnZ+EdCnD/Z1HFHSwmsiq2Aq6hsllUY58l
-----END PRIVATE KEY-----)";

} // namespace

namespace LoopbackTls {

QSslCertificate certificate()
{
    return QSslCertificate(QByteArray(CertificatePem), QSsl::Pem);
}

QSslConfiguration serverConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate());
    configuration.setPrivateKey(QSslKey(QByteArray(KeyPem), QSsl::Ec, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

Trust::Trust() : m_previous(QSslConfiguration::defaultConfiguration())
{
    QSslConfiguration trusting = m_previous;
    trusting.addCaCertificate(certificate());
    QSslConfiguration::setDefaultConfiguration(trusting);
}

Trust::~Trust()
{
    QSslConfiguration::setDefaultConfiguration(m_previous);
}

} // namespace LoopbackTls
