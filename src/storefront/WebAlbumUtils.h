#pragma once

#include "base/IoResult.h"
#include "storefront/WebAlbumExceptions.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

class QImage;

namespace pugi {
class xml_document;
}

namespace orvella {

class CropSet;
class ImageData;
class ImageGroup;

// The client side of the maker's storefront web API: one static operation per service function,
// the published crop masks of event images, and the page helpers of the service site. The request
// frame is StorefrontCall's, the service's page addresses StorefrontPages', the event post of image
// groups StorefrontEventPost's.
//
// A request is a script page + "function=" + name + "&parameters=" + the parameters joined by
// "|*|", every parameter form-encoded (so a separator or "&" inside one cannot split it), or the
// same two fields as a form post. A reply is its UTF-8 lines; line 1 is the status word, compared
// exactly. Where an operation reads line 1 (or line 2) and the reply has none, the request fails
// as a lost connection does. A refusal is a value (false, none, -1, "0"); a failure of the request
// is the result's failure, whose text names the address without its query.
//
// The script pages are read from the storefront-address setting at each request, on https with
// verified certificates. Nothing here logs the password digest or a query; of the bodies only the
// event post's parameter text is logged, which holds ids, image and group names.
//
// Stateless; every operation blocks its thread until the reply is read, so callers run them on
// worker threads. Any thread, at the same time.
class WebAlbumUtils
{
public:
    WebAlbumUtils() = delete;

    // ---- The request frame (WebAlbumUtils.cpp) ----------------------------------------------

    static constexpr char FUNCT[] = "function=";
    static constexpr char PARAMS[] = "parameters=";
    static constexpr char FUNCT_ARG[] = "function";
    static constexpr char PARAMS_ARG[] = "parameters";
    static constexpr char SEPARATOR_STAR[] = "|*|";
    // The separator as a split pattern.
    static constexpr char REGEX_SEPARATOR_STAR[] = "\\|\\*\\|";

    static constexpr char ACCEPT[] = "accept";
    static constexpr char SUCCESS[] = "success";
    static constexpr char TRUE[] = "true";
    static constexpr char DECLINE[] = "decline";

    // The service site, ending in "/": the storefront-address setting.
    static QString BASE_WEB_ADDRESS();
    // The three scripts, each ending in "?".
    static QString album_review_api_page();
    static QString api_page();
    static QString storefront_api_page();

    // The form encoding of HTML forms over the text's UTF-8 bytes; null for null.
    static QString encode(const QString &text);
    // An HTTP GET of the complete address: the reply's lines without their line ends, empty ones
    // kept in place. Fails on a malformed address, a failed connection, a time-out, a read failure
    // and an HTTP status of 400 or more; no partial list.
    static IoResult<QStringList> getServerResponse(const QString &url);
    // The reply parsed as XML; a null document when it cannot be read or parsed. Only a malformed
    // address fails.
    static IoResult<std::shared_ptr<pugi::xml_document>> getServerXml(const QString &url);
    // key=value pieces joined by "&" (runs of "&" or "=" count as one), neither decoded nor trimmed;
    // a piece that is not exactly one key and one value is skipped, a later key replaces an
    // earlier one. Empty for null.
    static QMap<QString, QString> getQueryValues(const QString &text);
    // Decodes the text, splits it at "|*|" and opens item 0, then "?" and the remaining items as
    // key=value pairs joined by "&", in the system browser (http and https only).
    static void openBrowser(const QString &encodedPath);
    // The auto-login address of the service site, remembered or plain, ending in "&user_id=" and
    // the account id.
    static QString getLoginPath();
    // The manual password reset of a site session; the reply is dropped.
    static IoStatus resetSessionPassword(const QString &sessionId);

    // ---- Published crop masks (WebAlbumUtils.cpp) ---------------------------------------------

    // <project folder>/WebAlbums/<event id>/crop-sets, made when missing. Fails, making nothing,
    // for an event id that is not a plain name.
    static IoResult<QString> getAlbumCropSetDirectory(const QString &eventId, const QString &projectFolder);
    // Replaces the image's crop-mask file with the token line and a line feed.
    static IoStatus saveWebCropSet(const QString &eventId,
                                   const ImageData &image,
                                   const QString &tokenLine,
                                   const QString &projectFolder);
    // The stored crop mask; null for an empty file. A missing file or a value that is not a
    // number fails.
    static IoResult<std::shared_ptr<CropSet>>
    getWebCropSet(const QString &eventId, const ImageData &image, const QString &projectFolder);

