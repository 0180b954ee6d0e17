/*
 * Finds the memory limit in the launcher's properties file, reads it and rewrites it. Reading and
 * replacing share one line matcher, so they agree on which bytes form the number. They differ on
 * repeats: reading keeps the last match, replacing changes every matching line.
 */
#include "base/settings/LauncherFile.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"

#include <QFile>
#include <QList>

namespace orvella {

namespace {

// Where the memory number of a line starts and ends (at its "M"); none for a line that is not a
// runtime-options line with a complete memory option.
struct MemoryNumber
{
    qsizetype start;
    qsizetype end;
};

// In "lax.runtime.options.additional=-Xmx512M" the option begins at 31, so start is 35 and end is
// 38, which spans "512".
std::optional<MemoryNumber> findMemoryNumber(const QByteArray &line)
{
    if (!line.contains(LauncherFile::RUNTIME_OPTIONS_KEY))
        return std::nullopt;
    const qsizetype option = line.indexOf(LauncherFile::MEMORY_OPTION);
    if (option < 0)
        return std::nullopt;
    const qsizetype start = option + qsizetype(qstrlen(LauncherFile::MEMORY_OPTION));
    const qsizetype end = line.indexOf('M', start);
    if (end < 0)
        return std::nullopt;
    return MemoryNumber{start, end};
}

} // namespace

QString LauncherFile::readMemoryText(const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return QString();
    const IoResult<QByteArray> bytes = FileUtils::readFileBytes(path);
    if (!bytes) {
        Console::log(bytes.errorMessage() + QLatin1String(" could not read lax file "));
        return QString();
    }
    QString text;
    for (const QByteArray &line : bytes.value().split('\n')) {
        // No early exit: a later matching line overrides an earlier one.
        if (const std::optional<MemoryNumber> number = findMemoryNumber(line))
            text = QString::fromUtf8(line.mid(number->start, number->end - number->start));
    }
    return text;
}

void LauncherFile::getLaxPrefs()
{
    const QString text = readMemoryText(DataHome::getSystemLaxFile());
    if (!text.isNull())
        PreferencesFile::putPreference(QLatin1String(MEMORY_PREFERENCE), text);
}

std::optional<int> LauncherFile::memoryMegabytes()
{
    const QString path = DataHome::getSystemLaxFile();
    // Checked here because readMemoryText returns null both for a missing file and for a missing
    // option, and only the first means no limit.
    if (path.isEmpty() || !QFile::exists(path))
        return std::nullopt;
    bool ok = false;
    const int megabytes = readMemoryText(path).toInt(&ok);
    // Null text, text that is not a number and "0" all end up as the default of 64.
    return ok && megabytes > 0 ? megabytes : DEFAULT_MEMORY_MEGABYTES;
}

IoStatus LauncherFile::replaceMemory(const QString &path, int megabytes)
{
    const IoResult<QByteArray> bytes = FileUtils::readFileBytes(path);
    if (!bytes)
        return bytes.status();

    // Splitting and joining at the same byte restores line ends exactly: a '\r' stays within its
    // line, and a final newline survives as an empty last element.
    QList<QByteArray> lines = bytes.value().split('\n');
    const QByteArray number = QByteArray::number(megabytes);
    for (QByteArray &line : lines) {
        if (const std::optional<MemoryNumber> found = findMemoryNumber(line))
            line.replace(found->start, found->end - found->start, number);
    }

    return FileUtils::writeFile(path, lines.join('\n'));
}

} // namespace orvella
