#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

class QComboBox;
class QGroupBox;
class QLineEdit;

namespace orvella {

class OrderOverlays;

// The "Overlays" options dialog of one logo overlay: a view over the overlay's values, built
// only when shown, on the GUI thread. Every control writes its value back to the overlay when it
// changes, and the text lines once more on "Save & Close"; the overlay never reads a control.
class OrderOverlaysPanel : public QDialog
{
public:
    static constexpr char SAVE_AND_CLOSE[] = "saveandclose";

    // Builds the panel from the overlay's values (storing the defaults it shows). Not owned.
    OrderOverlaysPanel(OrderOverlays &overlays, QWidget *owner);

    // The modal dialog for the owner window: 400 wide, 348 high for the detailed set and 327
    // for the standard one, centred on the owner but never at a negative position.
    static void show(QWidget *owner, OrderOverlays &overlays);
    // Makes this dialog the one OrderOverlays::show opens. The program's start-up calls it.
    static void install();

    // The "Personalized Logo Information" panel and the controls by value key.
    QGroupBox *detailsPanel() const { return m_details; }
    QComboBox *choice(const QString &key) const { return m_choices.value(key); }
    QLineEdit *textLine(const QString &key) const { return m_texts.value(key); }

    void saveAndClose();

private:
    void choiceChanged(const QString &key);
    // Shows the overlay's values and enables what they allow.
    void refresh();

    OrderOverlays &m_overlays; // not owned
    QGroupBox *m_details = nullptr;
    QHash<QString, QComboBox *> m_choices;
    QHash<QString, QLineEdit *> m_texts;
    bool m_refreshing = false;
};

} // namespace orvella
