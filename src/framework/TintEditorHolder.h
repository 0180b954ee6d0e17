#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace orvella {

class OvColorChooser;
class TintFacetButton;
class WindowViewListener;

// The one colour editor that a style dialog keeps open at a time, opened from its tint button. The
// editor owns itself and goes once it closes; the holder only watches it, and closes it on demand
// and when the holder goes. GUI thread only.
class TintEditorHolder
{
public:
    TintEditorHolder() = default;
    ~TintEditorHolder();
    Q_DISABLE_COPY_MOVE(TintEditorHolder)

    // Opens the editor over the button, titled title, unless one is open or there is no button; its
    // OK and cancel go to the listener (not owned, outlives the editor). The owner may be null.
    void open(TintFacetButton *button,
              const QString &title,
              bool modal,
              WindowViewListener *listener,
              QWidget *owner);
    // The open editor's colour; none without an editor.
    std::optional<QColor> color() const;
    // Closes the open editor, if any.
    void close();
    // Forgets the editor that has closed itself with its OK or cancel.
    void release();
    // Null while no editor is open.
    OvColorChooser *editor() const;

private:
    QPointer<OvColorChooser> mEditor;
};

} // namespace orvella
