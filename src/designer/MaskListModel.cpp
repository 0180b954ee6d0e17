/*
 * Holds a list of file paths for a Qt list view and keeps it in step with the files on disk. A
 * picture is first given a free name, then copied and decoded under it, and only then appended, so
 * a failed import never shows up as a row. Changes to the rows sit between the matching begin and
 * end calls, which attached views rely on. Choosing a name and importing are static and touch no
 * member, which lets a worker thread run them and leave the append to the GUI thread.
 */
#include "designer/MaskListModel.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/UiUtils.h"
#include "canvas/MaskSettings.h"
#include "image/ImageUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QWidget>

#include <algorithm>

namespace orvella {

MaskListModel::MaskListModel(QWidget *owner, QObject *parent)
    : QAbstractListModel(parent)
    , m_owner(owner)
{}

int MaskListModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children: rows under a valid parent would turn the entries into a tree.
    return parent.isValid() ? 0 : getSize();
}

QVariant MaskListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= getSize())
        return QVariant();
    return getElementAt(index.row());
}

QString MaskListModel::getElementAt(int index) const
{
    return QFileInfo(getFileAt(index)).fileName();
}

QString MaskListModel::getFileAt(int index) const
{
    // The null string marks a row that does not exist; getElementAt then yields an empty name.
    return index >= 0 && index < getSize() ? m_files.at(index) : QString();
}

int MaskListModel::indexOf(const QString &file) const
{
    // Compares whole path strings, so equal file names in different folders are different entries.
    // An unlisted file gives -1.
    return int(m_files.indexOf(file));
}

QSet<QString> MaskListModel::listedNames() const
{
    QSet<QString> names;
    for (const QString &file : m_files)
        names.insert(QFileInfo(file).fileName());
    return names;
}

bool MaskListModel::isMaskName(const QString &name)
{
    const QString upper = name.toUpper();
    return upper.endsWith(QLatin1String(".JPG")) || upper.endsWith(QLatin1String(".JPEG"));
}

QStringList MaskListModel::listMasks(const QString &folder)
{
    QStringList masks;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (isMaskName(entry.fileName()))
            masks.append(entry.filePath());
    return masks;
}

QString
MaskListModel::chooseImportName(const QString &name, const QSet<QString> &taken, const QString &folder, int n)
{
    // Splits at the last dot: "a.b.jpg" gives "a.b" and ".jpg", so its first numbered name with n
    // = 0 is "a.b_1.jpg".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString rest = dot < 0 ? QString() : name.mid(dot);
    const QDir library(folder);
    QString candidate = name;
    // A name on disk that the list does not show is taken too: an import never replaces a file.
    for (int counter = n + 1; taken.contains(candidate) || QFileInfo::exists(library.filePath(candidate));
         ++counter)
        candidate = stem + QLatin1Char('_') + QString::number(counter) + rest;
    return candidate;
}

MaskListModel::Import MaskListModel::importMask(const QString &source, const QString &target)
{
    Import result;
    const IoStatus copied = FileUtils::copyFile(source, target);
    // The target must have been a free name, because each failure from here on deletes it,
    // including a half-written copy.
    if (!copied) {
        FileUtils::deleteFile(target);
        Console::errorLog(QStringLiteral("Cannot read mask file: ") + copied.errorMessage());
        return result;
    }
    // Decodes the copy rather than the source, so the check covers the very file the library will
    // hold.
    const ImageResult<QImage> read = ImageUtils::getImage(target);
    if (!read || read.value().isNull()) {
        FileUtils::deleteFile(target);
        Console::errorLog(QStringLiteral("User is attempting to import a corrupt mask file: ") + source);
        result.outcome = Import::Outcome::Corrupt;
        return result;
    }
    const QString lowRes = MaskSettings::getLowResMaskFile(target);
    const IoResult<QImage> written = MaskSettings::writeLRMask(read.value(), lowRes);
    // A mask without its low-resolution copy is not kept. The outcome stays Unreadable, as the
    // picture itself did decode.
    if (!written) {
        FileUtils::deleteFile(target);
        FileUtils::deleteFile(lowRes);
        Console::errorLog(QStringLiteral("Cannot read mask file: ") + written.errorMessage());
        return result;
    }
    result.outcome = Import::Outcome::Imported;
    result.file = target;
    return result;
}

