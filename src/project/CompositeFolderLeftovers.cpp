/*
 * Goes through the digit-named folders directly under the templates folder, clears temporaries
 * from each, and deletes those that hold files but no complete composite. Each deleted folder is
 * reported by a readable name, which lostText then sets into one HTML message.
 */
#include "project/CompositeFolderLeftovers.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/SaveFileLeftovers.h"
#include "templates/CompositeUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orvella {

namespace {

// The empty test is needed because all_of is true for an empty range.
bool isCompositeFolderName(const QString &name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); });
}

QString lostCompositeName(const QString &folder, const std::function<QString(const QString &)> &nameOf)
{
    const QString id = CompositeUtils::getCompositeImageDataID(folder);
    const QString recorded = id.isEmpty() || !nameOf ? QString() : nameOf(id);
    if (!recorded.isEmpty())
        return recorded;
    const QString description = CompositeUtils::getTemplateDescription(folder);
    if (!description.isEmpty())
        return description;
    // The folder name is read as milliseconds since 1970 and shown in local time: 1700000000000
    // gives "the composite begun 2023-11-14 22:13" where local time is UTC.
    const QDateTime begun = QDateTime::fromMSecsSinceEpoch(QFileInfo(folder).fileName().toLongLong());
    return QStringLiteral("the composite begun ") + begun.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

} // namespace

QStringList CompositeFolderLeftovers::removeIn(const QString &templatesFolder,
                                               const std::function<QString(const QString &recordId)> &nameOf)
{
    QStringList lost;
    const QDir templates(templatesFolder);
    for (const QFileInfo &entry : templates.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Links are passed over, so nothing is deleted through a link to a folder elsewhere.
        if (entry.isSymLink() || !isCompositeFolderName(entry.fileName()))
            continue;
        const QString folder = entry.filePath();
        // Temporaries go first, so a folder that held nothing else counts as empty below; empty
        // folders stay and are not reported. Hidden and system entries count as content.
        SaveFileLeftovers::removeIn(folder, {QString()});
        const QDir composite(folder);
        if (CompositeUtils::savedCompositeExists(folder)
            || composite.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            continue;
        // The name comes from files inside the folder, so it must be read before the deletion.
        // Only a folder really deleted is reported; a failure is logged and the loop goes on.
        const QString name = lostCompositeName(folder, nameOf);
        if (FileUtils::deleteDir(folder))
            lost.append(name);
        else
            Console::log(QStringLiteral(" COULD NOT REMOVE A HALF-SAVED COMPOSITE ") + folder);
    }
    return lost;
}

QString CompositeFolderLeftovers::lostText(const QStringList &composites)
{
    QStringList names;
    // Escaped because the message is HTML: a name containing an angle bracket or ampersand would
    // otherwise be read as markup.
    for (const QString &name : composites)
        names.append(name.toHtmlEscaped());
    return QStringLiteral("<html>The program stopped while saving %1, which could not be kept:<p>%2")
        .arg(composites.size() == 1 ? QStringLiteral("a composite") : QStringLiteral("these composites"),
             names.join(QStringLiteral("<br>")));
}

} // namespace orvella
