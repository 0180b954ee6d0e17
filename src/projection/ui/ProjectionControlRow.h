#pragma once

#include <QObject>

#include <memory>

class QComboBox;
class QToolButton;
class QWidget;

namespace orvella {

class FullScreenProjection;
class ImageSize;

// The control row the two projection browsers share: their group list under its label, the
// print sizes (packages included), the black-and-white and sepia toggles, the settings button and
// the button back to the option panel. Each control works the projection window; the window sets
// the row back through updateState, and the row's own settings of its controls are no input.
//
// GUI thread.
class ProjectionControlRow : public QObject
{
    Q_OBJECT

public:
    // Lays the row out on the widget (which has no layout yet), the group list in its second cell.
    ProjectionControlRow(FullScreenProjection &window, QWidget *row, const QString &groupLabel, QComboBox *groups);

    // The project's print sizes, packages included.
    void loadSizes();
    // Selects the size without taking it as a choice; nothing when it is already selected.
    void updateState(const std::shared_ptr<ImageSize> &size);
    void updateState(bool blackAndWhite, bool sepia);
    void updateIcons();
    void actionPerformed(const QString &command);

    QComboBox *sizeList() const { return m_sizes; }
    QToolButton *blackAndWhiteToggle() const { return m_bw; }
    QToolButton *sepiaToggle() const { return m_sepia; }

private:
    FullScreenProjection &m_window;
    QComboBox *m_sizes = nullptr;   // the row's
    QToolButton *m_bw = nullptr;    // the row's
    QToolButton *m_sepia = nullptr; // the row's
    bool m_updating = false;
};

} // namespace orvella
