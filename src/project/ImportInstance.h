#pragma once

#include <QString>

namespace pugi {
class xml_node;
}

namespace orvella {

// The record of one import: the folder the images came from, whether it could be written, a
// label (the name of the top-most element of the folder's path) and the import's time stamp,
// which every imported image record keeps. The project keeps these records in project.xml.
// A plain value; not locked.
class ImportInstance
{
public:
    // The folder, label and writeable flag from the file's folder.
    ImportInstance(const QString &file, qint64 timeStamp);
    // With the current time in milliseconds as time stamp.
    explicit ImportInstance(const QString &file);
    // An import-instance element: label and flag from its first original-folder element at any
    // depth, the folder from the single one with text. A malformed time stamp leaves ok() false.
    explicit ImportInstance(const pugi::xml_node &element);

    // The file itself when it is a folder, else its parent folder.
    static QString getFolder(const QString &file);
    // Whether that folder can be written.
    static bool isWriteable(const QString &file);
    // The name of the path's top-most element: empty for an absolute path (the root's name).
    static QString getLabel(const QString &file);

    const QString &getLabel() const { return m_label; }
    // Null when the folder is unknown.
    const QString &getOriginalFolder() const { return m_originalFolder; }
    void setOriginalFolder(const QString &folder) { m_originalFolder = folder; }
    qint64 getTimeStamp() const { return m_timeStamp; }
    bool isWriteable() const { return m_writeable; }
    // False when the element's time stamp was not a number.
    bool ok() const { return m_ok; }

    // Appends the import-instance element to the parent and returns it.
    pugi::xml_node toXML(pugi::xml_node parent) const;

private:
    QString m_originalFolder;
    qint64 m_timeStamp = -1;
    QString m_label;
    bool m_writeable = true;
    bool m_ok = true;
};

} // namespace orvella
