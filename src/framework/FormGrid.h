#pragma once

#include "framework/TableLayout.h"

#include <QString>

class QLabel;
class QWidget;

namespace orvella {

class WindowViewListener;

// What one form places its widgets in and wires them to: the grid (built by the form's loadWindow,
// released by its dropWindow), the owner's listener that every widget the form makes reports to
// (not owned; may be null), and whether the form's view loaded into the grid. A widget the grid
// takes out stays a hidden child of the panel and is shown again when it is placed again.
//
// Owned by its form and used by the form's factories and by code that places widgets of its own
// in a form. GUI thread only, like the form.
class FormGrid
{
public:
    explicit FormGrid(QWidget *panel);

    // Null until the form loads and after it drops.
    TableLayout *layout() const { return mLayout; }
    WindowViewListener *listener() const { return mListener; }
    bool loaded() const { return mLoaded; }

    void setListener(WindowViewListener *listener) { mListener = listener; }
    void setLoaded(bool loaded) { mLoaded = loaded; }
    // Replaces the panel's layout with a new grid of no columns and no rows.
    void build();
    // Forgets the grid and removes the panel's layout.
    void release();

    void addComponent(QWidget *component, const QString &cell);
    void addComponent(QWidget *component, const TableLayout::Cell &cell);
    void updateLayoutRow(int index, double size);
    // Takes the component (or every component) out of the grid, hiding it.
    void takeOut(QWidget *component);
    void takeOutAll();

    // A plain-text caption label in the shared caption font (FormFonts), a child of the panel.
    QLabel *makeCaptionLabel(const QString &text) const;
    // Places a caption label at the cell when flag bit 0x1 is set.
    void addCaptionLabel(const QString &caption, const QString &captionCell, int flags);

    // A cell text the grid does not understand is a programming error.
    static TableLayout::Cell parsedCell(const QString &cell);

private:
    QWidget *mPanel;
    TableLayout *mLayout = nullptr; // owned by the panel while set
    WindowViewListener *mListener = nullptr;
    bool mLoaded = false;
};

} // namespace orvella
