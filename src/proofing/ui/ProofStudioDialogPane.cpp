/*
 * Builds the contact and notes dialog and moves its texts between the controls and the portfolio
 * layout. The five line edits are described once in textFields, which loading, filling and writing
 * back share; the notes area is not in that table and is handled beside it each time. The controls
 * must be loaded before the fill and write steps, which use the notes area without a null check.
 */
#include "proofing/ui/ProofStudioDialogPane.h"

#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "framework/WindowForm.h"
#include "proofing/ProofLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace orvella {

ProofStudioDialogPane::ProofStudioDialogPane(WindowViewListener *parentListener, QWidget *owner, ProofLayout &layout)
    : ProofLayoutDialogPane(parentListener, owner, QStringLiteral("Contact Information & Notes"), layout)
{}

// One line edit a row, from the top.
std::vector<ProofLayoutDialogPane::LayoutTextField> ProofStudioDialogPane::textFields()
{
    // Lists just what differs between the rows; the cells are worked out in the loop below. Each
    // entry keeps the address of the member, so the table can be made before the edits exist.
    const struct
    {
        QLineEdit **field;
        const char *caption;
        const char *name;
        const QString &(ProofLayout::*get)() const;
        void (ProofLayout::*set)(const QString &);
    } rows[] = {{&mContactNameTxt, "Studio Contact Name:", "studioContactName", &ProofLayout::getStudioContactName,
                 &ProofLayout::setStudioContactName},
                {&mAccountTxt, "Lab Account Number:", "studioAccountIden", &ProofLayout::getStudioAccountIden,
                 &ProofLayout::setStudioAccountIden},
                {&mOrderNumberTxt, "Lab Order Number:", "studioOrderNumber", &ProofLayout::getStudioOrderNumber,
                 &ProofLayout::setStudioOrderNumber},
                {&mPhoneTxt, "Phone Number:", "studioContactPhone", &ProofLayout::getStudioContactPhone,
                 &ProofLayout::setStudioContactPhone},
                {&mEmailTxt, "eMail Address:", "studioContactEmail", &ProofLayout::getStudioContactEmail,
                 &ProofLayout::setStudioContactEmail}};
    std::vector<LayoutTextField> texts;
    int row = 1;
    for (const auto &entry : rows) {
        texts.push_back({entry.field, entry.caption, entry.name, QStringLiteral("3,%1").arg(row),
                         QStringLiteral("1,%1").arg(row), entry.get, entry.set});
        // Steps over the gap row between two fields, so the five edits land in rows 1, 3, 5, 7 and
        // 9.
        row += 2;
    }
    return texts;
}

void ProofStudioDialogPane::loadDialogPane(WindowForm *contentForm)
{
    GuiThreadCheck::assertGuiThread("ProofStudioDialogPane::loadDialogPane");
    const double external = WindowForm::kExternalBorder;
    const double internal = WindowForm::kInternalBorder();
    contentForm->addLayoutRow(external);
    // Row 0 is the border and each pass adds a field row and a gap, which fills rows 1 to 10. The
    // notes row added next is therefore row 11, the number used in the cells below. A sixth field
    // would need another pass here and a new row number for the notes.
    for (int row = 0; row < 5; ++row) {
        contentForm->addLayoutRow(TableLayout::PREFERRED);
        contentForm->addLayoutRow(internal);
    }
    contentForm->addLayoutRow(100.0);
    contentForm->addLayoutRow(external);
    for (const double column : {external, TableLayout::PREFERRED, internal, 260.0, external})
        contentForm->addLayoutColumn(column);

    for (const LayoutTextField &text : textFields())
        loadTextField(contentForm, text);
    contentForm->loadLblComponent(QStringLiteral("Notes To Lab:"), QStringLiteral("1,11,l,t"));
    mNotesTxa = contentForm->loadTxaComponent(QString(), QString(), QStringLiteral("3,11"), 0x1);
    mNotesTxa->setObjectName(QStringLiteral("notesToLab"));
}

void ProofStudioDialogPane::fillFromLayout()
{
    fillTextFields(textFields());
    mNotesTxa->setPlainText(layout().getNotesToLab());
}

void ProofStudioDialogPane::dropDialogPane()
{
    // Only the pointers are cleared, since the widgets are children of the content form.
    mContactNameTxt = nullptr;
    mAccountTxt = nullptr;
    mOrderNumberTxt = nullptr;
    mPhoneTxt = nullptr;
    mEmailTxt = nullptr;
    mNotesTxa = nullptr;
}

void ProofStudioDialogPane::writeToLayout()
{
    // The portfolio keeps its studio value for a null text, so an emptied field goes in as "".
    writeTextFields(textFields(), true);
    // The notes bypass writeTextFields, so the rule that no null text reaches the portfolio is
    // applied by hand here.
    const QString notes = mNotesTxa->toPlainText();
    layout().setNotesToLab(notes.isNull() ? QString("") : notes);
}

} // namespace orvella
