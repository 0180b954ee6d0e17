/*
 * Lets the person compose new names for images and carries out the rename on a worker. The single
 * pane takes one typed name; the batch pane builds a pattern from three position choosers, a base
 * name and a number range, and refreshes an example as these change. startRename() copies the
 * input into a work function, RenamePanelTask runs it off the GUI thread, and its callback
 * restores the panel, if that still exists, and closes the dialog on success. In projects with an
 * older record file version the controls are disabled and an event filter answers clicks with an
 * explanation.
 */
#include "project/ui/RenamePanel.h"

#include "base/BackgroundWorker.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "editor/ImageEditor.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "framework/WindowLayout.h"
#include "image/ImageData.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "project/ProjectWork.h"
#include "project/group/ImageGroup.h"
#include "project/ui/ImageFiling.h"
#include "project/ui/ProjectOpening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValidator>

#include <functional>
#include <utility>

namespace orvella {

namespace {

// Deliberately not a number: renamePanelPosition() recognizes an unplaced part by the failed
// conversion of this text.
const QString kRenamePanelNotPlaced = QStringLiteral("-");

// The rename on a worker; done runs on the GUI thread with whether the images were renamed.
class RenamePanelTask final : public BackgroundWorker
{
public:
    RenamePanelTask(std::function<bool()> work, std::function<void(bool)> done)
        : m_work(std::move(work))
        , m_done(std::move(done))
    {}

protected:
    // The bool travels inside the QVariant and is read back by getValue() in finished().
    QVariant construct() override { return m_work(); }
    void finished() override { m_done(getValue().toBool()); }

private:
    const std::function<bool()> m_work;
    const std::function<void(bool)> m_done;
    // A member, so it is held from the task's construction until its destruction and covers the
    // callback as well as the work itself.
    const ProjectWork::Guard m_working;
};

// The position a chooser stands at: 1, 2, 3, or not placed for "-".
int renamePanelPosition(const QComboBox *box)
{
    // The conversion flag decides, not the value: "2" gives position 2, while "-" fails to convert
    // and gives NOT_PLACED.
    bool number = false;
    const int position = box->currentText().toInt(&number);
    return number ? position : ImageRenaming::NOT_PLACED;
}

QComboBox *renamePanelChooser(const QString &objectName)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), kRenamePanelNotPlaced});
    box->setCurrentText(kRenamePanelNotPlaced);
    return box;
}

QLineEdit *renamePanelField(const QString &objectName, const QString &text)
{
    auto *field = new QLineEdit(text);
    field->setObjectName(objectName);
    return field;
}

// "Rename Original High-Res Files", ticked.
QCheckBox *renamePanelOriginalsBox()
{
    auto *box = new QCheckBox(QStringLiteral("Rename Original High-Res Files"));
    box->setObjectName(QStringLiteral("renameOriginals"));
    box->setChecked(true);
    return box;
}