    // ---- Account and hosted albums (WebAlbumUtils_account.cpp) --------------------------------
    //
    // The account fields are the ten texts of the new-account form in its order.

    static IoResult<bool> isLoginCorrect(const QString &accountId, const QString &passwordHash);
    // Line 2 after "accept", else null.
    static IoResult<QString> getUserID(const QString &loginName);
    static IoResult<QString> getUserName(const QString &accountId);
    static IoResult<bool> isExistingUser(const QString &loginName);
    // "user_exists", the new account id after "accept", else null.
    static IoResult<QString> createPhotographerAccountNoEmail(bool creationFlag,
                                                              const QStringList &accountFields);
    static IoResult<QString> createPhotographerAccount(bool creationFlag, const QStringList &texts);
    // "user_exists", "accept", else null.
    static IoResult<QString> updatePhotographerAccount(const QString &accountId,
                                                       const QStringList &accountFields);
    // True after "success"; any other line 1 is a failure whose text is that line.
    static IoResult<bool> silentlyUpdatePhotographerPW(const QString &loginName, const QString &passwordHash);
    static IoResult<bool> updatePhotographerData(const QString &first,
                                                 const QString &second,
                                                 const QString &third,
                                                 const QString &fourth);
    // Logs the reply lines, never the request.
    static IoResult<bool> changeOnlinePassword(const QString &accountId, const QString &newPasswordHash);
    static IoResult<QStringList> resetAccountPassword(const QString &loginName);
    static IoResult<bool> isEventNameValid(const QString &name);
    static IoResult<QString> createAlbum(const QString &accountId, const QString &albumName);
    static IoResult<QString> getReviewAlbumVal(const QString &albumId, const QString &key);
    static IoResult<bool> updateReviewAlbum(const QString &albumId, const QString &key, const QString &value);
    static IoResult<QString> getReviewAlbumSettingsVal(const QString &albumId, const QString &key);
    static IoResult<bool>
    updateReviewAlbumSettings(const QString &albumId, const QString &key, const QString &value);
    static IoResult<bool> checkIfCommentsExist(const QString &accountId, const QString &albumId);
    static IoResult<bool> deleteOnlineAlbumImages(const QString &accountId, const QString &albumId);
    static IoResult<bool> clearComments(const QString &first, const QString &second);

    // ---- Storefront homepage, price lists, billing plans, card data (WebAlbumUtils_storefront.cpp)

    static constexpr char CHECK_RESET_KEYS[] = "check_reset_keys";
    static constexpr char CLEAR_TDATA[] = "clear_tdata";
    static constexpr char CREATE_STOREFRONT_HOMEPAGE[] = "create_storefront_homepage";
    static constexpr char GET_STOREFRONT_HOMEPAGE_ADDRESS[] = "get_storefront_homepage_address";
    static constexpr char IMPORT_PRICE_LIST[] = "import_price_list";
    static constexpr char UPLOAD_PUBLIC_KEY[] = "upload_pk";
    static constexpr char UPLOAD_PRIVATE_KEY[] = "upload_ppk";
    static constexpr char DOWNLOAD_PRIVATE_KEY[] = "download_ppk";
    static constexpr char GET_ENCRYPTED_CC_FILE[] = "get_file_data";
    static constexpr char REMOVE_ORDER_BILLING_INFO[] = "remove_order_billing_info";
    static constexpr char DOES_PLAN_HAVE_BILLED_CARD[] = "does_plan_have_billed_card";
    static constexpr char GET_CURRENT_PAYMENT_PLAN[] = "get_current_payment_plan";
    static constexpr char GET_MONTHLY_PAYMENT_PLAN_RATES[] = "get_monthly_payment_plan_rates";
    static constexpr char GET_PRICE_LISTS[] = "get_price_lists";
    static constexpr char RENAME_CDATA_FILE[] = "rename_cdata_file";
    static constexpr char SET_PRICE_LIST[] = "set_price_list";

