/*
 * Holds an album catalogue in memory: one table of attributes per kind of record, under keys whose
 * parts are joined by underscores. The add methods fill the tables, and many getters then select
 * entries by a key prefix that has to end at a part boundary. Outlines depend on the order of
 * calls: addShape opens one and makes it current, and the addSegment calls that follow extend it.
 * getInstance gives out one shared object, so what one caller loads or resets is seen by the
 * others.
 */
#include "album/AlbumCompany.h"

#include "base/Console.h"
#include "base/NumberText.h"

namespace orvella {

namespace {

// The key belongs to the entity of the prefix: it is the prefix, or continues it after a "_".
bool albumKeyInPrefix(const QString &key, const QString &prefix, Qt::CaseSensitivity cs)
{
    if (!key.startsWith(prefix, cs))
        return false;
    // With the prefix A_1 the keys A_1 and A_1_2 match, but A_10 does not. The sizes are compared
    // first because a key equal to the prefix has no character at that position.
    return key.size() == prefix.size() || prefix.endsWith(QLatin1Char('_'))
           || key.at(prefix.size()) == QLatin1Char('_');
}

AlbumCompany::Table
albumPrefixQuery(const AlbumCompany::Table &table, const QString &prefix, Qt::CaseSensitivity cs)
{
    // An empty prefix selects everything. It needs this branch, as albumKeyInPrefix would accept
    // for it only an empty key or one that begins with an underscore.
    if (prefix.isEmpty())
        return table;
    AlbumCompany::Table result;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (albumKeyInPrefix(it.key(), prefix, cs))
            result.insert(it.key(), it.value());
    }
    return result;
}

// The first match in the table's order decides: if it lacks the attribute, the result is null and
// later matches are not tried. Unlike in albumPrefixQuery, an empty prefix does not stand for the
// whole table.
QString albumFirstAttribute(const AlbumCompany::Table &table,
                            const QString &prefix,
                            const QString &name,
                            Qt::CaseSensitivity cs)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (albumKeyInPrefix(it.key(), prefix, cs))
            return it.value().value(name);
    }
    return QString();
}

} // namespace

AlbumCompany &AlbumCompany::getInstance()
{
    static AlbumCompany catalogue;
    return catalogue;
}

// A repeated key replaces the earlier path; the other add methods that do nothing but insert
// behave alike.
void AlbumCompany::addCompany(const QString &key, const QString &filePath)
{
    m_companyFiles.insert(key, filePath);
}

void AlbumCompany::addCompanyAttribute(const QString &key, const Attributes &attributes)
{
    m_companyAttributes.insert(key, attributes);
}

void AlbumCompany::addModel(const QString &key, const Attributes &attributes)
{
    m_models.insert(key, attributes);
}

void AlbumCompany::addModelSize(const QString &key, const Attributes &attributes)
{
    m_sizes.insert(key, attributes);
}

void AlbumCompany::addModelSizeDescription(const QString &key, const Attributes &attributes)
{
    // The first description of a size stays. A repeat is dropped before it reaches the order list,
    // which therefore holds each key once.
    if (m_sizeDescriptions.contains(key))
        return;
    m_sizeDescriptions.insert(key, attributes);
    m_sizeDescriptionOrder.append(key);
}

void AlbumCompany::addModelSizeMat(const QString &key, const Attributes &attributes)
{
    m_mats.insert(key, attributes);
    m_matOrder.append(key);
}

void AlbumCompany::addModelSizeMatImage(const QString &key, const Attributes &attributes)
{
    m_matImages.insert(key, attributes);
}

// getModelSizeDefaultMats looks the record up under the size key followed by an underscore, so the
// key given here must end in one.
void AlbumCompany::addModelSizeDefaultMats(const QString &key, const Attributes &attributes)
{
    m_defaultMats.insert(key, attributes);
}

void AlbumCompany::addModelCover(const QString &key, const Attributes &attributes)
{
    m_covers.insert(key, attributes);
}

void AlbumCompany::addModelCoverTitle(const QString &key, const Attributes &attributes)
{
    m_coverTitles.insert(key, attributes);
}

void AlbumCompany::addModelCoverMaterial(const QString &key, const Attributes &attributes)
{
    m_coverMaterials.insert(key, attributes);
}

