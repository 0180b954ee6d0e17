/*
 * Shows the form for turning album pages into composites, checks what was typed and runs the
 * generation on a worker. Button clicks and window events meet in actionPerformed; generatePages
 * validates the form, raises m_running and hands the range to a Run. The Run copies the form's
 * settings in its constructor, so later edits of the form do not reach it. Its construct goes back
 * to the GUI thread for each page copy and for messages, and the boolean it returns decides in
 * finished whether the dialog closes. The form's widget pointers are null before loadDialogPane
 * and after dropDialogPane.
 */
#include "albumbuilder/AlbumCompositeGenerator.h"

#include "album/AlbumCompositePage.h"
#include "album/AlbumMatCover.h"
#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "album/GenerateAlbumThumbnails.h"
#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/PreferencesFile.h"
#include "framework/DialogDefaults.h"
#include "framework/ProgressBarDialog.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowEvent.h"
#include "framework/WindowForm.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "widgets/OvColorChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <stdexcept>

namespace orvella {

namespace {

// A field that is not a whole number counts as -1.
int albumCompositeNumber(const QLineEdit *field)
{
    // toInt clears ok for empty text, fractions and numbers too large for an int, so " 12 " gives
    // 12 while "3.5" and "" give -1. A null field gives -1 as well. The range checks in
    // validateValues refuse -1, so no caller needs a separate parse error.
    bool ok = false;
    const int value = field ? field->text().trimmed().toInt(&ok) : -1;
    return ok ? value : -1;
}

} // namespace

// One press of "Generate Pages": the pages from start to end, each copied on the GUI thread and
// built off screen; the progress dialog and the messages go through the GUI thread.
class AlbumCompositeGenerator::Run : public BackgroundWorker
{
public:
    // Reads the widgets here because construct runs off the GUI thread. The fields are used
    // without null checks: validateValues has passed by then, and it refuses a form that is not
    // built, since a null start field reads as -1.
    Run(AlbumCompositeGenerator &dialog, int start, int end)
        : m_dialog(&dialog)
        , m_owner(&dialog)
        , m_mainWindow(dialog.m_mainWindow)
        , m_pages(dialog.m_pages)
        , m_albumInches(dialog.m_albumInches)
        , m_prefix(dialog.m_prefix->text())
        , m_start(start)
        , m_end(end)
    {
        m_settings.background = swatchColor(dialog.m_backgroundColor);
        // The field holds a percentage and the settings take a fraction: 100 becomes 1.0 and 45
        // becomes 0.45.
        m_settings.backgroundOpacity = float(albumCompositeNumber(dialog.m_opacity)) / 100.0f;
        // The index serves as the size because loadDialogPane adds the entries 0 to 15 in order.
        m_settings.borderSize = dialog.m_borderSize->currentIndex();
        m_settings.borderColor = swatchColor(dialog.m_borderColor);
        m_settings.shadows = dialog.m_shadows->isChecked();
        // Both ends take part, so pages 3 to 7 make a count of 5.
        const int count = end - start + 1;
        // Owned by the generator's own owner: the run may outlive the generator dialog.
        m_progress = std::make_unique<ProgressBarDialog>(dialog.m_mainWindow, count, dialog.frameGeometry(), true);
        m_progress->setTitle(QStringLiteral("Generating Composites"));
        m_progress->setStringPainted(true);
        m_progress->setString(QStringLiteral("Page 1 of ") + QString::number(count));
        m_progress->setVisible(true);
    }

protected:
    // Returns true only after the whole range has gone through, and false for an interruption or
    // an error. Every failure inside the loop is turned into an exception, so one handler takes
    // down the progress dialog and shows the message.
    QVariant construct() override
    {
        const int count = m_end - m_start + 1;
        // The size of the whole list, not of the range. It sets the zero padding, and the names
        // must come out as validateName checked them.
        const int pageCount = int(m_pages.size());
        bool removed = false;
        try {
            // Two counters run side by side: i is the index into m_pages, p the position within
            // this run. For a start of 3, i begins at 2 and p at 1.
            int p = 1;
            for (int i = m_start - 1; i < m_end; ++i) {
                // Tested between pages only, so a page already begun is finished and keeps its
                // composite.
                if (isInterrupted())
                    return false;
                // The album holds still while its side is copied.
                std::optional<AlbumCompositePage> page;
                // The worker waits for the GUI thread here, which is why the lambda may fill the
                // local page by reference.
                const IoStatus copied = UiUtils::invokeAndWait([this, i, &page] {
                    // The cover type and entries that are not an AlbumMatPage leave page empty.
                    // They get no composite but still count in the progress.
                    const auto *side = dynamic_cast<const AlbumMatPage *>(m_pages.at(i).get());
                    if (side && !dynamic_cast<const AlbumMatCover *>(side))
                        page = AlbumCompositePage::copyOf(*side, m_albumInches);
                });
                if (!copied)
                    throw std::runtime_error(copied.errorMessage().toStdString());
                if (page) {
                    // i + 1 is the page number counted from 1, the same number validateName tested
                    // against the project's image names.
                    const IoResult<AlbumCompositePage::Generated> generated = page->generate(
                        m_mainWindow, createCompositeName(m_prefix, i + 1, pageCount), m_settings);
                    if (!generated)
                        throw std::runtime_error(generated.errorMessage().toStdString());
                    // Stays set once any page had composites taken out, so the user gets one note
                    // at the end and not one for each page.
                    removed = removed || generated.value().compositesRemoved;
                    m_progress->setValue(p);
                    // A panorama covers this entry and the next, so the next is stepped over. With
                    // pages 1 to 4 and a panorama at page 2, the composites are numbered 1, 2 and
                    // 4, and p goes from 2 to 4. If the range ends on the first half of a
                    // panorama, the composite is still made whole.
                    if (page->isPanorama()) {
                        ++i;
                        ++p;
                    }
                }
                ++p;
                m_progress->setString(QStringLiteral("Page ") + QString::number(p) + QStringLiteral(" of ")
                                      + QString::number(count));
            }
        } catch (const std::exception &failure) {
            // The progress dialog is modal, so it goes before the message that the user has to
            // answer.
            m_progress->dispose();
            UiUtils::showMessageAndWait(
                m_owner,
                QStringLiteral("<html>There was an error generating your composite <p>pages. Please close and open "
                               "the program and <p>try again. If you continue to have the error <p>please report "
                               "the following error: <p><p>")
                    + QString::fromStdString(failure.what()),
                QStringLiteral("Error Generating Composites"),
                UserDialogs::ERROR_MESSAGE);
            return false;
        }
        m_progress->dispose();
        if (removed)
            UiUtils::showMessageAndWait(
                m_owner,
                QStringLiteral("<html>The pages building complete.<p><p>PLEASE NOTE: There was one or more composite "
                               "<p>images used in your album design. These <p>composites have been removed from the "
                               "generated <p>pages because a composite can not be put inside <p>another composite."),
                QStringLiteral("Composite images removed."),
                UserDialogs::INFORMATION_MESSAGE);
        else
            UiUtils::showMessageAndWait(m_owner,
                                        QStringLiteral("<html>Your composite pages were <p>generated successfully!"),
                                        QStringLiteral("Success"),
                                        UserDialogs::INFORMATION_MESSAGE);
        // The note on accuracy comes after each successful run until the user ticks the box that
        // turns it off.
        if (MessageSwitches::getShowCompositeGeneratorInaccurateMessage()) {
            const UserDialogs::Answer answer
                = Question(m_owner,
                           QStringLiteral("Approximation Message"),
                           QStringLiteral("<html>The pages generated are a close approximation <p>to the "
                                          "pages for the actual album. Because they <p>are not exact, we do "
                                          "not recommend that you use <p>these generated composites as slip "
                                          "in page for a <p>slip in style matted album."))
                      .kind(UserDialogs::INFORMATION_MESSAGE)
                      .buttons({QStringLiteral("OK")})
                      .defaultButton(0)
                      .doNotShowAgain()
                      .answer();
            if (answer.ticked) {
                MessageSwitches::setShowCompositeGeneratorInaccurateMessage(false);
                // The switch is already changed at this point. If saving fails, that is only
                // logged, and the run still counts as successful.
                const IoStatus saved = PreferencesFile::saveSystemPreferences();
                if (!saved)
                    Console::log(QStringLiteral(" COULD NOT SAVE THE SETTINGS ") + saved.errorMessage());
            }
        }
        return true;
    }

