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

#include <algorithm>
#include <cmath>

namespace orvella {

namespace {

int indexOfSize(const QComboBox *box, float size)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toFloat() == size)
            return i;
    }
    return -1;
}

} // namespace

TextStyleDialog::TextStyleDialog(WindowViewListener *parentListener, QWidget *owner, const QString &okCommand)
    : DialogPane(parentListener, owner, QString::fromLatin1(TTagTextStyleEditor), kOkCancelMode)
{
    construct(std::nullopt, 24, okCommand);
}

void TextStyleDialog::construct(const std::optional<TextStyle> &style, int maxSize, const QString &okCommand)
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::construct");
    mMaxFontSize = std::max(24, maxSize);
    mBaseTextStyle = style;
    mTempTextStyle = style.value_or(TextStyle());
    setDialogForeBtnCTag(okCommand);
    setResizable(false);
    setModal(true);
}

void TextStyleDialog::setTextStyle(const TextStyle &style)
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::setTextStyle");
    mBaseTextStyle = style;
    mTempTextStyle = style;
    if (dialogPaneLoaded())
        updateDialog();
}

void TextStyleDialog::showDialogPane()
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::showDialogPane");
    mTempTextStyle = mBaseTextStyle.value_or(TextStyle());
    updateDialog();
    DialogPane::showDialogPane();
}

void TextStyleDialog::hideDialogPane()
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::hideDialogPane");
    // An editor left open would change a working copy its caller has already read.
    mTintEditor.close();
    DialogPane::hideDialogPane();
}

void TextStyleDialog::loadDialogPane(WindowForm *contentForm)
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::loadDialogPane");
    const double external = WindowForm::kExternalBorder;
    const double internal = WindowForm::kInternalBorder();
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

    mFontViewerLbl
        = contentForm->loadLblComponent(QString::fromLatin1(TextStyleViewLbl), QStringLiteral("1,1,5,1"));
    mFontViewerLbl->setObjectName(QStringLiteral("fontViewer"));
    mFontViewerLbl->setAutoFillBackground(true);
    QPalette palette = mFontViewerLbl->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    mFontViewerLbl->setPalette(palette);
    // The preview follows the chosen font; it must not resize the dialog, so it takes the space
    // the other rows give it.
    mFontViewerLbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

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

    WindowForm *faces = contentForm->loadWindowForm();
    faces->addLayoutRow(TableLayout::PREFERRED);
    faces->addLayoutRow(TableLayout::PREFERRED);
    for (const double column : {0.4, 0.2, 0.4})
        faces->addLayoutColumn(column);
    mSetFontBoldChk = faces->loadChkComponent(QString::fromLatin1(TextFontBoldFaceChk),
                                              QString::fromLatin1(CTagSetBoldFace),
                                              QStringLiteral("0,0,c,c"),
                                              0);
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
    contentForm->addComponent(faces, QStringLiteral("1,7,5,7"));

    updateDialog();
}

void TextStyleDialog::loadFontNames()
{
    const QStringList families = QFontDatabase::families();
    mSetFontNameCbx->addItems(families);
    mSetFontNameCbx->setCurrentIndex(families.indexOf(mTempTextStyle.getFontName()));
}

void TextStyleDialog::loadFontSizes()
{
    for (int size = 8; size <= mMaxFontSize; ++size)
        mSetFontSizeCbx->addItem(QString::number(double(size), 'f', 1), float(size));
    mSetFontSizeCbx->setCurrentIndex(indexOfSize(mSetFontSizeCbx, std::floor(mTempTextStyle.getFontSize())));
}

void TextStyleDialog::dropDialogPane()
{
    mTintEditor.close();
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
    if (nameIndex >= 0)
        mSetFontNameCbx->setCurrentIndex(nameIndex);
    const int sizeIndex = indexOfSize(mSetFontSizeCbx, mTempTextStyle.getFontSize());
    if (sizeIndex >= 0)
        mSetFontSizeCbx->setCurrentIndex(sizeIndex);
    mSetFontTintTsb->updateTintStyle(mTempTextStyle.getFontTint());
    mSetFontBoldChk->setChecked(mTempTextStyle.hasBoldFontFace());
    mSetFontItlcChk->setChecked(mTempTextStyle.hasItlcFontFace());
    if (TableLayout *layout = contentForm() ? contentForm()->layoutManager() : nullptr)
        layout->invalidate();
}

void TextStyleDialog::handleActionEvent(const WindowEvent &event)
{
    const QString &command = event.command;
    if (command == QLatin1String(CTagSetFontName)) {
        if (mSetFontNameCbx && mSetFontNameCbx->currentIndex() >= 0)
            updateFontName(mSetFontNameCbx->currentText());
    } else if (command == QLatin1String(CTagSetFontSize)) {
        if (mSetFontSizeCbx && mSetFontSizeCbx->currentIndex() >= 0)
            updateFontSize(mSetFontSizeCbx->currentData().toFloat());
    } else if (command == QLatin1String(CTagSetFontTint)) {
        loadTintEditor();
    } else if (command == QLatin1String(CTagSetBoldFace)) {
        if (mSetFontBoldChk)
            updateBoldFace(mSetFontBoldChk->isChecked());
    } else if (command == QLatin1String(CTagSetItlcFace)) {
        if (mSetFontItlcChk)
            updateItlcFace(mSetFontItlcChk->isChecked());
    } else if (command == QLatin1String(CTagSaveTintEditor)) {
        updateFontTint();
        mTintEditor.release();
    } else if (command == QLatin1String(CTagDropTintEditor)) {
        mTintEditor.release();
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

void TextStyleDialog::updateFontTint()
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::updateFontTint");
    if (const std::optional<QColor> tint = mTintEditor.color()) {
        mTempTextStyle.setFontTint(*tint);
        updateDialog();
    }
}

void TextStyleDialog::loadTintEditor()
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::loadTintEditor");
    mTintEditor.open(
        mSetFontTintTsb, QString::fromLatin1(TextTintFacetEditor), false, dialogPaneListener(), this);
}

void TextStyleDialog::dropTintEditor(bool save)
{
    GuiThreadCheck::assertGuiThread("TextStyleDialog::dropTintEditor");
    if (save)
        updateFontTint();
    mTintEditor.close();
}

OvColorChooser *TextStyleDialog::tintEditor() const
{
    return mTintEditor.editor();
}

} // namespace orvella