bool renamePanelDigitsOnly(const QString &text)
{
    // Compares with the plain characters 0 to 9 because QChar::isDigit() also accepts the digits
    // of other scripts. Empty text passes this loop, so the validator tests for it separately.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

// Digits only, never empty. In the end field the number may not fall below the image count less
// one (the start would become negative), and an accepted number takes the start field's width.
class RenamePanel::NumericalDocFilter final : public QValidator
{
public:
    // The field becomes the validator's parent and deletes it. The panel is needed for the image
    // count and for the other number field.
    NumericalDocFilter(RenamePanel *panel, QLineEdit *field)
        : QValidator(field)
        , m_panel(panel)
        , m_field(field)
    {}

    State validate(QString &input, int &position) const override
    {
        // Invalid, unlike Intermediate, makes the line edit reject the keystroke, so the last
        // remaining digit cannot be deleted.
        if (input.isEmpty() || !renamePanelDigitsOnly(input))
            return Invalid;
        if (m_field != m_panel->m_endNumber)
            return Acceptable;
        bool readable = false;
        const qint64 end = input.toLongLong(&readable);
        // Digits too many for a 64-bit number are accepted as typed; textChanged() cannot read
        // them either and then leaves the other field as it is.
        if (!readable)
            return Acceptable;
        // With 12 images an end of 10 is refused, as the start would be 10 - 12 + 1 = -1. An end
        // of 11 is the lowest accepted and puts the start at 0.
        if (end < qint64(m_panel->m_images.size()) - 1)
            return Invalid;
        input = ImageRenaming::padNumber(end, int(m_panel->m_startNumber->text().size()));
        // Padding may have changed the length of the text, so the cursor goes behind the last
        // digit.
        position = int(input.size());
        return Acceptable;
    }

private:
    const RenamePanel *m_panel;
    const QLineEdit *m_field;
};

// The base name takes none of \ / : ; * ? " > < |.
class RenamePanel::ImageNameDocFilter final : public QValidator
{
public:
    using QValidator::QValidator;

    // Looks for each refused character anywhere in the text, so pasted names are checked like
    // typed ones. An empty name passes.
    State validate(QString &input, int &) const override
    {
        static const QString refused = QStringLiteral("\\/:;*?\"><|");
        for (const QChar c : refused) {
            if (input.contains(c))
                return Invalid;
        }
        return Acceptable;
    }
};

// ---- Building ----------------------------------------------------------------------------------

RenamePanel::RenamePanel(const ImageList &images,
                         int mode,
                         ImageProject *project,
                         std::shared_ptr<WindowLayout> layout,
                         QDialog *dialog,
                         QWidget *parent)
    : QWidget(parent)
    , m_images(images)
    , m_mode(mode)
    , m_project(project)
    , m_layout(std::move(layout))
    , m_dialog(dialog)
    , m_splitNames(ImageRenaming::extractExtensions(images))
{
    // Every mode other than SINGLE gets the batch pane. Either pane reads the first entry of
    // m_splitNames while it is built, so that list must not be empty.
    if (mode == SINGLE)
        buildSingleRenamePane();
    else
        buildBatchRenamePane();
    // This must follow the building of the pane, because both calls below act on the child widgets
    // that exist at that moment. Without a project there is no version to compare.
    if (m_project && m_project->getProjectFileVersion() < ImageData::RECORD_FILE_VERSION) {
        WidgetUtils::enableEntireComponent(this, false);
        setUpListenersForContainer(this);
    }
}

RenamePanel::~RenamePanel() = default;

// Used by both panes. It also sets m_ok, so it has to run before the first checkForOkRename().
QWidget *RenamePanel::buildButtons()
{
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    m_ok = new QPushButton(QStringLiteral("OK"));
    DialogDefaults::setMainAction(m_ok);
    auto *help = new QPushButton(QStringLiteral("Help"));
    row->addWidget(m_ok);
    row->addWidget(help);
    connect(m_ok, &QPushButton::clicked, this, &RenamePanel::startRename);
    connect(help, &QPushButton::clicked, this, &RenamePanel::showHelpWindow);
    return buttons;
}

void RenamePanel::buildBatchRenamePane()
{
    const double P = TableLayout::PREFERRED;
    // The odd rows 1 to 15 hold the controls and the even ones are gaps. Constraints name column
    // and row, then the last column and row of a span: "3,5,5,5" puts the base name in row 5
    // across columns 3 to 5.
    auto *layout
        = new TableLayout({8, P, P, P, P, P, 8}, {8, P, 8, P, 4, P, 4, P, 4, P, 8, P, 4, P, 8, P, 8}, this);

    auto *heading = new QLabel(
        QStringLiteral("<html><font size=3><b><align=center>This will rename the images in the currently "
                       "selected group."));
    layout->addWidget(heading, QStringLiteral("1,1,5,1,c,c"));
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=-1><b>Pos. In Name")),
                      QStringLiteral("1,3"));

    m_baseBox = renamePanelChooser(QStringLiteral("baseBox"));
    m_numberBox = renamePanelChooser(QStringLiteral("numberBox"));
    m_imageBox = renamePanelChooser(QStringLiteral("imageBox"));

    m_baseName = renamePanelField(QStringLiteral("baseName"), QStringLiteral("Image"));
    m_baseName->setValidator(new ImageNameDocFilter(m_baseName));
    layout->addWidget(m_baseBox, QStringLiteral("1,5"));
    layout->addWidget(new QLabel(QStringLiteral("  Base Name:")), QStringLiteral("2,5"));
    layout->addWidget(m_baseName, QStringLiteral("3,5,5,5"));

    m_startNumber
        = renamePanelField(QStringLiteral("textNumOne"), ImageRenaming::startNumberFor(m_images.size()));
    // The count fits a series that starts at 1: 12 images run from 1 to 1 + 12 - 1 = 12.
    m_endNumber = renamePanelField(QStringLiteral("textNumTwo"), QString::number(m_images.size()));
    // Both fields exist before a validator or listener is attached, since each of these reads or
    // writes the other field too.
    for (QLineEdit *field : {m_startNumber, m_endNumber}) {
        field->setValidator(new NumericalDocFilter(this, field));
        connect(field, &QLineEdit::textChanged, this, [this, field] { textChanged(field); });
    }
    layout->addWidget(m_numberBox, QStringLiteral("1,7"));
    layout->addWidget(new QLabel(QStringLiteral("  Starting Number: ")), QStringLiteral("2,7"));
    layout->addWidget(m_startNumber, QStringLiteral("3,7"));
    layout->addWidget(new QLabel(QStringLiteral(" to ")), QStringLiteral("4,7"));
    layout->addWidget(m_endNumber, QStringLiteral("5,7"));

    layout->addWidget(m_imageBox, QStringLiteral("1,9"));
    layout->addWidget(new QLabel(QStringLiteral("  Original Image Name")), QStringLiteral("2,9,5,9"));

    m_example = new QLabel;
    m_example->setObjectName(QStringLiteral("example"));
    // Plain text shows typed characters such as an ampersand literally, where QLabel might
    // otherwise take the name for rich text.
    m_example->setTextFormat(Qt::PlainText);
    layout->addWidget(m_example, QStringLiteral("1,11,5,11"));

    m_renameOriginals = renamePanelOriginalsBox();
    layout->addWidget(m_renameOriginals, QStringLiteral("1,13,5,13,l,c"));
    layout->addWidget(buildButtons(), QStringLiteral("1,15,5,15,c,c"));

    // activated is emitted for the person's choices only. When positionChosen() resets another
    // chooser with setCurrentText(), it is therefore not called again.
    for (QComboBox *box : {m_baseBox, m_numberBox, m_imageBox})
        connect(box, &QComboBox::activated, this, [this, box] { positionChosen(box); });
    // The example shows the base name as it is typed.
    connect(m_baseName, &QLineEdit::textChanged, this, &RenamePanel::updateExample);

    updateExample();
    checkForOkRename();
}

