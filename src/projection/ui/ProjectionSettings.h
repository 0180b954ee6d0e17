#pragma once

#include "projection/ProjectionGeometry.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>

class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QScreen;
class QWidget;

namespace orvella {

class PriceList;

// The values from which the projection computes true print sizes (the projected area on the wall
// and the projector's resolution) and the projection price list, read from the projection
// settings store, checked, and edited in the modal dialog "Projection Sales Settings". One object
// lives per projection window; its controls keep their state between showings.
//
// GUI thread.
class ProjectionSettings : public QObject
{
    Q_OBJECT

public:
    // The default resolution is the screen's size (the primary screen's for null).
    explicit ProjectionSettings(QScreen *screen, QObject *parent = nullptr);
    ~ProjectionSettings() override;

    // The values and the controls from the store; the price lists are the current project's lab's.
    void loadSettings();
    // The four fields into the values; a field that does not read makes its value -1.
    void updateSizes();
    // Invalid values replaced by defaults, and shown in the fields.
    void correctValues();
    bool areValuesValid() const { return m_values.isValid(); }
    const ProjectionGeometry::WallSettings &values() const { return m_values; }

    // Shows the modal dialog over the owner; true when it closed with a successful save.
    bool showDialog(QWidget *owner);
    bool isDialogActive() const;
    void closeDialog();
    // None while "Use price list selected in Edit / Order screen" is ticked or nothing is chosen.
    std::shared_ptr<PriceList> getSelectedPriceList() const;
    void updateComboState();
    // The dialog's save without closing it: false, with "Unable to Save Settings", when a value
    // is not valid; nothing is stored then.
    bool saveSettings();
    void actionPerformed(const QString &command);

    // The dialog, made at the first showing; null before.
    QDialog *dialog() const { return m_dialog; }

private:
    void buildDialog(QWidget *owner);
    void showValues();

    ProjectionGeometry::WallSettings m_values;
    QSize m_defaultResolution;
    bool m_saved = false;
    QPointer<QDialog> m_dialog;
    // The controls live in the dialog; they are made with the object, so a holder keeps them
    // until the first showing.
    std::unique_ptr<QWidget> m_holder;
    QLineEdit *m_areaWidth = nullptr;
    QLineEdit *m_areaHeight = nullptr;
    QLineEdit *m_resolutionWidth = nullptr;
    QLineEdit *m_resolutionHeight = nullptr;
    QComboBox *m_priceLists = nullptr;
    QCheckBox *m_useSelected = nullptr;
};

} // namespace orvella
