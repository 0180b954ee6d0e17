/*
 * Runs the album setup as a modal wizard of three pages, either for a new album or for one that
 * exists already. Pages are built on their first visit and kept in a stack. What the user types or
 * picks goes into m_selections under a key for each property, and controls are filled again from
 * there. Lists and the Cancel button report through actionPerformed, text fields through
 * updateText; m_ignoreEvents silences both while code, not the user, changes a control.
 */
#include "album/ui/AlbumSetup.h"

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/BuildAlbum.h"
#include "album/MatInformation.h"
#include "album/ui/DemoAlbumCompany.h"
#include "albumbuilder/AlbumMain.h"
#include "base/AppState.h"
#include "base/PlainText.h"
#include "base/UiUtils.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "project/ImageProject.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>

#include <algorithm>

namespace orvella {

namespace {

const QString kRequiredNote = QStringLiteral("* Denotes required fields.");

} // namespace

void AlbumSetup::openNew(AlbumMain &builder, MatInformation &reader)
{
    builder.closeAlbumFile();
    // A new user's empty catalogue folder gets the program's own album company first.
    if (DemoAlbumCompany::installInto(reader.getCatalogueFolder()))
        reader.findAvailAlbums();
    AlbumSetup dialog(builder, reader);
    dialog.exec();
}

void AlbumSetup::openEdit(AlbumMain &builder, BuildAlbum &album)
{
    AlbumSetup dialog(builder, album);
    dialog.exec();
}

AlbumSetup::AlbumSetup(AlbumMain &builder, MatInformation &reader)
    : QDialog(builder.getDialogParent())
    , m_builder(builder)
    , m_reader(&reader)
    , m_catalogue(&AlbumCompany::getInstance())
    , m_newMode(true)
{
    construct();
}

// Editing starts from the album's stored preferences and uses the album's own catalogue object,
// where a new album takes the shared instance.
AlbumSetup::AlbumSetup(AlbumMain &builder, BuildAlbum &album)
    : QDialog(builder.getDialogParent())
    , m_builder(builder)
    , m_album(&album)
    , m_catalogue(&album.getAlbumCompany())
    , m_selections(album.getAlbumPreferencesMap())
    , m_newMode(false)
{
    construct();
}

AlbumSetup::~AlbumSetup() = default;

void AlbumSetup::construct()
{
    setObjectName(QStringLiteral("AlbumSetup"));
    setWindowTitle(QStringLiteral("New Album"));
    setModal(true);
    if (ImageProject *project = AppState::getProject())
        m_existingNames = AlbumFiling::getAlbumList(*project).names;
    // The album being edited is in the project's list too. Taking its name out leaves the names of
    // the other albums, so keeping its own name does not look like a duplicate.
    if (!m_newMode)
        m_existingNames.removeOne(m_selections.value(QStringLiteral("AlbumNameID")));
    buildDisplay();
}

void AlbumSetup::buildDisplay()
{
    auto *layout = new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, this);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, QStringLiteral("0,0"));
    // The size is set before the position is worked out from this dialog and its owner.
    resize(WIDTH, HEIGHT);
    if (QWidget *owner = parentWidget())
        move(WidgetUtils::getLocationRelativeTo(this, owner));
    showPage(1);
}

int AlbumSetup::currentStep() const
{
    QWidget *shown = m_stack->currentWidget();
    // The test of shown matters: with an empty stack and page three not yet built, both pointers
    // would be null and compare equal. Step 1 is the answer when neither later page is shown.
    if (shown && shown == m_pageThree)
        return 3;
    if (shown && shown == m_pageTwo)
        return 2;
    return 1;
}

void AlbumSetup::showPage(int step)
{
    // A reference to the member pointer, so the assignment below stores the new page in the member
    // itself. A step other than 1 or 2 means page three.
    QWidget *&page = step == 1 ? m_pageOne : step == 2 ? m_pageTwo : m_pageThree;
    // A page that exists is shown as it was left, without being filled again from the selections.
    if (!page) {
        page = step == 1 ? buildPageOne() : step == 2 ? buildPageTwo() : buildPageThree();
        m_stack->addWidget(page);
    }
    m_stack->setCurrentWidget(page);
}

