/*
 * Turns the controls of the text style dialog into edits of a working style. The pane is built
 * once by loadDialogPane; after that a control's command string enters handleActionEvent, which
 * calls the matching update method, and that method changes mTempTextStyle and asks for a refresh.
 * updateDialogPane goes the other way and copies the working style into the preview and the
 * controls. The widget pointers hold only between loadDialogPane and dropDialogPane, so code that
 * can run outside that span tests them for null.
 */
#include "framework/TextStyleDialog.h"

#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "framework/WindowEvent.h"
#include "framework/WindowForm.h"
#include "widgets/TintFacetButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>

#include <cmath>

namespace orvella {

TextStyleDialog::TextStyleDialog(WindowViewListener *parentListener, QWidget *owner, const QString &okCommand)
    : StyleDialogPane(parentListener,
                      owner,
                      QString::fromLatin1(TTagTextStyleEditor),
                      okCommand,
                      QString::fromLatin1(TextTintFacetEditor),
                      false)
{
}

void TextStyleDialog::setTextStyle(const TextStyle &style)
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::setTextStyle");
    mBaseTextStyle = style;
    mTempTextStyle = style;
    // Before the pane exists there is nothing to refresh. The style is not lost: loadDialogPane
    // reads mTempTextStyle and ends with a refresh of its own.
    if (dialogPaneLoaded())
        updateDialog();
}

void TextStyleDialog::resetWorkingStyle()
{
    // If setTextStyle was never called, the edits start from a default-constructed TextStyle.
    mTempTextStyle = mBaseTextStyle.value_or(TextStyle());
}

void TextStyleDialog::loadDialogPane(WindowForm *contentForm)
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::loadDialogPane");
    const double external = WindowForm::kExternalBorder;
    const double internal = WindowForm::kInternalBorder();
    // Nine rows, 0 to 8, and below seven columns, 0 to 6. The even ones are borders and gaps, so
    // components sit at odd indices: the preview in row 1, captions and controls in rows 3 and 5,
    // the face check boxes in row 7. A row added in the middle shifts every constraint string
    // after it.
    for (const double row : {external,
                             80.0,
                             internal,
                             TableLayout::PREFERRED,
                             internal,
                             TableLayout::PREFERRED,
                             internal,
                             TableLayout::PREFERRED,
                             external})
        contentForm->addLayoutRow(row);
    for (const double column : {external,
                                TableLayout::MINIMUM,
                                internal,
                                TableLayout::MINIMUM,
                                internal,
                                TableLayout::MINIMUM,
                                external})
        contentForm->addLayoutColumn(column);

    // The constraint reads as first column, first row, last column, last row: "1,1,5,1" spans
    // columns 1 to 5 of row 1. The font, size and tint controls below use columns 1, 3 and 5.
    mFontViewerLbl
        = contentForm->loadLblComponent(QString::fromLatin1(TextStyleViewLbl), QStringLiteral("1,1,5,1"));
    mFontViewerLbl->setObjectName(QStringLiteral("fontViewer"));
    // The preview follows the chosen font; it must not resize the dialog.
    loadPreviewLook(mFontViewerLbl);

    mSetFontNameCbx = contentForm->loadCbxComponent(QString::fromLatin1(TextSetFontNameCbx),
                                                    QString::fromLatin1(CTagSetFontName),
                                                    QStringLiteral("1,5"),
                                                    QStringLiteral("1,3"),
                                                    WindowForm::ComponentHeadCaption);
    loadFontNames();
    mSetFontSizeCbx = contentForm->loadCbxComponent(QString::fromLatin1(TextSetFontSizeCbx),
                                                    QString::fromLatin1(CTagSetFontSize),
                                                    QStringLiteral("3,5"),
                                                    QStringLiteral("3,3"),
                                                    WindowForm::ComponentHeadCaption);
    loadFontSizes();
    mSetFontTintTsb = contentForm->loadTfbComponent(QString::fromLatin1(TextSetFontTintBtn),
                                                    QString::fromLatin1(CTagSetFontTint),
                                                    QStringLiteral("5,5"),
                                                    QStringLiteral("5,3"),
                                                    WindowForm::ComponentHeadCaption);
    mSetFontTintTsb->updateTintStyle(mTempTextStyle.getFontTint());

    // The check boxes get a nested form so that their columns need not line up with the three
    // above. They take columns 0 and 2, each 0.4 of the width, with 0.2 left between them.
    WindowForm *faces = contentForm->loadWindowForm();
    faces->addLayoutRow(TableLayout::PREFERRED);
    faces->addLayoutRow(TableLayout::PREFERRED);
    for (const double column : {0.4, 0.2, 0.4})
        faces->addLayoutColumn(column);
    mSetFontBoldChk = faces->loadChkComponent(QString::fromLatin1(TextFontBoldFaceChk),
                                              QString::fromLatin1(CTagSetBoldFace),
                                              QStringLiteral("0,0,c,c"),
                                              0);
    // font() hands out a copy, so the changed font has to be set back. Each check box then shows
    // its caption in the face it switches.
    QFont bold = mSetFontBoldChk->font();
    bold.setBold(true);
    mSetFontBoldChk->setFont(bold);
    mSetFontItlcChk = faces->loadChkComponent(QString::fromLatin1(TextFontItlcFaceChk),
                                              QString::fromLatin1(CTagSetItlcFace),
                                              QStringLiteral("2,0,c,c"),
                                              0);
    QFont italic = mSetFontItlcChk->font();
    italic.setItalic(true);
    mSetFontItlcChk->setFont(italic);
    contentForm->grid().addComponent(faces, QStringLiteral("1,7,5,7"));

    updateDialog();
}

