#include "framework/LineStyleDialog.h"

#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "framework/WindowEvent.h"
#include "framework/WindowForm.h"
#include "widgets/LineStyleLabel.h"
#include "widgets/TintFacetButton.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <iostream>

namespace orvella {

LineStyleDialog::LineStyleDialog(WindowViewListener *parentListener, QWidget *owner, const QString &okCommand)
    : DialogPane(parentListener, owner, QString::fromLatin1(TTagLineStyleEditor), kOkCancelMode)
{
    construct(30, okCommand);
}

void LineStyleDialog::construct(int maxSize, const QString &okCommand)
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::construct");
    mMaxLineSize = std::max(30, maxSize);
    setDialogForeBtnCTag(okCommand);
    setResizable(false);
    setModal(true);
}

void LineStyleDialog::setLineStyle(const LineStyle &style)
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::setLineStyle");
    mBaseLineStyle = style;
    mTempLineStyle = style;
    if (dialogPaneLoaded())
        updateDialog();
}

void LineStyleDialog::showDialogPane()
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::showDialogPane");
    mTempLineStyle = mBaseLineStyle.value_or(LineStyle());
    updateDialog();
    DialogPane::showDialogPane();
}

void LineStyleDialog::hideDialogPane()
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::hideDialogPane");
    // An editor left open would change a working copy its caller has already read.
    mTintEditor.close();
    DialogPane::hideDialogPane();
}

void LineStyleDialog::loadDialogPane(WindowForm *contentForm)
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::loadDialogPane");
    std::cout << "LineStyleDialog.loadDialogPane()" << std::endl;
    const double external = WindowForm::kExternalBorder;
    const double internal = WindowForm::kInternalBorder();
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
    mLineViewerLsl->setAutoFillBackground(true);
    QPalette palette = mLineViewerLsl->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    mLineViewerLsl->setPalette(palette);
    // The preview takes the space the other rows give it and never resizes the dialog.
    mLineViewerLsl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    mSetLineSizeCbx = contentForm->loadCbxComponent(QString::fromLatin1(TTagSetLineSizeCbx),
                                                    QString::fromLatin1(CTagSetLineSizeCbx),
                                                    QStringLiteral("1,7"),
                                                    QStringLiteral("1,5"),
                                                    WindowForm::ComponentHeadCaption);
    loadLineSizes();
    mSetLineTintTsb = contentForm->loadTfbComponent(QString::fromLatin1(TTagSetLineTintBtn),
                                                    QString::fromLatin1(CTagSetLineTintBtn),
                                                    QStringLiteral("3,7"),
                                                    QStringLiteral("3,5"),
                                                    WindowForm::ComponentHeadCaption);
    mSetLineTintTsb->updateTintStyle(mTempLineStyle.getLineTint());

    updateDialog();
}

void LineStyleDialog::loadLineSizes()
{
    for (int size = 1; size <= mMaxLineSize; ++size)
        mSetLineSizeCbx->addItem(QString::number(double(size), 'f', 1), float(size));
}

void LineStyleDialog::dropDialogPane()
{
    mTintEditor.close();
    mSetLineSizeCbx = nullptr;
    mSetLineTintTsb = nullptr;
    mLineViewerLbl = nullptr;
    mLineViewerLsl = nullptr;
}

void LineStyleDialog::updateDialogPane()
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::updateDialogPane");
    if (!mLineViewerLsl)
        return;
    for (int i = 0; i < mSetLineSizeCbx->count(); ++i) {
        if (mSetLineSizeCbx->itemData(i).toFloat() == mTempLineStyle.getLineSize()) {
            mSetLineSizeCbx->setCurrentIndex(i);
            break;
        }
    }
    mLineViewerLsl->updateLineStyle(mTempLineStyle);
    mSetLineTintTsb->updateTintStyle(mTempLineStyle.getLineTint());
    if (TableLayout *layout = contentForm() ? contentForm()->layoutManager() : nullptr)
        layout->invalidate();
}

void LineStyleDialog::handleActionEvent(const WindowEvent &event)
{
    const QString &command = event.command;
    if (command == QLatin1String(CTagSetLineSizeCbx)) {
        if (mSetLineSizeCbx && mSetLineSizeCbx->currentIndex() >= 0)
            updateLineSize(mSetLineSizeCbx->currentData().toFloat());
    } else if (command == QLatin1String(CTagSetLineTintBtn)) {
        loadTintEditor();
    } else if (command == QLatin1String(CTagSaveTintEditor)) {
        updateLineTint();
        mTintEditor.release();
    } else if (command == QLatin1String(CTagDropTintEditor)) {
        mTintEditor.release();
    } else if (command == dialogForeCTag()) {
        std::cout << "mDialogForeCTag" << std::endl;
    } else if (command == dialogBackCTag()) {
        std::cout << "mDialogBackCTag" << std::endl;
    }
}

void LineStyleDialog::updateLineSize(float size)
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::updateLineSize");
    mTempLineStyle.setLineSize(size);
    updateDialog();
}

void LineStyleDialog::updateLineTint()
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::updateLineTint");
    if (const std::optional<QColor> tint = mTintEditor.color()) {
        mTempLineStyle.setLineTint(*tint);
        updateDialog();
    }
}

void LineStyleDialog::loadTintEditor()
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::loadTintEditor");
    mTintEditor.open(
        mSetLineTintTsb, QString::fromLatin1(TTagLineColorEditor), true, dialogPaneListener(), this);
}

void LineStyleDialog::dropTintEditor(bool save)
{
    GuiThreadCheck::assertGuiThread("LineStyleDialog::dropTintEditor");
    if (save)
        updateLineTint();
    mTintEditor.close();
}

OvColorChooser *LineStyleDialog::tintEditor() const
{
    return mTintEditor.editor();
}

} // namespace orvella
