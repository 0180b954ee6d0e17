#include "base/SaveFileLeftovers.h"

#include "base/Console.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>

namespace orvella {

namespace {

// What every temporary's name carries before its six letters.
const QLatin1String kSaveFileMark(".orvella-tmp-");
// The letters that make a temporary's name its own.
constexpr qsizetype kSaveFileRandomLetters = 6;

bool isSaveFileTemporaryLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// Whether the name is that of a temporary of a file whose name ends with one of the endings.
bool isSaveFileLeftover(const QString &name, const QStringList &endings)
{
    const qsizetype mark = name.size() - kSaveFileRandomLetters - kSaveFileMark.size();
    if (mark < 1 || !QStringView(name).mid(mark).startsWith(kSaveFileMark))
        return false;
    const QStringView letters = QStringView(name).mid(mark + kSaveFileMark.size());
    if (!std::all_of(letters.begin(), letters.end(), isSaveFileTemporaryLetter))
        return false;
    const QStringView saved = QStringView(name).left(mark);
    return std::any_of(endings.cbegin(), endings.cend(), [&saved](const QString &ending) {
        return saved.endsWith(ending, Qt::CaseInsensitive);
    });
}

// Removes the files of the folder itself whose names the test picks.
int removeMatching(const QString &folder, const std::function<bool(const QString &name)> &isLeftover)
{
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    const QDir directory(folder);
    // Unsorted: over a folder of ten thousand records QDir's sorted list takes several times as long.
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        const QString name = entries.nextFileInfo().fileName();
        if (!isLeftover(name))
            continue;
        if (QFile::remove(directory.filePath(name)))
            ++removed;
        else
            Console::log(QStringLiteral(" COULD NOT REMOVE A LEFTOVER TEMPORARY FILE ")
                         + directory.filePath(name));
    }
    return removed;
}

} // namespace

bool SaveFileLeftovers::isTemporaryName(const QString &name)
{
    return isSaveFileLeftover(name, {QString()});
}

QString SaveFileLeftovers::temporaryFor(const QString &path)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString temporary = path + kSaveFileMark;
    for (qsizetype i = 0; i < kSaveFileRandomLetters; ++i)
        temporary += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return temporary;
}

int SaveFileLeftovers::removeIn(const QString &folder, const QStringList &endings)
{
    return removeMatching(folder,
                          [&endings](const QString &name) { return isSaveFileLeftover(name, endings); });
}

int SaveFileLeftovers::removeTemporariesIn(const QString &folder,
                                           const std::function<bool(const QString &name)> &isOwnFile)
{
    return removeMatching(
        folder, [&isOwnFile](const QString &name) { return isTemporaryName(name) && !isOwnFile(name); });
}

} // namespace orvella
