#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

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

} // namespace orvella::test
