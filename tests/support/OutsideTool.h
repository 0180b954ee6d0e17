#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace orvella::test {

// Runs a tool a user would use on our output (unzip, zipinfo, xmllint) and keeps what it said.
struct OutsideToolRun
{
    int exitCode = -1;
    QString output; // standard output and standard error together
};

OutsideToolRun runOutsideTool(const QString &program, const QStringList &arguments,
                              const QString &workingFolder = QString());

// Each entry of the zip with its compression method as zipinfo shows it ("stor", "defN", ...);
// empty when zipinfo could not read the archive.
QMap<QString, QString> zipEntryMethods(const QString &zipPath);

} // namespace orvella::test
