/*
 * Asks where the missing original of one image has gone and keeps the answer for the caller to
 * read once runNow returns. create checks the parent and builds the dialog, and runNow lays it out
 * and blocks. Both choosers end in checkSelectedFile, where a candidate that exists on disk
 * replaces m_originalFile, and the dialog then closes. The Cancel button, the close box and Escape
 * share cancel, which may put a further question and leave the dialog open. Success and cancel
 * both finish with the Accepted code, so the caller tells them apart by the located file and the
 * cancel choice.
 */
#include "project/ui/LocateImage.h"

#include "base/Console.h"
#include "base/OutOfMemoryText.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/RememberedFolders.h"
#include "framework/TableLayout.h"
#include "image/ImageData.h"
#include "widgets/OvFileChooser.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

namespace orvella {

namespace {

// thumbnailSize limits both sides to this value and ThumbnailPanel takes its own size from it, so
// the two stay in step when it changes.
constexpr int kThumbBox = 110;

// Draws the thumbnail centred and fitted into 110 x 110 pixels.
class ThumbnailPanel final : public QWidget
{
public:
    // Without an original the panel paints nothing but still takes up its place in the layout.
    ThumbnailPanel(QImage thumbnail, bool hasOriginal, QWidget *parent)
        : QWidget(parent)
        , m_thumbnail(std::move(thumbnail))
        , m_hasOriginal(hasOriginal)
    {
        // Ten pixels more than the box, so a thumbnail 110 wide keeps a margin of (120 - 110) / 2
        // = 5 on each side.
        setFixedSize(kThumbBox + 10, kThumbBox + 10);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_hasOriginal || m_thumbnail.isNull())
            return;
        // A thumbnail of 160 x 120 becomes 110 x 82 and is drawn at x = 5, y = (120 - 82) / 2 =
        // 19.
        const QSize size = LocateImage::thumbnailSize(m_thumbnail.size());
        QPainter painter(this);
        // The stored image keeps its own size and is scaled while it is drawn, so the smoothing
        // has to be asked for here.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size),
                          m_thumbnail);
    }

private:
    QImage m_thumbnail;
    bool m_hasOriginal;
};

// Blocks until the question is answered and returns the index of the option picked. The callers
// compare it with 0 for Yes, or with an index from the text provider.
int ask(QWidget *parent,
        const QString &text,
        const QString &title,
        int kind,
        int optionKind,
        const QStringList &buttons = {},
        int initial = -1)
{
    const Question message = Question(parent, title, text)
                                 .kind(kind)
                                 .options(optionKind)
                                 .buttons(buttons)
                                 .defaultButton(initial);
    return UiUtils::userDialogs()->showModal(message.message()).option;
}

} // namespace

// The cancel choice starts as the provider's initial index, or -1 without a provider, and keeps
// that value unless cancel asks its question. A caller can therefore read it after a successful
// choice too.
LocateImage::LocateImage(QWidget *parent,
                         const QString &originalFile,
                         std::shared_ptr<ImageData> image,
                         const QImage &thumbnail,
                         const CancelDialogText *text,
                         bool relink)
    : QDialog(parent)
    , m_image(std::move(image))
    , m_originalFile(originalFile)
    , m_thumbnail(thumbnail)
    , m_text(text)
    , m_relink(relink)
    , m_cancelChoice(text ? text->getInitialIndex() : -1)
{
    setWindowTitle(QStringLiteral("Locate Image"));
    setModal(true);
}

LocateImage::~LocateImage() = default;

