// LocalTlsIdentity.h — a throw-away certificate for 127.0.0.1, made in memory with OpenSSL, for a
// LocalHttpServer that speaks https: the server's context, and the certificate as a PEM file the
// client is told to trust (WebOptions::caFile). Nothing of the system's trust store changes.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

#include "tests/support/LocalHttpServer.h"

// Owns an OpenSSL key, a self-signed certificate and a server context built from them, all freed
// in the destructor; copying is deleted because two copies would free the same pointers twice.
class LocalTlsIdentity {
public:
    /// Writes the certificate to `pemPath`.
    explicit LocalTlsIdentity(const std::string& pemPath) : pemPath_(pemPath) {
        // A fresh P-256 elliptic-curve key each time, so no key material is kept between runs.
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        // Version value 2 means X.509 v3, which the extensions added below need.
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // Valid from an hour before now to an hour after, so the certificate is only usable within
        // that window.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equals subject: the certificate is self-signed.
        X509_set_issuer_name(cert_, name);
        // The address is placed in the subject alternative name, where clients match an IP host.
        AddExtension(NID_subject_alt_name, "IP:127.0.0.1");
        // CA:TRUE with keyCertSign lets the certificate stand as the trust anchor the client loads
        // from the PEM file.
        AddExtension(NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(NID_key_usage, "critical,digitalSignature,keyCertSign");
        // Signing must come last: the signature covers the name and extensions set above.
        X509_sign(cert_, key_, EVP_sha256());
        // When the file cannot be opened nothing is written and construction still goes on.
        if (FILE* file = std::fopen(pemPath.c_str(), "w")) {
            PEM_write_X509(file, cert_);
            std::fclose(file);
        }
        // The context takes its own references to the certificate and key, so the destructor frees
        // it first and then releases this object's references.
        context_.ssl_ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(context_.ssl_ctx, cert_);
        SSL_CTX_use_PrivateKey(context_.ssl_ctx, key_);
    }
    ~LocalTlsIdentity() {
        SSL_CTX_free(context_.ssl_ctx);
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    LocalTlsIdentity(const LocalTlsIdentity&) = delete;
    LocalTlsIdentity& operator=(const LocalTlsIdentity&) = delete;

    // Points into this object; valid only while the identity lives.
    const TlsServerContext* context() const { return &context_; }
    const std::string& pemPath() const { return pemPath_; }

private:
    void AddExtension(int nid, const char* value) {
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // Subject and issuer are both this certificate, so extensions are resolved against itself.
        X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
        // An extension the configuration cannot build is skipped; X509_add_ext stores a copy, so
        // ours is freed.
        if (X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
            X509_add_ext(cert_, extension, -1);
            X509_EXTENSION_free(extension);
        }
    }

    std::string pemPath_;
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    TlsServerContext context_;
};
