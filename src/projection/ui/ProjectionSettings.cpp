/*
 * Edits the projected area, the projector resolution and the price list in a modal dialog, and
 * stores them in the projection preferences. The input widgets are created once, wait in a hidden
 * holder, and move into the dialog when it is built. Values travel from the preferences through
 * m_values to the fields, and back by way of updateSizes when the user saves. Saving closes the
 * dialog only if it succeeds, and rejecting it reloads the stored values. showDialog reports the
 * outcome through m_saved.
 */
#include "projection/ui/ProjectionSettings.h"

#include "base/AppState.h"
#include "base/DoubleFormat.h"
#include "base/NumberText.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/ProjectionPreferences.h"
#include "base/settings/SystemPlatform.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "lab/PriceList.h"
#include "project/ImageProject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <tuple>

namespace orvella {

namespace {

QLabel *heading(const QString &text, QWidget *parent)
{
    // The leading tags make the label show rich text, so the title itself is escaped to appear
    // literally.
    return new QLabel(QStringLiteral("<html><b>") + text.toHtmlEscaped(), parent);
}

QLabel *rightLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// A section of a heading row and two labelled fields below it.
QWidget *fieldPanel(const QString &title, const QString &first, QLineEdit *firstField, const QString &second,
                    QLineEdit *secondField, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *grid = new TableLayout({10, TableLayout::PREFERRED, 10, 90},
                                 {TableLayout::PREFERRED, 6, TableLayout::PREFERRED, 6, TableLayout::PREFERRED}, panel);
    // Moves the fields out of their present parent, which is the holder the first time and the
    // earlier dialog when one is rebuilt.
    firstField->setParent(panel);
    secondField->setParent(panel);
    grid->addWidget(heading(title, panel), QStringLiteral("0,0,3,0"));
    grid->addWidget(rightLabel(first, panel), QStringLiteral("1,2"));
    grid->addWidget(firstField, QStringLiteral("3,2"));
    grid->addWidget(rightLabel(second, panel), QStringLiteral("1,4"));
    grid->addWidget(secondField, QStringLiteral("3,4"));
    return panel;
}

QString listPath(const PriceList &list)
{
    const QString file = list.getListFile();
    // A list without a file name gives an empty path, which is also how the preferences express
    // that no particular list is chosen.
    return file.isNull() ? QString() : QDir(PriceList::getListDirectory()).filePath(file);
}

} // namespace

ProjectionSettings::ProjectionSettings(QScreen *screen, QObject *parent)
    : QObject(parent)
    , m_holder(std::make_unique<QWidget>())
{
    Q_ASSERT(UiUtils::isGuiThread());
    // The given screen, or else the primary one, supplies the resolution that correctValues falls
    // back on. Without any screen it is 1024 by 768.
    QScreen *shown = screen ? screen : QGuiApplication::primaryScreen();
    m_defaultResolution = shown ? shown->geometry().size() : QSize(1024, 768);
    const auto field = [this](const char *name) {
        auto *edit = new QLineEdit(m_holder.get());
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    m_areaWidth = field("areaWidth");
    m_areaHeight = field("areaHeight");
    m_resolutionWidth = field("resolutionWidth");
    m_resolutionHeight = field("resolutionHeight");
    m_priceLists = new QComboBox(m_holder.get());
    m_useSelected = new QCheckBox(QStringLiteral("Use price list selected in Edit / Order screen"), m_holder.get());
    // Listens for clicked, not toggled, so setting the box from code does not come through here.
    // That is why loadSettings calls updateComboState itself.
    connect(m_useSelected, &QCheckBox::clicked, this, [this] { actionPerformed(QStringLiteral("useSelected")); });
    loadSettings();
}

ProjectionSettings::~ProjectionSettings()
{
    // The dialog is a child of its owner widget, not of this object, so it has to be deleted
    // explicitly. The pointer is null if it was never built or went with its owner.
    delete m_dialog.data();
}

void ProjectionSettings::loadSettings()
{
    m_values.areaWidth = ProjectionPreferences::getAreaWidth();
    m_values.areaHeight = ProjectionPreferences::getAreaHeight();
    m_values.resolutionWidth = ProjectionPreferences::getResolutionWidth();
    m_values.resolutionHeight = ProjectionPreferences::getResolutionHeight();
    showValues();

    m_priceLists->clear();
    const ImageProject *project = AppState::getProject();
    // Without an open project or a lab the list of price lists stays empty, and the sizes can
    // still be edited.
    const std::shared_ptr<OrvelLab> lab = project ? project->getLab() : nullptr;
    if (lab) {
        PriceList::loadPriceLists(lab);
        for (const std::shared_ptr<PriceList> &list : PriceList::getPriceLists(lab))
            m_priceLists->addItem(list->getListName(), QVariant::fromValue(list));
    }
    const QString stored = ProjectionPreferences::getPriceListFile();
    // An empty stored path means that the list selected in the order screen is used, so the box is
    // ticked and the search below is skipped.
    m_useSelected->setChecked(stored.isEmpty());
    if (!stored.isEmpty()) {
        for (int index = 0; index < m_priceLists->count(); ++index) {
            const auto list = m_priceLists->itemData(index).value<std::shared_ptr<PriceList>>();
            // Comparing file infos rather than strings lets differently written paths to the same
            // file match.
            if (list && QFileInfo(listPath(*list)) == QFileInfo(stored)) {
                m_priceLists->setCurrentIndex(index);
                break;
            }
        }
    }
    updateComboState();
}

void ProjectionSettings::showValues()
{
    m_areaWidth->setText(DoubleFormat::toText(m_values.areaWidth));
    m_areaHeight->setText(DoubleFormat::toText(m_values.areaHeight));
    m_resolutionWidth->setText(QString::number(m_values.resolutionWidth));
    m_resolutionHeight->setText(QString::number(m_values.resolutionHeight));
}

void ProjectionSettings::updateSizes()
{
    // Text that cannot be read as a number becomes -1, so an empty or mistyped field reaches the
    // validity check as a value that is not greater than 0.
    const auto decimal = [](const QLineEdit *field) { return NumberText::toDouble(field->text()).value_or(-1.0); };
    const auto whole = [](const QLineEdit *field) {
        return NumberText::toInt(field->text(), NumberText::Whole::BlanksAround).value_or(-1);
    };
    m_values.areaWidth = decimal(m_areaWidth);
    m_values.areaHeight = decimal(m_areaHeight);
    m_values.resolutionWidth = whole(m_resolutionWidth);
    m_values.resolutionHeight = whole(m_resolutionHeight);
}

void ProjectionSettings::correctValues()
{
    // Replaces the working values and the field texts only; the preferences are not written here.
    m_values = ProjectionGeometry::correctValues(m_values, m_defaultResolution);
    showValues();
}

std::shared_ptr<PriceList> ProjectionSettings::getSelectedPriceList() const
{
    // Null covers both the ticked box and an empty list. saveSettings then stores an empty path,
    // which loadSettings reads back as a ticked box.
    if (m_useSelected->isChecked() || m_priceLists->currentIndex() < 0)
        return nullptr;
    return m_priceLists->currentData().value<std::shared_ptr<PriceList>>();
}

void ProjectionSettings::updateComboState()
{
    m_priceLists->setEnabled(!m_useSelected->isChecked());
}

bool ProjectionSettings::isDialogActive() const
{
    return m_dialog && m_dialog->isVisible();
}

void ProjectionSettings::closeDialog()
{
    if (m_dialog)
        m_dialog->done(QDialog::Rejected);
}

bool ProjectionSettings::saveSettings()
{
    // The fields must be read first, since the check and the setters below work on m_values.
    // Values that fail the check return before any preference is set.
    updateSizes();
    m_saved = m_values.isValid();
    if (!m_saved) {
        UiUtils::showMessageLater(m_dialog,
                                  QStringLiteral("<html>Please make sure all of the text fields contain values <p>"
                                                 "greater than 0 and that only whole numbers are being used <p>"
                                                 "for the resolution."),
                                  QStringLiteral("Unable to Save Settings"), UserDialogs::INFORMATION_MESSAGE);
        return false;
    }
    ProjectionPreferences::setArea(m_values.areaWidth, m_values.areaHeight);
    ProjectionPreferences::setResolution(m_values.resolutionWidth, m_values.resolutionHeight);
    const std::shared_ptr<PriceList> list = getSelectedPriceList();
    ProjectionPreferences::setPriceListFile(list ? listPath(*list) : QString());
    if (!ProjectionPreferences::savePreferences()) {
        // A failed write also counts as not saved, so the dialog stays open with the user's
        // entries.
        m_saved = false;
        UiUtils::showMessageLater(m_dialog, QStringLiteral("The projection settings could not be saved."),
                                  QStringLiteral("Unable to Save Settings"), UserDialogs::ERROR_MESSAGE);
    }
    return m_saved;
}

void ProjectionSettings::actionPerformed(const QString &command)
{
    if (command == QLatin1String("useSelected")) {
        updateComboState();
    } else if (command == QLatin1String("cancel")) {
        closeDialog();
    } else if (command == QLatin1String("save")) {
        // Closes only after a successful save. Otherwise the message appears and the user can
        // correct the fields or cancel.
        if (saveSettings())
            m_dialog->done(QDialog::Accepted);
    }
}

bool ProjectionSettings::showDialog(QWidget *owner)
{
    // Cleared at each opening, so a result from an earlier run cannot be returned. The dialog is
    // reused while the owner stays the same and rebuilt for a different one.
    m_saved = false;
    if (!m_dialog || m_dialog->parentWidget() != owner)
        buildDialog(owner);
    const QSize size = SystemPlatform::isMac() ? QSize(360, 355) : QSize(368, 360);
    m_dialog->setFixedSize(size);
    if (owner) {
        const QRect over = owner->window()->frameGeometry();
        // Centres the dialog over the owner's window, frame included: a size of 368 by 360 is
        // moved back by 184 and 180 from the centre.
        m_dialog->move(over.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    m_dialog->exec();
    return m_saved;
}

void ProjectionSettings::buildDialog(QWidget *owner)
{
    auto *dialog = new QDialog(owner);
    dialog->setWindowTitle(QStringLiteral("Projection Sales Settings"));
    dialog->setModal(true);
    // Rows 0, 2 and 4 hold the three sections and row 6 the buttons. Row 5 absorbs the height left
    // over.
    auto *grid = new TableLayout({10, 0.65, TableLayout::FILL, 10}, {80, 20, 80, 20, 100, TableLayout::FILL, 28, 10},
                                 dialog);
    grid->addWidget(fieldPanel(QStringLiteral("Dimension of the projected area on your wall:"),
                               QStringLiteral("Width (in inches):"), m_areaWidth, QStringLiteral("Height (in inches):"),
                               m_areaHeight, dialog),
                    QStringLiteral("1,0,2,0"));
    grid->addWidget(fieldPanel(QStringLiteral("Projector Resolution:"), QStringLiteral("Width (in pixels):"),
                               m_resolutionWidth, QStringLiteral("Height (in pixels):"), m_resolutionHeight, dialog),
                    QStringLiteral("1,2,2,2"));

    auto *lists = new QWidget(dialog);
    // The check box starts in column 1 and the price list in column 2, which indents the list by
    // 10 beneath it.
    auto *listGrid = new TableLayout({10, 10, TableLayout::FILL, 10, 0},
                                     {TableLayout::PREFERRED, 6, TableLayout::PREFERRED, 6, TableLayout::PREFERRED}, lists);
    listGrid->addWidget(heading(QStringLiteral("Projection Price List:"), lists), QStringLiteral("0,0,4,0"));
    m_useSelected->setParent(lists);
    m_priceLists->setParent(lists);
    listGrid->addWidget(m_useSelected, QStringLiteral("1,2,3,2"));
    listGrid->addWidget(m_priceLists, QStringLiteral("2,4"));
    grid->addWidget(lists, QStringLiteral("1,4,2,4"));

    auto *buttons = new QWidget(dialog);
    auto *buttonGrid = new TableLayout({TableLayout::FILL, 80, 10, 80}, {TableLayout::FILL}, buttons);
    for (const auto &[text, command, cell] : {std::tuple{"Cancel", "cancel", "1,0"}, std::tuple{"Save", "save", "3,0"}}) {
        auto *button = new QPushButton(QString::fromLatin1(text), buttons);
        const QString action = QString::fromLatin1(command);
        connect(button, &QPushButton::clicked, this, [this, action] { actionPerformed(action); });
        buttonGrid->addWidget(button, QString::fromLatin1(cell));
        // Return saves what was typed.
        if (action == QLatin1String("save"))
            DialogDefaults::setMainAction(button);
    }
    grid->addWidget(buttons, QStringLiteral("1,6,2,6"));
    // "Cancel" and the close box discard the edits.
    connect(dialog, &QDialog::rejected, this, [this] {
        m_saved = false;
        // The fields are reused at the next opening, so what was typed has to be overwritten now.
        // If the stored values are themselves invalid, corrected ones are shown instead.
        loadSettings();
        if (!m_values.isValid())
            correctValues();
    });
    // The old dialog may go only now that the fields, the check box and the list have moved to the
    // new one. Deleted earlier, it would take them with it.
    delete m_dialog.data();
    m_dialog = dialog;
}

} // namespace orvella