void AlbumSetup::setMapNewAlbumSelections(const QString &key, const QString &value)
{
    m_selections.remove(key);
    m_selections.insert(key, value);
}

void AlbumSetup::removeSelections(const QStringList &keys)
{
    for (const QString &key : keys)
        m_selections.remove(key);
}

// Sorts its own copy by character code, so capitals come before small letters: "Zinc" stands ahead
// of "amber". Entries already in the list, such as a prompt, stay in front.
void AlbumSetup::sortAndAdd(QStringList texts, QComboBox *list)
{
    std::sort(texts.begin(), texts.end());
    // The first item added to an empty list becomes current and fires currentIndexChanged, which
    // reaches actionPerformed if the list came from choiceList. Set m_ignoreEvents around the call
    // when that must not count as a choice.
    list->addItems(texts);
}

// The body sits in row 3, and the stretching row 4 below it takes the spare height, which keeps
// the note and the buttons at the bottom of the page whatever the body's height.
QWidget *
AlbumSetup::pageFrame(const QString &title, QWidget *body, bool requiredNote, bool firstStep, bool lastStep)
{
    auto *page = new QWidget(m_stack);
    auto *layout = new TableLayout({10, TableLayout::FILL, 10},
                                   {10,
                                    TableLayout::PREFERRED,
                                    8,
                                    TableLayout::PREFERRED,
                                    TableLayout::FILL,
                                    TableLayout::PREFERRED,
                                    5,
                                    TableLayout::PREFERRED,
                                    10},
                                   page);
    layout->addWidget(new QLabel(title, page), QStringLiteral("1,1"));
    layout->addWidget(body, QStringLiteral("1,3"));
    if (requiredNote)
        layout->addWidget(new QLabel(kRequiredNote, page), QStringLiteral("1,5"));
    layout->addWidget(buildNav(page, firstStep, lastStep), QStringLiteral("1,7"));
    return page;
}

QGroupBox *
AlbumSetup::formGroup(QWidget *parent, const QString &title, const QList<QPair<QString, QWidget *>> &rows)
{
    auto *group = new QGroupBox(escapeMnemonics(title), parent);
    // One margin, then a row and a gap for each entry, so entry i stands in table row 1 + 2 * i:
    // the third entry (i = 2) is in row 5.
    QList<double> heights{4};
    for (qsizetype i = 0; i < rows.size(); ++i)
        heights << TableLayout::PREFERRED << 5;
    auto *layout = new TableLayout({8, TableLayout::PREFERRED, 5, TableLayout::FILL, 8}, heights, group);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString row = QString::number(1 + 2 * i);
        // A null label lets the widget span the label, gap and field columns. An empty label that
        // is not null still takes the two-column form.
        if (rows.at(i).first.isNull()) {
            layout->addWidget(rows.at(i).second, QStringLiteral("1,") + row + QStringLiteral(",3,") + row);
            continue;
        }
        auto *label = new QLabel(escapeMnemonics(rows.at(i).first), group);
        label->setBuddy(rows.at(i).second);
        layout->addWidget(label, QStringLiteral("1,") + row + QStringLiteral(",l,c"));
        layout->addWidget(rows.at(i).second, QStringLiteral("3,") + row);
    }
    return group;
}

