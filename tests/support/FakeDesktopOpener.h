#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace orvella::test {

// Puts a stand-in for the desktop's opener (xdg-open) first on PATH while it lives: it writes each
// argument it gets on a line of its own, then "END" and their count, into a record file. With
// installed false the opener is taken off PATH instead, so that starting it fails.
class FakeDesktopOpener
{
public:
    // Its script and record file go into the folder, which is made.
    explicit FakeDesktopOpener(const QString &folder, bool installed = true)
        : m_previousPath(qgetenv("PATH"))
        , m_record(folder + QStringLiteral("/opened.txt"))
    {
        const QString bin = folder + QStringLiteral("/bin");
        QDir().mkpath(bin);
        if (!installed) {
            qputenv("PATH", QFile::encodeName(bin));
            return;
        }
        QFile script(bin + QStringLiteral("/xdg-open"));
        if (script.open(QIODevice::WriteOnly)) {
            const QByteArray record = QFile::encodeName(m_record);
            script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record
                         + "'; done\nprintf 'END %s\\n' \"$#\" >> '" + record + "'\n");
            script.close();
        }
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ':' + m_previousPath);
    }
    ~FakeDesktopOpener() { qputenv("PATH", m_previousPath); }
    FakeDesktopOpener(const FakeDesktopOpener &) = delete;
    FakeDesktopOpener &operator=(const FakeDesktopOpener &) = delete;

    // What the opener wrote so far.
    QByteArray recorded() const
    {
        QFile file(m_record);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QByteArray m_previousPath;
    QString m_record;
};

} // namespace orvella::test
