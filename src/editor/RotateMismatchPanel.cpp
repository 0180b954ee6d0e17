/*
 * Runs a modal dialog that shows two pictures of one image: its thumbnail turned back by the
 * record's rotation, and its original file as it is now. repair moves to the GUI thread, builds
 * the dialog, starts a worker that decodes the original, and waits in the dialog's own event loop
 * until finish closes it. Turning changes just the left picture, its size label and m_rotation;
 * the record is touched only once OK is pressed. In editor mode OK then adjusts the record through
 * rotate90, and in order mode it hands the decoded pixels to a second worker that writes a copy.
 * Both workers reach the panel through a guarded pointer, because the dialog can be destroyed with
 * its owner while they run.
 */
#include "editor/RotateMismatchPanel.h"

#include "base/AppState.h"
#include "base/BackgroundWorker.h"
#include "base/OutOfMemoryText.h"
#include "base/Question.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/SystemPlatform.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "image/ImageData.h"
#include "image/ImageDimensions.h"
#include "image/ImageFileNames.h"
#include "image/ImageUtils.h"
#include "labupload/OriginalReorientation.h"
#include "project/ui/LocateImage.h"
#include "templates/CompositeUtils.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QFont>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace orvella {

namespace {

// The mutex guards the decoder because a worker reads it while setDecoderForTests may be replacing
// it from another thread.
struct RotateMismatchDecoderSlot
{
    QMutex mutex;
    RotateMismatchPanel::Decoder decoder;
};

// The slot is built on first use, and the language makes that first use thread-safe, so neither
// caller has to set it up.
RotateMismatchDecoderSlot &rotateMismatchDecoderSlot()
{
    static RotateMismatchDecoderSlot slot;
    return slot;
}

// Running out of memory becomes an ordinary failure here, so that rotateMismatchDecode can see its
// kind and try again, instead of the exception leaving the worker.
ImageResult<QImage> rotateMismatchDecodeOnce(const QString &file)
{
    // The function is copied under the lock and called after the lock is released. A long decode
    // therefore never holds up setDecoderForTests or another worker.
    RotateMismatchPanel::Decoder decoder;
    {
        RotateMismatchDecoderSlot &slot = rotateMismatchDecoderSlot();
        const QMutexLocker lock(&slot.mutex);
        decoder = slot.decoder;
    }
    try {
        return decoder ? decoder(file) : ImageUtils::getImage(file);
    } catch (const std::bad_alloc &) {
        return ImageFailure::outOfMemory(file + QStringLiteral(": out of memory"));
    }
}

// The original in full; once more when memory ran out, after what the first try held is gone.
ImageResult<QImage> rotateMismatchDecode(const QString &file)
{
    ImageResult<QImage> decoded = rotateMismatchDecodeOnce(file);
    // Only OutOfMemory earns a second try. TooBig and the other kinds go back after the first, and
    // a second OutOfMemory is final.
    if (!decoded && decoded.failure().kind() == ImageFailure::Kind::OutOfMemory)
        return rotateMismatchDecodeOnce(file);
    return decoded;
}

// Groups the two kinds that the user is told about as a memory problem. This is wider than the
// retry above, which leaves TooBig out.
bool rotateMismatchMemoryFailure(const ImageFailure &failure)
{
    return failure.kind() == ImageFailure::Kind::OutOfMemory || failure.kind() == ImageFailure::Kind::TooBig;
}

QString rotateMismatchSizeText(const QSize &size)
{
    return QString::number(size.width()) + QStringLiteral(" x ") + QString::number(size.height());
}

QLabel *rotateMismatchCentredLabel(const QString &text, const QString &objectName)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    // The dialog's width is fixed: a caption wider than its column goes on to a second line.
    label->setWordWrap(true);
    return label;
}

// The icon size is set from the picture itself, and buildDisplay derives the height of the button
// row from it. The accessible name stands in for the caption that the button lacks.
QPushButton *rotateMismatchTurnButton(const QString &icon, const QString &name)
{
    const QImage picture = SystemResources::getImageIcon(icon);
    auto *button = new QPushButton;
    button->setIcon(QIcon(QPixmap::fromImage(picture)));
    button->setIconSize(picture.size());
    button->setAccessibleName(name);
    // Turning takes a click; Return, after one, still answers OK.
    DialogDefaults::keepOffReturn(button);
    return button;
}