// The two flags decide the wiring: Back leads from page two to page one and from page three
// through backFromPageThree, while the right-hand button checks page one, opens page three or
// finishes.
QWidget *AlbumSetup::buildNav(QWidget *page, bool firstStep, bool lastStep)
{
    auto *nav = new QWidget(page);
    auto *layout = new TableLayout(
        {TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED, 5, TableLayout::PREFERRED},
        {TableLayout::PREFERRED},
        nav);
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), nav);
    cancelButton->setObjectName(QStringLiteral("cancel"));
    // Without this a focused Cancel or Back would become the dialog's default button, and Enter
    // would trigger it instead of the main action.
    cancelButton->setAutoDefault(false);
    connect(cancelButton, &QPushButton::clicked, this, [this] { actionPerformed(QStringLiteral("cancel")); });
    layout->addWidget(cancelButton, QStringLiteral("0,0"));

    auto *back = new QPushButton(QStringLiteral("< Back"), nav);
    back->setObjectName(QStringLiteral("back"));
    back->setAutoDefault(false);
    back->setEnabled(!firstStep);
    connect(back, &QPushButton::clicked, this, [this, lastStep] {
        if (lastStep)
            backFromPageThree();
        else
            showPage(1);
    });
    layout->addWidget(back, QStringLiteral("2,0"));

    auto *fore = new QPushButton(lastStep ? QStringLiteral("Finish") : QStringLiteral("Next >"), nav);
    fore->setObjectName(lastStep ? QStringLiteral("finish") : QStringLiteral("next"));
    DialogDefaults::setMainAction(fore);
    connect(fore, &QPushButton::clicked, this, [this, firstStep, lastStep] {
        if (lastStep)
            finish();
        else if (firstStep)
            nextFromPageOne();
        else
            showPage(3);
    });
    layout->addWidget(fore, QStringLiteral("4,0"));
    // Only page one's button is remembered, so other code can reach it later.
    if (firstStep)
        m_nextOne = fore;
    return nav;
}

// The command serves as the object name too, because actionPerformed finds the list again by it;
// two lists with one command would be confused. The signal also fires when code changes the index,
// hence the guard in restoreChoice.
QComboBox *AlbumSetup::choiceList(QWidget *parent, const QString &command)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(command);
    connect(list, &QComboBox::currentIndexChanged, this, [this, command] { actionPerformed(command); });
    return list;
}

QLineEdit *AlbumSetup::textField(QWidget *parent, const QString &key)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(key);
    // Restored before the signal is connected, so putting back a stored value is not taken for
    // typing.
    restoreText(field, key);
    connect(
        field, &QLineEdit::textChanged, this, [this, key](const QString &text) { updateText(key, text); });
    return field;
}

QPlainTextEdit *AlbumSetup::textArea(QWidget *parent, const QString &key, int rows)
{
    auto *area = new QPlainTextEdit(parent);
    area->setObjectName(key);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control, as in the single-line fields, instead of typing a tab
    // character.
    area->setTabChangesFocus(true);
    const QFontMetrics metrics(area->font());
    // Room for exactly the wanted lines plus the frame and the document margin on both sides: 3
    // rows at a spacing of 16, a frame of 1 and a margin of 4 give 48 + 2 + 8 = 58 pixels.
    area->setFixedHeight(metrics.lineSpacing() * rows + 2 * area->frameWidth()
                         + int(area->document()->documentMargin() * 2));
    restoreText(area, key);
    connect(area, &QPlainTextEdit::textChanged, this, [this, key, area] {
        updateText(key, area->toPlainText());
    });
    return area;
}

void AlbumSetup::restoreText(QLineEdit *field, const QString &key)
{
    // A missing key gives an empty string too. In both cases the field is left as it stands, not
    // cleared.
    const QString stored = m_selections.value(key);
    if (stored.isEmpty())
        return;
    // The rollback puts back the earlier value of the flag on leaving, so a call made while events
    // are already ignored does not switch them on again.
    const QScopedValueRollback<bool> quiet(m_ignoreEvents, true);
    field->setText(stored);
}

void AlbumSetup::restoreText(QPlainTextEdit *area, const QString &key)
{
    const QString stored = m_selections.value(key);
    if (stored.isEmpty())
        return;
    const QScopedValueRollback<bool> quiet(m_ignoreEvents, true);
    area->setPlainText(stored);
}

