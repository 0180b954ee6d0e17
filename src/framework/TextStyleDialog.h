#pragma once

#include "framework/StyleDialogPane.h"
#include "proofing/TextStyle.h"

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace orvella {

class TintFacetButton;

// The modal editor of a text style: font family, size, bold, italic and tint over a preview line.
// The dialog edits a working copy; the caller's style is never changed. Every show starts again
// from the base style given to setTextStyle (a copy taken then: give the style again after the
// caller has changed it), so Cancel drops the edits; the console's OK reaches the parent listener
// with the caller's OK command, and the listener reads the edits from getTextStyle. The parent
// listener also hears the dialog's own commands and the colour editor's "OK" and "cancel", so the
// caller's OK command must be none of those.
//
// At most one colour editor is open at a time; it closes with the dialog. GUI thread only.
class TextStyleDialog : public StyleDialogPane
{
    Q_OBJECT

public:
    static constexpr char TTagTextStyleEditor[] = "Text Style Editor";
    static constexpr char TextTintFacetEditor[] = "Text Color Editor";
    static constexpr char TextSetFontNameCbx[] = "Font:";
    static constexpr char TextSetFontSizeCbx[] = "Size:";
    static constexpr char TextSetFontTintBtn[] = "Tint:";
    static constexpr char TextFontBoldFaceChk[] = "Bold";
    static constexpr char TextFontItlcFaceChk[] = "Italic";
    static constexpr char TextStyleViewLbl[] = "Line Preview:";
    static constexpr char CTagSetFontName[] = "set-font-name";
    static constexpr char CTagSetFontSize[] = "set-font-size";
    static constexpr char CTagSetFontTint[] = "set-font-tint";
    static constexpr char CTagSetBoldFace[] = "set-bold-face";
    static constexpr char CTagSetItlcFace[] = "set-itlc-face";

    // The parent listener is not owned and outlives the dialog; the owner may be null.
    TextStyleDialog(WindowViewListener *parentListener, QWidget *owner, const QString &okCommand);

    // The base of every later show; the working copy becomes a copy of it at once.
    void setTextStyle(const TextStyle &style);
    const TextStyle &getTextStyle() const { return mTempTextStyle; }
    int maxFontSize() const { return kMaxFontSize; }

    void updateDialogPane() override;
    void handleActionEvent(const WindowEvent &event) override;

    void updateFontName(const QString &name);
    void updateFontSize(float size);
    void updateBoldFace(bool on);
    void updateItlcFace(bool on);
    // Takes the open colour editor's colour; nothing without an editor.
    void updateFontTint() { takeEditorTint(); }

    // Null until the forms are built and after they are dropped.
    QLabel *fontViewerLabel() const { return mFontViewerLbl; }
    QComboBox *fontNameBox() const { return mSetFontNameCbx; }
    QComboBox *fontSizeBox() const { return mSetFontSizeCbx; }
    TintFacetButton *fontTintButton() const { return mSetFontTintTsb; }
    QCheckBox *boldFaceBox() const { return mSetFontBoldChk; }
    QCheckBox *italicFaceBox() const { return mSetFontItlcChk; }

protected:
    void loadDialogPane(WindowForm *contentForm) override;
    void dropDialogPane() override;
    void resetWorkingStyle() override;
    void applyTint(const QColor &tint) override;
    TintFacetButton *tintButton() const override { return mSetFontTintTsb; }

private:
    void loadFontNames();
    void loadFontSizes();

    std::optional<TextStyle> mBaseTextStyle;
    TextStyle mTempTextStyle;
    static constexpr int kMaxFontSize = 24;
    // Children of the content form while it is built.
    QComboBox *mSetFontNameCbx = nullptr;
    QComboBox *mSetFontSizeCbx = nullptr;
    TintFacetButton *mSetFontTintTsb = nullptr;
    QCheckBox *mSetFontBoldChk = nullptr;
    QCheckBox *mSetFontItlcChk = nullptr;
    QLabel *mFontViewerLbl = nullptr;
};

} // namespace orvella
