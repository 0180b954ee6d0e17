#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvella {

// Every file is written to a temporary file beside it that then takes its name: the temporary is
// named after it with the program's mark and six letters ("3.ap.orvella-tmp-AbCdEf"), so a
// program killed in between leaves a file that no one else would have named so. This names the
// temporaries and removes such leftovers; a photographer's own "notes.xml.backup" is never one.
//
class SaveFileLeftovers
{
public:
    SaveFileLeftovers() = delete;

    // Removes, from the folder itself and not below it, the temporaries of files whose names end
    // with one of the endings in any letter case (".xml", or a whole name). Returns how many were
    // removed; a missing folder has none.
    static int removeIn(const QString &folder, const QStringList &endings);
    // The same for a folder of files without a telling ending: every file whose name has a
    // temporary's form is removed unless isOwnFile says the name is one of the folder's files.
    static int removeTemporariesIn(const QString &folder,
                                   const std::function<bool(const QString &name)> &isOwnFile);

    // Whether the name is that of a temporary file ("<name>.orvella-tmp-AbCdEf").
    static bool isTemporaryName(const QString &name);
    // A new name for a temporary of the file at the path, beside it; another each call.
    static QString temporaryFor(const QString &path);
};

} // namespace orvella
