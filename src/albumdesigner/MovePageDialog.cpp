/*
 * Asks for a page number in a modal form with one combo box and turns the chosen row into that
 * number. The pass code set in handleActionEvent is what tells acceptance from every other way
 * out, and ask reads the box only when it is set.
 */
#include "albumdesigner/MovePageDialog.h"

#include "framework/TableLayout.h"
#include "framework/WindowEvent.h"
#include "framework/WindowForm.h"

#include <QComboBox>

namespace orvella {

MovePageDialog::MovePageDialog(QWidget *owner, int pageCount)
    : DialogPane(owner, QStringLiteral("Move Page To"), kModalOkCancelMode)
    , m_pageCount(pageCount)
{
    setResizable(false);
}

std::optional<int> MovePageDialog::ask(QWidget *parent, int pageCount)
{
    MovePageDialog dialog(parent, pageCount);
    dialog.showDialogPane();
    return dialog.hasPassCode() ? dialog.getChosenNumber() : std::nullopt;
}

std::optional<int> MovePageDialog::getChosenNumber() const
{
    // A combo box without a selection, or without rows, has index -1, which would otherwise come
    // back as page 0.
    if (!m_pageBox || m_pageBox->currentIndex() < 0)
        return std::nullopt;
    return m_pageBox->currentIndex() + 1;
}

void MovePageDialog::loadDialogPane(WindowForm *contentForm)
{
    // The number says where the side goes: a caption before it tells the photographer so.
    for (const double size : {double(WindowForm::kExternalBorder),
                              TableLayout::PREFERRED,
                              5.0,
                              TableLayout::FILL,
                              double(WindowForm::kExternalBorder)})
        contentForm->addLayoutColumn(size);
    for (const double size :
         {double(WindowForm::kExternalBorder), TableLayout::FILL, double(WindowForm::kExternalBorder)})
        contentForm->addLayoutRow(size);
    // Cells count from 0: "3,1" is the filling column and "1,1" the preferred-width one, both in
    // the middle row, with the 5 wide gap between them.
    m_pageBox = contentForm->loadCbxComponent(QStringLiteral("Move to page:"),
                                              QString::fromLatin1(CTagMovePageCbx),
                                              QStringLiteral("3,1"),
                                              QStringLiteral("1,1"),
                                              0x1);
    // Rows must run from 1 upwards without gaps, because getChosenNumber works from the row and
    // not its text: row 2 reads "3" and gives 3.
    for (int number = 1; number <= m_pageCount; ++number)
        m_pageBox->addItem(QString::number(number));
    m_pageBox->setObjectName(QString::fromLatin1(CTagMovePageCbx));
}

void MovePageDialog::dropDialogPane()
{
    m_pageBox = nullptr;
}

void MovePageDialog::handleActionEvent(const WindowEvent &event)
{
    if (event.command == dialogForeCTag())
        setPassCode();
}

} // namespace orvella
