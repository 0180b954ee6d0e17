/*
 * Builds step 1 and runs its chain of choices: company, design, size, with Next disabled until a
 * size is chosen. In new mode, picking a company makes m_reader parse its file, after which its
 * designs can be read from m_catalogue; picking a size loads that size's data and discards step 2,
 * which depends on it. In edit mode the three lists hold one disabled item each and the handlers
 * leave m_reader alone. The company and design handlers raise m_ignoreEvents while they refill
 * lists, so their own changes are not taken for choices.
 */
#include "album/ui/AlbumSetup.h"

#include "album/AlbumCompany.h"
#include "album/MatInformation.h"
#include "albumbuilder/AlbumMain.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "framework/TableLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>

namespace orvella {

namespace {

// The prompts sit at index 0 without item data. The handlers tell them from a real choice by
// index, by the missing data or by comparing with these constants, so items must be added with
// exactly these texts.
const QString kSelect = QStringLiteral("Select...");
const QString kDesignFirst = QStringLiteral("Select Album Design First");

// A catalogue record counts as active without an Active attribute or with "true" in any case.
bool albumSetupActive(const AlbumCompany::Attributes &record)
{
    // A lookup with constFind keeps a missing attribute apart from an empty one: no Active and
    // "TRUE" both pass, while "" and "false" do not.
    const auto active = record.constFind(QStringLiteral("Active"));
    return active == record.constEnd() || active->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

QWidget *AlbumSetup::buildPageOne()
{
    auto *body = new QWidget(m_stack);
    m_nameField = textField(body, QStringLiteral("AlbumNameID"));
    m_nameField->setMinimumWidth(m_nameField->fontMetrics().averageCharWidth() * 20);
    QPlainTextEdit *notes = textArea(body, QStringLiteral("AlbumNotesID"), 4);
    QGroupBox *naming = formGroup(
        body,
        QStringLiteral("Choose Name & Add Notes"),
        {{QStringLiteral("Album Name :*"), m_nameField}, {QStringLiteral("Album Notes :"), notes}});

    m_companyList = choiceList(body, QStringLiteral("albumcompanyselect"));
    m_designList = choiceList(body, QStringLiteral("albumdesignselected"));
    m_sizeList = choiceList(body, QStringLiteral("albumsizeselected"));
    {
        // Qt makes the first item added to an empty combo box current and signals the change. With
        // the flag raised, filling the lists does not count as a choice; the rollback restores the
        // earlier value when the block ends.
        const QScopedValueRollback<bool> quiet(m_ignoreEvents, true);
        if (m_newMode) {
            m_companyList->addItem(kSelect);
            QStringList names;
            QMap<QString, QString> keys;
            for (auto it = m_catalogue->getAllCompanyAttributes().cbegin();
                 it != m_catalogue->getAllCompanyAttributes().cend();
                 ++it) {
                const QString name = it->value(QStringLiteral("CompanyName"));
                names << name;
                keys.insert(name, it.key());
            }
            sortAndAdd(names, m_companyList);
            // sortAndAdd changes the order, so each key is found again by the shown text. The loop
            // starts at 1 to leave the prompt without a key. With "Beta" under k1 and "Alpha"
            // under k2, item 1 gets k2 and item 2 gets k1.
            for (int i = 1; i < m_companyList->count(); ++i)
                m_companyList->setItemData(i, keys.value(m_companyList->itemText(i)));
            m_designList->addItem(QStringLiteral("Select Company First"));
            m_designList->setEnabled(false);
            m_sizeList->addItem(QStringLiteral("Select Design First"));
            m_sizeList->setEnabled(false);
        } else {
            // AlbumDirectory holds the text the company had in the list when it was chosen, so it
            // can be shown again without a catalogue lookup.
            m_companyList->addItem(m_selections.value(QStringLiteral("AlbumDirectory")));
            m_companyList->setEnabled(false);
            const QString designKey = m_selections.value(QStringLiteral("AlbumDesignID"));
            m_designList->addItem(m_catalogue->getModelAttribute(designKey, QStringLiteral("AlbumName")),
                                  designKey);
            m_designList->setEnabled(false);
            const QString sizeKey = m_selections.value(QStringLiteral("AlbumSizeID"));
            m_sizeList->addItem(
                m_catalogue->getModelSizeDescriptionAttribute(sizeKey, QStringLiteral("SizeDescription")),
                sizeKey);
            m_sizeList->setEnabled(false);
        }
    }
    QGroupBox *choosing = formGroup(body,
                                    QStringLiteral("Select Album Company & Design Options"),
                                    {{QStringLiteral("Select Album Company :*"), m_companyList},
                                     {QStringLiteral("Select Album Design :*"), m_designList},
                                     {QStringLiteral("Select Album Size :*"), m_sizeList}});
    QWidget::setTabOrder(notes, m_companyList);

    auto *layout
        = new TableLayout({TableLayout::FILL}, {TableLayout::PREFERRED, 8, TableLayout::PREFERRED}, body);
    layout->addWidget(naming, QStringLiteral("0,0"));
    layout->addWidget(choosing, QStringLiteral("0,2"));

    QWidget *page = pageFrame(QStringLiteral("<html><font size=5>Add New Album: Step 1 of 3</font></html>"),
                              body,
                              true,
                              true,
                              false);
    // m_nextOne is touched only after pageFrame, which builds the navigation. In edit mode the
    // size is already fixed, so Next is enabled at once.
    m_nextOne->setEnabled(!m_newMode);
    return page;
}

void AlbumSetup::albumCompanySelected()
{
    // Index 0 is the prompt and -1 means no item. The single item of edit mode has index 0 as
    // well, so m_reader is not reached from there.
    if (m_companyList->currentIndex() <= 0)
        return;
    const QString folder = m_companyList->currentText();
    const QString companyKey = m_companyList->currentData().toString();
    // Choosing the same company again keeps the design and size already picked. An empty key skips
    // this shortcut, so a company whose file gave no key is read again.
    if (!companyKey.isEmpty() && companyKey == m_selections.value(QStringLiteral("AlbumCompanyID")))
        return;
    {
        const QScopedValueRollback<bool> quiet(m_ignoreEvents, true);
        m_designList->clear();
        m_sizeList->clear();
        m_sizeList->addItem(kDesignFirst);
        if (m_materialList)
            m_materialList->clear();
        if (m_colourList)
            m_colourList->clear();
        // Whatever depends on the company is dropped before the new file is read; otherwise
        // design, size and cover keys of the old company could stay in the record beside the new
        // one.
        removeSelections({QStringLiteral("AlbumCompanyID"),
                          QStringLiteral("AlbumDirectory"),
                          QStringLiteral("AlbumDesignID"),
                          QStringLiteral("AlbumSizeID"),
                          QStringLiteral("CoverMaterialID"),
                          QStringLiteral("CoverColorID")});

        // The parse comes before getAllModels, which looks the designs up by the key returned
        // here. With an empty key the design list holds just the prompt, and Next stays disabled.
        const QString readKey = m_reader->setupParse(folder);
        setMapNewAlbumSelections(QStringLiteral("AlbumCompanyID"), readKey);
        setMapNewAlbumSelections(QStringLiteral("AlbumDirectory"), folder);
        // The list's key is the folder's until the company file is read; then it is the file's own.
        m_companyList->setItemData(m_companyList->currentIndex(), readKey);

        QStringList names;
        QMap<QString, QString> keys;
        if (!readKey.isEmpty()) {
            const AlbumCompany::Table models = m_catalogue->getAllModels(readKey);
            for (auto it = models.cbegin(); it != models.cend(); ++it) {
                if (!albumSetupActive(*it))
                    continue;
                names << it->value(QStringLiteral("AlbumName"));
                keys.insert(names.last(), it.key());
            }
        }
        m_designList->addItem(kSelect);
        sortAndAdd(names, m_designList);
        for (int i = 1; i < m_designList->count(); ++i)
            m_designList->setItemData(i, keys.value(m_designList->itemText(i)));
        m_designList->setCurrentIndex(0);
        m_designList->setEnabled(true);
        m_sizeList->setEnabled(false);
        m_nextOne->setEnabled(false);
    }
}

void AlbumSetup::albumDesignSelected()
{
    const QScopedValueRollback<bool> quiet(m_ignoreEvents, true);
    m_sizeList->clear();
    // Next stays off until albumSizeSelected accepts a size, so a size stored for an earlier
    // design is replaced before step 2 can be reached.
    m_nextOne->setEnabled(false);
    if (m_designList->currentIndex() <= 0) {
        m_sizeList->addItem(kDesignFirst);
        return;
    }
    const QString designKey = m_designList->currentData().toString();
    setMapNewAlbumSelections(QStringLiteral("AlbumDesignID"), designKey);
    m_sizeList->addItem(kSelect);
    const AlbumCompany::Table sizes = m_catalogue->getAllModelSizeDescriptions(designKey);
    const QStringList order = m_catalogue->getSizeDescriptionOrder();
    // The catalogue's own order decides the sequence, not the order of the table's keys. With the
    // order s3, s1, s2 and a design that has s1, s2 and an inactive s3, the list shows the prompt,
    // s1 and s2.
    for (const QString &key : order) {
        const auto size = sizes.constFind(key);
        if (size != sizes.constEnd() && albumSetupActive(*size))
            m_sizeList->addItem(size->value(QStringLiteral("SizeDescription")), key);
    }
    m_sizeList->setCurrentIndex(0);
    m_sizeList->setEnabled(true);
}

void AlbumSetup::albumSizeSelected()
{
    const QString text = m_sizeList->currentText();
    if (m_sizeList->currentData().toString().isEmpty() || text == kSelect || text == kDesignFirst) {
        m_nextOne->setEnabled(false);
        return;
    }
    if (m_newMode) {
        const QString sizeKey = m_sizeList->currentData().toString();
        setMapNewAlbumSelections(QStringLiteral("AlbumSizeID"), sizeKey);
        QWidget *cursorOwner = m_builder.getDialogParent();
        if (cursorOwner)
            cursorOwner->setCursor(Qt::WaitCursor);
        // The later steps look up covers, colours and the page maximum by this key, so the size's
        // data is loaded first and then the old step 2 is dropped. The wait cursor goes on the
        // builder's dialog parent, when there is one, for the length of the load.
        m_reader->load(sizeKey);
        if (cursorOwner)
            cursorOwner->unsetCursor();
        resetPageTwo();
    }
    m_nextOne->setEnabled(true);
}

void AlbumSetup::nextFromPageOne()
{
    const QString name = m_nameField->text();
    if (name.isEmpty()) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("Please enter a name for the album."),
                                  QStringLiteral("Name Album"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    // QStringList::contains compares case-sensitively by default, so "Smith" and "smith" count as
    // different names.
    if (m_existingNames.contains(name)) {
        UiUtils::showMessageLater(this,
                                  QStringLiteral("<html>There is already an album with this name in this "
                                                 "project.<p>Please choose a different name. "),
                                  QStringLiteral("Name already used"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    }
    showPage(2);
}

} // namespace orvella
