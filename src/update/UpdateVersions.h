#pragma once

#include <QString>

namespace orvella {

// The version logs kept beside installed files, the version rule and the folders that the
// manifests' symbolic names stand for. Stateless; any thread.
//
// A version is a dotted string of base-10 numbers. Two versions compare component by component as
// numbers, a missing component reading as 0, so 5.7 and 5.7.0 are the same version and 10 is
// above 2.
class UpdateVersions
{
public:
    UpdateVersions() = delete;

    // The higher of the two; the first when they are the same version. A null or empty one gives
    // the other; a component that is not a number gives null.
    static QString getHigherVersion(const QString &first, const QString &second);

    // True when the offered version must be installed: there is no version log yet, or the log's
    // highest version is below the offered one. The log is read line by line; a line that is no
    // version is passed over with a log entry. An empty log, or one that holds no version, selects
    // nothing.
    static bool checkLocalFileVersion(const QString &fileName,
                                      const QString &fileLocation,
                                      const QString &offeredVersion,
                                      const QString &labId);

    // Keeps the log's earlier lines, each followed by "\n", and writes the version after them
    // without a line end.
    static bool updateLog(const QString &installedFile, const QString &version);
    // The log of an installed file or folder: its path with ".log" appended.
    static QString logFile(const QString &installedPath);

    // The folder that a `file-location` word names, made when missing; null for any other word,
    // for "user-home" (an update never writes into the home folder itself) and for
    // "lab-templates-dir" without a plain lab id.
    static QString resolveFolder(const QString &fileLocation, const QString &labId);
    // The lab's template set, "LID<lab id>_Templates" in the lab settings folder, made when missing;
    // null when the id is not a plain name.
    static QString labTemplateFolder(const QString &labId);

    // "<html><b>Total download size: " and the size in K, or in M cut after one decimal above 1000K.
    static QString downloadSizeText(qint64 totalBytes);
};

} // namespace orvella
