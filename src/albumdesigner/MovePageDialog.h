#pragma once

#include "framework/DialogPane.h"

#include <optional>

class QComboBox;
class QWidget;

namespace orvella {

// "Move Page To": asks for the position, 1 to the page count, that a side moves to; the strip
// takes the number as the side's new index (the cover being index 0). Modal, not resizable. GUI
// thread.
class MovePageDialog : public DialogPane
{
    Q_OBJECT

public:
    static constexpr char CTagMovePageCbx[] = "move-page";

    MovePageDialog(QWidget *owner, int pageCount);

    // Modal over the parent; none when cancelled or closed.
    static std::optional<int> ask(QWidget *parent, int pageCount);

    // The number chosen in "move-page"; none before the forms are built.
    std::optional<int> getChosenNumber() const;
    // Null until the forms are built and after they are dropped.
    QComboBox *pageBox() const { return m_pageBox; }

    void handleActionEvent(const WindowEvent &event) override;

protected:
    void loadDialogPane(WindowForm *contentForm) override;
    void dropDialogPane() override;

private:
    int m_pageCount;
    QComboBox *m_pageBox = nullptr; // child of the content form
};

} // namespace orvella
