/*
 * Runs a modal style editor around a working copy that is reached through the subclass's
 * resetWorkingStyle and applyTint. Showing the dialog resets that copy and refreshes the widgets
 * before anything appears. A colour goes from the holder's editor through takeEditorTint to
 * applyTint, and updateDialog then refreshes the widgets again. The colour editor's commands enter
 * through handleTintEditorCommand.
 */
#include "framework/StyleDialogPane.h"

#include "framework/GuiThreadCheck.h"
#include "framework/TableLayout.h"
#include "framework/WindowForm.h"

#include <QComboBox>

namespace orvella {

StyleDialogPane::StyleDialogPane(WindowViewListener *parentListener,
                                 QWidget *owner,
                                 const QString &title,
                                 const QString &okCommand,
                                 const QString &tintEditorTitle,
                                 bool tintEditorModal)
    : DialogPane(parentListener, owner, title, kOkCancelMode)
    , mTintEditorTitle(tintEditorTitle)
    , mTintEditorModal(tintEditorModal)
{
    GuiThreadCheck::assertGuiThread("StyleDialogPane::StyleDialogPane");
    setDialogForeBtnCTag(okCommand);
    setResizable(false);
    setModal(true);
}

void StyleDialogPane::showDialogPane()
{
    GuiThreadCheck::assertGuiThread("StyleDialogPane::showDialogPane");
    resetWorkingStyle();
    updateDialog();
    DialogPane::showDialogPane();
}

void StyleDialogPane::hideDialogPane()
{
    GuiThreadCheck::assertGuiThread("StyleDialogPane::hideDialogPane");
    // An editor left open would change a working copy its caller has already read.
    mTintEditor.close();
    DialogPane::hideDialogPane();
}

void StyleDialogPane::loadTintEditor()
{
    GuiThreadCheck::assertGuiThread("StyleDialogPane::loadTintEditor");
    mTintEditor.open(tintButton(), mTintEditorTitle, mTintEditorModal, dialogPaneListener(), this);
}

void StyleDialogPane::dropTintEditor(bool save)
{
    GuiThreadCheck::assertGuiThread("StyleDialogPane::dropTintEditor");
    // The colour is read before the close, since takeEditorTint gets it from the editor in the
    // holder.
    if (save)
        takeEditorTint();
    mTintEditor.close();
}

OvColorChooser *StyleDialogPane::tintEditor() const
{
    return mTintEditor.editor();
}

void StyleDialogPane::takeEditorTint()
{
    GuiThreadCheck::assertGuiThread("StyleDialogPane::takeEditorTint");
    if (const std::optional<QColor> tint = mTintEditor.color()) {
        applyTint(*tint);
        updateDialog();
    }
}

bool StyleDialogPane::handleTintEditorCommand(const QString &command)
{
    // Saving differs from dropping only in taking the colour before the release. Any other command
    // changes nothing and gives false, so the caller can go on to handle it.
    if (command == QLatin1String(CTagSaveTintEditor)) {
        takeEditorTint();
        mTintEditor.release();
        return true;
    }
    if (command == QLatin1String(CTagDropTintEditor)) {
        mTintEditor.release();
        return true;
    }
    return false;
}

void StyleDialogPane::invalidateContentLayout()
{
    if (TableLayout *layout = contentForm() ? contentForm()->grid().layout() : nullptr)
        layout->invalidate();
}

void StyleDialogPane::loadPreviewLook(QWidget *preview)
{
    preview->setAutoFillBackground(true);
    QPalette palette = preview->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    preview->setPalette(palette);
    // The Ignored policy keeps the preview's own size hint out of the layout, so a larger sample
    // does not ask for more room.
    preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void StyleDialogPane::loadSizeItems(QComboBox *box, int first, int last)
{
    // Both ends are included: 8 to 10 gives "8.0", "9.0" and "10.0". A first above last adds
    // nothing.
    for (int size = first; size <= last; ++size)
        box->addItem(QString::number(double(size), 'f', 1), float(size));
}

int StyleDialogPane::indexOfSize(const QComboBox *box, float size)
{
    // An exact comparison is enough for items from loadSizeItems, whole numbers that a float holds
    // exactly; 10.5 matches none of them and gives -1.
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toFloat() == size)
            return i;
    }
    return -1;
}

} // namespace orvella
