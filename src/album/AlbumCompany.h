#pragma once

#include "base/IoResult.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvella {

// The album makers' catalogue in memory: companies, album designs (models), sizes and their
// descriptions, mats with their openings, opening outlines, covers, colours and default mats.
// Every entry is keyed by the ids of its enclosing catalogue elements and its own id joined by "_"
// ("C1_M2_S3_7_1"). A prefix query finds the entries of an entity: the key equal to the prefix or
// beginning with the prefix and "_", so the mats of size "S3" never answer for size "S30". An empty
// prefix gives the whole table.
//
// Knows nothing of files; MatLoader fills it. No lock: the program-wide instance belongs to the GUI
// thread; code that reads an album without a window fills a catalogue of its own.
class AlbumCompany
{
public:
    using Attributes = QMap<QString, QString>;
    using Table = QMap<QString, Attributes>;

    AlbumCompany() = default;
    AlbumCompany(const AlbumCompany &) = delete;
    AlbumCompany &operator=(const AlbumCompany &) = delete;

    // The program-wide catalogue, made empty at the first call. GUI thread only.
    static AlbumCompany &getInstance();

    void addCompany(const QString &key, const QString &filePath);
    void addCompanyAttribute(const QString &key, const Attributes &attributes);
    void addModel(const QString &key, const Attributes &attributes);
    void addModelSize(const QString &key, const Attributes &attributes);
    // The first record of a key is kept; later ones are ignored.
    void addModelSizeDescription(const QString &key, const Attributes &attributes);
    // Each add also appends the key to the mat order, a repeated key too.
    void addModelSizeMat(const QString &key, const Attributes &attributes);
    void addModelSizeMatImage(const QString &key, const Attributes &attributes);
    void addModelSizeDefaultMats(const QString &key, const Attributes &attributes);
    void addModelCover(const QString &key, const Attributes &attributes);
    void addModelCoverTitle(const QString &key, const Attributes &attributes);
    void addModelCoverMaterial(const QString &key, const Attributes &attributes);
    void addModelCoverColors(const QString &key, const Attributes &attributes);
    void addModelCoverTextColor(const QString &key, const Attributes &attributes);
    void addModelCoverSpineTitle(const QString &key, const Attributes &attributes);
    void addModelInsertColors(const QString &key, const Attributes &attributes);
    void addModelLinerColor(const QString &key, const Attributes &attributes);
    // The outline of a custom opening, kept beside the opening's record under the opening's key.
    void addModelSizeMatImageOutline(const QString &key, const QPainterPath &outline);

    // A new empty outline (non-zero winding) under the key; it becomes the current shape.
    void addShape(const QString &key);
    // Appends the segment of the record's Type ("move", "line", "quad", "curve", case ignored)
    // to the current shape; any other type, or no current shape, changes nothing. A needed
    // coordinate that is missing or no number fails and changes nothing.
    IoStatus addSegment(const QString &key, const Attributes &attributes);

    // Empties everything but the default mats; the current shape stays.
    void resetAllMats();
    void resetCompanyAttributes();

    Table getAllModels(const QString &prefix) const;
    Table getAllModelSizes(const QString &prefix) const;
    Table getAllModelSizeDescriptions(const QString &prefix) const;
    Table getAllModelSizeMats(const QString &prefix) const;
    // With no number, the mats of the prefix; otherwise only those whose NumImages is that text.
    Table getAllModelSizeMatsPerNumImages(const QString &prefix, const QString &numImages) const;
    // The openings of one mat, sorted by key text; none for an empty mat key.
    Table getAllModelSizeMatImages(const QString &matKey) const;
    Table getAllModelCovers(const QString &prefix) const;
    Table getAllModelCoverTitles(const QString &prefix) const;
    Table getAllModelCoverMaterials(const QString &prefix) const;
    Table getAllModelCoverColors(const QString &prefix) const;
    Table getAllModelCoverTextColors(const QString &prefix) const;
    Table getAllModelInsertColors(const QString &prefix) const;
    Table getAllModelLinerColor(const QString &prefix) const;

    // Each company's CompanyName in key order; empty for a company without one.
    QStringList getAllCompanyNames() const;
    const Table &getAllCompanyAttributes() const { return m_companyAttributes; }
    // Null when the company or the attribute is unknown.
    QString getCompanyAttribute(const QString &key, const QString &name) const;
    QString getCompanyFilePath(const QString &key) const;
    // The attribute of the first entry (key order) of the prefix; null when it or the attribute
    // is missing.
    QString getModelAttribute(const QString &prefix, const QString &name) const;
    QString getModelSizeAttribute(const QString &prefix, const QString &name) const;
    QString getModelSizeDescriptionAttribute(const QString &prefix, const QString &name) const;
    // The attribute of the mat under that very key, else of the first mat (key order) whose key
    // ends with the text.
    QString getModelSizeMatAttribute(const QString &keyEnd, const QString &name) const;
    // Position to mat id from the size's default-mats record (the key of the size followed by
    // "_"), each value "position=mat id"; a value of another form is skipped and logged. None for
    // a null size key; empty when the size has no record.
    std::optional<QMap<int, QString>> getModelSizeDefaultMats(const QString &sizeKey) const;
    // The outline of the first shape of the prefix (case ignored); none for an empty prefix.
    std::optional<QPainterPath> getShape(const QString &prefix) const;
    std::optional<QPainterPath> getModelSizeMatImageOutline(const QString &openingKey) const;
    // True once the size's own entries have been read: its size record or an insert colour of it.
    bool loadedModelSize(const QString &sizeKey) const;
    // x1, y1, x2, y2 ... of the record for count points; none when one is missing or no number.
    // The entry an album record names: the one under that key, else (a record written by hand) the
    // one whose ID is the text. None for a null text.
    static std::optional<Attributes> findEntry(const Table &table, const QString &keyOrId);
    static std::optional<QList<float>> getXYPoints(int count, const Attributes &attributes);

    // The order lists themselves: reading a file adds to them, so a caller that reads while it walks
    // one walks a copy.
    const QStringList &getSizeDescriptionOrder() const { return m_sizeDescriptionOrder; }
    const QStringList &getMatOrder() const { return m_matOrder; }

private:
    Table m_companyAttributes;
    QHash<QString, QString> m_companyFiles;
    Table m_models;
    Table m_sizes;
    Table m_sizeDescriptions;
    Table m_mats;
    Table m_matImages;
    QHash<QString, QPainterPath> m_matImageOutlines;
    Table m_defaultMats;
    Table m_covers;
    Table m_coverTitles;
    Table m_coverMaterials;
    Table m_coverColors;
    Table m_coverTextColors;
    Table m_coverSpineTitles;
    Table m_insertColors;
    Table m_linerColors;
    QMap<QString, QPainterPath> m_shapes;
    QString m_currentShape; // null before the first shape
    QStringList m_sizeDescriptionOrder;
    QStringList m_matOrder;
};

} // namespace orvella
