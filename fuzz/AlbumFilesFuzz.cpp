#include "FuzzProcess.h"

#include "album/AlbumFiling.h"
#include "album/AlbumPageFile.h"
#include "base/NumberText.h"

#include <QDir>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

using namespace orvella;

namespace {

const QString folder = QStringLiteral("AlbumFiles");
// Beside every input lies a file holding only this text. No reader may bring it back unless the
// input itself holds it: each reads the one file it is given and resolves nothing outside it.
const QString neighbourText = QStringLiteral("neighbour-5d1c9e-text");

QString fuzzPath(const QString &name)
{
    return fuzz::FuzzProcess::pathInHome(folder + QLatin1Char('/') + name);
}

void checkOwnText(const QString &text, const QString &reader)
{
    if (text.contains(neighbourText))
        fuzz::FuzzProcess::fail(reader + QStringLiteral(" returned text from a file beside the one it read"));
}

template<typename Table> void checkOwnTable(const Table &table, const QString &reader)
{
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        if constexpr (std::is_same_v<typename Table::key_type, QString>)
            checkOwnText(entry.key(), reader);
        if constexpr (std::is_same_v<typename Table::mapped_type, QString>)
            checkOwnText(entry.value(), reader);
        else if constexpr (!std::is_arithmetic_v<typename Table::mapped_type>)
            checkOwnTable(entry.value(), reader);
    }
}

// The page as the album reads it back into a side: the known elements of the table, written again
// whole, must give exactly the table that describes them.
void checkPageRoundTrip(const QMap<QString, QString> &table)
{
    AlbumPageFile::Content content;
    content.matId = table.value(QStringLiteral("MatID"));
    content.layoutId = table.value(QStringLiteral("LayoutID"));
    if (table.contains(QStringLiteral("OppositePageID")))
        content.oppositePageId = table.value(QStringLiteral("OppositePageID"));
    // Every image brings at least its own key, so the table's size bounds a count the input names.
    const qsizetype count = std::min<qsizetype>(
        NumberText::toInt(table.value(QStringLiteral("NumberOfImages")), NumberText::Whole::DigitsOnly)
            .value_or(0),
        table.size());
    QMap<QString, QString> expected{{QStringLiteral("AlbumPage"), QString()},
                                    {QStringLiteral("MatID"), content.matId},
                                    {QStringLiteral("LayoutID"), content.layoutId}};
    if (!content.oppositePageId.isNull())
        expected.insert(QStringLiteral("OppositePageID"), content.oppositePageId);
    for (qsizetype i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        AlbumPageFile::Image image;
        image.imageId = table.value(QStringLiteral("MatImageName") + n);
        image.locationId = table.value(QStringLiteral("LocationID") + n);
        image.cropSetId
            = NumberText::toLong(table.value(QStringLiteral("CropSetID") + n), NumberText::Whole::DigitsOnly)
                  .value_or(0);
        content.images.append(image);
        expected.insert(QStringLiteral("MatImage") + n, QString());
        expected.insert(QStringLiteral("MatImageName") + n, image.imageId);
        expected.insert(QStringLiteral("LocationID") + n, image.locationId);
        expected.insert(QStringLiteral("CropSetID") + n, QString::number(image.cropSetId));
        for (const char *edge : {"ImageX", "ImageY", "ImageW", "ImageH"})
            expected.insert(QLatin1String(edge) + n, QStringLiteral("0.0"));
    }
    if (count > 0)
        expected.insert(QStringLiteral("NumberOfImages"), QString::number(count));

    const QString rewritten = fuzzPath(QStringLiteral("rewritten.ap"));
    if (!AlbumPageFile::writeAlbumPage(rewritten, content))
        fuzz::FuzzProcess::fail(QStringLiteral("could not write the page file again"));
    if (AlbumPageFile::openAlbumPage(rewritten) != expected)
        fuzz::FuzzProcess::fail(QStringLiteral("a page file written again reads back otherwise"));
}

// What a reader of a side file returned, saved by its writer, must read back as it was.
template<typename Table, typename Save, typename Open>
void checkSideFileRoundTrip(const Table &table, const QString &name, Save save, Open open)
{
    const QString rewritten = fuzzPath(QStringLiteral("rewritten-") + name);
    save(table, rewritten);
    if (open(rewritten) != table)
        fuzz::FuzzProcess::fail(QStringLiteral("the ") + name
                                + QStringLiteral(" written again reads back otherwise"));
}

// A line file's value that ends in a carriage return of its own loses it to the line end when
// saved. Only a broken file gives such a value (the bytes before a stray "\r=" or "\r\r\n"), so
// those tables skip the round trip.
template<typename Values> bool linesRoundTrip(const Values &values)
{
    return std::none_of(values.cbegin(), values.cend(), [](const QString &value) {
        return value.endsWith(QLatin1Char('\r'));
    });
}

