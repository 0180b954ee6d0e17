#pragma once

#include "base/IoResult.h"

#include <QString>
#include <QStringList>

namespace orvella::test {

// The installation's data that the build puts beside the test programs: lab.zip with the demo lab,
// the "Digital Templates" starter library and the AlbumCompanies catalogue. A rebuild in the build
// folder writes them anew while tests may run; a test that reads them over its whole run holds a
// copy of its own, taken at its set-up.
class BuiltInstallation
{
public:
    static QString labArchive() { return QStringLiteral("lab.zip"); }
    static QString starterLibrary() { return QStringLiteral("Digital Templates"); }
    static QString albumCompanies() { return QStringLiteral("AlbumCompanies"); }

    // The folder the build writes them into: the test program's own.
    static QString builtFolder();
    // Copies each of the names (all three unless given) from the build's folder into the folder.
    static IoStatus copyInto(const QString &folder,
                             const QStringList &names = {labArchive(), starterLibrary(), albumCompanies()});
};

} // namespace orvella::test
