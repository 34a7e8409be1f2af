// A certificate authority and a server certificate for 127.0.0.1, made at test time.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

#include "tests/LocalServer/LocalServer.h"

namespace TestSupport {
namespace {

// Builds a short-lived certificate chain with OpenSSL, a self-signed CA and a server certificate
// signed with the CA's key, and writes both certificates and the server's key as PEM files. The CA
// has to be made first, because its subject becomes the server certificate's issuer name and its
// key does the signing. Each extension is made from OpenSSL's text form, and text it rejects ends
// in an exception, as does a file that cannot be opened. The CA's key stays in memory and is freed
// at the end.
void AddExtension(X509* certificate, X509* issuer, int id, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
  if (!extension) throw std::runtime_error("certificate extension");
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

X509* MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long serial, bool isCA) {
  X509* certificate = X509_new();
  // The field counts from zero, so 2 means X.509 v3, the version that can carry extensions.
  X509_set_version(certificate, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
  // Backdated by an hour, so a small clock difference does not make the certificate "not yet
  // valid".
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24);
  X509_set_pubkey(certificate, key);
  X509_NAME* name = X509_get_subject_name(certificate);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  // Without an issuer the certificate names itself; with its own key passed as issuerKey it is
  // self-signed.
  X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : certificate;
  if (isCA) {
    AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(certificate, signer, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(certificate, signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(certificate, signer, NID_subject_alt_name, "IP:127.0.0.1");
    AddExtension(certificate, signer, NID_ext_key_usage, "serverAuth");
    // "keyid" copies the issuer's subject key identifier, so the CA must already carry its "hash"
    // extension.
    AddExtension(certificate, signer, NID_authority_key_identifier, "keyid");
  }
  // Signing comes last because the signature covers the names, dates, key and extensions set
  // above.
  X509_sign(certificate, issuerKey, EVP_sha256());
  return certificate;
}

void WriteCertificate(const std::string& path, X509* certificate) {
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) throw std::runtime_error("cannot write " + path);
  PEM_write_X509(file, certificate);
  std::fclose(file);
}

}  // namespace

TestCertificates MakeTestCertificates(const std::string& folder) {
  EVP_PKEY* caKey = EVP_EC_gen("P-256");
  EVP_PKEY* serverKey = EVP_EC_gen("P-256");
  X509* ca = MakeCertificate(caKey, "Tarnwick Test CA", nullptr, caKey, 1, true);
  X509* server = MakeCertificate(serverKey, "127.0.0.1", ca, caKey, 2, false);
  TestCertificates result;
  result.caFile = folder + "/ca.pem";
  result.server.certificate = folder + "/server.pem";
  result.server.privateKey = folder + "/server.key";
  WriteCertificate(result.caFile, ca);
  WriteCertificate(result.server.certificate, server);
  FILE* file = std::fopen(result.server.privateKey.c_str(), "w");
  if (!file) throw std::runtime_error("cannot write the key");
  PEM_write_PrivateKey(file, serverKey, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(file);
  X509_free(server);
  X509_free(ca);
  EVP_PKEY_free(serverKey);
  EVP_PKEY_free(caKey);
  return result;
}

}  // namespace TestSupport