// Creates only the name field, the originals box and the buttons. The choosers, the number fields
// and the example belong to the batch pane, so code that serves both panes must check the mode or
// the pointer before using them.
void RenamePanel::buildSingleRenamePane()
{
    const double P = TableLayout::PREFERRED;
    auto *layout = new TableLayout({8, P, TableLayout::FILL, 8}, {8, P, 6, P, 6, P, 8}, this);
    layout->addWidget(new QLabel(QStringLiteral("Rename To: ")), QStringLiteral("1,1"));
    m_renameTo = renamePanelField(QStringLiteral("renameTo"), m_splitNames.front().base);
    layout->addWidget(m_renameTo, QStringLiteral("2,1"));
    m_renameOriginals = renamePanelOriginalsBox();
    layout->addWidget(m_renameOriginals, QStringLiteral("1,3,2,3,l,c"));
    layout->addWidget(buildButtons(), QStringLiteral("1,5,2,5,c,c"));
}

namespace {

// The dialog deletes itself on close and takes the panel, its child, with it, even while a rename
// is running. The layout made here is the one the callers add their panel to.
QDialog *renamePanelDialog(QWidget *owner, const QString &title)
{
    auto *dialog = new QDialog(owner);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    // No margins of its own, because the panel's table layout already has a border of 8 on each
    // side.
    layout->setContentsMargins(0, 0, 0, 0);
    return dialog;
}

// Returns at once: the application modality blocks the other windows, not the caller. The position
// is set first so that the dialog does not appear elsewhere and jump.
void renamePanelShow(QDialog *dialog, QWidget *owner)
{
    if (owner)
        dialog->move(WidgetUtils::getLocationRelativeTo(dialog, owner));
    dialog->show();
}

} // namespace

void RenamePanel::spawnSingleRenameDialog(QWidget *owner,
                                          ImageProject *project,
                                          const ImagePtr &image,
                                          std::shared_ptr<WindowLayout> layout)
{
    QDialog *dialog = renamePanelDialog(owner, QStringLiteral("Rename Image"));
    // The dialog is passed twice, once as the window to close after the rename and once as the
    // panel's parent.
    dialog->layout()->addWidget(new RenamePanel({image}, SINGLE, project, std::move(layout), dialog, dialog));
    dialog->resize(255, 130);
    renamePanelShow(dialog, owner);
}

