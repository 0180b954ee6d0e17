/*
 * Acts on the login page and the event page: it stores the login, sends the lab's price lists and
 * starts image uploads. Each action takes its orders from the hidden fields of the page read last
 * and does nothing when the fields it needs are missing. Uploads are handed to an
 * UploadStorefrontImages run together with the registry from activeUploads, which is what lets a
 * later request notice a run for the same event.
 */
#include "browser/OvHTMLEditorKit.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/PathContainment.h"
#include "base/UiUtils.h"
#include "base/settings/PhotographerAccount.h"
#include "browser/Browser.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/PriceList.h"
#include "storefront/ActiveUploads.h"
#include "storefront/UploadStorefrontImages.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/ui/WebAlbumManager.h"

namespace orvella {

namespace {

const QString kNoGroupsSelected = QStringLiteral("no_groups_selected");

// The field's value, or null when the page has no such field.
QString fieldValue(const QMap<QString, QString> &fields, const QString &name)
{
    const auto found = fields.constFind(name);
    // Null is reserved for a missing field: one that is present with a null value is turned into a
    // non-null string, so the callers' isNull tests mean "not on the page".
    return found == fields.constEnd() ? QString() : (found->isNull() ? QString("") : *found);
}

QString shownValue(const QString &value)
{
    return value.isNull() ? QStringLiteral("null") : value;
}

// The price-list sizes text: the list's standard print sizes in its order.
QString priceListSizesText(const PriceList &list)
{
    QStringList items;
    for (const std::shared_ptr<ImageSize> &size : list.getSizes()) {
        // Empty slots and sizes that are not standard print sizes are left out, so a list without
        // any standard size gives an empty text, which uploadPriceLists takes as nothing to send.
        if (!size || !size->isStandardPrintSize())
            continue;
        // A hidden size named N with price text P becomes "N|-|P|-|false". The items are then
        // joined with SEPARATOR_STAR, so the field and item separators must stay different.
        items.append(size->getZeroPrecisionName() + QLatin1String("|-|") + size->getPriceText()
                     + QLatin1String("|-|")
                     + (size->isVisible() ? QLatin1String("true") : QLatin1String("false")));
    }
    return items.join(QLatin1String(WebAlbumUtils::SEPARATOR_STAR));
}

QString accountIdOrEmpty()
{
    // Turns a null id into a non-null string, so the requests and runs built from it get a value
    // in either case.
    const QString id = PhotographerAccount::getPhotographerID();
    return id.isNull() ? QString("") : id;
}

} // namespace

const std::shared_ptr<ActiveUploads> &OvHTMLEditorKit::activeUploads()
{
    // Built on the first call and kept until the program ends. The language guarantees a single
    // construction even if several panels' threads arrive at once, so all runs share one registry.
    static const std::shared_ptr<ActiveUploads> uploads = std::make_shared<ActiveUploads>();
    return uploads;
}

void OvHTMLEditorKit::savePhotographerPw()
{
    const QMap<QString, QString> fields = getHiddenFields();
    const QString uid = fieldValue(fields, QStringLiteral("uid"));
    const QString pw = fieldValue(fields, QStringLiteral("pw"));
    const QString remember = fieldValue(fields, QStringLiteral("remember_login"));
    // Tests for missing fields, not empty ones: a page with all three fields is stored even if one
    // has no text.
    if (uid.isNull() || pw.isNull() || remember.isNull())
        return;
    // Case does not matter here: "TRUE" turns the choice on as "true" does, and any other text
    // turns it off.
    WebAlbumPreferences::setRememberLogin(remember.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    WebAlbumPreferences::setUserName(uid);
    WebAlbumPreferences::setUserPassword(pw);
    // One save after all three setters, so that the login and the choice are written together.
    WebAlbumPreferences::saveWebAlbumPreferences();
}

void OvHTMLEditorKit::uploadPriceLists()
{
    const QMap<QString, QString> fields = getHiddenFields();
    // Unlike remember_login this comparison is exact, so "TRUE" does not start the upload.
    if (fieldValue(fields, QStringLiteral("phov_import_pricelists")) != QLatin1String("true"))
        return;
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    if (lab) {
        for (const std::shared_ptr<PriceList> &list : PriceList::getPriceLists(lab)) {
            const QString sizes = priceListSizesText(*list);
            if (sizes.isEmpty())
                continue;
            const IoResult<bool> sent = WebAlbumUtils::uploadPriceList(
                list->getListID(), list->getListName(), lab->getLabID(), accountIdOrEmpty(), sizes);
            // One list's failure is logged and the loop goes on, so the remaining lists still get
            // their turn.
            if (!sent)
                Console::errorLog(QStringLiteral("Could not upload the price list ") + list->getListName()
                                  + QStringLiteral(": ") + sent.errorMessage());
        }
    }
    const QString name = QString::fromLatin1(AppState::PROGRAM_NAME);
    UiUtils::showMessageLater(
        &m_browser,
        QStringLiteral("<html>Your price lists from ") + name
            + QStringLiteral(" have been uploaded<br>online. Please note that online price "
                             "lists are now separate<br>from ")
            + name
            + QStringLiteral(" price lists, and that any changes to<br>one will not affect "
                             "the other."),
        QStringLiteral("Uploaded Price Lists"),
        UserDialogs::INFORMATION_MESSAGE);
}

// Checks come before any work: a running upload first, then the required fields, then the event
// id. Quality and sharpening are not required; a missing quality gets a default and sharpening is
// passed on as found.
void OvHTMLEditorKit::uploadSelectedImageGroups()
{
    const QMap<QString, QString> fields = getHiddenFields();
    const QString groups = fieldValue(fields, QStringLiteral("groupstoupload"));
    const QString cropping = fieldValue(fields, QStringLiteral("croppingselection"));
    const QString watermarking = fieldValue(fields, QStringLiteral("watermarkingselection"));
    const QString qualityField = fieldValue(fields, QStringLiteral("imagequalityselection"));
    // A missing or unfamiliar quality falls back to QUALITY_BETTER. The log line further down
    // prints the field as the page sent it, so the two can differ.
    const bool known = qualityField == QLatin1String(UploadStorefrontImages::QUALITY_GOOD)
                       || qualityField == QLatin1String(UploadStorefrontImages::QUALITY_BETTER)
                       || qualityField == QLatin1String(UploadStorefrontImages::QUALITY_BEST);
    const QString quality
        = known ? qualityField : QString::fromLatin1(UploadStorefrontImages::QUALITY_BETTER);
    Console::log(QStringLiteral("============== here: ")
                 + QLatin1String(UploadStorefrontImages::DO_NOT_SHARPEN));
    const QString sharpening = fieldValue(fields, QStringLiteral("sharpeningselection"));
    const QString eventId = fieldValue(fields, QStringLiteral("alb_id"));
    const std::shared_ptr<ActiveUploads> &active = activeUploads();
    // Asked before the fields are checked, so the photographer gets the message even when the page
    // is incomplete. The same registry object is passed to the new run below; a registry of its
    // own would leave this test blind to it.
    if (active->contains(eventId)) {
        UiUtils::showMessageLater(
            &m_browser,
            QStringLiteral("<html>There is an upload in progress for this album already. "
                           "<p>Please cancel that upload first before starting a new one."),
            QStringLiteral("Upload Already In Progress"),
            UserDialogs::WARNING_MESSAGE);
        return;
    }
    // no_groups_selected is a value of its own and passes this test; a page with no groups field
    // at all starts nothing.
    if (groups.isNull() || cropping.isNull() || watermarking.isNull())
        return;
    // The event id names a folder of the project and goes into every request.
    if (!PathContainment::isSafeName(eventId)) {
        Console::errorLog(
            QStringLiteral("The event page's album id is not a plain name: nothing is uploaded"));
        return;
    }
    WebAlbumManager &owner = m_browser.getWebAlbumManager();
    auto run = std::make_shared<UploadStorefrontImages>(AppState::getProject(),
                                                        groups,
                                                        eventId,
                                                        accountIdOrEmpty(),
                                                        owner.getMainPanel(),
                                                        active,
                                                        quality,
                                                        sharpening);
    // Set before either updateAlbum call, so that both paths run with the panel's clock.
    run->setWaitClock(m_clock);
    if (groups == kNoGroupsSelected) {
        // The first argument says that there are no groups to send, as the call at the end shows,
        // where it is getGroups().isEmpty(). Cropping and watermarking are off because no images
        // go along.
        run->updateAlbum(true, false, false);
        return;
    }
    // Both choices need the exact word; any other text, such as "Crop", counts as no.
    const bool crop = cropping == QLatin1String("crop");
    const bool watermark = watermarking == QLatin1String("watermark");
    Console::log(QStringLiteral("+++++ OvHTMLEditorKit.uploadSelectedImageGroups(): ")
                 + shownValue(qualityField) + QLatin1Char(' ') + shownValue(sharpening) + QLatin1Char(' ')
                 + (crop ? QLatin1String("true") : QLatin1String("false")) + QLatin1Char(' ')
                 + (watermark ? QLatin1String("true") : QLatin1String("false")) + QLatin1Char(' '));
    // The run works out its groups from the field's text. If none come of it, the first argument
    // is true as in the no_groups_selected case, but the page's crop and watermark choices are
    // still passed on.
    run->updateAlbum(run->getGroups().isEmpty(), crop, watermark);
}

} // namespace orvella
