/*
 * Keeps a base and a working copy of a line style and edits only the working one, through a size
 * box and a tint button. Their commands reach handleActionEvent, which changes the size in place
 * or opens the colour editor; updateDialogPane then writes the working copy back into the box, the
 * preview and the button. The widget pointers are set only between loadDialogPane and
 * dropDialogPane, so a style given earlier is just stored until the form is built.
 */
#include "framework/LineStyleDialog.h"

#include "base/Console.h"
#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "framework/WindowEvent.h"
#include "framework/WindowForm.h"
#include "widgets/LineStyleLabel.h"
#include "widgets/TintFacetButton.h"

#include <QComboBox>
#include <QLabel>

namespace orvella {

LineStyleDialog::LineStyleDialog(WindowViewListener *parentListener, QWidget *owner, const QString &okCommand)
    : StyleDialogPane(parentListener,
                      owner,
                      QString::fromLatin1(TTagLineStyleEditor),
                      okCommand,
                      QString::fromLatin1(TTagLineColorEditor),
                      true)
{
}

void LineStyleDialog::setLineStyle(const LineStyle &style)
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::setLineStyle");
    mBaseLineStyle = style;
    mTempLineStyle = style;
    if (dialogPaneLoaded())
        updateDialog();
}

void LineStyleDialog::resetWorkingStyle()
{
    // Without an earlier setLineStyle there is no base, and editing starts from a default
    // LineStyle.
    mTempLineStyle = mBaseLineStyle.value_or(LineStyle());
}

void LineStyleDialog::loadDialogPane(WindowForm *contentForm)
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::loadDialogPane");
    Console::log(QStringLiteral("LineStyleDialog.loadDialogPane()"));
    const double external = WindowForm::kExternalBorder;
    const double internal = WindowForm::kInternalBorder();
    // The position strings below count these rows and columns from 0, borders and gaps included:
    // "1,3,3,3" puts the preview in the 80.0 row across columns 1 to 3. Adding or removing a row
    // here means renumbering them.
    for (const double row : {external,
                             TableLayout::PREFERRED,
                             double(WindowForm::kCaptionsBorder()),
                             80.0,
                             internal,
                             TableLayout::PREFERRED,
                             internal,
                             TableLayout::PREFERRED,
                             external})
        contentForm->addLayoutRow(row);
    for (const double column : {external, 0.5, internal, 0.5, external})
        contentForm->addLayoutColumn(column);

    mLineViewerLbl
        = contentForm->loadLblComponent(QString::fromLatin1(TTagLineViewerLbl), QStringLiteral("1,1,3,1"));
    mLineViewerLsl = contentForm->loadLslComponent(QString(""), QStringLiteral("1,3,3,3"), 0);
    mLineViewerLsl->setObjectName(QStringLiteral("lineViewer"));
    WindowForm::loadBorder(mLineViewerLsl, QString(""), WindowForm::kSimpleExternalBorder);
    loadPreviewLook(mLineViewerLsl);

    mSetLineSizeCbx = contentForm->loadCbxComponent(QString::fromLatin1(TTagSetLineSizeCbx),
                                                    QString::fromLatin1(CTagSetLineSizeCbx),
                                                    QStringLiteral("1,7"),
                                                    QStringLiteral("1,5"),
                                                    WindowForm::ComponentHeadCaption);
    loadSizeItems(mSetLineSizeCbx, 1, kMaxLineSize);
    mSetLineTintTsb = contentForm->loadTfbComponent(QString::fromLatin1(TTagSetLineTintBtn),
                                                    QString::fromLatin1(CTagSetLineTintBtn),
                                                    QStringLiteral("3,7"),
                                                    QStringLiteral("3,5"),
                                                    WindowForm::ComponentHeadCaption);
    mSetLineTintTsb->updateTintStyle(mTempLineStyle.getLineTint());

    updateDialog();
}

void LineStyleDialog::dropDialogPane()
{
    // Closed first, while tintButton() still returns the button. The pointers are then cleared
    // because the widgets belong to the content form.
    closeTintEditor();
    mSetLineSizeCbx = nullptr;
    mSetLineTintTsb = nullptr;
    mLineViewerLbl = nullptr;
    mLineViewerLsl = nullptr;
}

void LineStyleDialog::updateDialogPane()
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::updateDialogPane");
    // The preview stands for the other controls too, as the pointers are cleared together.
    // loadDialogPane therefore updates only after it has made the last of them.
    if (!mLineViewerLsl)
        return;
    const int sizeIndex = indexOfSize(mSetLineSizeCbx, mTempLineStyle.getLineSize());
    // A size with no entry in the box leaves the selection as it was; the preview and the working
    // style still carry the real size.
    if (sizeIndex >= 0)
        mSetLineSizeCbx->setCurrentIndex(sizeIndex);
    mLineViewerLsl->updateLineStyle(mTempLineStyle);
    mSetLineTintTsb->updateTintStyle(mTempLineStyle.getLineTint());
    invalidateContentLayout();
}

void LineStyleDialog::handleActionEvent(const WindowEvent &event)
{
    const QString &command = event.command;
    // The colour editor's commands arrive here as well and are taken first, before the dialog's
    // own are compared.
    if (handleTintEditorCommand(command))
        return;
    if (command == QLatin1String(CTagSetLineSizeCbx)) {
        // With nothing selected the index is -1 and currentData() is an invalid variant that reads
        // as 0, which must not become the line size.
        if (mSetLineSizeCbx && mSetLineSizeCbx->currentIndex() >= 0)
            updateLineSize(mSetLineSizeCbx->currentData().toFloat());
    } else if (command == QLatin1String(CTagSetLineTintBtn)) {
        loadTintEditor();
    } else if (command == dialogForeCTag()) {
        Console::log(QStringLiteral("mDialogForeCTag"));
    } else if (command == dialogBackCTag()) {
        Console::log(QStringLiteral("mDialogBackCTag"));
    }
}

void LineStyleDialog::updateLineSize(float size)
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::updateLineSize");
    mTempLineStyle.setLineSize(size);
    updateDialog();
}

// Stores the tint in the working copy without refreshing the widgets, unlike updateLineSize.
void LineStyleDialog::applyTint(const QColor &tint)
{
    mTempLineStyle.setLineTint(tint);
}

} // namespace orvella