std::unique_ptr<LocateImage> LocateImage::create(QWidget *parent,
                                                 const QString &originalFile,
                                                 std::shared_ptr<ImageData> image,
                                                 const CancelDialogText *text,
                                                 bool relink)
{
    if (!parent || !parent->isWindow()) {
        Console::log(QStringLiteral(" Parent window for Locate Image must be a Frame or Dialog "));
        return nullptr;
    }
    // Read before the record is moved into the constructor call. Within that one call the order of
    // evaluation is not fixed, so the pointer could already be empty.
    const QImage thumbnail = image ? image->getThumbImage() : QImage();
    // The constructor is private, so std::make_unique cannot reach it. The dialog is also a Qt
    // child of the parent, so the returned pointer has to be released before the parent is
    // destroyed.
    return std::unique_ptr<LocateImage>(
        new LocateImage(parent, originalFile, std::move(image), thumbnail, text, relink));
}

std::unique_ptr<LocateImage> LocateImage::create(QWidget *parent,
                                                 const QString &originalFile,
                                                 std::shared_ptr<ImageData> image,
                                                 bool relink)
{
    // With no provider, Cancel closes the dialog at once instead of asking.
    return create(parent, originalFile, std::move(image), nullptr, relink);
}

std::unique_ptr<LocateImage> LocateImage::create(QWidget *parent,
                                                 const QString &originalFile,
                                                 const QImage &thumbnail,
                                                 const CancelDialogText *text)
{
    if (!parent || !parent->isWindow()) {
        Console::log(QStringLiteral(" Parent window for Locate Image must be a Frame or Dialog "));
        return nullptr;
    }
    // With no record there is nothing to relink, and originalFileName falls back to the last part
    // of the path.
    return std::unique_ptr<LocateImage>(
        new LocateImage(parent, originalFile, nullptr, thumbnail, text, false));
}

// Shrinks but does not enlarge: 80 x 60 stays 80 x 60.
QSize LocateImage::thumbnailSize(const QSize &thumbnail)
{
    // Also keeps a height of zero out of the division below.
    if (thumbnail.isEmpty())
        return QSize();
    const double ratio = double(thumbnail.width()) / thumbnail.height();
    double width = thumbnail.width();
    double height = thumbnail.height();
    // Width first, then height on the result, since fitting the width may not be enough. For 300 x
    // 600 the ratio is 0.5: the width step gives 110 x 220, and the height step then gives 55 x
    // 110.
    if (width > kThumbBox) {
        width = kThumbBox;
        height = kThumbBox / ratio;
    }
    if (height > kThumbBox) {
        height = kThumbBox;
        width = ratio * kThumbBox;
    }
    // Fractions are cut off, not rounded: 160 x 120 works out at 110 x 82.5 and gives 110 x 82.
    return QSize(int(width), int(height));
}

// A record's stored name wins over the path passed to create, so the message and the folder search
// may use a name that differs from the end of that path.
QString LocateImage::originalFileName() const
{
    // Without a record, the name of the original file as the project remembers it.
    return m_image ? m_image->getOriginalFileName() : QFileInfo(m_originalFile).fileName();
}