    static IoResult<bool> checkIfResetKeysIsNecessary(const QString &accountId);
    static IoResult<bool> clearExistingOnlineCyphertext(const QString &accountId,
                                                        const QString &passwordHash);
    static IoResult<QStringList> createStorefrontHomepage(const QString &accountId, const QString &subDomain);
    static IoResult<QStringList> getStorefrontHomepageAddress(const QString &accountId);
    static IoResult<bool> uploadPriceList(const QString &priceListId,
                                          const QString &priceListName,
                                          const QString &labId,
                                          const QString &accountId,
                                          const QString &sizesText);
    // The key text goes as its Latin-1 bytes in a "text/plain" body. False, sending nothing, when
    // an argument is null; true once any reply was read.
    static IoResult<bool> uploadPublicKey(const QString &accountId, const QString &publicKeyText);
    static IoResult<bool>
    uploadPrivateKey(const QString &accountId, const QString &passwordHash, const QString &privateKeyText);
    // The reply body when it is as long as announced and at least 9 bytes; else null.
    static IoResult<QByteArray> downloadPrivateKey(const QString &accountId, const QString &passwordHash);
    // Streams the body of the service's file of that name into the destination file, which appears
    // only when the whole announced body (at least 9 bytes) arrived; false otherwise.
    static IoResult<bool>
    getEncryptedCCFile(const QString &accountId, const QString &serviceFileName, const QString &destinationFile);
    static IoResult<bool>
    removeCyphertextForOrder(const QString &accountId, const QString &passwordHash, const QString &orderId);
    static IoResult<bool> doesPlanHaveBilledCard(const QString &text);
    static IoResult<QString> getCurrentPaymentPlan(const QString &text);
    static IoResult<QStringList> getMonthlyPaymentPlanRates();
    // A null document when the reply is not XML.
    static IoResult<std::shared_ptr<pugi::xml_document>> getPriceLists(const QString &first,
                                                                       const QString &second);
    static IoResult<bool> renameCdataFile(const QString &first, const QString &second);
    static IoResult<bool> setPriceList(const QString &first, const QString &second, const QString &third);

    // ---- Events, image upload and web orders (WebAlbumUtils_events.cpp) -----------------------

    static constexpr char CREATE_QUICK_EVENT[] = "create_quick_event";
    static constexpr char ADD_QUICK_EVENT_PRODUCTS[] = "add_quick_event_products";
    static constexpr char GET_ALBUM_CLASSIFICATIONS[] = "get_album_classifications";
    static constexpr char GET_GROUP_IMAGES[] = "get_album_group_images";
    static constexpr char GET_ALBUM_PREVIEW_DOMAINS[] = "get_album_preview_domains";
    static constexpr char GET_EVENT_NAME[] = "get_event_name";
    static constexpr char GET_MAX_ALBUM_IMAGES[] = "get_max_album_images";
    static constexpr char GET_NUMBER_CURRENT_EVENTS[] = "get_number_current_events";
    static constexpr char SET_PROJECT_ID[] = "set_project_id";
    static constexpr char GET_UPLOAD_LOCATION[] = "get_upload_location";
    static constexpr char SET_IMAGE_UPLOAD_STATUS[] = "set_album_upload_status";
    static constexpr char INCREMENT_UPLOAD_CHARGE_FOR_ALBUM[] = "document_individual_upload_charge";
    static constexpr char UPDATE_ALBUM[] = "update_album";
    static constexpr char GET_NUM_ORDERED_IMAGES[] = "get_num_ordered_images";
    static constexpr char GET_ORDERED_IMAGES[] = "get_ordered_image_names";
    static constexpr char GET_NUM_ORDERED_IMAGE_SIZES[] = "get_num_ordered_sizes";
    static constexpr char GET_ORDERED_IMAGE_SIZES[] = "get_ordered_image_sizes";
    static constexpr char GET_NUM_WEB_ALBUMS[] = "get_num_web_albums";
    static constexpr char GET_WEB_ALBUM_IDS[] = "get_web_album_ids";
    static constexpr char GET_NUM_WEB_ALBUM_IMAGES[] = "get_num_web_album_images";
    static constexpr char GET_WEB_ALBUM_IMAGES[] = "get_web_album_images";
    static constexpr char GET_ORDER_LAST_NAME[] = "get_order_last_name";
    static constexpr char GET_ORDER_SHIPPING_BILLING_INFO[] = "get_order_shipping_billing_info";
    static constexpr char SET_ORDER_TO_PROCESSED[] = "set_order_to_processed";

    static constexpr int UPLOAD_SUCCESS = 0;
    static constexpr int UPLOAD_ERROR_NULL_IMAGE = 1;
    static constexpr char SIZE_TYPE_ZOOM[] = "zoom";
    static constexpr char SIZE_TYPE_LOW_RES[] = "low_res";
    static constexpr char SIZE_TYPE_THUMB[] = "thumb";

    // Reply lines, or none where an argument is missing (nothing is then sent).
    using Lines = std::optional<QStringList>;

    // A count read from line 1, or why there is none: an order import's failure with its text for
    // the user, or a plain failure of the request.
    class Count
    {
    public:
        Count(int value)
            : m_outcome(value)
        {}
        Count(WebAlbumExceptions::OrderIncomplete incomplete)
            : m_outcome(std::move(incomplete))
        {}
        Count(IoStatus failure)
            : m_outcome(std::move(failure))
        {}

