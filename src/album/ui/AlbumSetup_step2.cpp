/*
 * Builds step 2, the cover and mat options, from the catalogue entries of the chosen size.
 * buildPageTwo reads the company and size keys from m_selections, so step 1 must have stored both.
 * The company decides between two sets of rows: liner and imprinting lists, or a cover title and
 * text fields. The colour list depends on the material and is filled by albumCoverSelected, either
 * on a choice or when a stored material is restored. resetPageTwo drops the page and its
 * selections when a size is picked in step 1.
 */
#include "album/ui/AlbumSetup.h"

#include "album/AlbumCompany.h"
#include "framework/TableLayout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStackedWidget>

namespace orvella {

namespace {

const QString kSelectItem = QStringLiteral("Select...");
const QString kNoOptions = QStringLiteral("No options available");
const QString kTitlePrompt = QStringLiteral("Select OR type your own...");

// The album makers whose albums take liner colours and imprinting instead of cover texts.
bool albumSetupSpecialCompany(const QString &companyKey)
{
    // The match is case-sensitive and may lie anywhere in the key. An empty key matches none of
    // the names and gives the ordinary rows.
    return companyKey.contains(QLatin1String("corvanholt")) || companyKey.contains(QLatin1String("Dunmarrow"))
           || companyKey.contains(QLatin1String("Dovadov Erora"));
}

} // namespace

void AlbumSetup::fillKeyedList(QComboBox *list,
                               const AlbumCompany::Table &records,
                               const QString &field,
                               bool noneText)
{
    // Only callers that pass noneText get the notice for an empty table: a size without gilding
    // colours shows "No options available", while one without borders shows just the "Select..."
    // prompt. The notice carries no key.
    if (noneText && records.isEmpty()) {
        list->addItem(kNoOptions);
        return;
    }
    QStringList names;
    QMap<QString, QString> keys;
    for (auto it = records.cbegin(); it != records.cend(); ++it) {
        names << it->value(field);
        keys.insert(names.last(), it.key());
    }
    // The prompt goes in before the sorted names and so keeps index 0, which the loop below skips.
    // Records c1 "Gold" and c2 "Blue" end up as item 1 "Blue" with c2 and item 2 "Gold" with c1.
    list->addItem(kSelectItem);
    sortAndAdd(names, list);
    for (int i = 1; i < list->count(); ++i)
        list->setItemData(i, keys.value(list->itemText(i)));
}

QWidget *AlbumSetup::buildPageTwo()
{
    // The value set here also decides which rows buildPageThree shows, so it has to be known
    // before step 3 is built.
    m_special = albumSetupSpecialCompany(m_selections.value(QStringLiteral("AlbumCompanyID")));
    const QString sizeKey = m_selections.value(QStringLiteral("AlbumSizeID"));
    const QScopedValueRollback<bool> quiet(m_ignoreEvents, true);

    auto *body = new QWidget(m_stack);
    QList<QPair<QString, QWidget *>> rows;

    m_materialList = choiceList(body, QStringLiteral("albumcoverselected"));
    m_materialList->addItem(kSelectItem);
    const AlbumCompany::Table materials = m_catalogue->getAllModelCoverMaterials(sizeKey);
    // A QMap is walked in ascending key order, so the materials appear by key rather than by text,
    // and each key can be attached directly as the item is added.
    for (auto it = materials.cbegin(); it != materials.cend(); ++it)
        m_materialList->addItem(it->value(QStringLiteral("Material")), it.key());
    rows.append({QStringLiteral("Album Cover Material :"), m_materialList});

    m_colourList = choiceList(body, QStringLiteral("albumcovercolorselected"));
    // Colours belong to a material, so this list stays disabled with its hint until
    // albumCoverSelected fills it.
    m_colourList->addItem(QStringLiteral("Select material first..."));
    m_colourList->setEnabled(false);
    rows.append({QStringLiteral("Album Cover Color :"), m_colourList});

    QComboBox *border = choiceList(body, QStringLiteral("coverborderselected"));
    fillKeyedList(border, m_catalogue->getAllModelCovers(sizeKey), QStringLiteral("Name"), false);
    restoreChoice(border, QStringLiteral("CoverBorderID"), false);
    rows.append({QStringLiteral("Album Cover Border :"), border});

    QComboBox *gilding = choiceList(body, QStringLiteral("albumimprintingcolorselected"));
    fillKeyedList(gilding, m_catalogue->getAllModelCoverTextColors(sizeKey), QStringLiteral("Color"), true);
    restoreChoice(gilding, QStringLiteral("CoverImprintingColorID"), false);
    rows.append({QStringLiteral("Gilding / Text Color :"), gilding});

    QComboBox *insert = choiceList(body, QStringLiteral("insertcolorselected"));
    fillKeyedList(insert, m_catalogue->getAllModelInsertColors(sizeKey), QStringLiteral("Color"), false);
    restoreChoice(insert, QStringLiteral("InsertColorID"), false);
    rows.append({m_special ? QStringLiteral("Frame Color") : QStringLiteral("Insert / Mat Color"), insert});

    if (m_special) {
        QComboBox *liner = choiceList(body, QStringLiteral("albumlinercolorselected"));
        fillKeyedList(liner, m_catalogue->getAllModelLinerColor(sizeKey), QStringLiteral("Color"), true);
        restoreChoice(liner, QStringLiteral("album-liner-color"), false);
        rows.append({QStringLiteral("Liner Color :"), liner});

        const struct
        {
            const char *label;
            const char *command;
            const char *key;
            QStringList items;
        } fixedLists[] = {
            {"Imprinting Type :",
             "imprintingstyle",
             "cover-imprinting-type",
             {kSelectItem, "Block", "Italic", "Old English", "Modern (large font size)"}},
            {"Imprinting Color :",
             "imprintingcolor",
             "cover-imprinting-color",
             {kSelectItem, "Black", "Branded", "Gold", "Silver"}},
            {"Studio Imprint :", "studiologo", "studio-logo", {kSelectItem, "No", "Yes"}},
        };
        // These lists have no catalogue keys, so the stored value is matched by text: "Gold"
        // selects index 3 of the imprinting colours. If an item is reworded, values stored under
        // the old wording no longer match it.
        for (const auto &fixed : fixedLists) {
            QComboBox *list = choiceList(body, QString::fromLatin1(fixed.command));
            list->addItems(fixed.items);
            restoreChoice(list, QString::fromLatin1(fixed.key), true);
            rows.append({QString::fromLatin1(fixed.label), list});
        }
    } else {
        auto *titles = new QComboBox(body);
        titles->setObjectName(QStringLiteral("settitles"));
        titles->setEditable(true);
        // Text typed by the user is kept as the current text and is not added to the list when
        // Enter is pressed.
        titles->setInsertPolicy(QComboBox::NoInsert);
        titles->addItem(kTitlePrompt);
        const AlbumCompany::Table coverTitles = m_catalogue->getAllModelCoverTitles(sizeKey);
        for (const AlbumCompany::Attributes &title : coverTitles)
            titles->addItem(title.value(QStringLiteral("Title")));
        const QString storedTitle = m_selections.value(QStringLiteral("CoverTitleID"));
        // QMap::value gives a null string for a missing key, and then the prompt stays. A stored
        // title that is empty but not null is shown as empty. The signal is connected only after
        // this, so filling the list and restoring the title do not come back as input.
        if (!storedTitle.isNull())
            titles->setCurrentText(storedTitle);
        // Choosing a title and typing one both change the shown text.
        connect(titles, &QComboBox::currentTextChanged, this, [this](const QString &text) {
            updateText(QStringLiteral("CoverTitleID"), text);
        });
        rows.append({QStringLiteral("Cover Title :"), titles});
        rows.append({QStringLiteral("Cover Text1 :"), textField(body, QStringLiteral("CoverText1ID"))});
        rows.append({QStringLiteral("Cover Text2 :"), textField(body, QStringLiteral("CoverText2ID"))});
        rows.append({QStringLiteral("Album Spine Title :"), textField(body, QStringLiteral("SpineTitleID"))});
    }

    const int storedMaterial
        = m_materialList->findData(m_selections.value(QStringLiteral("CoverMaterialID")));
    // Index 0 is the prompt and -1 means the stored material is not offered for this size; in both
    // cases the colour list stays disabled.
    if (storedMaterial > 0) {
        m_materialList->setCurrentIndex(storedMaterial);
        // Called directly because m_ignoreEvents is raised here, so selecting the item does not
        // count as a choice and would leave the colours unfilled.
        albumCoverSelected();
    }

    auto *layout = new TableLayout({TableLayout::FILL}, {TableLayout::PREFERRED}, body);
    layout->addWidget(formGroup(body, QStringLiteral("Album Cover & Mat Options"), rows),
                      QStringLiteral("0,0"));
    return pageFrame(QStringLiteral("<html><font size=5>Add New Album: Step 2 of 3</font></html>"),
                     body,
                     true,
                     false,
                     false);
}

void AlbumSetup::albumCoverSelected()
{
    if (m_materialList->currentIndex() <= 0)
        return;
    const QScopedValueRollback<bool> quiet(m_ignoreEvents, true);
    const QString materialKey = m_materialList->currentData().toString();
    setMapNewAlbumSelections(QStringLiteral("CoverMaterialID"), materialKey);
    // The colours of the previous material go first, since the new ones are appended.
    m_colourList->clear();
    m_colourList->addItem(kSelectItem);
    const AlbumCompany::Table colours = m_catalogue->getAllModelCoverColors(materialKey);
    for (auto it = colours.cbegin(); it != colours.cend(); ++it)
        m_colourList->addItem(it->value(QStringLiteral("Color")), it.key());
    // In edit mode the album's own colour is selected again. In new mode the list stays on its
    // prompt, so a colour is picked afresh for each material.
    if (!m_newMode)
        restoreChoice(m_colourList, QStringLiteral("CoverColorID"), false);
    m_colourList->setEnabled(true);
}

void AlbumSetup::resetPageTwo()
{
    // Cleared before the check for a page, because selections can exist without one. The list also
    // covers keys that step 3 sets, such as AlbumVolumeID, StudioImprintsID and
    // NotesToAlbumCompanyID.
    removeSelections({QStringLiteral("CoverMaterialID"),
                      QStringLiteral("CoverColorID"),
                      QStringLiteral("CoverBorderID"),
                      QStringLiteral("CoverImprintingColorID"),
                      QStringLiteral("InsertColorID"),
                      QStringLiteral("CoverTitleID"),
                      QStringLiteral("CoverText1ID"),
                      QStringLiteral("CoverText2ID"),
                      QStringLiteral("SpineTitleID"),
                      QStringLiteral("AlbumVolumeID"),
                      QStringLiteral("AlbumAssemblyID"),
                      QStringLiteral("StudioImprintsID"),
                      QStringLiteral("NotesToAlbumCompanyID"),
                      QStringLiteral("album-liner-color")});
    if (!m_pageTwo)
        return;
    // QStackedWidget::removeWidget takes the page out of the stack without deleting it, so the
    // delete is needed as well. It can be immediate because the call comes from a step 1 handler,
    // not from a widget on this page.
    m_stack->removeWidget(m_pageTwo);
    delete m_pageTwo;
    m_pageTwo = nullptr;
    // Both lists were children of the deleted page. albumCompanySelected tests these pointers
    // before it clears the lists, so they must be null until the page is built again.
    m_materialList = nullptr;
    m_colourList = nullptr;
}

} // namespace orvella
