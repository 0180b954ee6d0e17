#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvella {

// What kills left in a project's composite folders (Templates/<id>, the id all digits): the
// temporaries of their files, and a composite whose first save was cut short (its folder holds
// files but not both its layout and its picture), which can never be opened and is removed whole.
// The proof copies beside them (named with a dot) are their own tools' concern.
//
// Stateless; any thread. Run while nothing writes into the project (its opening).
class CompositeFolderLeftovers
{
public:
    CompositeFolderLeftovers() = delete;

    // Cleans the project's templates folder; returns the composites removed, each by what the
    // user knows it as: nameOf's answer for the record its layout names, else its description,
    // else when it was begun.
    static QStringList removeIn(const QString &templatesFolder,
                                const std::function<QString(const QString &recordId)> &nameOf);

    // The message that tells the user of them.
    static QString lostText(const QStringList &composites);
};

} // namespace orvella
