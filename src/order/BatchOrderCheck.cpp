/*
 * Decides which single message, if any, stops a batch order or asks for a confirmation. check() is
 * a chain of early returns in which the first match gives the result, so the order of its tests
 * decides what the person sees. The helpers before it test the quantity against a size's order
 * multiple and build the message texts. Nothing is kept between calls.
 */
#include "order/BatchOrderCheck.h"

#include "image/ImageSize.h"

#include <algorithm>

namespace orvella {

namespace {

// A catalogue's multiple of 0 or below stands for none, as 1 does.
int batchMultiple(const ImageSize &size)
{
    // Raising the multiple to at least 1 also keeps the remainder in batchFits() from dividing by
    // zero.
    return std::max(1, size.getOrderMultiple());
}

bool batchFits(int quantity, const ImageSize *size)
{
    // With a multiple of 4, a quantity of 8 fits and 6 does not. 0 fits every multiple, so a
    // removal is not stopped here.
    return !size || quantity % batchMultiple(*size) == 0;
}

QString oneSizeNote(const ImageSize &size)
{
    // The description is escaped because the message is HTML: an ampersand or angle bracket in it
    // would otherwise be read as markup.
    return QStringLiteral("PLEASE NOTE: The print size : <p><p>") + size.getDescription().toHtmlEscaped()
           + QStringLiteral("</font><p><p>Requires that you order in quantities of ")
           + QString::number(batchMultiple(size)) + QStringLiteral(".<p>");
}

QString bothSizesNote(const ImageSize &rectangular, const ImageSize &square)
{
    return QStringLiteral(
               "PLEASE NOTE: Both print sizes you selected requre that <p>you order in quantities "
               "other than what you specified. Please <p>order in the following quantities : <p><p>")
           + rectangular.getDescription().toHtmlEscaped() + QStringLiteral("<font size=3> quantities of ")
           + QString::number(batchMultiple(rectangular)) + QStringLiteral("<p><p>") + square.getDescription().toHtmlEscaped()
           + QStringLiteral("<font size=3> quantities of ") + QString::number(batchMultiple(square))
           + QStringLiteral("<p><p>");
}

// Adds the opening html tag and the closing request around the note, so the notes carry neither.
BatchOrderCheck::Result changeQuantity(const QString &note)
{
    return {BatchOrderCheck::Step::ChangeQuantity,
            QStringLiteral("Change Quantity"),
            QStringLiteral("<html>") + note + QStringLiteral("Please change your quantity and try again.")};
}

QString noSizeQuestion(const char *kind)
{
    // One arg() call fills both places, as it replaces every occurrence of the marker.
    return QStringLiteral("<html><strong><p align=center>You have not selected a size for %1 images.</strong>"
                          "<p align=center>If you choose to continue,<p align=center>please confirm that you "
                          "have no %1 images in this order!</html>")
        .arg(QLatin1String(kind));
}

} // namespace

BatchOrderCheck::Result BatchOrderCheck::check(const Inputs &inputs)
{
    if (!inputs.hasImages) {
        return {Step::NoImages,
                QStringLiteral("No images"),
                QStringLiteral(
                    "<html>There are no images in the group you selected. Please <p>add images to this "
                    "group, or select a different group <p>to place an order for.")};
    }
    const int q = std::max(0, inputs.quantity);
    // A quantity of 0 goes on only when there are batch lines for it to remove.
    if (q == 0 && !inputs.hasBatchLines) {
        return {Step::NoQuantity,
                QStringLiteral("No images"),
                QStringLiteral(
                    "<html>No quantity was specified. Please specify<p>a quantity to place an order.")};
    }
    const ImageSize *rectangular = inputs.rectangular;
    const ImageSize *square = inputs.square;
    if (!batchFits(q, rectangular) || !batchFits(q, square)) {
        if (rectangular && square) {
            // A multiple of 1 fits every quantity, so the other size must be the one that failed.
            // With multiples 1 and 4 and a quantity of 6, only the second size is named.
            if (batchMultiple(*rectangular) == 1)
                return changeQuantity(oneSizeNote(*square));
            if (batchMultiple(*square) == 1)
                return changeQuantity(oneSizeNote(*rectangular));
            return changeQuantity(bothSizesNote(*rectangular, *square));
        }
        // Exactly one size is chosen here: a missing size counts as fitting, so the failure needs
        // one that is present, and square is not null when rectangular is.
        return changeQuantity(oneSizeNote(rectangular ? *rectangular : *square));
    }
    // Asked only once the quantity fits, so nobody confirms a batch that would then be stopped for
    // its quantity.
    if (rectangular && !square)
        return {Step::ConfirmNoSquareSize, QStringLiteral("No Size Selected"), noSizeQuestion("square")};
    if (square && !rectangular)
        return {Step::ConfirmNoRectangularSize,
                QStringLiteral("No Size Selected"),
                noSizeQuestion("rectangular")};
    if (!rectangular && !square) {
        return {Step::NoSize,
                QStringLiteral("No Size Selected"),
                QStringLiteral("<html><strong><p align=center>You must select a size/product for rectangular "
                               "and/or square cropped images!</strong></html>")};
    }
    // A default Result is Step::Passed with no title or text.
    return {};
}

} // namespace orvella
