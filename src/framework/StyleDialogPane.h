#pragma once

#include "framework/DialogPane.h"
#include "framework/TintEditorHolder.h"

#include <QString>

class QColor;
class QComboBox;

namespace orvella {

class OvColorChooser;
class TintFacetButton;

// What the modal style editors (LineStyleDialog, TextStyleDialog) share: a fixed-size modal OK/Cancel
// dialog that edits a working copy of its caller's style over a preview, with at most one colour
// editor open from its tint button. Every show starts the working copy again from the base style;
// the colour editor closes with the dialog, whose parent listener also hears the colour editor's
// "OK" and "cancel", so the caller's OK command must be neither. GUI thread only.
class StyleDialogPane : public DialogPane
{
    Q_OBJECT

public:
    static constexpr char CTagSaveTintEditor[] = "OK";
    static constexpr char CTagDropTintEditor[] = "cancel";

    void showDialogPane() override;
    void hideDialogPane() override;

    // Opens the colour editor unless one is open.
    void loadTintEditor();
    // Closes the open colour editor, applying its colour first when save is true.
    void dropTintEditor(bool save);
    // Null while no colour editor is open.
    OvColorChooser *tintEditor() const;

protected:
    // The parent listener is not owned and outlives the dialog; the owner may be null. The colour
    // editor is titled tintEditorTitle and is modal when tintEditorModal is true.
    StyleDialogPane(WindowViewListener *parentListener,
                    QWidget *owner,
                    const QString &title,
                    const QString &okCommand,
                    const QString &tintEditorTitle,
                    bool tintEditorModal);

    // The working copy becomes a copy of the base style again.
    virtual void resetWorkingStyle() = 0;
    virtual void applyTint(const QColor &tint) = 0;
    // Null while the forms are not built.
    virtual TintFacetButton *tintButton() const = 0;

    // Takes the open colour editor's colour; nothing without an editor.
    void takeEditorTint();
    // Handles the colour editor's OK and cancel; false for any other command.
    bool handleTintEditorCommand(const QString &command);
    void closeTintEditor() { mTintEditor.close(); }
    // Lays the content form out again after the preview changed.
    void invalidateContentLayout();

    // A white preview with black text that takes the space the other rows give it and never
    // resizes the dialog.
    static void loadPreviewLook(QWidget *preview);
    // Items "first.0" to "last.0", each with its size as data.
    static void loadSizeItems(QComboBox *box, int first, int last);
    static int indexOfSize(const QComboBox *box, float size);

private:
    QString mTintEditorTitle;
    bool mTintEditorModal = false;
    TintEditorHolder mTintEditor;
};

} // namespace orvella