void RenamePanel::spawnMultipleRenameDialog(QWidget *owner,
                                            ImageProject *project,
                                            const ImageList &images,
                                            std::shared_ptr<WindowLayout> layout)
{
    QDialog *dialog = renamePanelDialog(owner, QStringLiteral("Rename Images"));
    dialog->layout()->addWidget(
        new RenamePanel(images, MULTIPLE, project, std::move(layout), dialog, dialog));
    // Sizing comes before the dialog is placed, since its position relative to the owner depends
    // on its final size.
    dialog->adjustSize();
    renamePanelShow(dialog, owner);
}

// ---- Old projects ------------------------------------------------------------------------------

void RenamePanel::setUpListenersForContainer(QWidget *container)
{
    // A filter sees only the events of the object it is installed on, and a click goes to the
    // innermost widget under the cursor. The whole tree is therefore walked, with this panel as
    // the filter everywhere.
    container->installEventFilter(this);
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        setUpListenersForContainer(child);
}

bool RenamePanel::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // The message waits for the person, which must not happen on the GUI thread inside an
        // event handler. Acting on the release alone gives one message for a click, not a second
        // one for the press.
        ProjectOpening::runInBackground(&RenamePanel::showVersionConflict);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Presses are swallowed so that no control starts to react to a click that is answered
        // with the message.
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void RenamePanel::versionRenameConflict()
{
    showVersionConflict();
}

void RenamePanel::showVersionConflict()
{
    // A failed wait is logged by the message itself.
    UiUtils::showMessageAndWait(
        nullptr,
        QStringLiteral("<html>Unfortunately, you can only rename <p>images in projects "
                       "created by version<p> 4.0 or later."),
        QStringLiteral("Cannot Rename Image(s)"),
        UserDialogs::INFORMATION_MESSAGE);
}

// ---- Fields ------------------------------------------------------------------------------------

void RenamePanel::setImageList(const ImageList &images)
{
    // The images and their split names must be replaced together, since the example is built from
    // the names and the number range from the image count.
    m_images = images;
    m_splitNames = ImageRenaming::extractExtensions(m_images);
    // Recomputes the end for the new count: a start of 1 with 5 images gives 5. The single pane
    // has no number fields and skips this.
    if (m_startNumber)
        textChanged(m_startNumber);
}

void RenamePanel::resetDefaults()
{
    if (!m_baseName)
        return;
    m_baseName->setText(QStringLiteral("Image"));
    // Changing the start brings the end along through the textChanged listener. The choosers and
    // the originals box keep their settings.
    m_startNumber->setText(ImageRenaming::startNumberFor(m_images.size()));
}

// Keeps each position taken by one part at most, with the latest choice winning: if the base name
// stands at 1 and the number is then set to 1, the base name falls back to "-". Several parts may
// be unplaced at once.
void RenamePanel::positionChosen(QComboBox *chosen)
{
    if (chosen->currentText() != kRenamePanelNotPlaced) {
        for (QComboBox *box : {m_baseBox, m_numberBox, m_imageBox}) {
            if (box != chosen && box->currentText() == chosen->currentText())
                box->setCurrentText(kRenamePanelNotPlaced);
        }
    }
    updateExample();
    checkForOkRename();
}

void RenamePanel::textChanged(QLineEdit *field)
{
    const qint64 count = qint64(m_images.size());
    bool readable = false;
    const qint64 number = field->text().toLongLong(&readable);
    if (readable) {
        // The other field is written without its listener, so the two do not drive each other.
        QLineEdit *other = field == m_startNumber ? m_endNumber : m_startNumber;
        const QSignalBlocker blocker(other);
        // The range includes both ends: a start of 5 with 10 images ends at 5 + 10 - 1 = 14, and
        // an end of 14 leads back to 14 - 10 + 1 = 5. A computed end takes the width of the start
        // field, while a computed start keeps the width it had.
        if (field == m_startNumber)
            other->setText(ImageRenaming::padNumber(number + count - 1, int(field->text().size())));
        else
            other->setText(ImageRenaming::padNumber(number - count + 1, int(other->text().size())));
    }
    updateExample();
}

