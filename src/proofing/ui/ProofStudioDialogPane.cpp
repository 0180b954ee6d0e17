#include "proofing/ui/ProofStudioDialogPane.h"

#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "framework/WindowForm.h"
#include "proofing/ProofLayout.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace orvella {

namespace {

// The portfolio keeps its studio value for a null text, so an emptied field goes in as "".
QString studioText(const QString &text)
{
    return text.isNull() ? QString("") : text;
}

} // namespace

ProofStudioDialogPane::ProofStudioDialogPane(WindowViewListener *parentListener, QWidget *owner, ProofLayout &layout)
    : ProofLayoutDialogPane(parentListener, owner, QStringLiteral("Contact Information & Notes"), layout)
{}

void ProofStudioDialogPane::loadDialogPane(WindowForm *contentForm)
{
    GuiThreadCheck::assertGuiThread("ProofStudioDialogPane::loadDialogPane");
    const double external = WindowForm::kExternalBorder;
    const double internal = WindowForm::kInternalBorder();
    contentForm->addLayoutRow(external);
    for (int row = 0; row < 5; ++row) {
        contentForm->addLayoutRow(TableLayout::PREFERRED);
        contentForm->addLayoutRow(internal);
    }
    contentForm->addLayoutRow(100.0);
    contentForm->addLayoutRow(external);
    for (const double column : {external, TableLayout::PREFERRED, internal, 260.0, external})
        contentForm->addLayoutColumn(column);

    const struct
    {
        const char *caption;
        const char *name;
        QLineEdit **field;
    } fields[] = {{"Studio Contact Name:", "studioContactName", &mContactNameTxt},
                  {"Lab Account Number:", "studioAccountIden", &mAccountTxt},
                  {"Lab Order Number:", "studioOrderNumber", &mOrderNumberTxt},
                  {"Phone Number:", "studioContactPhone", &mPhoneTxt},
                  {"eMail Address:", "studioContactEmail", &mEmailTxt}};
    int row = 1;
    for (const auto &field : fields) {
        *field.field = contentForm->loadTxtComponent(QString::fromLatin1(field.caption),
                                                     QString(),
                                                     QStringLiteral("3,%1").arg(row),
                                                     QStringLiteral("1,%1").arg(row),
                                                     WindowForm::ComponentHeadCaption);
        (*field.field)->setObjectName(QString::fromLatin1(field.name));
        row += 2;
    }
    contentForm->loadLblComponent(QStringLiteral("Notes To Lab:"), QStringLiteral("1,11,l,t"));
    mNotesTxa = contentForm->loadTxaComponent(QString(), QString(), QStringLiteral("3,11"), 0x1);
    mNotesTxa->setObjectName(QStringLiteral("notesToLab"));
}

void ProofStudioDialogPane::fillFromLayout()
{
    mContactNameTxt->setText(layout().getStudioContactName());
    mAccountTxt->setText(layout().getStudioAccountIden());
    mOrderNumberTxt->setText(layout().getStudioOrderNumber());
    mPhoneTxt->setText(layout().getStudioContactPhone());
    mEmailTxt->setText(layout().getStudioContactEmail());
    mNotesTxa->setPlainText(layout().getNotesToLab());
}

void ProofStudioDialogPane::dropDialogPane()
{
    mContactNameTxt = nullptr;
    mAccountTxt = nullptr;
    mOrderNumberTxt = nullptr;
    mPhoneTxt = nullptr;
    mEmailTxt = nullptr;
    mNotesTxa = nullptr;
}

void ProofStudioDialogPane::writeToLayout()
{
    layout().setStudioContactName(studioText(mContactNameTxt->text()));
    layout().setStudioAccountIden(studioText(mAccountTxt->text()));
    layout().setStudioOrderNumber(studioText(mOrderNumberTxt->text()));
    layout().setStudioContactPhone(studioText(mPhoneTxt->text()));
    layout().setStudioContactEmail(studioText(mEmailTxt->text()));
    layout().setNotesToLab(studioText(mNotesTxa->toPlainText()));
}

} // namespace orvella
