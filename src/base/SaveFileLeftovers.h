#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvella {

// Every file is written to a temporary file beside it, named after it with a dot and six letters
// ("3.ap.AbCdEf"), that then takes its name; a program killed in between leaves the temporary
// behind. This removes such leftovers.
//
// Stateless; any thread. The caller makes sure nothing writes into the folder meanwhile: a write
// in progress would lose its temporary file.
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

    // Whether the name has the form of a temporary file's ("<name>.AbCdEf"). A file may carry
    // such a name of its own (a group named "Ranking - Yes.UBUYeJ"): the reader of a folder
    // whose names are free text tells them apart by what the file holds.
    static bool isTemporaryName(const QString &name);
};

} // namespace orvella