// The message is shown as HTML, so the reason is escaped: an angle bracket or ampersand in a file
// path appears as typed and is not read as markup. The result is never null, which CopyWriter
// relies on to tell failure from success.
QString rotateMismatchWriteFailureText(const QString &reason)
{
    return QStringLiteral("<html>We were unable to write the rotated high-resolution image <p>")
           + QStringLiteral("out to a temporary file. It is recommended that you cancel <p>")
           + QStringLiteral("the order and try again. If this problem continues, please <p>")
           + QStringLiteral("notify Orvella of the following error: <p><p>") + reason.toHtmlEscaped()
           + QStringLiteral(" <p>");
}

QString rotateMismatchWriteMemoryText()
{
    return QStringLiteral("<html>There was not enough memory avaialble to write the rotated <p>")
           + QStringLiteral("high-resolution image to a temporary file. It is recommended <p>")
           + QStringLiteral("that you cancel the order and try again. <p>")
           + OutOfMemoryText::allocateMoreMemory();
}

} // namespace

// The dialog's Escape and close box are the cancel button: both ask first.
class RotateMismatchPanel::Dialog final : public QDialog
{
public:
    Dialog(QWidget *owner, RotateMismatchPanel *panel)
        : QDialog(owner)
        , m_panel(panel)
    {}

    // QDialog sends both Escape and its close box through reject. The base version is not called,
    // so the dialog stays open unless cancel decides to finish; finish closes it with done, which
    // does not come back through here.
    void reject() override { m_panel->cancel(); }

private:
    RotateMismatchPanel *m_panel; // the dialog's content
};

// What the worker read of the current original.
struct RotateMismatchPanel::CurrentImage
{
    QImage full;
    QImage scaled; // the right-hand picture
    // Empty when no size could be read from the file; the size label then stays blank.
    std::optional<QSize> headerSize;
    // Empty after a good decode. When it is set, full and scaled are both null.
    std::optional<ImageFailure> failure;
};

// Decodes the current original in full and scales the right-hand picture from it.
class RotateMismatchPanel::CurrentImageReader final : public BackgroundWorker
{
public:
    CurrentImageReader(const QString &file, int pictureSide, RotateMismatchPanel *panel)
        : m_file(file)
        , m_pictureSide(pictureSide)
        , m_panel(panel)
    {}

protected:
    // The header size is read before the decode and kept apart from it, so the dialog can still
    // show the current size when the pixels cannot be decoded.
    QVariant construct() override
    {
        m_read.headerSize = ImageDimensions::getImageDimensions(m_file);
        ImageResult<QImage> decoded = rotateMismatchDecode(m_file);
        if (!decoded) {
            m_read.failure = decoded.failure();
            return {};
        }
        m_read.full = std::move(decoded).value();
        // The scale brings the longer side to m_pictureSide. With a side of 220, a 4400 x 3300
        // original is scaled by 220 / 4400 = 0.05 to 220 x 165. The check on longest keeps an
        // empty image from dividing by zero, and scaled then stays null.
        const int longest = std::max(m_read.full.width(), m_read.full.height());
        if (longest > 0)
            m_read.scaled = ImageUtils::scaleImage(m_read.full, double(m_pictureSide) / longest);
        return {};
    }
    // The pointer is null once the panel has been destroyed, so a decode that ends after the
    // dialog has gone is dropped.
    void finished() override
    {
        if (m_panel)
            m_panel->currentImageRead(m_read);
    }

private:
    const QString m_file;
    const int m_pictureSide;
    // Guarded, since the worker does not keep the panel alive; it is followed only in finished.
    QPointer<RotateMismatchPanel> m_panel;
    CurrentImage m_read;
};