void TextStyleDialog::loadFontNames()
{
    const QStringList families = QFontDatabase::families();
    mSetFontNameCbx->addItems(families);
    // indexOf gives -1 for a family that is not installed, which leaves the box with no selection;
    // handleActionEvent ignores a box in that state.
    mSetFontNameCbx->setCurrentIndex(families.indexOf(mTempTextStyle.getFontName()));
}

void TextStyleDialog::loadFontSizes()
{
    loadSizeItems(mSetFontSizeCbx, 8, kMaxFontSize);
    // The fraction is cut off before the lookup, so a style of 12.5 looks for the entry 12.
    mSetFontSizeCbx->setCurrentIndex(indexOfSize(mSetFontSizeCbx, std::floor(mTempTextStyle.getFontSize())));
}

void TextStyleDialog::dropDialogPane()
{
    // The colour editor is closed first, while tintButton still returns the button it was opened
    // from. The pointers are cleared without deleting, because the widgets belong to the content
    // form.
    closeTintEditor();
    mSetFontNameCbx = nullptr;
    mSetFontSizeCbx = nullptr;
    mSetFontTintTsb = nullptr;
    mSetFontBoldChk = nullptr;
    mSetFontItlcChk = nullptr;
    mFontViewerLbl = nullptr;
}

void TextStyleDialog::updateDialogPane()
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::updateDialogPane");
    // The preview label stands for all six widgets, as they are set and cleared together. It is
    // the first one assigned in loadDialogPane, so no refresh may run there until the last check
    // box has been made.
    if (!mFontViewerLbl)
        return;
    mFontViewerLbl->setText(mTempTextStyle.getFontName());
    mFontViewerLbl->setFont(mTempTextStyle.getTextFont());
    QPalette palette = mFontViewerLbl->palette();
    palette.setColor(QPalette::Window, mTempTextStyle.getViewTint());
    palette.setColor(QPalette::WindowText, mTempTextStyle.getFontTint());
    mFontViewerLbl->setPalette(palette);
    const int nameIndex
        = mSetFontNameCbx->findText(mTempTextStyle.getFontName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A family that is not in the list leaves the box as it was, while the preview still takes its
    // name and font from the style. The size box below follows the same rule.
    if (nameIndex >= 0)
        mSetFontNameCbx->setCurrentIndex(nameIndex);
    const int sizeIndex = indexOfSize(mSetFontSizeCbx, mTempTextStyle.getFontSize());
    if (sizeIndex >= 0)
        mSetFontSizeCbx->setCurrentIndex(sizeIndex);
    mSetFontTintTsb->updateTintStyle(mTempTextStyle.getFontTint());
    // Qt emits no toggled signal when a check box is set to the state it already has, so a refresh
    // after the user's own click changes nothing here.
    mSetFontBoldChk->setChecked(mTempTextStyle.hasBoldFontFace());
    mSetFontItlcChk->setChecked(mTempTextStyle.hasItlcFontFace());
    invalidateContentLayout();
}

void TextStyleDialog::handleActionEvent(const WindowEvent &event)
{
    const QString &command = event.command;
    // The colour editor's commands arrive through this same method, so they are tried first; a
    // true result means the command is used up.
    if (handleTintEditorCommand(command))
        return;
    if (command == QLatin1String(CTagSetFontName)) {
        // Without a selection currentText would be empty, and that must not become the font name.
        if (mSetFontNameCbx && mSetFontNameCbx->currentIndex() >= 0)
            updateFontName(mSetFontNameCbx->currentText());
    } else if (command == QLatin1String(CTagSetFontSize)) {
        // The size is taken from the item's data, not from its visible text. With no selection the
        // data would convert to 0, which this test keeps out of the style.
        if (mSetFontSizeCbx && mSetFontSizeCbx->currentIndex() >= 0)
            updateFontSize(mSetFontSizeCbx->currentData().toFloat());
    } else if (command == QLatin1String(CTagSetFontTint)) {
        loadTintEditor();
    } else if (command == QLatin1String(CTagSetBoldFace)) {
        // The box already holds its new state when the command arrives, so the style follows the
        // box and is not toggled separately.
        if (mSetFontBoldChk)
            updateBoldFace(mSetFontBoldChk->isChecked());
    } else if (command == QLatin1String(CTagSetItlcFace)) {
        if (mSetFontItlcChk)
            updateItlcFace(mSetFontItlcChk->isChecked());
    }
}

void TextStyleDialog::updateFontName(const QString &name)
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::updateFontName");
    mTempTextStyle.setFontName(name);
    updateDialog();
}

void TextStyleDialog::updateFontSize(float size)
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::updateFontSize");
    // The size is stored as given. The limits used in loadFontSizes shape only the list of the
    // box, so a direct caller has to keep to maxFontSize itself.
    mTempTextStyle.setFontSize(size);
    updateDialog();
}

void TextStyleDialog::updateBoldFace(bool on)
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::updateBoldFace");
    if (on)
        mTempTextStyle.addBoldFontFace();
    else
        mTempTextStyle.rmvBoldFontFace();
    updateDialog();
}

void TextStyleDialog::updateItlcFace(bool on)
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::updateItlcFace");
    if (on)
        mTempTextStyle.addItlcFontFace();
    else
        mTempTextStyle.rmvItlcFontFace();
    updateDialog();
}

// Only stores the tint. Unlike the update methods it asks for no refresh, so a caller that wants
// the preview to follow must do that.
void TextStyleDialog::applyTint(const QColor &tint)
{
    mTempTextStyle.setFontTint(tint);
}

} // namespace orvella
