/*
 * Tracks one colour editor through a QPointer, which becomes null by itself when the editor is
 * deleted, so each use tests it first.
 */
#include "framework/TintEditorHolder.h"

#include "widgets/OvColorChooser.h"
#include "widgets/TintFacetButton.h"

namespace orvella {

TintEditorHolder::~TintEditorHolder()
{
    close();
}

void TintEditorHolder::open(
    TintFacetButton *button, const QString &title, bool modal, WindowViewListener *listener, QWidget *owner)
{
    if (mEditor || !button)
        return;
    mEditor = button->openTintEditor(title, modal, listener, owner);
}

std::optional<QColor> TintEditorHolder::color() const
{
    if (!mEditor)
        return std::nullopt;
    return mEditor->getColor();
}

void TintEditorHolder::close()
{
    if (mEditor)
        mEditor->close();
    // Cleared here as well, so open can work again even if the closed editor has not been deleted
    // yet.
    mEditor = nullptr;
}

void TintEditorHolder::release()
{
    mEditor = nullptr;
}

OvColorChooser *TintEditorHolder::editor() const
{
    return mEditor;
}

} // namespace orvella
