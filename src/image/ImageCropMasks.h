#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

namespace pugi {
class xml_node;
}

namespace orvella {

class CropSet;

// The crop masks of one image record, in the order added, with a table by crop id kept in step,
// and the crop-set elements of the record's file that could not be read, kept as the file held
// them so that a save writes them back and loses nothing. Serves the record, which decides when
// a change is saved, and everyone who lists an image's masks.
//
// Threads: not locked; changed on the GUI thread and by the background generator while it holds
// the record's lock.
class ImageCropMasks
{
public:
    const QList<std::shared_ptr<CropSet>> &list() const { return m_cropSets; }
    // None for an unknown id.
    std::shared_ptr<CropSet> find(qint64 id) const;
    // Whether any mask is of that parent kind.
    bool hasParent(int parent) const;

    // False, changing nothing, for none or a mask already there.
    bool add(const std::shared_ptr<CropSet> &crop);
    void remove(const std::shared_ptr<CropSet> &crop);
    void remove(qint64 id);
    void clear();

    // The crop-sets element: the masks in list order, then the kept unreadable ones.
    void appendXml(pugi::xml_node root) const;
    // Every crop-set of the element's crop-sets, added; an unreadable one is kept aside.
    void readXml(const pugi::xml_node &element);
    // One token line a mask, in list order (the legacy crop-set file).
    QString tokenLines() const;

    // After a quarter turn of an image of the size before it: every mask keeps its aspect ratio
    // and percentage size, horizontal and vertical swap, and it is fitted about its own centre
    // and tells its listeners.
    void refitAfterTurn(const QSize &before, const QString &imageId);

private:
    QList<std::shared_ptr<CropSet>> m_cropSets;
    QHash<qint64, std::shared_ptr<CropSet>> m_cropSetsById;
    QList<QByteArray> m_unreadableCropSets;
};

} // namespace orvella