void AlbumSetup::restoreChoice(QComboBox *list, const QString &key, bool byText)
{
    const auto stored = m_selections.constFind(key);
    if (stored == m_selections.constEnd() || stored->isNull())
        return;
    // byText looks for the stored value among the shown texts, otherwise among the keys attached
    // to the items. This has to match what actionPerformed stores for that list.
    const int index = byText ? list->findText(*stored) : list->findData(*stored);
    // A value the list does not offer leaves both the current item and the stored selection
    // untouched.
    if (index < 0)
        return;
    const QScopedValueRollback<bool> quiet(m_ignoreEvents, true);
    list->setCurrentIndex(index);
}

void AlbumSetup::updateText(const QString &key, const QString &text)
{
    if (m_ignoreEvents)
        return;
    // The prompt is no title, so it never replaces a stored one. Other text is stored as it is,
    // and clearing a field stores an empty string under its key.
    if (key == QLatin1String("CoverTitleID") && text == QLatin1String("Select OR type your own..."))
        return;
    setMapNewAlbumSelections(key, text);
}

void AlbumSetup::actionPerformed(const QString &command)
{
    // Tested ahead of m_ignoreEvents, so Cancel works even while list changes are being ignored.
    if (command == QLatin1String("cancel")) {
        cancel();
        return;
    }
    if (m_ignoreEvents)
        return;
    if (command == QLatin1String("albumcompanyselect")) {
        // An existing album keeps its company and design. The return stands outside the test so
        // that in edit mode the command ends here and does not go on to the lookup below.
        if (m_newMode)
            albumCompanySelected();
        return;
    }
    if (command == QLatin1String("albumdesignselected")) {
        if (m_newMode)
            albumDesignSelected();
        return;
    }
    if (command == QLatin1String("albumsizeselected")) {
        albumSizeSelected();
        return;
    }
    if (command == QLatin1String("albumcoverselected")) {
        albumCoverSelected();
        return;
    }
    // From here on the command is the name of a list whose choice is only stored. Commands that
    // match no list are dropped.
    auto *list = findChild<QComboBox *>(command);
    if (!list)
        return;
    // These lists store the key attached to the item, not the text the user sees.
    static const QMap<QString, QString> keyedLists = {
        {QStringLiteral("albumcovercolorselected"), QStringLiteral("CoverColorID")},
        {QStringLiteral("coverborderselected"), QStringLiteral("CoverBorderID")},
        {QStringLiteral("albumimprintingcolorselected"), QStringLiteral("CoverImprintingColorID")},
        {QStringLiteral("albumlinercolorselected"), QStringLiteral("album-liner-color")},
        {QStringLiteral("insertcolorselected"), QStringLiteral("InsertColorID")},
    };
    // These lists store the shown text itself, so a reworded item no longer matches values stored
    // earlier.
    static const QMap<QString, QString> shownItemLists = {
        {QStringLiteral("setmarkalbum"), QStringLiteral("AlbumVolumeID")},
        {QStringLiteral("setstudioimprents"), QStringLiteral("StudioImprintsID")},
        {QStringLiteral("imprintingstyle"), QStringLiteral("cover-imprinting-type")},
        {QStringLiteral("imprintingcolor"), QStringLiteral("cover-imprinting-color")},
        {QStringLiteral("studiologo"), QStringLiteral("studio-logo")},
        {QStringLiteral("monogramsize"), QStringLiteral("monogram-size")},
        {QStringLiteral("slipcase"), QStringLiteral("slip-case")},
        {QStringLiteral("coat"), QStringLiteral("coat")},
    };
    if (keyedLists.contains(command)) {
        // "Select..." and "No options available" carry no key: the earlier choice stays.
        const QString key = list->currentData().toString();
        if (!key.isEmpty())
            setMapNewAlbumSelections(keyedLists.value(command), key);
    } else if (shownItemLists.contains(command)) {
        setMapNewAlbumSelections(shownItemLists.value(command), list->currentText());
    }
}

void AlbumSetup::cancel()
{
    // Emptied before reject ends the dialog's exec, so no choice is left in the map when control
    // returns to the caller.
    m_selections.clear();
    reject();
}

} // namespace orvella
