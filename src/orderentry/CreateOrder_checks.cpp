// The wizard's refusals and questions: the opening checks, the part size and the two questions
// of Finish.

#include "orderentry/CreateOrder.h"

#include "album/AlbumFiling.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/StudioPreferences.h"
#include "framework/MessageParent.h"
#include "framework/OpenLab.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "project/ProjectPreferences.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace orvella {

namespace {

// The partner lab whose album and low-resolution rules the wizard applies.
const QString kVelmoraLabId = QStringLiteral("6");
// Lab IDs are compared as text, so this must match what getLabID returns character for character.
const QString kDemoLabId = QStringLiteral("1");
// The two labels are paired with fixed positions in the questions below: Cancel Order is option 0
// and Continue With Order, where offered, is option 1. Reordering a button list without changing
// the number it is compared with would swap the answers.
const QString kCancelOrder = QStringLiteral("Cancel Order");
const QString kContinueWithOrder = QStringLiteral("Continue With Order");

// Asks a modal question and returns the position of the chosen button in the list. An ask that
// fails comes back as CLOSED_OPTION, the same as a question closed without a choice, so callers
// test for one button position and let every other result take the other path.
int createOrderAsk(QWidget *parent,
                   const QString &text,
                   const QString &title,
                   int messageKind,
                   const QStringList &buttons,
                   int initialButton)
{
    const IoResult<UserDialogs::Answer> answer = Question(parent, title, text)
                                                     .kind(messageKind)
                                                     .options(UserDialogs::DEFAULT_OPTION)
                                                     .buttons(buttons)
                                                     .defaultButton(initialButton)
                                                     .ask();
    return answer.ok() ? answer.value().option : UserDialogs::CLOSED_OPTION;
}

// True when either side is strictly longer than the limit: with 1100, an image of 1100 x 800 is
// not larger and one of 1101 x 800 is. An image whose high-resolution size is unknown counts as
// not larger.
bool createOrderIsLargerThan(const ImageData &image, int pixels)
{
    const std::optional<QSize> &size = image.getHighResSize();
    return size && (size->width() > pixels || size->height() > pixels);
}

// One matching side is enough, in either orientation: with 1000, both 1000 x 667 and 667 x 1000
// match, while 999 x 667 does not. An unknown size never matches.
bool createOrderIsExactly(const ImageData &image, int pixels)
{
    const std::optional<QSize> &size = image.getHighResSize();
    return size && (size->width() == pixels || size->height() == pixels);
}

} // namespace

// True means the order is refused, the opposite sense to checkVelmoraAlbumInfo and
// checkNumOrderedImages, which return false after a refusal. Mind this when combining the three.
bool CreateOrder::refuseDemoLab() const
{
    // Both conditions are needed: the main window's lab must report itself missing and the
    // wizard's lab must carry the demo ID. A demo ID alone does not refuse.
    if (!m_main.lab->labIsMissing() || m_lab->getLabID() != kDemoLabId)
        return false;
    // The message belongs to the main window's message parent and not to this dialog, because a
    // refused wizard is disposed without being shown and could not carry it.
    UiUtils::showMessageLater(
        windowForMessages(m_main.messages),
        QStringLiteral(
            "<html>PLEASE NOTE: The Demo Lab that you used to create this project <p>is for "
            "demonstration purposes, and cannot be ordered from. <p>When you create a new project, "
            "please select a lab other <p>than the demo lab, so you can place orders.<p>"),
        QStringLiteral("Cannot Order with Demo Lab"),
        UserDialogs::WARNING_MESSAGE);
    return true;
}

