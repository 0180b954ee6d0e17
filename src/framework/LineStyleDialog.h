#pragma once

#include "framework/StyleDialogPane.h"
#include "proofing/LineStyle.h"

#include <QString>

#include <optional>

class QComboBox;
class QLabel;

namespace orvella {

class LineStyleLabel;
class TintFacetButton;

// The modal editor of a line style: width and tint over a preview line. As TextStyleDialog: the
// caller's style is never changed, every show starts again from the base style given to
// setLineStyle (a copy taken then), Cancel drops the edits and the caller reads them from
// getLineStyle once its OK command arrives. The caller's OK command must be neither "OK" nor
// "cancel", the colour editor's commands.
//
// At most one colour editor is open at a time; it closes with the dialog. GUI thread only.
class LineStyleDialog : public StyleDialogPane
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

    // The parent listener is not owned and outlives the dialog; the owner may be null.
    LineStyleDialog(WindowViewListener *parentListener, QWidget *owner, const QString &okCommand);

    // The base of every later show; the working copy becomes a copy of it at once.
    void setLineStyle(const LineStyle &style);
    const LineStyle &getLineStyle() const { return mTempLineStyle; }
    int maxLineSize() const { return kMaxLineSize; }

    void updateDialogPane() override;
    void handleActionEvent(const WindowEvent &event) override;

    void updateLineSize(float size);
    // Takes the open colour editor's colour; nothing without an editor.
    void updateLineTint() { takeEditorTint(); }

    // Null until the forms are built and after they are dropped.
    QLabel *lineViewerCaption() const { return mLineViewerLbl; }
    LineStyleLabel *lineViewer() const { return mLineViewerLsl; }
    QComboBox *lineSizeBox() const { return mSetLineSizeCbx; }
    TintFacetButton *lineTintButton() const { return mSetLineTintTsb; }

protected:
    void loadDialogPane(WindowForm *contentForm) override;
    void dropDialogPane() override;
    void resetWorkingStyle() override;
    void applyTint(const QColor &tint) override;
    TintFacetButton *tintButton() const override { return mSetLineTintTsb; }

private:

    std::optional<LineStyle> mBaseLineStyle;
    LineStyle mTempLineStyle;
    static constexpr int kMaxLineSize = 30;
    // Children of the content form while it is built.
    QComboBox *mSetLineSizeCbx = nullptr;
    TintFacetButton *mSetLineTintTsb = nullptr;
    QLabel *mLineViewerLbl = nullptr;
    LineStyleLabel *mLineViewerLsl = nullptr;
};

} // namespace orvella
