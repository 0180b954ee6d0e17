#pragma once

#include "framework/DialogPane.h"
#include "framework/TintEditorHolder.h"
#include "proofing/LineStyle.h"

#include <QString>

#include <optional>

class QComboBox;
class QLabel;

namespace orvella {

class LineStyleLabel;
class OvColorChooser;
class TintFacetButton;

// The modal editor of a line style: width and tint over a preview line. As TextStyleDialog: the
// caller's style is never changed, every show starts again from the base style given to
// setLineStyle (a copy taken then), Cancel drops the edits and the caller reads them from
// getLineStyle once its OK command arrives. The caller's OK command must be neither "OK" nor
// "cancel", the colour editor's commands.
//
// At most one colour editor is open at a time; it closes with the dialog. GUI thread only.
class LineStyleDialog : public DialogPane
{
    Q_OBJECT

public:
    static constexpr char TTagLineStyleEditor[] = "Line Style Editor";
    static constexpr char TTagLineColorEditor[] = "Line Color Editor";
    static constexpr char TTagSetLineSizeCbx[] = "Size:";
    static constexpr char TTagSetLineTintBtn[] = "Tint:";
    static constexpr char TTagLineViewerLbl[] = "Line Preview:";
    static constexpr char CTagSetLineSizeCbx[] = "set-line-size";
    static constexpr char CTagSetLineTintBtn[] = "set-line-tint";
    static constexpr char CTagSaveTintEditor[] = "OK";
    static constexpr char CTagDropTintEditor[] = "cancel";

    // The parent listener is not owned and outlives the dialog; the owner may be null.
    LineStyleDialog(WindowViewListener *parentListener, QWidget *owner, const QString &okCommand);

    // The base of every later show; the working copy becomes a copy of it at once.
    void setLineStyle(const LineStyle &style);
    const LineStyle &getLineStyle() const { return mTempLineStyle; }
    int maxLineSize() const { return mMaxLineSize; }

    void showDialogPane() override;
    void hideDialogPane() override;
    void updateDialogPane() override;
    void handleActionEvent(const WindowEvent &event) override;

    void updateLineSize(float size);
    // Takes the open colour editor's colour; nothing without an editor.
    void updateLineTint();
    // Opens the colour editor unless one is open.
    void loadTintEditor();
    // Closes the open colour editor, applying its colour first when save is true.
    void dropTintEditor(bool save);

    // Null until the forms are built and after they are dropped.
    QLabel *lineViewerCaption() const { return mLineViewerLbl; }
    LineStyleLabel *lineViewer() const { return mLineViewerLsl; }
    QComboBox *lineSizeBox() const { return mSetLineSizeCbx; }
    TintFacetButton *lineTintButton() const { return mSetLineTintTsb; }
    // Null while no colour editor is open.
    OvColorChooser *tintEditor() const;

protected:
    void loadDialogPane(WindowForm *contentForm) override;
    void dropDialogPane() override;

private:
    void construct(int maxSize, const QString &okCommand);
    void loadLineSizes();

    std::optional<LineStyle> mBaseLineStyle;
    LineStyle mTempLineStyle;
    int mMaxLineSize = 30;
    // Children of the content form while it is built.
    QComboBox *mSetLineSizeCbx = nullptr;
    TintFacetButton *mSetLineTintTsb = nullptr;
    QLabel *mLineViewerLbl = nullptr;
    LineStyleLabel *mLineViewerLsl = nullptr;
    TintEditorHolder mTintEditor;
};

} // namespace orvella