// Turns the current original back by quarter turns and writes it as the rotated copy.
class RotateMismatchPanel::CopyWriter final : public BackgroundWorker
{
public:
    // current may be null, which happens when the dialog's own decode failed; write then decodes
    // originalFile itself.
    CopyWriter(const QImage &current,
               const QString &originalFile,
               int quarterTurns,
               bool clockwise,
               const QString &copy,
               RotateMismatchPanel *panel)
        : m_current(current)
        , m_originalFile(originalFile)
        , m_quarterTurns(quarterTurns)
        , m_clockwise(clockwise)
        , m_copy(copy)
        , m_panel(panel)
    {}

protected:
    QVariant construct() override
    {
        try {
            write();
        } catch (const std::bad_alloc &) {
            // The pixels are let go before the message is built, as building it needs memory too.
            m_current = QImage();
            m_failure = rotateMismatchWriteMemoryText();
        }
        return {};
    }
    void finished() override
    {
        // Exactly one of the two arguments is set: the copy's path after a whole write, or the
        // failure text with a null path.
        if (m_panel)
            m_panel->copyWritten(m_failure.isNull() ? m_copy : QString(), m_failure);
    }

private:
    void write()
    {
        // A null image means the panel had no pixels to hand over. OK stays available after a
        // failed decode, so the original gets another chance here, and a failure now becomes the
        // text shown to the user.
        if (m_current.isNull()) {
            ImageResult<QImage> decoded = rotateMismatchDecode(m_originalFile);
            if (!decoded) {
                m_failure = rotateMismatchMemoryFailure(decoded.failure())
                                ? rotateMismatchWriteMemoryText()
                                : rotateMismatchWriteFailureText(decoded.errorMessage());
                return;
            }
            m_current = std::move(decoded).value();
        }
        for (int turn = 0; turn < m_quarterTurns; ++turn) {
            m_current = ImageUtils::rotate(m_current, m_clockwise);
            // A null picture from a turn is reported as lack of memory, and nothing is written.
            if (m_current.isNull()) {
                m_failure = rotateMismatchWriteMemoryText();
                return;
            }
        }
        // The folder has to exist before the file can be saved into it, and on the first copy it
        // may not.
        QDir().mkpath(QFileInfo(m_copy).absolutePath());
        const ImageStatus saved = ImageUtils::saveJPEG(m_current, m_copy, 1.0f);
        // The full-size pixels are not needed after the save, so they are freed here and not held
        // until the worker itself goes away.
        m_current = QImage();
        if (!saved) {
            m_failure = saved.failure().kind() == ImageFailure::Kind::OutOfMemory
                            ? rotateMismatchWriteMemoryText()
                            : rotateMismatchWriteFailureText(saved.errorMessage());
        }
    }

    // Holds the pixels at the stage reached: as decoded, then after each quarter turn, and null
    // again once saved.
    QImage m_current;
    const QString m_originalFile;
    const int m_quarterTurns;
    const bool m_clockwise;
    const QString m_copy;
    QPointer<RotateMismatchPanel> m_panel;
    QString m_failure; // null after a whole write
};

// ---- The picture ---------------------------------------------------------------------------------

RotateMismatchPanel::ImagePanel::ImagePanel(const QImage &image, RotateMismatchPanel *panel)
    : QWidget(panel)
    , m_image(image)
{}

void RotateMismatchPanel::ImagePanel::setImage(const QImage &image)
{
    m_image = image;
    update();
}

// Turns the picture already held, so repeated calls add up. paintEvent fits the result anew each
// time, which lets a landscape picture become a portrait one without any change to the widget.
void RotateMismatchPanel::ImagePanel::rotate90(bool clockwise)
{
    setImage(ImageUtils::rotate(m_image, clockwise));
}

void RotateMismatchPanel::ImagePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (m_image.isNull()) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Preview"));
        return;
    }
    // The held picture may be larger than the space shown, so it is scaled while drawing. In a 150
    // x 110 widget, a picture fitted to 110 x 72 has its corner at ((150 - 110) / 2, (110 - 72) /
    // 2) = (20, 19).
    const QSize fitted = LocateImage::thumbnailSize(m_image.size());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted),
                      m_image);
}

// ---- The dialog ----------------------------------------------------------------------------------

RotateMismatchPanel::RotateMismatchPanel(const std::shared_ptr<ImageData> &image, Mode mode)
    : m_image(image)
    , m_mode(mode)
    , m_originalFile(image->getOriginalFile())
    , m_recordedSize(image->getHighResOriginalSize().value_or(QSize()))
{}

RotateMismatchPanel::~RotateMismatchPanel() = default;

// An empty function is a valid argument: rotateMismatchDecodeOnce tests for it and falls back to
// the regular decode. A decode already under way keeps the function it copied.
void RotateMismatchPanel::setDecoderForTests(Decoder decoder)
{
    RotateMismatchDecoderSlot &slot = rotateMismatchDecoderSlot();
    const QMutexLocker lock(&slot.mutex);
    slot.decoder = std::move(decoder);
}

