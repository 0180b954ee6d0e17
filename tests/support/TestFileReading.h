#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <string>

namespace orvella::test {

// The names of the node's child elements, in document order.
inline QStringList childNames(const pugi::xml_node &node)
{
    QStringList names;
    for (const pugi::xml_node &child : node.children()) {
        if (child.type() == pugi::node_element)
            names << QString::fromUtf8(child.name());
    }
    return names;
}

// The file's bytes; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file, folder and link below the root that does not lie in an excepted folder, by path,
// with its kind, size and the digest of its bytes: two listings differ when anything outside the
// excepted folders was written, deleted or linked in between. Links are listed, not followed.
inline std::map<std::string, std::string> listingOutside(const QString &root, const QStringList &excepted)
{
    QStringList insides;
    for (const QString &folder : excepted)
        insides.append(QDir::cleanPath(folder) + QLatin1Char('/'));
    const auto isExcepted = [&insides](const QString &path) {
        return std::any_of(insides.begin(), insides.end(), [&path](const QString &inside) {
            return path + QLatin1Char('/') == inside || path.startsWith(inside);
        });
    };
    std::map<std::string, std::string> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir::cleanPath(it.next());
        if (isExcepted(path))
            continue;
        const QFileInfo info(path);
        QByteArray entry = info.isSymLink() ? "link " + info.symLinkTarget().toUtf8()
                           : info.isDir()   ? QByteArray("folder")
                                            : "file " + QByteArray::number(info.size()) + ' '
                                                + QCryptographicHash::hash(fileBytes(path), QCryptographicHash::Md5)
                                                      .toHex();
        entries[path.toStdString()] = entry.toStdString();
    }
    return entries;
}

inline std::map<std::string, std::string> listingOutside(const QString &root, const QString &excepted)
{
    return listingOutside(root, QStringList{excepted});
}

// The same outside a project folder and the lock folder beside it, where opening a project
// records who holds it.
inline std::map<std::string, std::string> listingOutsideProject(const QString &root, const QString &projectFolder)
{
    return listingOutside(root, {projectFolder, QFileInfo(projectFolder).absolutePath() + QStringLiteral("/locks")});
}

} // namespace orvella::test
