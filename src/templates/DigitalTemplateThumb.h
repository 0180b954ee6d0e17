#pragma once

#include "base/IoResult.h"

#include <QString>

namespace orvella {

// One template of the library: a folder holding its template.xml, thumb.jpg and the four lines of
// its description.txt (name, aspect ratio, number of images, owning lab id). The browser's cell
// is a view over it (DigitalTemplateThumbView).
//
// Threads: a record is read and changed by one thread at a time; the groups that share it are
// used on the GUI thread.
class DigitalTemplateThumb
{
public:
    // Defaults, then readDescription.
    explicit DigitalTemplateThumb(const QString &templateFolder);

    // Lines that are missing or do not read keep the values read before them; the failure is
    // written to the console.
    void readDescription();
    // The four lines, each ended by a line feed, replacing the file.
    IoStatus writeDescription() const;

    // Null when description.txt was empty.
    const QString &getName() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    double getAspectRatio() const { return m_aspectRatio; }
    void setAspectRatio(double ratio) { m_aspectRatio = ratio; }
    int getNumImages() const { return m_numImages; }
    void setNumImages(int images) { m_numImages = images; }
    const QString &getLabID() const { return m_labId; }
    void setLabID(const QString &labId) { m_labId = labId; }
    const QString &getTemplateFolder() const { return m_templateFolder; }
    // The folder's last path component; empty without a folder.
    QString getFolderName() const;

    QString getXmlFile() const;
    QString getThumbFile() const;
    QString getDescriptionFile() const;
    bool isLabsTemplate() const { return !m_labId.isEmpty(); }
    // 0 matches any ratio; a ratio and its reciprocal both match, exactly.
    bool matchesAspectRatio(double ratio) const;
    // 0 matches any number.
    bool matchesNumberOfImages(int images) const;
    // The membership test of the groups: the same lab, folder, ratio and number of images.
    bool equals(const DigitalTemplateThumb &other) const;
    QString toString() const { return m_name; }

private:
    QString m_name = QStringLiteral("Template Name Here");
    double m_aspectRatio = 0.0;
    QString m_templateFolder;
    int m_numImages = 0;
    QString m_labId = QStringLiteral("");
};

} // namespace orvella