RotateMismatchPanel::Outcome
RotateMismatchPanel::repair(QWidget *owner, const std::shared_ptr<ImageData> &image, Mode mode)
{
    Q_ASSERT(image);
    if (UiUtils::isGuiThread())
        return repairOnGuiThread(owner, image, mode);
    // The caller may stop waiting; the dialog then still answers into a result nobody reads.
    auto outcome = std::make_shared<Outcome>();
    // The owner may be destroyed before the call reaches the GUI thread. The guarded pointer is
    // then null, and the dialog falls back to the application's dialog parent.
    const QPointer<QWidget> guardedOwner(owner);
    const IoStatus answered = UiUtils::invokeAndWait([outcome, guardedOwner, image, mode] {
        *outcome = repairOnGuiThread(guardedOwner.data(), image, mode);
    });
    // When the call could not be completed, the caller gets a default Outcome, the same as a
    // cancelled dialog.
    return answered ? *outcome : Outcome();
}

void RotateMismatchPanel::installForOrders()
{
    OriginalReorientation::install([](QWidget *owner, const std::shared_ptr<ImageData> &image) {
        // The builder gets just a string, and it is empty both when the order is cancelled and
        // when the answer was OK but no copy could be written.
        const Outcome outcome = repair(owner, image, ORDER_MODE);
        return outcome.result ? outcome.rotatedCopy : QString();
    });
}

RotateMismatchPanel::Outcome
RotateMismatchPanel::repairOnGuiThread(QWidget *owner, const std::shared_ptr<ImageData> &image, Mode mode)
{
    // The panel starts without a parent. buildDisplay puts it into the dialog's layout, which
    // makes the dialog its owner, so it is never deleted directly.
    auto *panel = new RotateMismatchPanel(image, mode);
    panel->buildDisplay(owner ? owner : AppState::getDialogParent());
    // A guarded copy of the pointer is needed because m_dialog lives in the panel: if the owner is
    // destroyed during exec, dialog and panel go with it, and reading panel->m_dialog afterwards
    // would touch freed memory.
    const QPointer<QDialog> dialog = panel->m_dialog;
    panel->startReadingCurrentImage();
    dialog->exec();
    if (!dialog)
        return Outcome(); // gone with its owner
    // The outcome is copied out before the delete, which destroys the panel that holds it.
    const Outcome outcome = panel->m_outcome;
    delete dialog.data();
    return outcome;
}

