#pragma once

#include "framework/DialogPane.h"
#include "framework/TintEditorHolder.h"
#include "proofing/TextStyle.h"

#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace orvella {

class OvColorChooser;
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
class TextStyleDialog : public DialogPane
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
    static constexpr char CTagSaveTintEditor[] = "OK";
    static constexpr char CTagDropTintEditor[] = "cancel";

    // The parent listener is not owned and outlives the dialog; the owner may be null.
    TextStyleDialog(WindowViewListener *parentListener, QWidget *owner, const QString &okCommand);

    // The base of every later show; the working copy becomes a copy of it at once.
    void setTextStyle(const TextStyle &style);
    const TextStyle &getTextStyle() const { return mTempTextStyle; }
    int maxFontSize() const { return mMaxFontSize; }

    void showDialogPane() override;
    void hideDialogPane() override;
    void updateDialogPane() override;
    void handleActionEvent(const WindowEvent &event) override;

    void updateFontName(const QString &name);
    void updateFontSize(float size);
    void updateBoldFace(bool on);
    void updateItlcFace(bool on);
    // Takes the open colour editor's colour; nothing without an editor.
    void updateFontTint();
    // Opens the colour editor unless one is open.
    void loadTintEditor();
    // Closes the open colour editor, applying its colour first when save is true.
    void dropTintEditor(bool save);

    // Null until the forms are built and after they are dropped.
    QLabel *fontViewerLabel() const { return mFontViewerLbl; }
    QComboBox *fontNameBox() const { return mSetFontNameCbx; }
    QComboBox *fontSizeBox() const { return mSetFontSizeCbx; }
    TintFacetButton *fontTintButton() const { return mSetFontTintTsb; }
    QCheckBox *boldFaceBox() const { return mSetFontBoldChk; }
    QCheckBox *italicFaceBox() const { return mSetFontItlcChk; }
    // Null while no colour editor is open.
    OvColorChooser *tintEditor() const;

protected:
    void loadDialogPane(WindowForm *contentForm) override;
    void dropDialogPane() override;

private:
    void construct(const std::optional<TextStyle> &style, int maxSize, const QString &okCommand);
    void loadFontNames();
    void loadFontSizes();

    std::optional<TextStyle> mBaseTextStyle;
    TextStyle mTempTextStyle;
    int mMaxFontSize = 24;
    // Children of the content form while it is built.
    QComboBox *mSetFontNameCbx = nullptr;
    QComboBox *mSetFontSizeCbx = nullptr;
    TintFacetButton *mSetFontTintTsb = nullptr;
    QCheckBox *mSetFontBoldChk = nullptr;
    QCheckBox *mSetFontItlcChk = nullptr;
    QLabel *mFontViewerLbl = nullptr;
    TintEditorHolder mTintEditor;
};

} // namespace orvella
