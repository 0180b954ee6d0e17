#pragma once

#include <QMap>
#include <QProcessEnvironment>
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
// With that environment, given at most the time to end.
OutsideToolRun runOutsideTool(const QString &program, const QStringList &arguments,
                              const QProcessEnvironment &environment, int timeoutMs);

// Each entry of the zip with its compression method as zipinfo shows it ("stor", "defN", ...);
// empty when zipinfo could not read the archive.
QMap<QString, QString> zipEntryMethods(const QString &zipPath);

// What an outside program made of a layered Photoshop file: the layers it read with their pixels
// and the resolution in pixels an inch, -1 where it could not tell; output is all it said.
struct PsdReading
{
    int layers = -1;
    int resolution = -1;
    QString output;
};

// GIMP in batch mode loads the file as File > Open does. GIMP keeps its settings and caches under
// home, which must be writable and the caller's alone (the test's temporary home).
PsdReading gimpReadsPsd(const QString &file, const QString &home);
// psd-tools (Python) opens the file and reads every layer's pixels.
PsdReading psdToolsReadsPsd(const QString &file);
// ImageMagick's identify: the images of the file, the merged image first, and its resolution.
PsdReading identifyReadsPsd(const QString &file);

} // namespace orvella::test