    // Lowers m_running for success and failure alike, so that "Generate Pages" works again when
    // the dialog stays open. The dialog may have been closed during the run, in which case the
    // guarded pointer is null and there is nothing to update.
    void finished() override
    {
        if (!m_dialog)
            return;
        m_dialog->m_running = false;
        if (getValue().toBool())
            m_dialog->close();
    }

private:
    QPointer<AlbumCompositeGenerator> m_dialog; // GUI thread only
    QWidget *m_owner;                            // the dialog, as the messages' parent
    QWidget *m_mainWindow;
    // The list shares ownership of the mats, so they live as long as the run does, even when the
    // dialog and its own list are gone.
    const QList<std::shared_ptr<AlbumMat>> m_pages;
    const QSize m_albumInches;
    const QString m_prefix;
    const int m_start;
    const int m_end;
    AlbumCompositePage::Settings m_settings;
    std::unique_ptr<ProgressBarDialog> m_progress;
};

// WA_DeleteOnClose is set here and not in the constructor, so only a dialog made through this
// method destroys itself. The returned pointer is valid until the dialog closes; a caller that
// keeps it longer needs a guarded one.
AlbumCompositeGenerator *AlbumCompositeGenerator::open(QWidget *mainWindow, ImageProject &project, BuildAlbum &album)
{
    auto *dialog = new AlbumCompositeGenerator(mainWindow, project, album);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->showDialogPane();
    return dialog;
}

// Name, mat colour and size are taken from the album once, so later changes to it do not show
// here. The project is held by reference and must outlive the dialog.
AlbumCompositeGenerator::AlbumCompositeGenerator(QWidget *mainWindow, ImageProject &project, BuildAlbum &album)
    : DialogPane(mainWindow, QStringLiteral("Generate Composite Pages"), -1)
    , m_mainWindow(mainWindow)
    , m_project(project)
    , m_albumName(album.getAlbumPreferences(QStringLiteral("AlbumNameID")))
    , m_matColor(album.getMatColor())
    , m_albumInches(album.getAlbumDimension())
{
    setObjectName(QStringLiteral("GenerateCompositePages"));
    setResizable(false);
    // Entry 0 is dropped, which makes m_pages[0] page 1: five kept entries give four pages. With
    // fewer than two kept entries the list stays empty, pageCount() is 0 and validateValues
    // refuses every start number.
    const BuildAlbum::Pages kept = GenerateAlbumThumbnails::getNonEmptyPages(album.getMatList());
    // The cover never takes part.
    if (kept.size() >= 2)
        m_pages = kept.mid(1);
    WidgetUtils::addEscCloseListener(this);
}

AlbumCompositeGenerator::~AlbumCompositeGenerator()
{
    // The chooser reports its choice to this dialog, so it must not stay open after it. The
    // pointer is null if the user has closed and destroyed it already.
    if (m_chooser)
        m_chooser->close();
}

// Builds a table of 10 columns and 21 rows, both counted from 0. A cell reads "column,row" or
// "column,row,last column,last row", with optional alignments after it, so "1,3,8,3" spans columns
// 1 to 8 of row 3. Contents sit in the odd rows and the even rows are gaps, except row 14. A new
// row in the middle shifts the numbers of all cells below it.
void AlbumCompositeGenerator::loadDialogPane(WindowForm *contentForm)
{
    const double margin = WindowForm::kExternalBorder;
    for (const double width : {margin, TableLayout::PREFERRED, 5.0, 50.0, 10.0, TableLayout::PREFERRED, 5.0, 50.0,
                               TableLayout::FILL, margin})
        contentForm->addLayoutColumn(width);
    // Heading, prefix caption and field, pages caption and fields, border size, border colour,
    // opacity (hidden), background colour, shadows, buttons.
    for (const double height : {margin, TableLayout::PREFERRED, 10.0, TableLayout::PREFERRED, 5.0,
                                TableLayout::PREFERRED, 10.0, TableLayout::PREFERRED, 5.0, TableLayout::PREFERRED,
                                10.0, TableLayout::PREFERRED, 5.0, TableLayout::PREFERRED, 0.0,
                                TableLayout::PREFERRED, 5.0, TableLayout::PREFERRED, 15.0, TableLayout::PREFERRED,
                                margin})
        contentForm->addLayoutRow(height);
    const auto label = [contentForm](const QString &text, const QString &cell) {
        auto *shown = new QLabel(text, contentForm);
        contentForm->grid().addComponent(shown, cell);
        return shown;
    };
    // A width of zero or less leaves the width to the layout, as for the prefix field, which
    // passes -1.
    const auto field = [this, contentForm](const QString &name, const QString &text, int width, const QString &cell) {
        auto *edit = new QLineEdit(text, contentForm);
        edit->setObjectName(name);
        if (width > 0)
            edit->setFixedWidth(width);
        contentForm->grid().addComponent(edit, cell);
        return edit;
    };
    // The command doubles as the object name. It must match one of the strings in actionPerformed,
    // or the click does nothing.
    const auto button = [this, contentForm](const QString &text, const QString &command, const QString &cell) {
        auto *pressed = new QPushButton(text, contentForm);
        pressed->setObjectName(command);
        connect(pressed, &QPushButton::clicked, this, [this, command] { actionPerformed(command); });
        contentForm->grid().addComponent(pressed, cell);
        return pressed;
    };

    label(QStringLiteral("<html><font size=5><span align=center><b>Generate Composite Pages"),
          QStringLiteral("1,1,8,1,c,c"));
    label(QStringLiteral("<html><b>Name prefix for your composite pages:"), QStringLiteral("1,3,8,3"));
    m_prefix = field(QStringLiteral("prefix"), m_albumName, -1, QStringLiteral("1,5,8,5"));
    label(QStringLiteral("<html><b>Pages you would like generated:"), QStringLiteral("1,7,8,7"));
    label(QStringLiteral("Starting: "), QStringLiteral("1,9"));
    m_start = field(QStringLiteral("start"), QStringLiteral("1"), 50, QStringLiteral("3,9"));
    label(QStringLiteral("Ending: "), QStringLiteral("5,9"));
    // The fields start out covering the whole album, from 1 to the page count.
    m_end = field(QStringLiteral("end"), QString::number(pageCount()), 50, QStringLiteral("7,9"));
    label(QStringLiteral("<html><b>Border Size: "), QStringLiteral("1,11"));
    m_borderSize = new QComboBox(contentForm);
    m_borderSize->setObjectName(QStringLiteral("bordersize"));
    // Entry i must stay the size i, because Run takes the current index as the border size.
    for (int size = 0; size <= 15; ++size)
        m_borderSize->addItem(QString::number(size));
    m_borderSize->setCurrentIndex(2);
    contentForm->grid().addComponent(m_borderSize, QStringLiteral("3,11,5,11,l,c"));
    label(QStringLiteral("<html><b>Border Color: "), QStringLiteral("1,13"));
    m_borderColor = button(QString(), QStringLiteral("setbordercolor"), QStringLiteral("3,13,l,c"));
    setSwatch(m_borderColor, Qt::white);
    // This row has a height of 0 and both its widgets are hidden, yet the field is still read:
    // validateValues checks it and Run divides it by 100. Its text of 100 therefore gives full
    // opacity, and removing the field would make validation fail.
    QLabel *opacityLabel = label(QStringLiteral("<html><b>Background Opacity (0-100): "), QStringLiteral("1,14"));
    m_opacity = field(QStringLiteral("opacity"), QStringLiteral("100"), 60, QStringLiteral("3,14,5,14,l,c"));
    opacityLabel->hide();
    m_opacity->hide();
    label(QStringLiteral("<html><b>Background Color: "), QStringLiteral("1,15"));
    m_backgroundColor = button(QString(), QStringLiteral("setbackgroundcolor"), QStringLiteral("3,15,l,c"));
    // The background starts in the album's mat colour; the run later reads the colour back from
    // the button.
    setSwatch(m_backgroundColor, m_matColor);
    m_shadows = new QCheckBox(QStringLiteral("<html><b>Add shadows to all image layers"), contentForm);
    m_shadows->setText(QStringLiteral("Add shadows to all image layers"));
    m_shadows->setObjectName(QStringLiteral("shadows"));
    contentForm->grid().addComponent(m_shadows, QStringLiteral("1,17,8,17"));

    auto *buttons = contentForm->loadWindowForm();
    // The first column takes the spare width and pushes both buttons to the right, with 50 pixels
    // between them.
    for (const double width : {TableLayout::FILL, TableLayout::PREFERRED, 50.0, TableLayout::PREFERRED})
        buttons->addLayoutColumn(width);
    buttons->addLayoutRow(TableLayout::PREFERRED);
    contentForm->grid().addComponent(buttons, QStringLiteral("1,19,8,19"));
    auto *close = new QPushButton(QStringLiteral("Close"), buttons);
    close->setObjectName(QStringLiteral("cancelgenerate"));
    connect(close, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("cancelgenerate")); });
    buttons->grid().addComponent(close, QStringLiteral("1,0"));
    auto *generate = new QPushButton(QStringLiteral("Generate Pages"), buttons);
    generate->setObjectName(QStringLiteral("generatepages"));
    connect(generate, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("generatepages")); });
    buttons->grid().addComponent(generate, QStringLiteral("3,0"));
    DialogDefaults::setMainAction(generate);
    contentForm->setFixedWidth(WIDTH);
}