void AlbumCompany::addModelCoverColors(const QString &key, const Attributes &attributes)
{
    m_coverColors.insert(key, attributes);
}

void AlbumCompany::addModelCoverTextColor(const QString &key, const Attributes &attributes)
{
    m_coverTextColors.insert(key, attributes);
}

void AlbumCompany::addModelCoverSpineTitle(const QString &key, const Attributes &attributes)
{
    m_coverSpineTitles.insert(key, attributes);
}

void AlbumCompany::addModelInsertColors(const QString &key, const Attributes &attributes)
{
    m_insertColors.insert(key, attributes);
}

void AlbumCompany::addModelLinerColor(const QString &key, const Attributes &attributes)
{
    m_linerColors.insert(key, attributes);
}

void AlbumCompany::addModelSizeMatImageOutline(const QString &key, const QPainterPath &outline)
{
    m_matImageOutlines.insert(key, outline);
}

// Starts an empty outline, replacing one of the same key, and directs the following addSegment
// calls to it. Under the winding rule, overlapping parts drawn in the same direction stay filled,
// where Qt's default odd-even rule would leave a hole.
void AlbumCompany::addShape(const QString &key)
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    m_shapes.insert(key, outline);
    m_currentShape = key;
}

IoStatus AlbumCompany::addSegment(const QString &, const Attributes &attributes)
{
    const auto shape = m_shapes.find(m_currentShape);
    // Segments that arrive before the first addShape, or after resetAllMats and before the next
    // addShape, are ignored and count as success.
    if (m_currentShape.isNull() || shape == m_shapes.end())
        return IoStatus::success();
    const QString type = attributes.value(QStringLiteral("Type")).toLower();
    // The number of points the type needs, each an x and a y. A type other than these four is
    // skipped without an error.
    const int count = type == QLatin1String("move") || type == QLatin1String("line") ? 1
                      : type == QLatin1String("quad")                                ? 2
                      : type == QLatin1String("curve")                               ? 3
                                                                                     : 0;
    if (count == 0)
        return IoStatus::success();
    // The coordinates are read before the outline is touched, so a failure leaves it as it was.
    const std::optional<QList<float>> p = getXYPoints(count, attributes);
    if (!p)
        return IoStatus::failure(QStringLiteral("a ") + type
                                 + QStringLiteral(" segment without its coordinates"));
    const QList<float> &v = *p;
    // Each segment starts where the previous one ended. The last pair is its end point and earlier
    // pairs are control points: a quad with x1=5, y1=0, x2=10, y2=10 bends towards (5,0) and ends
    // at (10,10).
    if (type == QLatin1String("move"))
        shape->moveTo(v[0], v[1]);
    else if (type == QLatin1String("line"))
        shape->lineTo(v[0], v[1]);
    else if (type == QLatin1String("quad"))
        shape->quadTo(v[0], v[1], v[2], v[3]);
    else
        shape->cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
    return IoStatus::success();
}

void AlbumCompany::resetAllMats()
{
    for (Table *table : {&m_companyAttributes,
                         &m_models,
                         &m_sizes,
                         &m_sizeDescriptions,
                         &m_mats,
                         &m_matImages,
                         &m_covers,
                         &m_coverTitles,
                         &m_coverMaterials,
                         &m_coverColors,
                         &m_coverTextColors,
                         &m_coverSpineTitles,
                         &m_insertColors,
                         &m_linerColors})
        table->clear();
    m_companyFiles.clear();
    m_matImageOutlines.clear();
    m_shapes.clear();
    // The order lists hold keys of the tables cleared above, so they have to be emptied with them.
    m_sizeDescriptionOrder.clear();
    m_matOrder.clear();
}

void AlbumCompany::resetCompanyAttributes()
{
    m_companyAttributes = Table();
}

AlbumCompany::Table AlbumCompany::getAllModels(const QString &prefix) const
{
    // Models are matched without regard to case, sizes and size descriptions with it: the prefix
    // ab finds a model AB_1 but no size AB_1.
    return albumPrefixQuery(m_models, prefix, Qt::CaseInsensitive);
}

AlbumCompany::Table AlbumCompany::getAllModelSizes(const QString &prefix) const
{
    return albumPrefixQuery(m_sizes, prefix, Qt::CaseSensitive);
}

