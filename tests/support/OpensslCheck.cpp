/*
 * Runs openssl with one folder as its working directory, so bare file names in the arguments mean
 * the same files that write(), read() and path() resolve. The folder is created on construction.
 */
#include "OpensslCheck.h"

#include <QDir>
#include <QFile>

namespace orvella::test {

OpensslCheck::OpensslCheck(const QString &folder)
    : m_folder(folder)
{
    QDir().mkpath(folder);
}

OutsideToolRun OpensslCheck::run(const QStringList &arguments) const
{
    return runOutsideTool(QStringLiteral("openssl"), arguments, m_folder);
}

OutsideToolRun OpensslCheck::runLegacy(const QStringList &arguments) const
{
    // The default provider is named as well, since naming any provider stops openssl from loading
    // it by itself.
    return run(arguments + QStringList{"-provider", "legacy", "-provider", "default"});
}

QString OpensslCheck::write(const QString &name, const QByteArray &bytes) const
{
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    // The path comes back even when the file could not be opened.
    return file.fileName();
}

QByteArray OpensslCheck::read(const QString &name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString OpensslCheck::path(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

bool OpensslCheck::makeKeyPair()
{
    // The order matters: the last two steps read the key.pem made by the first, and a failure
    // skips the rest.
    return step({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", "key.pem"})
           && step({"pkey", "-in", "key.pem", "-pubout", "-outform", "DER", "-out", "public.der"})
           && step({"pkcs8", "-topk8", "-nocrypt", "-in", "key.pem", "-outform", "DER", "-out", "key.p8"});
}

bool OpensslCheck::step(const QStringList &arguments)
{
    const OutsideToolRun done = run(arguments);
    // A later success leaves an earlier failure text in place.
    if (done.exitCode != 0)
        m_failure = arguments.join(QLatin1Char(' ')) + QLatin1String(": ") + done.output;
    return done.exitCode == 0;
}

} // namespace orvella::test