// Only clears the pointers; the widgets belong to the content form. The null checks in
// showColorChooser, setSwatch, createCompositeName and the validators depend on this.
void AlbumCompositeGenerator::dropDialogPane()
{
    m_prefix = m_start = m_end = m_opacity = nullptr;
    m_borderSize = nullptr;
    m_borderColor = m_backgroundColor = nullptr;
    m_shadows = nullptr;
}

void AlbumCompositeGenerator::handleActionEvent(const WindowEvent &event)
{
    actionPerformed(event.command);
}

// The one place where commands are carried out, for the buttons as well as for the colour chooser.
// An unknown command is ignored.
void AlbumCompositeGenerator::actionPerformed(const QString &command)
{
    if (command == QLatin1String("setbordercolor")) {
        showColorChooser(true);
    } else if (command == QLatin1String("setbackgroundcolor")) {
        showColorChooser(false);
    } else if (command == QLatin1String("OK")) {
        // "OK" does not say which colour was being picked, so m_choosingBorder, set when the
        // chooser was opened, picks the swatch. An invalid colour leaves the swatch as it was.
        if (m_chooser && m_chooser->getColor().isValid())
            setSwatch(m_choosingBorder ? m_borderColor : m_backgroundColor, m_chooser->getColor());
    } else if (command == QLatin1String("cancelgenerate")) {
        close();
    } else if (command == QLatin1String("generatepages")) {
        generatePages();
    }
}

