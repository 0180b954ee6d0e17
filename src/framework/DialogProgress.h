#pragma once

#include "base/UiUtils.h"

#include <QString>

#include <atomic>

class QWidget;

namespace orvella {

// A progress dialog behind a worker's progress face (setTitle, setMaximum, setValue, setString,
// close and window, as the order build's and the storefront upload's faces declare them). The bar
// calls may come from any thread; the dialog lives until close disposes it, and the close box only
// asks the work.
template<typename Face, typename Dialog> class DialogProgress : public Face
{
public:
    explicit DialogProgress(Dialog *dialog)
        : m_dialog(dialog)
    {}
    ~DialogProgress() override { close(); }

    void setTitle(const QString &title) override
    {
        // Queued before any dispose that follows, so the dialog is still there when it runs.
        if (Dialog *dialog = m_dialog.load())
            UiUtils::invokeLater([dialog, title] { dialog->setTitle(title); });
    }
    void setMaximum(int maximum) override
    {
        if (Dialog *dialog = m_dialog.load())
            dialog->setMaximum(maximum);
    }
    void setValue(int value) override
    {
        if (Dialog *dialog = m_dialog.load())
            dialog->setValue(value);
    }
    void setString(const QString &text) override
    {
        if (Dialog *dialog = m_dialog.load())
            dialog->setString(text);
    }
    void close() override
    {
        if (Dialog *dialog = m_dialog.exchange(nullptr))
            dialog->dispose();
    }
    QWidget *window() const override { return m_dialog.load(); }

private:
    std::atomic<Dialog *> m_dialog;
};

} // namespace orvella
