#pragma once

#include "widgets/OvFileChooser.h"

#include <QFileDialog>
#include <QSize>
#include <QString>

#include <optional>

namespace orvella {

// The toolkit face of OvFileChooser: Qt's own file dialog (never the native one). Each show makes it
// a modal dialog of the window that contains the parent, packed, centred over the parent, then given
// the dialog size (670 x 450 unless changed) and centred again. An accessory widget, when set, sits
// to the right of the file list.
//
// Between shows the dialog has no parent, so it outlives the windows it was shown over. GUI thread only.
class OvFileChooser::MyFileChooser : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr QSize kDefaultDialogSize{670, 450};

    // The chooser is not owned and outlives this dialog. A null or empty folder opens the default one.
    MyFileChooser(OvFileChooser *chooser, const QString &folder);

    OvFileChooser *fileChooser() const { return m_chooser; }
    // Null until the first show.
    QFileDialog *getDialog() { return m_shown ? this : nullptr; }

    void setApproveButtonText(const QString &text) { m_approveText = text; }
    void setApproveButtonToolTipText(const QString &text) { m_approveToolTip = text; }
    void setDialogTitle(const QString &title) { m_dialogTitle = title; }
    void setFileSelectionMode(int mode);
    void setMultiSelectionEnabled();
    void setDialogSize(std::optional<QSize> size) { m_dialogSize = size; }
    std::optional<QSize> dialogSize() const { return m_dialogSize; }

    // Replaces the accessory (null removes it); the old one is deleted.
    void setAccessory(QWidget *accessory);
    QWidget *accessory() const { return m_accessory; }

    // 0 when approved, 1 when cancelled. Open and save dialogs use their own approve text.
    int showOpenDialog(QWidget *parent);
    int showSaveDialog(QWidget *parent);
    int showDialog(QWidget *parent, const QString &approveText);

    // The files of the last approved show; empty otherwise.
    const QStringList &chosenFiles() const { return m_chosen; }

    void accept() override;

private:
    int showAs(QWidget *parent, QFileDialog::AcceptMode mode, const QString &defaultTitle);
    void applyFileMode();
    void createDialog(QWidget *parent, const QString &defaultTitle);

    OvFileChooser *m_chooser; // not owned
    bool m_shown = false;
    std::optional<QSize> m_dialogSize = kDefaultDialogSize;
    QString m_approveText;    // null: the dialog kind's own text
    QString m_approveToolTip; // null: none
    QString m_dialogTitle;    // null: the approve text, "Open" or "Save"
    int m_selectionMode = OvFileChooser::FILES_ONLY;
    bool m_multiSelection = false;
    QWidget *m_accessory = nullptr; // owned through the dialog's layout
    QStringList m_chosen;
};

} // namespace orvella
