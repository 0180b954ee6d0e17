#pragma once

#include "framework/MainWindowHotKeyTarget.h"

#include <QObject>
#include <QPointer>

class QTabWidget;

namespace orvella {

class ImageEditor;
class LightTablePanel;

// What the main window's Ctrl+A and Delete act on: the light table's selection on its tab, the
// editor's image on the Edit/Order tab. A child of the main window, where GlobalHotkeyManager finds
// it; the tabs and panels are the window's. GUI thread.
class ImageMainHotKeys final : public QObject, public MainWindowHotKeyTarget
{
public:
    ImageMainHotKeys(QWidget &window, QTabWidget *tabs, LightTablePanel *lightTable, ImageEditor *editor);

    bool isLightTableSelected() const override;
    std::size_t lightTableSelectionCount() const override;
    void selectAllOnLightTable() override;
    void deleteLightTableSelection() override;

    bool isImageEditorSelected() const override;
    bool isEditorQuantityFieldSelected() const override;
    bool hasEditorImage() const override;
    bool isEditorImageOrderedOrInAlbum() const override;
    void editorDeletePressed() override;

private:
    QPointer<QTabWidget> m_tabs;
    QPointer<LightTablePanel> m_lightTable;
    QPointer<ImageEditor> m_editor;
};

} // namespace orvella