// Works in two passes. The first goes through the project's album records to find Velmora albums
// filed under the current order and asks about a second album or a cameo cover. The second runs if
// such an album was found and looks for ordered prints outside albums. Labs with another ID pass
// at once, and false means that the user gave up the order at one of the questions.
bool CreateOrder::checkVelmoraAlbumInfo()
{
    if (m_lab->getLabID() != kVelmoraLabId)
        return true;
    const AlbumFiling::AlbumList albums = AlbumFiling::getAlbumList(*m_project);
    bool albumOfThisOrder = false;
    for (const QString &name : albums.names) {
        const QMap<QString, QString> record
            = AlbumFiling::loadAlbumPrefs(AlbumFiling::getAlbumRecordFile(albums.folders.value(name)));
        // A record without the key gives a null string and is skipped like an album of another
        // company. The match ignores case and accepts the name anywhere in the value.
        const QString company = record.value(QStringLiteral("AlbumCompanyID"));
        if (company.isNull() || !company.toUpper().contains(QLatin1String("VELMORALAB")))
            continue;
        // toInt returns 0 for missing or unreadable text, so the flag is what keeps such a record
        // from being taken for an album of an order numbered 0.
        bool numbered = false;
        const int orderNumber = record.value(QStringLiteral("OrderNumber")).toInt(&numbered);
        const bool ofThisOrder = numbered && orderNumber == m_order->getOrderNumber();
        // albumOfThisOrder still describes the earlier albums here, so the question first appears
        // at the second match. With albums of orders 3, 5 and 5 and current order 5, the third
        // album raises it.
        if (albumOfThisOrder && ofThisOrder
            && createOrderAsk(
                   this,
                   QStringLiteral(
                       "<html><b>SINGLE ALBUM ORERS ONLY</b><p><p>It appears that you are ordering two "
                       "Velmora Albums<p>in this order. Velmora only allows one album per <p>order at "
                       "this time. Please press the Cancel Order<p>button and delete on of the albums "
                       "from the menu: <p>Album Menu -> Filing -> Manage Album.<p><p>"),
                   QStringLiteral("Only one album per order"),
                   UserDialogs::WARNING_MESSAGE,
                   {kCancelOrder},
                   0)
                   == 0)
            return false;
        if (!ofThisOrder)
            continue;
        // A letter C anywhere in the cover's ID, in either case, raises the cameo notice; a
        // missing ID is empty and does not. Option 0 refuses, and other answers go on to the next
        // album.
        if (record.value(QStringLiteral("CoverBorderID")).toUpper().contains(QLatin1Char('C'))
            && createOrderAsk(
                   this,
                   QStringLiteral(
                       "<html><b>CAMEO PRODUCT NOTICE</b><p><p>It appears that you are ordering an "
                       "Velmora Album<p>and you have an album with a cameo cover. Did<p>you remember to "
                       "order your cameo image product? <p>If you did not order a cameo print please "
                       "press<p>Cancel Order and then order your cameo product<p>from the Edit / Order "
                       "screen.<p><p>Press Continue Order if you are ready to continue<p>with the "
                       "order."),
                   QStringLiteral("Did you order your cameo image?"),
                   UserDialogs::INFORMATION_MESSAGE,
                   {kCancelOrder, kContinueWithOrder},
                   1)
                   == 0)
            return false;
        // Set after the questions, so that an album is not counted as its own duplicate.
        albumOfThisOrder = true;
    }
    // Without a Velmora album in this order, individual prints are not restricted and the image
    // scan is skipped.
    if (!albumOfThisOrder)
        return true;

    for (const QString &imageName : m_project->getAllImageNames()) {
        const std::shared_ptr<ImageData> image = m_project->getImageData(imageName);
        if (!image || !m_order->hasOrders(*image))
            continue;
        for (const std::shared_ptr<CropSet> &crop : image->getCropSets()) {
            // Crops whose parent is an album belong to the album's own design, so they are not
            // individual prints. Crops without orders cannot conflict either.
            if (crop->getParent() == CropSet::PARENT_ALBUM || !m_order->cropSetHasOrders(*image, *crop))
                continue;
            for (const auto &[size, quantity] : m_order->getCropsOrders(*image, *crop)) {
                // Cameo sizes are exempt, since the cameo notice above tells the user to order
                // that product separately from the album.
                if (size->getID().toUpper().contains(QLatin1String("CAMEO")))
                    continue;
                // The first individual print settles the result, so this question appears at most
                // once however many prints there are. Passing takes the explicit Continue With
                // Order, option 1; unlike the cameo notice, other answers refuse.
                return createOrderAsk(
                           this,
                           QStringLiteral(
                               "<html><b>NO INDIVIDUAL PRINTS</b><p><p>It appears that you are ordering an "
                               "Velmora "
                               "Album <p>and you have ordered prints that were not used in<p>your album. At "
                               "this "
                               "time Velmora does not allow ordering<p>an album and individual prints in the "
                               "same "
                               "order.<p>If you want to remove prints from this order please<p>press Cancel "
                               "Order.<p><p>Press Continue Order if you want to continue with<p>the order."),
                           QStringLiteral("No prints orders outside album"),
                           UserDialogs::WARNING_MESSAGE,
                           {kCancelOrder, kContinueWithOrder},
                           1)
                       == 1;
            }
        }
    }
    return true;
}

