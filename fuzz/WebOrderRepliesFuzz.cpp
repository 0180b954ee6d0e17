#include "FuzzProcess.h"
#include "FuzzProject.h"

#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "storefront/WebOrder.h"

#include <QDirIterator>
#include <QUrl>

#include <cstddef>
#include <cstdint>

using namespace orvella;

namespace {

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

// What the web-order import reads from the storefront's replies, each from the one input: the
// order-id text (its first line), the lines as size lines of an ordered image, as album lines and
// as billing lines. Every reading ends in an order-import failure or a checked result, and nothing
// is written to the project while the replies are read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    ImageProject &project = fuzz::FuzzProject::project();
    const QStringList before = filesBelow(project.getProjectDir());

    // The ids arrive percent-encoded when the web engine sent the link's address so: they are
    // decoded once, then split.
    const QString idText = lines.first().contains(QLatin1Char('%'))
                               ? QUrl::fromPercentEncoding(lines.first().toUtf8())
                               : lines.first();
    const QStringList ids = WebOrder::getOrderIDs(lines.first());
    if (idText.contains(QLatin1String("|*|"))) {
        for (const QString &id : ids) {
            if (id.isEmpty() || id.contains(QLatin1String("|*|")))
                fuzz::FuzzProcess::fail(QStringLiteral("an order id that is empty or holds the separator"));
        }
    } else if (ids != QStringList{idText}) {
        fuzz::FuzzProcess::fail(QStringLiteral("a single order id that is not the text itself"));
    }

    WebOrder order(QStringLiteral("Fuzz"), QStringLiteral("e1"), project);
    WebOrder::OrderImage image(project.getImageData(QStringLiteral("id-a")), QStringLiteral("12"));
    if (const std::optional<WebOrder::Failure> failure = order.setImagesOrders(image, lines)) {
        const auto *incomplete = std::get_if<WebAlbumExceptions::OrderIncomplete>(&*failure);
        if (!incomplete || incomplete->getMessage() != QLatin1String(WebOrder::PROBLEM_GENERATING_ORDER))
            fuzz::FuzzProcess::fail(QStringLiteral("a size line failing with another text"));
    } else {
        if (image.getOrderSizes().size() != static_cast<std::size_t>(lines.size()))
            fuzz::FuzzProcess::fail(QStringLiteral("a print table of another length than its lines"));
        for (const WebOrder::OrderImage::Print &print : image.getOrderSizes()) {
            if (print.quantity < 1)
                fuzz::FuzzProcess::fail(QStringLiteral("a print of no quantity"));
        }
    }

    for (const QString &line : lines) {
        const WebOrder::AlbumLine album = WebOrder::readAlbumLine(line);
        if (album.place && (*album.place < 0 || *album.place >= WebOrder::MAX_ALBUM_POSITION))
            fuzz::FuzzProcess::fail(QStringLiteral("an album place outside the album"));
        if (WebOrder::getBillingShippingValue(line).isNull() == line.contains(QLatin1Char('=')))
            fuzz::FuzzProcess::fail(QStringLiteral("a billing value read without its \"=\""));
    }

    if (filesBelow(project.getProjectDir()) != before)
        fuzz::FuzzProcess::fail(QStringLiteral("a file written while the replies were read"));
    fuzz::FuzzProcess::settle();
    return 0;
}
