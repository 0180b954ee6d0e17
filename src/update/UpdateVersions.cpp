/*
 * Decides whether an offered file is newer than the installed one, keeps the log behind that
 * decision, and turns the manifests' folder words into paths. A check finds the item's folder,
 * reads the log beside the item and compares its highest entry with the offer; updateLog later
 * adds the installed version. Both get the log's path from logFile, so updateLog has to be given
 * the same installed path that the check derives. Nothing is held in memory between calls: the
 * logs on disk are the only state.
 */
#include "update/UpdateVersions.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/PathContainment.h"
#include "base/net/URLConnector.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace orvella {

namespace {

std::optional<QList<qulonglong>> versionComponents(const QString &version)
{
    QList<qulonglong> components;
    for (const QString &part : version.split(QLatin1Char('.'))) {
        bool ok = false;
        // Blanks around a component are dropped, but an empty component, as in "5..7" or after a
        // trailing dot, fails and rejects the whole version.
        const qulonglong value = part.trimmed().toULongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        components.append(value);
    }
    return components;
}

} // namespace

QString UpdateVersions::getHigherVersion(const QString &first, const QString &second)
{
    // An empty side gives way before anything is parsed, so checkLocalFileVersion can start its
    // running maximum from an empty string.
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    const std::optional<QList<qulonglong>> a = versionComponents(first);
    const std::optional<QList<qulonglong>> b = versionComponents(second);
    if (!a || !b) {
        // If the first one parsed, the second must be at fault; if neither parsed, the first is
        // logged.
        Console::log(QStringLiteral(" THERE was an error trying to parse a version in the update functionality ")
                     + (a ? second : first));
        return QString();
    }
    // For 5.7 and 5.10 the first components tie and 10 beats 7, so 5.10 wins. For 5.7 and 5.7.0 no
    // pair differs and the loop falls through to the first.
    for (qsizetype i = 0; i < std::max(a->size(), b->size()); ++i) {
        const qulonglong left = a->value(i, 0);
        const qulonglong right = b->value(i, 0);
        if (left != right)
            return right > left ? second : first;
    }
    return first;
}

bool UpdateVersions::checkLocalFileVersion(const QString &fileName,
                                           const QString &fileLocation,
                                           const QString &offeredVersion,
                                           const QString &labId)
{
    if (!PathContainment::isSafeName(fileName))
        return false;
    QString log;
    // A template set is logged as a whole: its log belongs to the lab's folder, and the file name
    // plays no part in the path.
    if (fileLocation == QLatin1String("lab-templates-dir")) {
        const QString folder = labTemplateFolder(labId);
        if (folder.isNull())
            return false;
        log = logFile(folder);
    } else {
        const QString folder = resolveFolder(fileLocation, labId);
        if (folder.isNull())
            return false;
        log = logFile(QDir(folder).filePath(fileName));
    }

    QFile file(log);
    if (!file.exists())
        return true;
    QString highest;
    if (file.open(QIODevice::ReadOnly)) {
        QTextStream lines(&file);
        // A line that is no version is passed over: it must not make the versions logged before
        // it forgotten, or an installed version would be offered again.
        while (!lines.atEnd()) {
            const QString line = lines.readLine().trimmed();
            if (line.isEmpty())
                continue;
            if (!versionComponents(line)) {
                Console::log(QStringLiteral(" THERE WAS AN ERROR reading a log of a local file version ")
                             + log + QStringLiteral(": a line is no version: ") + line);
                continue;
            }
            highest = getHigherVersion(highest, line);
        }
    } else {
        Console::log(QStringLiteral(" THERE WAS AN ERROR reading a log of a local file version ")
                     + file.errorString());
    }
    // With 5.6 and 5.7 logged, an offer of 5.8 comes back as the higher and differs from 5.7, so
    // it is selected. An offer of 5.7.0 ties, the logged 5.7 comes back and nothing is selected. A
    // log that could not be opened leaves highest empty and selects nothing either.
    const QString higher = getHigherVersion(highest, offeredVersion);
    if (higher.isNull() || highest.isEmpty())
        return false;
    return higher.trimmed() != highest.trimmed();
}

QString UpdateVersions::logFile(const QString &installedPath)
{
    return installedPath + QLatin1String(".log");
}

bool UpdateVersions::updateLog(const QString &installedFile, const QString &version)
{
    const QString log = logFile(installedFile);
    QByteArray text;
    if (QFile::exists(log)) {
        const IoResult<QString> earlier = FileUtils::readFileToString(log);
        if (!earlier) {
            Console::log(QStringLiteral(" THERE WAS AN ERROR SAVING THE NEW LOG FILE ") + earlier.errorMessage());
            // Leaving before the write keeps the earlier entries on disk when they could not be
            // read.
            return false;
        }
        for (const QString &line : URLConnector::splitLines(earlier.value().toUtf8()))
            text += line.toUtf8() + '\n';
    }
    text += version.toUtf8();
    const IoStatus written = FileUtils::writeFile(log, text);
    if (!written)
        Console::log(QStringLiteral(" THERE WAS AN ERROR SAVING THE NEW LOG FILE ") + written.errorMessage());
    return written.ok();
}

QString UpdateVersions::resolveFolder(const QString &fileLocation, const QString &labId)
{
    if (fileLocation == QLatin1String("lab-templates-dir"))
        return labTemplateFolder(labId);
    if (fileLocation == QLatin1String("user-home"))
        return QString();
    const QString folder = DataHome::getSystemLocation(fileLocation);
    return folder.isNull() ? QString() : FileUtils::makeDirExist(folder);
}

QString UpdateVersions::labTemplateFolder(const QString &labId)
{
    if (!PathContainment::isSafeName(labId))
        return QString();
    const QString labs = DataHome::getLabSettingsFolder();
    if (labs.isNull())
        return QString();
    return FileUtils::makeDirExist(QDir(labs).filePath(QStringLiteral("LID") + labId + QStringLiteral("_Templates")));
}

QString UpdateVersions::downloadSizeText(qint64 totalBytes)
{
    // 1,550,000 bytes are 1550 K, shown as 1.5M: 1550 / 1000 gives the 1, and 15 % 10 the 5.
    // Exactly 1000 K still shows as 1000K.
    const qint64 kilobytes = totalBytes / 1000;
    const QString size = kilobytes > 1000 ? QString(QString::number(kilobytes / 1000) + QLatin1Char('.')
                                                    + QString::number((kilobytes / 100) % 10) + QLatin1Char('M'))
                                          : QString(QString::number(kilobytes) + QLatin1Char('K'));
    return QStringLiteral("<html><b>Total download size: ") + size;
}

} // namespace orvella