// Counts prints, not distinct images. The limit itself is allowed: with a limit of 200, an order
// of 200 passes and one of 201 is refused. The empty order is tested first and gets its own
// message.
bool CreateOrder::checkNumOrderedImages() const
{
    const int ordered = m_order->getTotalNumOrderedPrints();
    const int limit = m_lab->getMaxImagesPerOrder();
    if (ordered == 0) {
        UiUtils::showMessageLater(windowForMessages(m_main.messages),
                                  QStringLiteral("Please order an image first."),
                                  QStringLiteral("Order image first"),
                                  UserDialogs::WARNING_MESSAGE);
        return false;
    }
    if (ordered > limit) {
        showTooManyOrderedPrintsWarning(ordered, limit);
        return false;
    }
    return true;
}

// Only tells the user; the refusal is the false that checkNumOrderedImages returns afterwards. The
// text is HTML with a numbered list, so an edited step must keep its li tags paired across the
// joined pieces.
void CreateOrder::showTooManyOrderedPrintsWarning(int ordered, int limit) const
{
    const QString m = QString::number(limit);
    const QString text
        = QStringLiteral("<html>Warning: The number of prints you have ordered, ") + QString::number(ordered)
          + QStringLiteral(", is greater <p>")
          + QStringLiteral("than the maximum number of prints your lab can take per order, <p>")
          + QStringLiteral("which is ") + m
          + QStringLiteral(". We recommend that you break this order down into <p>")
          + QStringLiteral("multiple orders that the lab can record separately on their end. <p>")
          + QStringLiteral("To do this we recommend :<ol><li>")
          + QStringLiteral("Look in the table on the top of the Invoicing screen to see <p>")
          + QStringLiteral("if there are image that you have a ordered large quantity of.</li><li>")
          + QStringLiteral("Write down image names, sizes, and quantities of those images <p>")
          + QStringLiteral("and then locate those images in the Edit / Order screen and <p>")
          + QStringLiteral("set the quantity to 0 (or some number that will help you get your <p>")
          + QStringLiteral("order to under ") + m
          + QStringLiteral(" prints). <b>PLEASE NOTE: We highly recommend </b><p>")
          + QStringLiteral("<b>that you do not use Album Crop Masks for removing quantities </b><p>")
          + QStringLiteral("<b>as it will result in the image getting removed from your album </b><p>")
          + QStringLiteral("<b>design.</b></li><li>")
          + QStringLiteral("Continue to do this until you have gotten your print order quantity <p>")
          + QStringLiteral("to under ") + m + QStringLiteral(".</li><li>")
          + QStringLiteral("Create a separate order by pressing the \"Add Order\" button <p>")
          + QStringLiteral("at the top of the Invoicing screen.</li><li>")
          + QStringLiteral("Re-add the order that you removed from the first order to the <p>")
          + QStringLiteral("second order. </li><li>")
          + QStringLiteral("Create Lab Order for each order.</li></ol>Sorry for any inconvenience.");
    UiUtils::showMessageLater(windowForMessages(m_main.messages),
                              text,
                              QStringLiteral("Order too big"),
                              UserDialogs::WARNING_MESSAGE);
}

// Reads the part size from page two, so that page must have been built. The order data is changed
// only after the text has passed; a refused entry leaves the earlier size in place.
bool CreateOrder::readMediaSize()
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = m_partSizeField->text();
    bool number = false;
    // The pattern admits an optional sign and plain digits, which rules out "7.5" and " 700"
    // before conversion. "+700" gives 700. A run of digits too long for 64 bits matches the
    // pattern but makes toLongLong clear the flag, and "0" or "-5" converts but fails the lower
    // bound below.
    const qint64 megabytes = wholeNumber.match(text).hasMatch() ? text.toLongLong(&number) : 0;
    // A part of no size could never hold an image.
    if (!number || megabytes < 1) {
        UiUtils::showMessageLater(
            this,
            QStringLiteral("<html>Please use whole numbers only for the storage media size. "
                           "<p>(No letters or decimal points)"),
            QStringLiteral("Use whole numbers"),
            UserDialogs::ERROR_MESSAGE);
        return false;
    }
    m_orderData->setMaxOrderFileSize(megabytes);
    return true;
}

