#pragma once

#include "base/IoResult.h"
#include "lab/LabLiteDescription.h"

#include <QString>

#include <vector>

namespace orvella {

// The labs the maker's server offers, and the download and installation of one lab's catalogue
// into the standard catalogue folder: the archive <id>.zip is fetched, its lab.xml alone is
// unpacked (into a hidden folder beside the catalogues) and the archive deleted; lab.xml becomes
// <id>.lab (never replacing a catalogue that is there) and <id>.lab.log gets the catalogue version
// the update site reports, so the catalogue updates do not offer it again. Nothing else the
// archive holds is written, so no other lab's file changes, and an archive that fails leaves the
// folder as it was.
//
// Stateless. Every call blocks on the network, so callers run them off the GUI thread; two
// downloads of the same lab at once are not guarded against.
class LabCatalogueDownload
{
public:
    LabCatalogueDownload() = delete;

    // The valid entries of the server's get_labs reply in reply order. An entry whose id could
    // not be a file name is left out, since the id names the downloaded files. Fails when the
    // request cannot be made or read.
    static IoResult<std::vector<LabLiteDescription>> readServerLabs();

    enum class Outcome {
        Installed,
        // The catalogue file was there before; it is left as it was.
        AlreadyDownloaded,
        // The archive brought no lab.xml, or it could not be given its name.
        NotRenamed,
        // The download or the archive failed; failure says why.
        Failed
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QString failure;
    };
    static Result install(const QString &labId);

    // Writes the version the update site reports for the lab into the catalogue file's name
    // followed by ".log", without line end. Failures are logged and leave no log.
    static void writeLogFile(const QString &labId, const QString &catalogueFile);
};

} // namespace orvella
