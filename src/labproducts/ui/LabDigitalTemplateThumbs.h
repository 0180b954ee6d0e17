#pragma once

#include "templates/ui/DigitalTemplateThumbs.h"

#include <functional>

class QLabel;

namespace orvella {

// The lab products' template browser: the current lab's own templates of the chosen group,
// filtered by number of images only, with "Load Template" as its one pop-up item and no managing
// buttons. A lab without templates shows that it has set up none. Loading hands the template file
// to the load call (the lab designer's swap).
//
// GUI thread.
class LabDigitalTemplateThumbs : public DigitalTemplateThumbs
{
    Q_OBJECT

public:
    static constexpr char LOADING_TEXT[] = "<html><font size=+1><b>LOADING TEMPLATES....";
    static constexpr char NO_PRODUCTS_TEXT[] = "<html><font size=+1><b>  Your lab has not setup any digital products.";

    // The designer is not owned and outlives the browser; its groups are shown once
    // updateGroupCombo is called.
    LabDigitalTemplateThumbs(TemplateDesigner &designer, std::function<void(const QString &)> load, QWidget *parent);

    void setSelectedGroup() override;
    void loadTemplate() override;

    // The text over the empty panel; empty while templates show.
    QString message() const;

protected:
    void showPopupMenu(const QPoint &at) override;

private:
    void showMessage(const QString &text);

    std::function<void(const QString &)> m_load;
    QLabel *m_message = nullptr; // child of the panel
};

} // namespace orvella