// Asks nothing when Quill Ex output is off. That includes a repeated Finish after the user
// declined: the setting is still off, and m_quillExSwitch keeps its true value so that the change
// can be undone later.
void CreateOrder::showSendToQuillEx()
{
    if (!StudioPreferences::getOutputToQuillEx())
        return;
    // May be null; the ID field then starts empty and what is typed there is not stored.
    ProjectPreferences *preferences = m_project->getProjectPreferences();
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Output To Quill Ex"));
    dialog.setModal(true);
    dialog.setFixedSize(330, 155);
    // Must follow setFixedSize, because the position is worked out from the dialog's final size.
    dialog.move(UiUtils::getLocationRelativeTo(dialog.size(), frameGeometry()));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("<html>Output order information to Quill Ex using the id:")));
    auto *id = new QLineEdit(preferences ? preferences->getCustomerPhoneNumber() : QString());
    layout->addWidget(id);
    auto *buttons = new QHBoxLayout;
    auto *dontSend = new QPushButton(QStringLiteral("Don't Send to Quill Ex"));
    auto *proceed = new QPushButton(QStringLiteral("Continue"));
    // Push buttons in a QDialog are auto-default, and this one comes first. Turning that off
    // leaves Continue as the button that Enter presses from the ID field.
    dontSend->setAutoDefault(false);
    buttons->addWidget(dontSend);
    buttons->addWidget(proceed);
    layout->addLayout(buttons);
    // The preference is studio-wide, not part of the order, so the flag has to be set along with
    // it; it is the record that this order turned the output off. Closing the dialog by other
    // means runs neither handler and changes nothing.
    connect(dontSend, &QPushButton::clicked, &dialog, [this, &dialog] {
        StudioPreferences::setOutputToQuillEx(false);
        m_quillExSwitch = true;
        dialog.accept();
    });
    connect(proceed, &QPushButton::clicked, &dialog, [this, &dialog, id, preferences] {
        m_quillExSwitch = false;
        if (preferences)
            preferences->setCustomerPhoneNumber(id->text());
        dialog.accept();
    });
    // Blocks until the dialog closes, which is why the handlers can hold references to the local
    // dialog.
    dialog.exec();
}

// Compares the studio's low-resolution setting with the sizes of the ordered images and asks at
// most one question when they seem to disagree. An accepted change flips the setting and marks it
// in m_lowResSwitch for undoing.
void CreateOrder::showVelmoraLowResOrder()
{
    // Undoes the flip of an earlier Finish before looking at the setting, so that the question
    // starts from the user's own choice. If the setting was on and the order was made digital, it
    // is now off with the flag set; negating it turns it on again. This works only while the flag
    // and the setting change together.
    if (m_lowResSwitch) {
        StudioPreferences::setWorkingWithLowRes(!StudioPreferences::getWorkingWithLowRes());
        m_lowResSwitch = false;
    }
    if (m_lab->getLabID() != kVelmoraLabId)
        return;
    const std::vector<std::shared_ptr<ImageData>> ordered = m_order->getOrderedImagesList();
    if (StudioPreferences::getWorkingWithLowRes()) {
        for (const std::shared_ptr<ImageData> &image : ordered) {
            // Setting on: one image with a side above 1100 is enough to ask, and the return below
            // stops the search whatever the answer.
            if (!createOrderIsLargerThan(*image, 1100))
                continue;
            if (createOrderAsk(
                    this,
                    QStringLiteral("<html>It appears that you have high-resolution images in your order. "
                                   "<p><p>You have the System Preference selected that Velmora has your "
                                   "<p>high-resolution images at their lab. Do you wish to submit this "
                                   "order <p>as a Digital Order?"),
                    QStringLiteral("Is this a digital order?"),
                    UserDialogs::WARNING_MESSAGE,
                    {QStringLiteral("Submit As Digital Order"), QStringLiteral("Continue")},
                    1)
                == 0) {
                StudioPreferences::setWorkingWithLowRes(false);
                m_lowResSwitch = true;
            }
            return;
        }
        // Keeps an order without large images from falling into the second search, which is meant
        // for the setting being off.
        return;
    }
    for (const std::shared_ptr<ImageData> &image : ordered) {
        // Setting off: a side of exactly 1000 prompts the opposite question, so 1000 x 800 asks
        // and 1001 x 800 does not. Here too the first match ends the search.
        if (!createOrderIsExactly(*image, 1000))
            continue;
        if (createOrderAsk(
                this,
                QStringLiteral("<html>Does Velmora have your high-resolution files <p>at the lab?"),
                QStringLiteral("Is this a digital order?"),
                UserDialogs::WARNING_MESSAGE,
                {QStringLiteral("Yes"), QStringLiteral("No")},
                1)
            == 0) {
            // Yes turns the setting on and marks the flip; No, the default, leaves both as they
            // are.
            StudioPreferences::setWorkingWithLowRes(true);
            m_lowResSwitch = true;
        }
        return;
    }
}

} // namespace orvella
