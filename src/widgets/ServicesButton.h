#pragma once

#include <QPushButton>

namespace orvella {

class CropSet;
class Order;

// The "Services" button of the image editors, which tells whether services are chosen: a button
// of the theme like the toggles beside it, its edge a 2-pixel blue line when they are and a
// 1-pixel gray one when not. Made flat (the projection's, which tells it by its picture) it draws
// no line. GUI thread.
class ServicesButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ServicesButton(const QString &text, QWidget *parent = nullptr);

    void setServicesChosen(bool chosen);
    bool servicesChosen() const { return m_chosen; }
    // The colour and width of the line that the edge shows now.
    QColor edgeColor() const;
    int edgeWidth() const { return m_chosen ? 2 : 1; }

    // Whether the order books services for the image: its own services text when not empty;
    // otherwise the crop mask's (may be null), where a missing text asks whether the mask has
    // print services and an empty one counts as none.
    static bool servicesPresent(const Order &order, const QString &imageKey, const CropSet *crop);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_chosen = false;
};

} // namespace orvella