void LocateImage::layOut()
{
    // A second runNow would otherwise build all the widgets again on top of the first set.
    if (m_laidOut)
        return;
    m_laidOut = true;
    // Even columns and rows are gaps, so the widgets sit at odd indices. "1,5,3,5" spans columns 1
    // to 3 of row 5, the one fixed at 40 pixels for the path.
    auto *layout = new TableLayout({10, TableLayout::FILL, 10, TableLayout::PREFERRED, 10},
                                   {10,
                                    TableLayout::PREFERRED,
                                    10,
                                    TableLayout::PREFERRED,
                                    5,
                                    40,
                                    10,
                                    TableLayout::PREFERRED,
                                    10,
                                    TableLayout::PREFERRED,
                                    10},
                                   this);
    auto *heading
        = new QLabel(QStringLiteral("<html><font size=+1>Unable to locate high-resolution image file"), this);
    layout->addWidget(heading, QStringLiteral("1,1,3,1"));
    auto *text = new QLabel(QStringLiteral("<html>The image: <p><p>") + originalFileName().toHtmlEscaped()
                                + QStringLiteral("<p><p>")
                                + QStringLiteral("could not be found at its original location: "),
                            this);
    layout->addWidget(text, QStringLiteral("1,3"));
    // Null and empty differ here: a path that is empty but not null still lets the thumbnail be
    // drawn.
    layout->addWidget(new ThumbnailPanel(m_thumbnail, !m_originalFile.isNull(), this), QStringLiteral("3,3"));
    auto *pathLabel = new QLabel(m_originalFile.toHtmlEscaped(), this);
    // As plain text the raw path shows characters such as & or < as they are, instead of having
    // them read as markup.
    pathLabel->setTextFormat(Qt::PlainText);
    pathLabel->setText(m_originalFile);
    // The dialog has a fixed size, so a long path scrolls inside its row instead of widening the
    // window.
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(pathLabel);
    layout->addWidget(scroll, QStringLiteral("1,5,3,5"));
    auto *help = new QLabel(
        QStringLiteral("<html>If the name of this image has changed, please locate it using the "
                       "\"Locate Image\" button. If the image is still named the same, simply "
                       "locate the folder that the image is in by pressing the \"Locate Folder\" "
                       "button."),
        this);
    help->setWordWrap(true);
    layout->addWidget(help, QStringLiteral("1,7,3,7"));
    auto *buttons = new QWidget(this);
    // The filling column between the buttons keeps Cancel at the left and pushes the two locate
    // buttons to the right.
    auto *row = new TableLayout(
        {TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED, 10, TableLayout::PREFERRED},
        {TableLayout::PREFERRED},
        buttons);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), buttons);
    auto *folderButton = new QPushButton(QStringLiteral("Locate Folder..."), buttons);
    auto *imageButton = new QPushButton(QStringLiteral("Locate Image..."), buttons);
    row->addWidget(cancelButton, QStringLiteral("0,0"));
    row->addWidget(folderButton, QStringLiteral("2,0"));
    row->addWidget(imageButton, QStringLiteral("4,0"));
    layout->addWidget(buttons, QStringLiteral("1,9,3,9"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(folderButton, &QPushButton::clicked, this, [this] { locateFolder(); });
    connect(imageButton, &QPushButton::clicked, this, [this] { locateImage(); });
}

void LocateImage::runNow(QWidget *over)
{
    layOut();
    setFixedSize(470, 340);
    QWidget *reference = over ? over : parentWidget();
    // The place is worked out from size(), so the fixed size has to be set before this.
    if (reference)
        move(UiUtils::getLocationRelativeTo(size(), reference->frameGeometry()));
    exec();
}

QString LocateImage::startFolder() const
{
    const QString parent = QFileInfo(m_originalFile).absolutePath();
    // When the original's folder has gone as well, for example with a removed drive, the choosers
    // start in the remembered folder for adding images.
    if (!m_originalFile.isEmpty() && QFileInfo(parent).isDir())
        return parent;
    return RememberedFolders::getAddImagesDirectory();
}

void LocateImage::locateImage()
{
    OvFileChooser chooser(startFolder());
    chooser.setFileSelectionMode(OvFileChooser::FILES_ONLY);
    chooser.showImagePreview(true);
    // Dismissing the chooser changes nothing, and the dialog stays open for another try.
    if (chooser.showOpenDialog(this) == OvFileChooser::APPROVE_OPTION)
        chooseImage(chooser.getSelectedFile());
}

void LocateImage::locateFolder()
{
    OvFileChooser chooser(startFolder());
    chooser.setFileSelectionMode(OvFileChooser::DIRECTORIES_ONLY);
    chooser.showImagePreview(true);
    if (chooser.showOpenDialog(this) == OvFileChooser::APPROVE_OPTION)
        chooseFolder(chooser.getSelectedFile());
}

bool LocateImage::chooseImage(const QString &file)
{
    // The file is both the candidate and the chosen place; checkSelectedFile derives its folder if
    // the user offers it for the search.
    if (file.isEmpty() || !checkSelectedFile(file, file))
        return false;
    close();
    return true;
}

bool LocateImage::chooseFolder(const QString &folderOrFile)
{
    if (folderOrFile.isEmpty())
        return false;
    const QFileInfo chosen(folderOrFile);
    // Choosing "/photos/day1/x.jpg" for an original named "a.jpg" gives the folder "/photos/day1"
    // and the candidate "/photos/day1/a.jpg".
    const QString folder = chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath();
    // The original's name only, never a path the record carried.
    const QString name = QFileInfo(originalFileName()).fileName();
    // Without a name the path would be the folder itself, so a null candidate is passed and
    // reported as not found.
    const QString candidate = name.isEmpty() ? QString() : QDir(folder).filePath(name);
    if (!checkSelectedFile(candidate, folder))
        return false;
    close();
    return true;
}

bool LocateImage::checkSelectedFile(const QString &candidate, const QString &chosen)
{
    setCursor(Qt::WaitCursor);
    // isFile also turns down a folder that happens to carry the image's name.
    if (candidate.isEmpty() || !QFileInfo(candidate).isFile()) {
        unsetCursor();
        UiUtils::showMessageLater(
            this,
            QStringLiteral("<html>The image named:<p><p>") + originalFileName().toHtmlEscaped()
                + QStringLiteral("<p><p>could not be located in the folder you specified. <p>")
                + QStringLiteral("Please use the \"Locate Image\" button if you renamed the image, <p>")
                + QStringLiteral("or select a diffent folder."),
            QStringLiteral("Could not find image."),
            UserDialogs::WARNING_MESSAGE);
        return false;
    }
    // Set before the question below, so the file counts as located whichever way that question is
    // answered.
    m_originalFile = candidate;
    unsetCursor();
    if (ask(this,
            QStringLiteral("<html>Do you want us to look in this folder for any <p>other missing images?"),
            QStringLiteral("Check this folder automatically?"),
            UserDialogs::QUESTION_MESSAGE,
            UserDialogs::YES_NO_OPTION)
        == 0) {
        // The chosen place is a file when it comes from chooseImage and a folder when it comes
        // from chooseFolder; both end up as a folder here.
        const QFileInfo folder(chosen);
        m_lookInFolder = folder.isDir() ? folder.absoluteFilePath() : folder.absolutePath();
    }
    // The new path has to be in the record before saveData is called, and a dialog made from a
    // bare thumbnail has no record to write.
    if (m_relink && m_image) {
        m_image->setOriginalImage(candidate);
        m_image->saveData();
    }
    return true;
}

void LocateImage::cancel()
{
    if (!m_text) {
        close();
        return;
    }
    // The answer is stored even when the user goes on, so a later successful choice leaves the
    // last answer in getCancelChoice.
    m_cancelChoice = ask(this,
                         m_text->getMessage(),
                         m_text->getTitle(),
                         UserDialogs::WARNING_MESSAGE,
                         UserDialogs::DEFAULT_OPTION,
                         m_text->getOptions(),
                         m_text->getInitialIndex());
    // The user went back to searching: the dialog stays open and the original path is still there
    // for the next try.
    if (m_cancelChoice == m_text->getContinueIndex())
        return;
    m_originalFile = QString();
    close();
}

// Hides QWidget::close, so calls inside this class end exec directly and do not pass through
// closeEvent, which would put the cancel question again.
void LocateImage::close()
{
    m_thumbnail = QImage();
    done(QDialog::Accepted);
}

void LocateImage::closeEvent(QCloseEvent *event)
{
    // Refused first, because cancel decides whether the dialog ends and then ends it itself.
    event->ignore();
    cancel();
}

void LocateImage::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the dialog on Escape and so pass by the cancel question.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LocateImage::showOutOfMemoryError()
{
    UiUtils::showMessageLater(this,
                              OutOfMemoryText::thumbnailNotGenerated(),
                              QStringLiteral("Image Too Big"),
                              UserDialogs::WARNING_MESSAGE);
}

} // namespace orvella