AlbumCompany::Table AlbumCompany::getAllModelSizeDescriptions(const QString &prefix) const
{
    return albumPrefixQuery(m_sizeDescriptions, prefix, Qt::CaseSensitive);
}

AlbumCompany::Table AlbumCompany::getAllModelSizeMats(const QString &prefix) const
{
    return albumPrefixQuery(m_mats, prefix, Qt::CaseInsensitive);
}

AlbumCompany::Table AlbumCompany::getAllModelSizeMatsPerNumImages(const QString &prefix,
                                                                  const QString &numImages) const
{
    Table mats = getAllModelSizeMats(prefix);
    // Null means no filter. Otherwise the count is compared as text, so 04 does not select a mat
    // with 4. The removal works on the local table and leaves the catalogue alone.
    if (numImages.isNull())
        return mats;
    mats.removeIf([&numImages](const Table::iterator &it) {
        return it.value().value(QStringLiteral("NumImages")) != numImages;
    });
    return mats;
}

AlbumCompany::Table AlbumCompany::getAllModelSizeMatImages(const QString &matKey) const
{
    // The underscore added below leaves out the mat's own key and keys such as M12_1 for the mat
    // M1. With an empty mat key it would be the whole prefix, hence the early return.
    if (matKey.isEmpty())
        return Table();
    return albumPrefixQuery(m_matImages, matKey + QLatin1Char('_'), Qt::CaseSensitive);
}

AlbumCompany::Table AlbumCompany::getAllModelCovers(const QString &prefix) const
{
    return albumPrefixQuery(m_covers, prefix, Qt::CaseInsensitive);
}

AlbumCompany::Table AlbumCompany::getAllModelCoverTitles(const QString &prefix) const
{
    return albumPrefixQuery(m_coverTitles, prefix, Qt::CaseInsensitive);
}

AlbumCompany::Table AlbumCompany::getAllModelCoverMaterials(const QString &prefix) const
{
    return albumPrefixQuery(m_coverMaterials, prefix, Qt::CaseInsensitive);
}

AlbumCompany::Table AlbumCompany::getAllModelCoverColors(const QString &prefix) const
{
    return albumPrefixQuery(m_coverColors, prefix, Qt::CaseInsensitive);
}

AlbumCompany::Table AlbumCompany::getAllModelCoverTextColors(const QString &prefix) const
{
    return albumPrefixQuery(m_coverTextColors, prefix, Qt::CaseInsensitive);
}

AlbumCompany::Table AlbumCompany::getAllModelInsertColors(const QString &prefix) const
{
    return albumPrefixQuery(m_insertColors, prefix, Qt::CaseInsensitive);
}

AlbumCompany::Table AlbumCompany::getAllModelLinerColor(const QString &prefix) const
{
    return albumPrefixQuery(m_linerColors, prefix, Qt::CaseInsensitive);
}

QStringList AlbumCompany::getAllCompanyNames() const
{
    QStringList names;
    // A record without a CompanyName still adds an empty entry, so the list is as long as the
    // table.
    for (const Attributes &attributes : m_companyAttributes)
        names.append(attributes.value(QStringLiteral("CompanyName"), QStringLiteral("")));
    return names;
}

QString AlbumCompany::getCompanyAttribute(const QString &key, const QString &name) const
{
    return m_companyAttributes.value(key).value(name);
}

QString AlbumCompany::getCompanyFilePath(const QString &key) const
{
    return m_companyFiles.value(key);
}

QString AlbumCompany::getModelAttribute(const QString &prefix, const QString &name) const
{
    return albumFirstAttribute(m_models, prefix, name, Qt::CaseInsensitive);
}

QString AlbumCompany::getModelSizeAttribute(const QString &prefix, const QString &name) const
{
    return albumFirstAttribute(m_sizes, prefix, name, Qt::CaseSensitive);
}

QString AlbumCompany::getModelSizeDescriptionAttribute(const QString &prefix, const QString &name) const
{
    return albumFirstAttribute(m_sizeDescriptions, prefix, name, Qt::CaseSensitive);
}

