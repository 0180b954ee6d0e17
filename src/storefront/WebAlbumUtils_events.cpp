/*
 * Carries the storefront's event, image upload and order traffic. Simple queries go through
 * StorefrontCall to api_page(), album contents are gathered in a StorefrontEventPost, and image
 * bytes are posted with a URLConnector to an address the caller supplies, which getUploadURL can
 * fetch. Small helpers then reduce a reply to its lines, to a bare status or to a count. Many
 * methods answer a null id at once with a neutral value and send nothing, so such a result does
 * not prove that the server was asked. The tests are for null, not for empty, so an empty id is
 * still sent.
 */
#include "storefront/WebAlbumUtils.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "base/net/URLConnector.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "storefront/StorefrontCall.h"
#include "storefront/StorefrontEventPost.h"

#include <QImage>

namespace orvella {

namespace {

using EventLines = WebAlbumUtils::Lines;
using EventOrderIncomplete = WebAlbumExceptions::OrderIncomplete;

// The most images of the sample storefront, and its split when it has that many.
constexpr int kQuickAlbumImages = 40;
constexpr int kQuickAlbumFirstGroup = 20;

const QString kStorefrontOrderedImagesProblem = QStringLiteral(
    "Problem geting the number of ordered images for your order. Please report the problem :");
const QString kStorefrontServerProblem = QStringLiteral("Problem accessing the server");

// Takes the reply by value so that its lines can be moved out instead of copied.
IoResult<EventLines> eventLines(IoResult<QStringList> reply)
{
    if (!reply)
        return reply.status();
    return EventLines(std::move(reply).value());
}

// Success means only that a reply arrived. Its lines are not examined, so a refusal written in
// them goes unnoticed by the caller.
IoStatus eventReplyDropped(const IoResult<QStringList> &reply)
{
    return reply ? IoStatus::success() : reply.status();
}

// Line 1 as a count: digits after an optional minus sign, nothing else.
std::optional<int> eventCount(const QStringList &lines)
{
    // The empty check must come first, because constFirst() needs at least one line. The plus sign
    // is refused here, so "+5" is no count while "5" and "-5" go on to the conversion.
    if (lines.isEmpty() || lines.constFirst().startsWith(QLatin1Char('+')))
        return std::nullopt;
    return NumberText::toInt(lines.constFirst(), NumberText::Whole::DigitsOnly);
}

// The count on line 1 of a count request's reply; without a reply, the failure that noReply makes,
// and without a count on line 1, what badCount makes of the lines.
template<typename NoReply, typename BadCount>
WebAlbumUtils::Count replyCount(const IoResult<QStringList> &reply, NoReply noReply, BadCount badCount)
{
    // Each callable runs only in its own case, so error texts are built only when needed. What
    // they return must convert to Count: a status, an OrderIncomplete or a plain number.
    if (!reply)
        return noReply();
    if (const std::optional<int> count = eventCount(reply.value()))
        return *count;
    return badCount(reply.value());
}

} // namespace

IoResult<QString> WebAlbumUtils::createQuickEvent(const QString &accountId,
                                                  const QString &passwordHash,
                                                  const QString &projectName,
                                                  const QString &projectId,
                                                  const QString &labId)
{
    // Only the page address is logged, in its diagnostic form; the hash and the ids are left out.
    Console::log(QLatin1String("create quick event url: ") + URLConnector::diagnosticAddress(api_page()));
    return StorefrontCall::lineAt(
        StorefrontCall::request(
            api_page(), CREATE_QUICK_EVENT, {accountId, passwordHash, projectName, projectId, labId}),
        0);
}

IoStatus WebAlbumUtils::addQuickEventProducts(const QString &eventId, const QString &accountId)
{
    // With either id null nothing is sent, yet success is returned; callers that need the products
    // added must check the ids themselves.
    if (eventId.isNull() || accountId.isNull())
        return IoStatus::success();
    return eventReplyDropped(
        StorefrontCall::request(api_page(), ADD_QUICK_EVENT_PRODUCTS, {eventId, accountId}));
}

IoResult<EventLines> WebAlbumUtils::getAlbumGroups(const QString &eventId)
{
    // The empty list returned here cannot be told from a reply without lines.
    if (eventId.isNull())
        return EventLines();
    return eventLines(StorefrontCall::request(api_page(), GET_ALBUM_CLASSIFICATIONS, {eventId}));
}

IoResult<EventLines> WebAlbumUtils::getGroupsImages(const QString &eventId, const QString &groupName)
{
    // The request needs both texts, so one null is enough to skip it.
    if (eventId.isNull() || groupName.isNull())
        return EventLines();
    return eventLines(StorefrontCall::request(api_page(), GET_GROUP_IMAGES, {eventId, groupName}));
}

IoResult<EventLines> WebAlbumUtils::getAlbumPreviewDomains(const QString &eventId)
{
    if (eventId.isNull())
        return EventLines();
    return eventLines(StorefrontCall::request(api_page(), GET_ALBUM_PREVIEW_DOMAINS, {eventId}));
}

IoResult<QString> WebAlbumUtils::getEventName(const QString &eventId)
{
    if (eventId.isNull())
        return QString();
    const IoResult<QString> line
        = StorefrontCall::lineAt(StorefrontCall::request(api_page(), GET_EVENT_NAME, {eventId}), 0);
    // A declined request gives the same null string as a null event id, so callers have one sign
    // for "no name". Failures pass through below unchanged.
    if (line && line.value() == QLatin1String(DECLINE))
        return QString();
    return line;
}

WebAlbumUtils::Count WebAlbumUtils::getMaxNumAlbumImages(const QString &eventId)
{
    // -1 marks "not asked". The count parser also accepts a minus sign, so a server line "-1"
    // would give the same value.
    if (eventId.isNull())
        return -1;
    // Held in a local because the lambda below captures it by reference to read its status.
    const IoResult<QStringList> reply = StorefrontCall::request(api_page(), GET_MAX_ALBUM_IMAGES, {eventId});
    return replyCount(
        reply,
        [&reply] { return reply.status(); },
        [](const QStringList &lines) {
            // A reply that is not a count is quoted in full in the failure, since its lines are
            // the only explanation there is.
            return IoStatus::failure(QLatin1String("Problem get max num images ")
                                     + StorefrontCall::listText(lines));
        });
}

IoResult<QString> WebAlbumUtils::getNumberCurrentEvents(const QString &accountId)
{
    if (accountId.isNull())
        return QStringLiteral("0");
    return StorefrontCall::lineAt(StorefrontCall::request(api_page(), GET_NUMBER_CURRENT_EVENTS, {accountId}),
                                  0);
}

IoStatus WebAlbumUtils::setProjectID(const QString &projectId,
                                     const QString &projectName,
                                     const QString &eventId,
                                     const QString &labId)
{
    if (eventId.isNull())
        return IoStatus::success();
    // The event id goes first on the wire, although it is the third parameter; the list must keep
    // this order and not follow the signature.
    return eventReplyDropped(
        StorefrontCall::request(api_page(), SET_PROJECT_ID, {eventId, projectId, projectName, labId}));
}

IoResult<QString>
WebAlbumUtils::getUploadURL(const QString &eventId, const QString &accountId, const QString &passwordHash)
{
    const IoResult<QString> line = StorefrontCall::lineAt(
        StorefrontCall::request(api_page(), GET_UPLOAD_LOCATION, {eventId, accountId, passwordHash}), 0);
    if (!line)
        return line;
    // A first line "0" means the login was refused. It is tested before the address check so that
    // the user reads about the credentials and not about a malformed address.
    if (line.value() == QLatin1String("0"))
        return IoStatus::failure(
            QStringLiteral("Error getting upload path: Invalid username and password combination"));
    // A null problem text means the address was accepted. Otherwise the failure names the address
    // in its diagnostic form, together with the problem.
    const QString problem = URLConnector::addressProblem(line.value());
    if (!problem.isNull())
        return IoStatus::failure(URLConnector::diagnosticAddress(line.value()), problem);
    // The log gets the diagnostic form, while the caller gets the full line, which is what an
    // upload needs.
    Console::log(QLatin1String(" getting the upload path ") + QLatin1String(" result ")
                 + URLConnector::diagnosticAddress(line.value()));
    return line;
}

// The flag reports how the upload went, whereas the returned status tells only whether this report
// got a reply.
IoStatus WebAlbumUtils::setImageUploadStatus(const QString &eventId, bool succeeded)
{
    if (eventId.isNull())
        return IoStatus::success();
    return eventReplyDropped(StorefrontCall::request(
        api_page(),
        SET_IMAGE_UPLOAD_STATUS,
        {eventId, succeeded ? QStringLiteral("success") : QStringLiteral("failure")}));
}

IoStatus
WebAlbumUtils::incrementAlbumUploads(const QString &accountId, const QString &eventId, const QString &flag)
{
    if (accountId.isNull() || eventId.isNull())
        return IoStatus::success();
    // The account id precedes the event id here, the reverse of addQuickEventProducts. The flag is
    // sent as given, without a null test.
    return eventReplyDropped(
        StorefrontCall::request(api_page(), INCREMENT_UPLOAD_CHARGE_FOR_ALBUM, {accountId, eventId, flag}));
}

IoResult<EventLines> WebAlbumUtils::updateAlbum(const QString &eventId,
                                                const QList<const ImageGroup *> &groups)
{
    QList<StorefrontEventPost::EventGroup> named;
    // Null group pointers are skipped and the remaining groups keep their order. The event id is
    // not tested in this method but handed on as it is.
    for (const ImageGroup *group : groups) {
        if (group)
            named.append({group->getGroupName(), group->getImageDataList()});
    }
    return StorefrontEventPost::updateAlbumGroups(eventId, named);
}

IoResult<EventLines> WebAlbumUtils::updateQuickAlbum(const QString &eventId)
{
    if (eventId.isNull())
        return EventLines();
    ImageProject *project = AppState::getProject();
    // The images come from the open project, so without one there is nothing to build and the call
    // fails instead of sending an empty album.
    if (!project)
        return IoStatus::failure(QStringLiteral("The sample storefront needs an open project"));
    const ImageGroup::ImageList images = project->getAllGroup().getImageDataList();
    const int count = int(images.size());
    // Below 40 images the list is halved, rounding down: 7 images give 3 and 4, and a single image
    // gives 0 and 1, so it lands in the second group. From 40 on the split is 20 and 20, and the
    // images after the fortieth are left out.
    const int firstGroup = count < kQuickAlbumImages ? count / 2 : kQuickAlbumFirstGroup;
    // Both labels are encoded once, ahead of the loop, and then reused for every image.
    const QString firstLabel = encode(QStringLiteral("Group 1"));
    const QString secondLabel = encode(QStringLiteral("Group 2"));
    StorefrontEventPost event(eventId);
    for (int i = 0; i < count && i < kQuickAlbumImages; ++i) {
        // A null entry is skipped but keeps its index, so it makes its own group smaller and does
        // not shift later images into the other group.
        if (images.at(std::size_t(i)))
            event.add(*images.at(std::size_t(i)), i < firstGroup ? firstLabel : secondLabel);
    }
    // The post is sent even when the project has no images and nothing was added.
    return event.send();
}

IoResult<EventLines> WebAlbumUtils::updateReviewAlbumDatFile(const QString &albumId, const QStringList &names)
{
    if (albumId.isNull())
        return EventLines();
    // The parameter text is built by hand: album id 7 with names a and b becomes 7, a, Album, b,
    // Album, joined by SEPARATOR_STAR. The id and the names are encoded one by one, while the
    // separators are added raw so that they still divide the text. Without names the id goes
    // alone.
    QString parameterText = encode(albumId);
    for (const QString &name : names)
        parameterText += QLatin1String(SEPARATOR_STAR) + encode(name) + QLatin1String(SEPARATOR_STAR)
                         + QLatin1String("Album");
    return eventLines(StorefrontCall::post(api_page(), UPDATE_ALBUM, parameterText));
}

IoResult<int> WebAlbumUtils::uploadImage(const QString &imageName,
                                         const QImage &image,
                                         const QString &sizeType,
                                         const QString &eventId,
                                         const QString &accountId,
                                         const QString &uploadAddress)
{
    // A null image is reported as an error code inside a successful result, so callers must
    // compare the value with UPLOAD_SUCCESS and not just test the result.
    if (image.isNull())
        return UPLOAD_ERROR_NULL_IMAGE;
    // Encoding can fail on its own; that gives a failure with the encoder's message, and nothing
    // is sent.
    const ImageResult<QByteArray> jpeg = ImageUtils::toBytes(image);
    if (!jpeg)
        return IoStatus::failure(jpeg.errorMessage());
    return uploadImage(imageName, image, jpeg.value(), sizeType, eventId, accountId, uploadAddress);
}

// The bytes are sent untouched, and the image serves only for the null test and the two size
// arguments. The caller must make sure that both belong to the same picture, or the server is told
// the wrong dimensions.
IoResult<int> WebAlbumUtils::uploadImage(const QString &imageName,
                                         const QImage &image,
                                         const QByteArray &fileBytes,
                                         const QString &sizeType,
                                         const QString &eventId,
                                         const QString &accountId,
                                         const QString &uploadAddress)
{
    if (image.isNull())
        return UPLOAD_ERROR_NULL_IMAGE;
    URLConnector connector;
    connector.setMethod(QStringLiteral("POST"));
    connector.setUrl(uploadAddress);
    // Image data can take much longer than a short query, so the transfer timeouts are chosen
    // here.
    connector.setTimeouts(URLConnector::Timeouts::transfer());
    // The image's details travel as named arguments, since the content holds nothing but the file
    // bytes. The names are part of the protocol; the event id goes out as "album_id" and the
    // account id as "photographer_id".
    connector.addArg(QStringLiteral("image_name"), imageName);
    connector.addArg(QStringLiteral("album_id"), eventId);
    connector.addArg(QStringLiteral("photographer_id"), accountId);
    connector.addArg(QStringLiteral("image_width"), QString::number(image.width()));
    connector.addArg(QStringLiteral("image_height"), QString::number(image.height()));
    connector.addArg(QStringLiteral("size_type"), sizeType);
    connector.setContentType(QStringLiteral("application/octet-stream"));
    connector.setContent(fileBytes);
    // connect() has to follow all the settings above, as they describe the request it makes.
    const IoStatus status = connector.connect();
    if (!status)
        return status;
    // Rests on the status of connect() alone; no reply text is read here.
    return UPLOAD_SUCCESS;
}

WebAlbumUtils::Count WebAlbumUtils::getNumOrderedImages(const QString &orderId)
{
    if (orderId.isNull())
        return -1;
    // Unlike getMaxNumAlbumImages, both error cases give an OrderIncomplete, so callers can tell
    // an unfinished order from a plain failure. The cause of a missing reply is not included in
    // the message.
    return replyCount(
        StorefrontCall::request(api_page(), GET_NUM_ORDERED_IMAGES, {orderId}),
        [] { return EventOrderIncomplete(kStorefrontServerProblem); },
        [](const QStringList &lines) {
            return EventOrderIncomplete(kStorefrontOrderedImagesProblem + StorefrontCall::listText(lines));
        });
}

IoResult<EventLines> WebAlbumUtils::getOrderedImages(const QString &orderId)
{
    if (orderId.isNull())
        return EventLines();
    return eventLines(StorefrontCall::request(api_page(), GET_ORDERED_IMAGES, {orderId}));
}

// Only the order id is tested for null here, whereas getOrderedImageSizes tests the image name
// too.
WebAlbumUtils::Count WebAlbumUtils::getNumOrderedImageSizes(const QString &orderId, const QString &imageName)
{
    if (orderId.isNull())
        return -1;
    // Kept in a local because the first lambda reads its error message through a reference.
    const IoResult<QStringList> reply
        = StorefrontCall::request(api_page(), GET_NUM_ORDERED_IMAGE_SIZES, {orderId, imageName});
    return replyCount(
        reply,
        [&reply, &imageName] {
            return EventOrderIncomplete(QLatin1String("Problem accessing the server to get the orders for ")
                                        + imageName + QLatin1String("the error was :") + reply.errorMessage());
        },
        [&imageName](const QStringList &lines) {
            return EventOrderIncomplete(QLatin1String("Problem getting num orders for image ") + imageName
                                        + QLatin1String(" please report ") + StorefrontCall::listText(lines));
        });
}

IoResult<EventLines> WebAlbumUtils::getOrderedImageSizes(const QString &orderId, const QString &imageName)
{
    if (orderId.isNull() || imageName.isNull())
        return EventLines();
    return eventLines(StorefrontCall::request(api_page(), GET_ORDERED_IMAGE_SIZES, {orderId, imageName}));
}

WebAlbumUtils::Count WebAlbumUtils::getNumOrderedAlbums(const QString &orderId)
{
    if (orderId.isNull())
        return -1;
    // A reply without a count is taken as zero albums, not as an error, in contrast to the image
    // counts. Only a missing reply makes the order incomplete.
    return replyCount(
        StorefrontCall::request(api_page(), GET_NUM_WEB_ALBUMS, {orderId}),
        [] { return EventOrderIncomplete(kStorefrontServerProblem + QLatin1Char(' ')); },
        [](const QStringList &) { return 0; });
}

IoResult<EventLines> WebAlbumUtils::getOrderedAlbums(const QString &orderId)
{
    if (orderId.isNull())
        return EventLines();
    return eventLines(StorefrontCall::request(api_page(), GET_WEB_ALBUM_IDS, {orderId}));
}

WebAlbumUtils::Count WebAlbumUtils::getNumAlbumImages(const QString &orderId, const QString &albumId)
{
    // Either null id gives -1, which callers must not use as a loop limit or a size without
    // testing it.
    if (orderId.isNull() || albumId.isNull())
        return -1;
    return replyCount(
        StorefrontCall::request(api_page(), GET_NUM_WEB_ALBUM_IMAGES, {orderId, albumId}),
        [] { return EventOrderIncomplete(kStorefrontServerProblem + QLatin1Char(' ')); },
        [](const QStringList &lines) {
            return EventOrderIncomplete(kStorefrontOrderedImagesProblem + StorefrontCall::listText(lines));
        });
}

IoResult<EventLines> WebAlbumUtils::getAlbumImages(const QString &orderId, const QString &albumId)
{
    if (orderId.isNull() || albumId.isNull())
        return EventLines();
    return eventLines(StorefrontCall::request(api_page(), GET_WEB_ALBUM_IMAGES, {orderId, albumId}));
}

IoResult<QString> WebAlbumUtils::getOrderLastName(const QString &orderId)
{
    return StorefrontCall::lineAt(StorefrontCall::request(api_page(), GET_ORDER_LAST_NAME, {orderId}), 0);
}

IoResult<EventLines> WebAlbumUtils::getOrderShippingAndBillingInfo(const QString &orderId)
{
    if (orderId.isNull())
        return EventLines();
    // The lines come back in server order without labels or checks, so the caller has to know
    // which line holds what.
    return eventLines(StorefrontCall::request(api_page(), GET_ORDER_SHIPPING_BILLING_INFO, {orderId}));
}

// Success is also returned for a null id and for a reply that refuses the change, so it does not
// prove that the order is now marked.
IoStatus WebAlbumUtils::setOrderToProcessed(const QString &orderId)
{
    if (orderId.isNull())
        return IoStatus::success();
    return eventReplyDropped(StorefrontCall::request(api_page(), SET_ORDER_TO_PROCESSED, {orderId}));
}

} // namespace orvella
