#pragma once

#include <QDialog>

#include <functional>

class QProgressBar;

namespace orvella {

// The modal progress dialog of a folder import, "Adding n images": a bar from 0 to the number of
// files and a button that stops the import, as its close box and Escape do. GUI thread only.
class AddingImagesDialog final : public QDialog
{
public:
    AddingImagesDialog(QWidget *owner,
                       const QString &title,
                       const QString &stopButton,
                       const QString &stopToolTip,
                       int files,
                       std::function<void()> stop);

    // The bar's value and the text it shows.
    void setProgress(int value, const QString &text);

    QProgressBar *bar() const { return m_bar; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> m_stop;
    QProgressBar *m_bar = nullptr; // child
};

} // namespace orvella
