#pragma once

#include "base/IoResult.h"

#include <QHash>
#include <QString>

#include <functional>

namespace orvella {

// Puts downloaded program files in place once the program window has closed. Each target is
// moved aside to its ".tmp2" backup and the download renamed onto its name, so the running
// program keeps the file it opened while the name holds the new one; on failure the backup is
// renamed back. Any thread.
class FileReplacement
{
public:
    enum class Result {
        Replaced,
        // Some file could not be replaced and was left (or put back) as it was.
        NotUpdated,
        // Some file could not be put back: the program may no longer start.
        RestoreFailed,
    };

    FileReplacement() = delete;

    // replacements: download → target; versions: target → its new version, written to the
    // target's version log once it is in place.
    static Result replaceFiles(const QHash<QString, QString> &replacements, const QHash<QString, QString> &versions);

    // Every rename of replaceFiles goes through this, for the test kit to fail chosen ones
    // (failures that permissions cannot cause for root); empty, the default: the plain rename.
    using Rename = std::function<IoStatus(const QString &from, const QString &to)>;
    static void setRenameForTests(Rename rename);
};

} // namespace orvella
