// A throw-away self-signed certificate, by default for 127.0.0.1, made fresh by each test run.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <string>

namespace spectra::test {

// Builds a key and a certificate signed with that same key in the constructor, owns both OpenSSL
// objects until destruction, and writes them out as PEM files. A client can be given the
// certificate file as its trust root while the server gets the certificate and key.
struct SelfSigned {
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;

    explicit SelfSigned(const char* names = "IP:127.0.0.1,DNS:localhost", bool rsa = false) {
        key = rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
        certificate = X509_new();
        // The field counts from zero, so 2 means X.509 v3, the version that allows the extensions
        // added below.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Starts a minute in the past, so the certificate is already valid when first used, and
        // ends 24 hours from now.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24L * 3600);
        X509_set_pubkey(certificate, key);
        // Points into the certificate, so the entry added next changes the subject in place and
        // the name is not freed here. The issuer is copied from it only afterwards, which makes
        // the two equal.
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(certificate, name);
        addExtension(NID_basic_constraints, "critical,CA:TRUE");
        addExtension(NID_subject_alt_name, names);
        // Must stay last: the signature covers all the fields and extensions set above.
        X509_sign(certificate, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    SelfSigned(const SelfSigned&) = delete;
    SelfSigned& operator=(const SelfSigned&) = delete;

    bool writePem(const std::string& path) const {
        FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr) return false;
        const bool written = PEM_write_X509(file, certificate) == 1;
        std::fclose(file);
        return written;
    }
    // The certificate and its key in the two files a TLS server is given.
    bool writePemFiles(const std::string& certPath, const std::string& keyPath) const {
        if (!writePem(certPath)) return false;
        FILE* file = std::fopen(keyPath.c_str(), "w");
        if (file == nullptr) return false;
        // No cipher and no passphrase: the key is written unencrypted, so a server can load it
        // without prompting.
        const bool written = PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
        std::fclose(file);
        return written;
    }

  private:
    void addExtension(int nid, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        if (X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value)) {
            X509_add_ext(certificate, extension, -1);
            // X509_add_ext stores a copy, so this one still has to be freed.
            X509_EXTENSION_free(extension);
        }
    }
};

}  // namespace spectra::test
