/*
 * Asks which order size stands for an opening's album size and passes the outcome on through the
 * question's callbacks. There are two ends, saveAndClose and dialogCancel; both test and set
 * m_answered, so either resume or cancel runs, and only once. OK turns the chosen size to the
 * album size's orientation, stores it as a correlation if wanted, binds it to the opening and then
 * resumes the placement. The album's correlations are copied when the prompt is made and written
 * back only when the answer is to be remembered.
 */
#include "albumbuilder/ImageOrderQuickCorrelation.h"

#include "album/AlbumFiling.h"
#include "album/AlbumViews.h"
#include "album/BuildAlbum.h"
#include "base/AppState.h"
#include "base/NumberText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/SystemPlatform.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <optional>
#include <utility>

namespace orvella {

namespace {

// Both the first entry of the combo box and the starting value of m_orderSize, so equality with it
// means that nothing has been chosen yet.
const QString &notChosen()
{
    static const QString text = QStringLiteral("Select..");
    return text;
}

// The two numbers of a size text split at its first "x"; none when either does not read.
std::optional<std::pair<double, double>> sizeNumbers(const QString &size)
{
    const qsizetype x = size.indexOf(QLatin1Char('x'));
    if (x < 0)
        return std::nullopt;
    const std::optional<double> width = NumberText::toDouble(size.left(x));
    const std::optional<double> height = NumberText::toDouble(size.mid(x + 1));
    if (!width || !height)
        return std::nullopt;
    return std::make_pair(*width, *height);
}

} // namespace

void ImageOrderQuickCorrelation::ask(const OrderSizeQuestion &question)
{
    AlbumViews *views = AlbumViews::get();
    QPointer<ImageOrderQuickCorrelation> prompt
        = new ImageOrderQuickCorrelation(question, views ? views->getDialogParent() : nullptr);
    // QDialog::done emits finished, so the prompt is deleted by the same route whether it was
    // shown with exec or with show.
    connect(prompt, &QDialog::finished, prompt, &QObject::deleteLater);
    // This choice goes with the setModal call in the constructor: the prompt is modeless where
    // show returns at once, and modal where exec waits.
    if (SystemPlatform::isMac()) {
        prompt->show();
        return;
    }
    prompt->exec();
}

ImageOrderQuickCorrelation::ImageOrderQuickCorrelation(const OrderSizeQuestion &question, QWidget *owner)
    : QDialog(owner)
    , m_question(question)
    , m_orderSize(notChosen())
{
    // Without a strip both copies stay empty; the prompt still works, but the answer is neither
    // bound nor remembered.
    if (m_question.strip) {
        m_correlations = m_question.strip->getLabSizeCorrelations();
        m_noOrderList = m_question.strip->orders().getNoOrderList();
    }
    setWindowTitle(QStringLiteral("Correlate Print Sizes"));
    setModal(!SystemPlatform::isMac());
    setupMainPane();
    resize(325, 225);
    // Somewhat left of and above the owner's centre.
    if (owner) {
        const QRect bounds = owner->window()->frameGeometry();
        // An owner frame at 0,0 of 1000 by 800 puts the prompt at 345,225.
        move(int(bounds.x() + bounds.width() / 2.0 - 155), int(bounds.y() + bounds.height() / 2.0 - 175));
    }
}

void ImageOrderQuickCorrelation::setupMainPane()
{
    auto *layout = new TableLayout({15, 40, 20, SystemPlatform::isMac() ? 55.0 : 45.0, 30, 15, 80, 15, 45},
                                   {15, 65, 15, 25, 5, 0, 5, 0, 6, 1, 5, 25, 15},
                                   this);
    auto *explanation = new QLabel(
        QStringLiteral("<html>Please select an Order Size offered by your lab, shown on the right, "
                       "to correlate with the required Album Size shown on the left."),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation, QStringLiteral("1,1,8,1"));
    // Its cell runs on over the empty column beside it: the caption is wider than the field.
    layout->addWidget(new QLabel(QStringLiteral("Album Size"), this), QStringLiteral("2,2,4,2"));
    layout->addWidget(new QLabel(QStringLiteral("Order Size"), this), QStringLiteral("6,2"));

    m_albumSizeField = new QLineEdit(displayedAlbumSize(m_question.albumSize), this);
    m_albumSizeField->setReadOnly(true);
    layout->addWidget(m_albumSizeField, QStringLiteral("2,3,3,3"));
    layout->addWidget(new QLabel(QStringLiteral("     ="), this), QStringLiteral("4,3,5,3"));

    m_orderSizes = new QComboBox(this);
    m_orderSizes->addItem(notChosen());
    if (const std::shared_ptr<OrvelLab> lab = AppState::getLab()) {
        // Walked backwards, so the lab's last size comes first below "Select..". Without a lab
        // that entry is the only one, and OK then asks for a choice each time.
        const auto &sizes = lab->getAvailableSizes();
        for (auto size = sizes.crbegin(); size != sizes.crend(); ++size)
            m_orderSizes->addItem((*size)->getZeroPrecisionName());
    }
    m_orderSizes->setCurrentIndex(0);
    // Connected after the box is filled, so filling it does not call chooseOrderSize.
    connect(m_orderSizes, &QComboBox::currentTextChanged, this, &ImageOrderQuickCorrelation::chooseOrderSize);
    layout->addWidget(m_orderSizes, QStringLiteral("6,3,7,3"));

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    cancel->setAutoDefault(false);
    DialogDefaults::setMainAction(ok);
    connect(cancel, &QPushButton::clicked, this, &ImageOrderQuickCorrelation::dialogCancel);
    connect(ok, &QPushButton::clicked, this, &ImageOrderQuickCorrelation::saveAndClose);
    layout->addWidget(cancel, QStringLiteral("2,11,4,11"));
    layout->addWidget(ok, QStringLiteral("6,11,7,11"));
}

// For display only: the question's own text remains the key for fitting and storing. A text that
// does not read as two numbers is shown as it is.
QString ImageOrderQuickCorrelation::displayedAlbumSize(const QString &albumSize)
{
    const qsizetype x = albumSize.indexOf(QLatin1Char('x'));
    const std::optional<std::pair<double, double>> numbers = sizeNumbers(albumSize);
    if (!numbers)
        return albumSize;
    // Only whole parts are compared: "8.5x8" compares 8 with 8 and is not turned round.
    const std::optional<int> width = NumberText::truncatedToInt(numbers->first);
    const std::optional<int> height = NumberText::truncatedToInt(numbers->second);
    if (width && height && *height < *width)
        return albumSize.mid(x + 1).trimmed() + QLatin1Char('x') + albumSize.left(x);
    return albumSize;
}

QString ImageOrderQuickCorrelation::fitLength(const QString &albumSize, const QString &orderSize)
{
    const std::optional<std::pair<double, double>> album = sizeNumbers(albumSize);
    const std::optional<std::pair<double, double>> order = sizeNumbers(orderSize);
    if (!album || !order)
        return orderSize;
    const auto [albumWidth, albumHeight] = *album;
    const auto [orderWidth, orderHeight] = *order;
    // Album "10x8" has the ratio 1.25 and order "8x10" 0.8, so the sides are swapped to 10 by 8.
    // It works one way only: album "8x10" with order "10x8" keeps "10x8".
    if (albumWidth / albumHeight > 1.0 && orderWidth / orderHeight <= 1.0)
        return ImageSize(orderHeight, orderWidth).getZeroPrecisionName();
    return orderSize;
}

void ImageOrderQuickCorrelation::chooseOrderSize(const QString &text)
{
    m_orderSize = text;
}

void ImageOrderQuickCorrelation::saveAndClose()
{
    // The dialog closes last, after the callbacks, so a further click could arrive while they run;
    // it must not bind or resume again.
    if (m_answered)
        return;
    if (m_orderSize == notChosen()) {
        UiUtils::showMessageAndWait(
            this,
            QStringLiteral("Please select an Order Size to correlate with the Album Size."),
            QStringLiteral("Please Select"),
            UserDialogs::WARNING_MESSAGE);
        return;
    }
    // From here on m_orderSize holds the turned size, which is what gets both remembered and
    // bound.
    m_orderSize = fitLength(m_question.albumSize, m_orderSize);

    // Only option 1, "Yes", remembers the size. After "No", or when the question gives no answer,
    // the order is still bound to this opening and the placement resumes.
    const IoResult<UserDialogs::Answer> answer
        = Question(this,
                   QStringLiteral("Remember Selection?"),
                   QStringLiteral("<html><p>Remember your selection for the next time?"))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .buttons({QStringLiteral("No"), QStringLiteral("Yes")})
              .defaultButton(1)
              .ask();
    m_answered = true;
    if (answer && answer->option == 1)
        rememberCorrelation();

    // Has to come before resume, since the placement that runs again depends on the opening's
    // order being bound.
    if (m_question.strip)
        m_question.strip->addUnCorrelatedOrder(m_orderSize, m_question.locationId, m_question.matId);
    if (m_question.resume)
        m_question.resume();
    QDialog::done(QDialog::Accepted);
}

void ImageOrderQuickCorrelation::rememberCorrelation()
{
    BuildAlbum *strip = m_question.strip;
    if (!strip)
        return;
    // The key is the album size as asked, not the turned text in the field: for "10x8" the field
    // shows "8x10" but "10x8" is stored.
    m_correlations.insert(m_question.albumSize, m_orderSize);
    // The save below takes no arguments, so the strip must hold the new table first.
    strip->resetCorrelations(m_correlations, m_noOrderList);
    strip->saveAlbumSizeCorrelations();
    // The lab's table is read again and given this one entry, so the album's other correlations do
    // not spread into the lab's file.
    QMap<QString, QString> lab = strip->openLabSizeCorrelations();
    lab.insert(m_question.albumSize, m_orderSize);
    AlbumFiling::saveSizeCorrelations(lab, BuildAlbum::getLabSizeCorrelationsFile());
}

void ImageOrderQuickCorrelation::dialogCancel()
{
    if (m_answered)
        return;
    // Set before the callback, so that closing the prompt while cancel runs does not run it twice.
    m_answered = true;
    if (m_question.cancel)
        m_question.cancel();
    QDialog::done(QDialog::Rejected);
}

// Escape and the window's close button come through here and so count as a cancel; otherwise the
// question's cancel would not run.
void ImageOrderQuickCorrelation::reject()
{
    dialogCancel();
}

} // namespace orvella