void MaskListModel::showCorrupt(QWidget *owner, const QString &name, bool removed)
{
    // The message is rich text, so a name such as "a&b.jpg" must be escaped to appear literally.
    QString text
        = QStringLiteral("<html>The mask file <b>") + name.toHtmlEscaped()
          + QStringLiteral(
              "</b> has been<p>found to be an invalid image file. As a <p>result, it cannot be loaded");
    text += removed ? QStringLiteral(", and will be <p>removed from the mask selection list.")
                    : QStringLiteral(".");
    UiUtils::showMessageLater(
        owner, text, QStringLiteral("Mask Image is Corrupt"), UserDialogs::ERROR_MESSAGE);
}

bool MaskListModel::add(const QString &file, int n)
{
    const QString folder = MaskSettings::getDefaultDir();
    QDir().mkpath(folder);
    const QString name = chooseImportName(QFileInfo(file).fileName(), listedNames(), folder, n);
    const Import imported = importMask(file, QDir(folder).filePath(name));
    // The message uses the name the person picked, not the numbered one tried in the library.
    if (imported.outcome == Import::Outcome::Corrupt)
        showCorrupt(m_owner, QFileInfo(file).fileName(), false);
    if (imported.outcome != Import::Outcome::Imported)
        return false;
    append(imported.file);
    return true;
}

void MaskListModel::addAll(const QStringList &files)
{
    for (const QString &file : files)
        if (QFileInfo(file).isFile())
            add(file);
}

void MaskListModel::addAllFromMask(const QStringList &files)
{
    // With no files the last row would come before the first (rows 3 to 2 in a list of three),
    // which beginInsertRows does not allow.
    if (files.isEmpty())
        return;
    beginInsertRows(QModelIndex(), getSize(), getSize() + int(files.size()) - 1);
    m_files.append(files);
    endInsertRows();
}

void MaskListModel::append(const QString &file)
{
    beginInsertRows(QModelIndex(), getSize(), getSize());
    m_files.append(file);
    endInsertRows();
}

void MaskListModel::remove(int index)
{
    if (index < 0 || index >= getSize())
        return;
    const QString file = m_files.at(index);
    FileUtils::deleteFile(file);
    FileUtils::deleteFile(MaskSettings::getLowResMaskFile(file));
    beginRemoveRows(QModelIndex(), index, index);
    m_files.removeAt(index);
    endRemoveRows();
}

void MaskListModel::remove(const QString &file)
{
    // An unlisted file arrives as -1, which the other overload ignores, so its file is not
    // deleted.
    remove(indexOf(file));
}

void MaskListModel::removeDuplicateMasks()
{
    // The last entry of a name stays: each earlier one is dropped when its name comes again.
    QHash<QString, int> lastOfName;
    // insert overwrites: for a, b, a the map ends as a = 2, b = 1, and rows 1 and 2 are kept.
    for (int k = 0; k < getSize(); ++k)
        lastOfName.insert(getElementAt(k), k);
    QStringList kept;
    for (int k = 0; k < getSize(); ++k)
        if (lastOfName.value(getElementAt(k)) == k)
            kept.append(m_files.at(k));
    // Without duplicates there is no reset, so views keep their selection.
    if (kept.size() == m_files.size())
        return;
    beginResetModel();
    m_files = kept;
    endResetModel();
}

void MaskListModel::sortMasks()
{
    beginResetModel();
    // Stable, so names that differ only in letter case keep their relative order.
    std::stable_sort(m_files.begin(), m_files.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName().toUpper() < QFileInfo(b).fileName().toUpper();
    });
    endResetModel();
}

} // namespace orvella
