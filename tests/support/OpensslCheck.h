#pragma once

#include "support/OutsideTool.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvella::test {

// The openssl 3 command-line tool on key and cipher files, working in one folder: the way a
// user (or the storefront service's operator) would check what the program wrote.
class OpensslCheck
{
public:
    explicit OpensslCheck(const QString &folder);

    // openssl with the arguments, in the folder.
    OutsideToolRun run(const QStringList &arguments) const;
    // The same with the legacy provider, which alone holds DES and Blowfish.
    OutsideToolRun runLegacy(const QStringList &arguments) const;

    // Writes the bytes to the named file of the folder; its path.
    QString write(const QString &name, const QByteArray &bytes) const;
    // The bytes of the named file of the folder; empty when it cannot be read.
    QByteArray read(const QString &name) const;
    QString path(const QString &name) const;

    // A new 1024-bit RSA key pair: "key.pem" (private), "public.der" (SubjectPublicKeyInfo) and
    // "key.p8" (unencrypted PKCS #8 DER). False, with the tool's words in failure(), when any
    // step failed.
    bool makeKeyPair();
    QString failure() const { return m_failure; }

private:
    bool step(const QStringList &arguments);

    QString m_folder;
    QString m_failure;
};

} // namespace orvella::test