void RenamePanel::updateExample()
{
    // Shown with the extension of the first image only. This needs the batch pane's fields and is
    // not to be called for a single rename.
    m_example->setText(ImageRenaming::example(pattern(), m_splitNames.front().extension));
}

// The mode is tested first because the single pane has no choosers to read. A base name alone is
// not enough for a series, as it would give every image the same name.
void RenamePanel::checkForOkRename()
{
    // A single image takes the typed name; a series needs its number or the image's own name placed.
    m_ok->setEnabled(m_mode == SINGLE || renamePanelPosition(m_numberBox) != ImageRenaming::NOT_PLACED
                     || renamePanelPosition(m_imageBox) != ImageRenaming::NOT_PLACED);
}

ImageRenaming::Pattern RenamePanel::pattern() const
{
    ImageRenaming::Pattern pattern;
    pattern.basePosition = renamePanelPosition(m_baseBox);
    pattern.numberPosition = renamePanelPosition(m_numberBox);
    pattern.imagePosition = renamePanelPosition(m_imageBox);
    pattern.baseName = m_baseName->text();
    // Passed on as text, so that leading zeros typed by the person, as in "007", are not lost.
    pattern.startNumber = m_startNumber->text();
    return pattern;
}

void RenamePanel::showHelpWindow()
{
    UiUtils::showMessageLater(
        this,
        QStringLiteral(
            "<html>The rename panel allows you to rename all<br>of the images in the currently selected "
            "group<br>on the light table.<ul><li>The box's on the left hand side allow<br>you to "
            "sequence the options in<br>whatever order you would like them<br>to be in.</li><li>To "
            "specify options, such as starting<br>number, simply enter the desired<br>text into the "
            "text boxes on the right<br>hand side of the window.</li></ul> When you are finished press "
            "OK to apply the<br>rename to all the images."),
        QStringLiteral("Rename Help"),
        UserDialogs::PLAIN_MESSAGE);
}

// ---- Renaming ----------------------------------------------------------------------------------

void RenamePanel::startRename()
{
    if (!m_project)
        return;
    // An embedded panel stays while the current group changes, so the images are read afresh when
    // OK is pressed. Without a current group the list set before remains in use. Null entries are
    // removed before the names are split.
    if (m_mode == EMBEDDED) {
        if (const ImageGroup *group = m_project->getCurrentGroup()) {
            ImageList images = group->getImageDataList();
            std::erase(images, nullptr);
            m_images = std::move(images);
            m_splitNames = ImageRenaming::extractExtensions(m_images);
        }
    }
    // Tested after the refresh above, since the group may have turned out to be empty.
    if (m_images.empty())
        return;

    // What the worker needs is copied here; it touches no widget.
    ImageProject *project = m_project;
    const ImageList images = m_images;
    const bool renameOriginals = m_renameOriginals->isChecked();
    std::function<bool()> work;
    if (m_mode == SINGLE) {
        work = [project, images, renameOriginals, typed = m_renameTo->text()] {
            return ImageRenaming(*project, images, renameOriginals).completeSingleRename(typed);
        };
    } else {
        // The initializer calls pattern() now, on the GUI thread, and the worker gets only the
        // finished copy.
        work = [project, images, renameOriginals, pattern = pattern()] {
            return ImageRenaming(*project, images, renameOriginals).completeMultipleRename(pattern);
        };
    }
    setCursor(Qt::WaitCursor);
    // One rename at a time: a second OK would rename the names the first is still writing.
    m_ok->setEnabled(false);
    // The person may close the dialog during the work, which deletes the panel. The rename then
    // runs to its end and the callback finds an empty pointer.
    const QPointer<RenamePanel> panel(this);
    std::make_shared<RenamePanelTask>(std::move(work), [panel](bool renamed) {
        if (!panel)
            return;
        panel->unsetCursor();
        // Evaluated again instead of simply enabled, because the choosers may have been changed in
        // the meantime.
        panel->checkForOkRename();
        // After a failed rename the panel stays open with its input, ready for another try.
        if (renamed)
            panel->renameDone();
    })->start();
}

void RenamePanel::renameDone()
{
    if (m_layout)
        m_layout->repaintModulePanels();
    // An embedded panel is part of a longer-lived window and stays. For the others, close() also
    // deletes the dialog and this panel with it.
    if (m_mode != EMBEDDED && m_dialog)
        m_dialog->close();
}

} // namespace orvella