void RotateMismatchPanel::buildDisplay(QWidget *owner)
{
    m_dialog = new Dialog(owner, this);
    m_dialog->setWindowTitle(QStringLiteral("Image Sizes Do Not Match"));
    m_dialog->setModal(true);
    auto *content = new QVBoxLayout(m_dialog);
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(this);

    // The buttons come before the layout because the height of their row is taken from the icon: a
    // 24 pixel icon gives a row of 48.
    m_turnLeft
        = rotateMismatchTurnButton(QStringLiteral("RotateCropSetLeft.gif"), QStringLiteral("Turn left"));
    m_turnRight
        = rotateMismatchTurnButton(QStringLiteral("RotateCropSetRight.gif"), QStringLiteral("Turn right"));
    const double F = TableLayout::FILL;
    const int turnRow = 2 * m_turnLeft->iconSize().height();
    // The explanation's, the captions' and the sizes' rows take the height their lines need; the
    // pictures' row gives it up.
    const double P = TableLayout::PREFERRED;
    // Odd columns and rows hold content and even ones are gaps. Rows 1, 3, 5, 7, 9 and 11 hold the
    // explanation, captions, turn buttons, pictures, sizes and the Cancel and OK buttons. Columns
    // 1 to 3 belong to the recorded picture and 5 to 7 to the current one. A position reads first
    // column, first row, last column, last row, so 5,7,7,7 spans columns 5 to 7 of row 7.
    auto *layout = new TableLayout({10, 0.2, 10, 0.2, 20, F, 10, F, 10},
                                   {10, P, 15, P, 5, double(turnRow), 5, F, 10, P, 15, 28, 10},
                                   this);
    const QString explanation
        = m_mode == EDITOR_MODE
              ? QStringLiteral(
                  "<html><b>This high-resolution image has been rotated since being opened in the "
                  "<p>external editor. <p><p>Rotate the image on the left so that it looks like the "
                  "image on the right. </b><p>")
              : QStringLiteral(
                  "<html><b>This high-resolution image has been rotated since it was first added "
                  "<p>to the project. <p><p>Rotate the image on the left so that it looks like the "
                  "image on the right. </b><p>");
    auto *explanationLabel = new QLabel(explanation);
    // Three paragraphs in the dialog's fixed width: a size smaller, wrapped where a line is too long.
    QFont smaller = explanationLabel->font();
    smaller.setPointSizeF(smaller.pointSizeF() - 1);
    explanationLabel->setFont(smaller);
    explanationLabel->setWordWrap(true);
    layout->addWidget(explanationLabel, QStringLiteral("1,1,7,1"));
    layout->addWidget(rotateMismatchCentredLabel(QStringLiteral("Original High-Resolution Image"), QString()),
                      QStringLiteral("1,3,4,3"));
    layout->addWidget(rotateMismatchCentredLabel(QStringLiteral("Current High-Resolution Image"), QString()),
                      QStringLiteral("5,3,7,3"));
    layout->addWidget(m_turnLeft, QStringLiteral("1,5"));
    layout->addWidget(m_turnRight, QStringLiteral("3,5"));

    m_recordedPicture = new ImagePanel(recordedPicture(), this);
    m_recordedPicture->setObjectName(QStringLiteral("recordedPicture"));
    layout->addWidget(m_recordedPicture, QStringLiteral("1,7,3,7"));
    // Starts without a picture and so shows the word Preview until currentImageRead supplies one.
    m_currentPicture = new ImagePanel(QImage(), this);
    m_currentPicture->setObjectName(QStringLiteral("currentPicture"));
    layout->addWidget(m_currentPicture, QStringLiteral("5,7,7,7"));

    m_recordedSizeLabel
        = rotateMismatchCentredLabel(rotateMismatchSizeText(m_recordedSize), QStringLiteral("recordedSize"));
    layout->addWidget(m_recordedSizeLabel, QStringLiteral("1,9,4,9"));
    m_currentSizeLabel = rotateMismatchCentredLabel(QString(), QStringLiteral("currentSize"));
    layout->addWidget(m_currentSizeLabel, QStringLiteral("5,9,7,9"));

    auto *cancel
        = new QPushButton(m_mode == EDITOR_MODE ? QStringLiteral("Cancel") : QStringLiteral("Cancel Order"));
    // Cancel holds the focus while OK waits for the picture: Return still never cancels.
    DialogDefaults::keepOffReturn(cancel);
    m_cancel = cancel;
    auto *ok = new QPushButton(QStringLiteral("OK"));
    DialogDefaults::setMainAction(ok);
    m_ok = ok;
    layout->addWidget(m_cancel, QStringLiteral("5,11"));
    layout->addWidget(m_ok, QStringLiteral("7,11"));

    connect(m_turnLeft, &QAbstractButton::clicked, this, [this] { turn(false); });
    connect(m_turnRight, &QAbstractButton::clicked, this, [this] { turn(true); });
    connect(m_cancel, &QAbstractButton::clicked, this, &RotateMismatchPanel::cancel);
    connect(m_ok, &QAbstractButton::clicked, this, &RotateMismatchPanel::ok);
    // Turning and OK wait for currentImageRead. Cancel is left enabled, so the user can back out
    // of a slow decode.
    enableChoice(false);

    // The size is fixed before the move, since the position over the owner is worked out from it.
    m_dialog->setFixedSize(SystemPlatform::isMac() ? 505 : 430, 400);
    if (owner)
        m_dialog->move(UiUtils::getLocationRelativeTo(m_dialog->size(), owner->frameGeometry()));
}

// The thumbnail turned back by the record's rotation: the original file as it was recorded.
QImage RotateMismatchPanel::recordedPicture()
{
    QImage thumbnail = m_image->getThumbImage();
    // A record rotation of 270 gives three counter-clockwise turns, and -90 gives one clockwise
    // turn. An angle that is no multiple of 90, such as 45, gives none, and the thumbnail is shown
    // as it is.
    const int rotation = int(m_image->getImageRotation());
    const int quarterTurns = std::abs(rotation) % 90 == 0 ? std::abs(rotation) / 90 : 0;
    for (int turn = 0; turn < quarterTurns; ++turn)
        thumbnail = ImageUtils::rotate(thumbnail, rotation < 0);
    return thumbnail;
}

