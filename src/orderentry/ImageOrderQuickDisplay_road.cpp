// The quantity road: a field's text change queued, read, checked against the album crop mask,
// the print resolution and the size's order multiple, and written into the order.
#include "orderentry/ImageOrderQuickDisplay.h"

#include "base/Console.h"
#include "base/NumberText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "editor/ImageEditor.h"
#include "framework/WidgetUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/Order.h"
#include "project/ImageProject.h"

#include <QIcon>
#include <QLineEdit>

#include <exception>
#include <limits>
#include <optional>

namespace orvella {

namespace {

// A quantity as the person may type it: digits after an optional "+". A negative number is
// refused like letters, so a field never goes on showing a quantity the order does not hold.
std::optional<int> readQuantity(const QString &text)
{
    const std::optional<int> value = NumberText::toInt(text, NumberText::Whole::DigitsOnly);
    if (!value || *value < 0)
        return std::nullopt;
    return value;
}

QString askQuantity(QWidget *field, const QString &prompt, const QString &title, const QString &proposed)
{
    // The text comes back as typed, unread; validateOrderMuliple checks it and takes an empty one
    // as giving up.
    return Question(field, title, prompt)
        .kind(UserDialogs::QUESTION_MESSAGE)
        .buttons({QStringLiteral("OK")})
        .defaultButton(0)
        .field(proposed)
        .answer()
        .text;
}

QString pixelsText(int first, int second)
{
    return QString::number(first) + QLatin1Char('x') + QString::number(second);
}

} // namespace

// Queues at most one update. The flag stays set until that update has ended, so several quick
// changes to a field cost one run, which reads the text as it stands by then.
void ImageOrderQuickDisplay::documentChanged(QLineEdit *field, const std::shared_ptr<ImageSize> &size)
{
    if (m_settingFields || m_settingText || m_updatePending || !m_order)
        return;
    m_updatePending = true;
    const QPointer<QLineEdit> watched(field);
    // Queued so that the line edit finishes its own change first: the update may rewrite the text,
    // open dialogs or add a mask. The call is dropped if the panel is destroyed before it runs.
    QMetaObject::invokeMethod(
        this, [this, watched, size] { runQuantityUpdate(watched, size); }, Qt::QueuedConnection);
}

void ImageOrderQuickDisplay::runQuantityUpdate(const QPointer<QLineEdit> &field,
                                               const std::shared_ptr<ImageSize> &size)
{
    // The rows may have been rebuilt meanwhile; the change went with its field.
    if (!field) {
        m_updatePending = false;
        return;
    }
    // A failure is logged and goes no further, since it must not escape into the event loop and
    // the flag below still has to be cleared.
    try {
        updateQuantity(field, size);
    } catch (const std::exception &failure) {
        Console::errorLog(QStringLiteral("ERROR WHEN SETTING THE VAL IN THE EDIT ORDER SCREEN ")
                          + QString::fromLocal8Bit(failure.what()));
    }
    // Cleared on each way out; left set, it would make documentChanged ignore later typing. While
    // it is set, the text the update itself writes into a field queues nothing.
    m_updatePending = false;
}

// Takes a typed text to a recorded quantity: read it, confirm an album deletion, hand a
// low-resolution print to lowResolutionUpdate, then settle the order multiple and write the order.
// Each refusal returns before the order is touched.
void ImageOrderQuickDisplay::updateQuantity(QLineEdit *field, const std::shared_ptr<ImageSize> &size)
{
    QString text = field->text();
    // A cleared field counts as 0 and shows it, so emptying a field removes the print.
    if (text.trimmed().isEmpty()) {
        text = QStringLiteral("0");
        setFieldText(field, text);
    }
    const std::optional<int> parsed = readQuantity(text);
    if (!parsed) {
        setFieldText(field, QStringLiteral("0"));
        Console::log(QStringLiteral(" THERE WAS AN ERROR SETTING THE VAL OF THE EDIT ORDER QTY --- ")
                     + NumberText::forInputString(text));
        // Tells the two failures apart: 99999999999 is all digits but does not fit an int, so it
        // is called too large, while 2a or -3 gets the whole-number message.
        bool digitsOnly = true;
        for (const QChar c : text)
            digitsOnly = digitsOnly && c.isDigit();
        UiUtils::showMessageLater(field,
                                  digitsOnly ? QStringLiteral("<html>Cannot create an order that large")
                                             : QStringLiteral("<html>Please use whole numbers only!"),
                                  QStringLiteral("Numbers Only"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    const int q = *parsed;

    if (m_crop && m_crop->getParent() == CropSet::PARENT_ALBUM && q == 0) {
        const IoResult<UserDialogs::Answer> answer
            = Question(nullptr,
                       QStringLiteral("Deleting Album Image Order"),
                       QStringLiteral(
                           "<html>Warning: Deleting this order will cause this image not to<br>be ordered "
                           "for the album it was included in.<br><br>Would you like to continue?"))
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .options(UserDialogs::YES_NO_OPTION)
                  .ask();
        // Option 1 is No, which puts back the text remembered when the field got the focus. Every
        // other outcome goes on to record 0.
        if (answer.ok() && answer.value().option == 1) {
            setFieldText(field, m_previousText);
            return;
        }
    }

    // The field's text colour doubles as its low-resolution mark, so whatever recolours fields
    // also decides whether this warning appears. A quantity of 0 skips it, as removing a print
    // needs no pixels.
    if (field->palette().color(QPalette::Text) == lowResolutionColor() && q != 0 && m_project
        && m_project->checkRes()) {
        lowResolutionUpdate(field, size, q);
        return;
    }
    if (!m_editor->getCurrentCropSet())
        return;

    const int accepted = validateOrderMuliple(size, q, field);
    // Runs before the order is written because it may add a mask, and uses the accepted quantity,
    // since the multiple check can turn a typed number into 0.
    takeLastOrderedSize(field, size, accepted);
    if (accepted != q)
        setFieldText(field, QString::number(accepted));
    // The order is written before updateServices, which for a quantity of 0 asks the order whether
    // the mask and the image still have prints.
    if (m_order)
        m_order->updateQty(m_image, m_crop, size, accepted);
    updateEditability();
    updateServices(size, accepted);
}

// Gives a second size of the same shape a mask of its own instead of letting it share one. After
// 4x6, a quantity for 8x12 adds a mask, as both have the same ratio. A size of another shape
// returns early and leaves the remembered size as it was, so a later 8x12 is still compared with
// 4x6.
void ImageOrderQuickDisplay::takeLastOrderedSize(QLineEdit *field, const std::shared_ptr<ImageSize> &size, int q)
{
    if (!m_lastOrderedSize) {
        m_lastOrderedSize = size;
        return;
    }
    if (m_lastOrderedSize->equals(*size) || q == 0
        || m_lastOrderedSize->getAspectRatio() != size->getAspectRatio())
        return;
    m_editor->addCropSet();
    // Written again after the mask is added, so the field shows the quantity about to be recorded
    // whatever the change of mask left in it.
    setFieldText(field, QString::number(q));
    m_lastOrderedSize = size;
}

// Ends the low-resolution paths. The order comes first because updateServices reads its totals.
void ImageOrderQuickDisplay::recordQuantity(const std::shared_ptr<ImageSize> &size, int q)
{
    if (m_order)
        m_order->updateQty(m_image, m_crop, size, q);
    updateServices(size, q);
    updateEditability();
}

// Asks what to do about a print with too few pixels, then records the quantity, with or without
// enlarging the mask, or sets it to 0.
void ImageOrderQuickDisplay::lowResolutionUpdate(QLineEdit *field, const std::shared_ptr<ImageSize> &size, int q)
{
    const QSize highRes = m_image ? m_image->getHighResSize().value_or(QSize()) : QSize();
    const QSize area = cropArea();
    const int cropType = m_crop ? m_crop->getCropType() : CropSet::CROP_HORIZONTAL;
    const bool vertical = cropType == CropSet::CROP_VERTICAL;
    const QSize minimum = size->getMinResolution().value_or(QSize());
    // The two texts swap their sides in opposite cases. For a vertical mask an area of 1800 by
    // 1200 reads 1200x1800 and a minimum of 1200 by 1800 reads 1200x1800 as well; for other masks
    // both read 1800x1200.
    const QString areaText = vertical ? pixelsText(area.height(), area.width())
                                      : pixelsText(area.width(), area.height());
    const QString minimumText = vertical ? pixelsText(minimum.width(), minimum.height())
                                         : pixelsText(minimum.height(), minimum.width());
    const QString description = size->getDescription().toHtmlEscaped();
    // If the whole image has enough pixels, a larger mask can cure the problem; if not, no mask
    // can. This picks the message and also what the first button does.
    const bool wholeImageWouldDo = size->isResoluteEnough(highRes, cropType);

    QString text;
    QStringList buttons;
    if (wholeImageWouldDo) {
        text = QStringLiteral("<html>NOTE: The print area you are attempting to order has a resolution <p>of ")
               + areaText + QStringLiteral(". Your lab recommends a minimum resolution of <p>") + minimumText
               + QStringLiteral(" to make a ") + description
               + QStringLiteral(" print. If you continue with this order <p>")
               + QStringLiteral("there is a chance the print quality may suffer. <p><p>")
               + QStringLiteral("To set the Crop Mask to the recommended minimum size press <p>")
               + QStringLiteral("the \"Set to min size\" button, or press the \"Continue\" button to <p>")
               + QStringLiteral("continue adding this print order.");
        buttons = {QStringLiteral("Set to min size"), QStringLiteral("Continue")};
    } else {
        text = QStringLiteral("<html>NOTE: The high-resolution copy of this image has a resolution <p>of ")
               + pixelsText(highRes.width(), highRes.height())
               + QStringLiteral(". Your lab recommends a minimum resolution of <p>") + minimumText
               + QStringLiteral(" to make a ") + description
               + QStringLiteral(" print. If you continue with this order, <p>")
               + QStringLiteral("there is a chance the print quality may suffer. <p><p>")
               + QStringLiteral("Press the \"Cancel\" button to set the quantity for this size to 0,<p>")
               + QStringLiteral(" or press the \"Continue\" button to continue adding this print order.");
        buttons = {QStringLiteral("Cancel"), QStringLiteral("Continue")};
    }
    const QPointer<QLineEdit> watched(field);
    const int option = WidgetUtils::showResolutionWarning(nullptr,
                                                          text,
                                                          QStringLiteral("Print area too small"),
                                                          UserDialogs::DEFAULT_OPTION,
                                                          UserDialogs::WARNING_MESSAGE,
                                                          QIcon(),
                                                          buttons,
                                                          1);
    // The field can vanish while the warning is open; nothing is recorded then.
    if (!watched)
        return;
    // Continue is at position 1 in both button lists. Any other result counts as the first button,
    // so it sets the minimum size or cancels the print.
    if (option == 1) {
        const int accepted = validateOrderMuliple(size, q, field);
        if (accepted != q)
            setFieldText(field, QString::number(accepted));
        takeLastOrderedSize(field, size, accepted);
        recordQuantity(size, accepted);
    } else if (wholeImageWouldDo) {
        const int accepted = validateOrderMuliple(size, q, field);
        takeLastOrderedSize(field, size, accepted);
        if (accepted != q)
            setFieldText(field, QString::number(accepted));
        // Comes after takeLastOrderedSize, so that a mask added there is in place before the
        // sizing, and before recording, so that the services are worked out with the mask at its
        // final size.
        setCropSetMinSize(size);
        recordQuantity(size, accepted);
    } else {
        setFieldText(field, QStringLiteral("0"));
        // The order is set to 0 along with the field, which removes a quantity recorded earlier
        // for this size.
        recordQuantity(size, 0);
    }
}

// Returns 0 or a multiple of the size's order multiple, asking until it has one. With a multiple
// of 4, 8 passes straight through and 6 opens the question.
int ImageOrderQuickDisplay::validateOrderMuliple(const std::shared_ptr<ImageSize> &size, int q, QWidget *field)
{
    if (q == 0)
        return 0;
    const int m = size->getOrderMultiple();
    // The first test also keeps a multiple of 0 away from the division.
    if (m <= 1 || q % m == 0)
        return q;

    const QString multiple = QString::number(m);
    QString answer = askQuantity(field,
                                 QStringLiteral("<html>Please enter in a quantity <p>that is a multiple of ")
                                     + multiple + QStringLiteral("."),
                                 QStringLiteral("Enter Quantity"),
                                 QString::number(q));
    for (;;) {
        // An empty answer gives up, and the caller then records 0 for the size.
        if (answer.isEmpty())
            return 0;
        std::optional<int> value = readQuantity(answer);
        if (!value) {
            Console::log(QStringLiteral(" THERE WAS AN ERROR SETTING THE VAL OF THE EDIT ORDER QTY --- ")
                         + NumberText::forInputString(answer));
            answer = askQuantity(field,
                                 QStringLiteral("<html>Please enter in a whole number that is a multiple of ")
                                     + multiple + QStringLiteral("."),
                                 QStringLiteral("Input"),
                                 QString());
            continue;
        }
        const int v = *value;
        const int r = v % m;
        if (r == 0)
            return v;
        // Rounding up past the largest quantity there is rounds down instead.
        const qint64 up = qint64(v) + m - r;
        // Goes to the nearer multiple, with a tie going down. With a multiple of 4, 9 and 10 give
        // 8, and 11 gives 12; with 5, 12 gives 10 and 13 gives 15. The sum is held in 64 bits, so
        // it can be compared with the int limit before it is narrowed.
        int suggestion = r <= m / 2 || up > std::numeric_limits<int>::max() ? v - r : int(up);
        // Rounding down from below half a multiple reaches 0, which would propose no print at all;
        // 1 with a multiple of 4 therefore suggests 4.
        if (suggestion == 0)
            suggestion = m;
        // The suggestion is only filled in for the person to accept or change; whatever comes back
        // passes through the same checks again.
        answer = askQuantity(field,
                             QStringLiteral("<html>") + QString::number(v) + QStringLiteral(" is not a multiple of ")
                                 + multiple + QStringLiteral(". <p>How about a quantity of ")
                                 + QString::number(suggestion) + QStringLiteral("?"),
                             QStringLiteral("Enter Quantity"),
                             QString::number(suggestion));
    }
}

} // namespace orvella