void AlbumCompositeGenerator::showColorChooser(bool border)
{
    QPushButton *swatch = border ? m_borderColor : m_backgroundColor;
    if (!swatch)
        return;
    m_choosingBorder = border;
    // One chooser at a time: the flag above describes only the latest, so the "OK" of an older one
    // would colour the wrong button.
    if (m_chooser)
        m_chooser->close();
    m_chooser = new OvColorChooser(this, QStringLiteral("Choose Color"), true, dialogPaneListener(), nullptr,
                                   swatchColor(swatch), this, false, false, true);
}

// The property holds the colour that swatchColor and the run read; the style sheet only displays
// it. Both have to change together, so colours should be set through this method.
void AlbumCompositeGenerator::setSwatch(QPushButton *button, const QColor &colour)
{
    if (!button)
        return;
    button->setFixedWidth(35);
    button->setProperty("swatch", colour);
    // Framed in the text colour of the dialog, so that a black or a dark colour still shows as a
    // swatch on the dark theme.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; }")
                              .arg(colour.name(), button->palette().color(QPalette::WindowText).name()));
}

// White when the button does not exist. A button that never went through setSwatch yields an
// invalid colour.
QColor AlbumCompositeGenerator::swatchColor(const QPushButton *button)
{
    return button ? button->property("swatch").value<QColor>() : QColor(Qt::white);
}

