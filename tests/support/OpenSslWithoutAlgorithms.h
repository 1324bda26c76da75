#pragma once
// While it lives, OpenSSL finds no algorithm in this process: every lookup asks
// for a provider that does not exist, so a password derivation fails inside
// the library, as it does when its providers cannot be loaded. For a program
// the test starts, configuration() is an OpenSSL configuration file that does
// the same from that program's start (its path goes in OPENSSL_CONF).

#include <QByteArray>

#include <openssl/err.h>
#include <openssl/evp.h>

class OpenSslWithoutAlgorithms
{
public:
    OpenSslWithoutAlgorithms() { EVP_set_default_properties(nullptr, kNoProvider); }
    ~OpenSslWithoutAlgorithms()
    {
        EVP_set_default_properties(nullptr, "");
        ERR_clear_error();
    }
    OpenSslWithoutAlgorithms(const OpenSslWithoutAlgorithms &) = delete;
    OpenSslWithoutAlgorithms &operator=(const OpenSslWithoutAlgorithms &) = delete;

    static QByteArray configuration()
    {
        return QByteArrayLiteral("openssl_conf = openssl_init\n"
                                 "[openssl_init]\n"
                                 "alg_section = algorithms\n"
                                 "[algorithms]\n"
                                 "default_properties = ") + kNoProvider + '\n';
    }

private:
    static constexpr const char *kNoProvider = "provider=aucun";
};