void RotateMismatchPanel::startReadingCurrentImage()
{
    std::make_shared<CurrentImageReader>(m_originalFile, ImagePreferences::getThumbSize() + 70, this)
        ->start();
}

// Takes the reader's result on the GUI thread. After a failed decode m_currentImage stays null and
// the right picture keeps its placeholder, yet the choice is enabled all the same: the sizes may
// be enough to decide by, and CopyWriter can decode the file again.
void RotateMismatchPanel::currentImageRead(const CurrentImage &read)
{
    if (read.headerSize)
        m_currentSizeLabel->setText(rotateMismatchSizeText(*read.headerSize));
    if (read.failure) {
        if (rotateMismatchMemoryFailure(*read.failure))
            showOutOfMemoryError();
        else
            showLoadError();
    } else {
        m_currentImage = read.full;
        m_currentPicture->setImage(read.scaled);
    }
    enableChoice(true);
}

// Cancel is left out on purpose: it works during the decode, and writeRotatedCopy switches it off
// separately.
void RotateMismatchPanel::enableChoice(bool enabled)
{
    m_turnLeft->setEnabled(enabled);
    m_turnRight->setEnabled(enabled);
    m_ok->setEnabled(enabled);
}

// Keeps picture, angle and size in step; nothing here reaches the record.
void RotateMismatchPanel::turn(bool clockwise)
{
    m_recordedPicture->rotate90(clockwise);
    m_rotation += clockwise ? 90 : -90;
    // Keeps the angle at -90, 0, 90 or 180, which ok depends on. A right turn from 180 gives 270
    // and becomes -90; a left turn from -90 gives -180 and becomes 180.
    if (m_rotation <= -180)
        m_rotation += 360;
    else if (m_rotation > 180)
        m_rotation -= 360;
    // Each quarter turn swaps the sides, so 6000 x 4000 reads 4000 x 6000 and can be compared with
    // the current size beside it.
    m_recordedSize.transpose();
    m_recordedSizeLabel->setText(rotateMismatchSizeText(m_recordedSize));
}

void RotateMismatchPanel::cancel()
{
    // Escape and the close box arrive here even while the Cancel button is disabled, so this flag
    // is what keeps the dialog open until the copy is done.
    if (m_writing)
        return;
    // No is the default button, so a stray Return keeps the dialog open. A question that could not
    // be answered counts as No as well.
    const IoResult<UserDialogs::Answer> answer
        = Question(m_dialog,
                   QStringLiteral("Cancel Update"),
                   QStringLiteral("<html>Are you sure you want to cancel updating<p>the image in ")
                       + QString::fromLatin1(AppState::PROGRAM_NAME) + QStringLiteral("?"))
              .kind(UserDialogs::WARNING_MESSAGE)
              .options(UserDialogs::YES_NO_OPTION)
              .buttons({QStringLiteral("Yes"), QStringLiteral("No")})
              .defaultButton(1)
              .ask();
    if (answer && answer.value().option == 0)
        finish(false);
}

// In editor mode the record is adjusted and the dialog closes at once. In order mode the dialog
// stays open until copyWritten is called.
void RotateMismatchPanel::ok()
{
    m_outcome.result = true;
    if (m_mode == ORDER_MODE) {
        writeRotatedCopy();
        return;
    }
    // The only negative angle is -90, so a single turn covers it. Otherwise 90 gives one clockwise
    // step, 180 gives two, and 0 leaves the record untouched.
    if (m_rotation < 0) {
        rotate90(false);
    } else {
        for (int turn = 0; turn < m_rotation / 90; ++turn)
            rotate90(true);
    }
    finish(true);
}