// Uses the album's name as the prefix as long as the form is not built.
QString AlbumCompositeGenerator::createCompositeName(int pageNumber) const
{
    return createCompositeName(m_prefix ? m_prefix->text() : m_albumName, pageNumber, pageCount());
}

// Pads to the digits of the page count, up to three, so that names sort in page order. Page 7
// becomes "_7" among 9 pages, "_07" among 12 and "_007" among 120; page 45 of 120 becomes "_045".
QString AlbumCompositeGenerator::createCompositeName(const QString &prefix, int pageNumber, int pageCount)
{
    QString padding;
    if (pageCount >= 100)
        padding = pageNumber < 10 ? QStringLiteral("00") : pageNumber < 100 ? QStringLiteral("0") : QString();
    else if (pageCount >= 10)
        padding = pageNumber < 10 ? QStringLiteral("0") : QString();
    return prefix + QLatin1Char('_') + padding + QString::number(pageNumber);
}

// The order matters: the message for the end number quotes the start, and validateName loops over
// the range, so both need numbers that have already passed. With 8 pages and a start of 3, the end
// may be 3 to 8.
bool AlbumCompositeGenerator::validateValues()
{
    const int n = pageCount();
    const int start = albumCompositeNumber(m_start);
    const int end = albumCompositeNumber(m_end);
    const int opacity = albumCompositeNumber(m_opacity);
    // Returns false so that a check can warn and fail in one statement.
    const auto warn = [this](const QString &text, const QString &title) {
        UiUtils::showMessageAndWait(this, text, title, UserDialogs::WARNING_MESSAGE);
        return false;
    };
    if (start < 1 || start > n)
        return warn(QStringLiteral("<html>Please enter a start number greater than 0 <p>and less than ")
                        + QString::number(n + 1) + QStringLiteral("."),
                    QStringLiteral("Incorrect Start Page Value"));
    if (end < 1 || end > n || end < start)
        return warn(QStringLiteral("<html>Please enter an end number from ") + QString::number(start)
                        + QStringLiteral(" <p>up to ") + QString::number(n) + QStringLiteral("."),
                    QStringLiteral("Incorrect End Page Value"));
    if (opacity < 0 || opacity > 100)
        return warn(QStringLiteral("<html>Please enter an opacity integer value greater <p>than 0 and less than or "
                                   "equal to 100."),
                    QStringLiteral("Incorrect Opacity Value"));
    return validateName(start, end);
}