QString AlbumCompany::getModelSizeMatAttribute(const QString &keyEnd, const QString &name) const
{
    if (keyEnd.isNull() || name.isNull())
        return QString();
    // Callers nearly always hold a whole catalogue key: the key index answers them without a walk,
    // which filling a browser of a thousand mats would otherwise repeat per mat.
    const auto keyed = m_mats.constFind(keyEnd);
    if (keyed != m_mats.cend())
        return keyed.value().value(name);
    // The end is compared without regard to part boundaries: M5 also fits a key that ends in XM5.
    // The first fit decides, even if it lacks the attribute.
    for (auto it = m_mats.cbegin(); it != m_mats.cend(); ++it) {
        if (it.key().endsWith(keyEnd))
            return it.value().value(name);
    }
    return QString();
}

std::optional<AlbumCompany::Attributes> AlbumCompany::findEntry(const Table &table, const QString &keyOrId)
{
    // Without this check a null would equal the missing ID of an entry that has none.
    if (keyOrId.isNull())
        return std::nullopt;
    // A key takes precedence over an ID: a text that is one entry's key and another's ID gives the
    // former.
    const auto keyed = table.constFind(keyOrId);
    if (keyed != table.cend())
        return *keyed;
    for (const Attributes &entry : table)
        if (entry.value(QStringLiteral("ID")) == keyOrId)
            return entry;
    return std::nullopt;
}

// Only a null key gives no result; a size without a record gives an empty map.
std::optional<QMap<int, QString>> AlbumCompany::getModelSizeDefaultMats(const QString &sizeKey) const
{
    if (sizeKey.isNull())
        return std::nullopt;
    QMap<int, QString> positions;
    const Attributes record = m_defaultMats.value(sizeKey + QLatin1Char('_'));
    for (const QString &value : record) {
        // The value 2=M5 puts the mat M5 at position 2. Empty parts are dropped, so 2= has one
        // part left and is logged and skipped, while 2=A=B yields A.
        const QStringList parts = value.split(QLatin1Char('='), Qt::SkipEmptyParts);
        const std::optional<int> position
            = parts.isEmpty() ? std::nullopt
                              : NumberText::toInt(parts.at(0), NumberText::Whole::BlanksAround);
        if (!position || parts.size() < 2) {
            Console::log(QStringLiteral(" SKIPPED DEFAULT MAT ") + sizeKey + QStringLiteral(": ") + value);
            continue;
        }
        positions.insert(*position, parts.at(1));
    }
    return positions;
}

std::optional<QPainterPath> AlbumCompany::getShape(const QString &prefix) const
{
    if (prefix.isEmpty())
        return std::nullopt;
    // The first match in the table's order is taken. A shape that received no segments comes back
    // as an empty outline, not as a missing one.
    for (auto it = m_shapes.cbegin(); it != m_shapes.cend(); ++it) {
        if (albumKeyInPrefix(it.key(), prefix, Qt::CaseInsensitive))
            return it.value();
    }
    return std::nullopt;
}

std::optional<QPainterPath> AlbumCompany::getModelSizeMatImageOutline(const QString &openingKey) const
{
    const auto it = m_matImageOutlines.constFind(openingKey);
    if (it == m_matImageOutlines.cend())
        return std::nullopt;
    return it.value();
}

bool AlbumCompany::loadedModelSize(const QString &sizeKey) const
{
    // An empty key has to be ruled out first: as a prefix it would select all insert colours, and
    // one such entry would make it count as loaded.
    if (sizeKey.isEmpty())
        return false;
    // Insert colours alone are enough. The size record needs the exact key, whereas the colours
    // are found by prefix and without regard to case.
    return m_sizes.contains(sizeKey) || !getAllModelInsertColors(sizeKey).isEmpty();
}

// For a count of 2 the list is x1, y1, x2, y2, the order in which addSegment indexes it. One
// coordinate that cannot be read discards them all.
std::optional<QList<float>> AlbumCompany::getXYPoints(int count, const Attributes &attributes)
{
    QList<float> points;
    for (int i = 1; i <= count; ++i) {
        for (const QLatin1Char axis : {QLatin1Char('x'), QLatin1Char('y')}) {
            const std::optional<float> value
                = NumberText::toFloat(attributes.value(axis + QString::number(i)));
            if (!value)
                return std::nullopt;
            points.append(*value);
        }
    }
    return points;
}

} // namespace orvella