void RotateMismatchPanel::writeRotatedCopy()
{
    // The controls are locked and m_writing is set before either path below, since both end in
    // copyWritten, which clears the flag and closes the dialog.
    enableChoice(false);
    m_cancel->setEnabled(false);
    m_writing = true;
    // The id comes from the record's file: it names the copy only when it is a plain file name.
    if (!ImageFileNames(*m_image).hasFileNames()) {
        copyWritten(QString(),
                    rotateMismatchWriteFailureText(QStringLiteral("The image id is no file name: ")
                                                   + m_image->getID()));
        return;
    }
    const QString copy = QDir(DataHome::getOrvellaHome())
                             .filePath(QStringLiteral("Rotated Images/") + m_image->getID());
    const int remainder = std::abs(m_rotation) % 180;
    const int quarterTurns = remainder % 90 == 0 ? remainder / 90 : 0;
    // The direction is opposite to the user's: a picture turned to 90 means the file was turned
    // clockwise, so the copy gets one counter-clockwise turn.
    std::make_shared<CopyWriter>(m_currentImage, m_originalFile, quarterTurns, m_rotation < 0, copy, this)
        ->start();
    // The worker shares the pixels it was given. Dropping the panel's share leaves it free to
    // release the untouched original after its first turn, so the dialog does not keep a second
    // full-size image alive.
    m_currentImage = QImage();
}

// Reached from CopyWriter, or directly when the id cannot name a file. A failure is reported
// first, and the dialog then still closes as accepted, with an empty rotatedCopy as the sign that
// no copy exists.
void RotateMismatchPanel::copyWritten(const QString &copy, const QString &failure)
{
    m_writing = false;
    if (!failure.isNull()) {
        Question(m_dialog, QStringLiteral("Unable to Write Image"), failure)
            .kind(UserDialogs::WARNING_MESSAGE)
            .ask();
    }
    m_outcome.rotatedCopy = copy;
    finish(true);
}

// The single way out for an answered dialog. The outcome is stored before done, because done ends
// the exec in repairOnGuiThread, which then reads it.
void RotateMismatchPanel::finish(bool result)
{
    m_outcome.result = result;
    m_currentImage = QImage();
    m_dialog->done(result ? QDialog::Accepted : QDialog::Rejected);
}

// Composite images are left as they are. For any other image, a clockwise step records the event
// -90 and swaps the recorded size, so 6000 x 4000 becomes 4000 x 6000; ok calls this once per
// quarter turn.
void RotateMismatchPanel::rotate90(bool clockwise)
{
    if (m_image->isCompositeImage())
        return;
    QSize turned;
    double rotation = 0;
    {
        // The original was already turned this way, so the display turns back by as much.
        const QMutexLocker lock(&m_image->getLock());
        m_image->addEvent(QStringLiteral("rotate"), clockwise ? QStringLiteral("-90") : QStringLiteral("90"));
        if (const std::optional<QSize> recorded = m_image->getHighResOriginalSize())
            m_image->setHighResOriginalSize(recorded->transposed());
        // Size and rotation are read back under the same lock as the change, so the two belong
        // together when they are passed on below.
        turned = m_image->getHighResOriginalSize().value_or(QSize());
        rotation = m_image->getImageRotation();
    }
    // Templates that use this image hold entries of their own for it, so they are brought up to
    // date too. This runs after the lock is released, on the values copied under it.
    if (m_image->isUsedInComposite())
        CompositeUtils::updateTemplateImageEntries(
            ImageFileNames(*m_image).projectFolder(), m_image->getID(), turned, rotation);
}

void RotateMismatchPanel::showOutOfMemoryError()
{
    UiUtils::showMessageLater(m_dialog,
                              OutOfMemoryText::thumbnailNotGenerated(),
                              QStringLiteral("Image Too Big"),
                              UserDialogs::ERROR_MESSAGE);
}

// Waits for the user's answer, so currentImageRead enables the buttons only after this message is
// closed. The advice depends on the mode: cancel the order, or check where the originals are.
void RotateMismatchPanel::showLoadError()
{
    Question(m_dialog,
             QStringLiteral("Unable to Load Image"),
             QStringLiteral(
                 "<html>We encountered an error while reading in one of the <p>images. This could be caused "
                 "by an image being moved, <p>renamed, or corrupted. It is recommended that you ")
                 + (m_mode == ORDER_MODE
                        ? QStringLiteral("cancel <p>the order and try again.")
                        : QStringLiteral("verify <p>the location of your original images, and if they have "
                                         "<p>changed, use the relinking tool to correct the issue.")))
        .kind(UserDialogs::ERROR_MESSAGE)
        .ask();
}

} // namespace orvella