// Expects a range that validateValues has accepted. Spaces are trimmed for the empty test only;
// the names keep the prefix exactly as typed.
bool AlbumCompositeGenerator::validateName(int start, int end)
{
    const auto warn = [this](const QString &text, const QString &title) {
        UiUtils::showMessageAndWait(this, text, title, UserDialogs::WARNING_MESSAGE);
        return false;
    };
    const QString prefix = m_prefix ? m_prefix->text() : QString();
    if (prefix.trimmed().isEmpty())
        return warn(QStringLiteral("Please enter in a name for the new composites."), QStringLiteral("Enter Name"));
    if (FileUtils::containsSpecialCharacter(prefix))
        return warn(QStringLiteral("<html>Please do not use any of the following characters:<br><br>\\ &nbsp; / "
                                   "&nbsp; : &nbsp; * &nbsp; ? &nbsp; &quot; &nbsp; &lt; &nbsp; &gt; &nbsp; | "
                                   "&nbsp; ~<br><br> in the composite's name."),
                    QStringLiteral("No Special Characters"));
    // One letter, digit or underscore is enough: "--a" passes and "--" does not.
    static const QRegularExpression wordCharacter(QStringLiteral("\\w"));
    if (!prefix.contains(wordCharacter))
        return warn(QStringLiteral("<html>The name you have chosen is illegal. Names <p>must contain more then just "
                                   "punctuation."),
                    QStringLiteral("Choose Different Name"));
    // Holds the names of the project's images in lower case and without the part after the last
    // dot, so the comparison ignores case and file type. "Smith_01.JPG" is stored as "smith_01"
    // and blocks page 1 of a 12-page album with the prefix "Smith".
    QSet<QString> taken;
    for (const std::shared_ptr<ImageData> &image : m_project.getList()) {
        const QString name = image->getName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        taken.insert((dot >= 0 ? name.left(dot) : name).toLower());
    }
    // Tests each number of the range, including those that a panorama will later skip, since that
    // is only found out during the run.
    for (int page = start; page <= end; ++page) {
        if (taken.contains(createCompositeName(page).toLower()))
            return warn(QStringLiteral("<html>The name you have chosen would conflict with the name of <p>another "
                                       "image in this project. Please choose a different name"),
                        QStringLiteral("Choose Different Name"));
    }
    return true;
}

// Does nothing while a run is under way, so two runs from one dialog cannot write the same names.
void AlbumCompositeGenerator::generatePages()
{
    if (m_running || !validateValues())
        return;
    // Raised before the start and lowered by Run::finished.
    m_running = true;
    // Validation has just passed, so Run receives 1 <= start <= end <= pageCount(), which keeps
    // its index into m_pages in bounds.
    const auto run = std::make_shared<Run>(*this, albumCompositeNumber(m_start), albumCompositeNumber(m_end));
    run->start();
}

} // namespace orvella