        bool ok() const { return std::holds_alternative<int>(m_outcome); }
        int value() const { return std::get<int>(m_outcome); }
        // Null unless the count ended an order import.
        const WebAlbumExceptions::OrderIncomplete *orderIncomplete() const
        {
            return std::get_if<WebAlbumExceptions::OrderIncomplete>(&m_outcome);
        }
        // Null unless the request failed plainly.
        const IoStatus *ioFailure() const { return std::get_if<IoStatus>(&m_outcome); }
        // The text of either failure; null for a count.
        QString errorMessage() const;

    private:
        std::variant<int, WebAlbumExceptions::OrderIncomplete, IoStatus> m_outcome;
    };

    // Line 1, the new event's id. Logs the address with the digest left out.
    static IoResult<QString> createQuickEvent(const QString &accountId,
                                              const QString &passwordHash,
                                              const QString &projectName,
                                              const QString &projectId,
                                              const QString &labId);
    static IoStatus addQuickEventProducts(const QString &eventId, const QString &accountId);
    static IoResult<Lines> getAlbumGroups(const QString &eventId);
    static IoResult<Lines> getGroupsImages(const QString &eventId, const QString &groupName);
    static IoResult<Lines> getAlbumPreviewDomains(const QString &eventId);
    // Line 1; null for "decline" or without an id.
    static IoResult<QString> getEventName(const QString &eventId);
    // -1 without an id; a line 1 that is not a number is a plain failure.
    static Count getMaxNumAlbumImages(const QString &eventId);
    // Line 1; "0" without an id.
    static IoResult<QString> getNumberCurrentEvents(const QString &accountId);
    static IoStatus setProjectID(const QString &projectId,
                                 const QString &projectName,
                                 const QString &eventId,
                                 const QString &labId);
    // Line 1 when it is an absolute web address; "0" is a refused login.
    static IoResult<QString>
    getUploadURL(const QString &eventId, const QString &accountId, const QString &passwordHash);
    static IoStatus setImageUploadStatus(const QString &eventId, bool succeeded);
    // The flag is "set" or "notset".
    static IoStatus
    incrementAlbumUploads(const QString &accountId, const QString &eventId, const QString &flag);

    // Sends the groups' images (empty places skipped) labelled by group name and answers the lines
    // of the reply, each naming a sent image replaced by that image's id.
    static IoResult<Lines> updateAlbum(const QString &eventId, const QList<const ImageGroup *> &groups);
    // The first 40 images of the open project's All Images group, split into "Group 1" and
    // "Group 2". Fails without an open project.
    static IoResult<Lines> updateQuickAlbum(const QString &eventId);
    // Each name labelled "Album"; the reply lines unchanged.
    static IoResult<Lines> updateReviewAlbumDatFile(const QString &albumId, const QStringList &names);

    // One image in one size: the fields in the upload address's query, the JPEG as the bare body.
    // UPLOAD_ERROR_NULL_IMAGE, sending nothing, for a null image.
    static IoResult<int> uploadImage(const QString &imageName,
                                     const QImage &image,
                                     const QString &sizeType,
                                     const QString &eventId,
                                     const QString &accountId,
                                     const QString &uploadAddress);
    // The same with the body given; the image gives only its size.
    static IoResult<int> uploadImage(const QString &imageName,
                                     const QImage &image,
                                     const QByteArray &fileBytes,
                                     const QString &sizeType,
                                     const QString &eventId,
                                     const QString &accountId,
                                     const QString &uploadAddress);

    static Count getNumOrderedImages(const QString &orderId);
    static IoResult<Lines> getOrderedImages(const QString &orderId);
    static Count getNumOrderedImageSizes(const QString &orderId, const QString &imageName);
    static IoResult<Lines> getOrderedImageSizes(const QString &orderId, const QString &imageName);
    // A line 1 that is not a number gives 0.
    static Count getNumOrderedAlbums(const QString &orderId);
    static IoResult<Lines> getOrderedAlbums(const QString &orderId);
    static Count getNumAlbumImages(const QString &orderId, const QString &albumId);
    static IoResult<Lines> getAlbumImages(const QString &orderId, const QString &albumId);
    static IoResult<QString> getOrderLastName(const QString &orderId);
    static IoResult<Lines> getOrderShippingAndBillingInfo(const QString &orderId);
    static IoStatus setOrderToProcessed(const QString &orderId);
};

} // namespace orvella