// Writes the input where a reader looks for it, a file the program names itself.
void writeInputAt(const QString &path, const QByteArray &bytes)
{
    if (path.isNull())
        fuzz::FuzzProcess::fail(QStringLiteral("no file named for the input"));
    (void)fuzz::FuzzProcess::writeInput(QDir(fuzz::FuzzProcess::home()).relativeFilePath(path), bytes);
}

} // namespace

// One input written in turn as each of an album's page and side files and read back by that
// file's reader.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    fuzz::FuzzProcess::removeInHome(folder);
    (void)fuzz::FuzzProcess::writeInput(folder + QStringLiteral("/neighbour.xml"), neighbourText.toUtf8());
    const bool mayHoldNeighbourText = bytes.contains(neighbourText.toUtf8());

    const QString page = fuzz::FuzzProcess::writeInput(folder + QStringLiteral("/1.ap"), bytes);
    const QMap<QString, QString> table = AlbumPageFile::openAlbumPage(page);
    if (!mayHoldNeighbourText)
        checkOwnTable(table, QStringLiteral("the page file reader"));
    checkPageRoundTrip(table);

    const QString unordered
        = fuzz::FuzzProcess::writeInput(folder + QStringLiteral("/UnorderedImages"), bytes);
    const AlbumFiling::UnorderedImages images = AlbumFiling::openUnorderedImages(unordered);
    if (!mayHoldNeighbourText)
        checkOwnTable(images, QStringLiteral("the unordered images reader"));
    checkSideFileRoundTrip(images,
                           QStringLiteral("UnorderedImages"),
                           AlbumFiling::saveUnorderedImages,
                           AlbumFiling::openUnorderedImages);

    const QString uncorrelated
        = fuzz::FuzzProcess::writeInput(folder + QStringLiteral("/UncorrelatedOrders.uo"), bytes);
    const AlbumFiling::UncorrelatedOrders orders = AlbumFiling::openUncorrelatedOrders(uncorrelated);
    if (!mayHoldNeighbourText)
        checkOwnTable(orders, QStringLiteral("the uncorrelated orders reader"));
    checkSideFileRoundTrip(orders,
                           QStringLiteral("UncorrelatedOrders.uo"),
                           AlbumFiling::saveUnCorrelatedOrders,
                           AlbumFiling::openUncorrelatedOrders);

    const QString correlations
        = fuzz::FuzzProcess::writeInput(folder + QStringLiteral("/SizeCorrelations"), bytes);
    const AlbumFiling::SizeCorrelations sizes = AlbumFiling::openSizeCorrelations(correlations);
    if (!mayHoldNeighbourText)
        checkOwnTable(sizes, QStringLiteral("the size correlations reader"));
    if (linesRoundTrip(sizes))
        checkSideFileRoundTrip(sizes,
                               QStringLiteral("SizeCorrelations"),
                               AlbumFiling::saveSizeCorrelations,
                               AlbumFiling::openSizeCorrelations);

    // The mats files live in the data home, where choosing an album size looks for them.
    const QString defaults
        = AlbumFiling::getDefaultMatsFile(QStringLiteral("FuzzCompany"), QStringLiteral("8x8"));
    writeInputAt(defaults, bytes);
    const std::optional<AlbumFiling::DefaultMats> mats = AlbumFiling::openDefaultMats(defaults);
    if (!mats)
        fuzz::FuzzProcess::fail(QStringLiteral("the default mats file written was not read"));
    for (const QString &mat : *mats) {
        if (!mayHoldNeighbourText)
            checkOwnText(mat, QStringLiteral("the default mats reader"));
    }
    if (linesRoundTrip(*mats))
        checkSideFileRoundTrip(
            *mats, QStringLiteral("8x8.dm"), AlbumFiling::saveDefaultMats, AlbumFiling::openDefaultMats);

    const QString favourites
        = AlbumFiling::getMatFavoritesFile(QStringLiteral("FuzzCompany"), QStringLiteral("8x8"));
    writeInputAt(favourites, bytes);
    const std::optional<QStringList> favourite = AlbumFiling::openMatFavorites(favourites);
    if (!favourite)
        fuzz::FuzzProcess::fail(QStringLiteral("the favourite mats file written was not read"));
    for (const QString &mat : *favourite) {
        if (!mayHoldNeighbourText)
            checkOwnText(mat, QStringLiteral("the favourite mats reader"));
    }
    if (linesRoundTrip(*favourite))
        checkSideFileRoundTrip(*favourite,
                               QStringLiteral("8x8.favs"),
                               AlbumFiling::saveMatFavorites,
                               AlbumFiling::openMatFavorites);

    fuzz::FuzzProcess::settle();
    return 0;
}
